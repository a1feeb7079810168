/*
 * Turns a field, an operator and typed values into an SQL condition and reopens a kit::SqlQuery
 * with it as the filter text. The selected field's type gives a kind, and the kind decides the
 * operators listed, the boxes shown and the literal written. A change in a combo box therefore
 * ends in updateinputs, and refusednumber later relies on which boxes that left hidden. The free
 * buildfiltercondition knows nothing of the widgets; the dialog hands it what params() and
 * dateparts() read from them.
 */
#include "dataentry/qvdbfilterform.h"
#include "ui_qvdbfilterform.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/eximdata.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QShortcut>

#include <algorithm>
#include <cmath>

using kit::FieldType;

bool filterfieldoffered(FieldType type) { return hastextform(type); }

// Types without a case of their own fall to fk_text. A new numeric type needs its case here, or
// its values would be written as quoted text.
int filterkindof(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return fk_integer;
    case FieldType::LargeInt:
        return fk_largeint;
    case FieldType::Float:
    case FieldType::FixedPoint: // decimals kept to four places, as currency
        return fk_real;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return fk_date;
    case FieldType::Boolean:
        return fk_boolean;
    default:
        return fk_text;
    }
}

// Whole-number, real and date kinds share the numbers list. "=" stands first in all three lists,
// and the dialog counts on that: it selects index 0 for a new field and to get away from
// "between". The lists are static, so the returned reference stays valid.
const std::vector<tfilteroperator> &filteroperators(int kind)
{
    static const std::vector<tfilteroperator> text = {
        {"=", dbt_opequal}, {"<>", dbt_opnotequal}, {"like", dbt_oplike}, {"between", dbt_opbetween}};
    static const std::vector<tfilteroperator> numbers = {
        {"=", dbt_opequal},         {"<>", dbt_opnotequal}, {">", dbt_opgreater},        {">=", dbt_opgreaterequal},
        {"<", dbt_opless},          {"<=", dbt_oplessequal}, {"between", dbt_opbetween}};
    static const std::vector<tfilteroperator> boolean = {{"=", dbt_opequal}};
    return kind == fk_text ? text : kind == fk_boolean ? boolean : numbers;
}

namespace {

// The operator goes into the SQL unquoted, so the text has to match a listed one exactly; "LIKE"
// does not.
bool hasoperator(int kind, const QString &oper)
{
    for (const tfilteroperator &o : filteroperators(kind))
        if (oper == QLatin1String(o.oper))
            return true;
    return false;
}

// The C locale writes a decimal point whatever the user's language, as SQL needs, and the shortest
// form reads back to the same double: 0.1 stays "0.1".
QString realtext(double d) { return QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest); }

} // namespace

