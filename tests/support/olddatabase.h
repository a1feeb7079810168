#pragma once
// Company databases as older versions of the program left them: the
// current template with what the later upgrade steps added taken away
// again, the stored version set back. The upgrade tests and walks start
// from these.
#include "admin/schemaupgrade.h"
#include "support/testdb.h"

#include <string>
#include <vector>

namespace ztest {

// What one upgrade step added to the schema, taken away again to make a
// database as it stood before the step.
struct Undo {
    zadmin::SchemaVersion step;
    std::vector<std::string> statements;
};

// Every step's undo, newest first.
const std::vector<Undo> &undos();

// Takes away, on `c` (connected to the company database), what the steps
// after `at` added, takes the primary keys of `company` and `version` away
// (tables that had none before) and stores `stored` as the version.
void makeolddatabase(RawConnection &c, const zadmin::SchemaVersion &at, const std::string &stored);

// A copy of the staged company template `name` ("empty", "demo") with its
// texts in utf8, as the databases of before 4.5.23 keep them (the tables
// the upgrade creates are utf8, and a foreign key needs both sides in one
// character set): the path of the copy, made once per test program.
const std::string &utf8template(const std::string &name);

} // namespace ztest
