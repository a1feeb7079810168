// The date box as its windows use it: an action reads the date being typed
// through commit() and stops when it was refused; Return on a refused date
// goes no further than the box; a box's date in a state file is the text
// the spin-style date boxes kept there.
#include "kit/apppath.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Types `text` over the box's date as a user does (the date selected first).
void typeover(kit::DateEdit &box, const QString &text)
{
    box.selectAll();
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Delete);
    else
        QTest::keyClicks(&box, text);
}

TEST(DateEdit, CommitTakesWhatIsTypedAndSaysWhenItRefusedIt)
{
    struct Case {
        const char *typed; // nothing typed for none
        bool taken;
        QDate after;
    };
    const QDate start(2026, 12, 29);
    const Case cases[] = {
        {nullptr, true, start},                   // the date shown is no typing
        {"280127", true, QDate(2027, 1, 28)},     // digits under the edit picture
        {"28-01-2027", true, QDate(2027, 1, 28)}, // written out
        {"31-02-2027", false, start},             // a day February has not
        {"20270128", false, start},               // the year first
        {"", true, start},                        // emptied: the date stays (the box may not be empty)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(nothing)");
        kit::DateEdit box(start);
        box.setPictureFormat(QStringLiteral("dd-mm-yyyy"));
        box.setEditPictureFormat(QStringLiteral("dd-mm-yy"));
        QStringList refusals;
        box.onrefuse = [&refusals](const QString &m) { refusals << m; };
        QSignalSpy edited(&box, &kit::DateEdit::dateEdited);
        if (c.typed)
            typeover(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.commit(), c.taken);
        EXPECT_EQ(box.date(), c.after);
        EXPECT_EQ(refusals.size(), c.taken ? 0 : 1);
        if (!c.taken)
            EXPECT_TRUE(refusals.value(0).contains(QStringLiteral("type it as dd-mm-yy"))) << refusals.value(0).toStdString();
        EXPECT_EQ(edited.size(), c.after != start ? 1 : 0);
        // nothing typed any more: a second commit takes nothing and refuses nothing
        EXPECT_TRUE(box.commit());
        EXPECT_EQ(refusals.size(), c.taken ? 0 : 1);
    }
    // a date set by the program is no date the user entered
    kit::DateEdit box(start);
    QSignalSpy changed(&box, &kit::DateEdit::dateChanged);
    QSignalSpy edited(&box, &kit::DateEdit::dateEdited);
    box.setDate(QDate(2027, 3, 1));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(edited.size(), 0);
}

// Return in a dialog's date box: a date taken goes on to the default button
// (the dialog is accepted with it); a date refused stops at the box, so
// the dialog is not accepted with the date it kept.
TEST(DateEdit, ReturnOnARefusedDateGoesNoFurtherThanTheBox)
{
    QDialog dialog;
    auto *box = new kit::DateEdit(QDate(2026, 12, 29), &dialog);
    box->setEditPictureFormat(QStringLiteral("dd-mm-yy"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *lay = new QVBoxLayout(&dialog);
    lay->addWidget(box);
    lay->addWidget(ok);
    QStringList refusals;
    box->onrefuse = [&refusals](const QString &m) { refusals << m; };
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    QApplication::processEvents();

    typeover(*box, QStringLiteral("310227"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_EQ(box->date(), QDate(2026, 12, 29));

    typeover(*box, QStringLiteral("280227"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(box->date(), QDate(2027, 2, 28));
}

// The date boxes that replaced spin-style ones keep their dates in the same
// state-file text: a file either wrote reads into the other, and a box that
// may be empty is kept empty.
TEST(DateEdit, AStateFileKeepsTheDateInTheTextOfTheSpinStyleBoxes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    kit::setapppath(dir.path());
    const QString file = dir.filePath(QStringLiteral("sample.sta"));
    auto roundtrip = [&file](QWidget &from, QWidget &into) {
        {
            kit::StatFile f(nullptr, file);
            f.keep(&from, QStringLiteral("wdate"));
            f.writeStat();
        }
        kit::StatFile f(nullptr, file);
        f.keep(&into, QStringLiteral("wdate"));
        f.readStat();
    };
    {
        QDateEdit old;
        old.setDate(QDate(2026, 2, 28));
        kit::DateEdit box;
        roundtrip(old, box);
        EXPECT_EQ(box.date(), QDate(2026, 2, 28));
    }
    QFile::remove(file);
    {
        kit::DateEdit box(QDate(2027, 1, 28));
        QDateEdit old;
        roundtrip(box, old);
        EXPECT_EQ(old.date(), QDate(2027, 1, 28));
    }
    {
        kit::DateEdit empty;
        empty.setNullable(true);
        kit::DateEdit back(QDate(2026, 5, 6));
        back.setNullable(true);
        roundtrip(empty, back);
        EXPECT_FALSE(back.date().isValid());
    }
    kit::setapppath({});
}

} // namespace
