// The report model: cells, rows and row lists, the report page, the report
// template base with its five bands, and the simple report. Lengths are
// kept in the page's report unit and turned into page pixels as
// round(PixelPerUnit x length) while a report is built.
#pragma once

#include "kit/db/dataset.h"
#include "kit/db/lookupbuffer.h"
#include "reporting/engine/kelvoglob.h"
#include "reporting/engine/kelvoproperties.h"
#include "reporting/rules/evalvalue.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <vector>

namespace rules {
class EvalDataSource;
}

namespace kit {
class Canvas;
}

namespace kelvo {

class TKelvo;
class TxoPage;
class TxoReportTemplate;
class TxoTabulators;
struct RowSink;
class tmetapage;

// A column border found under the mouse in the designer: the cell whose
// left edge it is, the code of the band or content row (template bands
// 0-3, the kinds' rows from 4), the row's index in its list (-1 for a
// single row) and, for kinds of several tables or trees, their index.
struct borderpick {
    int cell = -1;
    int code = -1;
    int row = -1;
    int index = -1;
    bool operator==(const borderpick &o) const
    {
        return cell == o.cell && code == o.code && row == o.row && index == o.index;
    }
};

constexpr double kDefaultPixelPerUnit = 72.0 / 25.4;

enum halignty { ha_Left, ha_Right, ha_Center };
enum valignty { va_Top, va_Center, va_Bottom };
enum ellipsety { el_None, el_Left, el_Right };
enum textoption : uint { to_WordBreak = 1, to_SoftHyphen = 2, to_ConvertTabtoSpace = 4, to_Vertical = 8, to_Flip = 16 };
enum lookupkindty { lk_Text, lk_Integer, lk_int64, lk_Float, lk_Date, lk_Time, lk_DateTime };
enum barcodety {
    bcCodeNone, bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39, bcCode39Extended,
    bcCode128A, bcCode128B, bcCode128C, bcCode128, bcCode93, bcCode93Extended, bcCodeMSI, bcCodePostNet,
    bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcQrCode
};
enum summarytypety { st_None, st_Sum, st_Count, st_Average };
enum hreportshowty { hrs_FirstPageOnly, hrs_EveryPage };
enum freportshowty { frs_LastPageOnly, frs_EveryPage };
enum freportoption : uint { fro_PrintOnBottomPage = 1, fro_ResetEveryPage = 2 };
enum hcontentshowty { hcs_FirstPageOnly, hcs_EveryPage };
enum fcontentshowty { fcs_LastPageOnly, fcs_EveryPage };
enum fcontentoption : uint { fco_PrintOnBottomPage = 1, fco_ResetEveryPage = 2 };
enum zebraoption : uint { zo_ResetOnPageStart = 1, zo_ResetParent = 2 };
enum reportunitty { Milimeter, Inch };
enum pageorientationty { rpo_Portrait, rpo_Landscape };
enum pagesizety {
    Letter, Folio, Ledger, Legal, Tabloid, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, B0, B1, B2, B3, B4, B5, B6,
    B7, B8, B9, B10, C5E, Comm10E, DLE, Executive, Custom
};
// Alignment bits of a field or barcode image (BitmapFieldAlignment).
enum imagealign : uint {
    al_left = 1, al_xcentered = 2, al_right = 4, al_top = 8, al_ycentered = 16, al_bottom = 32, al_grayed = 64,
    al_stretchx = 128, al_stretchy = 256, al_fit = 512, al_tiled = 1024, al_intpol = 2048, al_or = 4096,
    al_and = 8192
};

// Millimetre sizes of the standard papers (Custom has none).
struct PaperSize {
    double width, height;
};
PaperSize papersize(pagesizety size);

// ------------------------------------------------------------------ cells

class TxoTabulatorItem : public PropertyObject
{
public:
    explicit TxoTabulatorItem(TxoTabulators *row);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoTabulators *row() const { return m_row; }
    TKelvo *report() const;

