// The design surface widget driven as a user drives it (mouse and keys
// through QTest), the palette, and the object inspector with its property
// editors: every value goes through the editors, is saved as a template
// file and read back, or is refused with its message.
#include "../engine/enginetestutil.h"

#include "kit/db/lookupbuffer.h"
#include "reporting/designer/designwidget.h"
#include "reporting/designer/propertygrid.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/kelvoengtexts.h"
#include "kit/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/qtprint.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

const ClassInfo &simpleclass() { return *findclass(QStringLiteral("TxoSimpleReport")); }

// A designer showing one new page with a grid of 6.
struct Board {
    tcomponentdesigner w;
    // Declared after the designer it is attached to, so it is destroyed first.
    tobjectinspector inspector;
    Board()
    {
        // The chosen palette class is shared between tests. One left over from an earlier test
        // would turn the first click on the board into an insertion.
        componentclasses().selectedclass = nullptr;
        registerreportpropeditors();
        w.surface().reportnew();
        // reportnew has to run first, as it creates the page that is shown here.
        w.setcurrentpage(w.surface().page(0));
        w.setgridsizex(6);
        w.setgridsizey(6);
        inspector.setdesigner(&w);
        w.show();
    }
    // Positions are snapped to the grid by newcomponent, while the size is set directly and kept
    // as given. The tests below rely on known rectangles when they choose where to click.
    TxoReportTemplate *place(PointI at, int cx = 120, int cy = 60)
    {
        auto *t = w.surface().newcomponent(simpleclass(), w.surface().page(0), at);
        t->rect.cx = cx;
        t->rect.cy = cy;
        // newcomponent leaves the new template selected. Clearing that makes a test start with an
        // empty selection, whatever number of templates it places.
        w.selectcomponent(nullptr, sm_only);
        return t;
    }
    // Coordinates are pixels of the widget. The modifiers go with the press and the release, not
    // with the moves between them.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(&w, Qt::LeftButton, mods, from);
        // Two steps: the first leaves the press state.
        QTest::mouseMove(&w, (from + to) / 2);
        QTest::mouseMove(&w, to);
        QTest::mouseRelease(&w, Qt::LeftButton, mods, to);
    }
};

TEST(DesignWidget, DraggingMovesTheSelectionBySnappedDistances)
{
    struct Case {
        int dx, dy;
        int movedx, movedy;
    };
    // Grid 6: 8 moves 6, 9 moves 12, -9 moves -12; 2 + 1 pixels is no drag.
    const Case cases[] = {{8, 0, 6, 0}, {9, -9, 12, -12}, {2, 1, 0, 0}, {0, 14, 0, 12}};
    // A new board for each case, so that one drag cannot change the start of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Board b;
        TxoReportTemplate *t = b.place({60, 60});
        TxoReportTemplate *other = b.place({300, 60});
        // (90, 80) lies inside the first template, which covers x 60 to 180 and y 60 to 120, and
        // well away from the second one at x 300. The press also selects the template, so nothing
        // has to be selected beforehand.
        b.drag(QPoint(90, 80), QPoint(90 + c.dx, 80 + c.dy));
        EXPECT_EQ(t->rect.x, 60 + c.movedx);
        EXPECT_EQ(t->rect.y, 60 + c.movedy);
        EXPECT_EQ(other->rect.x, 300) << "only the clicked template moves";
        EXPECT_EQ(b.w.surface().selection().getarray(), std::vector<PropertyObject *>{t});
        EXPECT_EQ(b.w.dragstate(), drs_none);
        // True for the case without a drag as well, since placing the templates has already
        // modified the design.
        EXPECT_EQ(b.w.surface().modified(), true);
    }

    // Pressing one member of a multiple selection drags them all.
    Board b;
    TxoReportTemplate *t1 = b.place({60, 60});
    TxoReportTemplate *t2 = b.place({300, 60});
    b.w.selectcomponent(t1, sm_only);
    // (320, 80) is inside t2. With Ctrl the click adds to the selection instead of replacing it.
    QTest::mouseClick(&b.w, Qt::LeftButton, Qt::ControlModifier, QPoint(320, 80));
    ASSERT_EQ(b.w.surface().selection().count(), 2);
    // The press has no modifier but hits a component that is already selected, so the selection is
    // kept. 12 is two grid steps, which takes t1 from x 60 to 72 and t2 from y 60 to 72.
    b.drag(QPoint(320, 80), QPoint(332, 92));
    EXPECT_EQ(t1->rect.x, 72);
    EXPECT_EQ(t2->rect.y, 72);
    // Ctrl+click on a selected one takes it out again.
    QTest::mouseClick(&b.w, Qt::LeftButton, Qt::ControlModifier, QPoint(80, 80));
    // (80, 80) still hits t1, which now starts at (72, 72).
    EXPECT_EQ(b.w.surface().selection().getarray(), std::vector<PropertyObject *>{t2});
}

