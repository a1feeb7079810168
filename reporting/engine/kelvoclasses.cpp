/*
 * Turns report templates into laid-out pages. A page runs its templates one after another; each
 * template starts pages, prints its header bands, lets its content fill the space between, prints
 * the footers and repeats until the content says it is finished. Bands and contents are made of
 * rows, and a row is made of cells that compute their text from an expression, a lookup buffer, a
 * dataset field or a fixed text while the row is laid out. The same layout code serves building
 * and designer painting, because RowSink decides where the result goes. Lengths are kept in report
 * units and become pixels through pixels per unit, which rows, templates and page each hold and
 * must change together with their lengths. The staticinfo tables name the properties by which
 * objects are read, set and walked.
 */
#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvochartreport.h"

#include "reporting/engine/barcode.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolabelreport.h"
#include "reporting/engine/kelvoletterreport.h"
#include "reporting/engine/kelvogroupreport.h"
#include "reporting/engine/kelvomultitablereport.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvomasterdetailreport.h"
#include "reporting/engine/kelvotreereport.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QBuffer>

#include <cmath>

namespace kelvo {

namespace {

const QStringList kHAlign = {"ha_Left", "ha_Right", "ha_Center"};
const QStringList kVAlign = {"va_Top", "va_Center", "va_Bottom"};
const QStringList kEllipse = {"el_None", "el_Left", "el_Right"};
const QStringList kTextOptions = {"to_WordBreak", "to_SoftHyphen", "to_ConvertTabtoSpace", "to_Vertical", "to_Flip"};
const QStringList kLookupKind = {"lk_Text", "lk_Integer", "lk_int64", "lk_Float", "lk_Date", "lk_Time", "lk_DateTime"};
const QStringList kBarcode = {"bcCodeNone", "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix",
                              "bcCode39", "bcCode39Extended", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode128",
                              "bcCode93", "bcCode93Extended", "bcCodeMSI", "bcCodePostNet", "bcCodeCodabar",
                              "bcCodeEAN8", "bcCodeEAN13", "bcQrCode"};
const QStringList kRawFont = {"rfNormal", "rfCourier", "rfRoman", "rfCondensed", "rfExpanded", "rfDoubleHeight"};
const QStringList kCapStyle = {"cs_butt", "cs_round", "cs_projecting"};
const QStringList kLineStyle = {"ls_Solid", "ls_Dash", "ls_Dot", "ls_Dash_Dot", "ls_Dash_Dot_Dot"};
const QStringList kImageAlign = {"al_left", "al_xcentered", "al_right", "al_top", "al_ycentered", "al_bottom",
                                 "al_grayed", "al_stretchx", "al_stretchy", "al_fit", "al_tiled", "al_intpol",
                                 "al_or", "al_and"};
const QStringList kSummaryType = {"st_None", "st_Sum", "st_Count", "st_Average"};
const QStringList kZebraOptions = {"zo_ResetOnPageStart", "zo_ResetParent"};
const QStringList kHReportShow = {"hrs_FirstPageOnly", "hrs_EveryPage"};
const QStringList kFReportShow = {"frs_LastPageOnly", "frs_EveryPage"};
const QStringList kFReportOptions = {"fro_PrintOnBottomPage", "fro_ResetEveryPage"};
const QStringList kHContentShow = {"hcs_FirstPageOnly", "hcs_EveryPage"};
const QStringList kFContentShow = {"fcs_LastPageOnly", "fcs_EveryPage"};
const QStringList kFContentOptions = {"fco_PrintOnBottomPage", "fco_ResetEveryPage"};
const QStringList kReportUnit = {"Milimeter", "Inch"};
const QStringList kOrientation = {"rpo_Portrait", "rpo_Landscape"};
// These 31 names run in the same order as the 31 entries of kPaperSizes, which is indexed by the
// pagesizety value. A size added to one list has to be added at the same place in the other,
// before Custom.
const QStringList kPaperSize = {"Letter", "Folio", "Ledger", "Legal", "Tabloid", "A0", "A1", "A2", "A3", "A4", "A5",
                                "A6", "A7", "A8", "A9", "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9",
                                "B10", "C5E", "Comm10E", "DLE", "Executive", "Custom"};

// Portrait width and height in millimetres. The last entry belongs to Custom and holds no size;
// derivepapersize stops before it, so a page of 0 x 0 is not matched by it. Ledger and Tabloid
// have the same measures.
const PaperSize kPaperSizes[] = {
    {215.9, 279.4}, {215.9, 330.2}, {279.4, 431.8}, {215.9, 355.6}, {279.4, 431.8}, {841, 1189}, {594, 841},
    {420, 594},     {297, 420},     {210, 297},     {148, 210},     {105, 148},     {74, 105},   {52, 74},
    {37, 52},       {1030, 1456},   {728, 1030},    {515, 728},     {364, 515},     {257, 364},  {182, 257},
    {128, 182},     {91, 128},      {64, 91},       {45, 64},       {32, 45},       {163, 229},  {105, 241},
    {110, 220},     {191, 254},     {0, 0},
};

// Empty bytes and bytes that hold no readable picture both give a null image, so callers test
// isNull instead of handling an error.
QImage imagefrombytes(const QByteArray &data)
{
    QImage img;
    if (!data.isEmpty())
        img.loadFromData(data);
    return img;
}

// Boolean is left out on purpose of its callers' logic: fieldvalue sends a boolean through the
// number picture itself, as 1 or 0.
bool isnumericfield(kit::FieldType t)
{
    return t == kit::FieldType::Integer || t == kit::FieldType::LargeInt || t == kit::FieldType::Float
           || t == kit::FieldType::FixedPoint;
}

bool isdatefield(kit::FieldType t)
{
    return t == kit::FieldType::Date || t == kit::FieldType::Time || t == kit::FieldType::DateTime;
}

}  // namespace

// The clamp keeps a value outside the enum from reading past the table: -1 gives the Letter entry
// and anything above Custom gives 0 x 0.
PaperSize papersize(pagesizety size) { return kPaperSizes[std::clamp(int(size), 0, int(Custom))]; }

// Where a laid-out row goes: the report's page store while a report is
// built, or a page of its own that is painted onto a designer canvas.
struct RowSink {
    TKelvo *report;
    // When page is set it takes everything and report is not touched, so painting may pass a null
    // report. When page is null, report must point to a live report.
    tmetapage *page;
    void addrowrect(const reprectinfoty &r) { page ? page->rowrects.push_back(r) : report->addrowrect(r); }
    void addcellrect(const reprectinfoty &r) { page ? page->cellrects.push_back(r) : report->addcellrect(r); }
    void addpicture(const RectI &rect, const QImage &image, uint alignment = 0)
    {
        if (page)
            page->pictures.push_back({rect, image, cl_none, alignment});
        else
            report->addpicture(rect, image, alignment);
    }
    void addbarcode(const RectI &rect, const QImage &image, uint alignment = 0)
    {
        if (page)
            page->barcodes.push_back({rect, image, cl_none, alignment});
        else
            report->addbarcode(rect, image, alignment);
    }
    void addtabinfo(reptabinfoty &&row)
    {
        if (page)
            page->textrows.push_back(std::move(row));
        else
            report->addtabinfo(std::move(row));
    }
};

// =================================================================== cells

TxoTabulatorItem::TxoTabulatorItem(TxoTabulators *row) : m_row(row)
{
    // The defaults are meant in pixels (margins of 3, a width of 90) and are divided by the pixels
    // per unit to be stored as lengths. At 72 pixels per inch the width becomes 1.25 inches, which
    // is 90 pixels again when drawn.
    const double ppu = row ? row->pixelperunit() : kDefaultPixelPerUnit;
    Margin_Left = 3 / ppu;
    Margin_Right = 3 / ppu;
    m_width = 90 / ppu;
}

namespace {

// A barcode's narrowest bar in pixels and its wide-to-narrow ratio (or a QR
// module's pixels), either way: past a page's width, and the painter's
// widths (module times ratio, times the bars) would pass an int.
constexpr int kMaxBarcodeModule = 1000;

}  // namespace

const ClassInfo &TxoTabulatorItem::staticinfo()
{
    using C = TxoTabulatorItem;
    // Built once, at the first call, and shared by all cells. Text is stored for a cell that has
    // neither a data field nor an expression, since in the other cells it is a computed result.
    // The limits on the raw columns and the barcode measures bound what a file can bring in.
    static const ClassInfo info =
        ClassBuilder<C>("TxoTabulatorItem", nullptr)
            .text("DataSource", &C::DataSource, &C::setDataSource)
            .binary("Bitmap", &C::Bitmap, &C::setBitmap)
            .setm("BitmapFieldAlignment", kImageAlign, &C::BitmapFieldAlignment, 0u)
            .text("Expression", &C::Expression, &C::setExpression)
            .textm("Text", &C::Text)
            .storedif([](const C &c) { return c.DataField().isEmpty() && c.Expression().isEmpty(); })
            .enumm("RAW_Font", kRawFont, &C::RAW_Font, rfNormal)
            .integerm("RAW_WidthInChar", &C::RAW_WidthInChar)
            .within(-kMaxRawChars, kMaxRawChars)
            .integerm("RAW_PosInChar", &C::RAW_PosInChar)
            .within(-kMaxRawChars, kMaxRawChars)
            .color("Color", &C::Color, &C::setColor, cl_transparent)
            .booleanm("Font_Bold", &C::Font_Bold, false)
            .booleanm("Font_Italic", &C::Font_Italic, false)
            .booleanm("Font_UnderLine", &C::Font_UnderLine, false)
            .booleanm("Font_StrikeOut", &C::Font_StrikeOut, false)
            .text("Font_Name", &C::Font_Name, &C::setFont_Name)
            .integer("Font_Size", &C::Font_Size, &C::setFont_Size, 10)
            .color("Font_Color", &C::Font_Color, &C::setFont_Color, cl_black)
            .realm("Margin_Left", &C::Margin_Left)
            .realm("Margin_Right", &C::Margin_Right)
            .enumm("Alignment_Horizontal", kHAlign, &C::Alignment_Horizontal, ha_Left)
            .enumm("Alignment_Vertical", kVAlign, &C::Alignment_Vertical, va_Center)
            .real("Position", &C::Position, &C::setPosition)
            .real("Width", &C::Width, &C::setWidth)
            .booleanm("Hidden", &C::Hidden, false)
            .enumm("Ellipse", kEllipse, &C::Ellipse)
            .setm("TextOptions", kTextOptions, &C::TextOptions)
            .text("DataField", &C::DataField, &C::setDataField)
            .text("Lookup_Buffer", &C::Lookup_Buffer, &C::setLookup_Buffer)
            .integerm("Lookup_KeyFieldNo", &C::Lookup_KeyFieldNo, 0)
            .integerm("Lookup_ValueFieldNo", &C::Lookup_ValueFieldNo, 0)
            .enumm("Lookup_ValueType", kLookupKind, &C::Lookup_ValueType, lk_Text)
            .enumm("Lookup_KeyType", kLookupKind, &C::Lookup_KeyType, lk_Text)
            .textm("Format", &C::Format)
            .integerm("Barcode_Modul", &C::Barcode_Modul)
            .within(-kMaxBarcodeModule, kMaxBarcodeModule)
            .enumm("Barcode_Type", kBarcode, &C::Barcode_Type, bcCodeNone)
            .booleanm("Barcode_Checksum", &C::Barcode_Checksum, false)
            .integerm("Barcode_Rotation", &C::Barcode_Rotation, 0)
            .colorm("Barcode_Color", &C::Barcode_Color, cl_black)
            .realm("Barcode_Ratio", &C::Barcode_Ratio)
            .within(-kMaxBarcodeModule, kMaxBarcodeModule)
            .notlength()
            .realm("Border_Top_Width", &C::Border_Top_Width)
            .colorm("Border_Top_Color", &C::Border_Top_Color, cl_black)
            .enumm("Border_Top_CapStyle", kCapStyle, &C::Border_Top_CapStyle, cs_butt)
            .enumm("Border_Top_LineStyle", kLineStyle, &C::Border_Top_LineStyle)
            .realm("Border_Left_Width", &C::Border_Left_Width)
            .colorm("Border_Left_Color", &C::Border_Left_Color, cl_black)
            .enumm("Border_Left_CapStyle", kCapStyle, &C::Border_Left_CapStyle, cs_butt)
            .enumm("Border_Left_LineStyle", kLineStyle, &C::Border_Left_LineStyle)
            .realm("Border_Right_Width", &C::Border_Right_Width)
            .colorm("Border_Right_Color", &C::Border_Right_Color, cl_black)
            .enumm("Border_Right_CapStyle", kCapStyle, &C::Border_Right_CapStyle, cs_butt)
            .enumm("Border_Right_LineStyle", kLineStyle, &C::Border_Right_LineStyle)
            .realm("Border_Bottom_Width", &C::Border_Bottom_Width)
            .colorm("Border_Bottom_Color", &C::Border_Bottom_Color, cl_black)
            .enumm("Border_Bottom_CapStyle", kCapStyle, &C::Border_Bottom_CapStyle, cs_butt)
            .enumm("Border_Bottom_LineStyle", kLineStyle, &C::Border_Bottom_LineStyle)
            .build();
    return info;
}

TKelvo *TxoTabulatorItem::report() const { return m_row ? m_row->report() : nullptr; }

void TxoTabulatorItem::setDataSource(const QString &name)
{
    m_datasource = name;
    // The cached index belonged to the dataset of the former source; -1 makes field() look the
    // name up again.
    m_fieldindex = -1;
}

void TxoTabulatorItem::setBitmap(const QByteArray &png)
{
    // The encoded bytes are kept beside the decoded picture: the bytes are what the property
    // returns and what assign copies, the picture is what layoutrow draws.
    m_bitmapdata = png;
    m_bitmap = imagefrombytes(png);
}

void TxoTabulatorItem::setExpression(const QString &text)
{
    // Setting the same text again evaluates nothing. To refresh the result for another record,
    // calcvalue has to be called.
    if (text == m_expression)
        return;
    m_expression = text;
    // The designer shows the current result at once.
    if (!text.isEmpty() && !loading() && report())
        calcvalue();
}

// A raw column or width of 0 follows the position or width (a seventh of
// it). While a file is read the values stay as the file says them, whatever
// their order, and the item derives them once it is read whole (loaded).
void TxoTabulatorItem::derivepos()
{
    // A raw column that is already set stays as it is. With a position of 70 a column of 0 becomes
    // 10, while a column of 4 stays 4, also when the position changes later.
    if (m_position != 0 && RAW_PosInChar == 0)
        RAW_PosInChar = roundpixels(m_position / 7);
}

void TxoTabulatorItem::derivewidth()
{
    if (m_width != 0 && RAW_WidthInChar == 0)
        RAW_WidthInChar = roundpixels(m_width / 7);
}

void TxoTabulatorItem::setPosition(double v)
{
    m_position = v;
    if (!loading())
        derivepos();
}

void TxoTabulatorItem::setWidth(double v)
{
    m_width = v;
    if (!loading())
        derivewidth();
}

void TxoTabulatorItem::loaded()
{
    // Runs after reading, when position, width and both raw values are known. addcell calls it too
    // for a cell it has just made.
    derivepos();
    derivewidth();
}

void TxoTabulatorItem::setLookup_Buffer(const QString &name)
{
    m_lookupbuffer = name;
    // While a file is read just the name is kept. The buffer is looked up later, when the row's
    // bind reaches resolvelinks.
    if (!loading())
        resolvebuffer();
}

void TxoTabulatorItem::resolvebuffer()
{
    TKelvo *r = report();
    // No report, no name or an unknown name can leave a null buffer; computevalue then shows the
    // field's own value instead of a looked-up one.
    m_buffer = (r && !m_lookupbuffer.isEmpty()) ? r->findlookupbuffer(m_lookupbuffer) : nullptr;
}

void TxoTabulatorItem::resolvelinks()
{
    // Both links are dropped and found anew, because a bind may follow a change of the data
    // sources or the buffers behind the names.
    m_fieldindex = -1;
    resolvebuffer();
}

uint TxoTabulatorItem::fontstyle() const
{
    return (Font_Bold ? uint(fs_bold) : 0u) | (Font_Italic ? uint(fs_italic) : 0u) | (Font_UnderLine ? uint(fs_underline) : 0u)
           | (Font_StrikeOut ? uint(fs_strikeout) : 0u);
}

// f is the old pixels per unit over the new one, so each length keeps its size in pixels. Width
// and position are written directly, not through their setters, and the raw values are derived
// here even while a file is read. Raw columns count characters and are not scaled.
void TxoTabulatorItem::scalelengths(double f)
{
    m_width *= f;
    derivewidth();
    m_position *= f;
    derivepos();
    Margin_Left *= f;
    Margin_Right *= f;
    Border_Top_Width *= f;
    Border_Left_Width *= f;
    Border_Right_Width *= f;
    Border_Bottom_Width *= f;
}

rules::EvalDataSource *TxoTabulatorItem::source() const
{
    // A cell without a data source of its own reads its row's, as the
    // designer names the row's source in every such cell when it saves.
    const QString &name = m_datasource.isEmpty() && m_row ? m_row->DataSource() : m_datasource;
    TKelvo *r = report();
    return (r && !name.isEmpty()) ? r->finddatasource(name) : nullptr;
}

// Finds the dataset field the cell shows, or null when there is no field name, the source has no
// dataset of the expected kind, or the dataset is closed. The result belongs to the dataset and
// should not be kept, since the dataset can be opened again with other fields.
kit::Field *TxoTabulatorItem::field() const
{
    if (m_datafield.isEmpty())
        return nullptr;
    auto *src = dynamic_cast<tkelvodatasource *>(source());
    kit::DataSet *ds = src ? src->kitdataset() : nullptr;
    if (!ds || !ds->active())
        return nullptr;
    // The remembered index saves a search by name for each printed row. It is trusted only while
    // it lies in range and the field there still has the wanted name, so a dataset reopened with
    // its columns in another order leads to a new search.
    if (m_fieldindex >= 0 && m_fieldindex < ds->fieldCount()
        && rules::tkelvodatasources::samename(ds->field(m_fieldindex)->name(), m_datafield))
        return ds->field(m_fieldindex);
    kit::Field *f = ds->findField(m_datafield);
    m_fieldindex = f ? f->index() : -1;
    return f;
}

// Value, format and text are set together: layoutrow prints Text and hands the value and the
// format it was shown with to the page store, and these three must describe the same result.
void TxoTabulatorItem::assignvalue(const rules::EvalValue &v)
{
    m_value = v;
    m_shownformat = Format;
    Text = formatvalue(v, Format);
}

// Works in two steps: computevalue fills Text, then a cell with a barcode type has that text drawn
// and kept as PNG bytes in m_imagedata. A blob field puts its bytes in the same place, so
// layoutrow draws both kinds of picture by one path.
void TxoTabulatorItem::calcvalue()
{
    computevalue();
    if (Barcode_Type == bcCodeNone || Text.isEmpty())
        return;
    // The text becomes a barcode picture; only the picture is drawn.
    QImage img;
    if (paintbarcode(Text, img)) {
        QBuffer buf(&m_imagedata);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    } else {
        m_imagedata.clear();  // a text the symbology can not hold draws nothing
    }
    Text.clear();
    m_value = rules::EvalValue::wideText(QString());
}

bool TxoTabulatorItem::paintbarcode(const QString &text, QImage &img, int *boxwidth) const
{
    // One painter serves all cells, so every setting is written before each drawing. A setting
    // left out here would keep the value of the cell drawn before.
    static TBarcode painter;
    painter.setBarcodeType(int(Barcode_Type));
    painter.setDataString(text.toLatin1().toStdString());
    painter.setChecksum(Barcode_Checksum);
    painter.setRatio(Barcode_Ratio);
    painter.setModul(int(Barcode_Modul));
    painter.setRotation(double(Barcode_Rotation));
    const double ppu = m_row ? m_row->pixelperunit() : kDefaultPixelPerUnit;
    // The box is the cell without its margins: a default cell of 90 pixels with margins of 3 and 3
    // leaves 84. The row gives the height; a cell without a row uses 21 pixels.
    const QRect rect(roundpixels(Margin_Left * ppu), 0, roundpixels((m_width - Margin_Left - Margin_Right) * ppu),
                     m_row ? m_row->rowheightpixels() : 21);
    // Written before the drawing is tried, so the caller gets the box width also when the text can
    // not be encoded.
    if (boxwidth)
        *boxwidth = rect.width();
    try {
        painter.drawtobitmap(rect, img);
        return true;
    } catch (const BarcodeError &) {
        img = QImage();
        return false;
    }
}

namespace {

// Walks an object tree and notes each cell with a fixed barcode text whose picture comes out wider
// than its box. Cells with a data field or an expression are passed over, as their text depends on
// the record and is not known here. A text that can not be drawn at all is not noted either.
void findcutbarcodes(const PropertyObject &obj, const QString &path, std::vector<barcodecutty> &out)
{
    if (auto *cell = dynamic_cast<const TxoTabulatorItem *>(&obj)) {
        if (cell->Barcode_Type == bcCodeNone || cell->Text.isEmpty() || !cell->DataField().isEmpty()
            || !cell->Expression().isEmpty())
            return;
        QImage img;
        int box = 0;
        if (cell->paintbarcode(cell->Text, img, &box) && img.width() > box)
            out.push_back({path, cell->Text, img.width(), box});
        return;
    }
    // The path names the way to a cell through properties and list positions, for example
    // Report_Content.Data_Tabulators.items[2] behind the name of its template.
    const QString prefix = path.isEmpty() ? QString() : path + u'.';
    for (const PropInfo *p : obj.classinfo().properties()) {
        if (p->kind == PropKind::Object) {
            if (const PropertyObject *sub = p->object(obj))
                findcutbarcodes(*sub, prefix + p->name, out);
        } else if (p->kind == PropKind::Collection) {
            const int n = p->count(obj);
            for (int i = 0; i < n; ++i)
                if (const PropertyObject *item = p->item(obj, i))
                    findcutbarcodes(*item, QStringLiteral("%1%2[%3]").arg(prefix, p->name).arg(i), out);
        }
    }
    // A child starts a new path from its own object name, so the path of its parent is not put in
    // front.
    for (int i = 0; i < obj.childcount(); ++i)
        if (const PropertyObject *c = obj.child(i))
            findcutbarcodes(*c, c->objectname, out);
}

}  // namespace

std::vector<barcodecutty> cutbarcodes(const PropertyObject &component)
{
    std::vector<barcodecutty> out;
    findcutbarcodes(component, QString(), out);
    return out;
}

// Picks the origin of the cell's content in a fixed order: the expression, then the field through
// the lookup buffer, then a blob field's bytes, then the field's own value. Without an expression
// and without a usable field, Text is left as it stands.
void TxoTabulatorItem::computevalue()
{
    // Picture, value and format of the former record are dropped first. A path below that sets
    // none of them would otherwise show the last record's picture again.
    m_imagedata.clear();
    m_value = rules::EvalValue::null();
    m_shownformat.clear();
    if (!m_expression.isEmpty()) {
        rules::EvalValue result;
        if (TKelvo *r = report()) {
            try {
                // The evaluator belongs to the report and is shared by its cells, so the
                // expression is set before each evaluation. A failure can show as a thrown
                // exception or through evalfailed; both leave the result at its default.
                r->evaluator()->setexpression(m_expression);
                r->evaluator()->evaluate();
                if (!r->evaluator()->evalfailed())
                    result = r->evaluator()->evalresult();
            } catch (const std::exception &) {
                // A cell whose expression fails shows an empty text and the
                // report goes on.
                result = rules::EvalValue();
            }
        }
        assignvalue(result);
        return;
    }
    kit::Field *f = field();
    if (!f)
        return;  // the fixed text stays
    // The buffer is asked before the field type, so a field with a resolved lookup buffer is
    // treated as a key whatever its type is.
    if (m_buffer) {
        lookupvalue(*f);
    } else if (f->type() == kit::FieldType::Blob) {
        m_imagedata = f->asBytes();
    } else {
        fieldvalue(*f);
    }
}

// Keeps the typed value next to the text, so that a number or a date can go to the page store as
// one. A null field shows an empty text. Without a format of its own the cell takes the field's
// display format and notes that one as the format shown.
void TxoTabulatorItem::fieldvalue(kit::Field &f)
{
    m_value = fieldtoevalvalue(f);
    m_shownformat = Format;
    if (f.isNull()) {
        Text.clear();
        return;
    }
    if (Format.isEmpty()) {
        m_shownformat = f.effectiveDisplayFormat();
        Text = f.displayText();
        return;
    }
    // The format means different things by type: a number picture for numbers and booleans, a date
    // picture for dates and times, and plain leading text for the rest. A format of "No. " on a
    // text field holding 12A gives "No. 12A".
    const kit::FieldType t = f.type();
    try {
        if (isnumericfield(t))
            Text = rules::formatnumberpicture(Format, f.asFloat());
        else if (t == kit::FieldType::Boolean)
            Text = rules::formatnumberpicture(Format, f.asBoolean() ? 1 : 0);
        else if (isdatefield(t))
            Text = rules::formatdatetimepicture(Format, m_value.rawDouble());
        else
            Text = Format + f.asString();
    } catch (const rules::EvalError &) {
        Text.clear();  // a value the picture can not show
    }
}

// Searches the buffer from its first row and takes the first key that matches, so with duplicate
// keys the earliest row wins. The time grows with the number of rows, for each printed cell. A key
// or value column outside the buffer gives an empty text.
void TxoTabulatorItem::lookupvalue(kit::Field &f)
{
    const kit::LookupBuffer &b = *m_buffer;
    const int keycol = int(Lookup_KeyFieldNo), valcol = int(Lookup_ValueFieldNo);
    rules::EvalValue result;
    if (keycol >= 0 && keycol < b.fieldCount() && valcol >= 0 && valcol < b.fieldCount()) {
        // Text and memo fields compare their keys as text, other types as 64-bit integers; a key
        // with a fraction is therefore compared as a whole number.
        const bool bytext = f.type() == kit::FieldType::String || f.type() == kit::FieldType::Memo;
        const QString keytext = f.asString();
        const qint64 keyint = bytext ? 0 : f.asLargeInt();
        int found = -1;
        for (int r = 0; r < b.count() && found < 0; ++r) {
            // A null key in the buffer converts to 0 as a number. The null test keeps it from
            // matching a field that really holds 0.
            const QVariant k = b.value(keycol, r);
            if (bytext ? k.toString() == keytext : (!k.isNull() && k.toLongLong() == keyint))
                found = r;
        }
        const QVariant v = found >= 0 ? b.value(valcol, found) : QVariant();
        // A key that is not found leaves v invalid: as text it becomes empty and as an integer 0,
        // while the remaining kinds give a value that is empty. Dates are turned into their real
        // number, so that the date formats can work on them.
        switch (Lookup_ValueType) {
        case lk_Text: result = rules::EvalValue::wideText(v.toString()); break;
        case lk_Integer: result = rules::EvalValue::int32(v.toInt()); break;
        case lk_int64: result = rules::EvalValue::integer(v.toLongLong()); break;
        default:
            if (found < 0 || v.isNull())
                result = rules::EvalValue();
            else if (v.canConvert<QDateTime>() && (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate))
                result = rules::EvalValue::real(datetimetoreal(v.toDateTime()));
            else
                result = rules::EvalValue::real(v.toDouble());
            break;
        }
    } else {
        result = rules::EvalValue::wideText(QString());
    }
    assignvalue(result);
}

void TxoTabulatorItem::assign(const TxoTabulatorItem &o)
{
    setBitmap(o.m_bitmapdata);
    Text = o.Text;
    Border_Top_Width = o.Border_Top_Width;
    Border_Top_Color = o.Border_Top_Color;
    Border_Top_CapStyle = o.Border_Top_CapStyle;
    Border_Top_LineStyle = o.Border_Top_LineStyle;
    Border_Left_Width = o.Border_Left_Width;
    Border_Left_Color = o.Border_Left_Color;
    Border_Left_CapStyle = o.Border_Left_CapStyle;
    Border_Left_LineStyle = o.Border_Left_LineStyle;
    Border_Right_Width = o.Border_Right_Width;
    Border_Right_Color = o.Border_Right_Color;
    Border_Right_CapStyle = o.Border_Right_CapStyle;
    Border_Right_LineStyle = o.Border_Right_LineStyle;
    Border_Bottom_Width = o.Border_Bottom_Width;
    Border_Bottom_Color = o.Border_Bottom_Color;
    Border_Bottom_CapStyle = o.Border_Bottom_CapStyle;
    Border_Bottom_LineStyle = o.Border_Bottom_LineStyle;
    Lookup_KeyFieldNo = o.Lookup_KeyFieldNo;
    Lookup_ValueFieldNo = o.Lookup_ValueFieldNo;
    Lookup_ValueType = o.Lookup_ValueType;
    Lookup_KeyType = o.Lookup_KeyType;
    // The resolved buffer is taken over together with its name below, without a search here. The
    // next bind looks the name up again through this cell's own report.
    m_buffer = o.m_buffer;
    Format = o.Format;
    m_color = o.m_color;
    RAW_Font = o.RAW_Font;
    RAW_PosInChar = o.RAW_PosInChar;
    RAW_WidthInChar = o.RAW_WidthInChar;
    // Written straight to the members: the setter would evaluate the expression during the copy,
    // and the setters of position and width would fill raw values that were just copied as 0.
    m_expression = o.m_expression;
    m_position = o.m_position;
    m_width = o.m_width;
    Margin_Left = o.Margin_Left;
    Margin_Right = o.Margin_Right;
    m_fontname = o.m_fontname;
    m_fontsize = o.m_fontsize;
    m_fontcolor = o.m_fontcolor;
    Font_Bold = o.Font_Bold;
    Font_Italic = o.Font_Italic;
    Font_UnderLine = o.Font_UnderLine;
    Font_StrikeOut = o.Font_StrikeOut;
    Alignment_Horizontal = o.Alignment_Horizontal;
    Alignment_Vertical = o.Alignment_Vertical;
    Ellipse = o.Ellipse;
    TextOptions = o.TextOptions;
    BitmapFieldAlignment = o.BitmapFieldAlignment;
    // These two go through their setters, after which the cached field index can not belong to
    // what this cell read before.
    setDataSource(o.m_datasource);
    setDataField(o.m_datafield);
    m_lookupbuffer = o.m_lookupbuffer;
}

// ---------------------------------------------------------- summary cells

const ClassInfo &TxoTabulatorItemSummary::staticinfo()
{
    using C = TxoTabulatorItemSummary;
    // Builds on the table of the plain cell, so a summary cell has all of its properties and adds
    // the kind of summary.
    static const ClassInfo info = ClassBuilder<C>("TxoTabulatorItemSummary", &TxoTabulatorItem::staticinfo())
                                      .enumm("SummaryType", kSummaryType, &C::SummaryType)
                                      .build();
    return info;
}

void TxoTabulatorItemSummary::assign(const TxoTabulatorItem &other)
{
    // A plain cell can be copied into a summary cell; the kind of summary then stays as it was.
    // The running totals are not copied in either case.
    TxoTabulatorItem::assign(other);
    if (const auto *s = dynamic_cast<const TxoTabulatorItemSummary *>(&other))
        SummaryType = s->SummaryType;
}

// Starts the totals again from nothing and lifts both marks. Used when a row goes to its first
// record, and by accumulate when a restart was left pending.
void TxoTabulatorItemSummary::clearsummary()
{
    m_count = 0;
    m_inttotal = 0;
    m_int64total = 0;
    m_realtotal = 0;
    m_currtotal = 0;
    m_clearafternext = false;
    m_reset = false;
}

// Unlike clearsummary this marks the cell as reset and sets the value of a summing cell to 0.
// m_lastkind is left alone, so total() still knows which type its zero should have. With
// clearafternext true the next record that accumulate takes in clears the totals first.
void TxoTabulatorItemSummary::resetsummary(bool clearafternext)
{
    m_count = 0;
    m_inttotal = 0;
    m_int64total = 0;
    m_realtotal = 0;
    m_currtotal = 0;
    m_clearafternext = clearafternext;
    m_reset = true;
    if (SummaryType != st_None)
        m_value = rules::EvalValue::int32(0);
}

// There is one total per kind of number, and the kind added last picks the one returned. While
// zeroed() holds, a zero of that same kind is returned. Before anything was added the result is an
// empty value.
rules::EvalValue TxoTabulatorItemSummary::total() const
{
    const bool z = zeroed();
    switch (m_lastkind) {
    case AccKind::Integer: return rules::EvalValue::int32(z ? 0 : m_inttotal);
    case AccKind::Real: return rules::EvalValue::real(z ? 0 : m_realtotal);
    case AccKind::Currency: return rules::EvalValue::currencyScaled(z ? 0 : m_currtotal);
    case AccKind::Int64: return rules::EvalValue::integer(z ? 0 : m_int64total);
    case AccKind::None: break;
    }
    return {};
}

void TxoTabulatorItemSummary::add(AccKind kind, const rules::EvalValue &v)
{
    switch (kind) {
    case AccKind::Integer: m_inttotal += int32_t(v.toInt64()); break;
    case AccKind::Real: m_realtotal += v.toDouble(); break;
    case AccKind::Currency:
        // Currency is summed as whole ten-thousandths, which keeps decimal amounts exact: 12.5 is
        // added as 125000. A value that is already currency brings its scaled number along; other
        // values are scaled and rounded to the nearest step.
        m_currtotal += v.kind() == rules::EvalKind::Currency ? v.rawCurrency() : std::llround(v.toDouble() * 10000);
        break;
    case AccKind::Int64: m_int64total += v.toInt64(); break;
    case AccKind::None: return;
    }
    // The kind has to be set before total() is called, because total() uses it to choose the sum.
    m_lastkind = kind;
    assignvalue(total());
}

void TxoTabulatorItemSummary::accumulate(rules::EvalDataSource *source)
{
    // Cleared for each record, so that afterwards the kind tells whether this call added a number.
    // calcvalue of a sum then leaves the text that add() wrote last.
    m_lastkind = AccKind::None;
    if (!source || SummaryType == st_None)
        return;
    // The caller passes the source whose record was just printed, and a cell takes part only if
    // its own source, or else its row's, has that name. Footers over several sources can so be
    // offered each record.
    const QString &mine = DataSource().isEmpty() && row() ? row()->DataSource() : DataSource();
    if (!rules::tkelvodatasources::samename(source->name(), mine))
        return;
    // Totals marked to restart after the footer that printed them start
    // again with this record (the record itself is counted).
    if (m_clearafternext)
        clearsummary();
    // A field goes before an expression. A null field is neither added nor counted, so it does not
    // pull an average down. A field of a type that can not be summed, such as text, is still
    // counted, which lets st_Count work on it.
    if (kit::Field *f = field()) {
        if (f->isNull())
            return;
        ++m_count;
        const rules::EvalValue v = fieldtoevalvalue(*f);
        switch (f->type()) {
        case kit::FieldType::Integer:
        case kit::FieldType::Boolean: add(AccKind::Integer, v); break;
        case kit::FieldType::Float: add(AccKind::Real, v); break;
        case kit::FieldType::FixedPoint: add(AccKind::Currency, v); break;
        case kit::FieldType::LargeInt: add(AccKind::Int64, v); break;
        default: break;
        }
        return;
    }
    // Without a field the record is counted before the expression is looked at, so a record whose
    // expression fails is counted too but adds nothing.
    ++m_count;
    if (Expression().isEmpty())
        return;
    rules::EvalValue v;
    if (TKelvo *r = report()) {
        try {
            r->evaluator()->setexpression(Expression());
            r->evaluator()->evaluate();
            if (r->evaluator()->evalfailed())
                return;
            v = r->evaluator()->evalresult();
        } catch (const std::exception &) {
            return;  // a failing expression adds nothing
        }
    }
    using rules::EvalKind;
    switch (v.kind()) {
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::Boolean:
    case EvalKind::ShortInt:
    case EvalKind::Byte: add(AccKind::Integer, v); break;
    case EvalKind::Single:
    case EvalKind::Double: add(AccKind::Real, v); break;
    case EvalKind::Currency: add(AccKind::Currency, v); break;
    case EvalKind::Word:
    case EvalKind::LongWord:
    case EvalKind::Int64:
    case EvalKind::UInt64: add(AccKind::Int64, v); break;
    default: break;
    }
}

// Shows the totals that accumulate gathered and reads no data itself, except for st_None, which
// behaves like a plain cell. A sum is written again only when the last record added something. A
// count is 0 for a cell that has neither a field nor an expression.
void TxoTabulatorItemSummary::calcvalue()
{
    switch (SummaryType) {
    case st_None: TxoTabulatorItem::calcvalue(); return;
    case st_Sum:
        if (m_lastkind != AccKind::None)
            assignvalue(total());
        return;
    case st_Count:
        assignvalue(rules::EvalValue::int32(field() || !Expression().isEmpty() ? count() : 0));
        return;
    case st_Average: {
        const int n = count();
        // An average over no records shows 0, and the divisions below are not reached with n at 0.
        if (n == 0) {
            assignvalue(rules::EvalValue::int32(0));
            return;
        }
        // Integer totals are divided as doubles, so 7 over 2 records shows 3.5 and not 3.
        switch (m_lastkind) {
        case AccKind::Integer: assignvalue(rules::EvalValue::real(double(m_inttotal) / n)); break;
        case AccKind::Int64: assignvalue(rules::EvalValue::real(double(m_int64total) / n)); break;
        case AccKind::Real: assignvalue(rules::EvalValue::real(m_realtotal / n)); break;
        case AccKind::Currency:
            // The division works on ten-thousandths and rounds to one: 10 over 3 records is 100000
            // / 3, kept as 33333 and shown as 3.3333.
            assignvalue(rules::EvalValue::currencyScaled(std::llround(double(m_currtotal) / n)));
            break;
        case AccKind::None: break;
        }
        return;
    }
    }
}

// ==================================================================== rows

TxoTabulators::TxoTabulators(TxoReportTemplate *owner, bool summary) : m_owner(owner), m_summary(summary)
{
    // A row takes over the pixels per unit of its template at birth; the default height of 21
    // pixels is stored as a length in that unit.
    m_ppu = owner ? owner->pixelperunit() : kDefaultPixelPerUnit;
    Height = 21 / m_ppu;
}

TxoTabulators::~TxoTabulators() = default;

const ClassInfo &TxoTabulators::staticinfo()
{
    using C = TxoTabulators;
    static const ClassInfo info = ClassBuilder<C>("TxoTabulators", nullptr)
                                      .integer("count", &C::count, &C::setcount, 0)
                                      .within(0, kMaxRowCells)
                                      .colorm("BackColor", &C::BackColor, cl_transparent)
                                      .realm("Height", &C::Height)
                                      .integerm("RAW_EmptyLinesBelow", &C::RAW_EmptyLinesBelow, 0)
                                      .within(0, kMaxRawEmptyLines)
                                      .build();
    return info;
}

const ClassInfo &TNormalTabs::staticinfo()
{
    using C = TxoTabulators;
    static const ClassInfo info = ClassBuilder<C>("TNormalTabs", &TxoTabulators::staticinfo())
                                      .text("DataSource", &C::DataSource, &C::setDataSource)
                                      .colorm("Zebra_Color", &C::Zebra_Color, cl_ltgray)
                                      .integerm("Zebra_Start", &C::Zebra_Start, 0)
                                      .integerm("Zebra_Height", &C::Zebra_Height, 0)
                                      .integerm("Zebra_Step", &C::Zebra_Step, 2)
                                      .setm("Zebra_Options", kZebraOptions, &C::Zebra_Options, 0u)
                                      .collection("items", &C::count, &C::cell, &C::setcount)
                                      .within(0, kMaxRowCells)
                                      .build();
    return info;
}

const ClassInfo &TSummaryTabs::staticinfo()
{
    using C = TxoTabulators;
    // A summary row lists no zebra properties, although the shared row class holds them.
    static const ClassInfo info = ClassBuilder<C>("TSummaryTabs", &TxoTabulators::staticinfo())
                                      .text("DataSource", &C::DataSource, &C::setDataSource)
                                      .collection("items", &C::count, &C::cell, &C::setcount)
                                      .within(0, kMaxRowCells)
                                      .build();
    return info;
}

TKelvo *TxoTabulators::report() const { return m_owner ? m_owner->report() : nullptr; }

TxoTabulatorItem *TxoTabulators::addcell()
{
    std::unique_ptr<TxoTabulatorItem> c;
    if (m_summary)
        c = std::make_unique<TxoTabulatorItemSummary>(this);
    else
        c = std::make_unique<TxoTabulatorItem>(this);
    // A new plain cell starts where the one before it ends: after a cell at 0 with a width of 90
    // it is placed at 90. Summary cells are left at their default position.
    if (!m_summary && !m_cells.empty()) {
        const TxoTabulatorItem &prev = *m_cells.back();
        c->setPosition(prev.Position() + prev.Width());
    }
    c->loaded(); // a new cell is whole: its raw column and width follow it, also while a file is read
    m_cells.push_back(std::move(c));
    return m_cells.back().get();
}

// A negative count is taken as 0. Shrinking deletes cells from the end, so pointers to those cells
// are no longer valid; growing appends cells with default settings.
void TxoTabulators::setcount(int n)
{
    n = std::max(0, n);
    while (count() > n)
        m_cells.pop_back();
    while (count() < n)
        addcell();
}

void TxoTabulators::setDataSource(const QString &name)
{
    m_datasource = name;
    // The old link is dropped at once, also while a file is read. It is found again by bind below
    // or, later, by the first call of source().
    m_bound = false;
    m_source = nullptr;
    if (!loading() && !name.isEmpty())
        bind();
}

void TxoTabulators::setpixelperunit(double ppu)
{
    if (ppu == m_ppu || ppu <= 0)
        return;
    // The factor keeps the size in pixels: a height of 0.5 at 72 pixels per unit is 36 pixels, and
    // after a change to 144 it is stored as 0.25, again 36. An equal, zero or negative value
    // changes nothing.
    const double f = m_ppu / ppu;
    Height *= f;
    for (auto &c : m_cells)
        c->scalelengths(f);
    m_ppu = ppu;
}

rules::EvalDataSource *TxoTabulators::source() const
{
    // The source is looked up at the first use and then remembered, also when the name was not
    // found. Without a report nothing is marked as bound, so a row that gets its report later
    // tries again.
    if (!m_bound) {
        auto *self = const_cast<TxoTabulators *>(this);
        TKelvo *r = report();
        self->m_source = (r && !m_datasource.isEmpty()) ? r->finddatasource(m_datasource) : nullptr;
        self->m_bound = r != nullptr;
    }
    return m_source;
}

kit::DataSet *TxoTabulators::dataset() const
{
    auto *s = dynamic_cast<tkelvodatasource *>(source());
    return s ? s->kitdataset() : nullptr;
}

void TxoTabulators::bind()
{
    // Forces a new search by name even if the row was bound, then makes the cells drop the field
    // index and buffer they had found.
    m_bound = false;
    source();
    for (auto &c : m_cells)
        c->resolvelinks();
}

// Prepares the row for a new run: totals and the zebra count start again, also when there is no
// open dataset. Roles 0 and 2 move the dataset to its first record and role 3 to its last; a row
// with another role leaves the position alone, so it does not disturb rows that read the same
// dataset.
void TxoTabulators::firstrecord()
{
    clearsummaries();
    m_zebracounter = 0;
    kit::DataSet *ds = dataset();
    if (ds && ds->active()) {
        if (role == 0 || role == 2)
            ds->first();
        else if (role == 3)
            ds->last();
    }
}

void TxoTabulators::nextrecord()
{
    // The totals read the current record, so they must be fed before the dataset moves on.
    accumulaterow(source());
    kit::DataSet *ds = dataset();
    if (ds && ds->active() && !ds->eof())
        ds->next();
}

void TxoTabulators::priorrecord()
{
    kit::DataSet *ds = dataset();
    if (ds && ds->active() && !ds->bof())
        ds->prior();
}

void TxoTabulators::accumulaterow(rules::EvalDataSource *src)
{
    for (auto &c : m_cells)
        c->accumulate(src);
}

void TxoTabulators::resetsummaries(bool flag)
{
    for (auto &c : m_cells)
        if (auto *s = dynamic_cast<TxoTabulatorItemSummary *>(c.get()))
            s->resetsummary(flag);
}

void TxoTabulators::clearsummaries()
{
    for (auto &c : m_cells)
        if (auto *s = dynamic_cast<TxoTabulatorItemSummary *>(c.get()))
            s->clearsummary();
}

void TxoTabulators::zeroonpagestart()
{
    if (Zebra_Options & zo_ResetOnPageStart)
        m_zebracounter = 0;
}

bool TxoTabulators::rowateof() const
{
    kit::DataSet *ds = dataset();
    // No dataset and a closed one count as being at the end, so a loop over records stops at once
    // instead of waiting for an end that does not come.
    return !ds || !ds->active() || ds->eof();
}

int TxoTabulators::rowrecordcount() const
{
    kit::DataSet *ds = dataset();
    return ds && ds->active() ? ds->recordCount() : -1;
}

// Tells whether the row printed now gets the stripe colour. With a step of 2, a height of 1 and a
// start of 0 the count 1 gives remainder 1, no stripe, and the count 2 gives 0, a stripe: every
// second row is coloured. Each call advances the count, so it must run once per printed row.
bool TxoTabulators::zebrastep()
{
    if (Zebra_Height <= 0 || Zebra_Step <= 0)
        return false;
    ++m_zebracounter;
    const qint64 r = (m_zebracounter - Zebra_Start) % Zebra_Step;
    // The remainder is negative while the count lies before Zebra_Start. With start 3, step 4 and
    // height 2 the count 1 gives -2, which is not below 2 - 4, so no stripe; the counts 3 and 4
    // give 0 and 1, both striped. The second half continues the pattern to the left of the start.
    return (r >= 0 && r < Zebra_Height) || (r < 0 && r < Zebra_Height - Zebra_Step);
}

bool TxoTabulators::cellvalue(int index, rules::EvalValue &out) const
{
    if (index < 0 || index >= count())
        return false;
    out = cell(index)->value();
    return true;
}

void TxoTabulators::assign(const TxoTabulators &o)
{
    role = o.role;
    m_zebracounter = o.m_zebracounter;
    Zebra_Color = o.Zebra_Color;
    Zebra_Start = o.Zebra_Start;
    Zebra_Height = o.Zebra_Height;
    Zebra_Step = o.Zebra_Step;
    Zebra_Options = o.Zebra_Options;
    setDataSource(o.m_datasource);
    // The pixels per unit come over together with lengths that are not converted, so the copy has
    // the same size in pixels. The owner stays the copy's own.
    m_ppu = o.m_ppu;
    BackColor = o.BackColor;
    Height = o.Height;
    RAW_EmptyLinesBelow = o.RAW_EmptyLinesBelow;
    m_cells.clear();
    for (const auto &c : o.m_cells) {
        TxoTabulatorItem *n = addcell();
        // assign overwrites the position that addcell worked out from the cell before, so the
        // columns end up where the source row has them.
        n->assign(*c);
    }
}

void TxoTabulators::printrow(const RectI &rect, bool markreset)
{
    TKelvo *r = report();
    if (!r)
        return;
    // A null page sends the layout to the report's page store. Passing true for zebra lets the
    // printed row count for the stripes.
    RowSink sink{r, nullptr};
    layoutrow(sink, rect, true);
    if (markreset && !m_cells.empty()) {
        auto *s = dynamic_cast<TxoTabulatorItemSummary *>(m_cells.back().get());
        if (s && s->SummaryType != st_None)
            s->markclearafternext();
    }
}

// Computes and places one row: first the background, then for each visible cell its colour, its
// bitmap, a picture from a barcode or blob, and at the end one record with texts and borders. The
// cells read their dataset where it stands now, so the caller has to move it before or after, not
// in between.
void TxoTabulators::layoutrow(RowSink &r, const RectI &rect, bool zebra)
{
    const int x0 = rect.x, y0 = rect.y, h = rect.cy;
    RectI span = rect;
    if (!m_cells.empty()) {
        const TxoTabulatorItem &first = *m_cells.front(), &last = *m_cells.back();
        // The background reaches from the left edge of the first cell to the right edge of the
        // last one, not over the whole rectangle. A row without cells uses the rectangle.
        span = {x0 + px(first.Position()), y0, px(last.Position() + last.Width() - first.Position()), h};
    }
    // The order of the test matters: zebrastep advances the stripe count, and with zebra false, as
    // in designer painting, it is not called. A stripe replaces the row's own colour for that row.
    if (zebra && zebrastep())
        r.addrowrect(makerectinfo(span, Zebra_Color));
    else if (colorpainted(BackColor))
        r.addrowrect(makerectinfo(span, BackColor));

    reptabinfoty rec;
    // There is one entry per cell, hidden ones included, so that entry i belongs to cell i. A
    // hidden cell leaves its entry at the defaults and is not computed.
    rec.tabs.resize(m_cells.size());
    rec.rawemptylinesbelow = int(RAW_EmptyLinesBelow);
    const int rowh = rowheightpixels();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        TxoTabulatorItem &c = *m_cells[i];
        if (c.Hidden)
            continue;
        tabinfoty &t = rec.tabs[i];
        const RectI cellrect{x0 + px(c.Position()), y0, px(c.Width()), h};
        if (colorpainted(c.Color()))
            r.addcellrect(makerectinfo(cellrect, c.Color()));
        if (!c.bitmapimage().isNull())
            r.addpicture(cellrect, c.bitmapimage());
        // Has to come before the reads of imagedata, Text and value below, which would otherwise
        // belong to the record printed before.
        c.calcvalue();
        const RectI textbox{x0 + px(c.Margin_Left + c.Position()), y0, px(c.Width() - c.Margin_Right), h};
        if (!c.imagedata().isEmpty()) {
            const QImage img = imagefrombytes(c.imagedata());
            // A blob that is no readable picture is skipped and the rest of the row goes on.
            if (!img.isNull())
                r.addbarcode(textbox, img, c.BitmapFieldAlignment);
        }
        t.fontname = c.Font_Name();
        t.fontcolor = c.Font_Color();
        t.fontheight = int(c.Font_Size());
        t.fontstyle = c.fontstyle();
        if (!c.Text.isEmpty()) {
            uint flags = 0;
            if (c.Alignment_Horizontal == ha_Right)
                flags |= tf_right;
            else if (c.Alignment_Horizontal == ha_Center)
                flags |= tf_xcentered;
            if (c.Alignment_Vertical == va_Center)
                flags |= tf_ycentered;
            else if (c.Alignment_Vertical == va_Bottom)
                flags |= tf_bottom;
            if (c.TextOptions & to_WordBreak)
                flags |= tf_wordbreak;
            if (c.TextOptions & to_SoftHyphen)
                flags |= tf_softhyphen;
            if (c.TextOptions & to_ConvertTabtoSpace)
                flags |= tf_tabtospace;
            if (c.TextOptions & to_Vertical)
                flags |= tf_rotate90;
            if (c.TextOptions & to_Flip)
                flags |= tf_rotate180;
            if (c.Ellipse == el_Left)
                flags |= tf_ellipseleft;
            else if (c.Ellipse == el_Right)
                flags |= tf_ellipseright;
            t.text = c.Text;
            t.textrect = textbox;
            t.textflags = flags;
            // a number or a date shown as text is kept as one too
            const rules::EvalValue &v = c.value();
            if (v.isDate()) {
                t.valuekind = tvk_date;
                t.value = v.rawDouble();
            } else if (v.isIntegerKind() || v.isFloatKind() || v.kind() == rules::EvalKind::Currency) {
                try {
                    t.value = v.toDouble();
                    // A number that is infinite or not a number stays a text. A conversion that
                    // throws also leaves the printed text in place without a number beside it.
                    t.valuekind = std::isfinite(t.value) ? tvk_number : tvk_text;
                } catch (const rules::EvalError &) {
                }
            }
            if (t.valuekind != tvk_text)
                t.format = c.shownformat();
        }
        t.rawfont = c.RAW_Font;
        t.rawposinchar = int(c.RAW_PosInChar);
        t.rawwidthinchar = int(c.RAW_WidthInChar);
        // The right edge is worked out from the sum of position and width in one go, so a cell
        // that starts at that sum gets the same pixel for its left border and no gap shows between
        // the two.
        const int xl = x0 + px(c.Position()), xr = x0 + px(c.Position() + c.Width()), yb = y0 + rowh;
        auto border = [](borderinfoty &b, double w, colorty col, capstylety cap, linestylety ls, PointI a, PointI e) {
            if (w <= 0)
                return;
            b = {w, col, cap, ls, a, e};
        };
        border(t.top, c.Border_Top_Width, c.Border_Top_Color, c.Border_Top_CapStyle, c.Border_Top_LineStyle, {xl, y0},
               {xr, y0});
        border(t.bottom, c.Border_Bottom_Width, c.Border_Bottom_Color, c.Border_Bottom_CapStyle,
               c.Border_Bottom_LineStyle, {xl, yb}, {xr, yb});
        border(t.left, c.Border_Left_Width, c.Border_Left_Color, c.Border_Left_CapStyle, c.Border_Left_LineStyle,
               {xl, y0}, {xl, yb});
        border(t.right, c.Border_Right_Width, c.Border_Right_Color, c.Border_Right_CapStyle, c.Border_Right_LineStyle,
               {xr, y0}, {xr, yb});
    }
    r.addtabinfo(std::move(rec));
}

