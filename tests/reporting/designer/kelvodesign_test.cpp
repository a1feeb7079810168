// The designer window as the report component opens it: the design output,
// pages, units, the language switch, the close query and saving, with the
// message boxes answered by the test.
#include "../engine/enginetestutil.h"

#include "kit/apppath.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/frmreportoptions.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/rules/kelvoengtexts.h"
#include "tests/support/qtprint.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Answers every box with the next of the given buttons (then Ok) and keeps
// the texts.
struct Answers {
    // The texts are kept in the order the boxes appeared, so a test can check both the wording and
    // the number of boxes.
    QStringList texts;
    std::vector<QMessageBox::StandardButton> buttons;
    // Buttons are consumed from the front, one per box. With {No}, the first box gets No and a
    // second one gets Ok, as does every later box. The hook captures this, so the object has to
    // stay where it was built for as long as boxes can appear.
    explicit Answers(std::vector<QMessageBox::StandardButton> b = {}) : buttons(std::move(b))
    {
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            texts << text;
            if (buttons.empty())
                return QMessageBox::Ok;
            const auto b = buttons.front();
            buttons.erase(buttons.begin());
            return b;
        });
    }
    // Clears the hook and does not bring back an earlier one. After an inner Answers ends, an
    // outer one records nothing more, so check the outer object's texts before opening an inner
    // scope.
    ~Answers() { kit::setdialoghook({}); }
};

// The ASSERT leaves only this helper, not the calling test. WriteOnly truncates, so a path can be
// written again with shorter content. The QFile destructor closes the file, so the bytes are on
// disk when the call returns.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so it compares as different from any non-empty
// text.
QByteArray readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Page1 holds one template at 12,12 measuring 300 by 200, with a single header cell that prints
// TITLE. Page2 is empty. The tests rely on these numbers, on the page names and on Page1 coming
// first.
const QByteArray kTwoPages = "object Page1: TxoPage\n  object Head: TxoSimpleReport\n    bounds_x = 12\n"
                             "    bounds_y = 12\n    bounds_cx = 300\n    bounds_cy = 200\n"
                             "    Report_Header_Height = 10.0\n    Report_Header_RowValues = <\n      item\n"
                             "        Tabulators.Height = 10.0\n        Tabulators.items = <\n          item\n"
                             "            Text = 'TITLE'\n            Width = 50.0\n          end>\n      end>\n"
                             "  end\nend\nobject Page2: TxoPage\n  PrintOrder = 1\nend\n";

struct Fixture {
    // Declared first so that it is initialised before the constructor body installs the design
    // output; otherwise the teardown would give back the test's own outputs.
    KelvoOutputs saved = kelvooutputs();  // process-wide: given back at the end
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it. The file itself does not exist until a
    // test writes it.
    QString file = dir.filePath(QStringLiteral("rep.kvo"));
    kit::DockPanel panel;
    TKelvo kelvo;
    Fixture()
    {
        // Every test starts from the designer's defaults.
        QFile::remove(kit::apppath() + QStringLiteral("config/kelvodesign.sta"));
        installdesignoutput();
        setdesignpanel(kelvo, &panel);
        // Makes executereport open the designer in the panel; the first test finds built() still
        // false after such a call.
        kelvo.PrintDestination = pd_Design;
        // Set for every fixture because the tests compare English texts and one of them switches
        // the language.
        rules::setenginelanguage(QStringLiteral("en"));
    }
    ~Fixture() { setkelvooutputs(saved); }
    TKelvoDesigner *designer() const { return reportdesigner(kelvo); }
};

