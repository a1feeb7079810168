/*
 * Returns two folder paths fixed at build time by macros.
 */
#include "testpaths.h"

namespace zomreltest {
std::string sourceDir() { return ZOMREL_SOURCE_DIR; }
std::string stagedDataDir() { return ZOMREL_STAGED_DATA_DIR; }
}
