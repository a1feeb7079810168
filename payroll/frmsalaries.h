#pragma once
// The salary types (the payroll's transaction types): one list of table
// salaries with the ledger account of each type and its kind, shown as the
// kind's text and stored as its number 0 to 7. Changed only with the right
// "060002".
#include "masterdata/masterframe.h"

const tmasterdef &salariesdef();
