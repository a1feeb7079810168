/*
 * Loads the MySQL client library on first use and fills a table of function pointers from it. One
 * mutex guards the library names and the loaded state. A failure is remembered too, so later calls
 * throw the same error until setmysqllibrarynames() resets the state.
 */
#include "kit/db/mysqlapi.h"
#include "kit/db/dynlib.h"

#include <memory>
#include <mutex>

namespace kit {
namespace {

std::string &libraryNames()
{
    static std::string names = "libmariadb.so.3:libmariadb.so:libmysqlclient.so.21:libmysqlclient.so";
    return names;
}

struct Loaded {
    DynLib lib;
    MysqlApi api;
    std::string error; // empty when loaded
};

std::unique_ptr<Loaded> &loaded()
{
    static std::unique_ptr<Loaded> l;
    return l;
}

std::mutex &loadMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void setmysqllibrarynames(const std::string &names)
{
    std::lock_guard<std::mutex> g(loadMutex());
    libraryNames() = names;
    // References given out by mysqlapi() end here, so names have to be set before connections use
    // the library.
    loaded().reset();
}

const MysqlApi &mysqlapi()
{
    std::lock_guard<std::mutex> g(loadMutex());
    auto &l = loaded();
    if (!l) {
        l = std::make_unique<Loaded>();
        if (!l->lib.open(splitLibraryNames(libraryNames()))) {
            l->error = "Can not load MySQL library. " + l->lib.error();
        } else {
// Expanded for each function listed in the included file; the first one missing sets the error
// text.
#define ZKIT_MYSQL_FN(name)                                                              \
    l->api.name = reinterpret_cast<decltype(&::name)>(l->lib.symbol(#name));             \
    if (!l->api.name && l->error.empty())                                                \
        l->error = std::string("Can not load MySQL library. Missing function ") + #name;
#include "kit/db/mysqlapi_functions.inc"
#undef ZKIT_MYSQL_FN
            if (l->error.empty())
                l->api.mysql_server_init(0, nullptr, nullptr);
        }
    }
    if (!l->error.empty())
        throw LibraryError(l->error);
    return l->api;
}

void *mysqlapisymbol(const char *name)
{
    // Called before the lock is taken, since mysqlapi() locks the same non-recursive mutex.
    mysqlapi();
    std::lock_guard<std::mutex> g(loadMutex());
    return loaded() ? loaded()->lib.symbol(name) : nullptr;
}

unsigned long mysqlclientversion()
{
    const unsigned long v = mysqlapi().mysql_get_client_version();
    if (v < 50000 && mysqlapisymbol("mariadb_get_infov"))
        return 50500;
    return v;
}

} // namespace kit