void TxoTabulators::printemptyrow(const RectI &rect, bool bottom, bool top, bool right, bool left)
{
    TKelvo *r = report();
    if (!r)
        return;
    RowSink sink{r, nullptr};
    layoutemptyrow(sink, rect, bottom, top, right, left);
}

// Lays out the row without any text or computed value: cell colours, bitmaps and the chosen
// borders. It carries the columns on through the space below the data, so the side borders follow
// the height of the rectangle and not that of the row. Mind the order of the flags: bottom, top,
// right, left.
void TxoTabulators::layoutemptyrow(RowSink &r, const RectI &rect, bool bottom, bool top, bool right, bool left)
{
    const int x0 = rect.x, y0 = rect.y, h = rect.cy;
    reptabinfoty rec;
    rec.tabs.resize(m_cells.size());
    rec.rawemptylinesbelow = int(RAW_EmptyLinesBelow);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const TxoTabulatorItem &c = *m_cells[i];
        tabinfoty &t = rec.tabs[i];
        const RectI cellrect{x0 + px(c.Position()), y0, px(c.Width()), h};
        if (colorpainted(c.Color()))
            r.addcellrect(makerectinfo(cellrect, c.Color()));
        if (!c.bitmapimage().isNull())
            r.addpicture(cellrect, c.bitmapimage());
        t.fontcolor = cl_transparent;
        t.rawfont = c.RAW_Font;
        t.rawposinchar = int(c.RAW_PosInChar);
        t.rawwidthinchar = int(c.RAW_WidthInChar);
        const int xl = cellrect.x, xr = x0 + px(c.Position() + c.Width()), yb = y0 + h;
        if (top && c.Border_Top_Width > 0)
            t.top = {c.Border_Top_Width, c.Border_Top_Color, c.Border_Top_CapStyle, c.Border_Top_LineStyle, {xl, y0},
                     {xr, y0}};
        if (bottom && c.Border_Bottom_Width > 0)
            t.bottom = {c.Border_Bottom_Width, c.Border_Bottom_Color, c.Border_Bottom_CapStyle,
                        c.Border_Bottom_LineStyle, {xl, yb}, {xr, yb}};
        if (left && c.Border_Left_Width > 0)
            t.left = {c.Border_Left_Width, c.Border_Left_Color, c.Border_Left_CapStyle, c.Border_Left_LineStyle,
                      {xl, y0}, {xl, yb}};
        if (right && c.Border_Right_Width > 0)
            t.right = {c.Border_Right_Width, c.Border_Right_Color, c.Border_Right_CapStyle, c.Border_Right_LineStyle,
                       {xr, y0}, {xr, yb}};
    }
    r.addtabinfo(std::move(rec));
}

