// The report preview: a report run shown in the docked preview window,
// paging, zoom, the scroll rule, and the text search with its highlight.
#include "enginetestutil.h"

#include "kit/stocktexts.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/engine/kelvopreviewform.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QMouseEvent>
#include <QToolBar>
#include <QWheelEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Answers the message boxes and questions: every question with the next
// answer of a list (Yes when the list runs out); remembers what was shown.
struct Answers {
    // Texts of the boxes in the order they came up, questions and plain messages alike, so a test
    // can compare the whole dialogue with one list.
    QStringList shown;
    // Answers still to be given, true for Yes. They are taken from the front as questions arrive,
    // and a plain message uses none up.
    QList<bool> yes;
    Answers()
    {
        // The hook holds this object's address, so an Answers must stay where it was built for as
        // long as its hook is installed.
        kit::setdialoghook([this](kit::BoxKind kind, const QString &text, const QString &) {
            shown << text;
            if (kind != kit::BoxKind::Question)
                return QMessageBox::Ok;
            // The condition reads as (empty or first answer) ? Yes : No. The empty test comes
            // first because takeFirst must not run on an empty list. With {true, false} the
            // questions get Yes, No and from then on Yes.
            return yes.isEmpty() || yes.takeFirst() ? QMessageBox::Yes : QMessageBox::No;
        });
    }
    // An empty hook takes the place of the lambda, which would otherwise outlive the lists it
    // writes to.
    ~Answers() { kit::setdialoghook({}); }
};

// The find dialog answered with a request.
struct FindWith {
    explicit FindWith(const findtextrequest &r)
    {
        // The request is captured by value, so the hook does not depend on the caller's copy. One
        // FindWith answers every opening of the dialog during its lifetime with the same request.
        setfindtextdialoghook([r](findtextrequest &request) {
            findtextrequest out = r;
            // The incoming history belongs to the preview. It is carried over and the new text put
            // in front, as an accepted dialog does; handing back r's own history would wipe the
            // earlier searches.
            out.history = request.history;
            out.history.prepend(r.text);
            request = out;
            // True stands for an accepted dialog, false for a cancelled one.
            return true;
        });
    }
    ~FindWith() { setfindtextdialoghook({}); }
};