// A compared field takes precedence over the values; otherwise the kind picks the members of p
// that are read. Callers have to expect an empty result.
QString buildfiltercondition(const kit::tmysqlconnection *connection, bool mysql, const QString &prefix,
                             const QString &fieldname, const findparamsty &p, const tdateparts &parts)
{
    const QString &op = p.oper;
    const QString f = prefix + fieldname;
    const bool between = op == QLatin1String("between");
    if (!p.comparedfield.isEmpty()) {
        // A boolean field compared with another field borrows the whole-number operators, so ">"
        // passes here though a boolean value allows just "=". "between" is turned away because one
        // field cannot supply two bounds.
        if (between || !hasoperator(p.kind == fk_boolean ? fk_integer : p.kind, op))
            return QString();
        return f + QLatin1Char(' ') + op + QLatin1Char(' ') + p.comparedfield;
    }
    if (!hasoperator(p.kind, op))
        return QString();
    // The first text already reads "qty between 1"; the second bound and the brackets make it
    // "(qty between 1 and 5)". For other operators it passes through unchanged.
    auto withsecond = [&](const QString &first, const QString &second) {
        return between ? QLatin1Char('(') + first + QStringLiteral(" and ") + second + QLatin1Char(')') : first;
    };
    switch (p.kind) {
    case fk_text: {
        QString v1 = p.textvalue1;
        // Done for "like" alone and before quoting: "ab*" is sent as 'ab%', while "=" looks for a
        // real star.
        if (op == QLatin1String("like"))
            v1.replace(QLatin1Char('*'), QLatin1Char('%'));
        return withsecond(f + QLatin1Char(' ') + op + QLatin1Char(' ') + kit::sqlquoted(connection, v1),
                          kit::sqlquoted(connection, p.textvalue2));
    }
    case fk_integer:
        return withsecond(f + QLatin1Char(' ') + op + QLatin1Char(' ') + QString::number(p.intvalue1),
                          QString::number(p.intvalue2));
    case fk_largeint:
        return withsecond(f + QLatin1Char(' ') + op + QLatin1Char(' ') + QString::number(p.largevalue1),
                          QString::number(p.largevalue2));
    case fk_real:
        if (!p.realvalue1 || (between && !p.realvalue2))
            return QString();
        // Both arguments are evaluated before withsecond looks at the operator, so the second
        // optional, which may be empty, is dereferenced for "between" alone.
        return withsecond(f + QLatin1Char(' ') + op + QLatin1Char(' ') + realtext(*p.realvalue1),
                          between ? realtext(*p.realvalue2) : QString());
    // Compares the ticked parts with MySQL's day(), month() and year(), hence the need for a MySQL
    // connection. 5 March with "=", day and month ticked, gives "day(f) = 05 and month(f) = 03".
    case fk_date: {
        if (!mysql || !p.datevalue1.isValid() || (between && !p.datevalue2.isValid()))
            return QString();
        QString text;
        const struct {
            bool on;
            const char *fn;
            const char *fmt;
        } dp[] = {{parts.day, "day(", "dd"}, {parts.month, "month(", "MM"}, {parts.year, "year(", "yyyy"}};
        for (const auto &d : dp) {
            if (!d.on)
                continue;
            const QString part = QLatin1String(d.fn) + f + QStringLiteral(") ") + op + QLatin1Char(' ') +
                                 p.datevalue1.toString(QLatin1String(d.fmt));
            // For "between" the bracket goes round all the text so far. Day 1 to 5 and month 2 to
            // 3 grow from "(day(f) between 01 and 05)" to "((day(f) between 01 and 05) and
            // month(f) between 02 and 03)", so the brackets stay paired.
            text = text.isEmpty() ? part : text + QStringLiteral(" and ") + part;
            if (between)
                text = QLatin1Char('(') + text + QStringLiteral(" and ") + p.datevalue2.toString(QLatin1String(d.fmt)) +
                       QLatin1Char(')');
        }
        return text;
    }
    case fk_boolean:
        return f + QStringLiteral(" = ") + (p.boolvalue ? QLatin1Char('1') : QLatin1Char('0'));
    default:
        return QString();
    }
}

tqvdbfilterfo::tqvdbfilterfo(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::tqvdbfilterfo>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("qvdbfilterfo"));
    // The pattern limits the length, not the value: 9999999999999999999 has 19 digits and passes,
    // yet exceeds a signed 64-bit number, and a lone "-" passes too. refusednumber catches both
    // when the filter is applied.
    const QRegularExpression integer(QStringLiteral("-?[0-9]{0,19}"));
    for (QLineEdit *e : {ui_->intvalue1, ui_->intvalue2})
        e->setValidator(new QRegularExpressionValidator(integer, e));
    for (QLineEdit *e : {ui_->realvalue1, ui_->realvalue2}) {
        // The C locale matches the one params() and refusednumber read with, so the decimal point
        // means the same in all three.
        auto *v = new QDoubleValidator(e);
        v->setLocale(QLocale::c());
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
    }
    ui_->dtvalue1->setDate(QDate::currentDate());
    ui_->dtvalue2->setDate(QDate::currentDate());
    settexts();
    connect(ui_->fieldslist, &QComboBox::currentIndexChanged, this, [this] { fieldslist_onchange(); });
    connect(ui_->operand, &QComboBox::currentIndexChanged, this, [this] { operand_onchange(); });
    connect(ui_->fieldlist2, &QComboBox::currentIndexChanged, this, [this] { fieldlist2_onchange(); });
    for (QCheckBox *b : {ui_->wday, ui_->wmonth, ui_->wyear})
        connect(b, &QCheckBox::toggled, this, [this] { dateparts_onchange(); });
    connect(ui_->filterbtn, &QPushButton::clicked, this, [this] { run(&tqvdbfilterfo::filterbtn_onexecute); });
    connect(ui_->unfilterbtn, &QPushButton::clicked, this, [this] { run(&tqvdbfilterfo::unfilterbtn_onexecute); });
    connect(ui_->closebtn, &QPushButton::clicked, this, [this] { doclose(); });
    // The key goes through click(), which does nothing on a disabled button, so F5 obeys the
    // button's state.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, ui_->unfilterbtn,
            &QPushButton::click);
    updateinputs();
}

