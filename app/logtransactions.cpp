/*
 * Builds the rows of the user audit log as plain text and hands them to a statement runner. Two
 * constant tables drive it: one maps kind codes to language keys, the other maps a window name to
 * the labels of its summary. A caller gets a text from one of the summary functions, passes it
 * with user and kind code through makeLogRow, and gives the result to writeLogRow. The summary
 * functions touch no database and take their values as finished text, so number formatting is the
 * caller's concern.
 */
#include "app/logtransactions.h"

#include "app/texthelpers.h"
#include "kit/db/sqlquery.h"

#include <stdexcept>
#include <vector>

// The list is a static constant, so the pointers findLogKind returns into it stay valid while the
// program runs. Five consignment kinds share the language key of their ordinary counterpart and
// differ only in the flag: codes 4 and 20 both use "str_purchase".
const QList<LogKind> &logKinds()
{
    static const QList<LogKind> kinds = {
        {logkind::journal, "journal", "str_journal", false},
        {logkind::purchaseorder, "purchase order", "str_purchaseorder", false},
        {logkind::goodsreceipt, "goods receipt", "str_goodsreceipt", false},
        {logkind::purchase, "purchase", "str_purchase", false},
        {logkind::purchasereturn, "purchase return", "str_purchasereturn", false},
        {logkind::payablepayment, "payable payment", "str_payablepayment", false},
        {logkind::payableadjust, "payable adjustment", "str_payableadjust", false},
        {logkind::salesorder, "sales order", "str_salesorder", false},
        {logkind::deliveryorder, "delivery order", "str_deliveryorder", false},
        {logkind::sales, "sales", "str_sales", false},
        {logkind::salesreturn, "sales return", "str_salesreturn", false},
        {logkind::receivablepayment, "receivable payment", "str_receivablepayment", false},
        {logkind::receivableadjust, "receivable adjustment", "str_receivableadjust", false},
        {logkind::inventorymoving, "stock moving", "str_inventorymoving", false},
        {logkind::inventoryadjust, "stock adjustment", "str_inventoryadjust", false},
        {logkind::inventoryout, "stock out", "str_inventoryout", false},
        {logkind::assembling, "assembling", "str_assembling", false},
        {logkind::disassembling, "disassembling", "str_disassembling", false},
        {logkind::sellingpackage, "selling package", "str_sellingpackage", false},
        {logkind::consignpurchase, "purchase (consignment)", "str_purchase", true},
        {logkind::consignpurchasereturn, "purchase return (consignment)", "str_purchasereturn", true},
        {logkind::consignpayablepayment, "payable payment (consignment)", "str_payablepayment", true},
        {logkind::consignsales, "sales (consignment)", "str_sales", true},
        {logkind::consignsalesreturn, "sales return (consignment)", "str_salesreturn", true},
        {logkind::inpsoldconsign, "input of sold consignment", "str_inpsoldconsign", false},
        {logkind::supplierbalance, "supplier balance", "str_supplierbalance", false},
        {logkind::customerbalance, "customer balance", "str_customerbalance", false},
        {logkind::inventorybalance, "stock balance", "str_inventorybalance", false},
        {logkind::rental, "rental", "str_rental", false},
        {logkind::masterdata, "master data", "str_masterdata", false},
        {logkind::login, "login", "str_login", false},
        // "str_logout" is the question that asks for one.
        {logkind::logout, "logout", "str_logoutkind", false},
        {logkind::deletesalesproduct, "deleted sales line", "str_deletesalesproduct", false},
        {logkind::customerdp, "customer down payment", "str_customerdp", false},
        {logkind::supplierdp, "supplier down payment", "str_supplierdp", false},
        {logkind::others, "others", "str_others", false},
    };
    return kinds;
}

// Searches by code because the codes are not list positions: 35 is followed by 99.
const LogKind *findLogKind(int code)
{
    for (const LogKind &k : logKinds()) {
        if (k.code == code)
            return &k;
    }
    return nullptr;
}

// For code 20 the result is the text of "str_purchase", then the text of "str_consignation" in
// brackets. For code 4 it is the first part alone. An unknown code returns before getstr is
// called.
QString logKindText(int code, const std::function<QString(const QString &key)> &getstr)
{
    const LogKind *k = findLogKind(code);
    if (!k)
        return {};
    QString text = getstr(QString::fromLatin1(k->textkey));
    if (k->consignment)
        text += QStringLiteral(" (") + getstr(QStringLiteral("str_consignation")) + u')';
    return text;
}

