#pragma once
// The MySQL client C API, loaded at run time. Types come from the client
// headers; no symbol of the library is linked, so a machine without the
// library still starts and reports "Can not load MySQL library. ".
#include <mysql.h>

#include "kit/db/dynlib.h"

#include <string>

namespace kit {

struct MysqlApi {
#define ZKIT_MYSQL_FN(name) decltype(&::name) name = nullptr;
#include "kit/db/mysqlapi_functions.inc"
#undef ZKIT_MYSQL_FN
};

// The loaded API. The first call loads the library; a missing library or
// function raises LibraryError whose text begins "Can not load MySQL library. ".
const MysqlApi &mysqlapi();

// Library names tried in order (first hit wins).
void setmysqllibrarynames(const std::string &colonSeparated);

} // namespace kit