tqvdbfilterfo::~tqvdbfilterfo() = default;

void tqvdbfilterfo::settexts()
{
    setWindowTitle(dbtoolstext(dbt_filterrecord));
    ui_->filterbtn->setText(dbtoolstext(dbt_usefilter));
    ui_->unfilterbtn->setText(dbtoolstext(dbt_removefilter));
    ui_->closebtn->setText(dbtoolstext(dbt_close));
    ui_->lblfield->setText(dbtoolstext(dbt_fieldtofilter));
    ui_->lblfield2->setText(dbtoolstext(dbt_comparedfield));
    ui_->lbloperand->setText(dbtoolstext(dbt_operand));
    ui_->lblvalue1->setText(dbtoolstext(dbt_fieldvalue1));
    ui_->lblvalue2->setText(dbtoolstext(dbt_fieldvalue2));
    ui_->boolvalue->setText(dbtoolstext(dbt_valueistrue));
    ui_->lblhint->setText(dbtoolstext(dbt_likehint));
    ui_->wday->setText(dbtoolstext(dbt_day));
    ui_->wmonth->setText(dbtoolstext(dbt_month));
    ui_->wyear->setText(dbtoolstext(dbt_year));
}

void tqvdbfilterfo::setdatasource(kit::DataSet *ds)
{
    // a dataset that was closed at the last call had no fields to list
    if (ds == datasource_ && ui_->fieldslist->count() > 0)
        return;
    datasource_ = ds;
    // Clearing and adding items change the current index and would run the handlers on half-filled
    // lists. They stay blocked, and fieldslist_onchange is called once at the end.
    const QSignalBlocker b1(ui_->fieldslist), b2(ui_->fieldlist2);
    ui_->fieldslist->clear();
    ui_->fieldlist2->clear();
    ui_->fieldlist2->addItem(QString(), QString());
    if (ds) {
        for (const kit::Field *f : ds->fields()) {
            if (!f->visible() || f->calculated() || !filterfieldoffered(f->type()))
                continue;
            ui_->fieldslist->addItem(f->displayLabel(), f->name());
            ui_->fieldlist2->addItem(f->displayLabel(), f->name());
        }
    }
    // Adding to an empty combo box can select its first item, so the selection is cleared
    // explicitly and the user has to choose a field.
    ui_->fieldslist->setCurrentIndex(-1);
    ui_->fieldlist2->setCurrentIndex(0);
    fieldslist_onchange();
}

QString tqvdbfilterfo::selectedfieldname() const { return ui_->fieldslist->currentData().toString(); }

int tqvdbfilterfo::fieldindex() const { return ui_->fieldslist->currentIndex(); }
void tqvdbfilterfo::setfieldindex(int index) { ui_->fieldslist->setCurrentIndex(index); }
QString tqvdbfilterfo::operatortext() const { return ui_->operand->currentData().toString(); }

// Set the field first: a change of field refills the operators and goes back to the first one.
void tqvdbfilterfo::setoperatortext(const QString &oper)
{
    const int i = ui_->operand->findData(oper);
    if (i >= 0)
        ui_->operand->setCurrentIndex(i);
}

