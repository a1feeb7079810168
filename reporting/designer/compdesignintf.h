// The designer's small shared structures: the process-wide list of
// component classes the palette offers (grouped in palette pages), the
// list of selected components with its change notification, and the
// name list of a design.
#pragma once

#include "reporting/engine/kelvoproperties.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kelvo {

struct comppagety {
    QString name;
    QString hint;
};
using comppagearty = std::vector<comppagety>;

struct componentclassinfoty {
    const ClassInfo *classtype = nullptr;
    int icon = 0;  // 0: the default icon
    int page = 0;
};

class tcomponentclasslist
{
public:
    // Registers each class on the page; a class already listed keeps its
    // first entry. `iconclasses` are the class names that have an icon of
    // their own (a class without one takes the nearest ancestor's icon, else
    // the default 0).
    void addpaletteclasses(const QString &page, const std::vector<const ClassInfo *> &classes);
    // Takes the classes off the palette; the template reader still knows them.
    void removepaletteclasses(const QString &page, const std::vector<const ClassInfo *> &classes);
    void setpagehints(const QStringList &pages, const QStringList &hints);
    int classindex(const ClassInfo *cls) const;
    const componentclassinfoty *classitem(int index) const;
    int count() const { return int(m_entries.size()); }
    int pageindex(const QString &page) const;
    int addpage(const QString &page);
    const comppagearty &pages() const { return m_pages; }
    // The names of the classes that have icons, index i + 1 being the icon.
    const QStringList &iconnames() const { return m_icons; }
    void seticonclasses(const QStringList &names) { m_iconclasses = names; }
    // An exact, case-sensitive name look-up among the registered classes
    // (also those taken off the palette).
    const ClassInfo *findclassname(const QString &name) const;

    // The class chosen on the palette, or none.
    const ClassInfo *selectedclass = nullptr;

private:
    std::vector<componentclassinfoty> m_entries;
    std::vector<const ClassInfo *> m_known;
    comppagearty m_pages;
    QStringList m_icons;
    QStringList m_iconclasses;
};

tcomponentclasslist &componentclasses();

// The report classes on the palette page "KelvoComp" (pages stay readable
// but are added through the designer's Pages menu only). Runs once.
void registerreportpalette();

// The design parent of a component: a template's page, none for a page.
PropertyObject *parentcomponent(const PropertyObject *c);

class tdesignerselections
{
public:
    virtual ~tdesignerselections() = default;
    int add(PropertyObject *c);
    int remove(PropertyObject *c);
    int indexof(const PropertyObject *c) const;
    int count() const { return int(m_items.size()); }
    PropertyObject *items(int i) const { return m_items[size_t(i)]; }
    std::vector<PropertyObject *> getarray() const { return m_items; }
    bool isequal(const tdesignerselections &other) const { return m_items == other.m_items; }
    void clear();
    void beginupdate() { ++m_update; }
    void endupdate();
    bool hasselectedancestor(const PropertyObject *c) const;
    // Selected components without a selected ancestor, in selection order.
    std::vector<PropertyObject *> toplevel() const;
    void change();

    std::function<void()> onchanged;

protected:
    virtual void dochanged()
    {
        if (onchanged)
            onchanged();
    }

private:
    std::vector<PropertyObject *> m_items;
    int m_update = 0;
};

// The names of a design's components.
class tcomponents
{
public:
    void add(PropertyObject *c) { m_items.push_back({c->objectname, c}); }
    void remove(const PropertyObject *c);
    // Ignoring letter case; none for an empty name.
    PropertyObject *find(const QString &name) const;
    void clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    bool contains(const PropertyObject *c) const;

private:
    struct Item {
        QString name;
        PropertyObject *component;
    };
    std::vector<Item> m_items;
};

}  // namespace kelvo
