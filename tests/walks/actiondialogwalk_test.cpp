// The report's action dialog through the program: the customer balance
// printed by F7. The dialog lists what a run can do, each with its
// description; Setting says there is nothing to set for a file, and does
// nothing where it has nothing; unticked, the dialog is not asked again by
// that window, which goes straight to the output chosen last; the window
// opened again asks again; Cancel prints nothing.
#include "reports/reportframe.h"
#include "support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLabel>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ActionDialogWalk : public ztest::ProgramWalk {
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
    treportframefo *balancewindow()
    {
        openmenu<treportframefo>("sales|reports|repcustomerbalance");
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == "repcustomerbalance")
                return r;
        return nullptr;
    }
    // F7 in `w`; `act` run on the action dialog when one comes (true in
    // `seen`), which it leaves.
    void f7(QWidget *w, bool &seen, const std::function<void(QWidget &)> &act)
    {
        seen = false;
        onmodal([&](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            seen = true;
            act(modal);
            return true;
        }, 100, w);
        barkey(w, Qt::Key_F7);
        settle();
    }
    std::shared_ptr<ztest::KeptPrinter> printer = std::make_shared<ztest::KeptPrinter>();
    std::shared_ptr<PrintSystem> before;
};

TEST_F(ActionDialogWalk, ItListsTheOutputsWithTheirTextsAndUntickedGoesStraightToTheLastOne)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));

    bool seen = false;
    QStringList listed, pdftext;
    QString nothingmessage;
    int htmlmessages = -1;
    f7(w, seen, [&](QWidget &modal) {
        auto *actions = modal.findChild<QComboBox *>(QStringLiteral("cactions"));
        auto *description = modal.findChild<QLabel *>(QStringLiteral("cdescription"));
        ASSERT_TRUE(actions && description);
        for (int i = 0; i < actions->count(); ++i)
            listed << actions->itemText(i);
        bool chosen = false;
        // Save to PDF File: its description; Setting has nothing to set
        ASSERT_TRUE(chooseaction(modal, "Save to PDF File", &chosen) && chosen);
        pdftext << description->text();
        messages.clear();
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnsetting")), Qt::LeftButton);
        QApplication::processEvents();
        nothingmessage = messages.join(u'|');
        // Save to HTML File: Setting does nothing at all
        ASSERT_TRUE(chooseaction(modal, "Save to HTML File", &chosen) && chosen);
        messages.clear();
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnsetting")), Qt::LeftButton);
        QApplication::processEvents();
        htmlmessages = int(messages.size());
        EXPECT_EQ(QApplication::activeModalWidget(), &modal);
        // Printer, the box unticked by Space, OK
        ASSERT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
        pdftext << description->text();
        auto *again = modal.findChild<QCheckBox *>(QStringLiteral("showagain"));
        ASSERT_TRUE(again && again->isChecked());
        activate(again);
        again->setFocus();
        QTest::keyClick(again, Qt::Key_Space);
        EXPECT_FALSE(again->isChecked());
        activate(&modal);
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Design Report"), QStringLiteral("Preview (Screen)"),
                                   QStringLiteral("Printer"), QStringLiteral("Save to PostScript File"),
                                   QStringLiteral("Save to PDF File"), QStringLiteral("Save to text (CSV) File"),
                                   QStringLiteral("Save to HTML File"), QStringLiteral("Save to Excel File"),
                                   QStringLiteral("Save to OpenOffice File")}));
    EXPECT_EQ(pdftext,
              (QStringList{QStringLiteral("Save to PDF (Portable Document Format) file and than can be viewed with "
                                          "PDF Reader Application like Adobe Acrobat Reader, etc."),
                           QStringLiteral("Print report on general printer like LaserJet, InkJet, Dot Matrix, etc.")}));
    EXPECT_EQ(s(nothingmessage), "This feature does not need to be configured!");
    EXPECT_EQ(htmlmessages, 0);
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));

    // unticked: F7 prints at once, no dialog asked
    f7(w, seen, [](QWidget &modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_FALSE(seen);
    EXPECT_EQ(printer->jobs.size(), 2u) << s(messages.join(u'\n'));

    // the window opened again asks again; Cancel prints nothing
    answer = QMessageBox::Yes;
    w->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = balancewindow();
    ASSERT_NE(w, nullptr);
    f7(w, seen, [](QWidget &modal) {
        activate(&modal);
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btncancel")), Qt::LeftButton);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(printer->jobs.size(), 2u);
}

} // namespace
