/*
 * Shows one page of a tdesignsurface and turns mouse and keyboard input into calls on it; the
 * palette toolbar at the end chooses the class that the next plain click places. A press decides
 * what kind of drag begins and stores it in m_state, or in m_bordertemplate for a cell border;
 * moves only update the preview that paintEvent draws, and the release hands the final distance to
 * the surface. The surface reports back through two callbacks that repaint and emit signals.
 * m_page and m_bordertemplate are plain pointers, so they have to be dropped before the surface
 * frees what they point to.
 */
#include "reporting/designer/designwidget.h"

#include "kit/dialogs.h"
#include "reporting/designer/propertygrid.h"
#include "reporting/engine/kelvoglob.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace kelvo {

namespace {

constexpr QRgb kGridDot = 0xff8080a0;

bool contains(const RectI &r, const QPoint &p)
{
    // Half-open on the right and bottom: a rectangle at x 10 with width 20 contains 10 to 29 but
    // not 30, so neighbours that touch never both claim a pixel.
    return p.x() >= r.x && p.x() < r.x + r.cx && p.y() >= r.y && p.y() < r.y + r.cy;
}

QRect torect(const RectI &r) { return QRect(r.x, r.y, r.cx, r.cy); }

}  // namespace

tcomponentdesigner::tcomponentdesigner(QWidget *parent) : QWidget(parent), m_surface(std::make_unique<tdesignsurface>())
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the hover cursors in
    // mouseMoveEvent would not appear.
    setMouseTracking(true);
    setAutoFillBackground(false);
    m_surface->selection().onchanged = [this] { selectionchangednotify(); };
    m_surface->onchange = [this] {
        update();
        emit changed();
    };
    updatesize();
}

tcomponentdesigner::~tcomponentdesigner()
{
    // The callbacks capture this, so they are detached before the surface is destroyed; a late
    // notification would otherwise emit from a widget that is already half gone.
    m_surface->selection().onchanged = {};
    m_surface->onchange = {};
}

void tcomponentdesigner::selectionchangednotify()
{
    update();
    emit selectionchanged();
}

void tcomponentdesigner::setshowgrid(bool on)
{
    if (on != m_showgrid) {
        m_showgrid = on;
        update();
    }
}

void tcomponentdesigner::setgridsizex(int v)
{
    // The grid size lives in the surface, so the dots drawn here and the snapping there use the
    // same value.
    if (v != m_surface->gridsizex) {
        m_surface->gridsizex = v;
        update();
    }
}

void tcomponentdesigner::setgridsizey(int v)
{
    if (v != m_surface->gridsizey) {
        m_surface->gridsizey = v;
        update();
    }
}

void tcomponentdesigner::setcurrentpage(TxoPage *page)
{
    m_page = page;
    // Ends a border drag on its template, so this has to run while the templates of the page shown
    // before still exist.
    canceldrag();
    updatesize();
    update();
}

void tcomponentdesigner::updatesize()
{
    // One widget pixel is one page pixel, which is why mouse positions are used as page
    // coordinates without conversion.
    const QSize s = m_page ? QSize(m_page->pixelwidth(), m_page->pixelheight()) : QSize(200, 200);
    setFixedSize(s);
}

// ------------------------------------------------------------ operations

void tcomponentdesigner::selectcomponent(PropertyObject *c, selectmodety mode)
{
    m_surface->selectcomponent(c, mode);
    if (mode != sm_remove && m_inspector)
        m_inspector->loadselection();
}

void tcomponentdesigner::componentmodified(PropertyObject *c)
{
    m_surface->componentmodified(c);
    // The change may have been to the page's own size, so the widget is fitted again.
    if (m_page)
        updatesize();
    update();
}

void tcomponentdesigner::copyselection(bool keepselection)
{
    m_surface->copyselection(keepselection);
    if (m_inspector)
        m_inspector->loadselection();
}

void tcomponentdesigner::cutselection()
{
    // The inspector lets go of the components before the surface removes them, and loads whatever
    // is selected afterwards.
    if (m_inspector)
        m_inspector->clear();
    m_surface->cutselection();
    if (m_inspector)
        m_inspector->loadselection();
}

