#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace kit {

// A run-time loaded client library (or one of its functions) is missing.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A shared library opened with dlopen. Tries each name in turn.
class DynLib {
public:
    DynLib() = default;
    ~DynLib();
    DynLib(const DynLib &) = delete;
    DynLib &operator=(const DynLib &) = delete;

    // Returns false and keeps the loader's reason in error() when none opens.
    bool open(const std::vector<std::string> &names);
    void *symbol(const char *name) const;
    bool isOpen() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }

private:
    void *handle_ = nullptr;
    std::string error_;
};

std::vector<std::string> splitLibraryNames(const std::string &colonSeparated);

} // namespace kit
