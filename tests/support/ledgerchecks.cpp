/*
 * Queries the database a test leaves behind for rows that contradict each other and turns what it
 * finds into test failures. The query functions return one line of text per contradiction, and an
 * empty list when their table does not exist. The check functions call them inside a try block and
 * report through gtest, so a failing query also fails the case unless the database itself is gone.
 * Three flags carry a test's exemptions to checkledgers, which uses them up; the checks of kept
 * figures ignore the flags and ask a callback whether the case wrote any of their tables.
 */
#include "support/ledgerchecks.h"

#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "ledger/journal/journalmonths.h"

#include <gtest/gtest.h>

#include <regex>

namespace ztest {

namespace {

// One set for the whole process, not per connection or fixture. stockallowed switches off both
// stock checks, shortallowed only the one for lots below nothing.
bool journalsallowed = false, stockallowed = false, shortallowed = false;

// Looks only in the connection's current database. The name goes into the SQL as it stands, so it
// must be a plain identifier without quotes.
bool hastable(RawConnection &c, const char *table)
{
    return c.value(std::string("select count(*) from information_schema.tables where table_schema=database() and "
                               "table_name='") +
                   table + "'") == "1";
}

// Also false when the table itself is missing, since no catalog row matches then.
bool hascolumn(RawConnection &c, const char *table, const char *column)
{
    return c.value(std::string("select count(*) from information_schema.columns where table_schema=database() and "
                               "table_name='") +
                   table + "' and column_name='" + column + "'") == "1";
}

std::string lines(const std::vector<std::string> &rows)
{
    std::string t;
    for (const std::string &r : rows)
        t += "  " + r + '\n';
    return t;
}

} // namespace

void allowunbalancedjournals() { journalsallowed = true; }

void allowoutgoingwithoutexpiry() { stockallowed = true; }

void allowlotsbelownothing() { shortallowed = true; }

// Looks for a write anywhere in the text, in either case and with or without a backtick before the
// table name. The closing word boundary keeps longer names out: "update inventory set" marks the
// stock, "update inventorymoving set" does not.
void notehandwritten(const std::string &sql)
{
    static const std::regex journal(R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from)\s+`?journaltrans\b)",
                                    std::regex::icase);
    static const std::regex stock(R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from)\s+`?inventory\b)",
                                  std::regex::icase);
    // A mark is only ever set here, so one matching statement exempts the rest of the test, and
    // the search is skipped once the mark stands.
    if (!journalsallowed && std::regex_search(sql, journal))
        journalsallowed = true;
    if (!stockallowed && std::regex_search(sql, stock))
        stockallowed = true;
}

void clearhandwritten() { journalsallowed = stockallowed = shortallowed = false; }

std::vector<std::string> unbalancedjournals(RawConnection &c)
{
    if (!hastable(c, "journaltrans"))
        return {};
    // The unrounded sums are compared, and the rounding to four places is for display. Debit 100
    // against credit 99.996 differs by 0.004 and passes; against 99.99 it differs by 0.01 and is
    // listed.
    return c.column("select concat(jtid,': ',round(sum(debit),4),' / ',round(sum(credit),4)) from journaltrans "
                    "group by jtid having abs(sum(debit)-sum(credit))>=0.005 order by jtid limit 10");
}

std::vector<std::string> outgoingwithoutexpiry(RawConnection &c)
{
    if (!hastable(c, "inventory"))
        return {};
    // Rows belong to one lot when all seven joined columns are equal; a null in one of them
    // matches nothing. A lot may have several rows with an expiry, so grouping by o.id gives one
    // line per outgoing row, with the earliest of those dates.
    return c.column(
        "select concat(o.transid,'/',o.productid,'/',o.reference,'/',o.datereference,': ',min(i.expireddate)) "
        "from inventory o join inventory i on i.reference=o.reference and i.datereference=o.datereference and "
        "i.productid=o.productid and i.division=o.division and i.departement=o.departement and "
        "i.snproduct=o.snproduct and i.supplier=o.supplier and i.expireddate is not null "
        "where o.invout>0 and o.invin=0 and o.expireddate is null group by o.id order by o.id limit 10");
}

std::vector<std::string> lotsbelownothing(RawConnection &c)
{
    if (!hastable(c, "inventory"))
        return {};
    // The balance counts only rows with isempty=0 and a transdate. The small tolerance absorbs
    // floating point remainders: 5 in with 3 and 3 out gives -1 and is listed, a sum of -0.0000001
    // is not.
    return c.column("select concat_ws('/',productid,division,departement,snproduct,supplier,reference,datereference,"
                    "round(sum(invin-invout),6)) from inventory where isempty=0 and transdate is not null group by "
                    "productid,division,departement,snproduct,supplier,reference,datereference having "
                    "sum(invin-invout)<-0.000001 order by productid,reference limit 10");
}

