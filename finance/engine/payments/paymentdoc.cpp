#include "finance/engine/payments/paymentdoc.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

bool hasrow(const kit::DataSet *ds) { return ds->active() && !ds->isEmpty(); }

template <class M>
tdocmodule *make(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                 tdoccontext context)
{
    return new M(mode, connection, transaction, std::move(context));
}

tdocmodule *makereceivablepayment(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tpaymentdocmodule>(receivablepaymentmode, c, t, std::move(x));
}
tdocmodule *makepayablepayment(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tpaymentdocmodule>(payablepaymentmode, c, t, std::move(x));
}
tdocmodule *makereceivableadjust(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tadjustdocmodule>(receivableadjustmode, c, t, std::move(x));
}
tdocmodule *makepayableadjust(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return make<tadjustdocmodule>(payableadjustmode, c, t, std::move(x));
}

const tpaymentside &paymentsideof(const tdocmode &mode)
{
    return &mode == &payablepaymentmode ? payablepayments : receivablepayments;
}
const tadjustside &adjustsideof(const tdocmode &mode)
{
    return &mode == &payableadjustmode ? payableadjusts : receivableadjusts;
}

} // namespace

const tdocfamily receivablepaymentfamily{"receivablepayment", "salespayments", nullptr, nullptr, nullptr, nullptr,
                                         nullptr, "transid", nullptr, "transdate", "transtime", "customerid",
                                         nullptr, nullptr, "salesid"};
const tdocfamily payablepaymentfamily{"payablepayment", "purchasepayments", nullptr, nullptr, nullptr, nullptr,
                                      nullptr, "transid", nullptr, "transdate", "transtime", "supplierid",
                                      nullptr, nullptr, "purchaseid"};
const tdocfamily receivableadjustfamily{"receivableadjust", "salesexpensesdetail", nullptr, nullptr, nullptr,
                                        nullptr, nullptr, "transid", nullptr, "transdate", "transtime",
                                        "customerid", nullptr, nullptr, "salesid"};
const tdocfamily payableadjustfamily{"payableadjust", "purchaseexpensesdetail", nullptr, nullptr, nullptr,
                                     nullptr, nullptr, "transid", nullptr, "transdate", "transtime",
                                     "supplierid", nullptr, nullptr, "purchaseid"};

const tdocmode receivablepaymentmode{
    "receivable payment", 0, &receivablepaymentfamily,
    {"055", "003", "013", "008", "009", "010", "011"},
    "salespaymentidno", logkind::receivablepayment, "tfrmreceivablepaymentfo", "tfrmreceivablepaymentfo",
    "frmreceivablepaymentfo", "cap_receivablepayment", "transaction/ReceivablePayment", nullptr,
    "./config/frmreceivablepayment.sta", "select count(*) as total from receivablepayment",
    "select * from receivablepayment", true, false, false, makereceivablepayment};
const tdocmode payablepaymentmode{
    "payable payment", 0, &payablepaymentfamily,
    {"035", "003", "013", "008", "009", "010", "011"},
    "purchasepaymentidno", logkind::payablepayment, "tfrmpayablepaymentfo", "tfrmpayablepaymentfo",
    "frmpayablepaymentfo", "cap_payablepayment", "transaction/PayablePayment", nullptr,
    "./config/frmpayablepayment.sta", "select count(*) as total from payablepayment",
    "select * from payablepayment", true, false, false, makepayablepayment};
const tdocmode receivableadjustmode{
    "receivable adjustment", 0, &receivableadjustfamily,
    {"056", "003", "013", "008", "009", "010", "011"},
    "receivableadjustidno", logkind::receivableadjust, "tfrmreceivableadjustfo", "tfrmreceivableadjustfo",
    "frmreceivableadjustfo", "cap_receivableadjust", "transaction/ReceivableAdjust", nullptr,
    "./config/frmreceivableadjust.sta", "select count(*) as total from receivableadjust",
    "select * from receivableadjust", true, false, false, makereceivableadjust};
const tdocmode payableadjustmode{
    "payable adjustment", 0, &payableadjustfamily,
    {"036", "003", "013", "008", "009", "010", "011"},
    "payableadjustidno", logkind::payableadjust, "tfrmpayableadjustfo", "tfrmpayableadjustfo",
    "frmpayableadjustfo", "cap_payableadjust", "transaction/PayableAdjust", nullptr,
    "./config/frmpayableadjust.sta", "select count(*) as total from payableadjust",
    "select * from payableadjust", true, false, false, makepayableadjust};

