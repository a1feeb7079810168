/*
 * Keeps the pages of a report design and carries out the edits on them: selecting, moving, sizing,
 * inserting, stacking, copying and deleting. Text is the common form for design files, the
 * clipboard and the undelete list: writenode turns an object tree into nodes, and readtext builds
 * detached trees that join the design only once they are checked. m_pages owns the pages and
 * m_pagelist mirrors its order; m_names and m_unknown refer to live objects, so their entries must
 * go when the objects are freed. An edit that took effect ends in changed().
 */
#include "reporting/designer/compdesigner.h"

#include "reporting/engine/kelvoreport.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// One text shared by every surface in the process, so what is copied in one design can be pasted
// into another. It is not the system clipboard.
QString g_clipboard;

// Rounds to the nearest multiple of the grid: 7 on a grid of 4 gives 1.75, so 2 steps and 8; -6
// gives -1.5, so -2 steps and -8. A grid of zero or less leaves the value alone, which also avoids
// the division by zero.
int snapto(int v, int grid)
{
    if (grid <= 0)
        return v;
    const int n = int(std::lround(double(v) / grid));  // halves away from zero
    return n * grid;
}

// Whether the object's class (or the sub-object a dotted name leads to)
// knows the property; a newer version's property does not.
bool knownproperty(const PropertyObject &obj, const QString &name)
{
    // Only the part before the first dot is looked up here. For "a.b.c" the class must know "a" as
    // an object property, and the sub-object it yields is then asked for "b.c". A dotted name on a
    // plain property counts as unknown.
    const int dot = name.indexOf('.');
    const PropInfo *p = obj.classinfo().find(dot < 0 ? name : name.left(dot));
    if (!p)
        return false;
    if (dot < 0)
        return true;
    const PropertyObject *sub = p->kind == PropKind::Object ? p->object(obj) : nullptr;
    return sub && knownproperty(*sub, name.mid(dot + 1));
}

// Two registries are asked in turn, the general one first. A null result means that neither knows
// the name, and the callers turn that into a "Class not found" error.
const ClassInfo *resolveclass(const QString &name)
{
    if (const ClassInfo *c = findclass(name))
        return c;
    return componentclasses().findclassname(name);
}

// Appends the object first and then its whole subtree, parents before children. The list holds
// bare pointers, so it is good only while the tree lives.
void collect(PropertyObject *c, std::vector<const PropertyObject *> &out)
{
    out.push_back(c);
    for (int i = 0; i < c->childcount(); ++i)
        collect(c->child(i), out);
}

}  // namespace

// What a read yields besides the objects. It is kept apart from the design so that a failed read
// changes nothing there. The keys of unknown are the addresses of the objects just built; they
// stay valid when ownership moves, because the objects themselves do not.
struct tdesignsurface::Read {
    std::map<const PropertyObject *, QList<kit::ObjProperty>> unknown;
    QStringList warnings;
};

tdesignsurface::tdesignsurface()
{
    registerreportpalette();
}

tdesignsurface::~tdesignsurface()
{
    // The pages go before the siblings list they point at.
    m_selection.clear();
    m_pages.clear();
}

QString tdesignsurface::clipboardtext() { return g_clipboard; }
void tdesignsurface::setclipboardtext(const QString &text) { g_clipboard = text; }

// With snaptogrid off both functions return the value unchanged. They serve positions as well as
// drag distances.
int tdesignsurface::snapx(int v) const { return snaptogrid ? snapto(v, gridsizex) : v; }
int tdesignsurface::snapy(int v) const { return snaptogrid ? snapto(v, gridsizey) : v; }

// Moves only the edges the handle stands for; a corner handle matches one horizontal and one
// vertical side. The size stops at zero and the opposite edge stays put: with x 10 and width 30,
// dragging the left edge by 50 is cut to 30, giving x 40 and width 0, so the right edge is still
// at 40.
RectI tdesignsurface::sizingrect(dragstatety handle, RectI r, int dx, int dy)
{
    const bool left = handle == drs_sizetopleft || handle == drs_sizeleft || handle == drs_sizebottomleft;
    const bool right = handle == drs_sizetopright || handle == drs_sizeright || handle == drs_sizebottomright;
    const bool top = handle == drs_sizetopleft || handle == drs_sizetop || handle == drs_sizetopright;
    const bool bottom = handle == drs_sizebottomleft || handle == drs_sizebottom || handle == drs_sizebottomright;
    if (left) {
        dx = std::min(dx, r.cx);
        r.x += dx;
        r.cx -= dx;
    } else if (right) {
        // Here the cut is for leftward drags: a width of 30 dragged by -50 uses -30 and ends at 0.
        dx = std::max(dx, -r.cx);
        r.cx += dx;
    }
    if (top) {
        dy = std::min(dy, r.cy);
        r.y += dy;
        r.cy -= dy;
    } else if (bottom) {
        dy = std::max(dy, -r.cy);
        r.cy += dy;
    }
    return r;
}