std::vector<std::string> keptbalancesdiffering(RawConnection &c)
{
    std::vector<std::string> out;
    for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase}) {
        // Each side is looked up by itself, so a database with only one of the two kept tables
        // still has that one compared.
        if (!hastable(c, keptbalances::tablesof(side).kept))
            continue;
        // The table name in front tells the sales lines from the purchase lines in the joined
        // list.
        for (const std::string &row : c.column(keptbalances::differingsql(side).toStdString()))
            out.push_back(std::string(keptbalances::tablesof(side).kept) + ' ' + row);
    }
    return out;
}

void checkkeptbalances(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote)
{
    std::vector<std::string> wrong;
    try {
        std::vector<std::string> tables;
        for (keptbalances::tside side : {keptbalances::tside::sales, keptbalances::tside::purchase}) {
            const keptbalances::tsidetables &t = keptbalances::tablesof(side);
            for (const char *table : {t.kept, t.header, t.detail, t.reward, t.extratax, t.expense, t.payment, t.giro})
                tables.emplace_back(table);
        }
        // The callback gets the tables of both sides at once, so a write to either side has both
        // compared.
        if (!wrote(tables))
            return;
        wrong = keptbalancesdiffering(c);
    } catch (const std::exception &e) {
        // Asked only after a failure: a missing database explains the exception, anything else is
        // reported as a failure of the case.
        if (!databasegone(c)) // (else a test that took its database away)
            ADD_FAILURE() << "the check at the end of the case failed: " << e.what();
        return;
    }
    EXPECT_TRUE(wrong.empty()) << "documents whose kept amounts differ from their rows (sold returned others paid "
                                  "last day: kept / from the rows):\n"
                               << lines(wrong);
}

// Needs the column as well as the table: makeolddatabase drops journaltrans.approved for versions
// before 4.4.10.
std::vector<std::string> journalmonthsdiffering(RawConnection &c)
{
    // (a database a case left at an old version has no kept months to check)
    if (!hastable(c, "journalmonthkept") || !hascolumn(c, "journaltrans", "approved"))
        return {};
    return c.column(journalmonths::differingsql().toStdString());
}

void checkjournalmonths(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote)
{
    std::vector<std::string> wrong;
    try {
        // The month tables are named beside the lines, so a case that changes only the kept sums
        // is checked too.
        if (!wrote({"journaltrans", "journalmonth", "journalmonthkept"}))
            return;
        wrong = journalmonthsdiffering(c);
    } catch (const std::exception &e) {
        if (!databasegone(c)) // (else a test that took its database away)
            ADD_FAILURE() << "the check at the end of the case failed: " << e.what();
        return;
    }
    EXPECT_TRUE(wrong.empty()) << "kept journal months that differ from their lines (account division month: kept "
                                  "debit credit / from the lines):\n"
                               << lines(wrong);
}

std::vector<std::string> keptcountsdiffering(RawConnection &c)
{
    if (!hastable(c, keptcounts::table()))
        return {};
    // The limit is appended to the text, so differingsql has to end where a LIMIT clause may
    // follow.
    return c.column(keptcounts::differingsql().toStdString() + " limit 10");
}

void checkkeptcounts(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote)
{
    std::vector<std::string> wrong;
    try {
        if (!wrote({"sales", "salesorder", "salesquote", keptcounts::table()}))
            return;
        wrong = keptcountsdiffering(c);
    } catch (const std::exception &e) {
        if (!databasegone(c)) // (else a test that took its database away)
            ADD_FAILURE() << "the check at the end of the case failed: " << e.what();
        return;
    }
    EXPECT_TRUE(wrong.empty()) << "kept document counts that differ from the headers (table kind division: kept / "
                                  "counted):\n"
                               << lines(wrong);
}

void checkledgers(RawConnection &c)
{
    // The flags are copied and cleared before the first query, so an exception further down cannot
    // carry this test's exemption into the next one.
    const bool skipjournals = journalsallowed, skipstock = stockallowed, skipshort = shortallowed;
    journalsallowed = stockallowed = shortallowed = false;
    std::vector<std::string> journals, stock, short_;
    try {
        if (!skipjournals)
            journals = unbalancedjournals(c);
        // A test with hand-written stock rows skips both stock queries; allowlotsbelownothing
        // alone still leaves the expiry query running.
        if (!skipstock) {
            stock = outgoingwithoutexpiry(c);
            if (!skipshort)
                short_ = lotsbelownothing(c);
        }
    } catch (const std::exception &e) {
        if (!databasegone(c)) // (else a test that took its database away)
            ADD_FAILURE() << "the check at the end of the case failed: " << e.what();
        return;
    }
    // EXPECT rather than ASSERT, so one case can report journals, expiries and lots together.
    EXPECT_TRUE(journals.empty()) << "journals whose debits and credits differ (jtid: debit / credit):\n"
                                  << lines(journals);
    EXPECT_TRUE(stock.empty()) << "outgoing stock rows without the expiry of the lot they draw from:\n"
                               << lines(stock);
    EXPECT_TRUE(short_.empty()) << "lots whose rows take out more than came in (the rows drawn lost their goods; "
                                   "product/division/departement/serial/supplier/reference/lot key/balance):\n"
                                << lines(short_);
}

} // namespace ztest