// Sends a left click straight to the widget and handles it before returning, so the widget need
// not be shown and no event loop has to run. The position is in the widget's own pixels, frame
// included.
void click(QWidget *w, const QPoint &pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The release names the left button as the one that changed but carries no button as still
    // held, which is the state after a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// One text on a page, placed in unzoomed page pixels. The default box is 100 x 20 and the font 12
// pixels high, the numbers from which the highlight tests work out their rectangles.
tabinfoty entry(const QString &text, int x, int y, int cx = 100, int cy = 20)
{
    tabinfoty t;
    t.text = text;
    t.textrect = {x, y, cx, cy};
    t.fontheight = 12;
    t.fontname = QStringLiteral("sans-serif");
    return t;
}

// Pages of one row each, the row's entries as given.
tmetapages makepages(const std::vector<QStringList> &pagetexts)
{
    // The entries sit side by side at y 40, a new one every 110 pixels: the first at x 10, the
    // second at 120. An empty list gives a page without rows, and the pages keep the order of the
    // lists.
    tmetapages pages;
    for (const QStringList &texts : pagetexts) {
        tmetapage p;
        p.pagewidth = 300;
        p.pageheight = 200;
        if (!texts.isEmpty()) {
            reptabinfoty row;
            for (int i = 0; i < texts.size(); ++i)
                row.tabs.push_back(entry(texts[i], 10 + 110 * i, 40));
            p.textrows.push_back(row);
        }
        pages.push_back(p);
    }
    return pages;
}

// A report of many items (so several pages) run into a docked preview.
struct PreviewRun {
    // Members are destroyed from the last to the first, so the panel with its docked form goes
    // before the component, and the component before the template and the data it reads.
    Data d;
    SimplePage sp;
    TKelvo kelvo;
    kit::DockPanel panel;
    // This initialiser runs before the constructor's body, so it holds the outputs as they were
    // before the preview output is installed.
    KelvoOutputs saved = kelvooutputs();
    explicit PreviewRun(int items = 80)
    {
        // The output asks for its panel through this function, which refers to the fixture's own
        // member. That ties the installed output to the fixture's lifetime.
        installpreviewoutput([this] { return &panel; });
        kelvo.setDataSources(&d.sources);
        TxoSimpleContent &ct = sp.content();
        addcell(*ct.Header_Tabulators(), QStringLiteral("Item"), 60);
        addcell(*ct.Header_Tabulators(), QStringLiteral("Qty"));
        TxoTabulators *data = ct.Data_Tabulators();
        // The column texts come from the dataset by name: the row names the source, its cells name
        // the fields. The header cells above are fixed texts.
        data->setDataSource(QStringLiteral("dsitems"));
        addcell(*data, QString(), 60)->setDataField(QStringLiteral("name"));
        addcell(*data, QString())->setDataField(QStringLiteral("qty"));
        addcell(*sp.report->Page_Header_RowValues.add(), QStringLiteral("Stock list"), 80);
        for (int i = 0; i < items; ++i)
            d.add(QStringLiteral("item %1").arg(i + 1), i + 1, 1);
        panel.resize(900, 700);
        // The destination has to be set before the run, because the build hands its pages to the
        // output chosen here.
        kelvo.PrintDestination = pd_Preview;
        run(kelvo, sp);  // the build ends in the preview output
    }
    // The saved outputs are put back in the destructor's body, thus before the panel is destroyed.
    // Later tests then neither reach the dead panel nor find a changed set of outputs.
    ~PreviewRun() { setkelvooutputs(saved); }
    // Looks the window up by its component and can give null, hence the ASSERT_NE with which the
    // tests begin.
    TPreviewForm *form() const { return previewform(kelvo); }
};

TEST(PreviewWindow, AReportRunShowsItsPagesDockedInThePanel)
{
    PreviewRun r;
    TPreviewForm *f = r.form();
    ASSERT_NE(f, nullptr);
    // Three pages are the least the paging and scrolling tests can work with: they stand on page 2
    // and turn to a neighbour on either side.
    ASSERT_GE(r.kelvo.metapagecount(), 3);
    EXPECT_TRUE(r.panel.isdocked(f));
    EXPECT_EQ(r.panel.currentWidget(), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Kelvo Preview"));
    EXPECT_EQ(f->tpreview1->pagecount(), r.kelvo.metapagecount());
    EXPECT_EQ(f->callpage->value(), r.kelvo.metapagecount());
    EXPECT_EQ(f->cpage->maximum(), r.kelvo.metapagecount());
    // The page field counts from 1 and the preview from 0, so page 1 in the field is active page
    // 0. The tests below keep converting between the two.
    EXPECT_EQ(f->cpage->value(), 1);
    EXPECT_EQ(f->tpreview1->activepage(), 0);
    // The first page at the zoom box's 125 %, inside a frame of one pixel.
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 1.25);
    const tmetapage &first = r.kelvo.metapages()[0];
    // The page is scaled and rounded first and the frame added afterwards: one pixel on each side
    // makes the 2, whatever the zoom.
    EXPECT_EQ(f->tpreview1->size(),
              QSize(roundpixels(first.pagewidth * 1.25) + 2, roundpixels(first.pageheight * 1.25) + 2));

    // A second preview of the same component reuses its window.
    r.kelvo.clearmetapages();
    r.kelvo.buildreport();
    EXPECT_EQ(r.form(), f);

    r.panel.show();
    QApplication::processEvents();
    // repaint draws at once instead of queueing an update, and it does so for a visible widget,
    // which is why the panel is shown first. The painted page can then be read on the next line.
    f->tpreview1->repaint();
    EXPECT_EQ(f->tpreview1->lastpaintedpage(), 0);
    ztest::screenshot(&r.panel, QStringLiteral("kelvopreview-docked"));
}

TEST(PreviewWindow, EscapeClosesIt)
{
    PreviewRun r;
    // Closing may delete the form, and a QPointer turns null when that happens. A plain pointer
    // could not be tested after the Escape key.
    QPointer<TPreviewForm> f = r.form();
    ASSERT_TRUE(f);
    r.panel.show();
    r.panel.activateWindow();
    // Keyboard focus needs an active window, and activation arrives later from the window system.
    // Without the wait the keys might go to a widget that has no focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.panel));
    f->tscrollbox1->setFocus();
    // A key of the page stays with the preview.
    QTest::keyClick(f->tscrollbox1, Qt::Key_PageDown);
    QApplication::processEvents();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isclosed());
    // The key goes to the widget that really has the focus, as from a keyboard, with the scroll
    // box as fallback because focusWidget can be null.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f->tscrollbox1, Qt::Key_Escape);
    QApplication::processEvents();
    // A deleted form and one that merely counts as closed are both accepted. The null test has to
    // stand first in each of these conditions.
    EXPECT_TRUE(!f || f->isclosed());
    EXPECT_FALSE(f && r.panel.isdocked(f) && f->isVisible());
}

