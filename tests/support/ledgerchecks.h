#pragma once
// What every database test leaves in its books, checked when the test ends:
// each journal (the lines of one jtid) balances, no outgoing stock row
// without an expiry draws from a lot that came in with one, and no lot
// holds less than nothing.
#include "support/testdb.h"

#include <functional>
#include <string>
#include <vector>

namespace ztest {

// The journals whose debits and credits differ by a cent's half or more
// (at most ten), as "jtid: debit / credit"; empty when all balance or the
// database has no journal.
std::vector<std::string> unbalancedjournals(RawConnection &c);
// Outgoing stock rows without an expiry whose lot has one (at most ten),
// as "transid/productid/lot reference: lot expiry".
std::vector<std::string> outgoingwithoutexpiry(RawConnection &c);

// The lots whose rows take out more than came in (at most ten), as
// "product/division/departement/serial/supplier/reference/lot key/balance":
// rows drawn from a lot whose goods went.
std::vector<std::string> lotsbelownothing(RawConnection &c);

// The checks as test failures (called when a database test ends); the
// stock ones are left out for a test that wrote stock rows by hand.
void checkledgers(RawConnection &c);

// The documents whose kept amounts (app/keptbalances.h) their rows
// contradict, per side (at most ten each); empty where the database has no
// such table.
std::vector<std::string> keptbalancesdiffering(RawConnection &c);
// That check as a test failure, made only when `wrote` says the case wrote
// one of the tables the amounts come from or the kept tables themselves.
void checkkeptbalances(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote);

// The kept journal months (ledger/journal/journalmonths.h) their lines
// contradict (at most ten); empty where the database has no such table.
std::vector<std::string> journalmonthsdiffering(RawConnection &c);
// That check as a test failure, made only when `wrote` says the case wrote
// journal lines or the month sums.
void checkjournalmonths(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote);

// The kept document counts (app/keptcounts.h) the headers contradict (at
// most ten); empty where the database has no such table.
std::vector<std::string> keptcountsdiffering(RawConnection &c);
// That check as a test failure, made only when `wrote` says the case wrote
// the headers or the counts.
void checkkeptcounts(RawConnection &c, const std::function<bool(const std::vector<std::string> &)> &wrote);

// For a test whose own hand-written rows are unbalanced on purpose (a
// damaged journal it repairs or refuses): the journal check of this test
// is skipped. The next test is checked again.
void allowunbalancedjournals();
// For a test whose own hand-written stock rows are shaped as older
// databases hold them (outgoing rows without their lot's expiry): the stock
// check of this test is skipped.
void allowoutgoingwithoutexpiry();
// For a test that writes, through the stock ledger itself, rows of lots
// that take out more than came in (the figures over such rows are what it
// checks): the check of lots below nothing of this test is skipped.
void allowlotsbelownothing();
// Rows a test writes itself through its raw connection stand for books of
// its own making (an older database, a damaged journal, a report's
// figures): a test that writes journal lines or stock rows by hand is not
// held to the check of that table. The fixture clears the marks when a
// test starts.
void notehandwritten(const std::string &sql);
void clearhandwritten();

} // namespace ztest
