// The design surface widget `tcomponentdesigner` over the editing logic of
// `tdesignsurface`: it shows one page of the design with its templates
// painted by the report engine, the dot grid and the selection handles,
// and turns mouse and keys into the surface's operations (select, move and
// size with snapping, rubber band, cell borders, palette insertion,
// clipboard, delete). The palette `tcomponentpallete` is a toolbar with one
// button per registered class.
#pragma once

#include "reporting/designer/compdesigner.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QActionGroup;

namespace kelvo {

class tobjectinspector;

class tcomponentdesigner : public QWidget
{
    Q_OBJECT
public:
    explicit tcomponentdesigner(QWidget *parent = nullptr);
    ~tcomponentdesigner() override;

    tdesignsurface &surface() { return *m_surface; }

    // Published.
    QPointer<QMenu> popupmenu;
    bool moveonfirstclick = true;
    bool showgrid() const { return m_showgrid; }
    void setshowgrid(bool on);
    bool snaptogrid() const { return m_surface->snaptogrid; }
    void setsnaptogrid(bool on) { m_surface->snaptogrid = on; }
    int gridsizex() const { return m_surface->gridsizex; }
    void setgridsizex(int v);
    int gridsizey() const { return m_surface->gridsizey; }
    void setgridsizey(int v);
    // Every mouse event with its position in surface coordinates, before the
    // surface handles it.
    std::function<void(QEvent::Type, const QPoint &)> onmouseevent;

    // The page shown (none: an empty surface); the widget takes its size.
    TxoPage *currentpage() const { return m_page; }
    void setcurrentpage(TxoPage *page);
    void setinspector(tobjectinspector *inspector) { m_inspector = inspector; }
    tobjectinspector *inspector() const { return m_inspector; }

    // Operations of the window's menus; they repaint and keep the inspector
    // up to date.
    void selectcomponent(PropertyObject *c, selectmodety mode);
    void componentmodified(PropertyObject *c);
    void copyselection(bool keepselection);
    void cutselection();
    void pasteclipboard(bool atmouse);
    void deleteselection();
    void undelete();
    void bringselectiontofront();
    void sendselectiontoback();

    dragstatety dragstate() const { return m_state; }
    // The area (handle, inside a selected template, none) at a position.
    dragstatety areaat(const QPoint &pos, int *index = nullptr) const;
    // The component under a position: a template of the shown page, else
    // the page; none outside the page.
    PropertyObject *componentat(const QPoint &pos) const;
    // The handle squares of a template rectangle, in the order of the
    // sizing states.
    static std::array<QRect, 8> handles(const RectI &r);

signals:
    void changed();
    void selectionchanged();
    void pageschanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updatesize();
    void setcursorfor(dragstatety state);
    void selectionchangednotify();
    TxoReportTemplate *templateat(const QPoint &pos) const;
    void canceldrag();

    std::unique_ptr<tdesignsurface> m_surface;
    TxoPage *m_page = nullptr;
    QPointer<tobjectinspector> m_inspector;
    bool m_showgrid = true;
    dragstatety m_state = drs_none;
    int m_index = -1;
    QPoint m_press;
    QPoint m_dragpos;  // move distance or rubber-band corner
    QPoint m_lastbutton;
    RectI m_pressrect;
    RectI m_sizingrect;
    TxoReportTemplate *m_bordertemplate = nullptr;  // a cell border is dragged
};

// One radio button per class of the component class list; pressing one
// makes its class the list's selected class.
class tcomponentpallete : public QToolBar
{
    Q_OBJECT
public:
    explicit tcomponentpallete(QWidget *parent = nullptr);
    // Unpresses every button once the surface used the selected class.
    void syncselection();
    QAction *buttonfor(const ClassInfo *cls) const;

private:
    QActionGroup *m_group;
};

}  // namespace kelvo