// The flag is set before the call, so a handler of onchange already sees the design as modified.
void tdesignsurface::changed()
{
    m_modified = true;
    if (onchange)
        onchange();
}

void tdesignsurface::componentmodified(PropertyObject *) { changed(); }

// ------------------------------------------------------------- selection

void tdesignsurface::selectcomponent(PropertyObject *c, selectmodety mode)
{
    // A null object is accepted for sm_only, where it means "select nothing"; sm_add ignores it.
    // The other methods use the sm_only form with null to clear the selection.
    switch (mode) {
    case sm_only:
        m_selection.beginupdate();
        m_selection.clear();
        if (c)
            m_selection.add(c);
        m_selection.endupdate();
        break;
    case sm_add:
        if (c)
            m_selection.add(c);
        break;
    case sm_remove:
        m_selection.remove(c);
        break;
    case sm_flip:
        if (m_selection.indexof(c) >= 0)
            m_selection.remove(c);
        else if (c)
            m_selection.add(c);
        break;
    }
}

void tdesignsurface::rubberband(TxoPage *page, const PointI &from, const PointI &to)
{
    if (!page)
        return;
    // The direction of the drag picks the action: going left or up in either axis deselects,
    // otherwise the band selects. From (50,50) to (20,80) deselects, since x shrinks although y
    // grows.
    const bool remove = to.x < from.x || to.y < from.y;
    const int x1 = std::min(from.x, to.x), x2 = std::max(from.x, to.x);
    const int y1 = std::min(from.y, to.y), y2 = std::max(from.y, to.y);
    m_selection.beginupdate();
    // A single selected object is dropped before a selecting band, so the band starts afresh; with
    // two or more selected it adds to them.
    if (!remove && m_selection.count() == 1)
        m_selection.clear();
    for (int i = 0; i < page->templatecount(); ++i) {
        TxoReportTemplate *t = page->templateat(i);
        const RectI &r = t->rect;
        // Any overlap is enough, the template need not lie wholly inside. The comparisons are
        // strict, so touching edges do not count: a template at x 10 with width 20 ends at 30 and
        // is missed by a band starting at 30.
        if (r.x < x2 && r.x + r.cx > x1 && r.y < y2 && r.y + r.cy > y1)
            selectcomponent(t, remove ? sm_remove : sm_add);
    }
    m_selection.endupdate();
}

void tdesignsurface::moveselection(const PointI &d)
{
    if (d.x == 0 && d.y == 0)
        return;
    bool any = false;
    // Only the top level is moved, not objects that lie below another selected one. Pages fail the
    // cast and stay where they are; a selection of pages alone reports no change.
    for (PropertyObject *c : m_selection.toplevel())
        if (auto *t = dynamic_cast<TxoReportTemplate *>(c)) {
            t->rect.x += d.x;
            t->rect.y += d.y;
            any = true;
        }
    if (any) {
        m_selection.change();
        changed();
    }
}

// Adds the same difference to the size of each selected template, whatever its level. Sizes stop
// at zero: a width of 5 changed by -8 becomes 0.
void tdesignsurface::resizeselection(const PointI &d)
{
    bool any = false;
    for (int i = 0; i < m_selection.count(); ++i)
        if (auto *t = dynamic_cast<TxoReportTemplate *>(m_selection.items(i))) {
            t->rect.cx = std::max(0, t->rect.cx + d.x);
            t->rect.cy = std::max(0, t->rect.cy + d.y);
            any = true;
        }
    if (any) {
        m_selection.change();
        changed();
    }
}

