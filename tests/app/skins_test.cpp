/*
 * Tests themes from start-up to the editors in a temporary program folder that holds two good
 * themes and four damaged ones. An active skin changes the palette of the whole application, so
 * the fixture remembers the palette and checks after each test that it is back. No user is needed:
 * hooks answer the dialogs, the handlers of the windows are called directly, and saved themes are
 * read back with a second skin object. The tests at the end use the element and face editors
 * alone, without a theme.
 */
#include "app/frmchangeskin.h"
#include "app/frmoptions.h"
#include "app/qvfaceedit.h"
#include "app/qvthemeedit.h"
#include "app/startup.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/qvskin.h"
#include "kit/skinwidgets.h"
#include "kit/sound.h"
#include "kit/statdata.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using namespace kit::skc;

std::string s(const QString &t) { return t.toStdString(); }

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the callers.
QByteArray readall(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with the shipped themes, one damaged theme per kind of
// damage, and a configuration naming a theme.
class SkinApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setapppath(appdir.path() + '/');
        kit::SoundPlayer::instance().setenabled(false);
        // Answers each message box with OK and keeps its text, so that no test waits for a user
        // and the tests can count the messages. The hook points to this fixture and has to be
        // removed in TearDown, before the fixture is gone.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return QMessageBox::Ok;
        });
        QDir().mkpath(appdir.path() + QStringLiteral("/themes"));
        QDir().mkpath(appdir.path() + QStringLiteral("/config"));
        for (const char *t : {"smooth-blue", "sandstone"})
            QFile::copy(zomreltest::stagedPath("/themes/") + QString::fromLatin1(t) + QStringLiteral(".thm"),
                        theme(QString::fromLatin1(t)));
        // The length is given because the text holds zero bytes: counted by its closing zero it
        // would end after the first eight bytes.
        write(QStringLiteral("binary"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        // The start of a good theme, so reading goes well for a while before the text ends too
        // early.
        write(QStringLiteral("cutoff"), readall(theme(QStringLiteral("smooth-blue"))).left(700));
        // The digits are proper hexadecimal, but the bytes they stand for begin like a GIF, so the
        // fault shows only after decoding.
        write(QStringLiteral("gif"), "[Copyright]\nCreator=x\n[Button-Face]\nface-image=" + kit::toHexText("GIF89a").toLatin1() + "\n");
        // Five digits cannot form whole bytes.
        write(QStringLiteral("oddhex"), "[Copyright]\nCreator=x\n[Button-Face]\nface-image=89504\n");
        config = appdir.path() + QStringLiteral("/config/config.sta");
        QFile c(config);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("[skintype]\nvalue=binary\n");
        // Taken before any skin is active, since this is the look that each test has to come back
        // to.
        palette = QApplication::palette();
    }
    void TearDown() override
    {
        // Has to come before the comparison below, because an active skin keeps its own palette in
        // place.
        skin.setactive(false);
        kit::setdialoghook({});
        kit::setapppath({});
        EXPECT_EQ(QApplication::palette(), palette); // the look without the skin is back
    }
    QString theme(const QString &name) const { return appdir.path() + QStringLiteral("/themes/") + name + QStringLiteral(".thm"); }
    void write(const QString &name, const QByteArray &text) const
    {
        QFile f(theme(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Declared first and so destroyed last: the folder is still there while the skin and the other
    // members go.
    QTemporaryDir appdir;
    QString config;
    QPalette palette;
    QStringList messages;
    kit::tqvskin skin;
};

TEST_F(SkinApp, StartUpWithAThemeThatCannotBeRead)
{
    struct Case {
        const char *theme;
        const char *says; // empty: loads
    } cases[] = {{"smooth-blue", ""}, {"binary", "not text"}, {"cutoff", "cut off"}, {"gif", "not a PNG"},
                 {"oddhex", "not hexadecimal"}, {"", ""}};
    const QByteArray configbefore = readall(config);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme);
        // A new skin for each theme, so that nothing loaded by an earlier case can hide or cause a
        // failure.
        kit::tqvskin k;
        const QString problem = startskin(k, QString::fromLatin1(c.theme));
        if (!*c.says) {
            EXPECT_EQ(s(problem), "");
            // The empty name is no error, but there is nothing to load either: no message and no
            // active skin.
            EXPECT_EQ(k.active(), *c.theme != 0);
            // The next case may be a damaged theme, which is compared with the palette without a
            // skin.
            k.setactive(false);
            continue;
        }
        // The default look, a message that names the theme, nothing else changed.
        EXPECT_FALSE(k.active());
        EXPECT_EQ(QApplication::palette(), palette);
        EXPECT_NE(problem.indexOf(QString::fromLatin1(c.theme)), -1) << s(problem);
        EXPECT_NE(problem.indexOf(QStringLiteral("default look")), -1) << s(problem);
        EXPECT_NE(problem.indexOf(QString::fromLatin1(c.says)), -1) << s(problem);
        // Nothing read before the damage was found may remain. The cut-off theme is the telling
        // case, as its first 700 bytes are good.
        EXPECT_EQ(s(k.author), "Anonymous");
        EXPECT_FALSE(k.element(QStringLiteral("Button")).frame);
        EXPECT_FALSE(k.element(QStringLiteral("Edit")).face);
    }
    // The configuration still names the damaged theme; a failed start must not rewrite the user's
    // choice.
    EXPECT_EQ(readall(config), configbefore);
}

TEST_F(SkinApp, OptionsSwitchThemes)
{
    tfrmoptionsfo options;
    // The global pointer refers to a local object here, so it is set back to null at the end of
    // the test, before the object is destroyed.
    frmoptionsfo = &options;
    options.frmoptionsfo_oncreate();
    // Ties the options window to this skin; the open button pressed below then works on it.
    connectskin(options, skin);
    QStringList listed;
    for (int i = 0; i < options.wskin->count(); ++i)
        listed << options.wskin->itemText(i);
    EXPECT_TRUE(listed.contains("smooth-blue") && listed.contains("sandstone")) << s(listed.join(','));

    struct Case {
        const char *theme;
        bool loads;
    } cases[] = {{"sandstone", true}, {"gif", false}, {"smooth-blue", true}, {"", false}};
    // The order matters: the damaged theme comes after a loaded one, so its case also shows that
    // the earlier look is taken away and not left standing. The good theme after it shows that a
    // failure does not block the next choice.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme);
        // Emptied in each round so that the count below belongs to this theme alone.
        messages.clear();
        options.setskin(QString::fromLatin1(c.theme));
        options.btnopentheme_onexecute();
        EXPECT_EQ(skin.active(), c.loads);
        if (c.loads) {
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join('\n'));
            EXPECT_TRUE(skin.filename().endsWith(QString::fromLatin1(c.theme) + QStringLiteral(".thm")));
            // Only the sandstone buttons have frame images.
            const auto &frame = skin.element(QStringLiteral("Button")).frame;
            ASSERT_TRUE(frame);
            EXPECT_EQ(bool(frame->frameimage_list), std::string(c.theme) == "sandstone");
            EXPECT_NE(QApplication::palette(), palette);
        } else {
            EXPECT_EQ(QApplication::palette(), palette);
            // One message for a damaged theme, none for the empty name, which just means the
            // default look.
            EXPECT_EQ(messages.size(), *c.theme ? 1 : 0);
        }
    }
    frmoptionsfo = nullptr;
}

