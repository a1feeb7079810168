#pragma once
// What the save benchmarks share: a stock ledger holding other products'
// history before they measure, its size taken from the command line.
#include "support/testdb.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace zbench {

// Takes "NAME N" out of the arguments (before the benchmark library reads
// them); `value` keeps its value when it is not given.
inline void takecountarg(int &argc, char **argv, const char *name, long &value)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) {
            value = std::stol(argv[i + 1]);
            for (int k = i; k + 2 <= argc; ++k)
                argv[k] = argv[k + 2];
            argc -= 2;
            return;
        }
}

// Takes "--ledger N" out of the arguments.
inline void takeledgerarg(int &argc, char **argv, long &rows) { takecountarg(argc, argv, "--ledger", rows); }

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

// This process's CPU time so far, in seconds.
inline double clientcpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The test server's CPU time so far, in seconds (its user and system time
// as the kernel counts them, in its clock ticks), or -1 when it cannot be
// read (a server on another host). The server of ZOMREL_TEST_DB_DIR serves
// the bench alone, so what it spends between two readings is the bench's.
inline double servercpu()
{
    const char *dir = std::getenv("ZOMREL_TEST_DB_DIR");
    if (!dir)
        return -1;
    long pid = 0;
    if (!(std::ifstream(std::string(dir) + "/mysqld.pid") >> pid) || pid <= 0)
        return -1;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // the fields after the command's name (which may hold spaces): state is
    // the third field, user and system time the 14th and 15th
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    unsigned long long user = 0, sys = 0;
    if (std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &sys) != 2)
        return -1;
    return static_cast<double>(user + sys) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Wall time, client CPU and server CPU summed over the runs of one side of
// a comparison.
struct tsidetimes {
    double wall = 0, client = 0, server = 0;
};

} // namespace zbench
