/*
 * Draws one page of a page store, scaled by a zoom factor, inside a frame, and searches the text
 * entries of the pages. The widget holds a pointer to the caller's page list, so drawing, hit
 * tests and search read that list at the time of use. A new page, zoom or frame width goes through
 * fitsize(), which resizes the widget to the zoomed page. Clicks and search hits end in
 * showhighlight(), which lays a read-only line edit over the entry; a new page list, page or zoom
 * hides it again. Indonesian texts for the kit are registered here too.
 */
#include "reporting/engine/kelvopreview.h"

#include "kit/dialogs.h"
#include "reporting/engine/kelvochart.h"
#include "kit/stocktexts.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace kelvo {

namespace {

// The kit's own texts in Indonesian, registered while the preview unit is loaded.
const char *const indonesiancaptions[kit::sc_stockcaptioncount] = {
    "", "adalah salah", "Format salah", "Nilai dibutuhkan", "Salah", "Min", "Max", "Range salah", "&Batal", "&Redo",
    "&Salin", "Po&tong", "&Tempel", "&Sisipkan Baris", "&Tambah Baris", "&Hapus Baris", "&Direktori", "&Home",
    "&Naik", "Dir &Baru", "&Nama File", "&File tersembunyi", "&Filter", "Simpan", "Buka", "Nama",
    "Buat Direktori Baru", "File", "sudah ada, akan ditimpa?", "is modified. Save?", "PERINGATAN", "SALAH",
    "Exception", "System", "tidak ada", "PASSWORD", "Enter password", "Invalid password!",
    "tidak dapat membaca direktori", "Format grafik tidak didukung", "Format grafik salah", "MS Bitmap", "MS Icon",
    "JPEG Image", "PNG Image", "XPM Image", "PNM Image", "TARGA Image", "TIFF Image", "Semua", "Konfirmasi",
    "Hapus Rekaman?", "Salin record?", "Tutup", "Awal", "Sebelum", "Sesudah", "Akhir", "Tambah", "Hapus", "Rubah",
    "Simpan", "Batal", "Refresh", "Rubah filter", "Rubah filter minimum", "Rubah filter maximum", "Reset filter",
    "Filter hidup", "Cari", "Rubah Otomatis", "Salin record", "Dialog", "Sisipkan", "Salin", "Paste", "Row insert",
    "Row append", "Row delete", "Undo", "Redo", "Cut", "Select all", "Filter mati", "Berdiri", "Rebah",
    "Hapus baris?", "baris yang terpilih?", "Hanya satu item", "Salin Cell", "Tempel Cell"};

// The captions are appended in array order, so a text's place in the array is its index in
// t.captions, and one inserted in the middle shifts all that follow. A list shorter than
// kit::sc_stockcaptioncount would still compile and end in null captions.
kit::StockTexts indonesian()
{
    kit::StockTexts t;
    for (const char *c : indonesiancaptions)
        t.captions << QString::fromUtf8(c);
    // The ampersand marks the shortcut letter of a button. A result without a case here gives a
    // null string.
    t.modalresult = [](kit::ModalResult r, bool withshortcut) -> QString {
        switch (r) {
        case kit::ModalResult::Cancel: return withshortcut ? QStringLiteral("&Batal") : QStringLiteral("Batal");
        case kit::ModalResult::Ok: return withshortcut ? QStringLiteral("&OK") : QStringLiteral("OK");
        case kit::ModalResult::Yes: return withshortcut ? QStringLiteral("&Ya") : QStringLiteral("Ya");
        case kit::ModalResult::No: return withshortcut ? QStringLiteral("&Tidak") : QStringLiteral("Tidak");
        default: return {};
        }
    };
    t.deleterows = [](int rows) {
        return rows == 1 ? QStringLiteral("Delete selected row?")
                         : QStringLiteral("Delete ") + QString::number(rows) + QStringLiteral(" selected rows?");
    };
    return t;
}

// The global's constructor runs during static initialisation and its destructor when statics are
// destroyed, so nobody has to call a setup function for the language "id".
struct tkitindonesian {
    tkitindonesian() { kit::registerstocktexts(QStringLiteral("id"), indonesian()); }
    ~tkitindonesian() { kit::unregisterstocktexts(QStringLiteral("id")); }
} kitindonesian;

const QString kFindCaption = QStringLiteral("Find Text");

// The letter and digit test is Unicode's, so accented letters count as part of a word too.
bool iswordchar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QString textnotfound() { return QStringLiteral("Text not found!"); }
QString textnotfoundagain() { return QStringLiteral("Text not found again!"); }
QString findagain() { return QStringLiteral("Find again?"); }

// The highlight: a read-only edit over a page text that selects all of it
// when it gets the focus, so the text can be copied.
class HighlightEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        // Selected after the base class has handled the focus, so its own treatment of cursor and
        // selection cannot undo this one.
        selectAll();
    }
};

}  // namespace