// Notes where the row was drawn and in which paint round, which is what pickborder later compares
// the mouse position with.
void TxoTabulators::markpainted(const RectI &rect)
{
    m_paintedx = rect.x;
    m_paintedy = rect.y;
    m_paintround = m_owner ? m_owner->paintround() : 0;
}

// Positions count only if they come from the template's latest paint, so a row that was not drawn
// in it can not be hit at an old place. Rounds start at 1, which leaves 0 for a row that has not
// been painted.
bool TxoTabulators::painted() const { return m_owner && m_paintround != 0 && m_paintround == m_owner->paintround(); }

void TxoTabulators::paintrow(kit::Canvas &canvas, const RectI &rect)
{
    // The row is laid out into a page store of one page that lives for this call, then that page
    // is painted at scale 1. No report page is added and the stripe count does not move, so
    // painting can be repeated at will.
    tmetapages pages(1);
    RowSink sink{nullptr, &pages.front()};
    layoutrow(sink, rect, false);
    paintmetapage(canvas, 0, 1.0, pages);
    drawcellbounds(canvas, rect.x, rect.y);
    markpainted(rect);
}

// Does not call markpainted, so filling the space under a data row leaves the position of that
// data row in place for picking.
void TxoTabulators::paintemptyrow(kit::Canvas &canvas, const RectI &rect, bool bottom, bool top, bool right, bool left)
{
    tmetapages pages(1);
    RowSink sink{nullptr, &pages.front()};
    layoutemptyrow(sink, rect, bottom, top, right, left);
    paintmetapage(canvas, 0, 1.0, pages);
}

