// The payment of a consignment purchase: its header, the open balance of
// the purchase, the save with its journal or pending giro and the
// purchase's paid-in-full mark, and the delete.
#include "consignment/engine/consigndocmodule.h"

#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "dataentry/engine/unsaved.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"

#include <algorithm>

using namespace stockdoc;

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

const char *const paymentcolumns =
    "transid,purchaseid,purchaseidref,transdate,transtime,supplierid,currtrans,ratedefault,rateused,paymenttype,"
    "kind,refpayment,paymentvalue,memo,memoedit,division,accepted,duedate,usercreate,useredit";

// What a purchase is worth to its supplier: received less returned, taxes
// included, as stored; none without lines.
std::optional<double> purchasevalue(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &purchase,
                                    bool lock)
{
    // The query aggregates without grouping, so it returns one row even when the purchase has no
    // lines. That is why the count, and not an empty result, tells "no lines" from a value of 0.
    kit::SqlQuery q(QStringLiteral("sqlvalue"), c, t);
    q.setSql(QStringLiteral("select count(*) as n,sum(((purchaseqty-returnqty)*price)+(purchasetax-returntax)) as "
                            "total from purchaseconsigndetail where purchaseidref=:pid") +
             (lock ? QStringLiteral(" lock in share mode") : QString()));
    // A line of 10 received and 2 returned at price 5, with tax 4 of which 1 was returned, adds
    // (10-2)*5+(4-1) = 43.
    q.setParam(QStringLiteral("pid"), purchase);
    q.open();
    if (purchase.isEmpty() || num(&q, "n") == 0)
        return std::nullopt;
    return num(&q, "total");
}

// A document's rates as the factor into the company currency: ratedefault
// over rateused, 1 where rateused is not above 0.
double tocompany(double ratedefault, double rateused) { return rateused > 0 ? ratedefault / rateused : 1; }

// The open balance of consignment purchase `purchase` in the currency of
// a payment (`currency`, `factor` into the company currency; none: in the
// purchase's own currency): its value
// less the payments made against it other than `except` (only the sent
// ones with `sentonly`), in the purchase's own currency. A payment in the
// purchase's currency counts as it stands; one in another currency goes
// through the company currency at its own rates and the purchase's, and so
// does the balance into the payment's currency. None without lines.
std::optional<double> openbalance(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &purchase,
                                  const QString &except, const std::optional<QString> &currency, double factor,
                                  bool sentonly, bool lock)
{
    // With `lock`, the purchase's lines and its payments are both read in share mode. Under InnoDB
    // such a read sees the latest committed rows and not the transaction's earlier snapshot, so a
    // payment just committed elsewhere is counted.
    const std::optional<double> value = purchasevalue(c, t, purchase, lock);
    if (!value)
        return std::nullopt;
    kit::SqlQuery h(QStringLiteral("sqlpurchaserates"), c, t);
    h.setSql(QStringLiteral("select currtrans,ratedefault,rateused from purchaseconsign where purchaseid=:pid"));
    h.setParam(QStringLiteral("pid"), purchase);
    h.open();
    // Without a purchase header the caller's currency stands in for the purchase's own, so the
    // balance comes back unconverted at the last step.
    const QString own = h.isEmpty() ? currency.value_or(QString())
                                    : h.fieldByName(QStringLiteral("currtrans"))->asString();
    double pf = h.isEmpty() ? 1 : tocompany(num(&h, "ratedefault"), num(&h, "rateused"));
    // `pf` divides inside the next query, so a zero or negative factor is replaced by 1 before it
    // is bound.
    if (!(pf > 0))
        pf = 1;
    kit::SqlQuery p(QStringLiteral("sqlpaid"), c, t);
    // Example: the purchase has factor 2 and a payment of 50 in another currency has rates 3 over
    // 1. It counts as 50*3/2 = 75 in the purchase's currency, while a payment of 50 in that
    // currency counts as 50.
    p.setSql(QStringLiteral("select sum(case when currtrans=:pcurr then paymentvalue else paymentvalue*(case when "
                            "rateused>0 then ratedefault/rateused else 1 end)/:pfactor end) as total from "
                            "purchaseconsignpayments where purchaseidref=:pid and purchaseid<>:pid2") +
             (sentonly ? QStringLiteral(" and accepted=1") : QString()) +
             (lock ? QStringLiteral(" lock in share mode") : QString()));
    p.setParam(QStringLiteral("pcurr"), own);
    p.setParam(QStringLiteral("pfactor"), pf);
    p.setParam(QStringLiteral("pid"), purchase);
    p.setParam(QStringLiteral("pid2"), except);
    p.open();
    const double open = *value - num(&p, "total");
    if (!currency || *currency == own)
        return open;
    // Own currency to company currency, then to the payment's. An open 25 at purchase factor 2 and
    // payment factor 3 is 25*2/3, about 16.67.
    return open * pf / (factor > 0 ? factor : 1);
}

} // namespace

