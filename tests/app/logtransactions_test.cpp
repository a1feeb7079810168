/*
 * Pins the exact text and numbering of the audit log: the table of log kinds, the functions that
 * build a summary for an action, and the step that turns a summary into an inserted row. Builders
 * return plain strings, makeLogRow limits the length, and writeLogRow passes SQL and parameters to
 * a runner supplied by the caller, so no database is needed here. Expected summaries are compared
 * character for character, so a changed label or separator fails a test.
 */
#include "app/logtransactions.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Converts to std::string so that a failed comparison prints readable text.
std::string s(const QString &t)
{
    return t.toStdString();
}

} // namespace

TEST(LogTransactions, KindsInViewerOrder)
{
    const QList<LogKind> &kinds = logKinds();
    ASSERT_EQ(kinds.size(), 36);
    // Codes 1 to 35 sit at index code - 1 without gaps, and 99 follows as the last entry. Codes
    // from 36 to 98 therefore have no kind, and findLogKind answers them with a null pointer.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(kinds.at(i).code, i + 1);
    EXPECT_EQ(kinds.at(35).code, 99);
    struct Case {
        int code;
        const char *key;
    } cases[] = {
        {1, "str_journal"},         {3, "str_goodsreceipt"},        {15, "str_inventoryadjust"},
        {20, "str_purchase"},       {24, "str_salesreturn"},        {25, "str_inpsoldconsign"},
        {32, "str_logoutkind"},     {33, "str_deletesalesproduct"}, {35, "str_supplierdp"},
        {99, "str_others"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // ASSERT, because the next line dereferences the result.
        ASSERT_NE(findLogKind(c.code), nullptr);
        EXPECT_STREQ(findLogKind(c.code)->textkey, c.key);
    }
    EXPECT_EQ(findLogKind(0), nullptr);
    EXPECT_EQ(findLogKind(36), nullptr);
}

TEST(LogTransactions, ViewerTextMarksConsignment)
{
    // This lookup returns the key itself in angle brackets, so the expectations show which keys
    // were asked for and do not depend on a loaded language.
    auto getstr = [](const QString &key) { return u'<' + key + u'>'; };
    EXPECT_EQ(s(logKindText(4, getstr)), "<str_purchase>");
    // Kinds 4 and 20 share the key str_purchase; the consignment mark is what tells them apart in
    // the viewer. Kind 25 has a text key of its own and gets no mark.
    EXPECT_EQ(s(logKindText(20, getstr)), "<str_purchase> (<str_consignation>)");
    EXPECT_EQ(s(logKindText(24, getstr)), "<str_salesreturn> (<str_consignation>)");
    EXPECT_EQ(s(logKindText(25, getstr)), "<str_inpsoldconsign>");
    EXPECT_EQ(s(logKindText(50, getstr)), "");
    // the five consignment kinds are marked, and no other
    for (const LogKind &k : logKinds()) {
        SCOPED_TRACE(k.code);
        // Comparing the two booleans checks both directions: a missing mark on 20 to 24 fails, and
        // so does an extra one on another kind.
        EXPECT_EQ(logKindText(k.code, getstr).endsWith(QStringLiteral(" (<str_consignation>)")),
                  k.code >= 20 && k.code <= 24);
    }
}

TEST(LogTransactions, DocumentSummaries)
{
    // The values are matched to the window's labels by position and do not include the transaction
    // id, which is passed separately. For tfrmpurchasefo, SUP01 and 1,500.00 become SUPPLIER:SUP01
    // and TOTAL:1,500.00 after the action and the id. Values are copied as they are: thousands
    // separators and quotes stay unescaped.
    struct Case {
        const char *window;
        LogAction action;
        const char *transid;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"tfrmpurchasefo", LogAction::Edit, "PO-001", {"SUP01", "1,500.00"},
         "EDIT TRANSACTION => ID:PO-001; SUPPLIER:SUP01; TOTAL:1,500.00"},
        {"tfrmsalestransfo", LogAction::Delete, "INV-9", {"C1", "250"},
         "DELETE TRANSACTION => ID:INV-9; CUSTOMER:C1; TOTAL:250"},
        {"tfrmpayableadjustfo", LogAction::Edit, "A1", {"P7", "EXP", "10", "0"},
         "EDIT TRANSACTION => ID:A1; ADJUSTED:P7; TYPE:EXP; DEBET:10; CREDIT:0"},
        {"tfrmproductassemblefo", LogAction::Edit, "AS1", {"G1", "3", "6", "99"},
         "EDIT TRANSACTION => ID:AS1GROUP ID => ID:G1; ITEM:3; QUANTITY:6; VALUE:99"},
        {"tfrmpayablepaymentconsignfo", LogAction::Delete, "CP1", {"PI1", "PAY", "5", "REF", "-1"},
         "DELETE TRANSACTION => ID:CP1; PAID ID:PI1; PAYMENT ID:PAY; PAYMENT:5; PAYMENT REF:REF; ACCEPTED:-1"},
        {"tfrmsupplierdpfo", LogAction::Edit, "DP1", {"S1", "75"},
         "EDIT TRANSACTION => ID:DP1; supplier:S1; TOTAL:75"},
        {"tfrmjournalclosefo", LogAction::Edit, "J1", {"1", "1", "0"},
         "EDIT TRANSACTION => ID:J1; DEBET:1; CREDIT:1; BALANCE:0"},
        {"tfrminventoryadjustfo", LogAction::Edit, "ADJ", {"1", "2", "3", "4", "5", "6", "7"},
         "EDIT TRANSACTION => ID:ADJ; COUNT:1; RECORDED:2; PHYSYCAL:3; InQty:4; InValue:5; OutQty:6; OutValue:7"},
        {"tfrmsalesreturnfo", LogAction::Edit, "", {"", "", ""},
         "EDIT TRANSACTION => ID:; CUSTOMER:; RETURNED ID:; TOTAL:"},
        {"tfrmcustomerbalancefo", LogAction::Edit, "CB", {"it's \"quoted\"", "1"},
         "EDIT TRANSACTION => ID:CB; ITEM COUNT:it's \"quoted\"; TOTAL:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(s(documentLogSummary(c.window, c.action, c.transid, c.values)), c.expected);
    }
}

TEST(LogTransactions, EveryDocumentWindowIsKnownOnce)
{
    const QStringList windows = documentLogWindows();
    EXPECT_EQ(windows.size(), 27);
    // A set drops repeats, so equal sizes mean that no window is listed twice.
    EXPECT_EQ(QSet<QString>(windows.begin(), windows.end()).size(), windows.size());
    for (const QString &w : windows) {
        SCOPED_TRACE(s(w));
        EXPECT_FALSE(documentLogLabels(w).isEmpty());
    }
}

TEST(LogTransactions, DocumentSummaryRefusesWrongUse)
{
    EXPECT_THROW(documentLogSummary("tfrmunknownfo", LogAction::Edit, "1", {}), std::invalid_argument);
    // tfrmpurchasefo has two labels, SUPPLIER and TOTAL. A list of another length is refused,
    // since a value could otherwise end up under the wrong label.
    EXPECT_THROW(documentLogSummary("tfrmpurchasefo", LogAction::Edit, "1", {"only one"}),
                 std::invalid_argument);
    EXPECT_THROW(documentLogSummary("tfrmcustomerdpfo", LogAction::Delete, "1", {"C", "1"}),
                 std::invalid_argument);
}

TEST(LogTransactions, StockAdjustmentSummaryCutTo180)
{
    // The text before the value takes 38 characters, so a cut at 180 keeps 142 of the 200 nines
    // and loses the six later fields entirely.
    const QString longvalue(200, u'9');
    const QString summary = documentLogSummary("tfrminventoryadjustfo", LogAction::Delete, "ADJ-1",
                                               {longvalue, "1", "1", "1", "1", "1", "1"});
    EXPECT_EQ(summary.size(), 180);
    EXPECT_TRUE(summary.startsWith("DELETE TRANSACTION => ID:ADJ-1; COUNT:999"));
    // Other summaries are not cut by their builder.
    EXPECT_EQ(documentLogSummary("tfrmpurchasefo", LogAction::Edit, "P", {longvalue, "1"}),
              "EDIT TRANSACTION => ID:P; SUPPLIER:" + longvalue + "; TOTAL:1");
}

TEST(LogTransactions, ValueHelpers)
{
    EXPECT_EQ(s(logCheckValue(true)), "-1");
    EXPECT_EQ(s(logCheckValue(false)), "0");
    // The number decides and the two strings are only candidates for the result. Above zero the
    // first string is returned, at zero or below the second, so -5 gives "7" and 10 gives "10.00".
    EXPECT_EQ(s(logPositiveOrOther(0, "0.00", "125.00")), "125.00");
    EXPECT_EQ(s(logPositiveOrOther(-5, "-5", "7")), "7");
    EXPECT_EQ(s(logPositiveOrOther(10, "10.00", "0.00")), "10.00");
}

TEST(LogTransactions, OtherSummaries)
{
    // The rental builders also work by position. In rentLogSummary the fourth and fifth values, 2
    // and 1, join as DURATION:2+1. rentSwitchSummary takes thirteen values with old and new side
    // by side, so 100 and 120 become PRICE:100=>120. scriptLogSummary replaces each semicolon with
    // a tilde.
    struct Case {
        const char *name;
        QString summary;
        const char *expected;
    } cases[] = {
        {"deleted sales line", deletedSalesLineSummary("S1", "P9", "2", "PCS", "40"),
         "DELETE PRODUCT => ID:S1; PRODUCT-ID:P9; QTY:2; UNIT:PCS; TOTAL:40"},
        {"supplier giro", giroLogSummary(GiroSide::Supplier, "G1", "PP1", "Accepted", "SUP", "GIRO", "50"),
         "SUPPLIER GIRO => ID:G1; PAID ID:PP1; ACTION:Accepted; SUPPLIER:SUP; TYPE:GIRO; TOTAL:50"},
        {"customer giro", giroLogSummary(GiroSide::Customer, "G2", "RP1", "", "CUS", "BG", "0"),
         "CUSTOMER GIRO => ID:G2; PAID ID:RP1; ACTION:; CUSTOMER:CUS; TYPE:BG; TOTAL:0"},
        {"check-out", rentCheckOutSummary("INV1", {"R1", "R2"}), "CHECK-OUT => ID:INV1; ORDER IDs:R1;R2"},
        {"rental edit",
         rentLogSummary(LogAction::Edit, {"T1", "ROOM", "C1", "2", "1", "100", "5", "3", "10", "CASH"}),
         "EDIT TRANSACTION => ID:T1; PRODUCT:ROOM; CUSTOMER:C1; DURATION:2+1; PRICE:100; % DISC:5; "
         "DISC:3; DP:10; PAYMENT TYPE:CASH"},
        {"rental cancel",
         rentLogSummary(LogAction::Delete, {"T1", "ROOM", "C1", "2", "1", "100", "5", "3", "10", "CASH"}),
         "DELETE TRANSACTION => ID:T1; PRODUCT:ROOM; CUSTOMER:C1; DURATION:2+1; PRICE:100; % DISC:5; "
         "DISC:3; DP:10; PAYMENT TYPE:CASH"},
        {"switch product",
         rentSwitchSummary({"T1", "R1", "R2", "2", "1", "100", "120", "5", "0", "3", "0", "10", "CASH"}),
         "SWITCH PRODUCT => ID:T1; PRODUCT:R1=>R2; DURATION:2+1; PRICE:100=>120; % DISC:5=>0; "
         "DISC:3=>0; DP:10; PAYMENT TYPE:CASH"},
        {"backup", backupLogSummary("/home/u/backup.sql"), "BACKUP => FILENAME:/home/u/backup.sql"},
        {"restore", restoreLogSummary("b.sql", "shop"), "RESTORE => FILENAME:b.sqlTO DATABASE:shop"},
        {"script", scriptLogSummary("delete from x;select 1;"), "RUN SQL SCRIPT => delete from x~select 1~"},
        {"cut-off", cutOffLogSummary("shop2027"), "CUTOFF => shop2027"},
        {"logout", logoutSummary(), "LOGOUT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(c.summary), c.expected);
    }
}

TEST(LogTransactions, LongSummariesAreCutWhereTheWritersCutThem)
{
    // Sixty ids of nine characters with their separators would make 635 characters including the
    // 36 of the prefix. The cut at 200 leaves 164 for the ids: sixteen whole ones and the first
    // four characters of the next, so the last id in such a row can be incomplete.
    QStringList orders;
    for (int i = 0; i < 60; ++i)
        orders << QStringLiteral("RENT-%1").arg(i, 4, 10, QChar(u'0'));
    const QString checkout = rentCheckOutSummary("INV-0001", orders);
    EXPECT_EQ(checkout.size(), 200);
    EXPECT_TRUE(checkout.startsWith("CHECK-OUT => ID:INV-0001; ORDER IDs:RENT-0000;RENT-0001;"));

    // Here the limit applies to the script text alone: the prefix of 18 characters comes on top,
    // which gives 198 in all.
    const QString script = scriptLogSummary(QString(300, u';'));
    EXPECT_EQ(script, "RUN SQL SCRIPT => " + QString(180, u'~'));
}

TEST(LogTransactions, RowAndInsert)
{
    struct Call {
        QString sql;
        LogParams params;
    };
    QList<Call> calls;
    // Records the statement instead of executing it, which lets the test look at the SQL and the
    // bound values separately.
    const LogStatementRunner run = [&](const QString &sql, const LogParams &params) {
        calls.append({sql, params});
    };
    // The apostrophe would end a quoted SQL literal if the summary were pasted into the statement.
    // It has to arrive in the bound value unchanged and must not appear in the SQL text.
    const QString quoted = QStringLiteral("EDIT TRANSACTION => ID:O'Brien; TOTAL:1");
    writeLogRow(makeLogRow("ADMIN", quoted, logkind::sales), run);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(s(calls[0].sql), "insert into logtransactions (userid,summary,fromtransaction) "
                               "values (:userid,:summary,:fromtransaction)");
    ASSERT_EQ(calls[0].params.size(), 3);
    EXPECT_EQ(calls[0].params[0], qMakePair(QStringLiteral("userid"), QVariant("ADMIN")));
    EXPECT_EQ(calls[0].params[1], qMakePair(QStringLiteral("summary"), QVariant(quoted)));
    // The kind is stored as its number, so logkind::sales has to stay 10 for rows already written
    // to keep their meaning.
    EXPECT_EQ(calls[0].params[2], qMakePair(QStringLiteral("fromtransaction"), QVariant(10)));
    EXPECT_FALSE(calls[0].sql.contains("O'Brien"));

    // The row never holds more than the column does.
    const LogRow row = makeLogRow("U", QString(250, u'x'), logkind::journal);
    // makeLogRow applies its own limit whatever the builder did. This matters for builders that do
    // not cut, such as the purchase summary above, which reaches 244 characters.
    EXPECT_EQ(row.summary.size(), logSummaryMax);
    EXPECT_EQ(makeLogRow("U", logoutSummary(), logkind::logout).summary, "LOGOUT");
}