TEST(PreviewWindow, PagingStaysWithinThePagesAndReappliesTheZoomBox)
{
    PreviewRun r;
    TPreviewForm *f = r.form();
    ASSERT_NE(f, nullptr);
    // Also the number of the last page in the page field, since the field counts from 1.
    const int last = r.kelvo.metapagecount();
    struct Step {
        const char *name;
        void (tkelvopreviewfo::*command)();
        int page;
    };
    // The steps build on one another and must keep their order: a step begins on the page where
    // the one before it ended. "Previous", for example, gives last - 1 because the two steps
    // before it left the preview on the last page.
    const Step steps[] = {
        {"previous on page 1", &tkelvopreviewfo::btnprior_onexecute, 1},
        {"next", &tkelvopreviewfo::btnnext_onexecute, 2},
        {"last", &tkelvopreviewfo::btnlast_onexecute, last},
        {"next on the last page", &tkelvopreviewfo::btnnext_onexecute, last},
        {"previous", &tkelvopreviewfo::btnprior_onexecute, last - 1},
        {"first", &tkelvopreviewfo::btnfirst_onexecute, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        (f->*s.command)();
        EXPECT_EQ(f->cpage->value(), s.page);
        EXPECT_EQ(f->tpreview1->activepage(), s.page - 1);
    }

    // Zoom menu tags and zoom box entries.
    f->zoomexecute(5);
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 1.75);
    f->zoomexecute(7);  // no such tag
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 1.75);
    // Triggers the menu action itself, which checks that its signal is connected as well as the
    // factor it stands for.
    f->mnuzoomitems[0]->trigger();
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 0.5);
    const tmetapage &p = r.kelvo.metapages()[0];
    EXPECT_EQ(f->tpreview1->size(), QSize(roundpixels(p.pagewidth * 0.5) + 2, roundpixels(p.pageheight * 0.5) + 2));
    // A page change puts the zoom box's zoom back.
    f->btnnext_onexecute();
    // The menu's 50 % did not touch the zoom box, which still reads 125 %. A page change applies
    // the box again and so drops a zoom chosen in the menu.
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 1.25);
    f->cbzoom->setCurrentIndex(5);
    f->btnzoom_onexecute();
    EXPECT_EQ(f->cbzoom->currentText(), QStringLiteral("200 %"));
    EXPECT_DOUBLE_EQ(f->tpreview1->zoom(), 2.0);
    // An entry's text is turned into a factor by dividing its percentage by 100: "75 %" gives
    // 0.75.
    EXPECT_DOUBLE_EQ(zoomentryfactor(QStringLiteral("75 %")), 0.75);
}

