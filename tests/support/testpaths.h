#pragma once
#include <QString>
#include <string>

// Where the checkout and the staged data folder are. Kept out of compile
// definitions so that the test sources compile the same in any folder.
namespace zomreltest {
std::string sourceDir();
std::string stagedDataDir();
inline QString sourcePath(const char *rel) { return QString::fromStdString(sourceDir()) + QLatin1String(rel); }
inline QString stagedPath(const char *rel) { return QString::fromStdString(stagedDataDir()) + QLatin1String(rel); }
}
