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

// A symbol of the loaded library that is not part of MysqlApi (nullptr
// when missing); loads the library like mysqlapi().
void *mysqlapisymbol(const char *name);

// The client version in the numbering of the MySQL client library: MariaDB
// Connector/C counts its own releases (3.3.x gives 30300 and more) while
// speaking the protocol and API of MySQL 5.5, so it counts as 50500.
unsigned long mysqlclientversion();

// Library names tried in order (first hit wins).
void setmysqllibrarynames(const std::string &colonSeparated);

} // namespace kit