void tcomponentdesigner::pasteclipboard(bool atmouse)
{
    // Without a selection the text goes onto the page shown.
    if (m_surface->selection().count() == 0 && m_page)
        m_surface->selectcomponent(m_page, sm_only);
    // A KelvoError from the clipboard text ends in a message box; the inspector is reloaded and
    // pageschanged goes out in either case.
    try {
        if (atmouse)
            m_surface->pasteclipboard(PointI{m_lastbutton.x(), m_lastbutton.y()});
        else
            m_surface->pasteclipboard();
    } catch (const KelvoError &e) {
        kit::messagebox(e.message(), QStringLiteral("Error"), this);
    }
    if (m_inspector)
        m_inspector->loadselection();
    emit pageschanged();
}

void tcomponentdesigner::deleteselection()
{
    tdesignerselections &sel = m_surface->selection();
    if (sel.count() == 0)
        return;
    // Selected pages go with the rest, but a report keeps one page.
    int pages = 0;
    bool shownpage = false;
    for (int i = 0; i < sel.count(); ++i)
        if (auto *p = dynamic_cast<TxoPage *>(sel.items(i))) {
            ++pages;
            shownpage = shownpage || p == m_page;
        }
    // With two pages in the design, selecting both gives 2 >= 2 and nothing at all is deleted, not
    // even templates selected along with them. One page out of two passes.
    if (pages > 0 && pages >= m_surface->pagecount()) {
        kit::messagebox(rules::engtext(296), QString(), this);
        return;
    }
    if (m_inspector)
        m_inspector->clear();
    // The border drag is dropped here without endbordermove, and the shown page is let go before
    // the surface deletes anything, so no pointer to a deleted component is left for the next
    // paint.
    m_bordertemplate = nullptr;
    if (shownpage)
        setcurrentpage(nullptr);  // the window shows a page that is left
    m_surface->deleteselection();
    if (m_inspector)
        m_inspector->loadselection();
    if (pages > 0)
        emit pageschanged();
}

void tcomponentdesigner::undelete()
{
    if (m_inspector)
        m_inspector->clear();
    m_surface->undelete();
    if (m_inspector)
        m_inspector->loadselection();
    // What comes back may be a page, so the signal goes out each time.
    emit pageschanged();
}

void tcomponentdesigner::bringselectiontofront()
{
    m_surface->bringselectiontofront();
    update();
}

void tcomponentdesigner::sendselectiontoback()
{
    m_surface->sendselectiontoback();
    update();
}

// ------------------------------------------------------------ hit tests

std::array<QRect, 8> tcomponentdesigner::handles(const RectI &r)
{
    // The order is that of the enum from drs_sizetopleft on, clockwise, because areaat turns the
    // array index straight into a state. Each handle is a 5 by 5 square centred on its point: for
    // a rectangle at 10,20 sized 100 by 40, the bottom right point is 109,59 and its square covers
    // 107 to 111 and 57 to 61.
    const QPoint pts[8] = {{r.x, r.y},
                           {r.x + r.cx / 2, r.y},
                           {r.x + r.cx - 1, r.y},
                           {r.x + r.cx - 1, r.y + r.cy / 2},
                           {r.x + r.cx - 1, r.y + r.cy - 1},
                           {r.x + r.cx / 2, r.y + r.cy - 1},
                           {r.x, r.y + r.cy - 1},
                           {r.x, r.y + r.cy / 2}};
    std::array<QRect, 8> out;
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = QRect(pts[i].x() - 2, pts[i].y() - 2, 5, 5);
    return out;
}

dragstatety tcomponentdesigner::areaat(const QPoint &pos, int *index) const
{
    const tdesignerselections &sel = m_surface->selection();
    // The selection may hold templates of other pages; those are not on screen and must not catch
    // the mouse.
    auto shown = [this](PropertyObject *c) -> TxoReportTemplate * {
        auto *t = dynamic_cast<TxoReportTemplate *>(c);
        return t && t->page() == m_page ? t : nullptr;
    };
    if (index)
        *index = -1;
    if (sel.count() == 1) {
        if (TxoReportTemplate *t = shown(sel.items(0))) {
            // Handles are tested before the body because they reach two pixels outside the
            // rectangle and cover part of its inside. Where they overlap on a very small template,
            // the earlier one wins.
            const auto hs = handles(t->rect);
            for (int i = 0; i < 8; ++i)
                if (hs[size_t(i)].contains(pos)) {
                    if (index)
                        *index = 0;
                    // Index 4, for example, gives drs_sizebottomright.
                    return dragstatety(drs_sizetopleft + i);
                }
            if (contains(t->rect, pos)) {
                if (index)
                    *index = 0;
                return drs_pressed;
            }
        }
        return drs_none;
    }
    // With several templates selected there are no sizing handles, so only the bodies count and
    // the result is drs_pressed or drs_none.
    for (int i = 0; i < sel.count(); ++i)
        if (TxoReportTemplate *t = shown(sel.items(i)); t && contains(t->rect, pos)) {
            if (index)
                *index = i;
            return drs_pressed;
        }
    return drs_none;
}