void tdesignsurface::sizeselection(dragstatety handle, const PointI &d)
{
    // Works on exactly one object. Handle values before drs_sizetopleft are no sizing handles.
    if (m_selection.count() != 1 || handle < drs_sizetopleft)
        return;
    auto *t = dynamic_cast<TxoReportTemplate *>(m_selection.items(0));
    if (!t)
        return;
    // The distance is snapped, not the edge: with a grid of 8, a left edge at 3 dragged by 10
    // moves by 8 to 11. An edge that starts off the grid therefore stays off it.
    const RectI r = sizingrect(handle, t->rect, snapx(d.x), snapy(d.y));
    // A drag of less than half a grid step snaps to 0 and leaves the rectangle equal, so it must
    // not mark the design as modified.
    if (r == t->rect)
        return;
    t->rect = r;
    m_selection.change();
    changed();
}

// ------------------------------------------------------------- insertion

QString tdesignsurface::uniquecomponentname(const QString &base) const
{
    // Takes the lowest free number: with base1 and base3 in use the result is base2. Numbers of
    // deleted objects come free again, because forget takes their names out of m_names.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!m_names.find(name))
            return name;
    }
}

// Names and registers a whole tree. With keepname set, only empty names are replaced and the kept
// ones are not tested here; without it every object gets a new name.
void tdesignsurface::nametree(PropertyObject *c, bool keepname)
{
    if (!keepname || c->objectname.isEmpty())
        c->objectname = uniquecomponentname(c->classinfo().name);
    // Each object is registered before its children are named, so the next search already sees its
    // name and two new objects of one class do not get the same one.
    m_names.add(c);
    for (int i = 0; i < c->childcount(); ++i)
        nametree(c->child(i), keepname);
}

// Takes ownership of the page. Each page points at the one m_pagelist through siblings, so that
// list must be kept in step with m_pages and refilled in place.
void tdesignsurface::insertpage(std::unique_ptr<TxoPage> page, bool keepname)
{
    TxoPage *raw = page.get();
    nametree(raw, keepname);
    raw->report = report;
    raw->siblings = &m_pagelist;
    m_pages.push_back(std::move(page));
    m_pagelist.push_back(raw);
}

// The page owns the template after this call. The bare pointer has to be taken first, since the
// move empties t.
void tdesignsurface::inserttemplate(TxoPage *page, std::unique_ptr<TxoReportTemplate> t, bool keepname)
{
    TxoReportTemplate *raw = t.get();
    page->addtemplate(std::move(t));
    nametree(raw, keepname);
}

TxoReportTemplate *tdesignsurface::newcomponent(const ClassInfo &cls, TxoPage *page, const PointI &pos)
{
    // Returns null and leaves the design untouched without a page, for a class that can not be
    // created, or for one that is no template. The inherits test is also what makes the
    // static_cast below valid.
    if (!page || !cls.create || !cls.inherits(TxoReportTemplate::staticinfo()))
        return nullptr;
    std::unique_ptr<PropertyObject> obj(cls.create(page));
    std::unique_ptr<TxoReportTemplate> t(static_cast<TxoReportTemplate *>(obj.release()));
    t->rect.x = snapx(pos.x);
    t->rect.y = snapy(pos.y);
    TxoReportTemplate *raw = t.get();
    inserttemplate(page, std::move(t), false);
    // The same closing call readnode makes for objects read from text; here it comes after the
    // position, the name and the page are set.
    raw->loaded();
    selectcomponent(raw, sm_only);
    changed();
    return raw;
}

TxoPage *tdesignsurface::newpage()
{
    auto page = std::make_unique<TxoPage>();
    // A further page takes its unit and paper measures from the last one in the list; the first
    // page keeps the defaults of the class.
    if (!m_pages.empty()) {
        const TxoPage *last = m_pages.back().get();
        page->setReportUnit(last->ReportUnit());
        page->setPaperSize(last->PaperSize());
        page->setPageWidth(last->PageWidth());
        page->setPageHeight(last->PageHeight());
    }
    TxoPage *raw = page.get();
    // The name counts from 1 and the print order from 0, both taken before the insertion: the
    // third page is Page3 with order 2. If Page1 and Page3 are left after a removal, Page3 is
    // taken and the search gives Page2.
    raw->objectname = QStringLiteral("Page") + QString::number(pagecount() + 1);
    // After a page was removed that name may be taken: two pages of one
    // name could not be told apart in the page list.
    if (m_names.find(raw->objectname))
        raw->objectname = uniquecomponentname(QStringLiteral("Page"));
    raw->setPrintOrder(pagecount());
    // keepname is true here, so insertpage takes the name as it is; the test for a taken name has
    // to come before.
    insertpage(std::move(page), true);
    changed();
    return raw;
}