TEST(DesignWidget, HandlesSizeTheSingleSelectionAndEscapeAbandonsTheDrag)
{
    struct Case {
        dragstatety handle;
        QPoint delta;
        RectI out;
    };
    const RectI start{60, 60, 120, 60};
    // The deltas are snapped to the grid of 6 before they size anything. 7 becomes 6, so the
    // height goes from 60 to 66. -13 becomes -12, so the top goes from 60 to 48 and the height to
    // 72. 200 becomes 198, which is past the right edge at 180, so x stops there.
    const Case cases[] = {
        {drs_sizebottomright, {12, 7}, {60, 60, 132, 66}},
        {drs_sizeleft, {200, 0}, {180, 60, 0, 60}},  // past the right edge: width 0 there
        {drs_sizetop, {0, -13}, {60, 48, 120, 72}},
        {drs_sizetopleft, {-6, -6}, {54, 54, 126, 66}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.handle));
        Board b;
        TxoReportTemplate *t = b.place({start.x, start.y}, start.cx, start.cy);
        b.w.selectcomponent(t, sm_only);
        // The handles are indexed by the distance of their drag state from drs_sizetopleft, so the
        // enumerators and the array have to keep the same order. areaat then confirms that the
        // point really hits that handle.
        const QPoint h = tcomponentdesigner::handles(t->rect)[size_t(c.handle - drs_sizetopleft)].center();
        EXPECT_EQ(b.w.areaat(h), c.handle);
        b.drag(h, h + c.delta);
        EXPECT_EQ(t->rect, c.out);
    }
    // Escape during a drag applies nothing; with one selected it stays.
    Board b;
    TxoReportTemplate *t = b.place({60, 60});
    b.w.selectcomponent(t, sm_only);
    const QPoint h = tcomponentdesigner::handles(t->rect)[drs_sizebottomright - drs_sizetopleft].center();
    QTest::mousePress(&b.w, Qt::LeftButton, Qt::NoModifier, h);
    QTest::mouseMove(&b.w, h + QPoint(30, 30));
    // Escape comes before the button is released. The release that follows must not apply the
    // pending size, which would have been 150 by 90.
    QTest::keyClick(&b.w, Qt::Key_Escape);
    QTest::mouseRelease(&b.w, Qt::LeftButton, Qt::NoModifier, h + QPoint(30, 30));
    EXPECT_EQ(t->rect, (RectI{60, 60, 120, 60}));
    // No drag is running this time, and the selection still counts one component.
    QTest::keyClick(&b.w, Qt::Key_Escape);
    EXPECT_EQ(b.w.surface().selection().count(), 1);
}

