#pragma once
// Registers the consignment windows with the main window: the document
// windows and the consignment sales reports.
#include <vector>

struct treportdef;

void registerconsignmentforms();
// The consignment sales reports, rows of the report-window frame.
const std::vector<const treportdef *> &consignreportdefs();
void registerconsignmentreports();
