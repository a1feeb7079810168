#pragma once
#include "masterdata/masterframe.h"

#include <vector>

// The simple list windows that have no handlers of their own.
const std::vector<const tmasterdef *> &simplelistdefs();