namespace {

// The recipe for one window's summary. Labels hold their own separators, since documentLogSummary
// puts nothing between the parts. Their number is also the number of values a caller must pass.
struct DocumentLogForm {
    const char *window;
    std::vector<const char *> labels;
    bool editonly = false; // writes no delete rows
    int cut = 0;           // the whole summary cut to this many characters
};

// Entries are filled by position, so a window that needs a cut must also spell out editonly, as
// tfrminventoryadjustfo does with false and 180. Changing the order or number of a window's labels
// means changing the values its caller passes, because they are matched by index.
const std::vector<DocumentLogForm> &documentForms()
{
    static const std::vector<DocumentLogForm> forms = {
        {"tfrmpurchasefo", {"; SUPPLIER:", "; TOTAL:"}},
        {"tfrmprepurchasefo", {"; SUPPLIER:", "; TOTAL:"}},
        {"tfrmpurchasereturnfo", {"; SUPPLIER:", "; RETURNED ID:", "; TOTAL:"}},
        {"tfrmpayablepaymentfo", {"; ITEM:", "; PAYMENT:", "; REAL PAYMENT:"}},
        {"tfrmpayableadjustfo", {"; ADJUSTED:", "; TYPE:", "; DEBET:", "; CREDIT:"}},
        {"tfrmsalestransfo", {"; CUSTOMER:", "; TOTAL:"}},
        {"tfrmpresalesfo", {"; ITEM:", "; QUANTITY:", "; ORDER ID:"}},
        {"tfrmsalesposfo", {"; CUSTOMER:", "; TOTAL:"}},
        {"tfrmsalesreturnfo", {"; CUSTOMER:", "; RETURNED ID:", "; TOTAL:"}},
        {"tfrmreceivablepaymentfo", {"; ITEM:", "; PAYMENT:", "; REAL PAYMENT:"}},
        {"tfrmreceivableadjustfo", {"; ADJUSTED:", "; TYPE:", "; DEBET:", "; CREDIT:"}},
        {"tfrminventorymovingfo", {"; ITEM COUNT:", "; QTY:"}},
        {"tfrminventoryadjustfo",
         {"; COUNT:", "; RECORDED:", "; PHYSYCAL:", "; InQty:", "; InValue:", "; OutQty:",
          "; OutValue:"},
         false,
         180},
        {"tfrminventoryoutfo", {"; ITEM COUNT:", "; QTY:"}},
        {"tfrmproductassemblefo", {"GROUP ID => ID:", "; ITEM:", "; QUANTITY:", "; VALUE:"}},
        {"tfrmproductdisassemblefo", {"GROUP ID => ID:", "; ITEM:", "; QUANTITY:", "; VALUE:"}},
        {"tfrmconsignpurchasefo", {"; SUPPLIER:", "; TOTAL:"}},
        {"tfrmconsignpurchasereturnfo", {"; SUPPLIER:", "; TOTAL:"}},
        {"tfrmpayablepaymentconsignfo",
         {"; PAID ID:", "; PAYMENT ID:", "; PAYMENT:", "; PAYMENT REF:", "; ACCEPTED:"}},
        {"tfrmconsignsalesfo", {"; CUSTOMER:", "; TOTAL:"}},
        {"tfrmconsignsalesreturnfo", {"; CUSTOMER:", "; TOTAL:"}},
        {"tfrmcustomerbalancefo", {"; ITEM COUNT:", "; TOTAL:"}},
        {"tfrminventorybalancefo", {"; ITEM COUNT:", "; QTY:", "; VALUE:"}},
        {"tfrmjournalfo", {"; DEBET:", "; CREDIT:", "; BALANCE:"}},
        {"tfrmjournalclosefo", {"; DEBET:", "; CREDIT:", "; BALANCE:"}},
        {"tfrmcustomerdpfo", {"; CUSTOMER:", "; TOTAL:"}, true},
        {"tfrmsupplierdpfo", {"; supplier:", "; TOTAL:"}, true},
    };
    return forms;
}

// The window name must match exactly, in lower case as the table has it. The pointer refers to the
// static table and stays valid.
const DocumentLogForm *findForm(const QString &window)
{
    for (const DocumentLogForm &f : documentForms()) {
        if (window == QLatin1String(f.window))
            return &f;
    }
    return nullptr;
}

// Opens both the document summaries and those of rentLogSummary, so a change of wording affects
// both.
QString verb(LogAction action)
{
    return action == LogAction::Edit ? QStringLiteral("EDIT TRANSACTION => ID:")
                                     : QStringLiteral("DELETE TRANSACTION => ID:");
}

} // namespace