// Works from 0 inside and from 1 outside. Looking for the whole word "cat" in "concat cat" from 1,
// the match at index 3 is rejected because "n" stands before it. The search goes on from index 4,
// finds index 7, which has a blank before it and the end of the text after it, and returns 8.
int findtextpos(const QString &what, const QString &text, int start, bool caseinsensitive, bool wholeword)
{
    // An empty search text would match everywhere, and a start below 1 would become a negative
    // index, which Qt counts from the end of the text.
    if (what.isEmpty() || start < 1)
        return 0;
    const Qt::CaseSensitivity cs = caseinsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype from = start - 1;
    // The sizes are signed: a text shorter than the search text gives a negative limit and the
    // loop is not entered.
    while (from <= text.size() - what.size()) {
        const qsizetype at = text.indexOf(what, from, cs);
        if (at < 0)
            return 0;
        const qsizetype end = at + what.size();
        if (!wholeword
            || ((at == 0 || !iswordchar(text.at(at - 1))) && (end >= text.size() || !iswordchar(text.at(end)))))
            return int(at) + 1;
        // One character on rather than past the match, because the next match may overlap the
        // rejected one: the whole word "a a" in "ba a a" fails at index 1 and is found at index 3.
        from = at + 1;
    }
    return 0;
}

tpreview::tpreview(QWidget *parent, bool designmode) : QWidget(parent), m_designmode(designmode)
{
    setObjectName(QStringLiteral("tpreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pagesize = size();
    // In design mode m_highlight stays null, which showhighlight() and hidehighlight() test for.
    // Otherwise the edit is a child of the widget and is freed with it.
    if (!designmode) {
        m_highlight = new HighlightEdit(this);
        m_highlight->setObjectName(QStringLiteral("highlight"));
        m_highlight->setReadOnly(true);
        m_highlight->setFrame(false);
        m_highlight->hide();
    }
}

void tpreview::setframewidth(int width)
{
    m_framewidth = std::max(0, width);
    fitsize();
    update();
}

// A page index outside the list, or no list at all, gives m_pagesize: the first page's size, or
// the widget's own size while there are no pages.
QSize tpreview::pagepixelsize(int page) const
{
    if (m_pages && page >= 0 && size_t(page) < m_pages->size()) {
        const tmetapage &p = (*m_pages)[size_t(page)];
        return {p.pagewidth, p.pageheight};
    }
    return m_pagesize;
}

// The widget is the zoomed page plus its frame.
void tpreview::fitsize()
{
    const QSize page = m_activepage >= 0 ? pagepixelsize(m_activepage) : m_pagesize;
    if (!m_pages || page.isEmpty())
        return;
    // A page of 800 x 1000 pixels at zoom 1.25 with a frame of 1 makes the widget 1002 x 1252. The
    // frame itself is not zoomed.
    const QSize s(roundpixels(page.width() * m_zoom) + 2 * m_framewidth,
                  roundpixels(page.height() * m_zoom) + 2 * m_framewidth);
    if (s != size())
        resize(s);
}

void tpreview::setpages(const tmetapages *pages)
{
    // The count and the fallback size must be set before onfileopened runs, since the handler may
    // ask for pagecount() and change the page or zoom from inside the call.
    m_pages = pages;
    m_pagecount = pages ? int(pages->size()) : 0;
    m_pagesize = m_pagecount > 0 ? QSize(pages->front().pagewidth, pages->front().pageheight) : size();
    m_lastpainted = -1;
    hidehighlight();
    if (onfileopened)
        onfileopened(*this);
    if (m_pagecount > 0) {
        m_activepage = 0;
        // Needed even if the handler already chose page 0: setactivepage() returns early when that
        // page was active before, and the new first page may have another size.
        fitsize();
    } else {
        m_activepage = -1;
    }
    update();
}

void tpreview::setactivepage(int page)
{
    if (page == m_activepage)
        return;
    // The index is not checked against the list here; painting and the hit tests check it before
    // they use it. The page is stored before the callback, so a handler that sets the same page
    // again returns at once and the calls do not go round in circles.
    m_activepage = page;
    hidehighlight();
    fitsize();
    update();
    if (onpagereposition)
        onpagereposition(*this);
}

void tpreview::setzoom(double factor)
{
    if (factor > 0 && factor != m_zoom) {
        m_zoom = factor;
        fitsize();
        update();
    }
    // Hidden even when the factor stays the same. A caller that wants a highlight after a zoom
    // call has to show it again.
    hidehighlight();
}

RectI tpreview::zoomrect(const RectI &r) const
{
    if (m_zoom == 1.0)
        return r;
    // Each of the four values is rounded by itself. At zoom 0.5 the rectangle 20, 40, 100, 30
    // becomes 10, 20, 50, 15.
    return {roundpixels(r.x * m_zoom), roundpixels(r.y * m_zoom), roundpixels(r.cx * m_zoom),
            roundpixels(r.cy * m_zoom)};
}

void tpreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt not to clear the background, so the whole widget has to be
    // filled here or old pixels would remain.
    painter.fillRect(rect(), Qt::white);
    if (m_framewidth > 0) {
        QPen pen(Qt::black);
        pen.setWidth(m_framewidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A pen is drawn centred on its line. Moving the rectangle in by half the width keeps the
        // whole frame inside the widget, for example by 0.5 for a frame of 1.
        const qreal half = m_framewidth / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
    // m_painting stops a second paint that arrives while a page is still being drawn; that one
    // leaves just the background and frame.
    if (!m_pages || m_activepage < 0 || size_t(m_activepage) >= m_pages->size() || m_painting)
        return;
    m_painting = true;
    painter.translate(m_framewidth, m_framewidth);
    // Set after the translation, so the clip is in page coordinates and keeps the page's drawing
    // off the frame on all four sides.
    painter.setClipRect(QRect(0, 0, width() - 2 * m_framewidth, height() - 2 * m_framewidth));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter);
    paintmetapage(canvas, m_activepage, m_zoom, *m_pages);
    m_lastpainted = m_activepage;
    m_painting = false;
}

// Returns a pointer into the page list, so it holds as long as the list is unchanged. The first
// entry hit in row order wins, and `zoomed` is written on a hit alone.
const tabinfoty *tpreview::entryat(const QPoint &pos, RectI *zoomed) const
{
    if (!m_pages || m_activepage < 0 || size_t(m_activepage) >= m_pages->size())
        return nullptr;
    const int x = pos.x() - m_framewidth, y = pos.y() - m_framewidth;
    for (const reptabinfoty &row : (*m_pages)[size_t(m_activepage)].textrows) {
        for (const tabinfoty &t : row.tabs) {
            const RectI r = zoomrect(t.textrect);
            // Left and top edges belong to the entry, right and bottom edges do not, so a point on
            // the border of two adjoining entries hits one of them.
            if (x >= r.x && x < r.x + r.cx && y >= r.y && y < r.y + r.cy) {
                if (zoomed)
                    *zoomed = r;
                return &t;
            }
        }
    }
    return nullptr;
}

TxoCustomChart *tpreview::chartat(const QPoint &pos) const
{
    if (!m_pages || m_activepage < 0 || size_t(m_activepage) >= m_pages->size())
        return nullptr;
    const tmetapage &page = (*m_pages)[size_t(m_activepage)];
    if (!page.chart)
        return nullptr;
    const int x = pos.x() - m_framewidth, y = pos.y() - m_framewidth;
    const RectI r = zoomrect(page.chartrect);
    return x >= r.x && x < r.x + r.cx && y >= r.y && y < r.y + r.cy ? page.chart.get() : nullptr;
}

void tpreview::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (m_designmode || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // A click on the page's chart turns it to the next kind: bar, line,
    // pie, then bar again.
    if (TxoCustomChart *chart = chartat(event->position().toPoint())) {
        // The chart belongs to the page list, not to a copy in the widget, so the new kind remains
        // on that page after the user turns to another one.
        chart->ChartType = chart->ChartType == ctBar ? ctLine : chart->ChartType == ctLine ? ctPie : ctBar;
        update();
        return;
    }
    RectI r;
    if (const tabinfoty *t = entryat(event->position().toPoint(), &r))
        showhighlight(*t, r);
}

void tpreview::showhighlight(const tabinfoty &entry, const RectI &rect)
{
    if (!m_highlight)
        return;
    // One pixel in, past the frame of the widget.
    m_highlight->setGeometry(rect.x + 1, rect.y + 1, rect.cx, rect.cy);
    QFont f(entry.fontname.isEmpty() ? QStringLiteral("sans-serif") : entry.fontname);
    // A pixel size must be above zero in Qt, hence the lower limit of 1 for tiny zooms.
    f.setPixelSize(std::max(1, roundpixels(entry.fontheight * m_zoom)));
    f.setBold(entry.fontstyle & fs_bold);
    f.setItalic(entry.fontstyle & fs_italic);
    f.setUnderline(entry.fontstyle & fs_underline);
    f.setStrikeOut(entry.fontstyle & fs_strikeout);
    m_highlight->setFont(f);
    int red = 0, green = 0, blue = 0;
    kit::colorToRgb(entry.fontcolor, red, green, blue);
    m_highlight->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: 1px solid #ff0000;"
                                              " padding: 0px; color: rgb(%1, %2, %3); }")
                                   .arg(red)
                                   .arg(green)
                                   .arg(blue));
    // Right wins over centred when both flags are set, and bottom wins over vertically centred in
    // the same way.
    Qt::Alignment align = Qt::AlignLeft;
    if (entry.textflags & tf_right)
        align = Qt::AlignRight;
    else if (entry.textflags & tf_xcentered)
        align = Qt::AlignHCenter;
    if (entry.textflags & tf_bottom)
        align |= Qt::AlignBottom;
    else if (entry.textflags & tf_ycentered)
        align |= Qt::AlignVCenter;
    else
        align |= Qt::AlignTop;
    m_highlight->setAlignment(align);
    m_highlight->setText(entry.text);
    m_highlight->show();
    m_highlight->raise();
    // A text found or clicked is brought into the view the page scrolls in,
    // so the user sees what the search asks about.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            QWidget *content = area->widget();
            if (content && (content == this || content->isAncestorOf(this))) {
                // the whole highlight, not only its text cursor
                const QRect g(m_highlight->mapTo(content, QPoint(0, 0)), m_highlight->size());
                // ensureVisible() takes a point and a margin around it. The centre with half the
                // size, rounded up, covers the whole highlight: one of 81 x 15 pixels gets margins
                // of 41 and 8.
                area->ensureVisible(g.center().x(), g.center().y(), (g.width() + 1) / 2, (g.height() + 1) / 2);
            }
            break;
        }
    // Focus comes after show(), because a hidden widget cannot take it. The text is selected again
    // in case the edit already had the focus and no focus event comes.
    m_highlight->setFocus();
    m_highlight->selectAll();
}

