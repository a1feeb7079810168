#pragma once
// The user audit log, table logtransactions: its kind codes, the summary
// texts the windows write, and the one insert that writes a row. The
// windows pick the moment and the channel (their own transaction, sqllog or
// the maintenance script); the texts and the row are built here.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// Kind codes (column fromtransaction).
namespace logkind {
inline constexpr int journal = 1;
inline constexpr int purchaseorder = 2;
inline constexpr int goodsreceipt = 3;
inline constexpr int purchase = 4;
inline constexpr int purchasereturn = 5;
inline constexpr int payablepayment = 6;
inline constexpr int payableadjust = 7;
inline constexpr int salesorder = 8;
inline constexpr int deliveryorder = 9;
inline constexpr int sales = 10;
inline constexpr int salesreturn = 11;
inline constexpr int receivablepayment = 12;
inline constexpr int receivableadjust = 13;
inline constexpr int inventorymoving = 14;
inline constexpr int inventoryadjust = 15;
inline constexpr int inventoryout = 16;
inline constexpr int assembling = 17;
inline constexpr int disassembling = 18;
inline constexpr int sellingpackage = 19;
inline constexpr int consignpurchase = 20;
inline constexpr int consignpurchasereturn = 21;
inline constexpr int consignpayablepayment = 22;
inline constexpr int consignsales = 23;
inline constexpr int consignsalesreturn = 24;
inline constexpr int inpsoldconsign = 25;
inline constexpr int supplierbalance = 26;
inline constexpr int customerbalance = 27;
inline constexpr int inventorybalance = 28;
inline constexpr int rental = 29;
inline constexpr int masterdata = 30;
inline constexpr int login = 31;
inline constexpr int logout = 32;
inline constexpr int deletesalesproduct = 33;
inline constexpr int customerdp = 34;
// A supplier's down payment is logged under its own kind, so that the log
// viewer's kind list tells the two windows apart (not under the
// customer's 34).
inline constexpr int supplierdp = 35;
inline constexpr int others = 99;
} // namespace logkind

struct LogKind {
    int code;
    const char *kind;    // what the code stands for (for readers of the code)
    const char *textkey; // language key of the viewer's text
    bool consignment;    // the viewer adds " (" + "str_consignation" + ")"
};

// The 36 kinds in the order the log viewer offers them.
const QList<LogKind> &logKinds();
// nullptr for an unknown code.
const LogKind *findLogKind(int code);
// The viewer's text of a code through the language lookup getstr; empty for
// an unknown code.
QString logKindText(int code, const std::function<QString(const QString &key)> &getstr);

// Summary texts. Values are the texts the window's fields show.
enum class LogAction { Edit, Delete };

// A saved document being edited or deleted: "EDIT TRANSACTION => ID:" or
// "DELETE TRANSACTION => ID:", the document id, then the window's labels each
// followed by its value, in the window's order (see documentLogLabels).
// Throws std::invalid_argument for an unknown window, a wrong number of
// values, or a delete row of a window that writes edit rows only.
QString documentLogSummary(const QString &window, LogAction action, const QString &transid,
                           const QStringList &values);
// The labels a window writes after the document id (empty for an unknown
// window).
QStringList documentLogLabels(const QString &window);
// The windows that write document rows.
QStringList documentLogWindows();

// A check box as the log writes it: -1 ticked, 0 not.
QString logCheckValue(bool ticked);
// The "; TOTAL:" value of down payments and giro entries: first when its
// amount is greater than 0, otherwise other.
QString logPositiveOrOther(double firstamount, const QString &first, const QString &other);

// A line removed from a sales document (code 33).
QString deletedSalesLineSummary(const QString &transid, const QString &productid,
                                const QString &qty, const QString &unit, const QString &total);

enum class GiroSide { Supplier, Customer };
// A giro entry being edited (code 6 supplier, 12 customer).
QString giroLogSummary(GiroSide side, const QString &transid, const QString &transidref,
                       const QString &action, const QString &party, const QString &type,
                       const QString &total);

// Rental (code 29).
struct RentLogEntry {
    QString transid, productid, customerid, delay, remain, price, percentdisc, valuedisc, dp,
        paymentid;
};
struct RentLogSwitch {
    QString transid, productid, productid2, delay, remain, price1, price, percentdisc1,
        percentdisc, valuedisc1, valuedisc, dp, paymentid;
};
// Check-out: cut to its first 200 characters.
QString rentCheckOutSummary(const QString &salesid, const QStringList &orderids);
// Edit (LogAction::Edit) or cancel (LogAction::Delete) of a rental entry.
QString rentLogSummary(LogAction action, const RentLogEntry &e);
QString rentSwitchSummary(const RentLogSwitch &s);

// Maintenance (code 99).
QString backupLogSummary(const QString &filename);
QString restoreLogSummary(const QString &filename, const QString &database);
// Every ";" of the script becomes "~"; the script text is cut to 180
// characters.
QString scriptLogSummary(const QString &script);
QString cutOffLogSummary(const QString &database);

// Logout and closing (code 32).
QString logoutSummary();

// One row to write. The database numbers it and sets its time.
struct LogRow {
    QString userid;
    QString summary;
    int fromtransaction = 0;
};

// The length of column summary.
inline constexpr int logSummaryMax = 200;

// The row, with the summary cut to what the column holds, so that a long
// summary never makes the user's action fail.
LogRow makeLogRow(const QString &userid, const QString &summary, int fromtransaction);

// The insert; its three values are always bound, never put into the text.
QString logTransactionsInsert();

using LogParams = QList<QPair<QString, QVariant>>;
// Runs one statement with named parameters on the writer's channel (its
// transaction, sqllog, ...). Errors are the runner's to raise.
using LogStatementRunner = std::function<void(const QString &sql, const LogParams &params)>;

// Writes row through run: logTransactionsInsert() with ":userid",
// ":summary" and ":fromtransaction".
void writeLogRow(const LogRow &row, const LogStatementRunner &run);
// The same through a query on `connection` inside `transaction` (a window's
// or a document module's own).
void writeLogRow(const LogRow &row, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction);
