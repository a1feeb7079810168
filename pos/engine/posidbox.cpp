#include "pos/engine/posidbox.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "pos/engine/posmode.h"

#include <QDateTime>

namespace {

QString fieldtext(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->findField(QString::fromLatin1(field));
    return f ? f->asFloat() : 0;
}

bool haslots(kit::SqlQuery *q) { return q->active() && !q->isEmpty(); }

} // namespace

tbarcode decodebarcode(const QString &mask, const QString &code)
{
    tbarcode b;
    if (code.size() != mask.size())
        return b;
    b.matched = true;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        switch (mask.at(i).unicode()) {
        case u'I':
            b.code += code.at(i);
            break;
        case u'P':
            b.price += code.at(i);
            break;
        case u'W':
            b.weight += code.at(i);
            break;
        default:
            break; // check digits, departement codes, a lower-case "w": skipped
        }
    }
    return b;
}

std::optional<double> barcodenumber(const QString &digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = digits.toDouble(&ok); // "." as the separator whatever the locale
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> barcodequantity(const tbarcode &b, double unitprice)
{
    if (!b.weight.isEmpty())
        return barcodenumber(b.weight);
    if (!b.price.isEmpty() && unitprice > 0)
        if (const auto p = barcodenumber(b.price))
            return *p / unitprice;
    return std::nullopt;
}

namespace {
const char *const switches[] = {"wconvert", "wsninput", "wauto1", "wautosave"};
QString switchsection(int i) { return QStringLiteral("frmproductposfo.") + QLatin1String(switches[i]); }
} // namespace

bool tidboxoptions::get(tswitch which) const
{
    switch (which) {
    case convertswitch:
        return convert;
    case sninputswitch:
        return sninput;
    case auto1switch:
        return auto1;
    case autosaveswitch:
        return autosave;
    }
    return false;
}

void tidboxoptions::set(tswitch which, bool on)
{
    switch (which) {
    case convertswitch:
        convert = on;
        if (on)
            sninput = auto1 = false;
        break;
    case sninputswitch:
        sninput = on;
        if (on && convert)
            convert = false;
        break;
    case auto1switch:
        auto1 = on;
        break;
    case autosaveswitch:
        autosave = on;
        break;
    }
}

void tidboxoptions::read(const kit::StatData &data)
{
    // as the file holds them: the switches were kept compatible when set
    bool *const members[] = {&convert, &sninput, &auto1, &autosave};
    for (int i = 0; i < 4; ++i)
        *members[i] = data.section(switchsection(i)).readBool(QStringLiteral("value"), *members[i]);
}

void tidboxoptions::write(kit::StatData &data) const
{
    const bool members[] = {convert, sninput, auto1, autosave};
    for (int i = 0; i < 4; ++i)
        data.addSection(switchsection(i)).writeBool(QStringLiteral("value"), members[i]);
}

tposidbox::tposidbox(tsalesposmodule &module, tidboxhost host) : m_(module), host_(std::move(host)) {}

void tposidbox::say(const QString &key, const QString &before)
{
    if (host_.message && !key.isEmpty())
        host_.message(key, before);
}

bool tposidbox::ask(const QString &key) { return host_.confirm ? host_.confirm(key) : true; }

void tposidbox::focus(tposfocus f)
{
    if (host_.focus)
        host_.focus(f);
}

void tposidbox::reset()
{
    tag_ = none;
    text.clear();
    qty1 = 0;
    price_.clear();
    weight_.clear();
    serial_.clear();
    addingserial_ = false;
}

bool tposidbox::lineopen() const { return m_.sqlsalesdetail->active() && m_.sqlsalesdetail->editing(); }

bool tposidbox::leaveline()
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (!lineopen())
        return true;
    // a line that never got its product waits for the next item
    if (d->state() == kit::DataSetState::Insert && fieldtext(d, "productid").isEmpty())
        return true;
    // one left without a quantity is dropped (an edit goes back as it was)
    if (number(d, "salesqty") == 0) {
        m_.cancelline();
        return true;
    }
    if (m_.postline())
        return true;
    say(m_.message());
    return false;
}

void tposidbox::postcurrent()
{
    if (lineopen())
        leaveline();
}

void tposidbox::nextline()
{
    m_.newline();
    text.clear();
    qty1 = 0;
}