TxoReportTemplate *tcomponentdesigner::templateat(const QPoint &pos) const
{
    if (!m_page)
        return nullptr;
    // Runs backwards because paintEvent draws in ascending order: the last template lies on top
    // and has to be hit first.
    for (int i = m_page->templatecount() - 1; i >= 0; --i)
        if (contains(m_page->templateat(i)->rect, pos))
            return m_page->templateat(i);
    return nullptr;
}

PropertyObject *tcomponentdesigner::componentat(const QPoint &pos) const
{
    // Returns none outside the widget or without a page; inside, a spot free of templates belongs
    // to the page itself.
    if (!m_page || !rect().contains(pos))
        return nullptr;
    if (TxoReportTemplate *t = templateat(pos))
        return t;
    return m_page;
}

// ------------------------------------------------------------ painting

void tcomponentdesigner::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_page) {
        for (int i = 0; i < m_page->templatecount(); ++i) {
            TxoReportTemplate *t = m_page->templateat(i);
            // Each template paints in its own coordinates with 0,0 at its top left corner, clipped
            // to its size; restore brings page coordinates back for the outline.
            p.save();
            p.translate(t->rect.x, t->rect.y);
            p.setClipRect(0, 0, t->rect.cx, t->rect.cy);
            QPainterCanvas canvas(p);
            t->paint(canvas);
            p.restore();
            p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0, Qt::DotLine));
            p.drawRect(QRect(t->rect.x, t->rect.y, t->rect.cx - 1, t->rect.cy - 1));
        }
    }
    // The grid, only within the part that needs painting.
    if (m_showgrid && gridsizex() > 0 && gridsizey() > 0) {
        const QRect r = event->rect();
        p.setPen(QColor::fromRgb(kGridDot));
        // Rounds down to a grid multiple so that the dots stay put whichever part is repainted.
        // With grid 8 and an area from 21, 30 pixels wide, x0 is 16 and n is 4, giving dots at 16,
        // 24, 32, 40 and 48.
        const int x0 = (r.left() / gridsizex()) * gridsizex();
        const int n = r.width() / gridsizex() + 1;
        QVector<QPoint> dots;
        for (int y = (r.top() / gridsizey()) * gridsizey(); y < r.bottom() + 1; y += gridsizey()) {
            dots.clear();
            for (int i = 0; i <= n; ++i)
                dots << QPoint(x0 + i * gridsizex(), y);
            p.drawPoints(dots.data(), int(dots.size()));
        }
    }
    // Selection marks.
    const tdesignerselections &sel = m_surface->selection();
    const QPalette &pal = palette();
    for (int i = 0; i < sel.count(); ++i) {
        auto *t = dynamic_cast<TxoReportTemplate *>(sel.items(i));
        if (!t || t->page() != m_page)
            continue;
        // Only a single selection gets the eight handles that areaat reacts to. In a group each
        // template gets four corner squares, which are marks only.
        if (sel.count() == 1) {
            for (const QRect &h : handles(t->rect))
                p.fillRect(h, pal.color(QPalette::Mid));
        } else {
            const RectI &r = t->rect;
            for (const QPoint &c : {QPoint(r.x, r.y), QPoint(r.x + r.cx - 5, r.y), QPoint(r.x + r.cx - 5, r.y + r.cy - 5),
                                    QPoint(r.x, r.y + r.cy - 5)})
                p.fillRect(QRect(c, QSize(5, 5)), pal.color(QPalette::Light));
        }
    }
    // Drag feedback.
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // m_dragpos means different things here: a snapped distance while moving, the current mouse
    // point for the rubber band, and for a border its x is the position of the line. The templates
    // keep their old rectangles until the release, so the outlines are shifted copies.
    if (m_state == drs_moving) {
        for (int i = 0; i < sel.count(); ++i)
            if (auto *t = dynamic_cast<TxoReportTemplate *>(sel.items(i)); t && t->page() == m_page)
                p.drawRect(torect(t->rect).translated(m_dragpos).adjusted(0, 0, -1, -1));
    } else if (m_state == drs_rubberband) {
        // Tests like this one rely on the sizing states coming last in dragstatety.
        p.drawRect(QRect(m_press, m_dragpos).normalized());
    } else if (m_state >= drs_sizetopleft) {
        p.drawRect(torect(m_sizingrect).adjusted(0, 0, -1, -1));
    } else if (m_bordertemplate) {
        p.drawLine(m_dragpos.x(), m_bordertemplate->rect.y, m_dragpos.x(),
                   m_bordertemplate->rect.y + m_bordertemplate->rect.cy);
    }
}

