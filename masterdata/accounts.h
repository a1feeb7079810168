#pragma once
#include "masterdata/masterframe.h"

// The chart of accounts: account groups over their accounts.
const tmasterdef &accountdef();
