#pragma once
// The server accounts a test made for users of its company database, and
// the account the database's routines run as, dropped when the test ends.
#include "support/testdb.h"

#include <string>
#include <utility>
#include <vector>

namespace ztest {

struct CompanyAccounts {
    std::vector<std::string> users;
    std::string database;
    CompanyAccounts(std::vector<std::string> u, std::string db) : users(std::move(u)), database(std::move(db)) {}
    CompanyAccounts(const CompanyAccounts &) = delete;
    CompanyAccounts &operator=(const CompanyAccounts &) = delete;
    ~CompanyAccounts()
    {
        RawConnection r;
        for (const std::string &u : users)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                r.exec("drop user if exists '" + u + "'@'" + h + "'");
        r.exec("drop user if exists 'zomrel_routines_" + database + "'@'localhost'");
    }
};

} // namespace ztest