// The steps build on each other: the page left by the deletion is the one the refusal and the new
// page start from, and the unit switch then runs over both pages. Moving a block changes what the
// later ones see.
TEST(DesignerWindow, OpensTheTemplateMovesACellTemplateAndSavesWhatTheEngineBuilds)
{
    Fixture f;
    write(f.file, kTwoPages);
    f.kelvo.setreportfilename(f.file);
    Answers answers;
    ASSERT_TRUE(f.kelvo.executereport(false));
    TKelvoDesigner *d = f.designer();
    ASSERT_TRUE(d);
    EXPECT_TRUE(f.panel.isdocked(d));
    // Has to be checked here, before the inner Answers objects below replace the hook.
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_FALSE(f.kelvo.built());
    ASSERT_EQ(d->cpage->count(), 2);
    EXPECT_EQ(d->currentpagename, QStringLiteral("Page1"));
    EXPECT_EQ(d->getactivepage(), QStringLiteral("Page1"));
    EXPECT_EQ(d->frepfilename->text(), f.file);
    TxoReportTemplate *head = d->cpaper->currentpage()->templateat(0);
    EXPECT_EQ(head->report(), &f.kelvo) << "the pages are linked to the component";

    // Drag the template by 12 pixels on the surface and save.
    d->cpaper->show();
    // The press at 100,150 falls inside the template, which spans 12 to 312 across and 12 to 212
    // down. The release at 112 makes the drag 12 pixels wide, so x goes from 12 to 24 while y gets
    // no movement.
    QTest::mousePress(d->cpaper, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    QTest::mouseMove(d->cpaper, QPoint(106, 150));
    QTest::mouseMove(d->cpaper, QPoint(112, 150));
    QTest::mouseRelease(d->cpaper, Qt::LeftButton, Qt::NoModifier, QPoint(112, 150));
    EXPECT_EQ(head->rect.x, 24);
    EXPECT_TRUE(d->bsave->isEnabled());
    d->doreportsave();
    EXPECT_FALSE(d->cpaper->surface().modified());
    EXPECT_FALSE(d->bsave->isEnabled());
    // A separate component reads the saved file, so the result comes from what was written and not
    // from the designer's memory.
    TKelvo check;
    ASSERT_TRUE(check.loadreportfile(f.file));
    check.buildreport();
    ASSERT_GE(check.metapagecount(), 1);
    EXPECT_EQ(check.metapages().front().texts(), QStringList{QStringLiteral("TITLE")});
    ASSERT_FALSE(check.metapages().front().textrows.empty());
    // The template now starts at 24, so its text cannot start further left. The check is a lower
    // bound because the text may be inset within its cell.
    EXPECT_GE(check.metapages().front().textrows.front().tabs.front().textrect.x, 24);

    // Pages: choosing Page2 shows it; removing the first page makes the
    // neighbour current; the last page is refused.
    d->selectpage(QStringLiteral("Page2"));
    EXPECT_EQ(d->cpaper->currentpage()->objectname, QStringLiteral("Page2"));
    // Changing the combo box, as a user would, makes Page1 current again. deletepage works on the
    // current page, so Page2 is the one that remains.
    d->cpage->setCurrentText(QStringLiteral("Page1"));
    {
        Answers yes({QMessageBox::Yes});
        d->deletepage();
        EXPECT_EQ(yes.texts, QStringList{rules::engtext(323)});
    }
    EXPECT_EQ(d->cpaper->surface().pagecount(), 1);
    EXPECT_EQ(d->currentpagename, QStringLiteral("Page2"));
    EXPECT_EQ(d->cpage->currentText(), QStringLiteral("Page2"));
    {
        Answers refused;
        d->deletepage();
        EXPECT_EQ(refused.texts, QStringList{QStringLiteral("Report should have at least 1 page!")});
        EXPECT_EQ(d->cpaper->surface().pagecount(), 1);
    }
    // A new page takes the last page's size and the next print order.
    // "Page2" (two pages now) is taken: the new page gets a free name.
    d->donewpage();
    EXPECT_EQ(d->currentpagename, QStringLiteral("Page1"));
    EXPECT_EQ(d->cpaper->surface().pagecount(), 2);
    EXPECT_EQ(d->cpaper->surface().page(1)->PrintOrder(), 1);
    EXPECT_EQ(d->cpaper->currentpage(), d->cpaper->surface().page(1));

    // The unit switch converts every page and the position display.
    d->applyunit(1);
    for (int i = 0; i < d->cpaper->surface().pagecount(); ++i)
        EXPECT_EQ(d->cpaper->surface().page(i)->ReportUnit(), Inch);
    // The surface counts 72 pixels to the inch, so 72 across reads 1.0 and 36 down reads 0.5.
    d->mousemoved(QEvent::MouseMove, QPoint(72, 36));
    EXPECT_EQ(d->xdisp->text(), QStringLiteral("X: 1.0 inch"));
    EXPECT_EQ(d->ydisp->text(), QStringLiteral("Y: 0.5 inch"));
    // Leaving the surface empties the position and sets the ruler's marker to NaN, which stands
    // for no marker. NaN never compares equal, hence isnan below.
    d->mousemoved(QEvent::Leave, QPoint());
    EXPECT_EQ(d->xdisp->text(), QStringLiteral("X:"));
    EXPECT_TRUE(std::isnan(d->dialh->marker));
}

// The Delete key on the page shown removes it; the designer shows a page
// that is left and its page list no longer holds the removed one.
TEST(DesignerWindow, DeleteRemovesTheSelectedPage)
{
    Fixture f;
    write(f.file, kTwoPages);
    f.kelvo.setreportfilename(f.file);
    Answers answers;
    ASSERT_TRUE(f.kelvo.executereport(false));
    TKelvoDesigner *d = f.designer();
    ASSERT_TRUE(d);
    f.panel.show();
    ASSERT_EQ(d->cpaper->currentpage()->objectname, QStringLiteral("Page1"));
    // Selects the page itself and not a template on it, so that the Delete key acts on the page.
    d->cpaper->selectcomponent(d->cpaper->currentpage(), sm_only);
    QTest::keyClick(d->cpaper, Qt::Key_Delete);
    ASSERT_EQ(d->cpaper->surface().pagecount(), 1);
    EXPECT_EQ(d->cpaper->surface().page(0)->objectname, QStringLiteral("Page2"));
    ASSERT_TRUE(d->cpaper->currentpage());
    EXPECT_EQ(d->cpaper->currentpage()->objectname, QStringLiteral("Page2"));
    EXPECT_EQ(d->cpage->count(), 1);
    EXPECT_EQ(d->cpage->currentText(), QStringLiteral("Page2"));
    EXPECT_TRUE(d->cpaper->surface().modified());
    // The key removes the page without asking, unlike deletepage, which puts up a question first.
    EXPECT_TRUE(answers.texts.isEmpty());
    // The deletion left the surface modified. answers is destroyed before f, so from then on no
    // hook would answer a box about unsaved changes.
    d->cpaper->surface().setmodified(false);
}

// The rulers span what the surface's view shows, on every opening and after
// every change of the window's size.
TEST(DesignerWindow, TheRulersSpanTheView)
{
    Fixture f;
    write(f.file, kTwoPages);
    f.kelvo.setreportfilename(f.file);
    Answers answers;
    // A fixed size before the panel is shown gives both openings the same view, which the
    // comparison with first depends on.
    f.panel.resize(1100, 800);
    f.panel.show();
    double first = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(f.kelvo.executereport(false));
        TKelvoDesigner *d = f.designer();
        ASSERT_TRUE(d);
        // Lets the pending layout and resize events run; the viewport has its final size only
        // after them.
        QApplication::processEvents();
        // Pixels per millimetre at 72 pixels to the inch, about 2.835. A view 800 pixels wide
        // therefore gives a ruler range of about 282.2.
        const double ppu = 72 / 25.4;
        const QWidget *view = d->reportcont->viewport();
        // Keeps the test from passing on a collapsed view, where a tiny range would match a tiny
        // width.
        ASSERT_GT(view->width(), 100);
        EXPECT_NEAR(d->dialh->range, view->width() / ppu, 1e-9);
        EXPECT_NEAR(d->dialv->range, view->height() / ppu, 1e-9);
        if (opening == 1) {
            first = d->dialh->range;
        } else {
            EXPECT_NEAR(d->dialh->range, first, 1e-9) << "the same view, the same ruler";
        }
        // Nothing was changed, so the window closes without a question and the next round opens it
        // anew.
        d->closeform();
        QApplication::processEvents();
    }
    // A window that changes its size takes its rulers along.
    ASSERT_TRUE(f.kelvo.executereport(false));
    TKelvoDesigner *d = f.designer();
    f.panel.resize(700, 500);
    QApplication::processEvents();
    EXPECT_NEAR(d->dialh->range, d->reportcont->viewport()->width() / (72 / 25.4), 1e-9);
    EXPECT_LT(d->dialh->range, first);
}

