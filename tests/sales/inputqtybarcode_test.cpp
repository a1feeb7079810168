// The quantity keypad as its callers use it: scans of the line's code,
// expressions typed on the keys or the keyboard, unreadable expressions,
// OK and Esc.
#include "sales/inputqtybarcode.h"
#include "dialogtexts.h"
#include "support/qtprint.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the shown quantity dialog with real key and mouse events and compares its fields, its
// total and the value handed back to the caller. A test calls run(), which opens the dialog
// through showinputqty, performs the test's steps while it is visible and closes it with a key.
// The steps work on d, the same dialog object that showinputqty shows, so they belong inside the
// callback given to run(). Error messages are collected in errors instead of being displayed.
class QtyKeypadDialog : public ::testing::Test {
protected:
    // The handler captures this fixture, and gtest builds a new fixture for each test, so it is
    // set again every time.
    void SetUp() override
    {
        d.showerror = [this](const QString &m) { errors << m; };
    }
    // Opens the keypad for product P1 with `qty`, lets `use` work the shown
    // dialog and closes it with `key` (F10 or Esc); returns what the caller's
    // quantity received (none: nothing).
    std::optional<double> run(double qty, const std::function<void()> &use, Qt::Key key = Qt::Key_F10)
    {
        // Stays empty unless the dialog's callback fires, which lets a test tell "nothing handed
        // over" from a quantity of 0.
        std::optional<double> received;
        showinputqty(
            QStringLiteral("P1"), [&received](double v) { received = v; }, qty,
            [&](QDialog &dialog) {
                dialog.show();
                dialog.activateWindow();
                // Focus and key events need an active window, so the steps wait for it.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                if (use)
                    use();
                // The closing key goes to whichever widget the steps left focused, as on a real
                // keyboard, so F10 and Esc must work from the scan box and the expression field
                // alike.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, key);
                EXPECT_FALSE(dialog.isVisible()) << "the key closed the dialog";
                return dialog.result();
            });
        return received;
    }
    void scan(const char *code)
    {
        // The box is not cleared first: a code left by a refused scan would run together with the
        // next one.
        d.wid->setFocus();
        QTest::keyClicks(d.wid, QString::fromLatin1(code));
        QTest::keyClick(d.wid, Qt::Key_Return);
    }
    void press(const QString &keys)
    {
        for (QChar c : keys) {
            // Digits index d.btn by their value. A character not listed here presses Back, which
            // is how the "B" standing for "<" works.
            QPushButton *b = c.isDigit() ? d.btn[c.digitValue()]
                             : c == u'.'        ? d.btndec
                             : c == u'+'        ? d.btnplus
                             : c == u'-'        ? d.btnmin
                             : c == u'x'        ? d.btnmul
                             : c == u'/'        ? d.btndiv
                             : c == u'('        ? d.btn_open
                             : c == u')'        ? d.btnclose
                                                : d.btnback;
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    tinputqtybarcodefo &d = inputqtybarcodefo();
    QStringList errors;
};

TEST_F(QtyKeypadDialog, EachScanOfTheLinesCodeCountsOnePiece)
{
    EXPECT_EQ(run(2, [this] {
                  EXPECT_EQ(d.wqty1->text(), QStringLiteral("2"));
                  for (int i = 0; i < 3; ++i)
                      scan("P1");
                  EXPECT_EQ(d.wqty1->text(), QStringLiteral("5"));
                  EXPECT_EQ(d.wexpression->text(), QStringLiteral("5"));
                  EXPECT_TRUE(d.wid->text().isEmpty());
                  // another product, or the line's product by its alias: nothing counted, the code stays
                  for (const char *other : {"P2", "8991001"}) {
                      // A refused code stays in the box, so without this the second pass would
                      // scan "P28991001".
                      d.wid->clear();
                      scan(other);
                      EXPECT_EQ(d.wid->text(), QString::fromLatin1(other));
                      EXPECT_EQ(d.total(), 5);
                  }
              }),
              std::optional<double>(5));
}

TEST_F(QtyKeypadDialog, ExpressionsOnTheKeysAndTheKeyboard)
{
    // One of keys and typed is set per case. In "12x3<<+4" the two Backs remove the 3 and the x,
    // leaving 12+4 = 16.
    struct Case {
        const char *what;
        const char *keys; // on the keypad ("x" multiplies, "<" is Back)
        const char *typed; // on the keyboard instead, when set
        const char *shown;
        double total;
    } cases[] = {
        {"keypad", "12x3+4", nullptr, "40", 40},
        {"keypad with brackets and a decimal", "(1.5+2)x2", nullptr, "7", 7},
        {"back takes the last key", "12x3<<+4", nullptr, "16", 16},
        {"keyboard", nullptr, "7/2", "3.5", 3.5},
        {"keyboard x and comma", nullptr, "2x1,5", "3", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto received = run(0, [&] {
            d.btnback->click(); // the opening "0" away
            if (c.keys)
                press(QString::fromLatin1(c.keys).replace(u'<', u'B'));
            else {
                d.wexpression->setFocus();
                QTest::keyClicks(d.wexpression, QString::fromLatin1(c.typed));
            }
            // Both ways of evaluating are covered: the Enter button for the keypad, Return in the
            // field for the keyboard.
            if (c.keys)
                d.btnenter->click();
            else
                QTest::keyClick(d.wexpression, Qt::Key_Return);
            EXPECT_EQ(d.wexpression->text(), QString::fromLatin1(c.shown));
            EXPECT_DOUBLE_EQ(d.total(), c.total);
            // For the first case the total goes from 40 to 41, and F10 hands over 41.
            scan("P1"); // a scan counts on from the result
            EXPECT_DOUBLE_EQ(d.total(), c.total + 1);
            ztest::screenshot(&d, QStringLiteral("inputqtybarcode"));
        });
        EXPECT_EQ(received, std::optional<double>(c.total + 1));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(QtyKeypadDialog, UnreadableExpressionSaysSoAndChangesNothing)
{
    // The keys follow the opening 4, so "+x" leaves a plus and a times sign with no number after
    // them.
    for (const char *bad : {"1x(", "+x", "x)"}) {
        SCOPED_TRACE(bad);
        errors.clear();
        const auto received = run(4, [&] {
            press(QString::fromLatin1(bad));
            const QString typed = d.wexpression->text();
            d.btnenter->click();
            // Ends only these steps when it fails, before errors[0] is read; run() still closes
            // the dialog.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_FALSE(errors[0].trimmed().isEmpty());
            EXPECT_EQ(d.wexpression->text(), typed);
            EXPECT_EQ(d.total(), 4);
            EXPECT_EQ(d.wqty1->text(), QStringLiteral("4"));
        });
        // The unreadable text still in the field does not keep F10 from handing over the 4.
        EXPECT_EQ(received, std::optional<double>(4));
    }
}

TEST_F(QtyKeypadDialog, EscLeavesTheCallersQuantityAndTheNextOpeningStartsFromIt)
{
    // The scan raised the dialog's total to 3, yet Esc hands over nothing.
    EXPECT_EQ(run(
                  2,
                  [this] {
                      scan("P1");
                      EXPECT_EQ(d.total(), 3);
                  },
                  Qt::Key_Escape),
              std::nullopt);
    EXPECT_EQ(run(2, [this] {
                  EXPECT_EQ(d.total(), 2);
                  EXPECT_EQ(d.wqty1->text(), QStringLiteral("2"));
                  // Back on an empty expression keeps it empty
                  d.btnback->click();
                  // The first Back removed the 2, so this one meets an empty expression.
                  d.btnback->click();
                  EXPECT_TRUE(d.wexpression->text().isEmpty());
                  d.btnenter->click(); // nothing to evaluate
                  EXPECT_EQ(d.total(), 2);
              }),
              std::optional<double>(2));
}

TEST_F(QtyKeypadDialog, TextsInBothLanguages)
{
    for (const char *file : {"english-standard.txt", "Indonesia.txt"}) {
        SCOPED_TRACE(file);
        ztest::shippedtexts texts(file);
        run(1, [this, file] {
            EXPECT_FALSE(d.windowTitle().isEmpty());
            // The two fields left out show values, not translated texts.
            for (QLabel *l : d.findChildren<QLabel *>())
                if (l != d.wqty1 && l != d.wexpression) {
                    EXPECT_FALSE(l->text().isEmpty());
                }
            // The first two letters, "en" and "In", keep the screenshots of the languages apart.
            ztest::screenshot(&d, QStringLiteral("inputqtybarcode-") + QString::fromLatin1(file).left(2));
        });
    }
}

} // namespace
