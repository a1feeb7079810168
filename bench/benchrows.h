#pragma once
// The rows each side of a bench reads, printed and held to what the bench
// declares: a side that reads fewer rows than its size gives it, or two
// sides whose counts differ otherwise than the bench says they do, fail the
// bench (its exit status), so that a figure which measured nothing never
// passes as a fast one.
//
//   benchrows::sides("one product's card", report, bare, 250, 1); // the opening line
//   ...
//   return benchrows::exitcode();
#include <cstdio>
#include <string>

namespace benchrows {

inline int &failures()
{
    static int n = 0;
    return n;
}

inline void fail(const std::string &what)
{
    ++failures();
    std::printf("ROWS WRONG: %s\n", what.c_str());
}

// One side alone: it read `rows`, its size gives it `least` at least.
inline void side(const char *what, const char *which, long long rows, long long least)
{
    std::printf("%s: %s read %lld rows (at least %lld)\n", what, which, rows, least);
    if (rows < least)
        fail(std::string(what) + ": " + which + " read " + std::to_string(rows) + " rows, fewer than " +
             std::to_string(least));
}

// Both sides: each reads `least` rows at least, and the report reads the
// bare side's rows and `more` besides (a line of its own, such as an
// opening balance; negative where it reads fewer by design).
inline void sides(const char *what, long long report, long long bare, long long least, long long more = 0)
{
    std::printf("%s: report %lld rows, bare %lld rows (declared: report = bare%s%lld; at least %lld)\n", what, report,
                bare, more < 0 ? " - " : " + ", more < 0 ? -more : more, least);
    if (report < least || bare < least)
        fail(std::string(what) + ": a side read fewer rows than " + std::to_string(least));
    if (report != bare + more)
        fail(std::string(what) + ": the report read " + std::to_string(report) + " rows to the bare side's " +
             std::to_string(bare) + ", not " + std::to_string(bare + more));
}

// Both sides whose counts agree otherwise: `agrees` says whether they do,
// `declared` says how.
template <class F>
void sides(const char *what, long long report, long long bare, long long least, F agrees, const char *declared)
{
    std::printf("%s: report %lld rows, bare %lld rows (declared: %s; at least %lld)\n", what, report, bare, declared,
                least);
    if (report < least || bare < least)
        fail(std::string(what) + ": a side read fewer rows than " + std::to_string(least));
    if (!agrees(report, bare))
        fail(std::string(what) + ": the report read " + std::to_string(report) + " rows to the bare side's " +
             std::to_string(bare) + ", not as declared (" + declared + ")");
}

// The bench's exit status: 1 when a count was wrong.
inline int exitcode()
{
    if (failures())
        std::printf("%d row count(s) wrong: the figures above measured less than they say\n", failures());
    return failures() ? 1 : 0;
}

} // namespace benchrows
