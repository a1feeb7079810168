// The giro execution date dialog: every field is set anew for each giro,
// the date can be locked, the company's rate is never typed, and the focus
// is on the date whenever it opens.
#include "app/langtexts.h"
#include "finance/frmexecgiro.h"
#include "kit/widgets/dateedit.h"
#include "support/testpaths.h"

#include <QApplication>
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

// The execution date typed day first by keys, then Return (the default
// button): the giro is executed on the day typed, without leaving the box
// first; a date that is none keeps the dialog open on the date it had.
TEST(ExecGiroDialog, TheDateTypedIsTheOneConfirmedAndADateThatIsNoneKeepsTheDialogOpen)
{
    tfrmexecgirofo dialog;
    texecgiro giro{QStringLiteral("Giro"), QStringLiteral("Cheque"), QStringLiteral("CQ-9"), 20,
                   QStringLiteral("IDR"), QDate(2026, 5, 1), false, 1, 1, QStringLiteral("IDR")};
    dialog.fill(giro);
    dialog.wdate->setEditPictureFormat(QStringLiteral("dd-mm-yy"));
    QStringList refusals;
    dialog.wdate->onrefuse = [&refusals](const QString &m) { refusals << m; };
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.wdate);
    dialog.wdate->selectAll();
    QTest::keyClicks(dialog.wdate, QStringLiteral("310426"));
    QTest::keyClick(dialog.wdate, Qt::Key_Return);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.date(), QDate(2026, 5, 1));
    dialog.wdate->selectAll();
    QTest::keyClicks(dialog.wdate, QStringLiteral("290426"));
    QTest::keyClick(dialog.wdate, Qt::Key_Return);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.date(), QDate(2026, 4, 29));
}

} // namespace
