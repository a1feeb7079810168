// The designer's editing logic: the class registry and selections, snapping
// and sizing, and editing a design through the surface's own operations
// (insert, move, resize, copy, paste, delete, undelete, stacking) saved as
// a template file that the report engine then renders.
#include "../engine/enginetestutil.h"

#include "reporting/designer/compdesigner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// The result of findclass is dereferenced unchecked, so the name must be one that findclass knows.
// Returning a reference lets callers take the address and compare it with registry entries.
const ClassInfo &simpleclass() { return *findclass(QStringLiteral("TxoSimpleReport")); }

TEST(ComponentRegistry, ReportPaletteOffersEightKindsAndReadsPages)
{
    // componentclasses() hands out one shared list, so the second call has to leave the count at 8
    // and the number of pages at 1.
    registerreportpalette();
    registerreportpalette();  // once only
    tcomponentclasslist &l = componentclasses();
    EXPECT_EQ(l.count(), 8);
    // TxoPage has no palette entry, so its index is -1, yet it can still be found by class name,
    // which reading a design needs.
    EXPECT_EQ(l.classindex(&TxoPage::staticinfo()), -1);
    EXPECT_EQ(l.findclassname(QStringLiteral("TxoPage")), &TxoPage::staticinfo()) << "still readable";
    EXPECT_EQ(l.findclassname(QStringLiteral("txopage")), nullptr) << "exact names only";
    ASSERT_EQ(l.pages().size(), 1u);
    EXPECT_EQ(l.pages()[0].name, QStringLiteral("KelvoComp"));
    EXPECT_EQ(l.pages()[0].hint, QStringLiteral("Kelvo simple report"));
    struct Icon {
        const char *cls;
        bool own;
    };
    for (const Icon &c : {Icon{"TxoSimpleReport", true}, Icon{"TxoMasterDetailReport", false},
                          Icon{"TxoMultiTableReport", false}, Icon{"TxoLetterReport", false},
                          Icon{"TxoLabelReport", false}, Icon{"TxoGroupReport", true}}) {
        SCOPED_TRACE(c.cls);
        const int i = l.classindex(findclass(QString::fromLatin1(c.cls)));
        ASSERT_GE(i, 0);
        // A zero icon means the class brings none of its own. Of the six kinds checked,
        // TxoSimpleReport and TxoGroupReport have one.
        EXPECT_EQ(l.classitem(i)->icon != 0, c.own);
    }
    // Registering a class again on another page keeps its first entry.
    const int before = l.classindex(&simpleclass());
    // The page "Other" is created as index 1 although its one class is already listed. The class
    // keeps palette page 0 and the count stays 8.
    l.addpaletteclasses(QStringLiteral("Other"), {&simpleclass()});
    EXPECT_EQ(l.count(), 8);
    EXPECT_EQ(l.classitem(before)->page, 0);
    EXPECT_EQ(l.pageindex(QStringLiteral("Other")), 1);
    EXPECT_EQ(l.classitem(-1), nullptr);
}

TEST(ComponentRegistry, SelectionsNotifyOncePerBatchAndCompareInOrder)
{
    SimplePage a, b;
    tdesignerselections s;
    int changes = 0;
    s.onchanged = [&] { ++changes; };
    // add returns the component's index. Adding it again returns the same index 0 instead of
    // appending, and so sends no notification.
    EXPECT_EQ(s.add(a.page.get()), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.add(a.page.get()), 0);
    EXPECT_EQ(changes, 1) << "adding a selected component sends no change";
    // Two components go in between beginupdate and endupdate, but the counter rises by one, from 1
    // to 2, when the batch closes.
    s.beginupdate();
    s.add(b.page.get());
    s.add(a.report);
    s.endupdate();
    EXPECT_EQ(changes, 2);
    // The selection now holds a's page, b's page and a's report. The question is about ancestors,
    // so b's report gets true without being selected itself, while a's page has nothing selected
    // above it. toplevel drops a's report because its page is in the list, which leaves 2.
    EXPECT_TRUE(s.hasselectedancestor(a.report));
    EXPECT_FALSE(s.hasselectedancestor(a.page.get()));
    EXPECT_TRUE(s.hasselectedancestor(b.report));
    EXPECT_EQ(s.toplevel().size(), 2u);
    tdesignerselections other;
    other.add(b.page.get());
    other.add(a.page.get());
    other.add(a.report);
    EXPECT_FALSE(s.isequal(other)) << "same components, other order";
    // remove returns the index the component had, here 1, and -1 once it is gone.
    EXPECT_EQ(s.remove(b.page.get()), 1);
    EXPECT_EQ(s.remove(b.page.get()), -1);

    tcomponents names;
    names.add(a.report);
    EXPECT_EQ(names.find(QStringLiteral("simplereport1")), a.report);
    // An empty name matches nothing, so an unnamed component cannot be found by accident.
    EXPECT_EQ(names.find(QString()), nullptr);
}