TEST(PreviewWindow, ScrollingOnAtTheEndOfAPageTurnsToTheNeighbour)
{
    PreviewRun r;
    TPreviewForm *f = r.form();
    ASSERT_NE(f, nullptr);
    r.panel.show();
    f->cbzoom->setCurrentIndex(5);  // 200 %: the page is taller than the view
    // The page change does two jobs: it applies the 200 % from the zoom box and leaves the preview
    // on page 2, which has a neighbour on both sides.
    f->btnnext_onexecute();
    QApplication::processEvents();
    QScrollBar *bar = f->tscrollbox1->verticalScrollBar();
    // Without a scroll range the top and the bottom would be the same position, and the steps
    // below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // Sends one notch of the wheel to the viewport, where the scroll area receives its wheel
    // events. 120 units are one notch; a negative value scrolls down, towards the page's end.
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(f->tscrollbox1->viewport(), &e);
    };
    // In the middle of the page the wheel only scrolls.
    bar->setValue(bar->maximum() / 2);
    wheel(-120);
    EXPECT_EQ(f->cpage->value(), 2);
    // At the bottom of page 2 scrolling down shows page 3 from its top.
    bar->setValue(bar->maximum());
    wheel(-120);
    EXPECT_EQ(f->cpage->value(), 3);
    EXPECT_EQ(bar->value(), bar->minimum());
    // At its top scrolling up goes back to page 2, at its bottom.
    wheel(120);
    EXPECT_EQ(f->cpage->value(), 2);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Nothing before the first page.
    f->btnfirst_onexecute();
    bar->setValue(0);
    // The rule is asked directly: -1 means upwards, and false says that no page was turned. On
    // page 1 there is nothing to turn back to.
    EXPECT_FALSE(f->tscrollbox1_onbeforeevent(-1));
    EXPECT_EQ(f->cpage->value(), 1);
}

