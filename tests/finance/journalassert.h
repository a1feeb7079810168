#pragma once
// The one balance check of posting tests: the debits of a document's
// journal equal its credits, and every line carries its amount on one side
// only and never below zero.
#include "ledger/journal/journallines.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace ztest {

inline ::testing::AssertionResult balancedentry(const std::vector<tjournalline> &lines)
{
    std::ostringstream text;
    bool sides = true;
    for (const tjournalline &l : lines) {
        text << "  " << l.accountid.toStdString() << "  D " << l.debit << "  C " << l.credit << "\n";
        if (l.debit < 0 || l.credit < 0 || (l.debit != 0 && l.credit != 0))
            sides = false;
    }
    const double d = totaldebit(lines), c = totalcredit(lines);
    if (std::fabs(d - c) >= 0.005)
        return ::testing::AssertionFailure() << "debits " << d << " != credits " << c << "\n" << text.str();
    if (!sides)
        return ::testing::AssertionFailure() << "a line with both sides or a negative amount\n" << text.str();
    return ::testing::AssertionSuccess();
}

// The lines stored for one document.
inline std::vector<tjournalline> storedjournal(RawConnection &raw, const std::string &jtid)
{
    std::vector<tjournalline> lines;
    for (const std::string &row :
         raw.column("select concat(accountid,'|',debit,'|',credit) from journaltrans where jtid='" + jtid + "' order by id")) {
        const QStringList parts = QString::fromStdString(row).split(u'|');
        lines.push_back({parts.value(0), parts.value(1).toDouble(), parts.value(2).toDouble()});
    }
    return lines;
}

inline ::testing::AssertionResult balancedentry(RawConnection &raw, const std::string &jtid)
{
    const std::vector<tjournalline> lines = storedjournal(raw, jtid);
    if (lines.empty())
        return ::testing::AssertionFailure() << "no journal lines for " << jtid;
    return balancedentry(lines);
}

} // namespace ztest