// Reads the inputs of all kinds, hidden ones included; p.kind tells the builder which of them
// count. Without a dataset or a selected field the kind is fk_text.
findparamsty tqvdbfilterfo::params() const
{
    findparamsty p;
    const kit::Field *f = datasource_ ? datasource_->findField(selectedfieldname()) : nullptr;
    p.kind = f ? filterkindof(f->type()) : fk_text;
    p.oper = ui_->operand->currentData().toString();
    p.textvalue1 = ui_->value1->text();
    p.textvalue2 = ui_->value2->text();
    const qint64 i1 = ui_->intvalue1->text().toLongLong();
    const qint64 i2 = ui_->intvalue2->text().toLongLong();
    p.largevalue1 = i1;
    p.largevalue2 = i2;
    // Clamped so that the cast cannot wrap: 3000000000 gives intvalue1 2147483647, while
    // largevalue1 keeps 3000000000. A text that is no number gives 0 in both.
    p.intvalue1 = static_cast<qint32>(std::clamp<qint64>(i1, -2147483647, 2147483647));
    p.intvalue2 = static_cast<qint32>(std::clamp<qint64>(i2, -2147483647, 2147483647));
    bool ok = false;
    const double r1 = QLocale::c().toDouble(ui_->realvalue1->text(), &ok);
    if (ok)
        p.realvalue1 = r1;
    const double r2 = QLocale::c().toDouble(ui_->realvalue2->text(), &ok);
    if (ok)
        p.realvalue2 = r2;
    p.datevalue1 = ui_->dtvalue1->date();
    p.datevalue2 = ui_->dtvalue2->date();
    p.boolvalue = ui_->boolvalue->isChecked();
    p.comparedfield = ui_->fieldlist2->currentData().toString();
    return p;
}

QLineEdit *tqvdbfilterfo::refusednumber() const
{
    // The boxes take digits and a minus sign as they are typed; what they
    // hold is read whole here. An empty box is nought (whole numbers) or no
    // value (real numbers), as the condition takes them.
    const kit::Field *f = datasource_ ? datasource_->findField(selectedfieldname()) : nullptr;
    const int kind = f ? filterkindof(f->type()) : fk_text;
    for (QLineEdit *e : {ui_->intvalue1, ui_->intvalue2, ui_->realvalue1, ui_->realvalue2}) {
        // A hidden box may keep text from a field chosen earlier and must not block the filter.
        if (e->isHidden())
            continue;
        const QString text = e->text().trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        if (e == ui_->intvalue1 || e == ui_->intvalue2) {
            // 3000000000 is refused for an Integer field and accepted for a LargeInt one.
            const qint64 v = text.toLongLong(&ok);
            // a whole-number field of 32 bits holds -2147483647 to 2147483647 here
            if (ok && kind == fk_integer)
                ok = v >= -2147483647 && v <= 2147483647;
        } else {
            const double v = QLocale::c().toDouble(text, &ok);
            ok = ok && std::isfinite(v);
        }
        if (!ok)
            return e;
    }
    return nullptr;
}

tdateparts tqvdbfilterfo::dateparts() const
{
    return {ui_->wday->isChecked(), ui_->wmonth->isChecked(), ui_->wyear->isChecked()};
}

QString tqvdbfilterfo::buildfiltercondition() const
{
    auto *query = qobject_cast<kit::SqlQuery *>(datasource_.data());
    const QString alias = customtablefilter();
    // The leading :: is needed because the member of the same name hides the free function.
    // Without a query or its connection mysql is false, which leaves date values without a
    // condition.
    return ::buildfiltercondition(query ? query->connection() : nullptr, query && query->connection(),
                                  alias.isEmpty() ? QString() : alias + QLatin1Char('.'), selectedfieldname(),
                                  params(), dateparts());
}

