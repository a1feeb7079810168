/*
 * Runs the behaviour the party windows share on top of the master frame: narrowing the group tree
 * to a user's groups, filling and checking member rows, serving the cell buttons and logging
 * deletes. The cell buttons are static functions that get the window back as a parameter. A delete
 * passes through steps that share the remembered id: the query's BeforeDelete stores it,
 * afterapply writes the audit row and forgets it, and checkbeforepost drops it if no apply came in
 * between. Dialogs are built on first use and kept for later calls.
 */
#include "masterdata/partyframe.h"

#include "app/datahelpers.h"
#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/logtransactions.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/frmtopdialog.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "masterdata/selectrules.h"

#include <QDateTime>
#include <QLineEdit>
#include <QUrl>

namespace {

QString fieldtext(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// A column the row lacks is skipped, so one list of defaults can serve party tables with different
// columns.
void setifpresent(kit::DataSet &ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds.findField(QString::fromLatin1(name)))
        f->setValue(value);
}

} // namespace

tpartyframefo::tpartyframefo(const tmasterdef &def, const tpartyrules &rules, QWidget *parent)
    : tmasterframefo(def, parent), rules_(rules)
{
    // The member being deleted is remembered until the database took the
    // delete: a refused delete writes no audit row.
    detailquery()->BeforeDelete = [this](kit::DataSet &ds) {
        deleting_ = fieldtext(ds, "id");
        deletingname_ = fieldtext(ds, "name");
    };
}

tpartyframefo::~tpartyframefo() = default;