int tposidbox::findline(const char *field, const QString &value) const
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (!d->active() || value.isEmpty())
        return -1;
    kit::Field *f = d->findField(QString::fromLatin1(field));
    if (!f)
        return -1;
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (d->isInsertRow(row))
            continue;
        if (d->displayValue(row, f->index()).toString().compare(value, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void tposidbox::gotoline(int row)
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    // an empty line appended for the next item is dropped on the way
    if (d->state() == kit::DataSetState::Insert && fieldtext(d, "productid").isEmpty()) {
        const int keep = row < d->currentDisplayRow() ? row : row - 1;
        m_.cancelline();
        row = keep;
    }
    d->moveToDisplayRow(row);
}

bool tposidbox::transform(QString &code)
{
    if (code.isEmpty())
        return true;
    if (options.convert) {
        price_.clear();
        weight_.clear();
        const tbarcode b = decodebarcode(options.mask, code);
        if (!b.matched) {
            say(QStringLiteral("str_bardecodenotmatch"));
            return false;
        }
        price_ = b.price;
        weight_ = b.weight;
        code = b.code;
        return true;
    }
    if (options.sninput) {
        kit::SqlQuery sn(QStringLiteral("sqlsn"), m_.connection());
        sn.setSql(QStringLiteral("SELECT productid, sum(invin-invout) as balance FROM inventory "
                                 "where snproduct=:psn and division=:pdivisionid and departement=:pdepartementid "
                                 "and date_format(transdate,'%Y/%m/%d%H%i%s')<=:pdate and transid<>:ptransid "
                                 "and isempty=0 group by productid having balance>0 order by productid"));
        kit::SqlQuery *d = m_.sqlsalesdetail;
        sn.setParam(QStringLiteral("psn"), code);
        sn.setParam(QStringLiteral("pdivisionid"), fieldtext(m_.sqlsales, "division"));
        sn.setParam(QStringLiteral("pdepartementid"), d->active() ? fieldtext(d, "departement") : QString());
        sn.setParam(QStringLiteral("pdate"), m_.documentdate().toString(QStringLiteral("yyyy/MM/dd")) +
                                                 QTime::currentTime().toString(QStringLiteral("HHmmss")));
        sn.setParam(QStringLiteral("ptransid"), fieldtext(m_.sqlsales, "salesid"));
        sn.open();
        if (sn.isEmpty()) {
            // the switch is set in the product input and stays on after
            // it closes: a product code typed here is told, not dropped
            say(QStringLiteral("str_sninputnotfound"), code);
            serial_.clear();
            code.clear();
            return false;
        }
        serial_ = code;
        code = fieldtext(&sn, "productid");
    }
    return true;
}

void tposidbox::applyqty(double qty)
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (!d->active() || (d->isEmpty() && !d->editing()))
        return;
    if (!d->editing())
        d->edit();
    m_.enterqty(qty, true);
    if (m_.limitlinestock())
        say(m_.message());
    qty1 = number(d, "salesqty");
}

// The decoded weight or price of the last scale code becomes the line's
// quantity (the line is repriced for it).
void tposidbox::applydecoded()
{
    if (!options.convert)
        return;
    tbarcode b;
    b.price = price_;
    b.weight = weight_;
    price_.clear();
    weight_.clear();
    if (const auto q = barcodequantity(b, number(m_.sqlsalesdetail, "price"))) {
        qty1 = *q;
        applyqty(*q);
    }
}

