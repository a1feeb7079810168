#pragma once
// The connection of a save made to fail where a test chooses: the statements
// one save sends are recorded, then the connection is killed before any one
// of them, or the commit reaches the server and the connection goes before
// its answer comes back. Only the statements of the program's connection
// count; the kill goes through the test's own connection.
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"
#include "support/testdb.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ztest {

class tsavefaults {
public:
    tsavefaults(kit::tmysqlconnection &connection, RawConnection &raw) : conn_(connection), raw_(raw) {}
    ~tsavefaults() { off(); }

    // Every statement of the connection from now on goes into `sent`.
    void record(std::vector<QByteArray> &sent)
    {
        kit::setstatementhook([this, &sent](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c == &conn_)
                sent.push_back(sql.simplified());
        });
    }
    // The session is killed before the `nth` statement from now on (1: the
    // next one) goes out; that statement fails as on a lost connection.
    void killbefore(int nth)
    {
        auto count = std::make_shared<int>(0);
        kit::setstatementhook([this, nth, count](const kit::tmysqlconnection &c, const QByteArray &) {
            if (&c == &conn_ && ++*count == nth)
                kill();
        });
    }
    // The next COMMIT reaches the server; the session goes before its answer.
    void loseanswerofcommit()
    {
        auto state = std::make_shared<int>(0); // 0 waiting, 1 inside, 2 done
        kit::setstatementhook([this, state](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c != &conn_ || *state != 0 || sql.simplified() != "COMMIT")
                return;
            *state = 1;
            conn_.executeDirect(QStringLiteral("COMMIT"));
            kill();
            *state = 2;
        });
    }
    void off() { kit::setstatementhook(nullptr); }

    // The place of `what` among `sent` (1 the first), -1 when it is not there.
    static int indexof(const std::vector<QByteArray> &sent, const QByteArray &what)
    {
        const auto at = std::find(sent.begin(), sent.end(), what);
        return at == sent.end() ? -1 : static_cast<int>(at - sent.begin()) + 1;
    }

private:
    void kill()
    {
        const std::string thread = std::to_string(conn_.threadId());
        raw_.exec("kill " + thread);
        // bounded: the server lets the session go at once
        for (int i = 0; i < 200 && raw_.value("select count(*) from information_schema.processlist where id=" +
                                              thread) != "0";
             ++i) {
        }
    }
    kit::tmysqlconnection &conn_;
    RawConnection &raw_;
};

} // namespace ztest