tpaymentcontext paymentcontext(const tdoccontext &context)
{
    tpaymentcontext c;
    c.userid = context.userid;
    c.right = context.right;
    c.text = context.text;
    c.formatreal = context.formatreal;
    return c;
}

tpartydocmodule::tpartydocmodule(const tdocmode &mode, const char *party, kit::tmysqlconnection *connection,
                                 kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      sqlheader(new kit::SqlQuery(QStringLiteral("sqlheader"), connection, transaction, this)),
      sqlcount(new kit::SqlQuery(QStringLiteral("sqlcount"), connection, transaction, this)),
      sqldetail(new kit::SqlQuery(QStringLiteral("sqldetail"), connection, transaction, this)),
      party_(party)
{
    sqlheader->setSql(L(mode.listsql) + QStringLiteral(" order by transdate,transtime,transid"));
    sqlheader->setKeyFields(QStringLiteral("transid"));
    sqlcount->setSql(L(mode.countsql));
    sqldetail->setSql(QStringLiteral("select * from %1 where %2=:pid order by transid")
                          .arg(L(mode.family->detailtable), L(mode.family->detailidcolumn)));
}

tpartydocmodule::~tpartydocmodule() = default;

std::vector<kit::DataSet *> tpartydocmodule::details() const { return {sqldetail}; }

QString tpartydocmodule::str(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double tpartydocmodule::num(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

void tpartydocmodule::openlist()
{
    sqlheader->close();
    sqlheader->open();
    if (!sqlheader->isEmpty())
        sqlheader->last();
    showdetail();
}

void tpartydocmodule::showdetail()
{
    sqldetail->close();
    sqldetail->setParam(QStringLiteral("pid"),
                        hasrow(sqlheader) || sqlheader->editing() ? str(sqlheader, "transid") : QString());
    sqldetail->open();
}

void tpartydocmodule::newdocument()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    if (!sqlheader->active())
        openlist();
    if (sqldetail->active()) {
        if (sqldetail->editing())
            sqldetail->cancel();
        sqldetail->cancelUpdates();
    }
    if (sqlheader->editing() && sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->cancel();
    if (sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->append();
    kit::DataSet *h = sqlheader;
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setf(h, "transdate", date);
    setf(h, "transtime", QTime(now.hour(), now.minute(), now.second()));
    setf(h, "transid", QString());
    setf(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    setf(h, "ratedefault", 1.0);
    setf(h, "rateused", 1.0);
    setf(h, "printed", 0);
    setf(h, "memo", QString());
    showdetail();
}

tdocentry tpartydocmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlheader;
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    return drawnumber(division) ? tdocentry::ok : tdocentry::refused;
}

void tpartydocmodule::newline()
{
    kit::DataSet *d = sqldetail;
    if (!d->active())
        showdetail();
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    setf(d, family().detailidcolumn, str(sqlheader, "transid"));
    setf(d, "debit", 0.0);
    setf(d, "credit", 0.0);
}

bool tpartydocmodule::postline()
{
    kit::DataSet *d = sqldetail;
    if (!d->editing())
        return true;
    const QString refcolumn = L(family().detailidcolumn) + QStringLiteral("ref");
    if (str(d, refcolumn.toLatin1().constData()).trimmed().isEmpty()) {
        d->cancel();
        return false;
    }
    d->post();
    return true;
}

bool tpartydocmodule::saveheader()
{
    step("header");
    // the working copy: the book writes the document
    if (sqldetail->editing())
        postline();
    if (sqlheader->editing())
        sqlheader->post();
    return true;
}

void tpartydocmodule::reread(const QString &id)
{
    if (sqldetail->active())
        sqldetail->cancelUpdates();
    if (sqlheader->active())
        sqlheader->cancelUpdates();
    openlist();
    if (!id.isEmpty() && sqlheader->locate(QStringLiteral("transid"), id))
        showdetail();
}

void tpartydocmodule::aftersave() { reread(str(sqlheader, "transid")); }

void tpartydocmodule::afterdelete(bool deleted)
{
    if (deleted)
        reread({});
}

tpaymentdocmodule::tpaymentdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                     kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tpartydocmodule(mode, paymentsideof(mode).party, connection, transaction, std::move(context), parent),
      side_(paymentsideof(mode))
{
}

tpayment tpaymentdocmodule::payment() const
{
    tpayment p;
    const kit::DataSet *h = sqlheader;
    p.transid = str(h, "transid").trimmed();
    p.party = str(h, side_.party).trimmed();
    p.division = str(h, "division");
    if (kit::Field *f = h->findField(QStringLiteral("transdate")))
        p.date = f->asDate();
    if (kit::Field *f = h->findField(QStringLiteral("transtime")))
        p.time = f->value().toTime();
    if (kit::Field *f = h->findField(QStringLiteral("duedate")); f && !f->isNull())
        p.duedate = f->asDate();
    p.currtrans = str(h, "currtrans");
    p.ratedefault = num(h, "ratedefault");
    p.rateused = num(h, "rateused");
    kit::Field *type = h->findField(QStringLiteral("paymenttype"));
    p.paymenttype = type && !type->isNull() ? type->asInteger() : -1;
    p.refpayment = str(h, "refpayment");
    kit::Field *accepted = h->findField(QStringLiteral("accepted"));
    p.accepted = !accepted || accepted->isNull() || accepted->asInteger() != 0;
    p.memo = str(h, "memo");
    p.memoedit = str(h, "memoedit");
    p.usercreate = str(h, "usercreate");
    kit::DataSet *d = sqldetail;
    double net = 0;
    if (d->active() && !d->isEmpty()) {
        const int at = d->recNo();
        for (d->first(); !d->eof(); d->next()) {
            tpaymentline l;
            l.invoice = str(d, side_.lineref);
            l.debit = num(d, "debit");
            l.discountpercent = num(d, "discountpercent");
            l.discountvalue = num(d, "discountvalue");
            net += l.real();
            p.lines.push_back(l);
        }
        d->setRecNo(at);
    }
    p.amount = net;
    return p;
}

QStringList tpaymentdocmodule::auditvalues()
{
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    return book.auditvalues(payment());
}

bool tpaymentdocmodule::savepostings()
{
    step("payment");
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    if (book.save(payment(), editingsaved()))
        return true;
    resultref() = book.result();
    return false;
}

void tpaymentdocmodule::deletelines(const QString &id)
{
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    tpayment p;
    if (book.load(id, p))
        book.takeback(p);
}

bool tpaymentdocmodule::deletedocument(const QStringList &values, bool approved)
{
    clearresult();
    if (!hasrow(sqlheader) || sqlheader->editing())
        return false;
    tpaymentbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    const bool deleted = book.remove(str(sqlheader, "transid"), values, approved);
    if (!deleted)
        resultref() = book.result();
    afterdelete(deleted);
    return deleted;
}

tadjustdocmodule::tadjustdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                   kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tpartydocmodule(mode, adjustsideof(mode).party, connection, transaction, std::move(context), parent),
      side_(adjustsideof(mode))
{
}

tadjustment tadjustdocmodule::adjustment() const
{
    tadjustment a;
    const kit::DataSet *h = sqlheader;
    a.transid = str(h, "transid").trimmed();
    a.party = str(h, side_.party).trimmed();
    a.division = str(h, "division");
    if (kit::Field *f = h->findField(QStringLiteral("transdate")))
        a.date = f->asDate();
    if (kit::Field *f = h->findField(QStringLiteral("transtime")))
        a.time = f->value().toTime();
    a.currtrans = str(h, "currtrans");
    a.ratedefault = num(h, "ratedefault");
    a.rateused = num(h, "rateused");
    kit::Field *type = h->findField(QStringLiteral("expensestype"));
    a.expensestype = type && !type->isNull() ? type->asInteger() : -1;
    a.debit = num(h, "debit");
    a.credit = num(h, "credit");
    a.memo = str(h, "memo");
    a.memoedit = str(h, "memoedit");
    a.usercreate = str(h, "usercreate");
    if (hasrow(sqldetail)) {
        kit::DataSet *d = sqldetail;
        const int at = d->recNo();
        d->first();
        a.invoice = str(d, side_.lineref);
        d->setRecNo(at);
    }
    return a;
}

QStringList tadjustdocmodule::auditvalues()
{
    const tadjustment a = adjustment();
    auto amount = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v); };
    return {a.invoice, QString::number(a.expensestype), amount(a.debit), amount(a.credit)};
}

bool tadjustdocmodule::savepostings()
{
    step("adjustment");
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    if (book.save(adjustment(), editingsaved()))
        return true;
    resultref() = book.result();
    return false;
}

void tadjustdocmodule::deletelines(const QString &id)
{
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    book.takeback(id);
}

bool tadjustdocmodule::deletedocument(const QStringList &values, bool approved)
{
    clearresult();
    if (!hasrow(sqlheader) || sqlheader->editing())
        return false;
    tadjustbook book(side_, *conn_, *trans_, paymentcontext(ctx_));
    const bool deleted = book.remove(str(sqlheader, "transid"), values, approved);
    if (!deleted)
        resultref() = book.result();
    afterdelete(deleted);
    return deleted;
}
