#pragma once
// The payroll windows: the salary types, the salary runs, the salary
// payments and the collective payment, registered with the main window.
#include <vector>

struct tmasterdef;
struct tdocmode;

const std::vector<const tmasterdef *> &payrolldefs();
const std::vector<const tdocmode *> &payrollmodes();
void registerpayrollforms();

class QString;
// An amount as the payroll windows show it (the program's real format).
QString payrollmoney(double value);
