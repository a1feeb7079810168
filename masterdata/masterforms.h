#pragma once
#include "masterdata/masterframe.h"

#include <vector>

// Every master-data window row, in menu order of their families.
const std::vector<const tmasterdef *> &masterdefs();
// Registers every master-data window class with the main window.
void registermasterforms();
// A window of the row, created and set up (its own class when it has one).
tmasterframefo *makemasterform(const tmasterdef &def);
