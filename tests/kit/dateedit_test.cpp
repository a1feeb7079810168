// The date box as its windows use it: an action reads the date being typed
// through commit() and stops when it was refused; Return on a refused date
// goes no further than the box; a box's date in a state file is the text
// the spin-style date boxes kept there.
#include "kit/apppath.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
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

// A box of a moment: the date typed as the date boxes take it, then the
// time under the time picture; what reads as no moment is refused naming
// both pictures and the moment stays. A box of a time of day keeps its day.
TEST(DateEdit, AMomentIsTypedDateFirstThenTimeAndOneThatIsNoneIsRefused)
{
    struct Case {
        kit::DateEdit::Kind kind;
        const char *typed; // nothing typed for none
        bool taken;
        QDateTime after;
    };
    using K = kit::DateEdit::Kind;
    const QDateTime start(QDate(2026, 12, 29), QTime(10, 15, 30));
    const QDate jan28(2027, 1, 28);
    const Case cases[] = {
        {K::DateTime, nullptr, true, start},                                  // the moment shown is no typing
        {K::DateTime, "280127190000", true, QDateTime(jan28, QTime(19, 0))},  // digits of both pictures
        {K::DateTime, "28-01-27 19:30", true, QDateTime(jan28, QTime(19, 30))}, // written out, seconds left out
        {K::DateTime, "28012027 1930", true, QDateTime(jan28, QTime(19, 30))},  // the date's digits, then the time's
        {K::DateTime, "280127", true, QDateTime(jan28, QTime(0, 0))},          // no time: midnight
        {K::DateTime, "31-02-27 10:00", false, start},                        // a day February has not
        {K::DateTime, "28-01-27 25:00", false, start},                        // an hour the day has not
        {K::DateTime, "20270128 1900", false, start},                         // the year first
        {K::DateTime, "", true, start},                                       // emptied: the moment stays
        {K::Time, "1930", true, QDateTime(start.date(), QTime(19, 30))},      // the time alone, on the box's day
        {K::Time, "19:30:05", true, QDateTime(start.date(), QTime(19, 30, 5))},
        {K::Time, "2530", false, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(nothing)");
        kit::DateEdit box;
        box.setKind(c.kind);
        box.setPictureFormat(QStringLiteral("dd-mm-yyyy"));
        box.setEditPictureFormat(QStringLiteral("dd-mm-yy"));
        box.setDateTime(start);
        EXPECT_EQ(box.text(), c.kind == K::Time ? QStringLiteral("10:15:30") : QStringLiteral("29-12-2026 10:15:30"));
        QStringList refusals;
        box.onrefuse = [&refusals](const QString &m) { refusals << m; };
        QSignalSpy edited(&box, &kit::DateEdit::dateTimeEdited);
        if (c.typed)
            typeover(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.commit(), c.taken);
        EXPECT_EQ(box.dateTime(), c.after);
        EXPECT_EQ(refusals.size(), c.taken ? 0 : 1);
        if (!c.taken)
            EXPECT_TRUE(refusals.value(0).contains(c.kind == K::Time ? QStringLiteral("type it as hh:nn:ss")
                                                                      : QStringLiteral("type it as dd-mm-yy hh:nn:ss")))
                << refusals.value(0).toStdString();
        EXPECT_EQ(edited.size(), c.after != start ? 1 : 0);
        EXPECT_TRUE(box.commit());
        EXPECT_EQ(refusals.size(), c.taken ? 0 : 1);
    }

    // The options' time pictures: typed and shown in theirs.
    kit::DateEdit::setDefaultPictures([](bool display, bool time) {
        if (time)
            return display ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss");
        return display ? QStringLiteral("dd-mm-yyyy") : QStringLiteral("dd-mm-yy");
    });
    kit::DateEdit box;
    box.setKind(K::DateTime);
    box.setDateTime(start);
    EXPECT_EQ(box.text(), QStringLiteral("29-12-2026 10:15"));
    EXPECT_EQ(box.editPicture(), QStringLiteral("dd-mm-yy hh:nn:ss"));
    typeover(box, QStringLiteral("280127193005"));
    EXPECT_TRUE(box.commit());
    EXPECT_EQ(box.dateTime(), QDateTime(jan28, QTime(19, 30, 5)));
    kit::DateEdit::setDefaultPictures({});

    // Up: a day on, at the same time; a date set keeps the time.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_TRUE(box.commit());
    EXPECT_EQ(box.dateTime(), QDateTime(QDate(2027, 1, 29), QTime(19, 30, 5)));
    box.setDate(QDate(2027, 3, 1));
    EXPECT_EQ(box.dateTime(), QDateTime(QDate(2027, 3, 1), QTime(19, 30, 5)));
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
    QFile::remove(file);
    {
        // a moment: the spin-style box's file keeps its time in the new box,
        // and the new box's file reads back into a spin-style one
        QDateTimeEdit old(QDateTime(QDate(2026, 2, 28), QTime(19, 30, 15)));
        kit::DateEdit box;
        box.setKind(kit::DateEdit::Kind::DateTime);
        roundtrip(old, box);
        EXPECT_EQ(box.dateTime(), QDateTime(QDate(2026, 2, 28), QTime(19, 30, 15)));
        QFile::remove(file);
        box.setDateTime(QDateTime(QDate(2027, 1, 28), QTime(8, 5)));
        QDateTimeEdit back;
        roundtrip(box, back);
        EXPECT_EQ(back.dateTime(), QDateTime(QDate(2027, 1, 28), QTime(8, 5)));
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
