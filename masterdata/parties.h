#pragma once
// The party windows: customers, suppliers, salesmen, service doers,
// employees (each a group tree over its members) and the customer guides.
#include "masterdata/masterframe.h"

#include <vector>

const tmasterdef &customerdef();
const tmasterdef &supplierdef();
const tmasterdef &salesmandef();
const tmasterdef &servicedoerdef();
const tmasterdef &employeedef();
const tmasterdef &customerguidedef();

// Every party window row, in menu order.
const std::vector<const tmasterdef *> &partydefs();
// Registers the party window classes with the main window.
void registerpartyforms();
