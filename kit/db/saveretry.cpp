#include "kit/db/saveretry.h"

#include "kit/db/mysqlconnection.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace kit {

namespace {
std::atomic<quint64> g_retries{0};
std::atomic<quint64> g_givenup{0};
} // namespace

quint64 saveretries() { return g_retries.load(); }
quint64 savesgivenup() { return g_givenup.load(); }

bool serverendedsave(const std::exception &failure)
{
    const auto *e = dynamic_cast<const emysqlerror *>(&failure);
    return e && endsTransaction(e->error());
}

SaveRetry::SaveRetry(tmysqlconnection &connection, int attempts)
    : connection_(connection), attempts_(attempts < 1 ? 1 : attempts)
{
}

void SaveRetry::begin()
{
    ++attempt_;
    endedbefore_ = connection_.transactionsEnded();
    // A unit of work already open on the session: the try joins it.
    joined_ = connection_.openUnit() != nullptr;
}

bool SaveRetry::again(const std::exception &failure)
{
    // The save may have turned the server's error into a text of its own:
    // the connection's count of ended transactions still tells.
    const bool ended = serverendedsave(failure) || connection_.transactionsEnded() != endedbefore_;
    if (!ended)
        return false;
    ++ended_;
    if (joined_)
        return false;
    // A lock held elsewhere for the whole wait (1205) is not waited for as
    // often as a conflict of two saves is tried again.
    const auto *m = dynamic_cast<const emysqlerror *>(&failure);
    const bool timedout = m && m->error() == 1205;
    if (attempt_ >= (timedout ? std::min(attempts_, 3) : attempts_)) {
        ++g_givenup;
        return false;
    }
    // 10, 20, 40, 80 ms and on up to 320 ms, each between half and one and
    // a half of it, so that two stations that ended each other's saves do
    // not meet again. On the nodes of a cluster a busy row (a counter, a
    // best seller's lot) ends many tries: a save there loses to another
    // node's commit in some four tries of ten under load, and now and then
    // eight or nine times running. Enough tries are allowed (some 6 s of
    // pauses at most) that such a run of bad luck does not reach the user.
    const int base = 10 << std::min(attempt_ - 1, 5);
    const int pause = base / 2 + static_cast<int>(QRandomGenerator::global()->bounded(base + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    ++g_retries;
    return true;
}

} // namespace kit