void tdesignsurface::reportnew()
{
    m_selection.clear();
    // Must run before m_pages is cleared, because it hands out pointers to the live objects. The
    // undelete list goes too, as its records point at pages that are freed here.
    forgetpages();
    m_pages.clear();
    m_pagelist.clear();
    m_names.clear();
    m_unknown.clear();
    m_undelete.clear();
    // A new report has one page at once, and since newpage calls changed() it starts out as
    // modified.
    newpage();
}

// ------------------------------------------------------------- file text

kit::ObjNode tdesignsurface::writenode(const PropertyObject &obj) const
{
    kit::ObjNode node;
    node.name = obj.objectname;
    node.className = obj.classinfo().name;
    writeproperties(obj, QString(), node.properties);
    // Properties the class did not know when read are written back after the known ones, so
    // loading and saving a design does not lose them.
    if (auto it = m_unknown.find(&obj); it != m_unknown.end())
        node.properties << it->second;
    for (int i = 0; i < obj.childcount(); ++i)
        node.children << writenode(*obj.child(i));
    return node;
}

// Fills obj and its subtree from a node. Unknown properties are only collected with a warning, but
// an unknown class or a child the parent refuses ends the whole read with an exception.
void tdesignsurface::readnode(const kit::ObjNode &node, PropertyObject &obj, Read &read) const
{
    obj.objectname = node.name;
    for (const auto &prop : node.properties) {
        if (!knownproperty(obj, prop.name)) {
            read.unknown[&obj] << prop;
            read.warnings << QStringLiteral("%1: unknown property %2.%3 kept as it is")
                                 .arg(node.name, node.className, prop.name);
            continue;
        }
        readproperty(obj, prop.name, prop.value);
    }
    for (const auto &childnode : node.children) {
        const ClassInfo *info = resolveclass(childnode.className);
        if (!info || !info->create)
            throw KelvoError(QStringLiteral("Class not found: ") + childnode.className);
        std::unique_ptr<PropertyObject> child(info->create(&obj));
        PropertyObject *raw = child.get();
        // The parent takes the child before its properties are read. Until release() the
        // unique_ptr still owns it, so a refused child is freed when the exception leaves.
        if (!obj.adoptchild(raw))
            throw KelvoError(QStringLiteral("%1 can not hold %2").arg(obj.classinfo().name, childnode.className));
        child.release();
        readnode(childnode, *raw, read);
    }
    // Called once the properties and all children are complete, so children get their call before
    // their parent.
    obj.loaded();
}

// Builds the top-level objects without a parent and without touching the design; when something
// throws, those built so far are freed. Syntax errors and class errors both reach the caller as
// KelvoError with the same prefix.
std::vector<std::unique_ptr<PropertyObject>> tdesignsurface::readtext(const QString &text, Read &read) const
{
    std::vector<std::unique_ptr<PropertyObject>> out;
    try {
        const QList<kit::ObjNode> nodes = kit::readObjectText(text);
        // Has to be a named variable so that it lives through the loop; a temporary would end at
        // this very line.
        LoadingScope scope;
        for (const kit::ObjNode &node : nodes) {
            const ClassInfo *info = resolveclass(node.className);
            if (!info || !info->create)
                throw KelvoError(QStringLiteral("Class not found: ") + node.className);
            std::unique_ptr<PropertyObject> obj(info->create(nullptr));
            readnode(node, *obj, read);
            out.push_back(std::move(obj));
        }
    } catch (const kit::ObjTextError &e) {
        throw KelvoError(QStringLiteral("Error : ") + QString::fromStdString(e.what()));
    } catch (const KelvoError &e) {
        throw KelvoError(QStringLiteral("Error : ") + e.message());
    }
    return out;
}

// Pages are written in the order of m_pages, so a changed stacking order is kept in the text. A
// design without pages gives an empty string.
QString tdesignsurface::designtext() const
{
    QList<kit::ObjNode> nodes;
    for (const auto &p : m_pages)
        nodes << writenode(*p);
    return nodes.isEmpty() ? QString() : kit::writeObjectText(nodes);
}