// ------------------------------------------------------------ mouse

void tcomponentdesigner::setcursorfor(dragstatety state)
{
    switch (state) {
    case drs_sizetopleft:
    case drs_sizebottomright:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case drs_sizetopright:
    case drs_sizebottomleft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case drs_sizetop:
    case drs_sizebottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case drs_sizeleft:
    case drs_sizeright:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
    }
}

void tcomponentdesigner::canceldrag()
{
    m_state = drs_none;
    m_index = -1;
    // A distance of zero closes the drag on the template before the pointer is dropped.
    if (m_bordertemplate) {
        m_bordertemplate->endbordermove(0);
        m_bordertemplate = nullptr;
    }
    update();
}

void tcomponentdesigner::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (onmouseevent)
        onmouseevent(event->type(), pos);
    // Remembered for pasteclipboard(true), which puts the pasted text at the last click.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_lastbutton = pos;
    if (event->button() != Qt::LeftButton)
        return;
    m_press = pos;
    // Masked because Qt also reports other bits, such as the keypad one, and these would break the
    // exact comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A palette class: a plain click places a new component.
    if (mods == Qt::NoModifier && componentclasses().selectedclass && m_page) {
        const ClassInfo *cls = componentclasses().selectedclass;
        // One click uses up the choice, so the next click selects again.
        componentclasses().selectedclass = nullptr;
        TxoReportTemplate *t = m_surface->newcomponent(*cls, m_page, PointI{pos.x(), pos.y()});
        if (m_inspector)
            m_inspector->loadselection();
        Q_UNUSED(t);
        emit changed();
        return;
    }
    // Shift alone starts the rubber band even on top of a template or handle, so this comes before
    // the hit tests.
    if (mods == Qt::ShiftModifier) {
        m_state = drs_rubberband;
        m_dragpos = pos;
        return;
    }
    int index = -1;
    dragstatety state = areaat(pos, &index);
    if (mods == Qt::NoModifier && state >= drs_sizetopleft) {
        m_state = state;
        m_index = index;
        // The cast holds because areaat returns a sizing state only when exactly one component is
        // selected and it is a template on this page.
        auto *t = static_cast<TxoReportTemplate *>(m_surface->selection().items(0));
        // m_pressrect keeps the starting rectangle; each move computes the new one from it, so
        // rounding by the grid does not add up.
        m_pressrect = m_sizingrect = t->rect;
        setcursorfor(state);
        return;
    }
    // A cell border under the mouse is dragged on its own.
    if (mods == Qt::NoModifier) {
        if (TxoReportTemplate *t = templateat(pos)) {
            std::vector<borderpick> hits;
            // The template expects the point relative to its own corner. Handles were tested above
            // and win over a border under the same point.
            if (t->pickborders(PointI{pos.x() - t->rect.x, pos.y() - t->rect.y}, hits)) {
                m_bordertemplate = t;
                m_dragpos = pos;
                if (m_surface->selection().indexof(t) < 0)
                    selectcomponent(t, sm_only);
                return;
            }
        }
    }
    PropertyObject *hit = componentat(pos);
    if (!hit) {
        m_state = drs_none;
        return;
    }
    // areaat looks at selected templates only, while componentat finds the topmost one. If a
    // selected template lies under an unselected one, the press belongs to the upper one, and the
    // lower must not start to move.
    if (index < 0 || m_surface->selection().items(index) != hit)
        state = drs_none;
    if (mods & Qt::ControlModifier) {
        // A component that is already selected and clicked without Ctrl falls through both
        // branches, so the whole group stays selected and can be dragged.
        selectcomponent(hit, sm_flip);
    } else if (m_surface->selection().indexof(hit) < 0) {
        selectcomponent(hit, sm_only);
        // Without this option the first press on an unselected template only selects it, and
        // dragging takes a second press.
        if (moveonfirstclick && dynamic_cast<TxoReportTemplate *>(hit))
            state = drs_pressed;
    }
    m_state = state;
    m_index = index;
    setcursorfor(m_state);
}

