// The giro execution date dialog: every field is set anew for each giro,
// the date can be locked, the company's rate is never typed, and the focus
// is on the date whenever it opens.
#include "app/langtexts.h"
#include "finance/frmexecgiro.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

TEST(ExecGiroDialog, EachGiroIsShownWithItsOwnValuesAndOnlyOkConfirms)
{
    QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));

    tfrmexecgirofo dialog;
    texecgiro first{getcaption(QStringLiteral("cap_pullgiro")), QStringLiteral("Giro"), QStringLiteral("BG-1"), 1500,
                    QStringLiteral("USD"), QDate(2026, 4, 2), true, 15000, 1, QStringLiteral("IDR")};
    dialog.fill(first);
    EXPECT_EQ(s(dialog.windowTitle()), "Execute a Giro Received");
    EXPECT_EQ(s(dialog.wpaymentref->text()), "BG-1");
    EXPECT_TRUE(dialog.wdate->isReadOnly());
    EXPECT_EQ(dialog.wdate->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.rateused(), 15000);
    EXPECT_EQ(s(dialog.lblratedefault->text()), s(getstr(QStringLiteral("str_exchangerate"))) + " IDR");
    EXPECT_TRUE(dialog.wratedefault->isReadOnly());
    for (QLineEdit *e : {dialog.wpaymenttype, dialog.wpaymentref, dialog.wgiro, dialog.wcurrtrans})
        EXPECT_TRUE(e->isReadOnly());

    // the next giro: nothing of the first one stays
    texecgiro second{getcaption(QStringLiteral("cap_pushgiro")), QStringLiteral("Cheque"), QStringLiteral("CQ-9"), 20,
                     QStringLiteral("IDR"), QDate(2026, 5, 1), false, 1, 1, QStringLiteral("IDR")};
    dialog.fill(second);
    EXPECT_EQ(s(dialog.windowTitle()), "Execute a Giro Given");
    EXPECT_EQ(s(dialog.wpaymenttype->text()), "Cheque");
    EXPECT_EQ(s(dialog.wcurrtrans->text()), "IDR");
    EXPECT_FALSE(dialog.wdate->isReadOnly());
    EXPECT_EQ(dialog.rateused(), 1);
    EXPECT_EQ(dialog.date(), QDate(2026, 5, 1));

    // OK confirms with what was typed; Cancel does not
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget() == nullptr || dialog.wdate->isAncestorOf(QApplication::focusWidget()) ||
                  QApplication::focusWidget() == dialog.wdate,
              true);
    dialog.wrateused->setValue(14500);
    dialog.btnok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.rateused(), 14500);
    dialog.fill(second);
    dialog.show();
    dialog.btncancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
