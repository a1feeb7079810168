#pragma once
// A save's witness: a token of this program run written inside the save's
// transaction (table savewitness, one row per station). When the connection
// goes while the save commits, its answer lost, the token read again on a
// new session tells whether that commit went through: the token is there
// exactly when it did. A save that writes nothing else new to find (an
// edit, a check-out) learns its outcome from it.
#include <QString>

#include <exception>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

class tsavewitness {
public:
    // A new token written inside the open transaction of `connection` (no
    // copy of it goes to other branches).
    void write(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction = nullptr);
    // After the connection went during the commit: reconnects and reads the
    // token; true when the last written token is stored. False when none was
    // written or the server is still away (not known to be saved).
    bool committed(kit::tmysqlconnection &connection) const;
    bool written() const { return !token_.isEmpty(); }
    void clear() { token_.clear(); }

private:
    QString token_;
};

// The connection went away with `e` (its error, or the connection lost).
bool connectionlost(const std::exception &e, const kit::tmysqlconnection &connection);