TEST(DesignSurface, SnapsHalvesAwayFromZeroAndSizesNeverBelowZero)
{
    tdesignsurface s;
    s.gridsizex = s.gridsizey = 6;
    // With a grid of 6, 9 is one and a half steps and goes to 12, and -9 mirrors it to -12. 8 is
    // nearer to 6 than to 12, and 2 falls back to 0.
    for (auto [in, out] : std::vector<std::pair<int, int>>{{8, 6}, {9, 12}, {-9, -12}, {2, 0}, {0, 0}})
        EXPECT_EQ(s.snapx(in), out) << in;
    s.snaptogrid = false;
    EXPECT_EQ(s.snapx(9), 9);

    // The rectangle is x, y, width, height, so its right edge is at 40 and its bottom edge at 60.
    // The cases below clamp against these two values.
    const RectI r{10, 20, 30, 40};
    struct Case {
        dragstatety handle;
        int dx, dy;
        RectI out;
    };
    // A handle moves its own edges and leaves the opposite ones fixed. Dragging the left edge by
    // 50 would give width 30 - 50 = -20, so the width stops at 0 and x at 40, not 60. The top
    // handle ignores the horizontal 3 and stops at y 60 in the same way.
    const Case cases[] = {
        {drs_sizeleft, 50, 0, {40, 20, 0, 40}},  // past the right edge: width 0 at the former right edge
        {drs_sizeright, -50, 0, {10, 20, 0, 40}},
        {drs_sizetopleft, 5, 5, {15, 25, 25, 35}},
        {drs_sizebottom, 0, -100, {10, 20, 30, 0}},
        {drs_sizebottomright, 6, 6, {10, 20, 36, 46}},
        {drs_sizetop, 3, 50, {10, 60, 30, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.handle));
        // sizingrect is static and does no snapping: a delta of 5 is applied as 5. A caller that
        // wants grid steps has to snap the delta first.
        EXPECT_EQ(tdesignsurface::sizingrect(c.handle, r, c.dx, c.dy), c.out);
    }
}

// The texts the engine builds from a template file, row by row, with the
// left edge of each row's first cell.
struct Rendered {
    QStringList texts;
    // Both lists grow together, one entry per text row, and a row without cells is entered as -1
    // so that the indexes stay aligned.
    std::vector<int> lefts, tops;
};

// Builds the file with a fresh engine, so what it returns comes from the saved file and not from
// the surface in memory. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value, hence the explicit return when no page was built.
Rendered render(const QString &path)
{
    Rendered out;
    TKelvo kelvo;
    EXPECT_TRUE(kelvo.loadreportfile(path));
    kelvo.clearmetapages();
    kelvo.buildreport();
    EXPECT_GE(kelvo.metapagecount(), 1);
    if (kelvo.metapagecount() == 0)
        return out;
    for (const tmetapage &p : kelvo.metapages()) {  // every template starts a page of its own
        out.texts << p.texts();
        for (const auto &r : p.textrows) {
            out.lefts.push_back(r.tabs.empty() ? -1 : r.tabs.front().textrect.x);
            out.tops.push_back(r.tabs.empty() ? -1 : r.tabs.front().textrect.y);
        }
    }
    return out;
}