    // Value and text (and image data) for the current record.
    virtual void calcvalue();
    // The cell's barcode of `text` painted into `img` as it prints, in the
    // box's width in pixels (`boxwidth`); false when the symbology can not
    // hold the text (nothing is drawn).
    bool paintbarcode(const QString &text, QImage &img, int *boxwidth = nullptr) const;
    virtual void accumulate(rules::EvalDataSource *source) { Q_UNUSED(source); }
    virtual void assign(const TxoTabulatorItem &other);
    void assignvalue(const rules::EvalValue &v);
    // After reading: binds the data source and look-up buffer by name.
    void resolvelinks();
    const rules::EvalValue &value() const { return m_value; }
    // The display format the text was written with (the cell's own, else
    // its field's).
    const QString &shownformat() const { return m_shownformat; }
    const QByteArray &imagedata() const { return m_imagedata; }
    // The bound field of the current record, or none.
    kit::Field *field() const;
    const QImage &bitmapimage() const { return m_bitmap; }
    uint fontstyle() const;

    // Published properties (the property system reads and writes these).
    const QString &DataSource() const { return m_datasource; }
    void setDataSource(const QString &name);
    QByteArray Bitmap() const { return m_bitmapdata; }
    void setBitmap(const QByteArray &png);
    uint BitmapFieldAlignment = 0;
    const QString &Expression() const { return m_expression; }
    void setExpression(const QString &text);
    QString Text;
    rawfontty RAW_Font = rfNormal;
    qint64 RAW_WidthInChar = 5;
    qint64 RAW_PosInChar = 0;
    colorty Color() const { return m_color; }
    void setColor(colorty c) { m_color = c == cl_invalid ? cl_none : c; }
    bool Font_Bold = false;
    bool Font_Italic = false;
    bool Font_UnderLine = false;
    bool Font_StrikeOut = false;
    const QString &Font_Name() const { return m_fontname; }
    void setFont_Name(const QString &n) { m_fontname = n.isEmpty() ? QStringLiteral("Tahoma") : n; }
    qint64 Font_Size() const { return m_fontsize; }
    void setFont_Size(qint64 s) { m_fontsize = s <= 0 ? 10 : s; }
    colorty Font_Color() const { return m_fontcolor; }
    void setFont_Color(colorty c) { m_fontcolor = c == cl_invalid ? cl_black : c; }
    double Margin_Left = 0;
    double Margin_Right = 0;
    halignty Alignment_Horizontal = ha_Left;
    valignty Alignment_Vertical = va_Center;
    double Position() const { return m_position; }
    void setPosition(double v);
    double Width() const { return m_width; }
    void setWidth(double v);
    bool Hidden = false;
    ellipsety Ellipse = el_None;
    uint TextOptions = 0;
    const QString &DataField() const { return m_datafield; }
    void setDataField(const QString &name) { m_datafield = name; m_fieldindex = -1; }
    const QString &Lookup_Buffer() const { return m_lookupbuffer; }
    void setLookup_Buffer(const QString &name);
    qint64 Lookup_KeyFieldNo = 0;
    qint64 Lookup_ValueFieldNo = 0;
    lookupkindty Lookup_ValueType = lk_Text;
    lookupkindty Lookup_KeyType = lk_Text;
    QString Format;
    qint64 Barcode_Modul = 1;
    barcodety Barcode_Type = bcCodeNone;
    bool Barcode_Checksum = false;
    qint64 Barcode_Rotation = 0;
    colorty Barcode_Color = cl_black;
    // Wide bars twice the narrow ones: a Code 128 of a new cell reads at once
    // (at 1.0 its wide and narrow bars are alike and nothing scans it).
    double Barcode_Ratio = 2.0;
    double Border_Top_Width = 0;
    colorty Border_Top_Color = cl_black;
    capstylety Border_Top_CapStyle = cs_butt;
    linestylety Border_Top_LineStyle = ls_Solid;
    double Border_Left_Width = 0;
    colorty Border_Left_Color = cl_black;
    capstylety Border_Left_CapStyle = cs_butt;
    linestylety Border_Left_LineStyle = ls_Solid;
    double Border_Right_Width = 0;
    colorty Border_Right_Color = cl_black;
    capstylety Border_Right_CapStyle = cs_butt;
    linestylety Border_Right_LineStyle = ls_Solid;
    double Border_Bottom_Width = 0;
    colorty Border_Bottom_Color = cl_black;
    capstylety Border_Bottom_CapStyle = cs_butt;
    linestylety Border_Bottom_LineStyle = ls_Solid;

