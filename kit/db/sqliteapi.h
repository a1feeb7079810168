#pragma once
// The SQLite 3 C API, loaded at run time. Types come from the library's
// header; no symbol of the library is linked, so a machine without it still
// starts and reports "Can not load Sqlite3 library. " when a language,
// consolidation or shipment file is first opened.
#include <sqlite3.h>

#include "kit/db/dynlib.h"

#include <string>

namespace kit {

struct SqliteApi {
#define ZKIT_SQLITE_FN(name) decltype(&::name) name = nullptr;
#include "kit/db/sqliteapi_functions.inc"
#undef ZKIT_SQLITE_FN
};

// The loaded API. The first call loads the library; a missing library or
// function raises LibraryError whose text begins "Can not load Sqlite3 library.
// ". The reference stays valid for the life of the process.
const SqliteApi &sqliteapi();

// Library names tried in order (first hit wins); the next sqliteapi() call
// loads again with them.
void setsqlitelibrarynames(const std::string &colonSeparated);

} // namespace kit
