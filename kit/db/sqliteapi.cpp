/*
 * Loads the SQLite library at first use and hands out its table of function pointers. One mutex
 * guards the library names, the current load and the replaced ones. Changing the names only sets
 * the current load aside; the next sqliteapi() call loads anew.
 */
#include "kit/db/sqliteapi.h"

#include <memory>
#include <mutex>
#include <vector>

namespace kit {
namespace {

std::string &libraryNames()
{
    static std::string names = "libsqlite3.so.0:libsqlite3.so";
    return names;
}

struct Loaded {
    DynLib lib;
    SqliteApi api;
    std::string error; // empty when loaded
};

std::unique_ptr<Loaded> &loaded()
{
    static std::unique_ptr<Loaded> l;
    return l;
}

// Loads replaced by a change of library names. Open databases still call
// through their API, and the library itself is never unloaded, so they stay.
std::vector<std::unique_ptr<Loaded>> &retired()
{
    static std::vector<std::unique_ptr<Loaded>> r;
    return r;
}

std::mutex &loadMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void setsqlitelibrarynames(const std::string &names)
{
    std::lock_guard<std::mutex> g(loadMutex());
    libraryNames() = names;
    // Moving the pointer out leaves it null, which makes sqliteapi() load again. The object itself
    // keeps its address, so references already handed out stay valid.
    if (loaded())
        retired().push_back(std::move(loaded()));
}

const SqliteApi &sqliteapi()
{
    std::lock_guard<std::mutex> g(loadMutex());
    auto &l = loaded();
    if (!l) {
        l = std::make_unique<Loaded>();
        if (!l->lib.open(splitLibraryNames(libraryNames()))) {
            l->error = "Can not load Sqlite3 library. " + l->lib.error();
        } else {
// Only the first missing function is named in the error, though the rest are still looked up.
#define ZKIT_SQLITE_FN(name)                                                                                           \
    l->api.name = reinterpret_cast<decltype(&::name)>(l->lib.symbol(#name));                                           \
    if (!l->api.name && l->error.empty())                                                                              \
        l->error = std::string("Can not load Sqlite3 library. Missing function ") + #name;
#include "kit/db/sqliteapi_functions.inc"
#undef ZKIT_SQLITE_FN
        }
    }
    // A failed load is kept as well: later calls raise the same error without a new attempt until
    // the names are set again.
    if (!l->error.empty())
        throw LibraryError(l->error);
    return l->api;
}

} // namespace kit