// For window "tfrmpurchasefo", an edit, id "P1" and values "S1" and "500", the result is "EDIT
// TRANSACTION => ID:P1; SUPPLIER:S1; TOTAL:500". All checks run before any text is built.
QString documentLogSummary(const QString &window, LogAction action, const QString &transid,
                           const QStringList &values)
{
    const DocumentLogForm *form = findForm(window);
    if (!form)
        throw std::invalid_argument("no audit log summary for window " + window.toStdString());
    // This check is what lets the loop below index values by label number without leaving the
    // list.
    if (values.size() != qsizetype(form->labels.size()))
        throw std::invalid_argument("audit log summary of " + window.toStdString() + " takes "
                                    + std::to_string(form->labels.size()) + " values");
    if (action == LogAction::Delete && form->editonly)
        throw std::invalid_argument(window.toStdString() + " writes no delete rows");
    QString summary = verb(action) + transid;
    for (size_t i = 0; i < form->labels.size(); ++i)
        summary += QLatin1String(form->labels[i]) + values.at(qsizetype(i));
    // The cut counts the verb and the document id too, not just the values. Zero means no cut at
    // this point; makeLogRow still applies the column's limit. A cut of 180 lies below that limit
    // of 200, so such a summary passes makeLogRow unchanged.
    if (form->cut > 0)
        summary = leftText(summary, form->cut);
    return summary;
}

// Unlike documentLogSummary this does not throw for an unknown window. The size of a non-empty
// result is the number of values documentLogSummary expects.
QStringList documentLogLabels(const QString &window)
{
    QStringList labels;
    if (const DocumentLogForm *form = findForm(window)) {
        for (const char *l : form->labels)
            labels << QLatin1String(l);
    }
    return labels;
}

QStringList documentLogWindows()
{
    QStringList windows;
    for (const DocumentLogForm &f : documentForms())
        windows << QLatin1String(f.window);
    return windows;
}

QString logCheckValue(bool ticked)
{
    return ticked ? QStringLiteral("-1") : QStringLiteral("0");
}

// Zero and negative amounts both select other. The number only decides; the texts are returned as
// given, so firstamount must be the amount that first shows.
QString logPositiveOrOther(double firstamount, const QString &first, const QString &other)
{
    return firstamount > 0 ? first : other;
}

QString deletedSalesLineSummary(const QString &transid, const QString &productid,
                                const QString &qty, const QString &unit, const QString &total)
{
    return QStringLiteral("DELETE PRODUCT => ID:") + transid + QStringLiteral("; PRODUCT-ID:") + productid + QStringLiteral("; QTY:") + qty
           + QStringLiteral("; UNIT:") + unit + QStringLiteral("; TOTAL:") + total;
}

// The side changes two places, the opening words and the label before party. A supplier entry
// starts "SUPPLIER GIRO => ID:" and has "; SUPPLIER:", a customer entry "CUSTOMER GIRO => ID:" and
// "; CUSTOMER:"; the rest is the same.
QString giroLogSummary(GiroSide side, const QString &transid, const QString &transidref,
                       const QString &action, const QString &party, const QString &type,
                       const QString &total)
{
    const bool supplier = side == GiroSide::Supplier;
    return (supplier ? QStringLiteral("SUPPLIER GIRO => ID:") : QStringLiteral("CUSTOMER GIRO => ID:")) + transid
           + QStringLiteral("; PAID ID:") + transidref + QStringLiteral("; ACTION:") + action
           + (supplier ? QStringLiteral("; SUPPLIER:") : QStringLiteral("; CUSTOMER:")) + party + QStringLiteral("; TYPE:") + type
           + QStringLiteral("; TOTAL:") + total;
}

// Order ids are joined by ';' without a blank, as in "CHECK-OUT => ID:S1; ORDER IDs:R1;R2". With
// many orders the cut drops ids from the end and can split the last one kept.
QString rentCheckOutSummary(const QString &salesid, const QStringList &orderids)
{
    return leftText(QStringLiteral("CHECK-OUT => ID:") + salesid + QStringLiteral("; ORDER IDs:") + orderids.join(u';'), 200);
}