TEST(DesignerWindow, AFailingOpenIsReportedAndChangesNothing)
{
    Fixture f;
    write(f.file, kTwoPages);
    f.kelvo.setreportfilename(f.file);
    {
        Answers answers;
        ASSERT_TRUE(f.kelvo.executereport(false));
    }
    TKelvoDesigner *d = f.designer();
    // The report already open, kept as text. Each refused open below must leave the surface equal
    // to it.
    const QString open = d->cpaper->surface().designtext();
    // Hidden first, so that isVisible() turning true later could only mean that a failing open had
    // shown the window.
    f.panel.hideform(d);
    struct Case {
        const char *what;
        QByteArray text;
        const char *message;
    };
    // The first text stops before its end lines and must be reported with a line; the second is
    // complete but uses a class the reader does not know, and the message must name that class.
    const Case cases[] = {
        {"truncated", "object Page1: TxoPage\n  object R: TxoSimpleReport\n    bounds_x = 4\n", "line"},
        {"unknown class", "object Page1: TxoPage\n  object R: TxoNoSuchReport\n  end\nend\n", "TxoNoSuchReport"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = f.dir.filePath(QStringLiteral("bad.kvo"));
        write(bad, c.text);
        f.kelvo.setreportfilename(bad);
        Answers answers;
        EXPECT_FALSE(f.kelvo.executereport(false));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("Error : ")));
        EXPECT_TRUE(answers.texts[0].contains(QString::fromLatin1(c.message))) << answers.texts[0].toStdString();
        EXPECT_EQ(d->cpaper->surface().designtext(), open);
        EXPECT_FALSE(d->isVisible());
    }

    // A missing file: No shows nothing, Yes starts a new report.
    f.kelvo.setreportfilename(QString());
    {
        Answers no({QMessageBox::No});
        EXPECT_FALSE(f.kelvo.executereport(false));
        EXPECT_EQ(no.texts, QStringList{QStringLiteral("Report file not found!\rCreate new report?")});
        EXPECT_EQ(d->cpaper->surface().designtext(), open);
    }
    {
        Answers yes({QMessageBox::Yes});
        EXPECT_TRUE(f.kelvo.executereport(false));
    }
    EXPECT_EQ(f.kelvo.FileName(), QStringLiteral("../kelvo1.kvo"));
    ASSERT_EQ(d->cpaper->surface().pagecount(), 1);
    EXPECT_EQ(d->cpaper->surface().page(0)->objectname, QStringLiteral("Page1"));
    EXPECT_EQ(d->cpaper->surface().page(0)->templatecount(), 0);

    // Without the design right the designer does not open.
    f.kelvo.ReportAction = reportactionfromrights(false, true, true, true);
    Answers refused;
    EXPECT_FALSE(f.kelvo.executereport(false));
    EXPECT_EQ(refused.texts, QStringList{QStringLiteral("Report Designer is not activated!")});
}

