// The report elements of the expression language: page and record numbers
// and the current values of the cells of the report being built. They are
// added to every report-mode evaluator (the report component's own).
#pragma once

namespace kelvo {

// Installs the factory in the expression language (once; TKelvo does it).
void registerreportelements();

}  // namespace kelvo
