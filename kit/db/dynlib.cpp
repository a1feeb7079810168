/*
 * Tries shared libraries by name in order, keeps the first handle that opens for symbol lookups,
 * and splits a colon-separated list into such names.
 */
#include "kit/db/dynlib.h"

#include <dlfcn.h>

namespace kit {

DynLib::~DynLib()
{
    // Client libraries register atexit handlers of their own; they stay
    // loaded for the life of the process.
}

bool DynLib::open(const std::vector<std::string> &names)
{
    error_.clear();
    for (const std::string &n : names) {
        handle_ = ::dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            return true;
        // dlerror() clears its message when read, so it is read once per failed attempt.
        const char *e = ::dlerror();
        if (!error_.empty())
            error_ += "; ";
        error_ += e ? e : n;
    }
    return false;
}

void *DynLib::symbol(const char *name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::vector<std::string> splitLibraryNames(const std::string &s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ':') {
            // Empty pieces are dropped: "a::b:" gives "a" and "b".
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

} // namespace kit