struct Design {
    QTemporaryDir dir;
    tdesignsurface s;
    // Declared after dir because its initializer calls dir.filePath, and members are initialized
    // in declaration order. The folder and the saved file go when the Design is destroyed.
    QString file = dir.filePath(QStringLiteral("edit.kvo"));
    // Needs an existing page 0, so reportnew has to come first. newcomponent snaps the position,
    // while the size is written straight into the rectangle and stays 200 by 100 whatever the
    // grid. The header row gets a single cell of width 40, whose text identifies the template in
    // the rendered output.
    TxoReportTemplate *place(const QString &header, PointI at)
    {
        auto *t = s.newcomponent(simpleclass(), s.page(0), at);
        t->rect.cx = 200;
        t->rect.cy = 100;
        addcell(*t->Report_Header_RowValues.add(), header, 40);
        return t;
    }
};

TEST(DesignSurface, InsertMoveResizeSaveRendersWhereTheDesignPutIt)
{
    Design d;
    d.s.reportnew();
    ASSERT_EQ(d.s.pagecount(), 1);
    EXPECT_EQ(d.s.page(0)->objectname, QStringLiteral("Page1"));
    componentclasses().selectedclass = &simpleclass();
    // These results show the default grid of 8: 13 is 1.6 steps and goes to 16, 21 is 2.6 steps
    // and goes to 24.
    TxoReportTemplate *t = d.place(QStringLiteral("FIRST"), {13, 21});
    EXPECT_EQ(t->objectname, QStringLiteral("TxoSimpleReport1"));
    EXPECT_EQ(t->rect.x, 16) << "placed at the snapped position";
    EXPECT_EQ(t->rect.y, 24);
    EXPECT_EQ(d.s.selection().count(), 1);
    EXPECT_TRUE(d.s.modified());
    d.s.savedesignfile(d.file);
    EXPECT_FALSE(d.s.modified());
    // Rendered once before the move, so that the later checks compare differences and do not
    // depend on where the engine puts the page origin.
    const Rendered before = render(d.file);
    ASSERT_EQ(before.texts.size(), 1);
    EXPECT_EQ(before.texts[0], QStringLiteral("FIRST"));

    // moveselection takes the distance as given, so it is snapped beforehand: 30 becomes 32 and 11
    // becomes 8. The template goes from (16, 24) to (48, 32). It is still the selection left by
    // the insertion, so the resize below meets it too.
    d.s.moveselection(d.s.snapdistance({30, 11}));  // 32, 8
    d.s.resizeselection({8, 0});
    EXPECT_EQ(t->rect, (RectI{48, 32, 208, 100}));
    d.s.moveselection({0, 0});
    d.s.savedesignfile(d.file);
    const Rendered after = render(d.file);
    ASSERT_EQ(after.texts, before.texts);
    // The engine's row moves by exactly the design's 32 and 8 pixels.
    EXPECT_EQ(after.lefts[0] - before.lefts[0], 32);
    EXPECT_EQ(after.tops[0] - before.tops[0], 8);

    // Loading the file back gives the same design text.
    tdesignsurface again;
    again.loaddesignfile(d.file);
    EXPECT_EQ(again.designtext(), d.s.designtext());
    EXPECT_EQ(again.selection().count(), 0);
    // Component names are found whatever their case: the stored name is TxoSimpleReport1.
    EXPECT_EQ(again.findcomponent(QStringLiteral("txosimplereport1")), again.page(0)->templateat(0));
}