TEST(DesignerWindow, CloseQueryKeepsUnsavedWorkUnlessTheUserLetsItGo)
{
    // answers are the replies in order, closes is the expected result of closeform, and
    // filechanged tells whether the original file must differ from kTwoPages afterwards.
    struct Case {
        std::vector<QMessageBox::StandardButton> answers;
        bool writable;
        bool closes;
        bool filechanged;
    };
    const Case cases[] = {
        {{QMessageBox::Cancel}, true, false, false},
        {{QMessageBox::No}, true, true, false},
        {{QMessageBox::Yes}, true, true, true},
        {{QMessageBox::Yes}, false, false, false},  // the save fails: reported, the window stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.answers[0]) << " writable " << c.writable);
        Fixture f;
        write(f.file, kTwoPages);
        f.kelvo.setreportfilename(f.file);
        {
            Answers a;
            ASSERT_TRUE(f.kelvo.executereport(false));
        }
        TKelvoDesigner *d = f.designer();
        d->cpaper->surface().moveselection({0, 0});
        // Moving the selected template by 6 makes the report modified; without that there would be
        // no question to answer.
        d->cpaper->selectcomponent(d->cpaper->currentpage()->templateat(0), sm_only);
        d->cpaper->surface().moveselection({6, 0});
        ASSERT_TRUE(d->cpaper->surface().modified());
        // The name is changed only after loading, so the surface still holds the report. Opening a
        // file for writing does not create its folders, so this save has to fail.
        if (!c.writable)
            f.kelvo.setreportfilename(f.dir.filePath(QStringLiteral("no/such/dir/rep.kvo")));
        Answers a(c.answers);
        EXPECT_EQ(d->closeform(), c.closes);
        // value(0) gives an empty string when no box appeared, so the check fails cleanly instead
        // of reading past the list.
        EXPECT_EQ(a.texts.value(0), QStringLiteral("Save changes?"));
        if (!c.writable) {
            // The question took the only scripted button, so the error box that follows is
            // answered with Ok.
            ASSERT_EQ(a.texts.size(), 2);
            EXPECT_TRUE(a.texts[1].contains(QStringLiteral("Cannot write"))) << a.texts[1].toStdString();
            EXPECT_TRUE(d->cpaper->surface().modified());
        }
        // Reads the original path even where the name was changed, which shows that a failed save
        // leaves the old file untouched.
        EXPECT_EQ(readall(f.file) != kTwoPages, c.filechanged);
    }
}

