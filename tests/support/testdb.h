#pragma once
// Database support for tests: the private test server started by
// scripts/test (its folder is in ZOMREL_TEST_DB_DIR) and a fresh database
// per test, dropped afterwards.
#include <gtest/gtest.h>

#include <mysql.h>

#include <memory>
#include <stdexcept>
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
    void exec(const std::string &sql);
    void refillstocklots();
    // First column of every row, NULL as "".
    std::vector<std::string> column(const std::string &sql);
    std::string value(const std::string &sql);
    // A read of the server's catalogue that always finds rows (a table's
    // columns, a database's tables): none throws, naming `what`.
    std::vector<std::string> catalog(const std::string &sql, const std::string &what);
    MYSQL *handle() const { return m_; }

private:
    MYSQL *m_ = nullptr;
};

// A database of its own for one test: created empty, dropped at the end.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

// Whether the test server stopped answering during this run (a connection
// could not be made); the shard then ends after the running case.
bool servergone();

// Runs a case's clean-up made in a destructor so that nothing leaves it:
// what fails there fails the case; a server that does not answer is told
// once, by the shard's message.
template <class F>
void cleanly(F &&work) noexcept
{
    if (servergone())
        return;
    try {
        work();
    } catch (const std::exception &e) {
        if (!servergone())
            ADD_FAILURE() << "the clean-up failed: " << e.what();
    }
}

// Whether the database of `c` is no longer there (a test that dropped it),
// or the server no longer answers: what a check at the end of a case then
// meets is no error of the case. Any other error the check meets is.
bool databasegone(RawConnection &c);

// Fixture: db() is a fresh empty database of this test.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Both throw when the set-up never made them (the server did not answer).
    const std::string &dbname() const;
    RawConnection &raw();
    bool hasraw() const { return raw_ != nullptr; }

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<RawConnection> raw_;
};

} // namespace ztest