void TxoTabulators::drawcellbounds(kit::Canvas &canvas, int x0, int y0) const
{
    if (m_cells.empty())
        return;
    const int h = rowheightpixels();
    canvas.save();
    canvas.setColor(kit::cl_red);
    canvas.setLineWidth(0);
    canvas.setDashes({2, 2});
    for (const auto &c : m_cells) {
        const int xl = x0 + px(c->Position()), xr = xl + px(c->Width());
        canvas.drawLine(QPointF(xl, y0), QPointF(xl, y0 + h));
        canvas.drawLine(QPointF(xr, y0), QPointF(xr, y0 + h));
    }
    canvas.restore();
}

int TxoTabulators::pickborder(const PointI &pos) const
{
    if (!painted() || pos.y < m_paintedy || pos.y > m_paintedy + rowheightpixels())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (std::abs(m_paintedx + px(cell(i)->Position()) - pos.x) < 3)
            return i;
    return -1;
}

void TxoTabulators::moveborder(int index, int dx)
{
    if (index < 0 || index >= count())
        return;
    // The move comes in pixels and is turned into units: 36 pixels at 72 per unit move the border
    // by 0.5.
    const double d = dx / m_ppu;
    TxoTabulatorItem *c = cell(index);
    c->setPosition(c->Position() + d);
    // The cell before is widened or narrowed by the same amount, so it still ends where the moved
    // cell begins. The moved cell keeps its width and the cells after it keep their places. The
    // first cell has no neighbour to adjust.
    if (index > 0) {
        TxoTabulatorItem *prev = cell(index - 1);
        prev->setWidth(prev->Width() + d);
    }
}

