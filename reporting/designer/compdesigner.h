// The design surface's editing logic without widgets: the pages of the
// design and everything on them, the selection, snapping, moving and
// sizing, inserting from the palette, the clipboard as object text,
// delete and undelete, stacking, and the template file.
//
//   tdesignsurface s;
//   s.loaddesignfile(path);                 // keeps the open design on failure
//   s.selectcomponent(s.findcomponent("TxoSimpleReport1"), sm_only);
//   s.moveselection(s.snapdistance({8, 0}));
//   s.savedesignfile(path);                 // modified stays set when writing fails
#pragma once

#include "reporting/designer/compdesignintf.h"
#include "reporting/engine/kelvoclasses.h"
#include "kit/objtext.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace kelvo {

enum selectmodety { sm_only, sm_add, sm_remove, sm_flip };

enum dragstatety {
    drs_none, drs_pressed, drs_moving, drs_rubberband, drs_sizetopleft, drs_sizetop, drs_sizetopright,
    drs_sizeright, drs_sizebottomright, drs_sizebottom, drs_sizebottomleft, drs_sizeleft
};

// One record of the undelete list: the parent (a page, none for a page)
// and the component's object text.
struct objinfoty {
    TxoPage *parent = nullptr;
    bool page = false;  // a page's record (goes back onto the surface)
    QString text;
};
using objinfoarty = std::vector<objinfoty>;

class tdesignsurface
{
public:
    tdesignsurface();
    ~tdesignsurface();
    tdesignsurface(const tdesignsurface &) = delete;
    tdesignsurface &operator=(const tdesignsurface &) = delete;

    // Published settings.
    bool snaptogrid = true;
    int gridsizex = 8;
    int gridsizey = 8;

    // The design.
    int pagecount() const { return int(m_pages.size()); }
    TxoPage *page(int i) const { return m_pages[size_t(i)].get(); }
    std::vector<TxoPage *> &pagelist() { return m_pagelist; }
    PropertyObject *findcomponent(const QString &name) const { return m_names.find(name); }
    tcomponents &names() { return m_names; }
    tdesignerselections &selection() { return m_selection; }
    TKelvo *report = nullptr;  // linked to every page taken in

    bool modified() const { return m_modified; }
    void setmodified(bool m) { m_modified = m; }
    // A component changed (the inspector, a border drag).
    void componentmodified(PropertyObject *c);
    std::function<void()> onchange;
    // Told of every component about to be freed (deleted, or dropped with
    // the design when another is loaded or a new one started), and of
    // everything below it.
    std::function<void(const PropertyObject *)> onforget;

    // Snapping: to the nearest grid multiple, halves away from zero.
    int snapx(int v) const;
    int snapy(int v) const;
    PointI snapdistance(const PointI &d) const { return {snapx(d.x), snapy(d.y)}; }
    // The rectangle dragged by a handle (drs_sizetopleft .. drs_sizeleft).
    static RectI sizingrect(dragstatety handle, RectI r, int dx, int dy);

    void selectcomponent(PropertyObject *c, selectmodety mode);
    // Templates of the page intersecting the rectangle (page coordinates)
    // into the selection: added, or removed when dragged up or to the left.
    void rubberband(TxoPage *page, const PointI &from, const PointI &to);
    // Moves and sizes selected templates (pages stay where they are).
    void moveselection(const PointI &d);
    void resizeselection(const PointI &d);
    // The press on a handle of the single selected template released at
    // the (unsnapped) distance.
    void sizeselection(dragstatety handle, const PointI &d);

    // Components enter the design here: unique names (unless keepname),
    // the name list, the report link.
    QString uniquecomponentname(const QString &base) const;
    void insertpage(std::unique_ptr<TxoPage> page, bool keepname);
    void inserttemplate(TxoPage *page, std::unique_ptr<TxoReportTemplate> t, bool keepname);
    // The palette class at a (unsnapped) position of the page.
    TxoReportTemplate *newcomponent(const ClassInfo &cls, TxoPage *page, const PointI &pos);
    TxoPage *newpage();
    void reportnew();

    // Clipboard: a copy of the selection's object text, never a live object.
    QString selectiontext() const;
    void copyselection(bool keepselection);
    void cutselection();
    // Into the single selected page (at `mousepos` when given: the first
    // pasted template there, the others at their distances from it), or
    // onto the surface when nothing is selected. Returns the number added.
    int pasteclipboard(std::optional<PointI> mousepos = {});
    int pasteobjecttext(const QString &text, TxoPage *parent, std::optional<PointI> at = {});
    static QString clipboardtext();
    static void setclipboardtext(const QString &text);
    // The item clipboard of the inspector: a copy of one item of a list
    // (its class and stored properties), never the live item.
    struct itemcopy {
        QString classname;
        QList<kit::ObjProperty> properties;
    };
    std::optional<itemcopy> itemclipboard;

    void deleteselection();
    void undelete();
    bool canundelete() const { return !m_undelete.empty(); }
    void bringselectiontofront();
    void sendselectiontoback();

    // The template file. An empty name does nothing. Loading replaces the
    // design only when the whole file was read; a failure raises
    // KelvoError("Error : ..." with the line) and keeps the design. A
    // property this version does not know is kept for the next save and
    // reported in `warnings()`.
    void loaddesignfile(const QString &path);
    void loaddesigntext(const QString &text);
    // Writes the design (through a temporary file, so a failed write leaves
    // the old file whole); raises KelvoError and keeps `modified` then.
    void savedesignfile(const QString &path);
    QString designtext() const;
    void cleardesign() { m_names.clear(); }
    const QStringList &warnings() const { return m_warnings; }

private:
    struct Read;
    kit::ObjNode writenode(const PropertyObject &obj) const;
    void readnode(const kit::ObjNode &node, PropertyObject &obj, Read &read) const;
    std::vector<std::unique_ptr<PropertyObject>> readtext(const QString &text, Read &read) const;
    void nametree(PropertyObject *c, bool keepname);
    void forget(const PropertyObject *c);
    void forgetpages();
    void changed();

    std::vector<std::unique_ptr<TxoPage>> m_pages;
    std::vector<TxoPage *> m_pagelist;  // the pages' siblings list
    tdesignerselections m_selection;
    tcomponents m_names;
    objinfoarty m_undelete;
    // Properties of newer versions, by object, written back on save.
    std::map<const PropertyObject *, QList<kit::ObjProperty>> m_unknown;
    QStringList m_warnings;
    bool m_modified = false;
};

}  // namespace kelvo