// delay and remain are joined as text, not added: "2" and "5" give "DURATION:2+5". A cancelled
// rental opens with the same "DELETE TRANSACTION => ID:" as a deleted document.
QString rentLogSummary(LogAction action, const RentLogEntry &e)
{
    return verb(action) + e.transid + QStringLiteral("; PRODUCT:") + e.productid + QStringLiteral("; CUSTOMER:") + e.customerid
           + QStringLiteral("; DURATION:") + e.delay + u'+' + e.remain + QStringLiteral("; PRICE:") + e.price + QStringLiteral("; % DISC:")
           + e.percentdisc + QStringLiteral("; DISC:") + e.valuedisc + QStringLiteral("; DP:") + e.dp + QStringLiteral("; PAYMENT TYPE:")
           + e.paymentid;
}

// Each "=>" pair takes two fields, and the suffix does not mark the same side throughout:
// productid comes before productid2, but price1, percentdisc1 and valuedisc1 come before their
// unsuffixed partners. Duration, down payment and payment type appear once.
QString rentSwitchSummary(const RentLogSwitch &s)
{
    return QStringLiteral("SWITCH PRODUCT => ID:") + s.transid + QStringLiteral("; PRODUCT:") + s.productid + QStringLiteral("=>")
           + s.productid2 + QStringLiteral("; DURATION:") + s.delay + u'+' + s.remain + QStringLiteral("; PRICE:") + s.price1
           + QStringLiteral("=>") + s.price + QStringLiteral("; % DISC:") + s.percentdisc1 + QStringLiteral("=>") + s.percentdisc + QStringLiteral("; DISC:")
           + s.valuedisc1 + QStringLiteral("=>") + s.valuedisc + QStringLiteral("; DP:") + s.dp + QStringLiteral("; PAYMENT TYPE:")
           + s.paymentid;
}

QString backupLogSummary(const QString &filename)
{
    return QStringLiteral("BACKUP => FILENAME:") + filename;
}

QString restoreLogSummary(const QString &filename, const QString &database)
{
    return QStringLiteral("RESTORE => FILENAME:") + filename + QStringLiteral("TO DATABASE:") + database;
}

// The replacement swaps one character for one, so it does not shift where the cut falls: "a; b;"
// becomes "a~ b~". The opening words take 18 characters, which with 180 of script makes at most
// 198 and stays within logSummaryMax.
QString scriptLogSummary(const QString &script)
{
    return QStringLiteral("RUN SQL SCRIPT => ") + leftText(replacetext(script, QStringLiteral(";"), QStringLiteral("~")), 180);
}

QString cutOffLogSummary(const QString &database)
{
    return QStringLiteral("CUTOFF => ") + database;
}

QString logoutSummary()
{
    return QStringLiteral("LOGOUT");
}

// The general length limit is applied here and not in writeLogRow, so a LogRow filled by hand is
// written with its summary uncut.
LogRow makeLogRow(const QString &userid, const QString &summary, int fromtransaction)
{
    return {userid, leftText(summary, logSummaryMax), fromtransaction};
}

// The placeholder names must agree with the parameter names that writeLogRow passes.
QString logTransactionsInsert()
{
    return QStringLiteral("insert into logtransactions (userid,summary,fromtransaction) "
                          "values (:userid,:summary,:fromtransaction)");
}

// Parameter names are passed without the colon that the statement text has, so a runner must match
// "userid" to ":userid". The row is written as it stands, and whatever run throws reaches the
// caller.
void writeLogRow(const LogRow &row, const LogStatementRunner &run)
{
    run(logTransactionsInsert(), {{QStringLiteral("userid"), row.userid},
                                  {QStringLiteral("summary"), row.summary},
                                  {QStringLiteral("fromtransaction"), row.fromtransaction}});
}

// The lambda holds the two pointers only for the length of this call, because the other overload
// runs it at once. Nothing here commits, so whether the row lasts is decided by the caller's
// transaction.
void writeLogRow(const LogRow &row, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction)
{
    writeLogRow(row, [connection, transaction](const QString &sql, const LogParams &params) {
        kit::SqlQuery q(QStringLiteral("sqllog"), connection, transaction);
        q.setSql(sql);
        // Accepts names with or without the leading colon and passes them on without it, so
        // ":userid" and "userid" set the same parameter.
        for (const auto &p : params)
            q.setParam(p.first.startsWith(u':') ? p.first.mid(1) : p.first, p.second);
        q.execSql();
    });
}
