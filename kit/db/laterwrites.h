#pragma once
// Writes sent with the statement after them. A save that holds rows other
// saves wait for sends its last writes as one message with its commit, not
// one message each: from the call of writeswithnextstatement() until its
// transaction ends, a statement execute() sends without asking for a result
// that writes (an insert, update or delete) waits, and goes to the server
// with the next statement that does not wait (a read, the commit), in the
// order they were sent. The first of them that fails fails that statement
// (none after it runs); a rollback drops the writes still waiting; a session
// that went away takes them with it, and the next statement fails saying so.
// The caller reads nothing of such a write (its rows affected, its insert
// id): execute() returns no figures for it. The session takes several
// statements in one message only for a message that carries such writes:
// it is told so just before that message and told back before any other
// statement, so no other statement's text can carry a second statement.
// The writes are the connection's own and end with it.
#include <QByteArray>

namespace kit {

class tmysqlconnection;

void writeswithnextstatement(tmysqlconnection &connection);
// The writes waiting on `connection`.
int writeswaiting(const tmysqlconnection &connection);
// The writes waiting sent at once, and the session back to one statement a
// message (before a statement execute() does not send, a prepared one).
void sendwaitingwrites(tmysqlconnection &connection);

} // namespace kit