    // Scales every length by a factor (a change of pixels per unit).
    void scalelengths(double factor);
    void loaded() override;

protected:
    rules::EvalValue m_value = rules::EvalValue::null();
    QString m_shownformat;
    QByteArray m_imagedata;

private:
    rules::EvalDataSource *source() const;
    void derivepos();
    void derivewidth();
    void computevalue();
    void resolvebuffer();
    void fieldvalue(kit::Field &f);
    void lookupvalue(kit::Field &f);

    TxoTabulators *m_row;
    QString m_datasource;
    QString m_expression;
    QByteArray m_bitmapdata;
    QImage m_bitmap;
    colorty m_color = cl_transparent;
    QString m_fontname = QStringLiteral("Tahoma");
    qint64 m_fontsize = 10;
    colorty m_fontcolor = cl_black;
    double m_position = 0;
    double m_width = 0;
    QString m_datafield;
    mutable int m_fieldindex = -1;
    QString m_lookupbuffer;
    QPointer<kit::LookupBuffer> m_buffer;
};

class TxoTabulatorItemSummary : public TxoTabulatorItem
{
public:
    explicit TxoTabulatorItemSummary(TxoTabulators *row) : TxoTabulatorItem(row) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    summarytypety SummaryType = st_None;

    void calcvalue() override;
    void accumulate(rules::EvalDataSource *source) override;
    void assign(const TxoTabulatorItem &other) override;
    void resetsummary(bool clearafternext);
    void clearsummary();
    void markclearafternext() { m_clearafternext = true; }

    enum class AccKind { None, Integer, Real, Currency, Int64 };
    int count() const { return zeroed() ? 0 : m_count; }

private:
    bool zeroed() const { return m_clearafternext && m_reset; }
    rules::EvalValue total() const;
    void add(AccKind kind, const rules::EvalValue &v);

    int32_t m_count = 0;
    int32_t m_inttotal = 0;
    int64_t m_int64total = 0;
    double m_realtotal = 0;
    int64_t m_currtotal = 0;
    AccKind m_lastkind = AccKind::None;
    bool m_clearafternext = false;
    bool m_reset = false;
};

// ------------------------------------------------------------------- rows

class TxoTabulators : public PropertyObject
{
public:
    enum Role { DataRole = 0, BandRole = 1 };
    TxoTabulators(TxoReportTemplate *owner, bool summary);
    ~TxoTabulators() override;
    static const ClassInfo &staticinfo();

    TxoReportTemplate *owner() const { return m_owner; }
    TKelvo *report() const;
    bool summary() const { return m_summary; }
    int role = DataRole;

    // Cells.
    int count() const { return int(m_cells.size()); }
    TxoTabulatorItem *cell(int i) const { return m_cells[size_t(i)].get(); }
    TxoTabulatorItem *addcell();
    void setcount(int n);
    void clearcells() { m_cells.clear(); }

    // Published.
    colorty BackColor = cl_transparent;
    double Height = 0;
    qint64 RAW_EmptyLinesBelow = 0;
    const QString &DataSource() const { return m_datasource; }
    void setDataSource(const QString &name);
    colorty Zebra_Color = cl_ltgray;
    qint64 Zebra_Start = 0;
    qint64 Zebra_Height = 0;
    qint64 Zebra_Step = 2;
    uint Zebra_Options = 0;

    double pixelperunit() const { return m_ppu; }
    void setpixelperunit(double ppu);
    int px(double v) const { return roundpixels(v * m_ppu); }
    int rowheightpixels() const { return px(Height); }

    // Printing into the report's page store.
    void printrow(const RectI &rect, bool markreset);
    void printemptyrow(const RectI &rect, bool bottom, bool top, bool right, bool left);