TEST(DesignWidget, RubberBandKeysPaletteAndDelete)
{
    Board b;
    TxoReportTemplate *a = b.place({60, 60});
    TxoReportTemplate *c = b.place({60, 200});
    TxoReportTemplate *far = b.place({400, 400});
    // The band from (30, 30) to (100, 220) touches a (y 60 to 120) and c (y 200 to 260) but not
    // the one at (400, 400).
    b.drag(QPoint(30, 30), QPoint(100, 220), Qt::ShiftModifier);
    EXPECT_EQ(b.w.surface().selection().getarray(), (std::vector<PropertyObject *>{a, c}));
    // This press lands on c, where a plain drag would move it; Shift makes it a band instead.
    // Between y 220 and 190 it meets c alone, so a stays selected.
    b.drag(QPoint(100, 220), QPoint(90, 190), Qt::ShiftModifier);  // up and left: out again
    EXPECT_EQ(b.w.surface().selection().getarray(), (std::vector<PropertyObject *>{a}));

    // Keys: ctrl moves and shift sizes by one pixel, never snapped.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        RectI out;
    };
    // The steps build on each other: each expected rectangle is the start of the next. The last
    // one shows that Alt with an arrow changes nothing.
    const Key keys[] = {
        {Qt::Key_Right, Qt::ControlModifier, {61, 60, 120, 60}},
        {Qt::Key_Up, Qt::ControlModifier, {61, 59, 120, 60}},
        {Qt::Key_Down, Qt::ShiftModifier, {61, 59, 120, 61}},
        {Qt::Key_Left, Qt::ShiftModifier, {61, 59, 119, 61}},
        {Qt::Key_Left, Qt::AltModifier, {61, 59, 119, 61}},
    };
    for (const Key &k : keys) {
        QTest::keyClick(&b.w, k.key, k.mods);
        EXPECT_EQ(a->rect, k.out) << k.key;
    }

    // A palette button, then a plain click: one template at the snapped
    // point; the next click only selects.
    tcomponentpallete palette;
    ASSERT_EQ(palette.actions().size(), 8);
    QAction *simple = palette.buttonfor(&simpleclass());
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->toolTip(), QStringLiteral("TxoSimpleReport"));
    // The button does no more to the board than set the shared selected class. The next click on
    // the design reads it there.
    simple->trigger();
    EXPECT_EQ(componentclasses().selectedclass, &simpleclass());
    // On the grid of 6, 250 goes to 252 and 20 to 18. The new template is appended, so it is found
    // at index 3.
    QTest::mouseClick(&b.w, Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
    TxoPage *page = b.w.surface().page(0);
    ASSERT_EQ(page->templatecount(), 4);
    TxoReportTemplate *added = page->templateat(3);
    EXPECT_EQ(added->rect.x, 252);
    EXPECT_EQ(added->rect.y, 18);
    // Given a known small size, so that it ends at (302, 68) and the clicks at (410, 410) and
    // (500, 700) cannot hit it.
    added->rect.cx = added->rect.cy = 50;
    // The choice is spent by one insertion. If it stayed set, the click below would add a fifth
    // template instead of selecting.
    EXPECT_EQ(componentclasses().selectedclass, nullptr);
    QTest::mouseClick(&b.w, Qt::LeftButton, Qt::NoModifier, QPoint(410, 410));
    EXPECT_EQ(page->templatecount(), 4);
    EXPECT_EQ(b.w.surface().selection().getarray(), std::vector<PropertyObject *>{far});

    // Delete takes the selection off, a selected page too; the report keeps
    // its last page.
    QTest::keyClick(&b.w, Qt::Key_Delete);
    EXPECT_EQ(page->templatecount(), 3);
    EXPECT_EQ(b.w.surface().selection().count(), 0);
    TxoPage *second = b.w.surface().newpage();
    // Deleting this page is allowed because another one remains. The first page was on show all
    // along and must still be.
    b.w.selectcomponent(second, sm_only);
    QTest::keyClick(&b.w, Qt::Key_Delete);
    ASSERT_EQ(b.w.surface().pagecount(), 1);
    EXPECT_EQ(b.w.surface().page(0), page);
    EXPECT_EQ(b.w.currentpage(), page) << "the page shown stays";
    QStringList shown;
    // The hook takes the place of the message box and answers it, so the test does not wait for a
    // user, and it records the text.
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        shown << text;
        return QMessageBox::Ok;
    });
    // An empty spot of the page, so the click selects the page itself.
    QTest::mouseClick(&b.w, Qt::LeftButton, Qt::NoModifier, QPoint(500, 700));
    EXPECT_EQ(b.w.surface().selection().getarray(), std::vector<PropertyObject *>{page});
    QTest::keyClick(&b.w, Qt::Key_Delete);
    // The hook refers to the local list shown and has to be removed before that list goes out of
    // scope.
    kit::setdialoghook({});
    EXPECT_EQ(b.w.surface().pagecount(), 1);
    EXPECT_EQ(page->templatecount(), 3);
    // The refusal is reported exactly once.
    EXPECT_EQ(shown, QStringList{rules::engtext(296)});
    // Copy and paste by keys into the selected page.
    b.w.selectcomponent(a, sm_only);
    // Copying leaves the page selected, and that is what the paste by key below needs as its
    // target. The count goes from 3 to 4.
    QTest::keyClick(&b.w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(b.w.surface().selection().getarray(), std::vector<PropertyObject *>{page});
    QTest::keyClick(&b.w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page->templatecount(), 4);
}

TEST(DesignWidget, DraggingACellBorderMovesTheCellInTheRenderedReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cells.kvo"));
    Board b;
    // Placed at the origin, so that a pixel position inside the template is also one in the
    // widget.
    TxoReportTemplate *t = b.place({0, 0}, 540, 300);
    t->Report_Header_Height = 10;
    TxoTabulators *row = t->Report_Header_RowValues.add();
    row->Height = 10;
    addcell(*row, QStringLiteral("LEFT"), 40);
    TxoTabulatorItem *right = addcell(*row, QStringLiteral("RIGHT"), 40);
    // The second cell starts at 40, where the first one ends, so the two share a border.
    right->setPosition(40);
    b.w.grab();  // the rows learn where they are painted
    // px turns the cell position from the template's units into pixels, the measure the mouse
    // works in.
    const int border = t->px(40);
    QTest::mouseMove(&b.w, QPoint(border, 5));
    EXPECT_EQ(b.w.cursor().shape(), Qt::SplitHCursor);
    // 17 pixels snap to 18. The grid applies in pixels, so the checks below divide 18 by
    // pixelperunit to get the change in units.
    b.drag(QPoint(border, 5), QPoint(border + 17, 5));
    EXPECT_EQ(t->rect.x, 0) << "the template stays where it was";
    EXPECT_NEAR(right->Position(), 40 + 18 / t->pixelperunit(), 1e-9);
    // The border belongs to both cells: the left one grows by what the right one is shifted, so no
    // gap opens between them.
    EXPECT_NEAR(row->cell(0)->Width(), 40 + 18 / t->pixelperunit(), 1e-9);
    b.w.surface().savedesignfile(file);
    TKelvo kelvo;
    ASSERT_TRUE(kelvo.loadreportfile(file));
    kelvo.buildreport();
    ASSERT_GE(kelvo.metapagecount(), 1);
    const tmetapage &p = kelvo.metapages().front();
    ASSERT_FALSE(p.textrows.empty());
    ASSERT_EQ(p.textrows.front().tabs.size(), 2u);
    // The distance between the two left edges, not their absolute places, so page margins do not
    // matter. It has to be the old border plus the 18 pixels of the drag.
    EXPECT_EQ(p.textrows.front().tabs[1].textrect.x - p.textrows.front().tabs[0].textrect.x, border + 18);
}

