#pragma once
// The fixed-asset report: the assets with their book value as of a date, by
// division, departement, group, cost and state, through the fixed-asset
// engine's statement.
#include "reports/reportframe.h"

const treportdef &repfixedassetdef();
// The statement of the window's filters (the engine's, its values bound).
reports::tsqlandparams repfixedassetsql(const reports::treportrequest &r);