// =============================================================== row lists

TTabsItem::TTabsItem(TxoReportTemplate *owner, bool summary)
{
    if (summary)
        m_row = std::make_unique<TSummaryTabs>(owner);
    else
        m_row = std::make_unique<TNormalTabs>(owner);
    m_row->role = TxoTabulators::BandRole;
}

// One C++ type goes by two class names, this one for plain rows and that of summaryinfo for
// summary rows; both expose the row under the same property name.
const ClassInfo &TTabsItem::normalinfo()
{
    static const ClassInfo info =
        ClassBuilder<TTabsItem>("TNormalTabsItem", nullptr).object("Tabulators", &TTabsItem::Tabulators).build();
    return info;
}

const ClassInfo &TTabsItem::summaryinfo()
{
    static const ClassInfo info =
        ClassBuilder<TTabsItem>("TSummaryTabsItem", nullptr).object("Tabulators", &TTabsItem::Tabulators).build();
    return info;
}

TxoTabulators *TTabsCol::add()
{
    // Items are held by pointer, so the row returned here keeps its address when the list grows.
    // The list owns it; it ends when the count is lowered or the list goes.
    m_items.push_back(std::make_unique<TTabsItem>(m_owner, m_summary));
    return m_items.back()->Tabulators();
}

void TTabsCol::setcount(int n)
{
    n = std::max(0, n);
    while (count() > n)
        m_items.pop_back();
    while (count() < n)
        add();
}

void TTabsCol::setpixelperunit(double ppu)
{
    for (auto &i : m_items)
        i->Tabulators()->setpixelperunit(ppu);
}

int TTabsCol::totalheight() const
{
    int h = 0;
    for (const auto &i : m_items)
        h += i->Tabulators()->rowheightpixels();
    return h;
}

// ================================================================ template

TxoReportTemplate::TxoReportTemplate(PropertyObject *owner)
    : Page_Header_RowValues(this, false), Page_Footer_RowValues(this, false), Report_Header_RowValues(this, false),
      Report_ExtraHeader_RowValues(this, false), Report_Footer_RowValues(this, true)
{
    // An owner that is no page leaves the template without one, at the default pixels per unit,
    // until setpage is called.
    if (auto *page = dynamic_cast<TxoPage *>(owner)) {
        m_page = page;
        m_ppu = page->PixelPerUnit();
    }
    const double h = 21 / m_ppu;
    Page_Header_Height = Page_Footer_Height = Report_Header_Height = Report_ExtraHeader_Height =
        Report_Footer_Height = h;
    rect = {0, 0, 540, 720};
}

TxoReportTemplate::~TxoReportTemplate() = default;