void tdesignsurface::loaddesigntext(const QString &text)
{
    Read read;
    // Everything that can reject the text comes first: the read, then the test that each top-level
    // object is a page. An exception from either leaves the open design as it was.
    std::vector<std::unique_ptr<PropertyObject>> objs = readtext(text, read);
    for (const auto &o : objs)
        if (!dynamic_cast<TxoPage *>(o.get()))
            throw KelvoError(QStringLiteral("Error : Not a report page: %1: %2")
                                 .arg(o->objectname, o->classinfo().name));
    // Only now the open design gives way.
    m_selection.clear();
    forgetpages();
    m_pages.clear();
    m_pagelist.clear();
    m_names.clear();
    m_undelete.clear();
    // The keys are the objects held in objs, which are handed over to m_pages below without being
    // copied, so the entries still fit.
    m_unknown = std::move(read.unknown);
    m_warnings = read.warnings;
    for (auto &o : objs)
        insertpage(std::unique_ptr<TxoPage>(static_cast<TxoPage *>(o.release())), true);
    m_modified = false;
}

void tdesignsurface::loaddesignfile(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw KelvoError(QStringLiteral("Error : Cannot open file \"%1\". %2").arg(path, f.errorString()));
    // Reading the file and replacing the design are separate steps: a file that can not be opened
    // or read as a design leaves the open one in place.
    loaddesigntext(QString::fromUtf8(f.readAll()));
}