// The editors change a colour and a face; saved, both come back in the
// next run of the program.
TEST_F(SkinApp, EditorChangesSurviveARestart)
{
    ASSERT_EQ(s(startskin(skin, QStringLiteral("smooth-blue"))), "");
    tfrmchangeskinfo *w = changeskinwindow(skin);
    EXPECT_EQ(changeskinwindow(skin), w); // made once and kept
    // Answers to the dialogs: the element editor edits the Button face in
    // the face editor (a stop added, the direction changed) and says OK.
    int shown = 0;
    // Called in place of running a dialog, and it calls itself in a nested way: the element
    // editor's branch opens the face editor through editface(), which comes back here with another
    // dialog. Telling the dialogs apart by pointer keeps the answers in their places.
    w->execdialog = [&](QDialog *d) {
        ++shown;
        if (d == w) // the theme editor itself
            return int(QDialog::Rejected);
        if (d == w->faceeditor()) {
            tqvfaceeditfo *fe = w->faceeditor();
            fe->setstops({0, 1}, {0xFFFFFF, 0x000000});
            // The width turns a mouse position into a stop: 50 of 200 pixels is 0.25. The new stop
            // takes the blended colour there, 255 * 0.75 = 191, or BF in each channel.
            fe->posedit->resize(200, 30);
            fe->addstopat(50);
            fe->wdirection->setCurrentIndex(kit::gd_right);
            fe->show();
            ztest::screenshot(fe, QStringLiteral("face-editor"));
            return int(QDialog::Accepted);
        }
        tqvthemeeditfo *ed = w->elementeditor();
        EXPECT_EQ(d, ed);
        EXPECT_FALSE(ed->wface->isChecked());
        // The button font is always there: its page is open.
        EXPECT_TRUE(ed->pages->isTabEnabled(ed->pages->indexOf(ed->fontpage)));
        ed->show();
        ztest::screenshot(ed, QStringLiteral("element-editor"));
        ed->editface(ed->facefix);
        return int(QDialog::Accepted);
    };
    showchangeskin(skin);
    // Every system colour row is filled, and a change shows at once.
    auto *text = static_cast<kit::tcoloredit *>(w->wcolors->cellWidget(9, 1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->value(), skin.systemcolor(9));
    text->edit()->setText(QStringLiteral("$804020"));
    // Setting the text by program does not send this signal, which a user would cause by pressing
    // Enter or leaving the field. Without it the colour would not be taken over.
    emit text->edit()->editingFinished();
    EXPECT_EQ(skin.systemcolor(9), 0x804020u);
    // rgb() carries the opacity in its top eight bits; the mask leaves the 24 colour bits that the
    // skin stores.
    EXPECT_EQ(QApplication::palette().color(QPalette::Text).rgb() & 0xFFFFFF, 0x804020u);

    w->show();
    ztest::screenshot(w, QStringLiteral("theme-editor"));
    w->twidgetgrid1->setCurrentCell(3, 0);
    w->wdialog_onexecute(3); // "Button"
    // One for the theme editor, one for the element editor and one for the face editor opened from
    // within it.
    EXPECT_EQ(shown, 3);
    // Kept until the end, where the face read back from the file is compared with it.
    const auto face = skin.element(QStringLiteral("Button")).face;
    ASSERT_TRUE(face);
    ASSERT_EQ(face->fade_pos.size(), 3);
    EXPECT_DOUBLE_EQ(face->fade_pos[1], 0.25);
    EXPECT_EQ(face->fade_color[1], qint32(qRgb(0xBF, 0xBF, 0xBF) & 0xFFFFFF)); // three quarters white
    EXPECT_EQ(face->fade_direction, kit::gd_right);
    w->wauthor->setText(QStringLiteral("Edited"));
    w->btnsave_onexecute();
    skin.setactive(false);

    // Plays the next run of the program: it loads from the file alone, so the colour, author and
    // face below must have been saved.
    kit::tqvskin next;
    next.setfilename(theme(QStringLiteral("smooth-blue")));
    next.loadtheme();
    EXPECT_EQ(next.systemcolor(9), 0x804020u);
    EXPECT_EQ(s(next.author), "Edited");
    ASSERT_TRUE(next.element(QStringLiteral("Button")).face);
    EXPECT_EQ(*next.element(QStringLiteral("Button")).face, *face);
}

TEST_F(SkinApp, SaveAsAndCancel)
{
    ASSERT_EQ(s(startskin(skin, QStringLiteral("sandstone"))), "");
    tfrmchangeskinfo *w = changeskinwindow(skin);
    w->fill();
    const QByteArray before = readall(theme(QStringLiteral("sandstone")));
    QString answer;
    // Stands in for the file dialog: the name goes back through the reference, and true means that
    // the user pressed OK.
    w->asksaveas = [&](QString &name) {
        name = answer;
        return true;
    };
    // Typed into the window only. Saving under another name must write the author the theme
    // already had, which the copy shows below.
    w->wauthor->setText(QStringLiteral("Not taken by Save As"));
    for (const QString &same : {skin.filename(), QString()}) {
        answer = same;
        w->btnsaveas_onexecute(); // the same name or none: nothing saved
    }
    answer = QStringLiteral("copy");
    w->btnsaveas_onexecute();
    // The bare name becomes a full path in the themes folder with the extension added, and the
    // skin works with the new file from now on.
    EXPECT_EQ(s(skin.filename()), s(theme(QStringLiteral("copy"))));
    kit::tqvskin copy;
    copy.setfilename(theme(QStringLiteral("copy")));
    copy.loadtheme();
    EXPECT_EQ(s(copy.author), "Zomrel");
    // Neither the refused names nor the copy may touch the theme it was made from, byte for byte.
    EXPECT_EQ(readall(theme(QStringLiteral("sandstone"))), before);

    // An element editor closed with Cancel changes nothing; "Frame default"
    // ticked on OK removes the frame.
    const auto frame = skin.element(QStringLiteral("Edit")).frame;
    w->execdialog = [](QDialog *) { return int(QDialog::Rejected); };
    // Index 1 is the "Edit" element, the one whose frame is checked here and again below.
    w->showproperties(1);
    EXPECT_EQ(skin.element(QStringLiteral("Edit")).frame, frame);
    w->execdialog = [w](QDialog *) {
        w->elementeditor()->wframe->setChecked(true);
        return int(QDialog::Accepted);
    };
    w->showproperties(1);
    EXPECT_FALSE(skin.element(QStringLiteral("Edit")).frame);
}

// ---------------------------------------------------------------- element editor

TEST(ElementEditor, FrameImagesAndStateFaces)
{
    tqvthemeeditfo ed;
    tqvfaceeditfo fe;
    ed.faceeditor = &fe;
    kit::telement e;
    ed.getvaluesframe(e, true);
    EXPECT_TRUE(ed.wframe->isChecked()); // no frame: "Frame default"
    // While the box is ticked the element goes without a frame; unticking it lets applyframe()
    // make one.
    ed.wframe->setChecked(false);
    ed.wimgwidth->setValue(2);
    ed.wimgheight->setValue(2);
    // The order of the ticks is not the order of the pieces: place 2 of the ticks is mouse over,
    // but its pieces come after those for clicked. With eight pieces for each state, all five
    // ticked give active at 8, clicked at 16, mouse at 24, disabled at 32, and 40 in all.
    struct Case {
        std::array<bool, 5> ticked;
        int count;
        int active, mouse, clicked, disabled;
        bool list;
    } cases[] = {
        {{true, false, false, false, false}, 8, 0, 0, 0, 0, true},   // normal only: 8 empty pieces
        {{true, true, true, true, true}, 40, 8, 24, 16, 32, true},   // normal, active, clicked, mouse, disabled
        {{false, false, false, false, true}, 0, 0, 0, 0, 0, false},  // disabled alone frees the list
        {{false, false, true, false, false}, 8, 0, 0, 0, 0, true},   // mouse over alone still has its pieces
    };
    // The same element goes through all the cases. The third therefore has to remove the list left
    // by the second, and the fourth has to build one again.
    for (const Case &c : cases) {
        for (int s = 0; s < 5; ++s)
            ed.wstateimg[s]->setChecked(c.ticked[s]);
        ed.wmultiface->setChecked(false);
        ed.applyframe(e, true);
        ASSERT_TRUE(e.frame);
        ASSERT_EQ(bool(e.frame->frameimage_list), c.list);
        if (!c.list)
            continue;
        EXPECT_EQ(e.frame->frameimage_list->count, c.count);
        EXPECT_EQ(e.frame->frameimage_offsetactive, c.active);
        EXPECT_EQ(e.frame->frameimage_offsetmouse, c.mouse);
        // A control that is both active and under the mouse uses the mouse-over pieces; there is
        // no sixth set.
        EXPECT_EQ(e.frame->frameimage_offsetactivemouse, c.mouse);
        EXPECT_EQ(e.frame->frameimage_offsetclicked, c.clicked);
        EXPECT_EQ(e.frame->frameimage_offsetdisabled, c.disabled);
    }
    // State faces: ticked gives five faces at fixed offsets, read back on
    // the next opening; unticked removes them.
    ed.wmultiface->setEnabled(true);
    ed.wmultiface->setChecked(true);
    // The middle stop marks each face, from 0.1 for the first to 0.5 for the last, so a face put
    // in the wrong place is noticed. Place 2 gives the 0.3 looked for below.
    for (int s = 0; s < 5; ++s)
        ed.statefaces[s]->face.fade_pos = {0, 0.1 * (s + 1), 1};
    ed.applyframe(e, true);
    ASSERT_TRUE(e.facelist);
    EXPECT_EQ(e.facelist->size(), 5);
    // The element and its frame must hold the same faces, since the offsets of the frame count
    // within this list.
    EXPECT_EQ(e.frame->frameface_list, e.facelist);
    // Faces keep the order of the ticks, so clicked is at 3. In the list of images it comes third,
    // at 16 / 8 = 2.
    EXPECT_EQ(e.frame->frameface_offsetclicked, 3);
    // A second editor has no ticks of its own yet, so what it shows comes from the element and not
    // from the widgets used above.
    tqvthemeeditfo again;
    again.getvaluesframe(e, true);
    EXPECT_TRUE(again.wmultiface->isChecked());
    EXPECT_DOUBLE_EQ(again.statefaces[2]->face.fade_pos[1], 0.3); // mouse over
    again.wmultiface->setChecked(false);
    again.applyframe(e, true);
    EXPECT_FALSE(e.facelist);
    EXPECT_FALSE(e.frame->frameface_list);
}

// ---------------------------------------------------------------- face editor

TEST(FaceEditor, StopsWithTheMouseAndTheGrid)
{
    tqvfaceeditfo fe;
    // At 100 pixels wide, a mouse position is the stop in hundredths: 40 stands for 0.4.
    fe.posedit->resize(100, 20);
    // One stop: the first click makes it two (0 and 1) and adds one between.
    fe.setstops({0}, {0x000000});
    fe.addstopat(40);
    ASSERT_EQ(fe.stopcount(), 3);
    EXPECT_DOUBLE_EQ(fe.stoppos(0), 0);
    EXPECT_DOUBLE_EQ(fe.stoppos(1), 0.4);
    EXPECT_DOUBLE_EQ(fe.stoppos(2), 1);
    EXPECT_EQ(fe.focusedrow(), 1);
    // Two stops: no markers.
    tqvfaceeditfo two;
    two.posedit->resize(100, 20);
    two.setstops({0, 1}, {0xFF0000, 0x0000FF});
    EXPECT_EQ(two.posedit->markerat(50, two.posedit->height() - 1), -1);
    EXPECT_EQ(two.posedit->markerat(0, two.posedit->height() - 1), -1);

    fe.setstops({0, 0.3, 0.6, 1}, {0x000000, 0x404040, 0x808080, 0xFFFFFF});
    // Pixel 30 of 100 lies on the stop at 0.3, which is number 1 counted from 0. The check uses
    // the lowest row of pixels, where the markers are.
    EXPECT_EQ(fe.posedit->markerat(30, fe.posedit->height() - 1), 1);
    EXPECT_EQ(fe.posedit->markerat(30, fe.posedit->height() - 4), -1); // above the marker band
    // A drag never passes the neighbours.
    fe.movestop(1, 90);
    // Pixel 90 would be 0.9, but the next stop is at 0.6 and holds it there. Equal positions are
    // allowed.
    EXPECT_DOUBLE_EQ(fe.stoppos(1), 0.6);
    // The lower neighbour is now at 0.6 as well, so the drag to the left cannot move this stop at
    // all.
    fe.movestop(2, -20);
    EXPECT_DOUBLE_EQ(fe.stoppos(2), 0.6);
    EXPECT_DOUBLE_EQ(fe.stoppos(1), 0.6);
    // Inserting in the middle: halfway, blended colour; at the ends: 0 and 1.
    fe.setstops({0, 1}, {0x000000, 0xFFFFFF});
    // Halfway between black and white is 127.5 in each channel, rounded up to 128, or 80 in
    // hexadecimal.
    fe.insertrow(1);
    EXPECT_DOUBLE_EQ(fe.stoppos(1), 0.5);
    EXPECT_EQ(fe.stopcolor(1), quint32(0x808080));
    fe.insertrow(0);
    EXPECT_DOUBLE_EQ(fe.stoppos(0), 0);
    EXPECT_EQ(fe.stopcolor(0), 0x000000u);
    // The stop at 0.5 becomes the last one by this and has to move, since a gradient must reach to
    // the end.
    fe.deleterow(fe.stopcount() - 1);
    EXPECT_DOUBLE_EQ(fe.stoppos(fe.stopcount() - 1), 1); // the last is pinned to 1 again
}

TEST(FaceEditor, FaceFilesHoldOnlyTheStops)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/blue.fad");
    tqvfaceeditfo fe;
    fe.setstops({0, 0.25, 1}, {0x112233, 0x445566, 0x778899});
    fe.savefadefile(file);

    // Values that differ from the file or that it should not carry: if loading touched the
    // direction or the image, the comparisons below would fail.
    kit::tfacetemplate face;
    face.fade_pos = {0, 1};
    face.fade_color = {1, 2};
    face.fade_direction = kit::gd_up;
    face.image = QImage(4, 4, QImage::Format_ARGB32);
    face.image.fill(Qt::red);
    face.image_alignment = {QStringLiteral("al_tiled")};
    tqvfaceeditfo other;
    other.readface(face);
    other.loadfadefile(file);
    // Starts as a full copy of the face, and the editor then writes its values over it.
    kit::tfacetemplate out = face;
    other.applyface(out);
    EXPECT_EQ(out.fade_pos, (QList<double>{0, 0.25, 1}));
    EXPECT_EQ(out.fade_color, (QList<qint32>{0x112233, 0x445566, 0x778899}));
    EXPECT_EQ(out.fade_direction, kit::gd_up);
    EXPECT_EQ(out.image, face.image);
    EXPECT_EQ(out.image_alignment, face.image_alignment);
    // A file without stops changes nothing and says so.
    QFile bad(dir.path() + QStringLiteral("/bad.fad"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[something]\nelse=1\n");
    // Closing writes out what is still buffered; the editor opens the file by its name and would
    // otherwise find it empty.
    bad.close();
    EXPECT_THROW(other.loadfadefile(bad.fileName()), kit::tskinerror);
    // The refused file must leave the three stops loaded before it.
    EXPECT_EQ(other.stopcount(), 3);
}

// A face file comes from outside: stops the editor cannot hold (a position
// beyond 0 to 1, positions out of order, a position that is no number) are
// refused with a message, and the stops shown stay as they were.
TEST(FaceEditor, AFaceFileWithStopsOutOfPlaceIsRefused)
{
    QTemporaryDir dir;
    struct tcase {
        const char *name;
        // An array begins with the number of its entries, then has one entry to a line, each set
        // in by a blank.
        const char *positions; // the lines of the "pos" array
    } cases[] = {
        {"beyond one", "3\n 0\n 1.5\n 1\n"},
        {"below nought", "2\n -0.25\n 1\n"},
        {"out of order", "4\n 0\n 0.6\n 0.4\n 1\n"},
        {"no number", "3\n 0\n nan\n 1\n"},
        {"infinite", "2\n 0\n inf\n"},
    };
    // One editor for all the cases: the stops set here must still be there after each refused
    // file, not just after the first.
    tqvfaceeditfo fe;
    fe.setstops({0, 0.25, 1}, {0x112233, 0x445566, 0x778899});
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.path() + QStringLiteral("/bad.fad"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[grid]\npos=") + c.positions + "color=2\n 1\n 2\n");
        f.close();
        EXPECT_THROW(fe.loadfadefile(f.fileName()), kit::tskinerror);
        // Reading the stops through applyface() shows what a later OK would store, positions and
        // colours together.
        kit::tfacetemplate out;
        fe.applyface(out);
        EXPECT_EQ(out.fade_pos, (QList<double>{0, 0.25, 1}));
        EXPECT_EQ(out.fade_color, (QList<qint32>{0x112233, 0x445566, 0x778899}));
    }
    // stops in order from 0 to 1, equal neighbours included, are taken
    QFile good(dir.path() + QStringLiteral("/good.fad"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    // Two stops may share a place: at 0.5 colour 2 ends and colour 3 begins. The order test must
    // therefore refuse only a position smaller than the one before it.
    good.write("[grid]\npos=4\n 0\n 0.5\n 0.5\n 1\ncolor=4\n 1\n 2\n 3\n 4\n");
    good.close();
    fe.loadfadefile(good.fileName());
    kit::tfacetemplate out;
    fe.applyface(out);
    EXPECT_EQ(out.fade_pos, (QList<double>{0, 0.5, 0.5, 1}));
    EXPECT_EQ(out.fade_color, (QList<qint32>{1, 2, 3, 4}));
}

} // namespace
