#include "dataentry/frmtopdialog.h"
#include "support/screenshot.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

TEST(TermOfPaymentDialog, ComposesTheTextFromTheThreeNumbers)
{
    struct Case {
        const char *name;
        int discdays;
        double percent;
        int netdays;
        const char *text;
    } cases[] = {
        {"discount and net", 10, 2, 30, "2/10 N/30"},
        {"no discount days loses the percent", 0, 5, 30, "N/30"},
        {"all zero", 0, 0, 0, ""},
        {"discount only", 7, 1.5, 0, "1.5/7"},
    };
    tfrmtopdialogfo d;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        d.wearlydiscdays->setValue(c.discdays);
        d.wearlydiscvalue->setValue(c.percent);
        d.wduedays->setValue(c.netdays);
        EXPECT_EQ(d.wtopstring->text(), QString::fromLatin1(c.text));
    }
    d.setterms(QStringLiteral("3/15 N/45"));
    EXPECT_EQ(d.wearlydiscdays->value(), 15);
    EXPECT_DOUBLE_EQ(d.wearlydiscvalue->value(), 3);
    EXPECT_EQ(d.wduedays->value(), 45);
    EXPECT_EQ(d.wtopstring->text(), QStringLiteral("3/15 N/45"));
    d.show();
    ztest::screenshot(&d, QStringLiteral("frmtopdialog"));
    d.tbutton2->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