void tqvdbfilterfo::filterbtn_onexecute()
{
    auto *query = qobject_cast<kit::SqlQuery *>(datasource_.data());
    if (!query || selectedfieldname().isEmpty())
        return;
    // A date being typed is the one filtered on (a refused one filters nothing).
    if (!ui_->dtvalue1->commit() || !ui_->dtvalue2->commit())
        return;
    if (QLineEdit *bad = refusednumber()) {
        showmessagesound(getstr(QStringLiteral("str_filternotanumber")).arg(bad->text().trimmed()), {}, 1);
        bad->setFocus();
        bad->selectAll();
        return;
    }
    // Built while the query is still open: params() looks the field up in the dataset, and if it
    // were not found the kind would fall back to fk_text.
    const QString condition = buildfiltercondition();
    query->close();
    query->setFilterText(condition);
    query->setFiltered(true);
    query->open();
    ui_->unfilterbtn->setEnabled(true);
}

void tqvdbfilterfo::unfilterbtn_onexecute()
{
    auto *query = qobject_cast<kit::SqlQuery *>(datasource_.data());
    if (!query)
        return;
    query->close();
    query->setFilterText(QString());
    query->setFiltered(false);
    query->open();
    ui_->unfilterbtn->setEnabled(false);
    // The second values and the dates keep their contents. "0.00" counts as a value of 0, where an
    // empty box would give no condition.
    ui_->value1->clear();
    ui_->realvalue1->setText(QStringLiteral("0.00"));
    ui_->intvalue1->setText(QStringLiteral("0"));
    ui_->boolvalue->setChecked(false);
}

// The button handlers close and open the query. A std::exception thrown there becomes a message
// here, since Qt does not support exceptions leaving a slot.
void tqvdbfilterfo::run(void (tqvdbfilterfo::*what)())
{
    try {
        (this->*what)();
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 5);
    }
}

void tqvdbfilterfo::fieldslist_onchange()
{
    const kit::Field *f = datasource_ ? datasource_->findField(selectedfieldname()) : nullptr;
    const int kind = f ? filterkindof(f->type()) : fk_text;
    const QSignalBlocker block(ui_->operand);
    ui_->operand->clear();
    // The item shows the operator with its description, but its data holds the bare operator,
    // which is what the code compares and writes into the condition.
    for (const tfilteroperator &o : filteroperators(kind))
        ui_->operand->addItem(QString::fromLatin1(o.oper) + QStringLiteral("    ") + dbtoolstext(o.description),
                              QString::fromLatin1(o.oper));
    ui_->operand->setCurrentIndex(0);
    updateinputs();
}

void tqvdbfilterfo::operand_onchange()
{
    // The builder gives no condition for "between" with a second field, so the choice drops back
    // to "=" at index 0. Blocking the signal keeps setCurrentIndex from calling this handler
    // again.
    if (!ui_->fieldlist2->currentData().toString().isEmpty() &&
        ui_->operand->currentData().toString() == QLatin1String("between")) {
        const QSignalBlocker block(ui_->operand);
        ui_->operand->setCurrentIndex(0);
    }
    updateinputs();
}

void tqvdbfilterfo::fieldlist2_onchange()
{
    if (ui_->fieldlist2->currentData().toString().isEmpty()) {
        fieldslist_onchange();
        return;
    }
    if (ui_->operand->currentData().toString() == QLatin1String("between")) {
        const QSignalBlocker block(ui_->operand);
        ui_->operand->setCurrentIndex(0);
    }
    updateinputs();
}

void tqvdbfilterfo::dateparts_onchange()
{
    QStringList parts;
    if (ui_->wday->isChecked())
        parts << QStringLiteral("dd");
    if (ui_->wmonth->isChecked())
        parts << QStringLiteral("mm");
    if (ui_->wyear->isChecked())
        parts << QStringLiteral("yyyy");
    if (parts.isEmpty())
        return; // the condition is empty; the inputs keep their last layout
    // The boxes show the parts compared; a whole date is still typed, in
    // the edit format of the options (all parts: their display format too).
    for (kit::DateEdit *e : {ui_->dtvalue1, ui_->dtvalue2}) {
        // Stored before the display format changes, and just while it is empty, so later ticks do
        // not replace it.
        if (e->editPictureFormat().isEmpty())
            e->setEditPictureFormat(e->editPicture());
        e->setPictureFormat(parts.size() == 3 ? QString() : parts.join(QLatin1Char('-')));
    }
}

