// The report model on its own: published properties and the object tree,
// page geometry, cells and rows.
#include "enginetestutil.h"

#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/evalformat.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

const kit::ObjProperty *findprop(const QList<kit::ObjProperty> &props, const QString &name)
{
    for (const auto &p : props)
        if (p.name == name)
            return &p;
    return nullptr;
}

TEST(ReportProperties, ObjectsWrittenAndReadBackGiveTheSameTree)
{
    registerreportclasses();
    SimplePage sp;
    sp.page->setPaperSize(A4);
    sp.report->Report_Header_Show = hrs_EveryPage;
    sp.report->Report_Footer_Options = fro_PrintOnBottomPage | fro_ResetEveryPage;
    TxoTabulators *hdr = sp.report->Report_Header_RowValues.add();
    hdr->BackColor = cl_ltgray;
    TxoTabulatorItem *title = addcell(*hdr, QStringLiteral("It's a 'quoted' title"), 80);
    title->Font_Bold = true;
    title->Alignment_Horizontal = ha_Center;
    title->Border_Left_CapStyle = cs_projecting;
    title->Border_Bottom_Width = 0.3;
    title->TextOptions = to_WordBreak | to_Flip;
    TxoTabulators *data = sp.content().Data_Tabulators();
    data->setDataSource(QStringLiteral("dsitems"));
    data->Zebra_Height = 1;
    TxoTabulatorItem *name = addcell(*data, QString());
    name->setDataField(QStringLiteral("name"));
    TxoTabulatorItem *expr = addcell(*data, QString());
    expr->setExpression(QStringLiteral("v.rate * 2"));
    expr->Format = QStringLiteral("#,##0.00");
    TxoTabulators *ftr = sp.content().Footer_Tabulators();
    auto *sum = static_cast<TxoTabulatorItemSummary *>(addcell(*ftr, QString()));
    sum->SummaryType = st_Sum;
    sum->setDataField(QStringLiteral("qty"));

    const kit::ObjNode first = writeobject(*sp.page);
    TxoPage again;
    {
        LoadingScope loading;
        readobject(first, again);
    }
    const kit::ObjNode second = writeobject(again);
    EXPECT_EQ(dump(second).toStdString(), dump(first).toStdString());

    ASSERT_EQ(again.templatecount(), 1);
    auto *r = dynamic_cast<TxoSimpleReport *>(again.templateat(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Report_Header_RowValues.row(0)->cell(0)->Text, QStringLiteral("It's a 'quoted' title"));
    EXPECT_EQ(r->Report_Header_RowValues.row(0)->cell(0)->Border_Left_CapStyle, cs_projecting);
    EXPECT_EQ(again.PaperSize(), A4);
    EXPECT_EQ(dump(first).count("object "), 2);
    EXPECT_TRUE(dump(first).contains("Report_Content.Data_Tabulators.DataSource = 'dsitems'"));
}

TEST(ReportProperties, ValuesEqualToTheirDefaultAreNotWritten)
{
    TxoSimpleReport t(nullptr);
    TxoTabulators *row = t.Report_Header_RowValues.add();
    TxoTabulatorItem *c = row->addcell();
    QList<kit::ObjProperty> props;
    writeproperties(*c, QString(), props);
    QStringList names;
    for (const auto &p : props)
        names << p.name;
    // Properties without a rule are always written; the rest only when they
    // differ from their default.
    EXPECT_EQ(names.join(' ').toStdString(),
              "DataSource Expression Text RAW_WidthInChar RAW_PosInChar Font_Name Margin_Left Margin_Right Position "
              "Width Ellipse TextOptions DataField Lookup_Buffer Format Barcode_Modul Barcode_Ratio Border_Top_Width "
              "Border_Top_LineStyle Border_Left_Width Border_Left_LineStyle Border_Right_Width Border_Right_LineStyle "
              "Border_Bottom_Width Border_Bottom_LineStyle");

    c->setDataField(QStringLiteral("name"));
    c->Text = QStringLiteral("last shown");
    props.clear();
    writeproperties(*c, QString(), props);
    EXPECT_EQ(findprop(props, QStringLiteral("Text")), nullptr) << "a bound cell does not store its text";

    c->setFont_Size(0);
    c->setFont_Name(QString());
    c->setColor(cl_invalid);
    EXPECT_EQ(c->Font_Size(), 10);
    EXPECT_EQ(c->Font_Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(c->Color(), cl_none);
}

TEST(ReportProperties, BadTreesGiveClearErrors)
{
    registerreportclasses();
    struct Case {
        const char *name;
        QString property;
        kit::ObjValue value;
        const char *error;
    };
    kit::ObjValue text;
    text.kind = kit::ObjValue::String;
    text.text = QStringLiteral("x");
    kit::ObjValue ident;
    ident.kind = kit::ObjValue::Identifier;
    ident.text = QStringLiteral("Sideways");
    const Case cases[] = {
        {"unknown property", QStringLiteral("PageColour"), text, "Unknown property: TxoPage.PageColour"},
        {"value of the wrong kind", QStringLiteral("PageWidth"), text, "Invalid property value: TxoPage.PageWidth"},
        {"unknown enumeration value", QStringLiteral("PageOrientation"), ident,
         "Invalid property value: TxoPage.PageOrientation"},
        {"dotted name into a plain value", QStringLiteral("PageWidth.Size"), text,
         "Unknown property: TxoPage.PageWidth.Size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::ObjNode node;
        node.className = QStringLiteral("TxoPage");
        node.properties << kit::ObjProperty{c.property, c.value};
        TxoPage page;
        try {
            readobject(node, page);
            ADD_FAILURE() << "no error";
        } catch (const KelvoError &e) {
            EXPECT_EQ(e.message().toStdString(), c.error);
        }
    }
    kit::ObjNode page;
    page.className = QStringLiteral("TxoPage");
    kit::ObjNode child;
    child.className = QStringLiteral("TxoFancyReport");
    page.children << child;
    TxoPage p;
    EXPECT_THROW(readobject(page, p), KelvoError);
}

TEST(ReportPage, UnitsPaperSizesAndOrientation)
{
    TxoPage p;
    EXPECT_EQ(p.pixelwidth(), 612);
    EXPECT_EQ(p.pixelheight(), 792);
    auto t = std::make_unique<TxoSimpleReport>(&p);
    TxoSimpleReport *r = t.get();
    p.addtemplate(std::move(t));
    p.setReportUnit(Inch);
    EXPECT_NEAR(p.PageWidth(), 8.5, 1e-9);
    EXPECT_NEAR(p.PageHeight(), 11, 1e-9);
    EXPECT_EQ(p.pixelwidth(), 612);
    EXPECT_NEAR(r->Page_Header_Height, 21.0 / 72, 1e-12);
    p.setPaperSize(A4);
    EXPECT_NEAR(p.PageWidth(), 210 / 25.4, 1e-9);
    EXPECT_NEAR(p.PageHeight(), 297 / 25.4, 1e-9);

    TxoPage q;
    struct Size {
        double w, h;
        pagesizety expected;
    };
    for (const Size &s : {Size{210.5, 297.9, A4}, Size{211.5, 297, Custom}, Size{279.4, 431.8, Ledger}}) {
        SCOPED_TRACE(s.w);
        q.setPageWidth(s.w);
        q.setPageHeight(s.h);
        EXPECT_EQ(q.PaperSize(), s.expected);
    }
    q.setPaperSize(Letter);
    q.setPageOrientation(rpo_Landscape);
    EXPECT_EQ(q.pixelwidth(), 792);
    EXPECT_EQ(q.pixelheight(), 612);
}

TEST(ReportPage, PrintOrderSwapsWithTheSiblingThatHoldsIt)
{
    std::vector<TxoPage *> siblings;
    TxoPage a, b;
    a.siblings = b.siblings = &siblings;
    siblings = {&a, &b};
    b.setPrintOrder(2);
    a.setPrintOrder(2);
    EXPECT_EQ(a.PrintOrder(), 2);
    EXPECT_EQ(b.PrintOrder(), 0);
}

TEST(ReportRows, CellsFollowOneAnotherAndScaleWithPixelsPerUnit)
{
    TxoSimpleReport t(nullptr);
    TxoTabulators *row = t.Report_Header_RowValues.add();
    for (double w : {10.0, 20.0, 30.0})
        row->addcell()->setWidth(w);
    EXPECT_EQ(row->cell(1)->Position(), 10);
    EXPECT_EQ(row->cell(2)->Position(), 30);

    TxoTabulatorItem *c = row->cell(2);
    EXPECT_EQ(c->RAW_PosInChar, 4) << "30 / 7 rounded";
    c->setPosition(70);
    EXPECT_EQ(c->RAW_PosInChar, 4) << "set once";

    row->setpixelperunit(4);
    row->Height = 5;
    row->setpixelperunit(2);
    EXPECT_DOUBLE_EQ(row->Height, 10);
    EXPECT_DOUBLE_EQ(row->cell(1)->Width(), 20 * (kDefaultPixelPerUnit / 4) * 2);
}

TEST(ReportLookup, FormatValueFollowsTheValueKind)
{
    struct Case {
        const char *name;
        rules::EvalValue value;
        QString format, expected;
    };
    double day = 0;
    rules::tryencodedate(2023, 7, 15, day);
    const Case cases[] = {
        {"real as a number", rules::EvalValue::real(45123.5), "#,##0.00", "45,123.50"},
        {"real with a date picture", rules::EvalValue::real(day + 0.5), "dd/mm/yyyy", "15-07-2023"},
        {"text after the format", rules::EvalValue::text("A-17"), "No. ", "No. A-17"},
        {"null", rules::EvalValue::null(), "#,##0", ""},
        {"no format", rules::EvalValue::int32(7), "", "7"},
        {"boolean", rules::EvalValue::boolean(true), "0.0", "1.0"},
        // what a cell shows for a value below zero, and for nothing
        {"negative real", rules::EvalValue::real(-1234.5), "#,##0.00", "-1,234.50"},
        {"negative whole number", rules::EvalValue::int32(-7), "#,##0", "-7"},
        {"negative currency", rules::EvalValue::currencyScaled(-12345678), "#,##0.00", "-1,234.57"},
        {"negative rounding to nothing", rules::EvalValue::real(-0.004), "#,##0.00", "0.00"},
        {"a sum's leftover below zero", rules::EvalValue::real(0.1 + 0.2 - 0.3 - 1e-16), "#,##0.00", "0.00"},
        {"negative in its own section", rules::EvalValue::real(-1234.5), "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {"zero in its own section", rules::EvalValue::real(0), "#,##0.00;(#,##0.00);-", "-"},
        {"negative without a format", rules::EvalValue::real(-2.5), "", "-2.5"},
        {"empty", rules::EvalValue(), "#,##0.00", ""},
        {"empty without a format", rules::EvalValue(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatvalue(c.value, c.format).toStdString(), c.expected.toStdString());
    }
}

TEST(ReportLookup, BuffersAreFoundByNameWithAsciiLettersFolded)
{
    kit::LookupBuffer upper(QStringLiteral("Units")), lower(QStringLiteral("units")), umlaut(QStringLiteral("Ünits"));
    tkelvolookupbuffers list;
    list.add(nullptr);
    list.add(&upper);
    list.add(&lower);
    list.add(&umlaut);
    EXPECT_EQ(list.find(QStringLiteral("UNITS")), &upper);
    EXPECT_EQ(list.find(QStringLiteral("units")), &upper);
    EXPECT_EQ(list.find(QStringLiteral("ünits")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("Ünits")), &umlaut);
}

}  // namespace
