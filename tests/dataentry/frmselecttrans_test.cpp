#include "app/langtexts.h"
#include "dataentry/frmselecttrans.h"
#include "support/screenshot.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>
#include "support/testpaths.h"

TEST(TransactionKindPicker, TicksTheListedCodesAndJoinsTheTickedOnes)
{
    QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
    tfrmselecttransfo d;
    d.multiselect = true;
    struct Case {
        const char *name;
        const char *selected;
        QStringList ticked;
    } cases[] = {
        {"blanks around codes", " 1; 3 ", {"1", "3"}},
        {"unknown code ignored", "2;77;99", {"2", "99"}},
        {"empty list", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        d.wselected->setText(QString::fromLatin1(c.selected));
        d.frmselecttransfo_onshow();
        ASSERT_EQ(d.wgrid->rowCount(), 22);
        EXPECT_EQ(d.wgrid->item(20, 1)->text(), QStringLiteral("21"));
        EXPECT_EQ(d.wgrid->item(21, 1)->text(), QStringLiteral("99")); // 99 follows 21
        EXPECT_EQ(d.wgrid->item(4, 2)->text(), QStringLiteral("Moving"));
        QStringList got;
        for (int r = 0; r < 22; ++r)
            if (d.wgrid->item(r, 0)->checkState() == Qt::Checked)
                got << d.wgrid->item(r, 1)->text();
        EXPECT_EQ(got, c.ticked);
    }
    d.wselected->setText(QStringLiteral("3"));
    d.frmselecttransfo_onshow();
    d.toggle(21);
    d.toggle(0);
    EXPECT_EQ(d.wselected->text(), QStringLiteral("1;3;99"));
    d.show();
    ztest::screenshot(&d, QStringLiteral("frmselecttrans"));
    for (int r : {0, 2, 21})
        d.toggle(r);
    EXPECT_EQ(d.wselected->text(), QString());

    tfrmselecttransfo single;
    single.show();
    EXPECT_TRUE(single.wgrid->isColumnHidden(0));
    single.wgrid->setCurrentCell(4, 1);
    EXPECT_EQ(single.wselected->text(), QStringLiteral("5"));
    single.toggle(4); // no ticks without multiselect
    EXPECT_EQ(single.wgrid->item(4, 0)->checkState(), Qt::Unchecked);
    tlangtexts::instance().clearall();
}