void tposidbox::item(QString code)
{
    // as a new sale starts with a line, there is one to enter into (the
    // serial input looks at its departement)
    if (!lineopen() && m_.sqlsalesdetail->active())
        m_.newline();
    if (!transform(code)) {
        if (options.sninput && !options.convert)
            text.clear();
        return;
    }
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (!options.sninput) {
        const int row = findline("productid", code);
        if (row >= 0) {
            gotoline(row);
            if (ask(QStringLiteral("str_productexists"))) {
                const double before = number(d, "salesqty");
                d->edit();
                if (m_.enterproduct(code) == tentry::ok && host_.productentered)
                    host_.productentered();
                applyqty(before);
                qty1 = before;
                applydecoded(); // a scale code's weight is this line's new quantity
                m_.showsnlist();
                focus(tposfocus::qty);
                return;
            }
        }
    }
    if (!leaveline())
        return;
    nextline();
    const QString typed = code;
    if (m_.enterproduct(code) != tentry::ok) {
        say(QStringLiteral("str_productnotfound"), typed);
        tag_ = none;
        // The new line would leave the box empty; it keeps what was
        // scanned instead (selected by the window), so that a mistyped code
        // is mended or scanned over rather than typed again.
        text = typed;
        return;
    }
    if (host_.productentered)
        host_.productentered();
    // The decoded quantity belongs to the scanned line, before it is posted.
    const bool decoded = options.convert && (!weight_.isEmpty() || !price_.isEmpty());
    if (options.sninput) {
        if (!serial_.isEmpty()) {
            const QString sn = std::exchange(serial_, QString());
            if (m_.entersn(sn) == tentry::ok)
                m_.serialentered();
            else
                say(m_.message());
            applyqty(1);
        }
        return;
    }
    if (!options.auto1) {
        if (decoded)
            applydecoded();
        else
            applyqty(0);
        focus(tposfocus::qty);
        return;
    }
    qty1 = number(d, "salesqty");
    if (decoded)
        applydecoded();
    if (qty1 > 0) {
        if (haslots(m_.sqlSerialNumber)) {
            focus(tposfocus::serial);
        } else if (leaveline()) {
            nextline();
            focus(tposfocus::id);
        }
    }
}

void tposidbox::enter()
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (text.isEmpty()) {
        // a line is one the sale holds: the empty one appended for the next
        // item does not count, so a sale with nothing rung up stays in the box
        bool lines = false;
        if (d->active())
            for (int row = 0; row < d->displayRowCount() && !lines; ++row)
                lines = !d->isInsertRow(row);
        if (lines)
            focus(tposfocus::payment);
        return;
    }
    const QString t = text;
    if (t == QLatin1String("+")) {
        postcurrent();
        if (!lineopen())
            nextline();
        text.clear();
        tag_ = none;
        return;
    }
    if (t == QLatin1String(".")) {
        QString chosen;
        if (host_.findproduct && host_.findproduct(chosen))
            text = chosen;
        return;
    }
    const std::pair<const char *, int> prefixes[] = {{"-", deleteline}, {"*", gotoproduct}, {"*1", gotoserial}};
    for (const auto &[prefix, tag] : prefixes)
        if (t == QLatin1String(prefix)) {
            postcurrent();
            tag_ = tag;
            text.clear();
            return;
        }
    if (t == QLatin1String("/")) {
        tag_ = customer;
        text.clear();
        return;
    }
    switch (tag_) {
    case deleteline: {
        tag_ = none;
        const int row = findline("productid", t);
        if (row < 0)
            return;
        gotoline(row);
        if (!ask(QStringLiteral("str_confirmdelete")))
            return;
        if (host_.maydeleteline && !host_.maydeleteline(fieldtext(d, "productid"), fieldtext(d, "productname")))
            return;
        d->remove();
        m_.getsummary();
        nextline();
        return;
    }
    case gotoproduct:
    case gotoserial: {
        const bool byserial = tag_ == gotoserial;
        tag_ = none;
        const int row = findline(byserial ? "snproduct" : "productid", t);
        if (row < 0)
            return; // no such line: nothing said
        // moving to the line runs its scroll step, which looks its product,
        // stock place and lots up again: the stock check of the go-to
        gotoline(row);
        qty1 = number(d, "salesqty");
        focus(tposfocus::qty);
        return;
    }
    case customer:
        tag_ = none;
        if (m_.sqlsales->active() && m_.sqlsales->editing()) {
            m_.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(t);
            m_.sqlsales->fieldByName(QStringLiteral("billto"))->setAsString(t);
            const tentry e = m_.entercustomer();
            if (e != tentry::ok && e != tentry::empty)
                say(m_.message(), e == tentry::notfound ? t : QString());
            if (e == tentry::overcreditlimit) {
                text.clear();
                if (host_.cancelsale)
                    host_.cancelsale();
                return;
            }
            m_.enterbillto();
            if (host_.customerchanged)
                host_.customerchanged();
        }
        text.clear();
        return;
    default:
        item(t);
        return;
    }
}