void tcomponentdesigner::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (onmouseevent)
        onmouseevent(event->type(), pos);
    // Measured from the press and not from the previous move, so snapping applies to the whole
    // distance.
    const QPoint d = pos - m_press;
    if (m_bordertemplate) {
        m_dragpos = QPoint(m_press.x() + m_surface->snapx(d.x()), pos.y());
        update();
        return;
    }
    switch (m_state) {
    case drs_pressed:
        // A small tremble during a click must not move anything: 2 across and 1 down adds up to 3
        // and stays a click, 2 and 2 gives 4 and starts the move.
        if (std::abs(d.x()) + std::abs(d.y()) > 3) {
            m_dragpos = QPoint(m_surface->snapx(d.x()), m_surface->snapy(d.y()));
            m_state = drs_moving;
        }
        break;
    case drs_moving:
        m_dragpos = QPoint(m_surface->snapx(d.x()), m_surface->snapy(d.y()));
        break;
    case drs_rubberband:
        m_dragpos = pos;
        break;
    // No drag is running, so only the cursor changes: the split cursor over a cell border, unless
    // a handle lies there.
    case drs_none: {
        dragstatety area = areaat(pos);
        if (area < drs_sizetopleft) {
            if (TxoReportTemplate *t = templateat(pos)) {
                std::vector<borderpick> hits;
                if (t->pickborders(PointI{pos.x() - t->rect.x, pos.y() - t->rect.y}, hits)) {
                    setCursor(Qt::SplitHCursor);
                    return;
                }
            }
        }
        setcursorfor(area);
        return;
    }
    default:  // sizing
        m_sizingrect = tdesignsurface::sizingrect(m_state, m_pressrect, m_surface->snapx(d.x()), m_surface->snapy(d.y()));
        break;
    }
    update();
}

void tcomponentdesigner::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (onmouseevent)
        onmouseevent(event->type(), pos);
    // Also set by the right button, so a paste chosen from the popup menu can use this position.
    m_lastbutton = pos;
    if (event->button() == Qt::RightButton) {
        if (popupmenu)
            popupmenu->popup(mapToGlobal(pos));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint d = pos - m_press;
    if (m_bordertemplate) {
        TxoReportTemplate *t = m_bordertemplate;
        // Cleared first so that the repaint no longer draws the drag line; componentmodified
        // follows only when endbordermove returns true.
        m_bordertemplate = nullptr;
        if (t->endbordermove(m_surface->snapx(d.x())))
            componentmodified(t);
        update();
        return;
    }
    switch (m_state) {
    case drs_moving:
        // The distance is snapped here, while sizeselection below is given the raw distance.
        m_surface->moveselection(m_surface->snapdistance(PointI{d.x(), d.y()}));
        break;
    case drs_rubberband:
        m_surface->rubberband(m_page, PointI{m_press.x(), m_press.y()}, PointI{pos.x(), pos.y()});
        if (m_inspector)
            m_inspector->loadselection();
        break;
    case drs_none:
    case drs_pressed:
        break;
    default:
        // Guards against a selection that became smaller while the handle was held down.
        if (m_index >= 0 && m_index < m_surface->selection().count())
            m_surface->sizeselection(m_state, PointI{d.x(), d.y()});
        break;
    }
    // Has to be read before m_state is reset. Moving and sizing keep the same components selected,
    // so the inspector only needs fresh values, whereas the rubber band reloads it.
    const bool refresh = m_state == drs_moving || m_state >= drs_sizetopleft;
    m_state = drs_none;
    m_index = -1;
    setcursorfor(m_state);
    if (refresh && m_inspector)
        m_inspector->refreshvalues();
    update();
}

void tcomponentdesigner::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event instead of a press, so it is
    // passed on to be handled like any other. The focus moves to the inspector only if that press
    // left m_state at drs_none.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_inspector && m_state == drs_none) {
        m_inspector->setFocus();
    }
}

void tcomponentdesigner::enterEvent(QEnterEvent *event)
{
    if (onmouseevent)
        onmouseevent(QEvent::Enter, event->position().toPoint());
    QWidget::enterEvent(event);
}