const ClassInfo &TxoReportTemplate::staticinfo()
{
    using C = TxoReportTemplate;
    // The table is put together piece by piece, so that the rows of each band stand before its
    // height and options. Properties keep the order in which they are added here.
    static const ClassInfo info = [] {
        ClassInfo ci = ClassBuilder<C>("TxoReportTemplate", nullptr)
                           .integer("bounds_x", &C::bounds_x, &C::setbounds_x)
                           .integer("bounds_y", &C::bounds_y, &C::setbounds_y)
                           .integer("bounds_cx", &C::bounds_cx, &C::setbounds_cx)
                           .integer("bounds_cy", &C::bounds_cy, &C::setbounds_cy)
                           .build();
        // Makes a list property out of a pointer to a member, so that one set of count, item and
        // setcount functions serves all five bands. The casts hold because the table is used for
        // templates and classes derived from them.
        auto addcol = [&ci](const char *name, TTabsCol C::*member) {
            PropInfo p;
            p.name = QString::fromLatin1(name);
            p.kind = PropKind::Collection;
            p.count = [member](const PropertyObject &o) { return (static_cast<const C &>(o).*member).count(); };
            p.item = [member](const PropertyObject &o, int i) -> PropertyObject * {
                return (static_cast<const C &>(o).*member).item(i);
            };
            p.setcount = [member](PropertyObject &o, int n) { (static_cast<C &>(o).*member).setcount(n); };
            ci.ownprops.push_back(std::move(p));
        };
        // Takes over just the properties of a helper table; the nameless table itself is thrown
        // away.
        auto more = [&ci](ClassInfo &&part) {
            for (auto &p : part.ownprops)
                ci.ownprops.push_back(std::move(p));
        };
        addcol("Page_Header_RowValues", &C::Page_Header_RowValues);
        more(ClassBuilder<C>("", nullptr).realm("Page_Header_Height", &C::Page_Header_Height).build());
        addcol("Page_Footer_RowValues", &C::Page_Footer_RowValues);
        more(ClassBuilder<C>("", nullptr).realm("Page_Footer_Height", &C::Page_Footer_Height).build());
        addcol("Report_Header_RowValues", &C::Report_Header_RowValues);
        more(ClassBuilder<C>("", nullptr)
                 .realm("Report_Header_Height", &C::Report_Header_Height)
                 .enumm("Report_Header_Show", kHReportShow, &C::Report_Header_Show, hrs_FirstPageOnly)
                 .build());
        addcol("Report_ExtraHeader_RowValues", &C::Report_ExtraHeader_RowValues);
        more(ClassBuilder<C>("", nullptr)
                 .realm("Report_ExtraHeader_Height", &C::Report_ExtraHeader_Height)
                 .enumm("Report_ExtraHeader_Show", kHReportShow, &C::Report_ExtraHeader_Show, hrs_FirstPageOnly)
                 .build());
        addcol("Report_Footer_RowValues", &C::Report_Footer_RowValues);
        // Author has no setter. Position and area give the frame's pixel rectangle in report
        // units; they can be read and set, but are not written when a report is saved.
        more(ClassBuilder<C>("", nullptr)
                 .realm("Report_Footer_Height", &C::Report_Footer_Height)
                 .enumm("Report_Footer_Show", kFReportShow, &C::Report_Footer_Show, frs_LastPageOnly)
                 .setm("Report_Footer_Options", kFReportOptions, &C::Report_Footer_Options, uint(fro_PrintOnBottomPage))
                 .binary("Bitmap", &C::Bitmap, &C::setBitmap)
                 .text("Author", &C::Author, nullptr)
                 .real("Position_Left", &C::Position_Left, &C::setPosition_Left)
                 .storedif([](const C &) { return false; })
                 .real("Position_Top", &C::Position_Top, &C::setPosition_Top)
                 .storedif([](const C &) { return false; })
                 .real("Area_Width", &C::Area_Width, &C::setArea_Width)
                 .storedif([](const C &) { return false; })
                 .real("Area_Height", &C::Area_Height, &C::setArea_Height)
                 .storedif([](const C &) { return false; })
                 .build());
        return ci;
    }();
    return info;
}

void TxoReportTemplate::setpage(TxoPage *page)
{
    m_page = page;
    if (page)
        applypixelperunit(page->PixelPerUnit());
}

TKelvo *TxoReportTemplate::report() const { return m_page ? m_page->report : nullptr; }

void TxoReportTemplate::setBitmap(const QByteArray &png)
{
    m_bitmapdata = png;
    m_bitmap = imagefrombytes(png);
}

QString TxoReportTemplate::Author() const { return getauthor(); }
QString TxoReportTemplate::getauthor() const { return QStringLiteral("Zomrel report engine"); }

void TxoReportTemplate::setPosition_Left(double v)
{
    // Setting the value that was just read leaves the pixel alone, so rounding can not shift the
    // frame when a property is written back unchanged.
    if (v != Position_Left())
        rect.x = roundpixels(v * m_ppu);
}
void TxoReportTemplate::setPosition_Top(double v)
{
    if (v != Position_Top())
        rect.y = roundpixels(v * m_ppu);
}
void TxoReportTemplate::setArea_Width(double v)
{
    if (v != Area_Width())
        rect.cx = roundpixels(v * m_ppu);
}
void TxoReportTemplate::setArea_Height(double v)
{
    if (v != Area_Height())
        rect.cy = roundpixels(v * m_ppu);
}

TTabsCol &TxoReportTemplate::band(bandcode code)
{
    switch (code) {
    case band_pageheader: return Page_Header_RowValues;
    case band_reportheader: return Report_Header_RowValues;
    case band_pagefooter: return Page_Footer_RowValues;
    case band_reportfooter: return Report_Footer_RowValues;
    case band_extraheader: break;
    }
    // The extra header leaves the switch by break to arrive here, as would a code outside the
    // enum, so the function returns a band in every case.
    return Report_ExtraHeader_RowValues;
}

// Converts the heights and the band rows, and lets the content convert its own lengths, so the
// layout keeps its size in pixels. The frame rectangle is kept in pixels and is not touched. A
// second call with the same value does nothing, which lets the page call it freely.
void TxoReportTemplate::applypixelperunit(double newppu)
{
    if (newppu <= 0 || newppu == m_ppu)
        return;
    const double old = m_ppu;
    const double f = old / newppu;
    Page_Header_Height *= f;
    Page_Footer_Height *= f;
    Report_Header_Height *= f;
    Report_ExtraHeader_Height *= f;
    Report_Footer_Height *= f;
    for (TTabsCol *c : {&Page_Header_RowValues, &Page_Footer_RowValues, &Report_Header_RowValues,
                        &Report_ExtraHeader_RowValues, &Report_Footer_RowValues})
        c->setpixelperunit(newppu);
    // The content gets both values, because m_ppu still holds the old one until the next line.
    applycontentpixelperunit(newppu, old);
    m_ppu = newppu;
}

void TxoReportTemplate::loaded()
{
    // Rows read from the file take the template's pixels per unit.
    for (TTabsCol *c : {&Page_Header_RowValues, &Page_Footer_RowValues, &Report_Header_RowValues,
                        &Report_ExtraHeader_RowValues, &Report_Footer_RowValues})
        for (int i = 0; i < c->count(); ++i)
            c->row(i)->role = TxoTabulators::BandRole;
}

// Binds all band rows to their sources again and then the content. Needed after data sources or
// lookup buffers have changed, since rows remember what they found.
void TxoReportTemplate::resettemplate()
{
    for (TTabsCol *c : {&Report_Header_RowValues, &Report_ExtraHeader_RowValues, &Report_Footer_RowValues,
                        &Page_Header_RowValues, &Page_Footer_RowValues})
        for (int i = 0; i < c->count(); ++i)
            c->row(i)->bind();
    resetcontent();
}

// Adds each dataset once, in the order the bands first name it. The list may already hold datasets
// of other templates; those are not added again.
void TxoReportTemplate::collectdatasets(std::vector<kit::DataSet *> &list) const
{
    for (const TTabsCol *c : {&Page_Header_RowValues, &Page_Footer_RowValues, &Report_Header_RowValues,
                              &Report_ExtraHeader_RowValues, &Report_Footer_RowValues})
        for (int i = 0; i < c->count(); ++i)
            if (kit::DataSet *ds = c->row(i)->dataset())
                if (std::find(list.begin(), list.end(), ds) == list.end())
                    list.push_back(ds);
    collectcontentdatasets(list);
}

int TxoReportTemplate::buildcontent(const RectI &content, bool &finished)
{
    Q_UNUSED(content);
    Q_UNUSED(finished);
    return rect.cy - px(Report_Footer_Height) - (Page_Footer_RowValues.count() ? px(Page_Footer_Height) : 0);
}

bool TxoReportTemplate::bandvalue(bandcode code, int row, int cell, rules::EvalValue &out)
{
    TTabsCol &c = band(code);
    if (row < 0 || row >= c.count())
        return false;
    return c.row(row)->cellvalue(cell, out);
}

// y counts from the top of the template, and the frame's own offset is added when a row is
// printed. On return y stands below the rows that were stacked. With first set, each row is
// rewound and its totals cleared before it prints.
void TxoReportTemplate::printband(TTabsCol &col, double height, int &y, bool first, bool markreset)
{
    const int top = y;
    y += col.stackrows(px(height), [&](TxoTabulators *row, int at, int h) {
        if (first)
            row->firstrecord();
        row->printrow({rect.x, rect.y + top + at, rect.cx, h}, markreset);
    });
}

// Builds the template over as many pages as its content needs. Without a page or a report it does
// nothing. An exception for lack of progress leaves the pages built so far in the store.
void TxoReportTemplate::buildtemplate()
{
    TxoPage *pg = m_page;
    if (!pg || !pg->report)
        return;
    // The report footer gathers totals over the whole run, so it is cleared here once and not per
    // page. beforebuild comes after it, which gives the content the last word on where a shared
    // dataset stands.
    for (int i = 0; i < Report_Footer_RowValues.count(); ++i)
        Report_Footer_RowValues.row(i)->firstrecord();
    beforebuild();
    bool finished = false;
    int idlerounds = 0;
    const int X = rect.x, Y = rect.y, W = rect.cx, H = rect.cy;
    while (!finished) {
        int y = 0;
        pg->startpage();
        if (!m_bitmap.isNull())
            pg->report->setpageimage(rect, m_bitmap);
        const bool ph = Page_Header_RowValues.count() > 0;
        const bool pf = Page_Footer_RowValues.count() > 0;
        if (ph)
            printband(Page_Header_RowValues, Page_Header_Height, y, true, false);
        const bool rh = Report_Header_RowValues.count() > 0
                        && (Report_Header_Show == hrs_EveryPage || pg->pagecount == 1);
        if (rh) {
            // The band starts below the declared height of the page header, whatever height its
            // rows really took, so it agrees with the content rectangle worked out below.
            y = ph ? px(Page_Header_Height) : 0;
            printband(Report_Header_RowValues, Report_Header_Height, y, true, false);
        }
        const bool eh = Report_ExtraHeader_RowValues.count() > 0
                        && (Report_ExtraHeader_Show == hrs_EveryPage || pg->pagecount == 1);
        if (eh)
            printband(Report_ExtraHeader_RowValues, Report_ExtraHeader_Height, y, true, false);
        // The content gets what the bands shown on this page leave free. With a height of 720 and
        // a page header, report header and page footer of 21 pixels each it is 657 high and starts
        // 42 below the top. The report footer is not taken off: buildcontent has to leave room for
        // it, as it alone knows whether this page is the last.
        RectI content{X, Y, W, H};
        if (ph) {
            content.y += px(Page_Header_Height);
            content.cy -= px(Page_Header_Height);
        }
        if (rh) {
            content.y += px(Report_Header_Height);
            content.cy -= px(Report_Header_Height);
        }
        if (eh) {
            content.y += px(Report_ExtraHeader_Height);
            content.cy -= px(Report_ExtraHeader_Height);
        }
        if (pf)
            content.cy -= px(Page_Footer_Height);

        // Read before the content runs and compared after it, so that pages which print bands but
        // no content are noticed.
        const qint64 before = contentprogress();
        y = buildcontent(content, finished);
        // A content that places nothing on two pages in a row (the second
        // already shows only the bands of every page) never finishes: a row
        // taller than the page, or no room at all. Stop it.
        if (!finished && contentprogress() == before) {
            if (++idlerounds >= 2)
                throw KelvoError(rules::engtext(et_reportnoprogress).arg(objectname.isEmpty() ? classinfo().name
                                                                                              : objectname));
        } else {
            idlerounds = 0;
        }

        // This test has to follow buildcontent, which sets finished. Without the bottom option the
        // footer goes right under the content, at the y that buildcontent returned.
        if (Report_Footer_RowValues.count() > 0 && (Report_Footer_Show == frs_EveryPage || finished)) {
            if (Report_Footer_Options & fro_PrintOnBottomPage)
                y = Y + H - (pf ? px(Page_Footer_Height) : 0) - px(Report_Footer_Height);
            const bool markreset = Report_Footer_Options & fro_ResetEveryPage;
            const int top = y;
            y += Report_Footer_RowValues.stackrows(px(Report_Footer_Height), [&](TxoTabulators *row, int at, int h) {
                row->printrow({X, top + at, W, h}, markreset);
            });
        }
        if (pf) {
            y = H - px(Page_Footer_Height);
            const int top = y;
            y += Page_Footer_RowValues.stackrows(px(Page_Footer_Height), [&](TxoTabulators *row, int at, int h) {
                // The page footer's rows are rewound on every page before they print, just as the
                // page header's rows are.
                row->firstrecord();
                row->printrow({X, Y + top + at, W, h}, false);
            });
        }
    }
    afterbuild();
}

// ------------------------------------------------------- designer paint

namespace {
quint64 g_paintrounds = 0;  // every designer paint of any template counts one
}

