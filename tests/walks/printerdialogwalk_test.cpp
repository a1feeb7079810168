// The printer dialog through the program: the customer balance printed by
// F7, the action dialog's Printer chosen by keys and its Setting button
// clicked. What is typed and chosen in the dialog is what the printer object
// keeps: OK takes it (the printer chosen, the page turned before the paper
// is picked, copies rounded, the page range, the margins) and the printout
// follows it; the dialog opened again shows it; Escape and Cancel in the
// dialog change nothing but the printer chosen in it.
#include "reports/reportframe.h"
#include "support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PrinterDialogWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        before = tuniversalprinter::setprintsystem(printer);
    }
    void TearDown() override
    {
        tuniversalprinter::setprintsystem(before);
        ProgramWalk::TearDown();
    }
    // F7 in the balance window; in the action dialog Printer chosen by keys,
    // Setting clicked and `setup` run on the printer dialog (which leaves
    // it), then the action dialog left by OK (`print`) or Cancel.
    void printwith(QWidget *w, const std::function<void(QDialog &)> &setup, bool print)
    {
        bool actions = false, dialog = false;
        onmodal([&](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            actions = true;
            bool chosen = false;
            EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
            onmodal([&](QWidget &m) {
                auto *d = qobject_cast<QDialog *>(&m);
                if (!d || d->objectName() != QLatin1String("tpagesetupdlgfo"))
                    return false;
                dialog = true;
                activate(d);
                setup(*d);
                QApplication::processEvents();
                return true;
            }, 100, &modal);
            QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnsetting")), Qt::LeftButton);
            QApplication::processEvents();
            activate(&modal);
            QTest::mouseClick(modal.findChild<QPushButton *>(QString::fromLatin1(print ? "btnok" : "btncancel")),
                              Qt::LeftButton);
            return true;
        }, 200);
        barkey(w, Qt::Key_F7);
        settle();
        EXPECT_TRUE(actions);
        EXPECT_TRUE(dialog);
    }
    template <class T> static T *field(QDialog &d, const char *name)
    {
        T *f = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // The size of the first page of a printed stream, in points.
    static QString mediabox(const QByteArray &pdf)
    {
        const QRegularExpression box(QStringLiteral("/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]"));
        const auto m = box.match(QString::fromLatin1(pdf));
        return m.hasMatch() ? m.captured(1) + QLatin1Char('x') + m.captured(2) : QString();
    }
    std::shared_ptr<ztest::KeptPrinter> printer =
        std::make_shared<ztest::KeptPrinter>(std::vector<std::string>{"Counter", "Office"});
    std::shared_ptr<PrintSystem> before;
};

TEST_F(PrinterDialogWalk, WhatIsTypedIntoThePrinterDialogIsKeptAndPrintedByOnlyAfterOk)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    openmenu<treportframefo>("sales|reports|repcustomerbalance");
    treportframefo *w = nullptr;
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().unit) == "repcustomerbalance")
            w = r;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));

    // the first time: the default printer, portrait, one copy, all pages;
    // Office, landscape, then Letter, 2.6 copies, page 1, left margin 15
    printwith(w, [&](QDialog &d) {
        ztest::screenshot(&d, QStringLiteral("printer-dialog"));
        auto *printers = field<QComboBox>(d, "cprinters");
        EXPECT_EQ(s(printers->currentText()), "Counter");
        EXPECT_TRUE(field<QRadioButton>(d, "cportrait")->isChecked());
        EXPECT_TRUE(field<QRadioButton>(d, "callpages")->isChecked());
        EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 1.0);
        pickrow(printers, printers->findText(QStringLiteral("Office")));
        auto *landscape = field<QRadioButton>(d, "clandscape");
        QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(10, landscape->height() / 2)); // on its mark
        EXPECT_TRUE(landscape->isChecked());
        auto *papers = field<QComboBox>(d, "cpapers");
        pickrow(papers, papers->findText(QStringLiteral("Letter")));
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperwidth")->value(), 279.4); // as turned
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperheight")->value(), 215.9);
        type(field<QDoubleSpinBox>(d, "edcopies"), QStringLiteral("2.6"));
        type(field<QLineEdit>(d, "crangestring"), QStringLiteral("1"));
        EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
        type(field<QDoubleSpinBox>(d, "cleft"), QStringLiteral("15"));
        ztest::screenshot(&d, QStringLiteral("printer-dialog-typed"));
        modalkey(d, Qt::Key_Tab);
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    EXPECT_EQ(printer->queues[0], "Office");
    EXPECT_EQ(printer->copies[0], 3);
    EXPECT_EQ(s(mediabox(printer->jobs[0])), "792x612"); // Letter on its side, in points

    // again: the dialog shows what was taken; 5 copies and Escape, then 7
    // copies and Cancel, and the action dialog cancelled: nothing printed
    struct tcase {
        const char *copies;
        bool escape;
    } const cases[] = {{"5", true}, {"7", false}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.copies);
        printwith(w, [&](QDialog &d) {
            EXPECT_EQ(s(field<QComboBox>(d, "cprinters")->currentText()), "Office");
            EXPECT_TRUE(field<QRadioButton>(d, "clandscape")->isChecked());
            EXPECT_EQ(s(field<QComboBox>(d, "cpapers")->currentText()), "Letter");
            EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperwidth")->value(), 279.4);
            EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 3.0);
            EXPECT_EQ(s(field<QLineEdit>(d, "crangestring")->text()), "1");
            EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
            EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cleft")->value(), 15.0);
            type(field<QDoubleSpinBox>(d, "edcopies"), QString::fromLatin1(c.copies));
            if (c.escape) {
                modalkey(d, Qt::Key_Escape);
            } else {
                activate(&d);
                QTest::mouseClick(field<QPushButton>(d, "btncancel"), Qt::LeftButton);
            }
        }, false);
        EXPECT_EQ(printer->jobs.size(), 1u);
    }
    // printed once more as it stands: three copies on Office again
    printwith(w, [&](QDialog &d) {
        EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 3.0);
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 2u);
    EXPECT_EQ(printer->queues[1], "Office");
    EXPECT_EQ(printer->copies[1], 3);
    EXPECT_EQ(s(mediabox(printer->jobs[1])), "792x612");

    // the other printer chosen and the dialog left by Escape: the printer
    // chosen stays (it is set as it is chosen), the rest as it was
    printwith(w, [&](QDialog &d) {
        auto *printers = field<QComboBox>(d, "cprinters");
        activate(printers);
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Up); // from Office
        QApplication::processEvents();
        EXPECT_EQ(s(printers->currentText()), "Counter");
        type(field<QDoubleSpinBox>(d, "edcopies"), QStringLiteral("4"));
        modalkey(d, Qt::Key_Escape);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 3u);
    EXPECT_EQ(printer->queues[2], "Counter");
    EXPECT_EQ(printer->copies[2], 3);
}

} // namespace
