// tpreview: shows one page of a report's page store at a zoom factor, finds
// text in the pages and shows a found or clicked text in a selectable
// highlight (so it can be copied).
#pragma once

#include "reporting/engine/findtextdialogform.h"
#include "reporting/engine/kelvoglob.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace kelvo {

// Position (from 1) of the first match of `what` in `text` at or after
// `start` (from 1), 0 for none. With wholeword the match must not touch a
// letter, digit or underscore on either side.
int findtextpos(const QString &what, const QString &text, int start, bool caseinsensitive, bool wholeword);

class tpreview : public QWidget
{
    Q_OBJECT
public:
    // In design mode (inside the report designer) there is no highlight and
    // clicks do nothing.
    explicit tpreview(QWidget *parent = nullptr, bool designmode = false);

    // Fired after the active page changed through setactivepage().
    std::function<void(tpreview &)> onpagereposition;
    // Fired after a page list was handed over.
    std::function<void(tpreview &)> onfileopened;

    // The page list stays the caller's (the report component's store); the
    // widget only reads it.
    void setpages(const tmetapages *pages);
    const tmetapages *pages() const { return m_pages; }
    int pagecount() const { return m_pagecount; }
    int activepage() const { return m_activepage; }
    void setactivepage(int page);
    double zoom() const { return m_zoom; }
    void setzoom(double factor);
    int framewidth() const { return m_framewidth; }
    void setframewidth(int width);
    int lastpaintedpage() const { return m_lastpainted; }

    // Puts the highlight over a text entry of the active page; the
    // rectangle is in widget pixels of the page (already zoomed).
    void showhighlight(const tabinfoty &entry, const RectI &rect);
    void hidehighlight();
    QLineEdit *highlight() const { return m_highlight; }

    // The text search: asks for the text, then walks the pages.
    void findinpages();
    const QStringList &findhistory() const { return m_findhistory; }

    // A rectangle of the page scaled by the zoom (unchanged at zoom 1).
    RectI zoomrect(const RectI &r) const;
    // The entry of the active page under a point of the widget, or null.
    const tabinfoty *entryat(const QPoint &pos, RectI *zoomed = nullptr) const;
    // The chart of the active page when the point lies on it, or null.
    TxoCustomChart *chartat(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct SearchState {
        bool nothingfound = true;
    };
    // false: stop the whole search.
    bool searchpage(int page, const findtextrequest &request, SearchState &state);
    QSize pagepixelsize(int page) const;
    void fitsize();

    const tmetapages *m_pages = nullptr;
    int m_pagecount = 0;
    int m_activepage = -1;
    double m_zoom = 1.0;
    QSize m_pagesize;
    int m_lastpainted = -1;
    bool m_painting = false;
    bool m_designmode = false;
    int m_framewidth = 0;
    QStringList m_findhistory;
    QLineEdit *m_highlight = nullptr;
};

}  // namespace kelvo