TEST(DesignSurface, CopyPasteDeleteUndeleteAndStackingRenderInOrder)
{
    Design d;
    d.s.reportnew();
    TxoReportTemplate *first = d.place(QStringLiteral("FIRST"), {0, 0});
    TxoReportTemplate *second = d.place(QStringLiteral("SECOND"), {0, 200});
    EXPECT_EQ(second->objectname, QStringLiteral("TxoSimpleReport2"));

    // The clipboard holds a copy: deleting the original leaves it intact.
    d.s.selectcomponent(first, sm_only);
    d.s.copyselection(false);
    EXPECT_EQ(d.s.selection().count(), 1);
    EXPECT_EQ(d.s.selection().items(0), d.s.page(0)) << "the common parent becomes the selection";
    // Copying has moved the selection to the page. Without selecting the template again, the
    // delete below would be applied to the page.
    d.s.selectcomponent(first, sm_only);
    d.s.deleteselection();
    EXPECT_EQ(d.s.page(0)->templatecount(), 1);
    EXPECT_EQ(d.s.findcomponent(QStringLiteral("TxoSimpleReport1")), nullptr) << "the name is free again";
    d.s.selectcomponent(d.s.page(0), sm_only);
    // The selected page is the target of the paste. 101 snaps to 104 and 397 to 400 on the grid of
    // 8. The copy is appended behind SECOND, at index 1, and gets number 1 because 2 is still in
    // use.
    EXPECT_EQ(d.s.pasteclipboard(PointI{101, 397}), 1);
    TxoReportTemplate *pasted = d.s.page(0)->templateat(1);
    EXPECT_EQ(pasted->objectname, QStringLiteral("TxoSimpleReport1")) << "lowest free number";
    EXPECT_EQ(pasted->rect.x, 104);
    EXPECT_EQ(pasted->rect.y, 400);

    // Pasting with two selected components does nothing.
    d.s.selectcomponent(second, sm_only);
    d.s.selectcomponent(pasted, sm_add);
    EXPECT_EQ(d.s.pasteclipboard(), 0);

    // Delete both, undelete restores them at their places, once.
    d.s.deleteselection();
    EXPECT_EQ(d.s.page(0)->templatecount(), 0);
    EXPECT_EQ(d.s.selection().count(), 0);
    d.s.undelete();
    ASSERT_EQ(d.s.page(0)->templatecount(), 2);
    EXPECT_EQ(d.s.selection().count(), 2);
    // The first undelete has used up what was deleted, so the second adds nothing and the count
    // stays 2.
    d.s.undelete();
    EXPECT_EQ(d.s.page(0)->templatecount(), 2);
    // Fetched from the page again instead of reusing the pointer from before the deletion. Its y
    // of 200 shows that SECOND is back at index 0.
    TxoReportTemplate *top = d.s.page(0)->templateat(0);
    EXPECT_EQ(top->rect.y, 200);

    d.s.savedesignfile(d.file);
    // The engine prints the report header of the first template in the
    // page's order only.
    Rendered r = render(d.file);
    EXPECT_EQ(r.texts, QStringList{QStringLiteral("SECOND")});

    // Stacking changes the order the engine builds them in.
    d.s.selectcomponent(top, sm_only);
    // The front is the end of the page's order. SECOND goes to index 1, FIRST becomes index 0, and
    // so FIRST's header is the one printed.
    d.s.bringselectiontofront();
    EXPECT_EQ(d.s.page(0)->templateat(1), top);
    d.s.savedesignfile(d.file);
    r = render(d.file);
    EXPECT_EQ(r.texts, QStringList{QStringLiteral("FIRST")});
    d.s.sendselectiontoback();
    EXPECT_EQ(d.s.page(0)->templateat(0), top);

    // Cut, then paste onto the surface with nothing selected: into the page.
    d.s.cutselection();
    EXPECT_EQ(d.s.page(0)->templatecount(), 1);
    // A null component with sm_only empties the selection.
    d.s.selectcomponent(nullptr, sm_only);
    EXPECT_EQ(d.s.pasteclipboard(), 1);
    EXPECT_EQ(d.s.page(0)->templatecount(), 2);
}