void tcomponentdesigner::leaveEvent(QEvent *event)
{
    // A leave event carries no position, so listeners receive 0,0 and should go by the event type.
    if (onmouseevent)
        onmouseevent(QEvent::Leave, QPoint());
    QWidget::leaveEvent(event);
}

// ------------------------------------------------------------ keys

void tcomponentdesigner::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Escape first ends a running drag and leaves the selection alone; without a drag it
            // acts only on a group of two or more. The key is used up in each case.
            if (m_state != drs_none || m_bordertemplate) {
                canceldrag();
            } else if (m_surface->selection().count() > 1) {
                selectcomponent(nullptr, sm_only);
            }
            return;
        case Qt::Key_Delete:
            deleteselection();
            return;
        case Qt::Key_Menu:
            if (popupmenu)
                popupmenu->popup(mapToGlobal(rect().center()));
            return;
        default:
            break;
        }
    }
    if (mods == Qt::ControlModifier || mods == Qt::ShiftModifier) {
        PointI d;
        switch (event->key()) {
        case Qt::Key_Left: d = {-1, 0}; break;
        case Qt::Key_Up: d = {0, -1}; break;
        case Qt::Key_Right: d = {1, 0}; break;
        case Qt::Key_Down: d = {0, 1}; break;
        default: break;
        }
        // Arrow steps are one pixel and bypass the grid, Ctrl moving and Shift sizing. Other keys
        // leave d at zero and go on to the clipboard shortcuts below, which also use these
        // modifiers.
        if (d.x || d.y) {
            if (mods == Qt::ControlModifier)
                m_surface->moveselection(d);
            else
                m_surface->resizeselection(d);
            if (m_inspector)
                m_inspector->refreshvalues();
            update();
            return;
        }
    }
    if (event->matches(QKeySequence::Copy)) {
        copyselection(false);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutselection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteclipboard(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------ palette

tcomponentpallete::tcomponentpallete(QWidget *parent) : QToolBar(parent), m_group(new QActionGroup(this))
{
    setToolTip(QStringLiteral("Report Components"));
    // Lets a click on the checked button release it again, which a strictly exclusive group would
    // refuse; the handler below then stores no class.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    registerreportpalette();
    tcomponentclasslist &list = componentclasses();
    // Each button names its kind in text: the program ships no pictures
    // for the kinds, so the icon index the class list keeps for them
    // (their own or the default) draws nothing here.
    for (int i = 0; i < list.count(); ++i) {
        const ClassInfo *cls = list.classitem(i)->classtype;
        QString label = cls->name;
        // TxoMasterDetailReport becomes MasterDetail. The length test keeps a name that is just
        // Report from ending up empty.
        if (label.startsWith(QLatin1String("Txo")))
            label = label.mid(3);
        if (label.endsWith(QLatin1String("Report")) && label.size() > 6)
            label.chop(6);
        QAction *a = addAction(label);
        a->setCheckable(true);
        a->setToolTip(cls->name);
        // The class travels as a plain number inside the QVariant and is cast back in the methods
        // below, so the ClassInfo has to outlive the toolbar.
        a->setData(QVariant::fromValue(quintptr(cls)));
        m_group->addAction(a);
    }
    connect(m_group, &QActionGroup::triggered, this, [](QAction *a) {
        if (QCoreApplication::closingDown())
            return;
        // triggered comes from the user's click and not from setChecked, so syncselection can set
        // the buttons without writing selectedclass back.
        componentclasses().selectedclass = a->isChecked() ? reinterpret_cast<const ClassInfo *>(a->data().value<quintptr>())
                                                          : nullptr;
    });
}

// Needed after selectedclass was changed elsewhere, as mousePressEvent does when it places a
// component; with no class chosen, all buttons are released.
void tcomponentpallete::syncselection()
{
    const ClassInfo *sel = componentclasses().selectedclass;
    for (QAction *a : m_group->actions())
        a->setChecked(reinterpret_cast<const ClassInfo *>(a->data().value<quintptr>()) == sel && sel);
}

QAction *tcomponentpallete::buttonfor(const ClassInfo *cls) const
{
    for (QAction *a : m_group->actions())
        if (reinterpret_cast<const ClassInfo *>(a->data().value<quintptr>()) == cls)
            return a;
    // Reached for a class without a button, such as TxoPage, which registerreportpalette takes off
    // the palette.
    return nullptr;
}

}  // namespace kelvo
