// Stock rows (inventory) and journal lines (journaltrans) are written and
// removed by the stock ledger and the journal writer only, so that a rule
// on them (a closed period, a cost correction) holds for every document.
// The sources outside the engines are read for a statement of their own.
#include "support/testpaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(LedgerWriters, NoStatementOutsideTheLedgersWritesStockOrJournalRows)
{
    const QString root = zomreltest::sourcePath("/");
    // The engines themselves, and writers of other files than the company
    // database: the shipment file is an SQLite file of its own.
    const QStringList owners{QStringLiteral("ledger/"), QStringLiteral("inventory/engine/productshipment.cpp")};
    // The unit change of a product rescales the quantities of its rows.
    const QStringList allowed{QStringLiteral("masterdata/products.cpp")};
    const QRegularExpression writes(QStringLiteral("\\b(delete\\s+from|insert\\s+into|update)\\s+(inventory|journaltrans)\\b"),
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    int read = 0;
    for (const char *folder : {"admin", "app", "consignment", "dataentry", "finance", "inventory", "masterdata",
                               "payroll", "pos", "purchasing", "rental", "sales"}) {
        QDirIterator it(root + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(root.size());
            bool skip = allowed.contains(rel);
            for (const QString &o : owners)
                skip = skip || rel.startsWith(o);
            if (skip)
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            ++read;
            int line = 0;
            for (const QByteArray &text : f.readAll().split('\n')) {
                ++line;
                if (writes.match(QString::fromUtf8(text)).hasMatch())
                    found << rel + u':' + QString::number(line);
            }
        }
    }
    EXPECT_GT(read, 50);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