// Several templates pasted at once: the first lands at the snapped mouse
// position and the others keep their distances from it; each takes the
// lowest free name; all of them are the selection afterwards.
TEST(DesignSurface, APasteOfSeveralTemplatesKeepsTheirArrangement)
{
    Design d;
    d.s.reportnew();
    TxoReportTemplate *a = d.place(QStringLiteral("A"), {8, 16});
    // Both positions are multiples of 8, so snapping leaves them alone and the distance between
    // the two templates is exactly (96, 200).
    TxoReportTemplate *b = d.place(QStringLiteral("B"), {104, 216});
    ASSERT_EQ(b->rect.x, 104);
    ASSERT_EQ(b->rect.y, 216);
    d.s.selectcomponent(a, sm_only);
    d.s.selectcomponent(b, sm_add);
    d.s.copyselection(false);
    ASSERT_EQ(d.s.selection().count(), 1);
    ASSERT_EQ(d.s.selection().items(0), d.s.page(0));

    // The mouse point snaps to (200, 400) for the first template. The second follows at 200 + 96 =
    // 296 and 400 + 200 = 600 and is not snapped on its own.
    EXPECT_EQ(d.s.pasteclipboard(PointI{201, 397}), 2);
    ASSERT_EQ(d.s.page(0)->templatecount(), 4);
    TxoReportTemplate *pa = d.s.page(0)->templateat(2), *pb = d.s.page(0)->templateat(3);
    EXPECT_EQ(pa->objectname, QStringLiteral("TxoSimpleReport3"));
    EXPECT_EQ(pb->objectname, QStringLiteral("TxoSimpleReport4"));
    EXPECT_EQ(pa->rect, (RectI{200, 400, 200, 100}));
    EXPECT_EQ(pb->rect, (RectI{296, 600, 200, 100})) << "the second keeps its distance from the first";
    EXPECT_EQ(d.s.selection().count(), 2);
    EXPECT_TRUE(d.s.selection().indexof(pa) >= 0 && d.s.selection().indexof(pb) >= 0);
    // The pasted ones are copies: their cells are their own.
    EXPECT_EQ(pb->Report_Header_RowValues.row(0)->cell(0)->Text, QStringLiteral("B"));

    // Into the selected page without the mouse: at their own places, and
    // kept inside the page.
    d.s.selectcomponent(d.s.page(0), sm_only);
    // Only 50 pixels are left to the right of b, which is 200 wide, so 150 would hang over the
    // edge. The paste pulls the copy back to the page width minus 200 and keeps y at 216.
    b->rect.x = d.s.page(0)->pixelwidth() - 50;
    d.s.selectcomponent(a, sm_only);
    d.s.selectcomponent(b, sm_add);
    d.s.copyselection(false);
    // The copy has left the page selected again, which makes it the target. Numbers 1 to 4 are
    // taken, so the new names end in 5 and 6.
    EXPECT_EQ(d.s.pasteclipboard(), 2);
    ASSERT_EQ(d.s.page(0)->templatecount(), 6);
    EXPECT_EQ(d.s.page(0)->templateat(4)->rect, (RectI{8, 16, 200, 100}));
    EXPECT_EQ(d.s.page(0)->templateat(5)->rect, (RectI{d.s.page(0)->pixelwidth() - 200, 216, 200, 100}));
    EXPECT_EQ(d.s.page(0)->templateat(5)->objectname, QStringLiteral("TxoSimpleReport6"));
}

TEST(DesignSurface, PagesAndTheirTemplatesLeaveAndReturnTogether)
{
    Design d;
    d.s.reportnew();
    d.place(QStringLiteral("ONE"), {0, 0});
    TxoPage *second = d.s.newpage();
    EXPECT_EQ(second->objectname, QStringLiteral("Page2"));
    EXPECT_EQ(second->PrintOrder(), 1);
    EXPECT_EQ(second->siblings, &d.s.pagelist());
    // The page and a template on it are both selected. The template is already written inside its
    // page, so the text holds two "object " lines; writing it once more by itself would make
    // three.
    d.s.selectcomponent(d.s.page(0), sm_only);
    d.s.selectcomponent(d.s.page(0)->templateat(0), sm_add);
    EXPECT_NE(d.s.selectiontext().count(QStringLiteral("TxoSimpleReport")), 0);
    EXPECT_EQ(d.s.selectiontext().count(QStringLiteral("object ")), 2) << "one block: the page's, with its template";
    d.s.deleteselection();
    EXPECT_EQ(d.s.pagecount(), 1);
    EXPECT_EQ(d.s.findcomponent(QStringLiteral("TxoSimpleReport1")), nullptr);
    d.s.undelete();
    ASSERT_EQ(d.s.pagecount(), 2);
    // The restored page comes back behind Page2, at index 1, and brings its template with it.
    EXPECT_EQ(d.s.page(1)->templatecount(), 1);
}

