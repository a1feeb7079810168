#pragma once
// The catcher lives with the shared test support, where it is built once.
#include "support/urlcatcher.h"
