#pragma once
#include <QString>

namespace kit {

// The folder that holds the shipped data (config/, lang/, report/,
// transaction/, themes/, db/template/), with a trailing '/'.
// Resolution: the program's own folder when it holds config/ or lang/;
// else <program>/../share/zomrel/; else the build tree's staged copy of
// data/ (a run from a checkout).
QString apppath();

// Overrides the resolved folder (tests point it at a temporary folder).
void setapppath(const QString &path);

} // namespace kit