void tdesignsurface::savedesignfile(const QString &path)
{
    if (path.isEmpty())
        return;
    QString text;
    try {
        // The text is built in full before the file is opened, so a failure here does not touch
        // the file.
        text = designtext();
    } catch (const std::exception &e) {
        throw KelvoError(QStringLiteral("Error : ") + QString::fromStdString(e.what()));
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the former file intact. The modified flag is cleared only after that.
    QSaveFile f(path);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw KelvoError(QStringLiteral("Error : Cannot write file \"%1\". %2").arg(path, f.errorString()));
    m_modified = false;
}

// ------------------------------------------------------------- clipboard

QString tdesignsurface::selectiontext() const
{
    // Only the top level is written, because writenode already includes the children; going
    // through all selected objects would write nested ones twice.
    QList<kit::ObjNode> nodes;
    for (PropertyObject *c : m_selection.toplevel())
        nodes << writenode(*c);
    return nodes.isEmpty() ? QString() : kit::writeObjectText(nodes);
}

void tdesignsurface::copyselection(bool keepselection)
{
    setclipboardtext(selectiontext());
    if (keepselection || m_selection.count() == 0)
        return;
    // Widgets of one parent leave that parent selected (unless it is the
    // surface: pages stay selected); else the selection is cleared.
    PropertyObject *parent = parentcomponent(m_selection.items(0));
    bool same = true;
    for (int i = 1; i < m_selection.count(); ++i)
        same = same && parentcomponent(m_selection.items(i)) == parent;
    if (!same)
        selectcomponent(nullptr, sm_only);
    else if (parent)
        selectcomponent(parent, sm_only);
}

void tdesignsurface::cutselection()
{
    // The selection must be kept here. Without true the copy could leave the parent selected, and
    // deleteselection would then delete the parent instead of the copied objects.
    copyselection(true);
    deleteselection();
}

int tdesignsurface::pasteclipboard(std::optional<PointI> mousepos)
{
    const QString text = clipboardtext();
    if (text.isEmpty())
        return 0;
    // Pastes into the one selected page, or with nothing selected leaves the choice of page to
    // pasteobjecttext. A selected template or several objects give 0 and no paste.
    if (m_selection.count() == 1) {
        auto *page = dynamic_cast<TxoPage *>(m_selection.items(0));
        if (!page)
            return 0;
        std::optional<PointI> at;
        if (mousepos)
            at = PointI{snapx(mousepos->x), snapy(mousepos->y)};
        // The page is deselected first so that afterwards only the pasted objects are selected.
        selectcomponent(nullptr, sm_only);
        return pasteobjecttext(text, page, at);
    }
    if (m_selection.count() == 0)
        return pasteobjecttext(text, nullptr, {});
    return 0;
}

// Adds the objects of a text to the design, selects them and returns how many were added to the
// selection. Pages go to the end of the page list; templates go to the given page, or to the first
// one if none is given.
int tdesignsurface::pasteobjecttext(const QString &text, TxoPage *parent, std::optional<PointI> at)
{
    if (text.trimmed().isEmpty())
        return 0;
    Read read;
    std::vector<std::unique_ptr<PropertyObject>> objs = readtext(text, read);  // nothing changes on failure
    for (const auto &o : objs)
        if (!dynamic_cast<TxoPage *>(o.get()) && !dynamic_cast<TxoReportTemplate *>(o.get()))
            throw KelvoError(QStringLiteral("Error : %1 can not be placed in a report").arg(o->classinfo().name));
    TxoPage *target = parent;
    if (!target && !m_pages.empty())
        target = m_pages.front().get();
    // Only templates need a page to go to, so a text of pages alone can be pasted into an empty
    // design. The target is fixed before the loop: a page pasted from the same text does not
    // become it.
    const bool templates = std::any_of(objs.begin(), objs.end(),
                                       [](const auto &o) { return dynamic_cast<TxoReportTemplate *>(o.get()); });
    if (templates && !target)
        throw KelvoError(QStringLiteral("Error : Report templates are pasted into a page"));
    for (auto &[obj, props] : read.unknown)
        m_unknown[obj] = props;
    const int before = m_selection.count();
    m_selection.beginupdate();
    std::optional<PointI> offset;
    for (auto &o : objs) {
        PropertyObject *raw = o.get();
        if (auto *p = dynamic_cast<TxoPage *>(raw)) {
            o.release();
            insertpage(std::unique_ptr<TxoPage>(p), false);
        } else {
            auto *t = static_cast<TxoReportTemplate *>(o.release());
            if (at) {
                // The first template sets the offset for all, which keeps the layout of the group.
                // Pasted at (100,50), a first template from (20,30) gives (80,20), so a second one
                // from (40,30) lands at (120,50).
                if (!offset)
                    offset = PointI{at->x - t->rect.x, at->y - t->rect.y};
                t->rect.x += offset->x;
                t->rect.y += offset->y;
            } else {
                // Kept inside the page.
                t->rect.x = std::max(0, std::min(t->rect.x, target->pixelwidth() - t->rect.cx));
                // On both axes the outer max wins: on a page 800 high, a template of height 100 at
                // 750 moves to 700, and one of height 900 would get -100 and is put at 0.
                t->rect.y = std::max(0, std::min(t->rect.y, target->pixelheight() - t->rect.cy));
            }
            // Names from the text are not kept, so a copy can stand beside its original under a
            // name of its own.
            inserttemplate(target, std::unique_ptr<TxoReportTemplate>(t), false);
        }
        m_selection.add(raw);
    }
    m_selection.endupdate();
    changed();
    return m_selection.count() - before;
}

// ------------------------------------------------------ delete, undelete

void tdesignsurface::forget(const PropertyObject *c)
{
    // Must run while the objects are still alive, since it walks the tree and hands each one to
    // onforget. The entry in m_unknown has to go because a later object may get the same address
    // and would inherit foreign properties.
    std::vector<const PropertyObject *> all;
    collect(const_cast<PropertyObject *>(c), all);
    for (const PropertyObject *o : all) {
        if (onforget)
            onforget(o);
        m_names.remove(o);
        m_unknown.erase(o);
    }
}

void tdesignsurface::forgetpages()
{
    // Only tells the listener. The callers clear m_names and m_unknown as a whole, so the single
    // removals of forget are not needed here.
    if (!onforget)
        return;
    for (const auto &p : m_pages) {
        std::vector<const PropertyObject *> all;
        collect(p.get(), all);
        for (const PropertyObject *o : all)
            onforget(o);
    }
}

void tdesignsurface::deleteselection()
{
    // A copy of the list, so the loops below do not depend on the selection while objects are
    // freed.
    const std::vector<PropertyObject *> top = m_selection.toplevel();
    if (top.empty())
        return;
    objinfoarty infos;
    // All texts are written before the first object is freed. Each deletion replaces the former
    // undelete list, so only the last one can be taken back.
    for (PropertyObject *c : top) {
        objinfoty info;
        info.parent = dynamic_cast<TxoPage *>(parentcomponent(c));
        info.page = dynamic_cast<TxoPage *>(c) != nullptr;
        QList<kit::ObjNode> nodes{writenode(*c)};
        info.text = kit::writeObjectText(nodes);
        infos.push_back(info);
    }
    // Pages of the undelete list that are deleted now lose their records.
    m_undelete = std::move(infos);
    m_selection.beginupdate();
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        PropertyObject *c = *it;
        // Has to come before the object is freed in either branch below.
        forget(c);
        if (auto *t = dynamic_cast<TxoReportTemplate *>(c)) {
            t->page()->taketemplate(t);  // freed here
        } else if (auto *p = dynamic_cast<TxoPage *>(c)) {
            // When a page goes together with templates of other deletions in this list, records
            // that name it lose their parent; undelete then skips them instead of using a freed
            // page.
            for (auto &info : m_undelete)
                if (info.parent == p)
                    info.parent = nullptr;
            // The page leaves m_pagelist first and is freed by the erase from m_pages, so the list
            // the other pages see does not hold a freed page.
            m_pagelist.erase(std::remove(m_pagelist.begin(), m_pagelist.end(), p), m_pagelist.end());
            m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                         [p](const auto &u) { return u.get() == p; }),
                          m_pages.end());
        }
    }
    // Everything selected was freed: the tops and what lies below them.
    m_selection.clear();
    m_selection.endupdate();
    changed();
}