// The scroll bar's own steps follow the same rule: the page keys of the
// view and the bar's arrows at the end of a page turn to the neighbour;
// a step inside the page only scrolls.
TEST(PreviewWindow, TheScrollBarsStepsAtTheEndOfAPageTurnToTheNeighbour)
{
    PreviewRun r;
    TPreviewForm *f = r.form();
    ASSERT_NE(f, nullptr);
    r.panel.show();
    f->cbzoom->setCurrentIndex(5);  // 200 %
    f->btnnext_onexecute();
    QApplication::processEvents();
    QScrollBar *bar = f->tscrollbox1->verticalScrollBar();
    // The range has to exceed a single step, so that a bar in the middle can move without reaching
    // an end.
    ASSERT_GT(bar->maximum(), bar->singleStep());
    // The positions 0, 1 and 2 index the array of bar values in the loop. A "to" of -1 says only
    // that the bar must have left its starting place while the page stayed. The thumb row shows
    // that the bar's position at the bottom is not enough to turn the page; the action has to be a
    // step.
    const struct {
        const char *name;
        QAbstractSlider::SliderAction step;
        int from;      // 0 the top, 1 the middle, 2 the bottom of page 2
        int page;
        int to;        // where the bar is after it
    } steps[] = {
        {"page down in the middle", QAbstractSlider::SliderPageStepAdd, 1, 2, -1},
        {"page down at the bottom", QAbstractSlider::SliderPageStepAdd, 2, 3, 0},
        {"arrow down at the bottom", QAbstractSlider::SliderSingleStepAdd, 2, 3, 0},
        {"arrow up at the top", QAbstractSlider::SliderSingleStepSub, 0, 1, 2},
        {"page up at the top", QAbstractSlider::SliderPageStepSub, 0, 1, 2},
        {"page up in the middle", QAbstractSlider::SliderPageStepSub, 1, 2, -1},
        {"a move of the thumb at the bottom", QAbstractSlider::SliderMove, 2, 2, 2},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        // Every row starts again from page 2, whatever page the row before it ended on. This comes
        // before the bar is placed, since turning a page moves the bar.
        f->cpage->setValue(2);
        // Read after the page is set, so that the three positions belong to the range of the page
        // now shown.
        const int at[] = {bar->minimum(), bar->maximum() / 2, bar->maximum()};
        bar->setValue(at[s.from]);
        // triggerAction runs the bar's own handling of a step, the same that arrows and page keys
        // end in. With SliderMove it moves nothing by itself, so the bar stays at the bottom.
        bar->triggerAction(s.step);
        EXPECT_EQ(f->cpage->value(), s.page);
        if (s.to >= 0)
            EXPECT_EQ(bar->value(), s.to == 0 ? bar->minimum() : bar->maximum());
        else
            EXPECT_NE(bar->value(), at[s.from]) << "it scrolled";
    }
    // no page before the first, none after the last
    f->btnfirst_onexecute();
    bar->setValue(bar->minimum());
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(f->cpage->value(), 1);
    f->btnlast_onexecute();
    bar->setValue(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(f->cpage->value(), r.kelvo.metapagecount());
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(PreviewWindow, PrintAndSaveFollowTheComponentsRights)
{
    PreviewRun r;
    TPreviewForm *f = r.form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->mnurepprint->isEnabled());
    EXPECT_TRUE(f->ttoolbar2->actions()[3]->isEnabled());

    // Saving to text from the preview writes the pages' rows.
    const QString file = QDir::temp().filePath(QStringLiteral("kelvopreview-test.csv"));
    // Removes a file left by an earlier run, which could otherwise be read in place of the one
    // written here.
    QFile::remove(file);
    r.kelvo.OutputFileName = file;
    EXPECT_TRUE(f->savetofile(pd_Text));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(in.readAll());
    // The rows come out in page order with the cells separated by commas: page header, column
    // header, then the first item. Comparing the start is enough, and it keeps the test free of
    // where the pages break.
    EXPECT_TRUE(csv.startsWith(QStringLiteral("Stock list\nItem,Qty\nitem 1,1\n"))) << csv.left(60).toStdString();
    QFile::remove(file);

    TKelvo viewonly;
    // The right is set before the form is built over the component, so the form finds a component
    // that may only preview.
    viewonly.ReportAction = ra_preview;
    TPreviewForm g(&viewonly);
    EXPECT_FALSE(g.mnurepprint->isEnabled());
    EXPECT_FALSE(g.ttoolbar2->actions()[0]->isEnabled());
    EXPECT_FALSE(g.mnureppdf->isEnabled());
    EXPECT_TRUE(g.mnureptext->isEnabled()) << "the text output needs no right";
    // The command refuses as well as the menu entry: a disabled action alone would not stop a
    // direct call.
    EXPECT_FALSE(g.printreport());
    viewonly.OutputFileName = file;
    EXPECT_FALSE(g.savetofile(pd_PDF));
    // The file was removed after the text test above, so its absence here shows that the refused
    // output wrote nothing.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PreviewSearch, FindTextPositions)
{
    struct Case {
        const char *what, *text;
        int start;
        bool caseinsensitive, wholeword;
        int pos;
    };
    // Positions count from 1, and 0 means not found. In "Abcab" a search from 3 finds the "ab" at
    // 4, while a start of 6 lies past the end. Whole words skip the "pen" inside "open" and take
    // the one at 6. An underscore belongs to a word, a bracket does not. An empty search text
    // finds nothing.
    const Case cases[] = {
        {"ab", "Abcab", 1, true, false, 1},
        {"ab", "Abcab", 3, true, false, 4},
        {"ab", "Abcab", 6, true, false, 0},
        {"ab", "Abcab", 1, false, false, 4},
        {"pen", "open pen", 1, true, true, 6},
        {"pen", "pens", 1, true, true, 0},
        {"pen", "a_pen", 1, true, true, 0},
        {"pen", "(pen)", 1, true, true, 2},
        {"", "abc", 1, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + c.text);
        EXPECT_EQ(findtextpos(QString::fromLatin1(c.what), QString::fromLatin1(c.text), c.start, c.caseinsensitive,
                              c.wholeword),
                  c.pos);
    }
}

// A preview window over pages made in the test.
struct SearchWindow {
    // Declared before the form, so the pages are built first and destroyed last. The form's
    // preview works on them through a pointer.
    tmetapages pages;
    tkelvopreviewfo form;
    explicit SearchWindow(const std::vector<QStringList> &texts) : pages(makepages(texts))
    {
        // The form is used without a report component, so the page count that a run would supply
        // is given by hand.
        form.setpagetotal(int(pages.size()));
        form.tpreview1->setpages(&pages);
        form.resize(700, 500);
    }
};

TEST(PreviewSearch, MatchesAcrossPagesEachWithItsQuestion)
{
    SearchWindow w({{QStringLiteral("Abcab"), QStringLiteral("none")}, {QStringLiteral("x")}, {QStringLiteral("cab")}});
    findtextrequest req;
    // The other settings keep their defaults, on which the counts below rest: all pages are
    // searched, and case is ignored, so the "Ab" at the start of "Abcab" counts.
    req.text = QStringLiteral("ab");
    FindWith find(req);
    Answers answers;
    std::vector<std::pair<int, QRect>> seen;  // page and highlight of every question
    // Takes the place of the hook that Answers installed; the object still lends its list and
    // clears the hook at the end. The page and the rectangle are read while the question is open,
    // because the next match moves both.
    kit::setdialoghook([&](kit::BoxKind kind, const QString &text, const QString &) {
        answers.shown << text;
        if (kind == kit::BoxKind::Question)
            seen.emplace_back(w.form.cpage->value(), w.form.tpreview1->highlight()->geometry());
        return QMessageBox::Yes;
    });
    w.form.btnfind_onexecute();
    // Two matches in "Abcab" on page 1, one in "cab" on page 3.
    EXPECT_EQ(answers.shown, (QStringList{"Find again?", "Find again?", "Find again?", "Text not found again!"}));
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_EQ(seen[2].first, 3);
    // The page field followed, at the zoom box's zoom; the highlight sits on
    // the entry, scaled, one pixel in.
    EXPECT_EQ(w.form.tpreview1->activepage(), 2);
    // For y: 40 * 1.25 is 50, and the frame's pixel makes it 51. The size takes no frame pixel:
    // 100 x 20 becomes 125 x 25.
    const int x = roundpixels(10 * 1.25) + 1, y = roundpixels(40 * 1.25) + 1;
    EXPECT_EQ(seen[2].second, QRect(x, y, roundpixels(100 * 1.25), roundpixels(20 * 1.25)));
    // The form is never shown, so isVisible would be false in any case. isVisibleTo asks whether
    // the highlight would show if the preview did.
    EXPECT_TRUE(w.form.tpreview1->highlight()->isVisibleTo(w.form.tpreview1));
    // The highlight covers and repeats the whole entry, not just the two letters that matched.
    EXPECT_EQ(w.form.tpreview1->highlight()->text(), QStringLiteral("cab"));
    EXPECT_EQ(w.form.tpreview1->findhistory().value(0), QStringLiteral("ab"));
}

TEST(PreviewSearch, NoStopsAtOnceAndNothingFoundSaysSo)
{
    struct Case {
        const char *name;
        const char *text;
        bool allpages;
        int startpage;
        QList<bool> answers;
        QStringList shown;
        int endpage;
        bool highlighted;
    };
    // Pages are counted from 0 here. A search limited to page 1 asks twice for "Abcab" and then
    // ends silently; limited to the last page it closes with "Text not found again!". As a whole
    // word "cab" passes over "Abcab" and "xcabx" and is met on page 3 alone.
    const Case cases[] = {
        {"No ends the search", "ab", true, 0, {false}, {"Find again?"}, 0, true},
        {"nothing found", "zz", true, 0, {}, {"Text not found!"}, 0, false},
        {"current page only, not the last", "ab", false, 0, {true, true}, {"Find again?", "Find again?"}, 0, true},
        {"current page only, the last", "cab", false, 2, {true}, {"Find again?", "Text not found again!"}, 2, true},
        {"whole words", "cab", true, 0, {true}, {"Find again?", "Text not found again!"}, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SearchWindow w({{QStringLiteral("Abcab")}, {QStringLiteral("xcabx")}, {QStringLiteral("cab")}});
        // The page field counts from 1. Setting it decides what "current page" means for the
        // search that follows.
        w.form.cpage->setValue(c.startpage + 1);
        findtextrequest req;
        req.text = QString::fromLatin1(c.text);
        req.allpages = c.allpages;
        // The setting hangs on the row's name, so renaming that row would turn it into an ordinary
        // search.
        req.wholeword = QByteArray(c.name) == "whole words";
        FindWith find(req);
        Answers a;
        a.yes = c.answers;
        w.form.btnfind_onexecute();
        EXPECT_EQ(a.shown, c.shown);
        EXPECT_EQ(w.form.tpreview1->activepage(), c.endpage);
        EXPECT_EQ(w.form.tpreview1->highlight()->isVisibleTo(w.form.tpreview1), c.highlighted);
    }
}

TEST(PreviewSearch, CancelledOrEmptyRequestsSearchNothing)
{
    SearchWindow w({{QStringLiteral("ab")}});
    Answers a;
    // False is the cancelled dialog: the search must end before it looks at any page.
    setfindtextdialoghook([](findtextrequest &) { return false; });
    w.form.btnfind_onexecute();
    findtextrequest empty;
    // The comma first copies the empty request and then returns true, which is a dialog accepted
    // without a text.
    setfindtextdialoghook([&](findtextrequest &r) { return r = empty, true; });
    w.form.btnfind_onexecute();
    // Cleared by hand because no FindWith does it here, and the lambda refers to a local variable
    // of this test.
    setfindtextdialoghook({});
    EXPECT_TRUE(a.shown.isEmpty());
    EXPECT_FALSE(w.form.tpreview1->highlight()->isVisibleTo(w.form.tpreview1));
}

TEST(PreviewSearch, TheFindDialogCarriesTheRequest)
{
    tfindtextdialogfo dialog;
    findtextrequest in;
    in.text = QStringLiteral("pen");
    in.caseinsensitive = false;
    in.allpages = false;
    in.history = {QStringLiteral("ink"), QStringLiteral("pen")};
    dialog.setrequest(in);
    // The check box says the opposite of the field: caseinsensitive = false shows as a ticked box,
    // and getrequest turns it round again.
    EXPECT_TRUE(dialog.casesensitive->isChecked());
    EXPECT_TRUE(dialog.currentpage->isChecked());
    // Changes the text in the edit line as typing would, without adding it to the drop-down list.
    dialog.findtext->setEditText(QStringLiteral("pad"));
    dialog.wholeword->setChecked(true);
    findtextrequest out;
    dialog.getrequest(out);
    EXPECT_EQ(out.text, QStringLiteral("pad"));
    EXPECT_FALSE(out.caseinsensitive);
    EXPECT_TRUE(out.wholeword);
    EXPECT_FALSE(out.allpages);
    // The text just entered goes to the front of the history and the older ones keep their order
    // behind it.
    EXPECT_EQ(out.history, (QStringList{"pad", "ink", "pen"}));
    // The list keeps the last 20 texts: a new one pushes out the oldest.
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("t%1").arg(i);
    in.history = twenty;
    dialog.setrequest(in);
    dialog.findtext->setEditText(QStringLiteral("new"));
    dialog.getrequest(out);
    // t1 is the newest of the old texts and t20 the oldest, so "new" followed by t1 to t19 makes
    // 20 again.
    EXPECT_EQ(out.history, QStringList{"new"} + twenty.mid(0, 19));
}

// Every cell border of a built row shows in the preview, the right border
// of the last column too, at every zoom.
TEST(PreviewWidget, EveryColumnsBordersAreDrawn)
{
    SimplePage sp;
    sp.report->Report_Header_Height = 10;
    TxoTabulators *row = sp.report->Report_Header_RowValues.add();
    row->Height = 10;
    for (int i = 0; i < 3; ++i) {
        TxoTabulatorItem *c = addcell(*row, QStringLiteral("C%1").arg(i), 40);
        c->Border_Left_Width = c->Border_Right_Width = c->Border_Top_Width = c->Border_Bottom_Width = 0.5;
    }
    TKelvo kelvo;
    kelvo.PrintDestination = pd_Text;
    SaveAnswer cancel;
    run(kelvo, sp);
    ASSERT_EQ(kelvo.metapagecount(), 1);
    const tmetapage &page = kelvo.metapages()[0];
    ASSERT_EQ(page.textrows.size(), 1u);
    const std::vector<tabinfoty> &tabs = page.textrows[0].tabs;
    ASSERT_EQ(tabs.size(), 3u);
    // The border must first have a width in the built page; otherwise a missing line in the
    // picture would say nothing about the drawing.
    for (const tabinfoty &t : tabs) {
        EXPECT_GT(t.right.width, 0);
        EXPECT_GT(t.left.width, 0);
    }
    for (double zoom : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(zoom);
        tpreview p;
        p.setframewidth(1);
        p.setpages(&kelvo.metapages());
        p.setzoom(zoom);
        // grab renders the widget into a pixmap without showing it, so the picture has the
        // widget's full size including the frame.
        const QImage img = p.grab().toImage();
        // Takes a point of the page, scales it and adds the frame's pixel. One pixel to either
        // side is accepted too, as rounding and line width can shift a thin line. Points outside
        // the picture are skipped before their pixel is read, which matters at the right edge.
        auto darkat = [&](double x, double y) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at(1 + int(std::lround(x * zoom)) + dx, 1 + int(std::lround(y * zoom)));
                if (img.rect().contains(at) && qGray(img.pixel(at)) < 160)
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < tabs.size(); ++i) {
            SCOPED_TRACE(i);
            // Half the cell's height keeps the probe away from the top and bottom borders, whose
            // dark pixels would otherwise pass for a side border.
            const double mid = (tabs[i].right.start.y + tabs[i].right.end.y) / 2.0;
            EXPECT_TRUE(darkat(tabs[i].left.start.x, mid)) << "left border";
            EXPECT_TRUE(darkat(tabs[i].right.start.x, mid)) << "right border";
        }
    }
}

TEST(PreviewWidget, AClickShowsTheTextUnderThePointerAtTheZoom)
{
    tmetapages pages = makepages({{QStringLiteral("Pen"), QStringLiteral("Ink")}});
    // Differs from the 12 of the first entry, so the font size checked below has to come from the
    // entry that was clicked.
    pages[0].textrows[0].tabs[1].fontheight = 10;
    tpreview p;
    p.setframewidth(1);
    p.setpages(&pages);
    p.setzoom(1.5);
    // "Ink" sits at 120,40 100x20 on the page: 180,60 150x30 at 1.5.
    click(&p, QPoint(1 + 200, 1 + 70));
    QLineEdit *h = p.highlight();
    ASSERT_TRUE(h->isVisibleTo(&p));
    EXPECT_EQ(h->text(), QStringLiteral("Ink"));
    EXPECT_EQ(h->geometry(), QRect(181, 61, 150, 30));
    // The font grows with the zoom: 10 * 1.5 is 15 pixels.
    EXPECT_EQ(h->font().pixelSize(), 15);
    EXPECT_TRUE(h->isReadOnly());
    // A page or zoom change hides it; a click beside every text shows nothing.
    p.setzoom(1.0);
    EXPECT_FALSE(h->isVisibleTo(&p));
    click(&p, QPoint(5, 5));
    EXPECT_FALSE(h->isVisibleTo(&p));

    tpreview empty;
    // Null stands for no pages at all. The active page is then -1, and a click has nothing to look
    // up.
    empty.setpages(nullptr);
    click(&empty, QPoint(5, 5));
    EXPECT_EQ(empty.activepage(), -1);
    EXPECT_FALSE(empty.highlight()->isVisibleTo(&empty));
}

}  // namespace

TEST(PreviewUnit, TheKitSpeaksIndonesianWhenTheEngineDoes)
{
    // The engine's language setter passes the choice on to the kit, which the test never sets
    // itself.
    ASSERT_TRUE(rules::setenginelanguage("id"));
    EXPECT_EQ(kit::kitlanguage(), "id");
    const std::pair<int, const char *> captions[] = {
        {1, "adalah salah"}, {8, "&Batal"}, {51, "Hapus Rekaman?"}, {85, "Rebah"}, {90, "Tempel Cell"}};
    for (const auto &[index, text] : captions)
        EXPECT_EQ(kit::stockcaption(index), text) << index;
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::Yes), "&Ya");
    // With false as second argument the caption comes without the & that marks its shortcut key;
    // the other calls keep it.
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::No, false), "Tidak");
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::Cancel), "&Batal");
    // These two questions are expected in English even while the kit's language is Indonesian. One
    // row has its own wording without a number.
    EXPECT_EQ(kit::deleterowsquestion(1), "Delete selected row?");
    EXPECT_EQ(kit::deleterowsquestion(3), "Delete 3 selected rows?");
    // The language is shared by the whole program, so it is set back for the tests that run later.
    // The checks above are EXPECTs and do not return early, so a failed caption still gets here.
    rules::setenginelanguage("en");
    EXPECT_EQ(kit::stockcaption(8), "&Cancel");
}
