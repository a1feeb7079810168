#pragma once
// Between the database fixtures (testdb.cpp, templatedb.cpp): where a test's
// database comes from and goes to, and what ends a shard.
#include "testdb.h"

#include <memory>
#include <string>
#include <vector>

namespace ztest {

// The sessions (other than the caller's) with an open transaction in
// `database`, as text; empty when there are none. Sessions closing just now
// get a few seconds.
std::vector<std::string> opentransactions(RawConnection &c, const std::string &database);

// "Suite.Case" of the running test, or "" outside a test.
std::string currentcase();

// Ends the running shard after the running case with `message` on stderr
// and as the case's failure: a leftover that would hang every later case.
void stopshard(const std::string &message);

// Where DbTest::SetUp takes its database from while one is set (else a new
// empty one), and where DbTest::TearDown gives it back (else it is dropped).
struct DbSource {
    virtual ~DbSource() = default;
    virtual std::unique_ptr<TestDatabase> take() = 0;
    virtual void give(std::unique_ptr<TestDatabase> db) = 0;
};
DbSource *&dbsource();

} // namespace ztest
