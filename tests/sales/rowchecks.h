#pragma once
// What the tests of document rows check a row against: the columns of the
// schema map, the language keys of a language source, the right ids of the
// rights catalogue.
#include "support/testpaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace ztest::rows {

inline std::map<std::string, std::set<std::string>> schemamap()
{
    std::map<std::string, std::set<std::string>> m;
    std::ifstream in(zomreltest::sourcePath("/tests/data/schema_map.txt").toStdString());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string table, col;
        ls >> table;
        while (ls >> col)
            m[table].insert(col.substr(0, col.find(':')));
    }
    return m;
}

inline std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (f.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0)
                keys.insert(line.left(eq).trimmed().toStdString());
    return keys;
}

inline std::set<std::string> rightids()
{
    std::set<std::string> ids;
    QFile f(zomreltest::sourcePath("/data/db/parts/rights.sql"));
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(QStringLiteral("\\('(\\d{6})'"));
        auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
        while (it.hasNext())
            ids.insert(it.next().captured(1).toStdString());
    }
    return ids;
}

} // namespace ztest::rows
