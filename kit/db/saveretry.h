#pragma once
// A save tried again whole when the server ended its transaction: a
// deadlock victim, a lock wait that timed out, or a cluster's certification
// conflict (a deadlock reported at COMMIT). Nothing of such a try stayed,
// so the save runs again from its start, a bounded number of times with a
// growing pause and some jitter between tries; only when every try failed
// does its failure reach the user.
//
// The loop around one save, whose guard rolls each failed try back:
//
//   kit::SaveRetry retry(*connection);
//   for (;;) {
//       retry.begin();
//       try {
//           kit::SaveGuard guard(transaction);
//           ... the whole save ...
//           guard.commit();
//           return true;
//       } catch (const kit::DatabaseError &e) {
//           if (retry.again(e))
//               continue; // the guard has rolled back; the caches hold the entries again
//           ... tell the user ...
//       }
//   }
//
// A save that joined a caller's open unit of work (an import of many
// documents) is not tried again on its own: the caller's work went with
// the transaction, so the failure goes to the owner of the unit.
#include <QtGlobal>

#include <exception>

namespace kit {

class tmysqlconnection;

class SaveRetry {
public:
    explicit SaveRetry(tmysqlconnection &connection, int attempts = 25);

    // Before each try (before its guard opens).
    void begin();
    // After the try failed with `failure` and its guard rolled back: true
    // when another try may run. That is when the server ended the try's
    // transaction (the failure is a 1213 or 1205, or the connection counted
    // an ended transaction during the try), the try did not join an outer
    // unit, and tries are left (a lock wait timeout is tried at most three
    // times). Waits before it returns true and counts the retry.
    bool again(const std::exception &failure);

    int attempt() const { return attempt_; }
    int attempts() const { return attempts_; }
    // The tries so far that the server ended.
    int ended() const { return ended_; }

private:
    tmysqlconnection &connection_;
    int attempts_;
    int attempt_ = 0;
    int ended_ = 0;
    quint64 endedbefore_ = 0;
    bool joined_ = false;
};

// True when `failure` says the server ended the transaction (1213, 1205).
bool serverendedsave(const std::exception &failure);

// The saves tried again in this process (every retry counted once), and
// the saves that failed after their last try: for tests and benchmarks.
quint64 saveretries();
quint64 savesgivenup();

} // namespace kit