void tdesignsurface::undelete()
{
    if (m_undelete.empty())
        return;
    // The records are taken out before pasting, so each is used only once. The explicit clear is
    // needed because a moved-from vector has no guaranteed content.
    objinfoarty list = std::move(m_undelete);
    m_undelete.clear();
    // Starting from an empty selection, the pastes add up and leave all restored objects selected.
    selectcomponent(nullptr, sm_only);
    for (const objinfoty &info : list) {
        TxoPage *parent = info.parent;
        // A page record needs no parent, as pasting it makes a new page at the end of the list.
        if (!info.page && !parent)
            continue;  // its page is gone
        // Without a position the templates return to their stored place, moved inside the page if
        // need be. As with any paste, the objects get new names.
        pasteobjecttext(info.text, parent, std::nullopt);
    }
}

// -------------------------------------------------------------- stacking

void tdesignsurface::bringselectiontofront()
{
    bool any = false;
    // The front is the last place. Each object goes to the end in turn, so the selected ones end
    // up in the order of this array: of pages A B C D with A and C selected, first B C D A, then B
    // D A C.
    for (PropertyObject *c : m_selection.getarray()) {
        if (auto *t = dynamic_cast<TxoReportTemplate *>(c)) {
            TxoPage *p = t->page();
            const int i = p->indexoftemplate(t);
            if (i != p->templatecount() - 1) {
                p->movetemplate(i, p->templatecount() - 1);
                any = true;
            }
        } else if (auto *p = dynamic_cast<TxoPage *>(c)) {
            auto it = std::find_if(m_pages.begin(), m_pages.end(), [p](const auto &u) { return u.get() == p; });
            if (it != m_pages.end() && it + 1 != m_pages.end()) {
                std::rotate(it, it + 1, m_pages.end());
                any = true;
            }
        }
    }
    if (any) {
        // The list is refilled rather than replaced, because the pages hold its address.
        m_pagelist.clear();
        for (const auto &p : m_pages)
            m_pagelist.push_back(p.get());
        changed();
    }
}

void tdesignsurface::sendselectiontoback()
{
    bool any = false;
    const std::vector<PropertyObject *> sel = m_selection.getarray();
    // Walked backwards, since each object is put at the very start and the last one moved ends up
    // first. With B and D selected in A B C D, first D A B C, then B D A C, so B stays before D.
    for (auto r = sel.rbegin(); r != sel.rend(); ++r) {
        PropertyObject *c = *r;
        if (auto *t = dynamic_cast<TxoReportTemplate *>(c)) {
            TxoPage *p = t->page();
            const int i = p->indexoftemplate(t);
            if (i > 0) {
                p->movetemplate(i, 0);
                any = true;
            }
        } else if (auto *p = dynamic_cast<TxoPage *>(c)) {
            auto it = std::find_if(m_pages.begin(), m_pages.end(), [p](const auto &u) { return u.get() == p; });
            if (it != m_pages.end() && it != m_pages.begin()) {
                // Rotating just the range up to and including the page puts it first and shifts
                // those before it by one; the pages behind it keep their places.
                std::rotate(m_pages.begin(), it, it + 1);
                any = true;
            }
        }
    }
    if (any) {
        m_pagelist.clear();
        for (const auto &p : m_pages)
            m_pagelist.push_back(p.get());
        changed();
    }
}

}  // namespace kelvo
