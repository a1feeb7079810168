#pragma once
// For tests that make the server fail at a chosen statement: told before
// each statement goes to the server on a connection's own session (direct
// statements and prepared ones), with the connection and the text. Unset
// in the program.
#include <QByteArray>

#include <functional>

namespace kit {

class tmysqlconnection;

using tstatementhook = std::function<void(const tmysqlconnection &connection, const QByteArray &sql)>;
void setstatementhook(tstatementhook hook);
// Calls the hook when one is set.
void beforestatement(const tmysqlconnection &connection, const QByteArray &sql);

} // namespace kit
