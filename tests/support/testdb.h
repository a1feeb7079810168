#pragma once
// Database support for tests: the private test server started by
// scripts/test (its folder is in ZOMREL_TEST_DB_DIR) and a fresh database
// per test, dropped afterwards.
#include <gtest/gtest.h>

#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

namespace ztest {

struct ServerParams {
    std::string host = "127.0.0.1";
    unsigned port = 0;
    std::string socket;
    std::string user;
    std::string password;
};

// The test server's parameters, read from <ZOMREL_TEST_DB_DIR>/admin.cnf.
// Fails the calling test when the server is not configured.
const ServerParams &serverParams();

// A bare client connection over the run-time loaded C API; for fixtures.
class RawConnection {
public:
    explicit RawConnection(const std::string &database = {});
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    // A statement that writes ledger rows (inventory) fills the database's
    // lot table again from them, as the stock ledger would have kept it.
    // Rows added by plain inserts refill only the lots of their keys; any
    // other change of the ledger refills the whole table.
    void exec(const std::string &sql);
    void refillstocklots();
    // First column of every row, NULL as "".
    std::vector<std::string> column(const std::string &sql);
    std::string value(const std::string &sql);
    MYSQL *handle() const { return m_; }

private:
    // The lots of the ledger rows matching `keys` (a condition on the lot
    // key's columns; every lot when empty) made right again.
    void refilllots(const std::string &keys);
    MYSQL *m_ = nullptr;
};

// The sessions (other than `self`) with an open transaction in `database`,
// as text; empty when there are none. A few seconds are given to sessions
// that are closing.
std::vector<std::string> opentransactions(RawConnection &c, const std::string &database);

// "Suite.Case" of the running test, or "" outside a test.
std::string currentcase();

// Ends the running shard after the running case with `message` on stderr
// and as the case's failure: a leftover that would hang every later case.
void stopshard(const std::string &message);

// A database of its own for one test: created empty, dropped at the end.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

// Fixture: db() is a fresh empty database of this test.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string &dbname() const { return db_->name(); }
    RawConnection &raw() { return *raw_; }
    bool hasraw() const { return raw_ != nullptr; }
    // For fixtures that bring their own database: `db` becomes dbname(), with
    // raw() connected to it.
    void adopt(std::unique_ptr<TestDatabase> db);
    // Closes raw(), checks that no session left a transaction open in the
    // database (stopping the shard when one did) and hands the database
    // over; null when it is gone already.
    std::unique_ptr<TestDatabase> release();

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<RawConnection> raw_;
};

} // namespace ztest
