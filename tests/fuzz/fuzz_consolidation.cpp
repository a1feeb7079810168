// Consolidation files (SQLite): a file is opened and checked or refused
// with tconsolidationrefusal. A file taken has the program's version and
// kind 1, and says how many statements it holds: reading them gives that
// many, and each is either refused by the statement check with a reason
// or names a table of the database.
#include "admin/consolidation.h"
#include "app/version.h"
#include "fuzzfile.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QCoreApplication>();
    using zfuzz::expect;
    const QString path = zfuzz::writeinput(zfuzz::bytes(data, size), "consolidation.zie");
    tconsolidationfile f;
    try {
        f = readconsolidationfile(path);
    } catch (const tconsolidationrefusal &e) {
        expect(!e.key().isEmpty() || !e.detail().isEmpty(), "refusal without a message");
        return 0;
    }
    expect(f.version == schemaversion && f.kind == 1, "a file of another version or kind is taken");
    expect(f.count >= 0, "a negative statement count");
    QStringList statements;
    try {
        statements = consolidationstatements(path, 0, f.count + 1);
    } catch (const tconsolidationrefusal &) {
        return 0; // a damaged table of statements is refused when read
    }
    expect(statements.size() == f.count, "the file holds another number of statements than it says");
    static const QSet<QString> tables = {QStringLiteral("product"), QStringLiteral("customer"),
                                         QStringLiteral("inventory")};
    for (const QString &s : statements) {
        if (!consolidationstatementproblem(s, tables).isEmpty())
            continue;
        QString body = s.trimmed(); // as the import runs it
        while (body.endsWith(QLatin1Char(';')))
            body = body.chopped(1).trimmed();
        expect(tables.contains(statementtable(body)), "a statement taken for a table not there", s.toStdString());
    }
    return 0;
}