void tpreview::hidehighlight()
{
    if (m_highlight)
        m_highlight->hide();
}

// ------------------------------------------------------------------ search

void tpreview::findinpages()
{
    findtextrequest request;
    request.history = m_findhistory;
    SearchState state;
    if (!findtextdialog(request, this))
        return;
    // Taken over after the dialog was accepted; a cancelled one leaves the history as it was.
    m_findhistory = request.history;
    if (request.text.isEmpty() || !m_pages)
        return;
    if (request.allpages) {
        // A search over all pages starts at the first page, whatever page is shown. One `state`
        // goes through all calls, so the last page knows whether an earlier one had a match.
        for (int p = 0; p < m_pagecount && size_t(p) < m_pages->size(); ++p)
            if (!searchpage(p, request, state))
                return;
    } else if (m_activepage >= 0 && size_t(m_activepage) < m_pages->size()) {
        searchpage(m_activepage, request, state);
    }
}

// Walks the entries row by row and asks after each match whether to go on. A "no" returns false
// and leaves the highlight on the match, ready for copying.
bool tpreview::searchpage(int page, const findtextrequest &request, SearchState &state)
{
    const tmetapage &p = (*m_pages)[size_t(page)];
    if (p.textrows.empty()) {
        kit::messagebox(textnotfound(), kFindCaption, this);
        hidehighlight();
        return true;
    }
    for (size_t row = 0; row < p.textrows.size(); ++row) {
        for (size_t col = 0; col < p.textrows[row].tabs.size(); ++col) {
            int start = 1;
            for (;;) {
                const QString &text = p.textrows[row].tabs[col].text;
                const int at = findtextpos(request.text, text, start, request.caseinsensitive, request.wholeword);
                if (at == 0)
                    break;
                state.nothingfound = false;
                if (page != m_activepage)
                    setactivepage(page);  // the window's page field follows
                // The page change may have changed the zoom: scale now.
                const tabinfoty &entry = (*m_pages)[size_t(page)].textrows[row].tabs[col];
                showhighlight(entry, zoomrect(entry.textrect));
                if (kit::questionbox(findagain(), kFindCaption, QMessageBox::Yes, this) != QMessageBox::Yes)
                    return false;
                // Goes on behind the match: a match at 8 with a length of 3 gives 11, which in an
                // entry of 10 characters ends the work on that entry.
                start = at + int(request.text.size());
                if (start > text.size())
                    break;
            }
        }
    }
    if (page == m_pagecount - 1) {
        // The search ran to the end of the last page. (Also when the last
        // match ended its entry: the user asked to go on and gets an answer.)
        if (state.nothingfound) {
            kit::messagebox(textnotfound(), kFindCaption, this);
            hidehighlight();
        } else {
            kit::messagebox(textnotfoundagain(), kFindCaption, this);
        }
    }
    return true;
}

}  // namespace kelvo