void tqvdbfilterfo::updateinputs()
{
    const kit::Field *f = datasource_ ? datasource_->findField(selectedfieldname()) : nullptr;
    const int kind = f ? filterkindof(f->type()) : fk_text;
    const bool values = f && ui_->fieldlist2->currentData().toString().isEmpty();
    const QString op = ui_->operand->currentData().toString();
    const bool between = op == QLatin1String("between");
    ui_->value1->setVisible(values && kind == fk_text);
    ui_->intvalue1->setVisible(values && (kind == fk_integer || kind == fk_largeint));
    ui_->realvalue1->setVisible(values && kind == fk_real);
    ui_->dtvalue1->setVisible(values && kind == fk_date);
    ui_->boolvalue->setVisible(values && kind == fk_boolean);
    for (QCheckBox *b : {ui_->wday, ui_->wmonth, ui_->wyear})
        b->setVisible(values && kind == fk_date);
    // Each second box follows the first one of its kind. isHidden is used because isVisible is
    // false for the children while the dialog itself is not shown, as when the constructor calls
    // this.
    ui_->value2->setVisible(between && !ui_->value1->isHidden());
    ui_->intvalue2->setVisible(between && !ui_->intvalue1->isHidden());
    ui_->realvalue2->setVisible(between && !ui_->realvalue1->isHidden());
    ui_->dtvalue2->setVisible(between && !ui_->dtvalue1->isHidden());
    // the labels' shortcuts go to the inputs shown
    for (QWidget *w : {static_cast<QWidget *>(ui_->value1), static_cast<QWidget *>(ui_->intvalue1),
                       static_cast<QWidget *>(ui_->realvalue1), static_cast<QWidget *>(ui_->dtvalue1),
                       static_cast<QWidget *>(ui_->boolvalue)})
        if (!w->isHidden())
            ui_->lblvalue1->setBuddy(w);
    for (QWidget *w : {static_cast<QWidget *>(ui_->value2), static_cast<QWidget *>(ui_->intvalue2),
                       static_cast<QWidget *>(ui_->realvalue2), static_cast<QWidget *>(ui_->dtvalue2)})
        if (!w->isHidden())
            ui_->lblvalue2->setBuddy(w);
    ui_->lblvalue1->setVisible(values);
    ui_->lblvalue2->setVisible(values && between && kind != fk_boolean);
    ui_->lblhint->setVisible(op == QLatin1String("like"));
}

// The qualified call matters: reject() calls doclose, so a plain reject() here would recurse
// without end.
void tqvdbfilterfo::doclose() { QDialog::reject(); }

void tqvdbfilterfo::reject() { doclose(); }

void tqvdbfilterfo::showEvent(QShowEvent *e)
{
    auto *query = qobject_cast<kit::SqlQuery *>(datasource_.data());
    ui_->unfilterbtn->setEnabled(query && !query->filterText().isEmpty());
    updateinputs();
    QWidget *focus = ui_->fieldslist;
    // Focus goes to the first-value box shown, to the operator for a boolean field or a second
    // field, and to the field list when no field is selected. updateinputs has to run before this,
    // as the choice rests on isHidden.
    if (ui_->fieldslist->currentIndex() >= 0) {
        focus = ui_->operand;
        if (ui_->operand->currentIndex() >= 0)
            for (QWidget *w : {static_cast<QWidget *>(ui_->value1), static_cast<QWidget *>(ui_->intvalue1),
                               static_cast<QWidget *>(ui_->realvalue1), static_cast<QWidget *>(ui_->dtvalue1)})
                if (!w->isHidden()) {
                    focus = w;
                    break;
                }
    }
    QDialog::showEvent(e);
    focus->setFocus();
}