    // Designer painting onto a canvas: the row as printrow lays it out (no
    // zebra band) with its cell bounds, and the empty filler row. A painted
    // row remembers where it was painted for the border picking.
    void paintrow(kit::Canvas &canvas, const RectI &rect);
    void paintemptyrow(kit::Canvas &canvas, const RectI &rect, bool bottom, bool top, bool right, bool left);
    void drawcellbounds(kit::Canvas &canvas, int x0, int y0) const;
    // Whether the row was painted by its template's last designer paint,
    // and where.
    bool painted() const;
    // Takes the place of a row painted in its stead (a copy made for the
    // paint only) as where this row was painted.
    void markpainted(const RectI &rect);
    int paintedx() const { return m_paintedx; }
    int paintedy() const { return m_paintedy; }
    // The first cell whose left edge lies less than 3 pixels from x, when
    // y lies within the row as last painted; -1 otherwise.
    int pickborder(const PointI &pos) const;
    // Drags the left border of a cell by dx pixels: the cell moves, the
    // cell before it widens.
    void moveborder(int cell, int dx);

    // Data.
    rules::EvalDataSource *source() const;
    kit::DataSet *dataset() const;
    void bind();  // binds the data source by name again, then the cells' links
    void firstrecord();
    void nextrecord();
    void priorrecord();
    void accumulaterow(rules::EvalDataSource *source);
    void resetsummaries(bool flag);
    void clearsummaries();
    void zeroonpagestart();
    bool rowateof() const;
    int rowrecordcount() const;

    void assign(const TxoTabulators &other);
    // A cell's current value; false for an index out of range.
    bool cellvalue(int index, rules::EvalValue &out) const;

private:
    bool zebrastep();
    void layoutrow(RowSink &sink, const RectI &rect, bool zebra);
    void layoutemptyrow(RowSink &sink, const RectI &rect, bool bottom, bool top, bool right, bool left);

    TxoReportTemplate *m_owner;
    int m_paintedx = 0;
    int m_paintedy = 0;
    quint64 m_paintround = 0;
    bool m_summary;
    std::vector<std::unique_ptr<TxoTabulatorItem>> m_cells;
    QString m_datasource;
    rules::EvalDataSource *m_source = nullptr;
    bool m_bound = false;
    double m_ppu = kDefaultPixelPerUnit;
    int m_zebracounter = 0;
};

class TNormalTabs : public TxoTabulators
{
public:
    explicit TNormalTabs(TxoReportTemplate *owner) : TxoTabulators(owner, false) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
};

class TSummaryTabs : public TxoTabulators
{
public:
    explicit TSummaryTabs(TxoReportTemplate *owner) : TxoTabulators(owner, true) {}
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }
};

// -------------------------------------------------------------- row lists

class TTabsItem : public PropertyObject
{
public:
    TTabsItem(TxoReportTemplate *owner, bool summary);
    static const ClassInfo &normalinfo();
    static const ClassInfo &summaryinfo();
    const ClassInfo &classinfo() const override { return m_row->summary() ? summaryinfo() : normalinfo(); }
    TxoTabulators *Tabulators() const { return m_row.get(); }

private:
    std::unique_ptr<TxoTabulators> m_row;
};

// Designer row codes of the kinds' content rows.
enum contentrowcode {
    rc_simpleheader = 4, rc_simpledata = 5, rc_simplefooter = 6,
    rc_tableheader = 7, rc_tablefooter = 9,
    rc_groupheader = 10, rc_groupdataheader = 11, rc_groupdata = 12, rc_groupfooter = 13,
    rc_treemasterheader = 14, rc_treeheaderdetail = 15, rc_treedetail = 16, rc_treemasterfooter = 17
};

