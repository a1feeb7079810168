// The disassembly documents of a range with their component lines.
#include "reports/purchaseinventory/stockrows.h"

treportdef assemblyrow(bool disassembly);

const treportdef &repproductdisassembledef()
{
    static const treportdef def = assemblyrow(true);
    return def;
}
