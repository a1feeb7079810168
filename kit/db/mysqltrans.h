#pragma once
// A transaction handle of tmysqlconnection: the first one borrows the
// connection's own client handle, later ones open a session of their own.
#include "kit/db/mysqlconnection.h"

namespace kit {

class tmysqltrans {
public:
    explicit tmysqltrans(tmysqlconnection &connection);
    ~tmysqltrans();
    tmysqltrans(const tmysqltrans &) = delete;
    tmysqltrans &operator=(const tmysqltrans &) = delete;

    // "START TRANSACTION " followed by params.
    void start(const QString &params = {});
    void commit();            // "COMMIT"
    void rollback();          // "ROLLBACK"
    void commitretaining();   // "COMMIT AND CHAIN"
    void rollbackretaining(); // "ROLLBACK AND CHAIN"

    MYSQL *handle() const { return handle_; }

private:
    void send(const char *sql, const QString &format);

    tmysqlconnection &connection_;
    MYSQL *handle_ = nullptr;
    bool own_ = false; // handle_ is the connection's own
    quint64 session_ = 0;
};

} // namespace kit
