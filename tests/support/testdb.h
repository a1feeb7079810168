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
    void exec(const std::string &sql);
    void refillstocklots();
    // First column of every row, NULL as "".
    std::vector<std::string> column(const std::string &sql);
    std::string value(const std::string &sql);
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

// Fixture: db() is a fresh empty database of this test.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string &dbname() const { return db_->name(); }
    RawConnection &raw() { return *raw_; }
    bool hasraw() const { return raw_ != nullptr; }

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<RawConnection> raw_;
};

} // namespace ztest