// What one save carries between its steps: beforesave() creates and fills it, savechecks() adds
// `oldpurchase` and `paymentacc`, and savepostings() writes from it. Both savechecks() and
// savepostings() dereference run_ without testing it, so beforesave() must have succeeded first.
// It is dropped after the save, whether that worked or failed.
struct tconsignpaymentmodule::tsaverun {
    QString id, purchase, oldpurchase, division, supplier, memo, usercreate, useredit, payableacc, paymentacc;
    QDate date;
    QDateTime jtdate;
    double amount = 0;
    bool accepted = true;
};

tconsignpaymentmodule::tconsignpaymentmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                             kit::SqlTransaction *transaction, tdoccontext context,
                                             tconsignsettings settings, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      sqlPayablePayment(new kit::SqlQuery(QStringLiteral("sqlPayablePayment"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlsupplier(new kit::SqlQuery(QStringLiteral("sqlsupplier"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlpayments(new kit::SqlQuery(QStringLiteral("sqlpayments"), connection, transaction, this)),
      settings_(std::move(settings))
{
    // Only the statement's text is set here. Its :puser bind, present when the user may see just
    // their own documents, is set by openlist(), so the dataset has to be opened through that.
    sqlPayablePayment->setSql(doclist().headersql);
    sqlPayablePayment->setUpdateTable(QStringLiteral("purchaseconsignpayments"));
    sqlPayablePayment->setKeyFields(QStringLiteral("transid"));
    // The supplier groups the user is limited to are part of the lookup itself. A supplier outside
    // them is therefore "not found" to entersupplier(), both while typing and in beforesave().
    sqlsupplier->setSql(QStringLiteral("select id,name,suppliergroup,address,taxid,isactive,payableacc,"
                                       "downpaymentacc from supplier where id=:pid") +
                        listcondition(conn_, QStringLiteral("suppliergroup"), listright(QStringLiteral("022001"))));
    sqlcurrency->setSql(QStringLiteral("select id,name,symbol,rate from currencies where isactive=1 order by id"));
    sqlpayments->setSql(QStringLiteral("select id,name,paymentacc,cashdiscacc,kind from paymenttype order by id"));
    // Stamps each post made by the user's work with the time and the user. A new row gets its
    // creator and a blank editor; an edited row keeps its creator. The time is cut to whole
    // seconds.
    sqlPayablePayment->BeforePost = [this](kit::DataSet &ds) {
        // saveheader() raises this flag while it applies the row, so a post in that phase cannot
        // change the time and users that beforesave() has already copied into the run.
        if (stamping_)
            return;
        const QTime t = (settings_.now.isValid() ? settings_.now : QDateTime::currentDateTime()).time();
        setf(&ds, "transtime", QTime(t.hour(), t.minute(), t.second()));
        if (ds.state() == kit::DataSetState::Edit) {
            setf(&ds, "useredit", ctx_.userid);
        } else {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        }
    };
}

tconsignpaymentmodule::~tconsignpaymentmodule() = default;

void tconsignpaymentmodule::openlists()
{
    // Closed and given its text again at each call, so the division rights in force now decide the
    // list. The other two lists have fixed texts and are only reread.
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmpurchasepaymentid,purchasepaymentidno from "
                                       "division where isgroup=0") +
                        listcondition(conn_, QStringLiteral("id"), listright(L(docright::divisions))) +
                        QStringLiteral(" order by id"));
    sqldivision->open();
    sqlcurrency->close();
    sqlcurrency->open();
    sqlpayments->close();
    sqlpayments->open();
}

tdoclist tconsignpaymentmodule::doclist() const
{
    tdoclist t;
    QStringList where;
    // Without the "002" right of this mode the list shrinks to documents the user created or last
    // edited. The count and the header statement share the same condition, so the total matches
    // the rows listed.
    if (!righton(moderight("002"))) {
        where << QStringLiteral("(usercreate=:puser or useredit=:puser)");
        t.binds.insert(QStringLiteral("puser"), ctx_.userid);
    }
    if (righton(L(docright::divisionlocked))) {
        const QString in = listcondition(conn_, QStringLiteral("division"), listright(L(docright::defaultdivision)));
        // listcondition() returns a fragment meant to follow an existing condition, as its other
        // uses here show. The "1=1" gives it one to follow, and the joined where clause stays
        // valid even when this is its only part.
        if (!in.isEmpty())
            where << QStringLiteral("1=1") + in;
    }
    const QString w = where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    t.countsql = QStringLiteral("select count(*) as total from purchaseconsignpayments") + w;
    t.headersql = QStringLiteral("select ") + L(paymentcolumns) + QStringLiteral(" from purchaseconsignpayments") +
                  w + QStringLiteral(" order by transdate,transtime");
    return t;
}

void tconsignpaymentmodule::openlist()
{
    // The list is built afresh from the rights and opened at its last row, the latest by date and
    // time. Binds are set after the text and before the opening.
    const tdoclist l = doclist();
    sqlPayablePayment->close();
    sqlPayablePayment->setSql(l.headersql);
    for (auto it = l.binds.begin(); it != l.binds.end(); ++it)
        sqlPayablePayment->setParam(it.key(), it.value());
    sqlPayablePayment->open();
    sqlPayablePayment->last();
    showdetail();
}

void tconsignpaymentmodule::showdetail()
{
    kit::DataSet *h = sqlPayablePayment;
    // While the header is being edited the supplier dataset belongs to entersupplier(). Reloading
    // it from here could replace the supplier just looked up.
    if (!h->active() || h->editing())
        return;
    sqlsupplier->close();
    sqlsupplier->setParam(QStringLiteral("pid"), str(h, "supplierid"));
    sqlsupplier->open();
}

double tconsignpaymentmodule::factor() const
{
    // Multiplies an amount in the payment's currency into the company currency, by the same rule
    // as tocompany(). With ratedefault 15000 and rateused 1, a payment of 10 is worth 150000; a
    // rateused of 0 leaves the amount as it is.
    const double used = num(sqlPayablePayment, "rateused"), def = num(sqlPayablePayment, "ratedefault");
    return used > 0 ? def / used : 1;
}

void tconsignpaymentmodule::newdocument()
{
    // The flags of the previous document go first. beforesave(), savechecks() and startedit()
    // decide by them whether the payment is new, so a leftover "editing saved" would treat this
    // one as an existing document.
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    if (!sqlPayablePayment->active())
        openlist();
    // The order from here on matters: the row is opened for insert, its fields are blanked, and
    // only then do the presets run, since choosedivision() and entercurrency() refuse a header
    // that is not being edited.
    discardunsaved(sqlPayablePayment, {});
    if (sqlPayablePayment->state() != kit::DataSetState::Insert)
        sqlPayablePayment->append();
    kit::DataSet *h = sqlPayablePayment;
    const QDateTime now = settings_.now.isValid() ? settings_.now : QDateTime::currentDateTime();
    // The working date replaces today only for users holding that right, and only when the context
    // carries a valid one. Due date and payment date start equal, which is the state of a payment
    // accepted at once.
    const QDate date =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : now.date();
    setf(h, "transdate", date);
    setf(h, "duedate", date);
    setf(h, "transtime", QTime(now.time().hour(), now.time().minute(), now.time().second()));
    for (const char *f : {"purchaseid", "purchaseidref", "division", "supplierid", "refpayment", "memo",
                          "memoedit"})
        setf(h, f, QString());
    setf(h, "paymentvalue", 0);
    setf(h, "kind", 1);
    setf(h, "accepted", 1);
    // Zero means "no rate yet": factor() then answers 1. The currency preset further down puts in
    // the real rate once it finds the currency in the list.
    setf(h, "rateused", 0);
    double rate = 1;
    // Needs the currency list open, so openlists() should have run before. Without the list or the
    // default currency in it, ratedefault stays 1.
    if (sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), settings_.defcurrency))
        rate = num(sqlcurrency, "rate");
    setf(h, "ratedefault", rate);
    setf(h, "paymenttype", right(QStringLiteral("009002")).toInt());
    sqlsupplier->close();
    // The right may hold several divisions separated by semicolons; the first is the preset. "A;B"
    // presets A.
    const QString division = listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
    if (!division.isEmpty())
        choosedivision(division);
    const QString supplier = listright(QStringLiteral("022002")).trimmed();
    if (!supplier.isEmpty()) {
        // The code is written before the lookup and stays even if the lookup finds nobody.
        // beforesave() looks the supplier up again and refuses the save in that case.
        setf(h, "supplierid", supplier);
        entersupplier(supplier);
    }
    const QString currency = listright(QStringLiteral("005001")).trimmed();
    entercurrency(currency.isEmpty() ? settings_.defcurrency : currency);
    enterpaymenttype(static_cast<int>(num(h, "paymenttype")));
    // Presets may have left a refusal behind, such as a preset supplier that no longer exists. It
    // is cleared so that a new document does not open with an error.
    clearresult();
}

// Gives back the number drawn for the previous division, sets the new division and draws a number
// from it. Numbers are drawn only for a new row, with automatic numbering on and a connection
// present; otherwise the division alone changes.
tdocentry tconsignpaymentmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlPayablePayment;
    try {
        // Must come before the new draw, so that the number held for the old division is returned
        // first. A database error here becomes a refusal, and the division field is left as it
        // was.
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    if (!drawnumber(division)) {
        refuse(result().keys, result().detail);
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

void tconsignpaymentmodule::givebacknumber()
{
    // The division rows carry the payment number column, so after a number really went back they
    // are reread. When nothing was given back the list is left alone.
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

// Looks the supplier up and leaves the row in sqlsupplier for others to read; beforesave() takes
// the payable account and the name from it. It does not write supplierid, which is the caller's
// job. A blank code just empties the lookup.
tdocentry tconsignpaymentmodule::entersupplier(const QString &id)
{
    clearresult();
    const QString code = id.trimmed();
    sqlsupplier->close();
    if (code.isEmpty())
        return tdocentry::empty;
    sqlsupplier->setParam(QStringLiteral("pid"), code);
    sqlsupplier->open();
    if (!hasrow(sqlsupplier)) {
        refuse(QStringLiteral("str_notfound"), code, QStringLiteral("supplierid"));
        return tdocentry::notfound;
    }
    return tdocentry::ok;
}

tdocentry tconsignpaymentmodule::entercurrency(const QString &currency)
{
    kit::DataSet *h = sqlPayablePayment;
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "currtrans", currency);
    if (sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), currency))
        setf(h, "rateused", num(sqlcurrency, "rate"));
    return tdocentry::ok;
}

tdocentry tconsignpaymentmodule::enternumber(const QString &number)
{
    clearresult();
    const QString id = number.trimmed();
    // The document's own number is accepted without a query; otherwise a saved payment would
    // collide with itself.
    if (id.isEmpty() || id == documentid())
        return tdocentry::ok;
    // Consignment payments and ordinary payable payments share one number family, so both tables
    // are searched. savechecks() repeats this inside the save, because another user can take the
    // number in between.
    for (const char *sql : {"select 1 from purchaseconsignpayments where purchaseid=:pid",
                            "select 1 from payablepayment where transid=:pid"}) {
        kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
        q.setSql(L(sql));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (!q.isEmpty()) {
            refuse(QStringLiteral("str_transidexists"), id, QStringLiteral("purchaseid"));
            return tdocentry::refused;
        }
    }
    return tdocentry::ok;
}

tdocentry tconsignpaymentmodule::choosepurchase(const QString &purchase)
{
    clearresult();
    kit::DataSet *h = sqlPayablePayment;
    const QString ref = purchase.trimmed();
    kit::SqlQuery p(QStringLiteral("sqlfindpurchase"), conn_, trans_);
    // Only a purchase, not a return, of the supplier now in the header qualifies. The supplier
    // therefore has to be entered before the purchase is chosen.
    p.setSql(QStringLiteral("select purchaseid from purchaseconsign where purchaseid=:pid and kind=0 and "
                            "supplierid=:psupplier"));
    p.setParam(QStringLiteral("pid"), ref);
    p.setParam(QStringLiteral("psupplier"), str(h, "supplierid"));
    p.open();
    if (ref.isEmpty() || p.isEmpty()) {
        refuse(QStringLiteral("str_consignnotpurchase"), ref, QStringLiteral("purchaseidref"));
        return tdocentry::notfound;
    }
    if (!h->editing())
        h->edit();
    setf(h, "purchaseidref", ref);
    return tdocentry::ok;
}

QString tconsignpaymentmodule::editright() const
{
    // "003" covers the user's own payments and "004" those created by others. The creator decides,
    // not the last editor.
    return moderight(str(sqlPayablePayment, "usercreate") == ctx_.userid ? "003" : "004");
}

QString tconsignpaymentmodule::deleteright() const
{
    return moderight(str(sqlPayablePayment, "usercreate") == ctx_.userid ? "005" : "006");
}

std::optional<double> tconsignpaymentmodule::balance() const
{
    // This payment is left out of the payments counted, so an edit sees the full amount it may
    // use. On a purchase of 100 with this payment stored at 40 and no other, the balance is 100,
    // not 60.
    return openbalance(conn_, trans_, str(sqlPayablePayment, "purchaseidref"), documentid(),
                       str(sqlPayablePayment, "currtrans"), factor(), false, false);
}

double tconsignpaymentmodule::limitpayment(double amount) const
{
    const std::optional<double> b = balance();
    if (!b)
        return 0;
    // With a balance of 100, an amount of 120 comes back as 100 and 80 stays 80. A purchase
    // without lines has no balance and gives 0. This only helps entry; the binding check is in
    // savechecks().
    return amount > *b ? *b : amount;
}

void tconsignpaymentmodule::enterpaymenttype(int id)
{
    kit::DataSet *h = sqlPayablePayment;
    if (!h->editing())
        h->edit();
    setf(h, "paymenttype", id);
    // A type of kind 0 settles at once: it has no payment reference, falls due on the payment date
    // and counts as accepted. Other kinds leave these three fields as they are, for enterduedate()
    // to judge. The payment type list must be open for this to work.
    if (sqlpayments->active() && sqlpayments->locate(QStringLiteral("id"), id) && num(sqlpayments, "kind") == 0) {
        setf(h, "refpayment", QString());
        setf(h, "duedate", h->fieldByName(QStringLiteral("transdate"))->value());
        setf(h, "accepted", 1);
    }
}

bool tconsignpaymentmodule::settledatonce() const
{
    kit::DataSet *h = sqlPayablePayment;
    // Although const, this moves the cursor of sqlpayments to the header's type, so a caller must
    // not rely on that list's position afterwards.
    return h->active() && sqlpayments->active() && (!h->isEmpty() || h->editing()) &&
           sqlpayments->locate(QStringLiteral("id"), num(h, "paymenttype")) && num(sqlpayments, "kind") == 0;
}

void tconsignpaymentmodule::enterduedate(const QDate &due)
{
    kit::DataSet *h = sqlPayablePayment;
    if (!h->editing())
        h->edit();
    setf(h, "duedate", due);
    const QDate paid = h->fieldByName(QStringLiteral("transdate"))->asDate();
    // Due on the payment date means accepted, and savepostings() then writes a journal. A due date
    // a week later, or an invalid one, means pending and gives a giro instead.
    setf(h, "accepted", due.isValid() && due == paid ? 1 : 0);
}

void tconsignpaymentmodule::startedit()
{
    // After a failed save the user is back in the same document, which may never have been stored.
    // The flag then keeps its value, so a new payment is still checked and saved as new.
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
}

void tconsignpaymentmodule::aftercancel()
{
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

QStringList tconsignpaymentmodule::auditvalues()
{
    kit::DataSet *h = sqlPayablePayment;
    QString type = str(h, "paymenttype");
    // The log shows the type's name, or its plain id when the list does not hold it. Like
    // settledatonce(), this moves the list's cursor.
    if (sqlpayments->active() && sqlpayments->locate(QStringLiteral("id"), num(h, "paymenttype")))
        type = str(sqlpayments, "name");
    const double v = num(h, "paymentvalue");
    return {str(h, "purchaseidref"), type,
            ctx_.formatreal ? ctx_.formatreal(v) : kit::formatFloat(v, QStringLiteral("#,##0.##")),
            str(h, "refpayment"), num(h, "accepted") != 0 ? QStringLiteral("-1") : QStringLiteral("0")};
}

bool tconsignpaymentmodule::writeeditlog()
{
    // Reopening a document after a failed save is no new edit, so it gets no second audit row.
    if (savefailed() || !hasrow(sqlPayablePayment) || !conn_)
        return false;
    writelogrow(LogAction::Edit, auditvalues());
    // Committed here, apart from the payment's own save, so a later rollback of that save does not
    // take the audit row with it.
    if (trans_)
        trans_->commitRetaining();
    return true;
}

bool tconsignpaymentmodule::beforesave()
{
    // What a previous save left goes first, so a refusal further down cannot leave its run or
    // journal lines to be taken for this one's.
    run_.reset();
    lastjournal_.clear();
    kit::DataSet *h = sqlPayablePayment;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
    // Checked before anything is posted, in this order; the first blank field is the one reported.
    // Blanks count as empty.
    for (const auto &[field, key] :
         {std::pair{"purchaseid", "str_transid"}, std::pair{"supplierid", "str_supplier"},
          std::pair{"purchaseidref", "str_invoicepaid"}, std::pair{"paymenttype", "str_paymenttype"}})
        if (str(h, field).trimmed().isEmpty())
            return refuse(QStringList{L(key), QStringLiteral("str_notblank")}, {}, L(field));
    if (!(num(h, "paymentvalue") > 0))
        return refuse(QStringLiteral("str_amountnotpositive"), {}, QStringLiteral("paymentvalue"));
    // A row that is not being edited is put into edit so that the post really happens. That post
    // runs the BeforePost stamps, and the run must copy its values after it.
    if (!h->editing())
        h->edit();
    h->post();
    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = documentid().trimmed();
    run.purchase = str(h, "purchaseidref").trimmed();
    run.division = str(h, "division");
    run.supplier = str(h, "supplierid").trimmed();
    run.date = h->fieldByName(QStringLiteral("transdate"))->asDate();
    const QTime t = h->fieldByName(QStringLiteral("transtime"))->value().toTime();
    const QDateTime now = settings_.now.isValid() ? settings_.now : QDateTime::currentDateTime();
    // The header's time holds whole seconds, so the clock's milliseconds are added for the
    // journal. A payment stamped 10:15:20 and saved at .350 is journalled at 10:15:20.350.
    run.jtdate = QDateTime(run.date, QTime(t.hour(), t.minute(), t.second(), now.time().msec()));
    run.amount = num(h, "paymentvalue");
    run.accepted = num(h, "accepted") != 0;
    // An edit keeps the stored creator and names the present user as editor. A new payment has a
    // creator and no editor.
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    // Looked up again even if it was found during entry, because the payable account and the name
    // below are read from this row.
    if (entersupplier(run.supplier) != tdocentry::ok)
        return refuse(QStringLiteral("str_notfound"), run.supplier, QStringLiteral("supplierid"));
    run.payableacc = str(sqlsupplier, "payableacc");
    // A new payment and an edit each have a memo of their own. If the one that applies is blank,
    // the journal gets the standard text with the supplier's name.
    run.memo = str(h, editingsaved() ? "memoedit" : "memo");
    if (run.memo.trimmed().isEmpty())
        run.memo = getstr(QStringLiteral("str_payablepaymentcosign")) + QStringLiteral(": ") + str(sqlsupplier, "name");
    return true;
}

void tconsignpaymentmodule::afterfailedsave()
{
    // Needed when applyUpdates() throws: saveheader() then never lowers the flag itself, and later
    // posts would go unstamped.
    stamping_ = false;
    run_.reset();
    lastjournal_.clear();
}

void tconsignpaymentmodule::aftersave()
{
    stamping_ = false;
    // The run ends here, but lastjournal_ keeps the lines of the journal just written until the
    // next save begins.
    run_.reset();
}

bool tconsignpaymentmodule::savechecks()
{
    tsaverun &run = *run_;
    // the number: another payment, an ordinary payable payment, a journal
    for (const char *sql : {"select 1 from purchaseconsignpayments where purchaseid=:pid and transid<>:prow",
                            "select 1 from payablepayment where transid=:pid",
                            "select 1 from journaltrans where jtid=:pid limit 1"}) {
        // A saved payment that was accepted has a journal under its own number. Counting that as a
        // clash would refuse every edit of it.
        if (editingsaved() && L(sql).contains(QLatin1String("journaltrans")))
            continue; // its own lines
        kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
        q.setSql(L(sql));
        q.setParam(QStringLiteral("pid"), run.id);
        if (L(sql).contains(QLatin1String(":prow"))) {
            const kit::Field *f = sqlPayablePayment->findField(QStringLiteral("transid"));
            // Leaves the payment's own row out of the search by its key. A row without a key yet
            // binds -1, so the search has no own row to spare.
            q.setParam(QStringLiteral("prow"), f && !f->isNull() ? f->asFloat() : -1.0);
        }
        q.open();
        if (!q.isEmpty())
            return refuse(QStringLiteral("str_transidexists"), run.id, QStringLiteral("purchaseid"));
    }
    // the purchase paid: the supplier's, locked, so payments of one balance
    // run one after the other
    kit::SqlQuery p(QStringLiteral("sqlfindpurchase"), conn_, trans_);
    // The lock must be taken before the balance is read. Otherwise two payments of 80 on a balance
    // of 100 could both see 100 and both pass.
    p.setSql(QStringLiteral("select purchaseid from purchaseconsign where purchaseid=:pid and kind=0 and "
                            "supplierid=:psupplier for update"));
    p.setParam(QStringLiteral("pid"), run.purchase);
    p.setParam(QStringLiteral("psupplier"), run.supplier);
    p.open();
    if (p.isEmpty())
        return refuse(QStringLiteral("str_consignnotpurchase"), run.purchase, QStringLiteral("purchaseidref"));
    // Read while the stored row is still the old one, since saveheader() comes later. It tells
    // savepostings() which purchase the payment was on before the edit.
    kit::SqlQuery old(QStringLiteral("sqloldpayment"), conn_, trans_);
    old.setSql(QStringLiteral("select purchaseidref from purchaseconsignpayments where purchaseid=:pid"));
    old.setParam(QStringLiteral("pid"), run.id);
    old.open();
    if (!old.isEmpty())
        run.oldpurchase = str(&old, "purchaseidref");
    const std::optional<double> open = openbalance(conn_, trans_, run.purchase, run.id,
                                                   str(sqlPayablePayment, "currtrans"), factor(), false, true);
    const double balance = open ? *open : 0;
    // Half a cent of tolerance absorbs rounding from the currency conversion: on a balance of 100,
    // 100.004 passes and 100.01 is refused. A purchase without lines is refused with a balance of
    // 0 shown.
    if (!open || run.amount > balance + 0.005)
        return refuse(QStringLiteral("str_overbalance"), kit::formatFloat(balance, QStringLiteral("#,##0.##")),
                      QStringLiteral("paymentvalue"));
    kit::SqlQuery t(QStringLiteral("sqlpaymenttype"), conn_, trans_);
    t.setSql(QStringLiteral("select paymentacc from paymenttype where id=:pid"));
    t.setParam(QStringLiteral("pid"), num(sqlPayablePayment, "paymenttype"));
    t.open();
    if (t.isEmpty())
        return refuse(QStringLiteral("str_notfound"), str(sqlPayablePayment, "paymenttype"),
                      QStringLiteral("paymenttype"));
    run.paymentacc = str(&t, "paymentacc");
    // Both accounts are required only for an accepted payment, because a pending one writes no
    // journal.
    if (run.accepted && (run.paymentacc.isEmpty() || run.payableacc.isEmpty()))
        return refuse(QStringLiteral("str_account"), {}, QStringLiteral("paymenttype"));
    return true;
}

bool tconsignpaymentmodule::saveheader()
{
    step("apply");
    stamping_ = true;
    sqlPayablePayment->applyUpdates();
    stamping_ = false;
    return true;
}

bool tconsignpaymentmodule::savepostings()
{
    tsaverun &run = *run_;
    step("journal");
    // What an earlier save of this payment posted is removed and written anew. An edit can thus
    // change the amount or switch between accepted and pending without leaving old postings. Giros
    // already accepted are not touched.
    removejournal(*conn_, run.id);
    kit::SqlQuery g(QStringLiteral("sqlgiro"), conn_, trans_);
    g.setSql(QStringLiteral("delete from suppliergiro where transid=:pid and accepted=0"));
    g.setParam(QStringLiteral("pid"), run.id);
    g.execSql();
    const double f = factor();
    kit::DataSet *h = sqlPayablePayment;
    if (run.accepted) {
        // both sides, also when the accounts are one
        lastjournal_ = {{run.paymentacc, 0, run.amount * f}, {run.payableacc, run.amount * f, 0}};
        // Ordered by account, so the lines are written in the same sequence whichever of the two
        // accounts sorts first.
        std::sort(lastjournal_.begin(), lastjournal_.end(),
                  [](const tjournalline &a, const tjournalline &b) { return a.accountid < b.accountid; });
        tjournalheader jh;
        jh.jtid = run.id;
        jh.jtdate = run.jtdate;
        jh.division = run.division;
        jh.reftransaction = getstr(QStringLiteral("str_payablepaymentcosign")) + QStringLiteral(": ") + run.purchase;
        jh.memo = run.memo;
        jh.usercreate = run.usercreate;
        jh.useredit = run.useredit;
        writejournal(*conn_, jh, lastjournal_);
    } else {
        // Unlike the journal, the giro keeps the amount in the payment's currency and stores both
        // rates beside it. It starts unaccepted and without an accepted date.
        kit::SqlQuery i(QStringLiteral("sqlgiro2"), conn_, trans_);
        i.setSql(QStringLiteral(
            "insert into suppliergiro (transid,transidref,transdate,duedate,accepteddate,supplierid,paymenttype,kind,"
            "giroin,giroout,paymentref,currtrans,ratedefault,rateused,division,accepted,usercreate,useredit) values "
            "(:pid,:pref,:pdate,:pdue,null,:psupplier,:ptype,:pkind,0,:pamount,:ppayref,:pcurr,:pratedefault,"
            ":prateused,:pdivision,0,:pusercreate,:puseredit)"));
        i.setParam(QStringLiteral("pid"), run.id);
        i.setParam(QStringLiteral("pref"), run.purchase);
        i.setParam(QStringLiteral("pdate"), QDateTime(run.date, QTime(0, 0)));
        const QDate due = h->fieldByName(QStringLiteral("duedate"))->asDate();
        // An invalid due date is stored as null and not as a made-up date.
        i.setParam(QStringLiteral("pdue"), due.isValid() ? QVariant(QDateTime(due, QTime(0, 0))) : QVariant());
        i.setParam(QStringLiteral("psupplier"), run.supplier);
        i.setParam(QStringLiteral("ptype"), num(h, "paymenttype"));
        i.setParam(QStringLiteral("pkind"), num(h, "kind"));
        i.setParam(QStringLiteral("pamount"), run.amount);
        i.setParam(QStringLiteral("ppayref"), str(h, "refpayment"));
        i.setParam(QStringLiteral("pcurr"), str(h, "currtrans"));
        i.setParam(QStringLiteral("pratedefault"), num(h, "ratedefault"));
        i.setParam(QStringLiteral("prateused"), num(h, "rateused"));
        i.setParam(QStringLiteral("pdivision"), run.division);
        i.setParam(QStringLiteral("pusercreate"), run.usercreate);
        i.setParam(QStringLiteral("puseredit"), run.useredit);
        i.execSql();
    }
    step("paid");
    // Runs after the header has been applied, because the judgement reads the stored payments,
    // this one included.
    judgepaid(run.purchase, run.date);
    // An edit that moves the payment from one purchase to another changes two balances. The old
    // purchase has lost a payment and may lose its paid-in-full mark.
    if (!run.oldpurchase.isEmpty() && run.oldpurchase != run.purchase)
        judgepaid(run.oldpurchase, run.date);
    return true;
}

void tconsignpaymentmodule::judgepaid(const QString &purchase, const QDate &date)
{
    (void)date;
    // Only accepted payments count towards the mark, so a pending giro does not settle a purchase.
    // With no currency given the balance stays in the purchase's own currency and the factor 1
    // goes unused.
    const std::optional<double> open = openbalance(conn_, trans_, purchase, QString(), std::nullopt, 1, true, false);
    kit::SqlQuery s(QStringLiteral("sqlsent"), conn_, trans_);
    s.setSql(QStringLiteral("select purchaseid,transdate,paymentvalue from purchaseconsignpayments where "
                            "purchaseidref=:pid and accepted=1 order by transdate,transtime,transid"));
    s.setParam(QStringLiteral("pid"), purchase);
    s.open();
    QString last;
    QDate lastdate;
    // Runs through to the end to keep the latest accepted payment, which supplies the date and
    // reference of a newly set mark.
    for (s.first(); !s.eof(); s.next()) {
        last = str(&s, "purchaseid");
        lastdate = s.fieldByName(QStringLiteral("transdate"))->asDate();
    }
    kit::SqlQuery u(QStringLiteral("sqlupdateinvoice"), conn_, trans_);
    // A remainder of up to 1 counts as settled: 500 with 499.20 sent leaves 0.80 and is marked,
    // while 498 sent leaves 2 and is not. At least one accepted payment is required, so a purchase
    // worth nothing is not marked by itself.
    if (open && !last.isEmpty() && *open <= 1) {
        // settled: the mark stays with the payment that set it while that
        // payment is still sent
        u.setSql(QStringLiteral(
            "update purchaseconsign set paidinfull=1,paidinfulldate=if(paidinfull=1 and paidinfullref in (select "
            "purchaseid from purchaseconsignpayments where purchaseidref=:pid and accepted=1),paidinfulldate,:pdate),"
            "paidinfullref=if(paidinfull=1 and paidinfullref in (select purchaseid from purchaseconsignpayments "
            "where purchaseidref=:pid and accepted=1),paidinfullref,:pref) where purchaseid=:pid"));
        u.setParam(QStringLiteral("pdate"), lastdate);
        u.setParam(QStringLiteral("pref"), last);
    } else {
        // Also clears an existing mark, for example after the payment that settled the purchase
        // was deleted or turned pending.
        u.setSql(QStringLiteral("update purchaseconsign set paidinfull=0,paidinfulldate=null,paidinfullref='' where "
                                "purchaseid=:pid"));
    }
    u.setParam(QStringLiteral("pid"), purchase);
    u.execSql();
}

bool tconsignpaymentmodule::deletedocument(const QStringList &values)
{
    clearresult();
    kit::DataSet *h = sqlPayablePayment;
    // Works on a stored row only; a document still being edited has to be saved or cancelled
    // first.
    if (!h->active() || h->isEmpty() || h->editing())
        return false;
    // Copied before the loop, so each attempt works with the same number and purchase whatever
    // happens to the dataset.
    const QString id = documentid();
    const QString purchase = str(h, "purchaseidref");
    const QDate date = h->fieldByName(QStringLiteral("transdate"))->asDate();
    kit::SaveRetry retry(*conn_);
    // Each turn is a complete attempt under a guard of its own. When the retry helper accepts the
    // database error, everything is done again from the first lock; otherwise the error is
    // reported and the document stays.
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            kit::SqlQuery p(QStringLiteral("sqlfindpurchase"), conn_, trans_);
            // The same purchase row that savechecks() locks, and again taken first, so a delete
            // and a save on one purchase wait for each other. The result is not tested: a payment
            // whose purchase is gone can still be deleted.
            p.setSql(QStringLiteral("select purchaseid from purchaseconsign where purchaseid=:pid for update"));
            p.setParam(QStringLiteral("pid"), purchase);
            p.open();
            kit::SqlQuery g(QStringLiteral("sqlgiro"), conn_, trans_);
            g.setSql(QStringLiteral("select id from suppliergiro where transid=:pid and accepted<>0 limit 1"));
            g.setParam(QStringLiteral("pid"), id);
            g.open();
            // An accepted giro under this number blocks the delete. The return leaves the guard
            // before its commit, with nothing deleted yet.
            if (!g.isEmpty())
                return refuse(QStringLiteral("str_giroexecuted"), id);
            // Written inside the guard, so the audit row and the delete are committed together or
            // not at all.
            writelogrow(LogAction::Delete, values);
            removejournal(*conn_, id);
            for (const char *sql : {"delete from suppliergiro where transid=:pid",
                                    "delete from purchaseconsignpayments where purchaseid=:pid"}) {
                kit::SqlQuery q(QStringLiteral("sqldelete"), conn_, trans_);
                q.setSql(L(sql));
                q.setParam(QStringLiteral("pid"), id);
                q.execSql();
            }
            // After the payment's row is gone and before the commit, so the balance no longer
            // counts it and the purchase's mark changes together with the delete.
            judgepaid(purchase, date);
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            return false;
        }
        break;
    }
    seteditingsaved(false);
    // The row was removed by a statement of its own, not through the dataset, so the list is
    // reread to drop it. This moves to the last payment.
    openlist();
    return true;
}