// The designer canvas has its origin at the template's corner, so the frame's offset is not added
// here as it is in printband.
void TxoReportTemplate::paintband(kit::Canvas &canvas, TTabsCol &col, double height, int &y)
{
    const int top = y;
    y += col.stackrows(px(height), [&](TxoTabulators *row, int at, int h) {
        row->paintrow(canvas, {0, top + at, rect.cx, h});
    });
}

// Shows all bands at once, as if the first and the last page were one, and therefore takes off the
// report footer too, which the build leaves to the content.
RectI TxoReportTemplate::designcontentrect() const
{
    const int ph = Page_Header_RowValues.count() ? px(Page_Header_Height) : 0;
    const int rh = Report_Header_RowValues.count() ? px(Report_Header_Height) : 0;
    const int eh = Report_ExtraHeader_RowValues.count() ? px(Report_ExtraHeader_Height) : 0;
    const int rf = Report_Footer_RowValues.count() ? px(Report_Footer_Height) : 0;
    const int pf = Page_Footer_RowValues.count() ? px(Page_Footer_Height) : 0;
    return {0, ph + rh + eh, rect.cx, rect.cy - ph - rh - eh - rf - pf};
}

void TxoReportTemplate::paint(kit::Canvas &canvas)
{
    if (loading())
        return;
    // The new round begins before any row is drawn, so the rows painted below are marked with it
    // and those of earlier paints drop out of picking.
    m_paintround = ++g_paintrounds;
    if (!m_bitmap.isNull())
        canvas.drawImage(QRectF(0, 0, rect.cx, rect.cy), m_bitmap, kit::ia_stretch);
    const int pf = Page_Footer_RowValues.count() ? px(Page_Footer_Height) : 0;
    int y = 0;
    paintband(canvas, Page_Header_RowValues, Page_Header_Height, y);
    y = Page_Header_RowValues.count() ? px(Page_Header_Height) : 0;
    paintband(canvas, Report_Header_RowValues, Report_Header_Height, y);
    paintband(canvas, Report_ExtraHeader_RowValues, Report_ExtraHeader_Height, y);
    paintcontent(canvas, designcontentrect());
    y = rect.cy - pf - px(Report_Footer_Height);
    paintband(canvas, Report_Footer_RowValues, Report_Footer_Height, y);
    y = rect.cy - px(Page_Footer_Height);
    paintband(canvas, Page_Footer_RowValues, Page_Footer_Height, y);
}

void TxoReportTemplate::pickrow(const TxoTabulators *row, const PointI &pos, int code, int rowindex, int index,
                                std::vector<borderpick> &hits)
{
    const int cell = row->pickborder(pos);
    if (cell < 0)
        return;
    // Each hit is added to the list, while m_pick keeps the latest one, so among several hits the
    // one found last is the one endbordermove will move.
    m_pick = {cell, code, rowindex, index};
    hits.push_back(m_pick);
}

void TxoReportTemplate::pickband(const TTabsCol &col, const PointI &pos, int code, std::vector<borderpick> &hits)
{
    for (int i = 0; i < col.count(); ++i)
        pickrow(col.row(i), pos, code, i, -1, hits);
}

bool TxoReportTemplate::pickborders(const PointI &pos, std::vector<borderpick> &hits)
{
    m_pick = {};
    pickband(Page_Header_RowValues, pos, band_pageheader, hits);
    pickband(Report_Header_RowValues, pos, band_reportheader, hits);
    pickcontentborders(pos, hits);
    pickband(Report_Footer_RowValues, pos, band_reportfooter, hits);
    pickband(Page_Footer_RowValues, pos, band_pagefooter, hits);
    return m_pick.code >= 0;
}

bool TxoReportTemplate::endbordermove(int dx)
{
    // The pick is copied and cleared before anything moves, so one pick gives one move and a
    // second call returns false.
    const borderpick pick = m_pick;
    m_pick = {};
    if (pick.code < 0)
        return false;
    if (pick.code <= band_reportfooter) {
        TTabsCol &col = band(bandcode(pick.code));
        if (pick.row >= 0 && pick.row < col.count())
            col.row(pick.row)->moveborder(pick.cell, dx);
    }
    // The content is asked for every pick, also for one in a band, and has to ignore codes that
    // are not its own. TxoSimpleReport does so by ending up with no row.
    movecontentborder(pick, dx);
    return true;
}

// ==================================================================== page

TxoPage::TxoPage(PropertyObject *owner) { Q_UNUSED(owner); }
TxoPage::~TxoPage() = default;

const ClassInfo &TxoPage::staticinfo()
{
    using C = TxoPage;
    static const ClassInfo info = ClassBuilder<C>("TxoPage", nullptr)
                                      .booleanm("PrintThisPage", &C::PrintThisPage, true)
                                      .integer("PrintOrder", &C::PrintOrder, &C::setPrintOrder, 0)
                                      .enumeration("PaperSize", kPaperSize, &C::PaperSize, &C::setPaperSize, Letter)
                                      .enumeration("PageOrientation", kOrientation, &C::PageOrientation,
                                                   &C::setPageOrientation, rpo_Portrait)
                                      .real("PageWidth", &C::PageWidth, &C::setPageWidth)
                                      .real("PageHeight", &C::PageHeight, &C::setPageHeight)
                                      .enumeration("ReportUnit", kReportUnit, &C::ReportUnit, &C::setReportUnit,
                                                   Milimeter)
                                      .real("PixelPerUnit", &C::PixelPerUnit, &C::setPixelPerUnit)
                                      .notlength()
                                      .within(kMinPixelPerUnit, kMaxPixelPerUnit)
                                      .factory([](PropertyObject *owner) { return new TxoPage(owner); })
                                      .build();
    return info;
}

void TxoPage::addtemplate(std::unique_ptr<TxoReportTemplate> t)
{
    // The plain pointer is taken before the ownership moves into the list. setpage then links the
    // template to the page and converts its lengths to the page's pixels per unit.
    TxoReportTemplate *raw = t.get();
    m_templates.push_back(std::move(t));
    raw->setpage(this);
}

int TxoPage::indexoftemplate(const TxoReportTemplate *t) const
{
    for (size_t i = 0; i < m_templates.size(); ++i)
        if (m_templates[i].get() == t)
            return int(i);
    return -1;
}

// Hands the template over to the caller, or an empty pointer if it is not on this page. The active
// index is pulled back to the last template when it would point past the end, and becomes -1 when
// none is left.
std::unique_ptr<TxoReportTemplate> TxoPage::taketemplate(TxoReportTemplate *t)
{
    const int i = indexoftemplate(t);
    if (i < 0)
        return {};
    std::unique_ptr<TxoReportTemplate> out = std::move(m_templates[size_t(i)]);
    m_templates.erase(m_templates.begin() + i);
    if (activetemplate >= templatecount())
        activetemplate = templatecount() - 1;
    return out;
}

void TxoPage::movetemplate(int from, int to)
{
    const int n = templatecount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    std::unique_ptr<TxoReportTemplate> t = std::move(m_templates[size_t(from)]);
    // Since the template is taken out first, the target is its index in the finished list: moving
    // 0 to 2 in A, B, C gives B, C, A.
    m_templates.erase(m_templates.begin() + from);
    m_templates.insert(m_templates.begin() + to, std::move(t));
}

bool TxoPage::adoptchild(PropertyObject *child)
{
    auto *t = dynamic_cast<TxoReportTemplate *>(child);
    if (!t)
        return false;
    // From here on the page owns the child. When the answer is false the child is no template and
    // stays with the caller.
    m_templates.emplace_back(t);
    t->setpage(this);
    return true;
}

TxoReportTemplate *TxoPage::currenttemplate() const
{
    if (activetemplate < 0 || activetemplate >= templatecount())
        return nullptr;
    return templateat(activetemplate);
}

void TxoPage::loaded()
{
    // The setters only store their values while a file is read. Pixel size and paper name are
    // worked out here, when unit, measures and orientation are all known.
    resize();
    derivepapersize();
    for (auto &t : m_templates)
        t->applypixelperunit(m_ppu);
}

void TxoPage::resize()
{
    // Width and height stay those of the upright sheet and are swapped just for the pixel size: a
    // sheet of 210 x 297 in landscape at 3 pixels per unit is 891 wide and 630 high.
    const bool land = m_orientation == rpo_Landscape;
    m_pixelwidth = roundpixels(m_ppu * (land ? m_height : m_width));
    m_pixelheight = roundpixels(m_ppu * (land ? m_width : m_height));
}

// Finds the paper name from the measures, with 1 mm of play for rounding: 8.27 x 11.69 inches is
// about 210.06 x 296.93 mm and counts as A4. The first match is taken, so 279.4 x 431.8 is named
// Ledger and not Tabloid. No match leaves Custom.
void TxoPage::derivepapersize()
{
    const double f = m_unit == Inch ? 25.4 : 1.0;
    const double w = m_width * f, h = m_height * f;
    m_papersize = Custom;
    for (int i = 0; i < int(Custom); ++i) {
        if (std::abs(kPaperSizes[i].width - w) <= 1 && std::abs(kPaperSizes[i].height - h) <= 1) {
            m_papersize = pagesizety(i);
            return;
        }
    }
}

void TxoPage::setPrintOrder(qint64 v)
{
    if (v == m_printorder)
        return;
    // A number that another page already has is swapped, so the numbers stay distinct: with pages
    // numbered 1, 2 and 3, giving the first a 3 gives the third a 1. While a file is read the
    // numbers are taken as they come.
    if (!loading() && siblings) {
        for (TxoPage *p : *siblings)
            if (p != this && p->m_printorder == v) {
                p->m_printorder = m_printorder;
                break;
            }
    }
    m_printorder = v;
}

void TxoPage::setPaperSize(pagesizety v)
{
    m_papersize = v;
    if (v == Custom || loading())
        return;
    // Deriving is off while the two measures are set one by one. Between the calls they match no
    // paper, and afterwards a chosen Tabloid would be renamed Ledger because both have the same
    // size.
    m_derive = false;
    const double f = m_unit == Inch ? 1 / 25.4 : 1.0;
    setPageWidth(kPaperSizes[v].width * f);
    setPageHeight(kPaperSizes[v].height * f);
    m_derive = true;
}

void TxoPage::setPageOrientation(pageorientationty v)
{
    m_orientation = v;
    if (!loading())
        resize();
}

void TxoPage::setPageWidth(double v)
{
    m_width = v;
    if (loading())
        return;
    if (m_derive)
        derivepapersize();
    resize();
}

void TxoPage::setPageHeight(double v)
{
    m_height = v;
    if (loading())
        return;
    if (m_derive)
        derivepapersize();
    resize();
}

void TxoPage::setReportUnit(reportunitty v)
{
    if (v == m_unit)
        return;
    // Set before the other pages are told. Each of them calls its siblings in turn, and those that
    // already have the unit are skipped, which ends the round.
    m_unit = v;
    if (loading())
        return;
    setPixelPerUnit(v == Inch ? 72.0 : kDefaultPixelPerUnit);
    if (siblings)
        for (TxoPage *p : *siblings)
            if (p != this && p->m_unit != v)
                p->setReportUnit(v);
    if (report) {
        // The pages share one report, so the test lets the first of them to get here store the
        // unit and fire the callback, and the others find it done.
        if (report->reportunit != v) {
            report->reportunit = v;
            if (report->onchangeunit)
                report->onchangeunit(v);
        }
    }
}

void TxoPage::setPixelPerUnit(double v)
{
    if (v == m_ppu || v <= 0)
        return;
    // Width and height are converted so that the page keeps its pixels: 8.5 at 72 is 612, and at
    // 144 it is kept as 4.25. While a file is read they are left alone, as the file's measures
    // already go with the file's own value.
    if (!loading()) {
        m_width /= v / m_ppu;
        m_height /= v / m_ppu;
    }
    m_ppu = v;
    if (!loading())
        resize();
    for (auto &t : m_templates)
        t->applypixelperunit(v);
    if (report)
        report->pixelperunit = v;
}

void TxoPage::buildpage()
{
    resize();
    for (int i = 0; i < templatecount(); ++i) {
        // Set for each template in turn, so that currenttemplate() names the one being built while
        // callbacks run.
        activetemplate = i;
        templateat(i)->buildtemplate();
    }
}

// Begins one output page. The counters rise first, so the first-page callback sees the new
// numbers, and the callback runs before newmetapage, so what it changes on the page is in place
// when the store gets its new page. Without a report just the page's own count rises.
void TxoPage::startpage()
{
    ++pagecount;
    if (!report)
        return;
    ++report->pagenumber;
    if (pagecount == 1 && report->onfirstpage)
        report->onfirstpage(*this);
    report->newmetapage(*this);
}

void TxoPage::collectdatasets(std::vector<kit::DataSet *> &list) const
{
    for (const auto &t : m_templates)
        t->collectdatasets(list);
}