TEST(DesignerWindow, LanguageSwitchRelabelsMenusButNotTheLanguageItems)
{
    Fixture f;
    // Built directly, without executereport or docking. It holds a pointer to the component, so it
    // must be declared after the fixture in order to be destroyed first.
    TKelvoDesigner d(&f.kelvo);
    EXPECT_TRUE(d.mnuen->isChecked());
    EXPECT_FALSE(d.mnuid->isChecked());
    EXPECT_EQ(d.mnufilenew->text(), QStringLiteral("&New"));
    d.langid();
    // engtext answers in the language now in force. Both sides could agree and still be English,
    // so the next check rules that out.
    EXPECT_EQ(d.mnufilenew->text(), rules::engtext(213));
    EXPECT_NE(d.mnufilenew->text(), QStringLiteral("&New"));
    // A menu text carries its shortcut after a tab; only the part before it is translated and
    // compared.
    EXPECT_EQ(d.mnucopy->text().section('\t', 0, 0), QStringLiteral("&Salin"));
    EXPECT_EQ(d.mnuen->text(), QStringLiteral("&English"));
    EXPECT_EQ(d.mnuid->text(), QStringLiteral("&Indonesia"));
    EXPECT_TRUE(d.mnuid->isChecked());
    d.langen();
    EXPECT_EQ(d.mnufilenew->text(), QStringLiteral("&New"));
    EXPECT_EQ(d.cpage->toolTip(), QStringLiteral("Select page report"));
}

}  // namespace

namespace {

// Runs the options dialog, filling it in as the user does.
void runoptions(TKelvoDesigner &d, bool grid, double gridx, int unit, bool ok)
{
    // Must be queued before reportoptions, which blocks while the modal dialog is open. The timer
    // then fires inside the dialog's own event loop, fills in the fields and clicks the button
    // that ends it.
    QTimer::singleShot(0, [=] {
        auto *dlg = qobject_cast<tfrmreportoptionsfo *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->cshowgrid->setChecked(grid);
        dlg->cgridx->setValue(gridx);
        dlg->cunits->setCurrentIndex(unit);
        (ok ? dlg->btnok : dlg->btncancel)->click();
    });
    d.reportoptions();
}

TEST(DesignerWindow, OptionsApplyOnlyOnOk)
{
    Fixture f;
    TKelvoDesigner d(&f.kelvo);
    // Gives the directly built designer a page, which the checks on page(0) need.
    d.doreportnew();
    d.cpaper->setshowgrid(true);
    d.cpaper->setgridsizex(6);
    d.applyunit(0);
    runoptions(d, false, 40, 1, false);  // cancel: not even the unit
    EXPECT_TRUE(d.cpaper->showgrid());
    EXPECT_EQ(d.cunit->currentIndex(), 0);
    EXPECT_EQ(d.cpaper->surface().page(0)->ReportUnit(), Milimeter);
    runoptions(d, false, 40, 1, true);
    EXPECT_FALSE(d.cpaper->showgrid());
    EXPECT_FALSE(d.bgrid->isChecked()) << "the toolbar button follows";
    // 40 was entered, but a spin box clamps a value to its maximum, so 30 is what reaches the
    // surface.
    EXPECT_EQ(d.cpaper->gridsizex(), 30) << "the spin edit stops at 30";
    EXPECT_EQ(d.cunit->currentIndex(), 1);
    EXPECT_EQ(d.cpaper->surface().page(0)->ReportUnit(), Inch);
    EXPECT_EQ(d.xformat, QStringLiteral("0.0 inch"));
}

}  // namespace