void tpartyframefo::preparewindow()
{
    if (!rules_.groupright || !frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    const QString allowed = frmoptionsfo->getuserconfig(QString::fromLatin1(rules_.groupright)).toString().trimmed();
    const QStringList ids = splitidlist(allowed);
    // No ids in the right means no narrowing: both statements stay as the definition set them.
    if (ids.isEmpty())
        return;
    const QString table = QString::fromLatin1(def().group->table.table);
    // The allowed groups with every header group above them, so the tree
    // stays whole; each id an escaped literal.
    QString sql = QString::fromLatin1(def().group->table.sql);
    // The definition's own ordering has to come off first, because a where clause after order by
    // is not valid SQL; the same text goes back on at the end.
    static const QString order = QStringLiteral(" order by id");
    if (sql.endsWith(order))
        sql.chop(order.size());
    groupquery()->setSql(sql + QStringLiteral(" where id in (") +
                         getparentgroups(frmoptionsfo->wmysql, ids.join(QLatin1Char(';')), table) +
                         QStringLiteral(")") + order);
    // A member moves only into one of the listed groups, never an ancestor.
    if (kit::SqlQuery *l = listquery(QStringLiteral("sqllistgroup")))
        l->setSql(QStringLiteral("select id,description from ") + table + QStringLiteral(" where isgroup=0 and ") +
                  kit::sqlinlist(&frmoptionsfo->wmysql, QStringLiteral("id"), ids) + order);
}

void tpartyframefo::checkbeforepost(kit::DataSet &ds)
{
    if (&ds != detailquery())
        return;
    deleting_.clear(); // a delete the database refused is no longer pending
    // A delivery address never typed is stored as the empty text.
    if (kit::Field *f = ds.findField(QStringLiteral("shipto")); f && f->isNull())
        f->setValue(QString());
    // An emptied credit limit is none, as a new member starts; an emptied
    // price level keeps the level the row had (1 on a new row).
    if (kit::Field *f = ds.findField(QStringLiteral("creditlimit")); f && f->isNull())
        f->setValue(0);
    if (kit::Field *f = ds.findField(QStringLiteral("pricelevel")); f && f->isNull()) {
        // Emptying a stored level of 3 puts 3 back, since oldValue still holds it; an insert, or
        // an old value that was null itself, falls to 1.
        const QVariant was = ds.state() == kit::DataSetState::Edit ? f->oldValue() : QVariant();
        f->setValue(was.isValid() && !was.isNull() ? was : QVariant(1));
    }
}

void tpartyframefo::newdetaildefaults(kit::DataSet &ds)
{
    if (frmoptionsfo && frmoptionsfo->sqlcompany && frmoptionsfo->sqlcompany->active())
        setifpresent(ds, "country", fieldtext(*frmoptionsfo->sqlcompany, "country"));
    // Zero also has to be a valid choice in the cells: choices() lists 0 for the category, the sex
    // and the credit limit type.
    for (const char *zero : {"sex", "religion", "category", "creditlimittype", "taxable", "creditlimit"})
        setifpresent(ds, zero, 0);
    // This is the last day a MySQL datetime can hold, so a new member has in effect no end date.
    setifpresent(ds, "activeuntil", QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
    setifpresent(ds, "registerdate", QDateTime::currentDateTime());
    setifpresent(ds, "isactive", 1);
    setifpresent(ds, "pricelevel", 1);
}

void tpartyframefo::afterapply(kit::DataSet &)
{
    if (deleting_.isEmpty() || !frmoptionsfo)
        return;
    // The text is built before the two fields are cleared, and they are cleared before the write,
    // so a later apply cannot log the same delete twice.
    const QString summary = deletesummary(rules_.auditname, deleting_, deletingname_);
    deleting_.clear();
    deletingname_.clear();
    frmoptionsfo->writeauditrow(summary, logkind::masterdata);
}

// The arguments "CUSTOMER", "C01" and "Corner Shop" give "DELETE CUSTOMER => ID:C01; NAME:Corner
// Shop".
QString tpartyframefo::deletesummary(const char *auditname, const QString &id, const QString &name)
{
    return QStringLiteral("DELETE ") + QString::fromLatin1(auditname) + QStringLiteral(" => ID:") + id +
           QStringLiteral("; NAME:") + name;
}

tfrmselectrulesfo *tpartyframefo::rulepicker(const char *classname)
{
    // The reference points into the map, where a first request creates a null entry; assigning d
    // below therefore stores the dialog for the next call. An unknown class leaves the entry null
    // and is looked up again next time.
    tfrmselectrulesfo *&d = pickers_[QString::fromLatin1(classname)];
    if (!d) {
        const tselectrulesdef *def = selectrulesdef(QString::fromLatin1(classname));
        if (!def)
            return nullptr;
        d = new tfrmselectrulesfo(*def, this);
    }
    return d;
}

// rulebutton uses the enum rulelist as the index, so the entries must keep the enum's order:
// paymentdisc is 3 and must find the payment discount list in fourth place.
const tpartyframefo::rulelistdef tpartyframefo::rulelists[] = {
    {"tfrmselectsalesdiscrulesfo",
     "select id,description,displayname,formula,category,kind from salesdiscrules order by id"},
    {"tfrmselectsalesproductrewardrulesfo",
     "select a.id,a.description,a.displayname, a.category,a.formula,product.name as productname from "
     "salesproductrewardrules as a left join product on a.productid=product.id order by a.id"},
    {"tfrmselectsalespointrewardrulesfo",
     "select id,description,displayname,formula,category from salespointrewardrules order by id"},
    {"tfrmselectpaymentdiscrulesfo", "select id,description,displayname,formula from paymentdiscrules order by id"},
    {"tfrmselectsalesmancommrulesfo",
     "select id,description,displayname,formula,category from salesmancommrules order by id"},
    {"tfrmselectservicedoercommrulesfo",
     "select id,description,displayname,formula from servicedoercommrules order by id"},
};

// Cancelling and confirming an unchanged selection both give false with value untouched, so
// rulebutton reports an edit only when the text really differs.
bool tpartyframefo::pickrules(const char *classname, const char *sql, QString &value)
{
    tfrmselectrulesfo *d = rulepicker(classname);
    if (!d)
        return false;
    kit::SqlQuery *q = d->query();
    q->close();
    q->setSql(QString::fromLatin1(sql));
    q->open();
    d->wselected->setText(value);
    if (d->exec() != QDialog::Accepted || d->wselected->text() == value)
        return false;
    value = d->wselected->text();
    return true;
}

tfrmtopdialogfo *tpartyframefo::termsdialog()
{
    if (!terms_)
        terms_ = new tfrmtopdialogfo(this);
    return terms_;
}

// Unlike the rule pickers, OK counts as accepted even when the text is the same; on cancel, value
// and accepted stay as the caller passed them.
void tpartyframefo::termsofpayment(tmasterframefo &window, QString &value, bool &accepted)
{
    auto *self = qobject_cast<tpartyframefo *>(&window);
    if (!self)
        return;
    tfrmtopdialogfo *d = self->termsdialog();
    d->setterms(value);
    if (d->exec() == QDialog::Accepted) {
        value = d->wtopstring->text();
        accepted = true;
    }
}

void tpartyframefo::website(tmasterframefo &, QString &value, bool &accepted)
{
    accepted = false;
    const QString address = value.trimmed();
    if (address.isEmpty())
        return;
    // fromUserInput completes what people type, so a bare host name gets a scheme. The call
    // answers with a message on failure and an empty text otherwise.
    const QString fault = opendocument(QUrl::fromUserInput(address));
    if (!fault.isEmpty())
        showmessagesound(fault, {}, 1);
}

void tpartyframefo::defaultsalesman(tmasterframefo &, QString &value, bool &accepted)
{
    tfrmselectmasterfo *d = selectmaster(tselectkind::salesman);
    if (!d)
        return;
    d->setmulti(false);
    d->wfind->setText(value);
    if (!d->showmodal() || !d->sqlitems || !d->sqlitems->active() || d->sqlitems->isEmpty())
        return;
    // The picker's answer is the row its list stands on; picking the id already in the cell leaves
    // accepted untouched.
    const QString id = d->sqlitems->fieldByName(QStringLiteral("id"))->asString();
    if (id != value) {
        value = id;
        accepted = true;
    }
}

namespace partycols {

using K = tcolkind;

tmastercolumn text(const char *field, const char *key, int maxlength) { return {field, key, K::text, maxlength}; }

tmastercolumn number(const char *field, const char *key, tcolkind kind) { return {field, key, kind}; }

tmastercolumn check(const char *field, const char *key) { return {field, key, K::check}; }

tmastercolumn date(const char *field, const char *key) { return {field, key, K::date}; }

tmastercolumn choice(const char *field, const char *key, const char *list, bool showtext)
{
    tmastercolumn c{field, key, K::lookup};
    c.list = list;
    c.showtext = showtext;
    return c;
}

tmastercolumn account(const char *field, const char *key) { return {field, key, K::accountpicker, 30}; }

// Only a plain function or a lambda without captures fits run, which is why the shared buttons are
// static and receive the window as an argument.
tmastercolumn button(const char *field, const char *key, int maxlength, void (*run)(tmasterframefo &, QString &, bool &))
{
    tmastercolumn c{field, key, K::button, maxlength};
    c.onbutton = run;
    return c;
}

tmastercolumn image()
{
    tmastercolumn c{"image", "str_image", K::image};
    c.sortable = false;
    return c;
}

// preparewindow finds sqllistgroup by this name to narrow it; under another name the list would
// keep the full groupsql.
std::vector<tmasterlist> lists(const char *headersql, const char *groupsql)
{
    return {{"sqllistheadergroup", headersql},
            {"sqllistgroup", groupsql},
            {"sqllistcountry", "select id,country from countries where isactive=1 order by id"},
            {"sqllistreligion", "select id,name from religions order by id"}};
}

std::vector<tmasterchoices> choices()
{
    return {{"wcategory", {{0, "str_personal"}, {1, "str_corporate"}}},
            {"wsex", {{0, "str_male"}, {1, "str_female"}}},
            {"wcredittype", {{0, "str_creditlimitnominal"}, {1, "str_creditlimitcount"}}}};
}

} // namespace partycols