// ------------------------------------------------------------ inspector

TEST(PropertyEditors, EscapingRoundTrips)
{
    struct Case {
        QString raw, escaped;
    };
    // The opening bracket is the escape sign and is doubled to stand for itself. Other control
    // characters are written as their number. After [1 a blank is needed when a digit follows,
    // since [12 would read as character 12; after [2 the letter b ends the number by itself.
    const Case cases[] = {
        {QStringLiteral("a[b"), QStringLiteral("a[[b")},
        {QStringLiteral("x\ny\tz\r"), QStringLiteral("x[ny[tz[r")},
        {QString(QChar(1)) + "2", QStringLiteral("[1 2")},
        {QString(QChar(2)) + "b", QStringLiteral("[2b")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(escapevaluetext(c.raw), c.escaped);
        EXPECT_EQ(unescapevaluetext(c.escaped), c.raw);
    }
    // Numbers are decimal, so [65 is the letter A. An unknown letter after the bracket and a
    // bracket at the end are left as they are, while a number too large for a character is refused
    // with an error.
    EXPECT_EQ(unescapevaluetext(QStringLiteral("[65")), QStringLiteral("A"));
    EXPECT_EQ(unescapevaluetext(QStringLiteral("[x[")), QStringLiteral("[x["));
    EXPECT_THROW(unescapevaluetext(QStringLiteral("[99999999999")), KelvoError);
}

// A board with one template of 300 by 200 that has a header row with a single cell. The template
// is selected at the end, once its row exists, so the inspector has the cell to show.
struct Inspect : Board {
    TxoReportTemplate *t = nullptr;
    // Points into the template's header row, so it is valid as long as that row is.
    TxoTabulatorItem *cell = nullptr;
    Inspect()
    {
        t = place({60, 60}, 300, 200);
        t->Report_Header_Height = 10;
        TxoTabulators *row = t->Report_Header_RowValues.add();
        row->Height = 10;
        cell = addcell(*row, QStringLiteral("HEAD"), 40);
        w.selectcomponent(t, sm_only);
    }
    // Types a value as the user does and lets the inspector reload.
    bool type(const QStringList &path, const QString &text)
    {
        QTreeWidgetItem *row = inspector.findrow(path);
        EXPECT_TRUE(row) << path.join('/').toStdString();
        if (!row)
            return false;
        const bool ok = inspector.applytext(row, text);
        QApplication::processEvents();
        return ok;
    }
    // A missing row gives a text of its own, so it cannot be confused with the empty value shown
    // when the selected components differ.
    QString shown(const QStringList &path)
    {
        QTreeWidgetItem *row = inspector.findrow(path);
        return row ? inspector.shownvalue(row) : QStringLiteral("<no row>");
    }
};

// Path to the first cell of the first header row. Property names are split into levels at their
// underscores: Report_Header_RowValues is found under Report, Header, RowValues. Tests append
// further names to reach the cell's own properties.
const QStringList kCell{QStringLiteral("Report"), QStringLiteral("Header"), QStringLiteral("RowValues"),
                        QStringLiteral("0"), QStringLiteral("Tabulators"), QStringLiteral("items"),
                        QStringLiteral("0")};

TEST(ObjectInspector, EveryPropertyKindRoundTripsThroughTheFile)
{
    struct Case {
        const char *kind;
        QStringList path;
        QString typed, shown;
        // Takes the page read from the file, so a value that reached the component but was not
        // saved or read correctly fails here.
        std::function<bool(TxoPage &)> check;  // on the design read back from the file
    };
    auto tmpl = [](TxoPage &p) { return p.templateat(0); };
    auto cellof = [&](TxoPage &p) { return tmpl(p)->Report_Header_RowValues.item(0)->Tabulators()->cell(0); };
    // typed and shown differ where the editor normalizes. $30 is hexadecimal for 48, enumeration
    // names are accepted in any case and shown in their declared spelling, and blanks around and
    // inside an empty set vanish. In the text, [[ gives one bracket and [n a line break, so
    // A[[1][nB is stored as A[1], a line break and B.
    const std::vector<Case> cases = {
        {"integer", {"bounds", "x"}, "$30", "48", [&](TxoPage &p) { return tmpl(p)->rect.x == 48; }},
        {"real", {"Report", "Header", "Height"}, "12.5", "12.5",
         [&](TxoPage &p) { return tmpl(p)->Report_Header_Height == 12.5; }},
        {"enumeration", {"Report", "Header", "Show"}, "hrs_everypage", "hrs_EveryPage",
         [&](TxoPage &p) { return tmpl(p)->Report_Header_Show == hrs_EveryPage; }},
        {"set", {"Report", "Footer", "Options"}, " [ ] ", "[]",
         [&](TxoPage &p) { return tmpl(p)->Report_Footer_Options == 0; }},
        {"name", {"Name"}, "Invoice", "Invoice", [&](TxoPage &p) { return tmpl(p)->objectname == "Invoice"; }},
        {"text", kCell + QStringList{"Text"}, "A[[1][nB", "A[[1][nB",
         [&](TxoPage &p) { return cellof(p)->Text == "A[1]\nB"; }},
        {"colour", kCell + QStringList{"Font", "Color"}, "$123456", "$123456",
         [&](TxoPage &p) { return kit::colorName(cellof(p)->Font_Color()) == "$123456"; }},
        {"boolean", kCell + QStringList{"Font", "Bold"}, "true", "True",
         [&](TxoPage &p) { return cellof(p)->Font_Bold; }},
        {"collection", {"Page", "Header", "RowValues"}, "2", "2",
         [&](TxoPage &p) { return tmpl(p)->Page_Header_RowValues.count() == 2; }},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kinds.kvo"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Inspect in;
        ASSERT_TRUE(in.type(c.path, c.typed));
        EXPECT_EQ(in.shown(c.path), c.shown);
        in.w.surface().savedesignfile(file);
        // A second surface does the reading, so nothing can be left over from the one that was
        // edited.
        tdesignsurface back;
        back.loaddesignfile(file);
        ASSERT_EQ(back.pagecount(), 1);
        EXPECT_TRUE(c.check(*back.page(0))) << back.designtext().toStdString();
    }
}

TEST(ObjectInspector, RefusedTextsKeepTheValueAndSayWhy)
{
    struct Case {
        QStringList path;
        QString typed, message;
    };
    // Each message names the offending part: the typed text, the single set element, or class and
    // property. The two kinds of list have different limits: the cells of a row refuse 1001, the
    // rows of a band refuse 10001.
    const std::vector<Case> cases = {
        {{"bounds", "x"}, "12a", "Invalid value '12a'."},
        {{"Report", "Header", "Height"}, "1,5", "\"1,5\" is an invalid float"},
        {{"Report", "Footer", "Options"}, "[fro_PrintOnBottomPage, nothing]", "Invalid set item: 'nothing'"},
        // only what is below a blank is trimmed from the ends
        {{"Report", "Footer", "Options"}, "[fro_ResetEveryPage]!", "Invalid set item: 'fro_ResetEveryPage]!'"},
        {{"Name"}, "9lives", "Invalid component name '9lives'."},
        {kCell + QStringList{"Font", "Color"}, "cl_nosuch", "Invalid colour 'cl_nosuch'."},
        // what the file could not be read back with: the design saved
        // would not open again
        {kCell + QStringList{"Width"}, "1e12", "Invalid property value: TxoTabulatorItem.Width"},
        {kCell + QStringList{"RAW", "WidthInChar"}, "2000000000",
         "Invalid property value: TxoTabulatorItem.RAW_WidthInChar"},
        {{"Report", "Header", "Height"}, "-1e12", "Invalid property value: TxoSimpleReport.Report_Header_Height"},
        {{"Report", "Header", "RowValues", "0", "Tabulators", "items"}, "1001",
         "Invalid property value: TNormalTabs.items"},
        {{"Report", "Header", "RowValues"}, "10001", "Invalid value '10001'."},
        {{"Report", "Header", "RowValues"}, "-1", "Invalid value '-1'."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Inspect in;
        MessageCatcher messages;
        // The whole design is compared and not just the edited value, so a refused text cannot
        // have changed anything else on the way.
        const QString before = in.w.surface().designtext();
        const QString shown = in.shown(c.path);
        EXPECT_FALSE(in.type(c.path, c.typed));
        EXPECT_EQ(messages.texts, QStringList{c.message});
        EXPECT_EQ(in.w.surface().designtext(), before);
        EXPECT_EQ(in.shown(c.path), shown);
    }
    // A name another component has is refused as well.
    Inspect in;
    MessageCatcher messages;
    in.place({400, 400});
    // place has cleared the selection, so the first template is selected again before its name is
    // typed.
    in.w.selectcomponent(in.t, sm_only);
    // The other template is called TxoSimpleReport2. The typed name differs from it in case alone
    // and still counts as taken.
    EXPECT_FALSE(in.type({"Name"}, "txosimplereport2"));
    EXPECT_EQ(in.t->objectname, QStringLiteral("TxoSimpleReport1"));
}

TEST(ObjectInspector, SeveralSelectedShareRowsAndTakeTheValueTogether)
{
    Inspect in;
    TxoReportTemplate *other = in.place({60, 400}, 100, 50);
    in.w.selectcomponent(in.t, sm_only);
    in.w.selectcomponent(other, sm_add);
    in.inspector.loadselection();
    EXPECT_TRUE(in.inspector.captiontext().isEmpty());
    // The heights above the two differ, 60 and 400, and a shared row shows nothing in that case.
    EXPECT_EQ(in.shown({"bounds", "y"}), QString()) << "values differ";
    // a set that differs in one element: neither the set's row nor that
    // element's shows a value, the other element's shows what both hold;
    // one row per element, no more
    EXPECT_EQ(in.t->Report_Footer_Options, uint(fro_PrintOnBottomPage));
    // Written straight into the field, which the inspector does not notice, so loadselection has
    // to follow.
    other->Report_Footer_Options = fro_PrintOnBottomPage | fro_ResetEveryPage;
    in.inspector.loadselection();
    QTreeWidgetItem *options = in.inspector.findrow({"Report", "Footer", "Options"});
    ASSERT_TRUE(options);
    options->setExpanded(true);
    ASSERT_EQ(options->childCount(), 2);
    EXPECT_EQ(in.shown({"Report", "Footer", "Options"}), QString());
    EXPECT_EQ(in.shown({"Report", "Footer", "Options", "fro_ResetEveryPage"}), QString());
    EXPECT_EQ(in.shown({"Report", "Footer", "Options", "fro_PrintOnBottomPage"}), QStringLiteral("True"));
    other->Report_Footer_Options = fro_PrintOnBottomPage;
    in.inspector.loadselection();
    EXPECT_EQ(in.inspector.findrow({"Name"}), nullptr) << "names are never shared";
    // One typed value goes to both: the heights 200 and 50 both become 90.
    ASSERT_TRUE(in.type({"bounds", "cy"}, "90"));
    EXPECT_EQ(in.t->rect.cy, 90);
    EXPECT_EQ(other->rect.cy, 90);
    EXPECT_EQ(in.w.surface().selection().getarray(), std::vector<PropertyObject *>{in.t})
        << "the first of them stays selected";
    EXPECT_TRUE(in.w.surface().modified());

    // The expanded rows and the focused row come back with the component.
    in.w.selectcomponent(in.t, sm_only);
    // Making x the current row needs its parent bounds open, so this one step sets up both things
    // that are to be restored.
    QTreeWidgetItem *x = in.inspector.findrow({"bounds", "x"});
    ASSERT_TRUE(x);
    in.inspector.setCurrentItem(x);
    // Selecting the page replaces the rows. Coming back to the template must bring back the focus
    // on x and the open parent without searching for them.
    in.w.selectcomponent(in.w.surface().page(0), sm_only);
    EXPECT_EQ(in.inspector.captiontext(), QStringLiteral("Page1 (TxoPage)"));
    in.w.selectcomponent(in.t, sm_only);
    ASSERT_TRUE(in.inspector.currentItem());
    EXPECT_EQ(in.inspector.currentItem()->text(0), QStringLiteral("x"));
    EXPECT_TRUE(in.inspector.currentItem()->parent()->isExpanded());

    // A drag in the surface shows at once in the inspector.
    in.drag(QPoint(100, 100), QPoint(112, 100));
    EXPECT_EQ(in.shown({"bounds", "x"}), QStringLiteral("72"));
}

// What the inspector keeps of a component (open rows, the focused row) goes
// when the component is freed: deleted, or dropped with its design.
TEST(ObjectInspector, ForgetsComponentsThatAreFreed)
{
    Inspect in;
    TxoReportTemplate *other = in.place({60, 400}, 100, 50);
    TxoTabulatorItem *cell = in.cell;
    // The inspector keeps a record for a component it has shown, so each one is selected in turn
    // and given a focused row.
    for (PropertyObject *c : std::vector<PropertyObject *>{in.t, other}) {
        in.w.selectcomponent(c, sm_only);
        QTreeWidgetItem *x = in.inspector.findrow({"bounds", "x"});
        ASSERT_TRUE(x);
        in.inspector.setCurrentItem(x);
    }
    // Moves the selection on before the records are checked, so that the second template too is
    // one the inspector has left.
    in.w.selectcomponent(in.w.surface().page(0), sm_only);
    EXPECT_TRUE(in.inspector.remembers(in.t));
    EXPECT_TRUE(in.inspector.remembers(other));
    ASSERT_TRUE(cell);

    // Deleted by the key: the template and everything below it.
    in.w.selectcomponent(in.t, sm_only);
    // After the deletion this pointer serves as a key for the lookup and must not be dereferenced.
    PropertyObject *const gone = in.t;
    QTest::keyClick(&in.w, Qt::Key_Delete);
    EXPECT_FALSE(in.inspector.remembers(gone));
    EXPECT_TRUE(in.inspector.remembers(other));
    // A page going takes its templates' records with it.
    TxoPage *page2 = in.w.surface().newpage();
    TxoReportTemplate *onpage2 = in.w.surface().newcomponent(simpleclass(), page2, {12, 12});
    // The template is shown first and its page afterwards, so that both have a record when the
    // page is deleted.
    in.w.selectcomponent(onpage2, sm_only);
    in.w.selectcomponent(page2, sm_only);
    EXPECT_TRUE(in.inspector.remembers(onpage2));
    QTest::keyClick(&in.w, Qt::Key_Delete);
    EXPECT_FALSE(in.inspector.remembers(onpage2));
    EXPECT_FALSE(in.inspector.remembers(page2));
    // A new design drops the old one's.
    in.w.surface().reportnew();
    // The page shown before went with the old design, so the widget has to be given the new one.
    in.w.setcurrentpage(in.w.surface().page(0));
    EXPECT_FALSE(in.inspector.remembers(other));
}

TEST(ObjectInspector, CellRowsShowTheirSummaryAndReportListsComeFromTheComponent)
{
    Data data;
    // The data and the engine are declared before the inspector, since the surface keeps a pointer
    // to the engine and must be gone first.
    TKelvo kelvo;
    kelvo.setDataSources(&data.sources);
    Inspect in;
    in.w.surface().report = &kelvo;
    // The page was created before the surface had a report, so it has to be given the pointer
    // separately.
    in.w.surface().page(0)->report = &kelvo;
    in.cell->setPosition(10);
    in.cell->setWidth(25.5);
    in.cell->RAW_PosInChar = 3;
    in.cell->RAW_WidthInChar = 8;
    in.inspector.loadselection();
    const QStringList items = kCell.mid(0, kCell.size() - 1);
    // The summary reads: position and width in units with one decimal, the same two counted in
    // characters, and in brackets what the cell prints.
    EXPECT_EQ(in.shown(kCell), QStringLiteral("U=10.0;25.5 C=3;8 [HEAD]"));
    in.cell->setExpression(QStringLiteral("1+1"));
    // The rows themselves are unchanged, so refreshing their values is enough; a full reload is
    // not needed.
    in.inspector.refreshvalues();
    EXPECT_EQ(in.shown(kCell), QStringLiteral("U=10.0;25.5 C=3;8 [1+1]"));

    ASSERT_TRUE(in.type(kCell + QStringList{"DataSource"}, "dsitems"));
    // Looked up after the source was typed, because the field list depends on it: these are the
    // columns of dsitems.
    tpropeditor *field = in.inspector.editorof(in.inspector.findrow(kCell + QStringList{"DataField"}));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->state & pes_valuelist);
    EXPECT_EQ(field->valuelist(), (QStringList{"name", "qty", "price"}));
    ASSERT_TRUE(in.type(kCell + QStringList{"DataField"}, "qty"));
    // The bracket now names the data field, where it showed the expression before.
    EXPECT_EQ(in.shown(kCell), QStringLiteral("U=10.0;25.5 C=3;8 [qty]"));
    tpropeditor *source = in.inspector.editorof(in.inspector.findrow(kCell + QStringList{"DataSource"}));
    EXPECT_EQ(source->valuelist(), QStringList{"dsitems"});
    tpropeditor *format = in.inspector.editorof(in.inspector.findrow(kCell + QStringList{"Format"}));
    ASSERT_EQ(format->valuelist().size(), 25);
    EXPECT_EQ(format->valuelist().front(), QStringLiteral("0"));
    EXPECT_EQ(format->valuelist().back(), QStringLiteral("h:n:s a/p"));
    // The formats keep the order of their list, from 0 to h:n:s a/p, so they must not be marked as
    // sorted.
    EXPECT_FALSE(format->state & pes_sortedlist);
}

TEST(ObjectInspector, LookupKeyNamesStoreDistinctColumnsTheEngineUses)
{
    // A buffer of CODE and NAME (text) and ID (integer); the items carry
    // an integer id looked up to its name.
    kit::DataSet units{QStringLiteral("units")};
    units.addField(QStringLiteral("CODE"), kit::FieldType::String, 10);
    units.addField(QStringLiteral("NAME"), kit::FieldType::String, 20);
    units.addField(QStringLiteral("ID"), kit::FieldType::Integer);
    units.open();
    for (auto [code, name, id] : {std::tuple{"PCS", "Pieces", 7}, std::tuple{"BOX", "Boxes", 9}}) {
        units.append();
        units.fieldByName(QStringLiteral("CODE"))->setValue(QString::fromLatin1(code));
        units.fieldByName(QStringLiteral("NAME"))->setValue(QString::fromLatin1(name));
        units.fieldByName(QStringLiteral("ID"))->setValue(id);
        units.post();
    }
    kit::LookupBuffer buffer(QStringLiteral("lbunits"));
    // The order given here sets the column numbers that the cell stores: CODE is 0, NAME is 1, ID
    // is 2.
    buffer.setDataSet(&units, {QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("ID")});
    buffer.load();
    tkelvolookupbuffers buffers;
    buffers.add(&buffer);
    Data data;
    // The 9 is the item's qty, the column the cell is bound to below, and matches the ID of BOX.
    data.add(QStringLiteral("bolt"), 9, 1.5);
    TKelvo kelvo;
    kelvo.setDataSources(&data.sources);
    kelvo.setLookUpBuffers(&buffers);

    Inspect in;
    in.w.surface().report = &kelvo;
    in.w.surface().page(0)->report = &kelvo;
    ASSERT_TRUE(in.type(kCell + QStringList{"DataSource"}, "dsitems"));
    ASSERT_TRUE(in.type(kCell + QStringList{"DataField"}, "qty"));
    ASSERT_TRUE(in.type(kCell + QStringList{"Lookup", "Buffer"}, "lbunits"));
    const QStringList key = kCell + QStringList{"Lookup", "KeyFieldNo"};
    const QStringList value = kCell + QStringList{"Lookup", "ValueFieldNo"};
    // The two lists differ: ID can serve as the key but is not offered as the value, where the
    // text columns CODE and NAME are.
    EXPECT_EQ(in.inspector.editorof(in.inspector.findrow(key))->valuelist(), (QStringList{"ID", "CODE", "NAME"}));
    EXPECT_EQ(in.inspector.editorof(in.inspector.findrow(value))->valuelist(), (QStringList{"CODE", "NAME"}));
    ASSERT_TRUE(in.type(key, "CODE"));
    const qint64 code = in.cell->Lookup_KeyFieldNo;
    ASSERT_TRUE(in.type(key, "ID"));
    EXPECT_NE(in.cell->Lookup_KeyFieldNo, code) << "CODE and ID store different numbers";
    // The stored number is shown with its column name beside it. Choosing ID also sets the key
    // type to integer, to match the column.
    EXPECT_EQ(in.shown(key), QStringLiteral("2<ID>"));
    EXPECT_EQ(in.cell->Lookup_KeyType, lk_Integer);
    ASSERT_TRUE(in.type(value, "NAME"));
    EXPECT_EQ(in.shown(value), QStringLiteral("1<NAME>"));
    // A text that is not in the list is no error: the call returns true and the column stays 1,
    // which is NAME.
    ASSERT_TRUE(in.type(value, "ID")) << "not offered: nothing changes";
    EXPECT_EQ(in.cell->Lookup_ValueFieldNo, 1);
    // With a lookup the bracket gives the data field and the column printed in its place.
    EXPECT_EQ(in.shown(kCell), QStringLiteral("U=0.0;40.0 C=0;5 [qty=NAME]"));

    // The engine looks the item's 9 up in ID and prints NAME.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lookup.kvo"));
    in.w.surface().savedesignfile(file);
    ASSERT_TRUE(kelvo.loadreportfile(file));
    kelvo.clearmetapages();
    kelvo.buildreport();
    ASSERT_GE(kelvo.metapagecount(), 1);
    // qty 9 is found in ID, that row is BOX, and its NAME is Boxes.
    EXPECT_EQ(kelvo.metapages().front().texts(), QStringList{QStringLiteral("Boxes")});
}

}  // namespace