namespace {

// One page with a single header cell of width 50. The cell starts as plain text, so no barcode
// warning is due on opening.
const QByteArray kCodeCell = "object Page1: TxoPage\n  object Label: TxoSimpleReport\n    bounds_x = 12\n"
                             "    bounds_y = 12\n    bounds_cx = 400\n    bounds_cy = 200\n"
                             "    Report_Header_Height = 10.0\n    Report_Header_RowValues = <\n      item\n"
                             "        Tabulators.Height = 10.0\n        Tabulators.items = <\n          item\n"
                             "            Text = 'I/SI-900001'\n            Width = 50.0\n          end>\n      end>\n"
                             "  end\nend\n";

}  // namespace

// A cell turned into a Code 128 in the inspector: while its bars are wider
// than the cell the status bar names the cell and both widths; a wider cell
// clears the warning, a longer text brings it back.
TEST(DesignerWindow, WarnsOfABarcodeWiderThanItsCell)
{
    Fixture f;
    write(f.file, kCodeCell);
    f.kelvo.setreportfilename(f.file);
    Answers answers;
    ASSERT_TRUE(f.kelvo.executereport(false));
    TKelvoDesigner *d = f.designer();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->fbarcodewarning->text().isEmpty()) << "a plain text cell";
    TxoReportTemplate *label = d->cpaper->currentpage()->templateat(0);
    d->cpaper->selectcomponent(label, sm_only);
    tobjectinspector &inspector = *d->tobjectinspector1;
    // The inspector's path from the selected template down to the first cell of its first header
    // row. Each step appends the property it edits.
    const QStringList cell{QStringLiteral("Report"), QStringLiteral("Header"), QStringLiteral("RowValues"),
                           QStringLiteral("0"), QStringLiteral("Tabulators"), QStringLiteral("items"),
                           QStringLiteral("0")};
    // Edits one property through the inspector and lets queued events run before the status bar is
    // read. The ASSERT ends only the lambda, so the calling test goes on.
    auto type = [&](const QStringList &path, const QString &text) {
        QTreeWidgetItem *row = inspector.findrow(cell + path);
        ASSERT_TRUE(row) << path.join('/').toStdString();
        EXPECT_TRUE(inspector.applytext(row, text));
        QApplication::processEvents();
    };
    // The warning spells the same cell as a dotted path with indexes, starting at the template's
    // name.
    const QString name = QStringLiteral("Label.Report_Header_RowValues[0].Tabulators.items[0]");
    // The steps add up. The 11 characters are too wide as bars at width 50 but fit at 80; the 18
    // characters of the last step are too wide even at 80. The order therefore matters, and text
    // stays empty where no warning is expected.
    struct Step {
        QStringList path;
        QString typed;
        bool cut;
        QString text;
    } steps[] = {
        {{QStringLiteral("Barcode"), QStringLiteral("Type")}, QStringLiteral("bcCode128"), true,
         QStringLiteral("I/SI-900001")},
        {{QStringLiteral("Width")}, QStringLiteral("80"), false, {}},
        {{QStringLiteral("Text")}, QStringLiteral("I/SI-900001-900002"), true, QStringLiteral("I/SI-900001-900002")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        type(s.path, s.typed);
        const QString shown = d->fbarcodewarning->text();
        if (!s.cut) {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
            continue;
        }
        EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u'"' + s.text + u'"')) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("the bars are cut"))) << shown.toStdString();
    }
    // The engine's own measure agrees: the symbol is wider than the box.
    const std::vector<barcodecutty> cut = cutbarcodes(*d->cpaper->currentpage());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_GT(cut[0].symbolwidth, cut[0].boxwidth);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
}