void TxoPage::resettemplates()
{
    for (auto &t : m_templates)
        t->resettemplate();
}

// =========================================================== simple report

TxoSimpleContent::TxoSimpleContent(TxoSimpleReport *owner)
    : m_header(std::make_unique<TNormalTabs>(owner)), m_footer(std::make_unique<TSummaryTabs>(owner)),
      m_data(std::make_unique<TNormalTabs>(owner))
{
    // The report builds its content after its template base, so the pixels per unit asked for here
    // are already those of the page.
    const double ppu = owner->pixelperunit();
    Header_Height = 21 / ppu;
    Footer_Height = 21 / ppu;
    m_header->role = TxoTabulators::BandRole;
    m_footer->role = TxoTabulators::BandRole;
    m_data->role = TxoTabulators::DataRole;
}

const ClassInfo &TxoSimpleContent::staticinfo()
{
    using C = TxoSimpleContent;
    static const ClassInfo info =
        ClassBuilder<C>("TxoSimpleContent", nullptr)
            .object("Header_Tabulators", &C::Header_Tabulators)
            .realm("Header_Height", &C::Header_Height)
            .enumm("Header_Show", kHContentShow, &C::Header_Show, hcs_EveryPage)
            .object("Footer_Tabulators", &C::Footer_Tabulators)
            .realm("Footer_Height", &C::Footer_Height)
            .enumm("Footer_Show", kFContentShow, &C::Footer_Show, fcs_EveryPage)
            .setm("Footer_Options", kFContentOptions, &C::Footer_Options, uint(fco_PrintOnBottomPage | fco_ResetEveryPage))
            .object("Data_Tabulators", &C::Data_Tabulators)
            .build();
    return info;
}

TxoSimpleReport::TxoSimpleReport(PropertyObject *owner)
    : TxoReportTemplate(owner), m_content(std::make_unique<TxoSimpleContent>(this))
{
}

const ClassInfo &TxoSimpleReport::staticinfo()
{
    using C = TxoSimpleReport;
    static const ClassInfo info = ClassBuilder<C>("TxoSimpleReport", &TxoReportTemplate::staticinfo())
                                      .object("Report_Content", &C::Report_Content)
                                      .factory([](PropertyObject *owner) { return new TxoSimpleReport(owner); })
                                      .build();
    return info;
}

void TxoSimpleReport::applycontentpixelperunit(double newppu, double oldppu)
{
    m_content->Header_Tabulators()->setpixelperunit(newppu);
    m_content->Footer_Tabulators()->setpixelperunit(newppu);
    m_content->Data_Tabulators()->setpixelperunit(newppu);
    // The rows convert themselves, but the two band heights belong to the content and need the
    // same factor, or a row that just fitted its band would no longer fit and be left out.
    m_content->Header_Height *= oldppu / newppu;
    m_content->Footer_Height *= oldppu / newppu;
}

void TxoSimpleReport::collectcontentdatasets(std::vector<kit::DataSet *> &list) const
{
    for (const TxoTabulators *row : {static_cast<const TxoTabulators *>(m_content->Header_Tabulators()),
                                     static_cast<const TxoTabulators *>(m_content->Footer_Tabulators()),
                                     static_cast<const TxoTabulators *>(m_content->Data_Tabulators())}) {
        // A row without cells prints nothing, so its dataset is not reported even if a source name
        // is set.
        if (row->count() == 0)
            continue;
        if (kit::DataSet *ds = row->dataset())
            if (std::find(list.begin(), list.end(), ds) == list.end())
                list.push_back(ds);
    }
}

void TxoSimpleReport::beforebuild()
{
    // The data row comes last, so it decides where a dataset shared with the header or the footer
    // stands when the first page begins.
    for (TxoTabulators *row : {static_cast<TxoTabulators *>(m_content->Header_Tabulators()),
                               static_cast<TxoTabulators *>(m_content->Footer_Tabulators()),
                               static_cast<TxoTabulators *>(m_content->Data_Tabulators())})
        if (row->count() > 0)
            row->firstrecord();
}

void TxoSimpleReport::resetcontent()
{
    for (TxoTabulators *row : {static_cast<TxoTabulators *>(m_content->Header_Tabulators()),
                               static_cast<TxoTabulators *>(m_content->Footer_Tabulators()),
                               static_cast<TxoTabulators *>(m_content->Data_Tabulators())})
        if (row->count() > 0)
            row->bind();
}

int TxoSimpleReport::RecordNumber() const
{
    kit::DataSet *ds = m_content->Data_Tabulators()->dataset();
    return ds && ds->active() ? ds->recNo() : -1;
}

bool TxoSimpleReport::contentvalue(int row, int cell, rules::EvalValue &out) const
{
    const TxoTabulators *r = row == 0   ? static_cast<const TxoTabulators *>(m_content->Header_Tabulators())
                             : row == 1 ? static_cast<const TxoTabulators *>(m_content->Footer_Tabulators())
                                        : static_cast<const TxoTabulators *>(m_content->Data_Tabulators());
    return r->cellvalue(cell, out);
}

// Offers the current record to the totals of the content footer and of the report footer. The
// source handed over is that of the data row; each summary cell compares its name with its own
// before it adds anything.
void TxoSimpleReport::accumulatefooters()
{
    TxoTabulators *data = m_content->Data_Tabulators();
    TxoTabulators *footer = m_content->Footer_Tabulators();
    rules::EvalDataSource *src = data->source();
    if (footer->count() > 0 && footer->source())
        footer->accumulaterow(src);
    for (int i = 0; i < Report_Footer_RowValues.count(); ++i) {
        TxoTabulators *row = Report_Footer_RowValues.row(i);
        if (row->source())
            row->accumulaterow(src);
    }
}

// Fills one page with data rows and returns the y below what it placed, as an absolute position.
// The dataset keeps its place between calls, so the next page goes on with the first record that
// did not fit. finished is set once the records have run out.
int TxoSimpleReport::buildcontent(const RectI &c, bool &finished)
{
    TxoSimpleContent &ct = *m_content;
    TNormalTabs *header = ct.Header_Tabulators();
    TNormalTabs *data = ct.Data_Tabulators();
    TSummaryTabs *footer = ct.Footer_Tabulators();
    const int RF = Report_Footer_RowValues.count() > 0 ? px(Report_Footer_Height) : 0;
    const int CF = footer->count() > 0 ? px(ct.Footer_Height) : 0;
    int used = 0;
    int L = c.cy - RF - CF;
    bool complete = false;

    if (header->count() > 0 && data->count() > 0
        && (ct.Header_Show == hcs_EveryPage || (page() && page()->pagecount == 1))) {
        // A header row taller than its band is not printed, but the band's height is still used
        // up.
        if (header->Height <= ct.Header_Height)
            header->printrow({c.x, c.y, c.cx, header->rowheightpixels()}, false);
        used = px(ct.Header_Height);
    }

    // Without data cells there is nothing to repeat, so the content is complete after one page and
    // no record is read.
    if (data->count() == 0) {
        finished = true;
        complete = true;
    } else {
        for (;;) {
            if (!data->rowateof()) {
                kit::DataSet *ds = data->dataset();
                // Footers that show on the last page only need room just there, so the last record
                // has a stricter limit. In a content of 600 with a page-wise content footer of 21
                // and a last-page report footer of 21, rows may end at 579 but the last one at
                // 558. A last row of 20 starting at 540 therefore moves to the next page.
                const bool last = ds->recNo() == ds->recordCount();
                L = c.cy - ((Report_Footer_Show == frs_EveryPage || last) ? RF : 0)
                    - ((ct.Footer_Show == fcs_EveryPage || last) ? CF : 0);
                const int h = data->rowheightpixels();
                // Leaves before the record is printed or passed, with finished still false, so
                // buildtemplate starts another page for it.
                if (used + h > L)
                    break;
                ++ct.datanumber;
                data->printrow({c.x, c.y + used, c.cx, h}, false);
                used += h;
                // Totals must be fed before nextrecord moves on. The last record is left to the
                // branch below, which runs when the end is reached; adding it here as well would
                // count it twice.
                if (!last)
                    accumulatefooters();
                data->nextrecord();
            }
            if (data->rowateof()) {
                complete = true;
                finished = true;
                accumulatefooters();
                break;
            }
        }
    }

    if (footer->count() > 0 && (ct.Footer_Show == fcs_EveryPage || complete) && footer->Height <= ct.Footer_Height) {
        int top;
        if (ct.Footer_Options & fco_PrintOnBottomPage) {
            // A page that goes on ends where a row that is not the last
            // may end: the limit last worked out may be the last row's,
            // which the report footer shortens, and lie above the rows.
            if (!complete)
                L = c.cy - (Report_Footer_Show == frs_EveryPage ? RF : 0) - CF;
            top = c.y + L;
            if (L - used > 0 && data->count() > 0) {
                // Fills the gap between the last row and the footer with the left and right column
                // borders only. used is then set to the limit, so the returned position includes
                // the gap.
                data->printemptyrow({c.x, c.y + used, c.cx, L - used}, false, false, true, true);
                used = L;
            }
        } else {
            top = c.y + used;
        }
        const int fh = footer->rowheightpixels();
        // The footer prints first and its totals are reset after that, which gives each page its
        // own sums when the reset option is set.
        footer->printrow({c.x, top, c.cx, fh}, ct.Footer_Options & fco_ResetEveryPage);
        used += fh;
        if (ct.Footer_Options & fco_ResetEveryPage)
            footer->resetsummaries(false);
        if (!data->rowateof())
            data->zeroonpagestart();
    }
    // buildtemplate places a report footer that is not tied to the page's bottom at this position.
    return c.y + used;
}

void TxoSimpleReport::paintcontent(kit::Canvas &canvas, const RectI &c)
{
    TxoSimpleContent &ct = *m_content;
    TNormalTabs *header = ct.Header_Tabulators();
    TNormalTabs *data = ct.Data_Tabulators();
    TSummaryTabs *footer = ct.Footer_Tabulators();
    int top = c.y;
    if (header->count() > 0 && header->Height <= ct.Header_Height) {
        header->paintrow(canvas, {0, c.y, c.cx, header->rowheightpixels()});
        top = c.y + px(ct.Header_Height);
    }
    const int footertop = c.y + c.cy - px(ct.Footer_Height);
    if (data->count() > 0) {
        const int dh = data->rowheightpixels();
        // The designer shows one data row, with the values of the record on which the dataset
        // stands at the moment; it does not move the dataset.
        data->paintrow(canvas, {0, top, c.cx, dh});
        // The column lines go on from under the data row to the footer.
        const int filltop = top + dh;
        if (footertop > filltop)
            data->paintemptyrow(canvas, {0, filltop, c.cx, footertop - filltop}, false, false, true, true);
    }
    if (footer->count() > 0 && footer->Height <= ct.Footer_Height)
        footer->paintrow(canvas, {0, footertop, c.cx, footer->rowheightpixels()});
}

void TxoSimpleReport::pickcontentborders(const PointI &pos, std::vector<borderpick> &hits)
{
    pickrow(m_content->Header_Tabulators(), pos, rc_simpleheader, -1, -1, hits);
    pickrow(m_content->Data_Tabulators(), pos, rc_simpledata, -1, -1, hits);
    pickrow(m_content->Footer_Tabulators(), pos, rc_simplefooter, -1, -1, hits);
}

void TxoSimpleReport::movecontentborder(const borderpick &pick, int dx)
{
    TxoTabulators *row = pick.code == rc_simpleheader ? static_cast<TxoTabulators *>(m_content->Header_Tabulators())
                         : pick.code == rc_simpledata ? static_cast<TxoTabulators *>(m_content->Data_Tabulators())
                         : pick.code == rc_simplefooter ? static_cast<TxoTabulators *>(m_content->Footer_Tabulators())
                                                        : nullptr;
    if (row)
        row->moveborder(pick.cell, dx);
}

// ============================================================ registration

void registerreportclasses()
{
    static bool done = false;
    if (done)
        return;
    // Marked before the work starts, so a further call returns at once and no class is registered
    // a second time.
    done = true;
    // Only the page and the report templates are registered. Rows and cells are made by their
    // owners, through the count of the list they sit in.
    registerclass(TxoPage::staticinfo());
    registerclass(TxoSimpleReport::staticinfo());
    registerclass(TxoChartReport::staticinfo());
    registerclass(TxoLetterReport::staticinfo());
    registerclass(TxoLabelReport::staticinfo());
    registerclass(TxoTreeReport::staticinfo());
    registerclass(TxoMasterDetailReport::staticinfo());
    registerclass(TxoGroupReport::staticinfo());
    registerclass(TxoMultiTableReport::staticinfo());
}

}  // namespace kelvo
