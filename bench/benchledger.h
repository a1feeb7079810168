#pragma once
// What the save benchmarks share: a stock ledger holding other products'
// history before they measure, its size taken from the command line.
#include "support/testdb.h"

#include <string>

namespace zbench {

// Takes "--ledger N" out of the arguments (before the benchmark library
// reads them); `rows` keeps its value when it is not given.
inline void takeledgerarg(int &argc, char **argv, long &rows)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--ledger") {
            rows = std::stol(argv[i + 1]);
            for (int k = i; k + 2 <= argc; ++k)
                argv[k] = argv[k + 2];
            argc -= 2;
            return;
        }
}

// `rows` ledger rows of 1,000 other products (F0 .. F999), in closed lots of
// ten rows (one in, nine out), in one statement, so that the lot table is
// filled once.
inline void fillotherledger(ztest::RawConnection &raw, long rows)
{
    if (rows <= 0)
        return;
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype) select concat('H',seq div 10000),'2025-01-01'+interval "
             "(seq div 1000) minute,'HO','WH','S1',concat('F',seq%1000),'',if((seq div 1000)%10=0,9,0),"
             "if((seq div 1000)%10=0,0,1),600,concat('H',seq div 10000),concat('2025',lpad(seq div 10000,12,'0')),"
             "if((seq div 1000)%10=0,1,3) from seq_0_to_" +
             std::to_string(rows - 1));
    raw.exec("set foreign_key_checks=1");
    raw.exec("analyze table inventory");
}

} // namespace zbench