void tposidbox::enterdialog()
{
    QString code = text;
    if (code.isEmpty())
        return;
    kit::SqlQuery *d = m_.sqlsalesdetail;
    // the first item of a sale has a line to enter into before the code is
    // read: a serial number is looked for in that line's departement
    if (!lineopen() && d->active())
        m_.newline();
    if (!transform(code))
        return;
    if (!d->active())
        return;
    // a posted line is not written over: a new one takes the product; so
    // is one taken with its quantity and not saved (the automatic save
    // off), which is kept first
    if (lineopen() && d->state() == kit::DataSetState::Insert && !fieldtext(d, "productid").isEmpty() &&
        number(d, "salesqty") > 0) {
        if (!leaveline())
            return;
    }
    if (!lineopen())
        m_.newline();
    const QString typed = code;
    if (m_.enterproduct(code) != tentry::ok) {
        say(QStringLiteral("str_productnotfound"), typed);
        return;
    }
    if (host_.productentered)
        host_.productentered();
    text.clear();
    if (options.convert && (!weight_.isEmpty() || !price_.isEmpty())) {
        applydecoded();
        focus(tposfocus::qty);
        return;
    }
    if (options.sninput && !serial_.isEmpty()) {
        const QString sn = std::exchange(serial_, QString());
        if (m_.entersn(sn) == tentry::ok)
            m_.serialentered();
        else
            say(m_.message());
        applyqty(1);
        return;
    }
    if (!options.auto1) {
        applyqty(0);
        focus(tposfocus::qty);
        return;
    }
    qty1 = number(d, "salesqty");
    if (qty1 <= 0)
        return;
    if (haslots(m_.sqlSerialNumber)) {
        focus(tposfocus::serial);
    } else if (options.autosave && leaveline()) {
        nextline();
        focus(tposfocus::id);
    }
}

void tposidbox::enterqty()
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    if (haslots(m_.sqlSerialNumber) && d->active() && !fieldtext(d, "productid").isEmpty()) {
        focus(tposfocus::serial);
        return;
    }
    if (!d->active() || (d->isEmpty() && !d->editing()) || fieldtext(d, "productid").isEmpty())
        return;
    applyqty(qty1);
    if (d->state() == kit::DataSetState::Insert && number(d, "salesqty") <= 0) {
        // no quantity (a minus or 0): the new line keeps its product and
        // the box waits for one
        focus(tposfocus::qty);
        return;
    }
    if (!leaveline())
        return; // refused: the line stays as typed
    nextline();
    focus(tposfocus::id);
}

void tposidbox::enterserial(const QString &sn)
{
    kit::SqlQuery *d = m_.sqlsalesdetail;
    kit::SqlQuery *lots = m_.sqlSerialNumber;
    if (!haslots(lots) || sn.isEmpty() || !d->active())
        return;
    if (!d->editing())
        d->edit();
    if (m_.entersn(sn) != tentry::ok) {
        say(m_.message());
        return;
    }
    m_.serialentered();
    applyqty(number(d, "salesqty") > 0 ? number(d, "salesqty") : 1);
    if (!lots->locate(QStringLiteral("snproduct"), fieldtext(d, "snproduct")))
        lots->first();
    const bool last = lots->recNo() >= lots->recordCount();
    const int at = lots->recNo();
    if (!leaveline())
        return;
    if (last) {
        addingserial_ = false;
        nextline();
        focus(tposfocus::id);
        return;
    }
    nextline();
    if (!ask(QStringLiteral("str_addothersn"))) {
        addingserial_ = false;
        m_.cancelline();
        focus(tposfocus::id);
        return;
    }
    addingserial_ = true;
    qty1 = 1;
    // the next lot goes on a line of the product just posted
    lots->setRecNo(at + 1);
    const QString next = fieldtext(lots, "snproduct");
    d->fieldByName(QStringLiteral("snproduct"))->setAsString(next);
    m_.serialentered();
    applyqty(1);
    focus(tposfocus::serial);
}

bool tposidbox::find()
{
    QString chosen = text;
    if (tag_ == none && host_.findproduct && host_.findproduct(chosen)) {
        text = chosen;
        return true;
    }
    if (tag_ == customer && host_.findcustomer && host_.findcustomer(chosen)) {
        text = chosen;
        return true;
    }
    return false;
}