namespace {

// The value cell as the user edits it: the editor opens in the grid, the
// text is typed and Return commits it.
TEST(ObjectInspector, TypingIntoTheValueCellWritesThroughTheEditor)
{
    Inspect in;
    // The editor is a child of the grid's viewport, so the inspector itself is shown first.
    in.inspector.show();
    struct Case {
        QStringList path;
        const char *typed;
        bool list;  // a drop-down
        std::function<bool()> check;
    };
    const std::vector<Case> cases = {
        {{"bounds", "cy"}, "144", false, [&] { return in.t->rect.cy == 144; }},
        {{"Report", "Header", "Show"}, "hrs_EveryPage", true,
         [&] { return in.t->Report_Header_Show == hrs_EveryPage; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QTreeWidgetItem *row = in.inspector.findrow(c.path);
        ASSERT_TRUE(row);
        // Column 1 holds the value, column 0 the property's name.
        in.inspector.setCurrentItem(row, 1);
        in.inspector.editItem(row, 1);
        QApplication::processEvents();
        // The open editor of the current row (the one made last).
        const QList<QWidget *> editors = in.inspector.viewport()->findChildren<QWidget *>(QStringLiteral("value"));
        // The editor of the previous case may still be a child of the viewport, so the last one in
        // the list is taken and not the first.
        QWidget *editor = editors.isEmpty() ? nullptr : editors.back();
        ASSERT_TRUE(editor);
        QWidget *keys = editor;  // where the typing goes
        if (c.list) {
            auto *box = qobject_cast<QComboBox *>(editor);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->count(), 2);
            // Picked from the list.
            const int i = box->findText(QString::fromLatin1(c.typed));
            ASSERT_GE(i, 0);
            box->setCurrentIndex(i);
            // Setting the index from code does not send activated, which Qt keeps for a choice
            // made by the user, so the test sends it itself.
            emit box->activated(i);
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            ASSERT_TRUE(line);
            line->setText(QString::fromLatin1(c.typed));
            // setText alone leaves the value in the line edit; Return is what commits it to the
            // component.
            QTest::keyClick(keys, Qt::Key_Return);
        }
        // Lets the commit and any reload that follows it finish before the component is checked.
        QApplication::processEvents();
        EXPECT_TRUE(c.check());
    }
}

}  // namespace