// Opening with WriteOnly replaces earlier content, so one path can serve every case. The file is
// closed when f goes out of scope, before the caller loads it. A failed ASSERT leaves this
// function but not the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty string, which makes the contains checks of the
// caller fail.
QString readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(DesignSurface, BadFilesKeepTheOpenDesignAndNewerPropertiesAreKept)
{
    Design d;
    d.s.reportnew();
    d.place(QStringLiteral("KEEP"), {0, 0});
    const QString open = d.s.designtext();
    const QString bad = d.dir.filePath(QStringLiteral("bad.kvo"));
    struct Case {
        const char *what;
        QByteArray text;
        const char *message;
    };
    const Case cases[] = {
        {"truncated", "object Page1: TxoPage\n  PrintOrder = 0\n  object R1: TxoSimpleReport\n", "line"},
        {"unknown class", "object Page1: TxoPage\n  object R1: TxoFutureReport\n  end\nend\n", "TxoFutureReport"},
        {"not a page", "object R1: TxoSimpleReport\nend\n", "Not a report page"},
        {"bad value", "object Page1: TxoPage\n  PrintThisPage = 'maybe'\nend\n", "PrintThisPage"},
        {"a length past any page",
         "object Page1: TxoPage\n  object R1: TxoSimpleReport\n    Report_Header_RowValues = <\n      item\n"
         "        Tabulators.count = 1\n        Tabulators.items = <\n          item\n            Width = 1.0E12\n"
         "          end>\n      end>\n  end\nend\n",
         "Invalid property value: TxoTabulatorItem.Width"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(bad, c.text);
        try {
            d.s.loaddesignfile(bad);
            // Reached when the load did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const KelvoError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error : "))) << e.message().toStdString();
            // Exactly one prefix: the message must not be wrapped again on its way up.
            EXPECT_EQ(e.message().count(QStringLiteral("Error : ")), 1);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
        }
        // A load that fails halfway must not have replaced anything, even when, as in the
        // truncated case, the page line itself was readable.
        EXPECT_EQ(d.s.designtext(), open) << "the open design stays";
    }
    EXPECT_THROW(d.s.loaddesignfile(d.dir.filePath(QStringLiteral("missing.kvo"))), KelvoError);
    EXPECT_EQ(d.s.designtext(), open);

    // A failed write reports and keeps the design modified.
    EXPECT_TRUE(d.s.modified());
    EXPECT_THROW(d.s.savedesignfile(d.dir.filePath(QStringLiteral("no/such/folder/x.kvo"))), KelvoError);
    EXPECT_TRUE(d.s.modified());

    // Properties of a newer version: a warning, and kept on save.
    write(bad, "object Page1: TxoPage\n  Watermark = 'DRAFT'\n  object R1: TxoSimpleReport\n"
               "    Future.Depth = 3\n  end\nend\n");
    d.s.loaddesignfile(bad);
    // One warning for each unknown property: Watermark on the page and Future.Depth on the
    // template.
    EXPECT_EQ(d.s.warnings().size(), 2);
    ASSERT_EQ(d.s.pagecount(), 1);
    d.s.savedesignfile(d.file);
    const QString saved = readall(d.file);
    EXPECT_TRUE(saved.contains(QStringLiteral("Watermark = 'DRAFT'")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Future.Depth = 3")));
    // They travel with a copy too.
    d.s.selectcomponent(d.s.page(0), sm_only);
    EXPECT_TRUE(d.s.selectiontext().contains(QStringLiteral("Watermark")));

    // An empty file is an empty design; an empty name does nothing.
    write(bad, "");
    d.s.loaddesignfile(bad);
    // This differs from reportnew, which starts with one page: code working on a loaded design has
    // to expect that page(0) may not exist.
    EXPECT_EQ(d.s.pagecount(), 0);
    d.s.loaddesignfile(QString());
    d.s.savedesignfile(QString());
}

TEST(DesignSurface, RubberBandAddsDownRightAndRemovesUpLeft)
{
    Design d;
    d.s.reportnew();
    TxoReportTemplate *a = d.place(QStringLiteral("A"), {0, 0});
    TxoReportTemplate *b = d.place(QStringLiteral("B"), {0, 200});
    d.place(QStringLiteral("C"), {300, 400});
    d.s.selectcomponent(a, sm_only);
    // Touching is enough to be covered. The band spans x 10 to 20 and y 10 to 250, so it crosses A
    // (y 0 to 100) and ends inside B (y 200 to 300). C lies outside.
    d.s.rubberband(d.s.page(0), {10, 10}, {20, 250});
    EXPECT_EQ(d.s.selection().getarray(), (std::vector<PropertyObject *>{a, b}))
        << "a single selection is dropped first, then re-added as covered";
    // Dragged up and left between y 250 and 210, the band meets B alone, so B leaves the selection
    // and A stays.
    d.s.rubberband(d.s.page(0), {20, 250}, {10, 210});
    EXPECT_EQ(d.s.selection().getarray(), (std::vector<PropertyObject *>{a}));
}

}  // namespace
