#pragma once
// The SQL highlighting of the maintenance window's editors: the keyword
// list, "/*" ... "*/" and "--" comments, strings in single quotes.
#include "kit/widgets/syntaxpainter.h"

const kit::SyntaxDefinition &sqlsyntaxdefinition();
