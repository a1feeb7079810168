#pragma once
// Document numbers drawn from the counters of a division.
//
// Each of the 21 document kinds has a format column and a counter column in
// table `division`; the counter is the last number drawn. A draw is one
// statement, "update division set salesidno=last_insert_id(salesidno+1)
// where id=...", in a short transaction of its own: the number is handed out
// only once that transaction has committed, so two workstations (or two
// nodes of a cluster) never both keep one number. A give-back subtracts 1,
// but only while the number given back is still the counter (compared in
// the same statement), so a number another workstation drew meanwhile is
// never handed out twice. No table lock: it would wait for every session
// whose open transaction has read the division table.
//
// A draw or give-back that the server ends as a deadlock victim (on a
// cluster also a certification conflict) is tried again up to 20 times, one
// that ends with a lock wait timeout up to 3 times; then its error (with the
// server's number and text) goes to the caller and nothing was taken. One
// whose session was lost before its commit (the server restarted since the
// last draw) is tried once more on the new session the connection opened;
// lost at the commit, its failure goes to the caller.
//
// The draws run on a connection of their own, opened with the settings of
// the program's shared connection: the commit that ends a draw must never
// commit or roll back what a window has open on the shared connection.
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace kit {
class tmysqlconnection;
}

struct tdocumentkind {
    const char *key;           // the kind's text key, "str_sales"
    const char *formatcolumn;  // "frmsalesid"
    const char *countercolumn; // "salesidno"
    int maxlength;             // of the format column
};

// The 21 kinds in column order of table `division`.
const std::vector<tdocumentkind> &documentkinds();
// The kind whose counter column is `countercolumn`; nullptr when none is.
const tdocumentkind *documentkind(const QString &countercolumn);

struct tdrawnnumber {
    qint64 counter = 0;
    QString number; // the counter through the kind's format
};

class tdivisioncounter {
public:
    // Draws on a connection made from `shared`'s settings (opened on first use).
    explicit tdivisioncounter(const kit::tmysqlconnection &shared);
    // Draws on `own`, a connection that carries no other work.
    explicit tdivisioncounter(kit::tmysqlconnection *own);
    ~tdivisioncounter();
    tdivisioncounter(const tdivisioncounter &) = delete;
    tdivisioncounter &operator=(const tdivisioncounter &) = delete;

    // Writes the lock's statements also into general_log when on (the
    // shared connection's change logging).
    void setchangelog(bool on) { changelog_ = on; }

    // The next number of `kind` in `division`. Throws kit::DatabaseError on a
    // database failure, std::runtime_error naming the division when it does
    // not exist, and NumberFormatError (nothing drawn) when the division's
    // format is not a number format or the number would not fit `maxlength`
    // characters (0: no limit).
    tdrawnnumber draw(const QString &division, const tdocumentkind &kind, int maxlength = 0);
    // Gives `counter` back: the counter goes down by one when it still is
    // `counter`. Returns whether it did.
    bool giveback(const QString &division, const tdocumentkind &kind, qint64 counter);
    // The number `counter` would have (no lock, nothing changed).
    QString format(const QString &division, const tdocumentkind &kind, qint64 counter);

    // Tries of one draw or give-back before its failure is raised.
    void setattempts(int attempts) { attempts_ = attempts < 1 ? 1 : attempts; }

private:
    kit::tmysqlconnection &connection();
    void rollbackquietly();
    template <class Work>
    auto inshorttransaction(Work work) -> decltype(work(std::declval<kit::tmysqlconnection &>()));
    std::unique_ptr<kit::tmysqlconnection> owned_;
    kit::tmysqlconnection *conn_ = nullptr;
    bool changelog_ = false;
    int attempts_ = 20;
};
