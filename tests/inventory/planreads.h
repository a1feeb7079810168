#pragma once
// The steps of a statement's plan on the stock tables, from EXPLAIN: what a
// test of a reader on a long history looks at (no scan of a table, no step
// reading many rows). A row filter built from another index of the table
// reads that index's range: it is a step of its own.
#include "support/testdb.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ztest {

struct tplanstep {
    std::string table, access;
    long rows = 0;
};

namespace planreads {
// The text of the value after `"key": ` at the object's own level (not in
// an object nested in it), between `from` and `to`.
inline std::string own(const std::string &json, size_t from, size_t to, const std::string &key)
{
    int depth = 0;
    const std::string tag = "\"" + key + "\": ";
    for (size_t i = from; i < to; ++i) {
        const char c = json[i];
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        else if (depth == 0 && json.compare(i, tag.size(), tag) == 0) {
            size_t b = i + tag.size(), e = b;
            if (json[b] == '"')
                e = json.find('"', ++b);
            else
                while (e < to && (isdigit(static_cast<unsigned char>(json[e])) || json[e] == '.'))
                    ++e;
            return json.substr(b, e - b);
        }
    }
    return {};
}
// The end of the object whose body begins at `from`.
inline size_t close(const std::string &json, size_t from)
{
    int depth = 0;
    for (size_t i = from; i < json.size(); ++i) {
        if (json[i] == '{')
            ++depth;
        else if (json[i] == '}' && depth-- == 0)
            return i;
    }
    return json.size();
}
} // namespace planreads

// The steps on `tables` of a plan in EXPLAIN FORMAT=JSON.
inline std::vector<tplanstep> planstepsof(const std::string &json,
                                          const std::vector<std::string> &tables = {"inventory", "stocklot"})
{
    std::vector<tplanstep> out;
    for (size_t at = json.find("\"table\": {"); at != std::string::npos; at = json.find("\"table\": {", at + 1)) {
        const size_t from = at + 10, to = planreads::close(json, from);
        const std::string table = planreads::own(json, from, to, "table_name");
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            continue;
        out.push_back({table, planreads::own(json, from, to, "access_type"),
                       std::stol("0" + planreads::own(json, from, to, "rows"))});
        const size_t filter = json.find("\"rowid_filter\": {", from);
        if (filter != std::string::npos && filter < to) {
            const size_t f = filter + 17;
            out.push_back({table, "rowid_filter", std::stol("0" + planreads::own(json, f, planreads::close(json, f),
                                                                                 "rows"))});
        }
    }
    return out;
}

// The steps on the stock tables of the plan of `sql`.
inline std::vector<tplanstep> stockplan(RawConnection &raw, const std::string &sql)
{
    const std::vector<std::string> plan = raw.column("explain format=json " + sql);
    return plan.size() == 1 ? planstepsof(plan[0]) : std::vector<tplanstep>{};
}

} // namespace ztest