// TNormalTabsCol (summary false) and TSummaryTabsCol (summary true).
class TTabsCol
{
public:
    TTabsCol(TxoReportTemplate *owner, bool summary) : m_owner(owner), m_summary(summary) {}
    int count() const { return int(m_items.size()); }
    TxoTabulators *row(int i) const { return m_items[size_t(i)]->Tabulators(); }
    TTabsItem *item(int i) const { return m_items[size_t(i)].get(); }
    TxoTabulators *add();
    void setcount(int n);
    void setpixelperunit(double ppu);
    int totalheight() const;  // pixels
    // Stacks the rows from y 0 while the running sum of their heights stays
    // within `limit` pixels: each(row, y, height) for every row that fits.
    // Returns the height the rows took.
    template <class F>
    int stackrows(int limit, F &&each) const
    {
        int y = 0;
        for (int i = 0; i < count(); ++i) {
            TxoTabulators *r = row(i);
            const int h = r->rowheightpixels();
            if (y + h > limit)
                break;
            each(r, y, h);
            y += h;
        }
        return y;
    }

private:
    TxoReportTemplate *m_owner;
    bool m_summary;
    std::vector<std::unique_ptr<TTabsItem>> m_items;
};

// ----------------------------------------------------------------- template

enum bandcode { band_pageheader = 0, band_reportheader = 1, band_pagefooter = 2, band_reportfooter = 3,
                band_extraheader = 4 };

class TxoReportTemplate : public PropertyObject
{
public:
    explicit TxoReportTemplate(PropertyObject *owner);
    ~TxoReportTemplate() override;
    static const ClassInfo &staticinfo();

    TxoPage *page() const { return m_page; }
    void setpage(TxoPage *page);
    TKelvo *report() const;
    double pixelperunit() const { return m_ppu; }
    int px(double v) const { return roundpixels(v * m_ppu); }

    // The widget rectangle on the page in pixels.
    RectI rect;
    qint64 bounds_x() const { return rect.x; }
    void setbounds_x(qint64 v) { rect.x = int32_t(v); }
    qint64 bounds_y() const { return rect.y; }
    void setbounds_y(qint64 v) { rect.y = int32_t(v); }
    qint64 bounds_cx() const { return rect.cx; }
    void setbounds_cx(qint64 v) { rect.cx = int32_t(v); }
    qint64 bounds_cy() const { return rect.cy; }
    void setbounds_cy(qint64 v) { rect.cy = int32_t(v); }

    // Bands.
    TTabsCol Page_Header_RowValues;
    double Page_Header_Height = 0;
    TTabsCol Page_Footer_RowValues;
    double Page_Footer_Height = 0;
    TTabsCol Report_Header_RowValues;
    double Report_Header_Height = 0;
    hreportshowty Report_Header_Show = hrs_FirstPageOnly;
    TTabsCol Report_ExtraHeader_RowValues;
    double Report_ExtraHeader_Height = 0;
    hreportshowty Report_ExtraHeader_Show = hrs_FirstPageOnly;
    TTabsCol Report_Footer_RowValues;
    double Report_Footer_Height = 0;
    freportshowty Report_Footer_Show = frs_LastPageOnly;
    uint Report_Footer_Options = fro_PrintOnBottomPage;
    QByteArray Bitmap() const { return m_bitmapdata; }
    void setBitmap(const QByteArray &png);
    QString Author() const;
    double Position_Left() const { return rect.x / m_ppu; }
    void setPosition_Left(double v);
    double Position_Top() const { return rect.y / m_ppu; }
    void setPosition_Top(double v);
    double Area_Width() const { return rect.cx / m_ppu; }
    void setArea_Width(double v);
    double Area_Height() const { return rect.cy / m_ppu; }
    void setArea_Height(double v);

    TTabsCol &band(bandcode code);

    // Operations the kinds override.
    virtual QString getauthor() const;
    virtual void applycontentpixelperunit(double newppu, double oldppu) { Q_UNUSED(newppu); Q_UNUSED(oldppu); }
    virtual void afterbuild() {}
    virtual void collectcontentdatasets(std::vector<kit::DataSet *> &list) const { Q_UNUSED(list); }
    virtual int buildcontent(const RectI &content, bool &finished);
    virtual void beforebuild() {}
    // Designer: the kind's sample of its content in the content rectangle
    // (template coordinates), its column borders under the mouse (each
    // found row adds its hit and becomes the pick, so a later row wins)
    // and the drag of a picked border by dx pixels.
    virtual void paintcontent(kit::Canvas &canvas, const RectI &content) { Q_UNUSED(canvas); Q_UNUSED(content); }
    virtual void pickcontentborders(const PointI &pos, std::vector<borderpick> &hits) { Q_UNUSED(pos); Q_UNUSED(hits); }
    virtual void movecontentborder(const borderpick &pick, int dx) { Q_UNUSED(pick); Q_UNUSED(dx); }
    virtual void beginbordermove(const borderpick &pick) { Q_UNUSED(pick); }
    virtual void resetcontent() {}
    virtual int RecordNumber() const { return 0; }
    virtual int MasterNumber() const { return 0; }
    virtual int DataNumber() const { return 0; }
    // Counts what the content placed so far; the page builder stops a
    // template whose round leaves it unchanged without finishing.
    virtual qint64 contentprogress() const { return DataNumber(); }

