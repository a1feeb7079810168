#pragma once
// What a stock document module needs of the program around it, filled from
// the shared data module: the user and rights, the notices, the product
// statement, the units and the company's switches.
#include "dataentry/engine/docmodule.h"

tdoccontext stockdoccontext();