    void applypixelperunit(double newppu);
    void resettemplate();
    void collectdatasets(std::vector<kit::DataSet *> &list) const;
    void buildtemplate();
    bool bandvalue(bandcode code, int row, int cell, rules::EvalValue &out);

    void loaded() override;

    // Designer painting of the whole template in its own coordinates
    // (0, 0 is its top-left corner): the picture, the bands and the kind's
    // content sample. Every painted row records its top.
    void paint(kit::Canvas &canvas);
    // The content rectangle of the designer paint.
    RectI designcontentrect() const;
    quint64 paintround() const { return m_paintround; }
    // Border picking at a position relative to the template: clears the
    // pick, scans page header (code 0), report header (1), the content,
    // report footer (3) and page footer (2); true when a border was found
    // (the designer shows the horizontal-resize cursor then).
    bool pickborders(const PointI &pos, std::vector<borderpick> &hits);
    const borderpick &pickstate() const { return m_pick; }
    // Ends a drag of the picked border by dx pixels and clears the pick;
    // true when a border was moved (the designer repaints the template).
    bool endbordermove(int dx);

protected:
    void printband(TTabsCol &col, double height, int &y, bool first, bool markreset);
    // Paints the rows of a band list from y while their running height
    // stays within the band height; y grows by each painted row.
    void paintband(kit::Canvas &canvas, TTabsCol &col, double height, int &y);
    // Adds a hit for the row when a border of it lies under the mouse; the
    // hit becomes the pick.
    void pickrow(const TxoTabulators *row, const PointI &pos, int code, int rowindex, int index,
                 std::vector<borderpick> &hits);
    void pickband(const TTabsCol &col, const PointI &pos, int code, std::vector<borderpick> &hits);

private:
    borderpick m_pick;
    quint64 m_paintround = 0;
    TxoPage *m_page = nullptr;
    double m_ppu = kDefaultPixelPerUnit;
    QByteArray m_bitmapdata;
    QImage m_bitmap;
};

// --------------------------------------------------------------------- page

class TxoPage : public PropertyObject
{
public:
    explicit TxoPage(PropertyObject *owner = nullptr);
    ~TxoPage() override;
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TKelvo *report = nullptr;
    int pagecount = 0;
    int activetemplate = -1;
    // Pages beside this one under the same parent (the report's pages or
    // the designer's page area) for PrintOrder swaps and unit changes.
    std::vector<TxoPage *> *siblings = nullptr;

    int templatecount() const { return int(m_templates.size()); }
    TxoReportTemplate *templateat(int i) const { return m_templates[size_t(i)].get(); }
    void addtemplate(std::unique_ptr<TxoReportTemplate> t);
    TxoReportTemplate *currenttemplate() const;
    int indexoftemplate(const TxoReportTemplate *t) const;
    // Takes a template off the page (the designer's delete); none when the
    // template is not on it.
    std::unique_ptr<TxoReportTemplate> taketemplate(TxoReportTemplate *t);
    // Moves a template to another place in the page's order (stacking).
    void movetemplate(int from, int to);

    int childcount() const override { return templatecount(); }
    PropertyObject *child(int i) const override { return templateat(i); }
    bool adoptchild(PropertyObject *child) override;
    void loaded() override;

    // Published.
    bool PrintThisPage = true;
    qint64 PrintOrder() const { return m_printorder; }
    void setPrintOrder(qint64 v);
    pagesizety PaperSize() const { return m_papersize; }
    void setPaperSize(pagesizety v);
    pageorientationty PageOrientation() const { return m_orientation; }
    void setPageOrientation(pageorientationty v);
    double PageWidth() const { return m_width; }
    void setPageWidth(double v);
    double PageHeight() const { return m_height; }
    void setPageHeight(double v);
    reportunitty ReportUnit() const { return m_unit; }
    void setReportUnit(reportunitty v);
    double PixelPerUnit() const { return m_ppu; }
    void setPixelPerUnit(double v);

    // The page widget's pixel size.
    int pixelwidth() const { return m_pixelwidth; }
    int pixelheight() const { return m_pixelheight; }

    void buildpage();
    void startpage();
    void collectdatasets(std::vector<kit::DataSet *> &list) const;
    void resettemplates();

private:
    void resize();
    void derivepapersize();

    std::vector<std::unique_ptr<TxoReportTemplate>> m_templates;
    qint64 m_printorder = 0;
    pagesizety m_papersize = Letter;
    pageorientationty m_orientation = rpo_Portrait;
    double m_width = 215.9;
    double m_height = 279.4;
    reportunitty m_unit = Milimeter;
    double m_ppu = kDefaultPixelPerUnit;
    bool m_derive = true;
    int m_pixelwidth = 612;
    int m_pixelheight = 792;
};

// ------------------------------------------------------------ simple report

class TxoSimpleReport;

class TxoSimpleContent : public PropertyObject
{
public:
    explicit TxoSimpleContent(TxoSimpleReport *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TNormalTabs *Header_Tabulators() const { return m_header.get(); }
    double Header_Height = 0;
    hcontentshowty Header_Show = hcs_EveryPage;
    TSummaryTabs *Footer_Tabulators() const { return m_footer.get(); }
    double Footer_Height = 0;
    fcontentshowty Footer_Show = fcs_EveryPage;
    uint Footer_Options = fco_PrintOnBottomPage | fco_ResetEveryPage;
    TNormalTabs *Data_Tabulators() const { return m_data.get(); }

    int datanumber = 0;

private:
    std::unique_ptr<TNormalTabs> m_header;
    std::unique_ptr<TSummaryTabs> m_footer;
    std::unique_ptr<TNormalTabs> m_data;
};

class TxoSimpleReport : public TxoReportTemplate
{
public:
    explicit TxoSimpleReport(PropertyObject *owner);
    static const ClassInfo &staticinfo();
    const ClassInfo &classinfo() const override { return staticinfo(); }

    TxoSimpleContent *Report_Content() const { return m_content.get(); }

    void applycontentpixelperunit(double newppu, double oldppu) override;
    void collectcontentdatasets(std::vector<kit::DataSet *> &list) const override;
    int buildcontent(const RectI &content, bool &finished) override;
    void beforebuild() override;
    void resetcontent() override;
    int RecordNumber() const override;
    int DataNumber() const override { return m_content->datanumber; }
    void paintcontent(kit::Canvas &canvas, const RectI &content) override;
    void pickcontentborders(const PointI &pos, std::vector<borderpick> &hits) override;
    void movecontentborder(const borderpick &pick, int dx) override;

    // Cell values for the report-element functions: 0 header, 1 footer, 2 data.
    bool contentvalue(int row, int cell, rules::EvalValue &out) const;

private:
    void accumulatefooters();
    std::unique_ptr<TxoSimpleContent> m_content;
};

// A barcode cell whose bars are wider than the cell, so that the printout
// cuts them: the cell's path below the component (for example
// "Report_Content.Data_Tabulators[2]"), its text and both widths in pixels.
struct barcodecutty {
    QString cell;
    QString text;
    int symbolwidth = 0;
    int boxwidth = 0;
};
// The barcode cells of a component (a template, a page) with a fixed text
// whose symbol does not fit. Cells that take their text from a field or an
// expression are known only when the report runs and are not looked at.
std::vector<barcodecutty> cutbarcodes(const PropertyObject &component);

// Registers the report classes with the property system (once).
void registerreportclasses();

}  // namespace kelvo
