/*
 * Keeps three plain lists the designer works with: the component classes of the palette, the
 * selected components and the names of a design. registerreportpalette fills the one process-wide
 * class list, and the class picked by the user then waits in its selectedclass until a click
 * places it. The selection reports through change(), which beginupdate and endupdate can hold
 * back. None of the lists owns what it points to, so a component has to leave the selection and
 * the name list before it is freed.
 */
#include "reporting/designer/compdesignintf.h"

#include "reporting/engine/kelvoclasses.h"

#include <algorithm>

namespace kelvo {

// Icon numbers are handed out on first use, so seticonclasses has to run before this and the
// numbers depend on the order of registration.
void tcomponentclasslist::addpaletteclasses(const QString &page, const std::vector<const ClassInfo *> &classes)
{
    const int pageindex = addpage(page);
    for (const ClassInfo *cls : classes) {
        if (!cls)
            continue;
        int icon = 0;
        // Walks from the class up through its bases; the first one named in m_iconclasses decides
        // the icon. The stored number is the position in m_icons plus one, because 0 means the
        // default: the first name to enter gets 1, the next new name 2, and a later class that
        // ends at the same ancestor shares its number.
        for (const ClassInfo *c = cls; c; c = c->base)
            if (m_iconclasses.contains(c->name)) {
                const qsizetype at = m_icons.indexOf(c->name);
                if (at >= 0) {
                    icon = int(at) + 1;
                } else {
                    m_icons << c->name;
                    icon = int(m_icons.size());
                }
                break;
            }
        if (std::find(m_known.begin(), m_known.end(), cls) == m_known.end())
            m_known.push_back(cls);
        if (classindex(cls) < 0)
            m_entries.push_back({cls, icon, pageindex});
    }
}

void tcomponentclasslist::removepaletteclasses(const QString &, const std::vector<const ClassInfo *> &classes)
{
    for (const ClassInfo *cls : classes) {
        const int i = classindex(cls);
        // Only the entry goes, m_known keeps the class. Later entries move down by one, so indexes
        // and classitem pointers taken earlier no longer hold.
        if (i >= 0)
            m_entries.erase(m_entries.begin() + i);
    }
}

void tcomponentclasslist::setpagehints(const QStringList &pages, const QStringList &hints)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int p = pageindex(pages[i]);
        if (p >= 0)
            m_pages[size_t(p)].hint = i < hints.size() ? hints[i] : QString();
    }
}

int tcomponentclasslist::classindex(const ClassInfo *cls) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].classtype == cls)
            return int(i);
    return -1;
}

const componentclassinfoty *tcomponentclasslist::classitem(int index) const
{
    return index < 0 || index >= count() ? nullptr : &m_entries[size_t(index)];
}

int tcomponentclasslist::pageindex(const QString &page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].name == page)
            return int(i);
    return -1;
}

int tcomponentclasslist::addpage(const QString &page)
{
    const int i = pageindex(page);
    if (i >= 0)
        return i;
    m_pages.push_back({page, QString()});
    return int(m_pages.size()) - 1;
}

const ClassInfo *tcomponentclasslist::findclassname(const QString &name) const
{
    for (const ClassInfo *c : m_known)
        if (c->name == name)
            return c;
    return nullptr;
}

tcomponentclasslist &componentclasses()
{
    static tcomponentclasslist list;
    return list;
}

void registerreportpalette()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Has to come before the findclass calls below, which look the classes up by name.
    registerreportclasses();
    tcomponentclasslist &l = componentclasses();
    l.seticonclasses({QStringLiteral("TxoSimpleReport"), QStringLiteral("TxoPage"), QStringLiteral("TxoGroupReport"),
                      QStringLiteral("TxoTreeReport"), QStringLiteral("TxoChartReport")});
    const QString page = QStringLiteral("KelvoComp");
    std::vector<const ClassInfo *> classes;
    for (const char *n : {"TxoSimpleReport", "TxoMasterDetailReport", "TxoMultiTableReport", "TxoGroupReport",
                          "TxoTreeReport", "TxoChartReport", "TxoLetterReport", "TxoPage", "TxoLabelReport"})
        classes.push_back(findclass(QString::fromLatin1(n)));
    l.addpaletteclasses(page, classes);
    l.setpagehints({page}, {QStringLiteral("Kelvo simple report"), QStringLiteral("Master-detail report"),
                            QStringLiteral("Kelvo multi table report"), QStringLiteral("Kelvo grouping report"),
                            QStringLiteral("Kelvo tree report"), QStringLiteral("Kelvo chart report"),
                            QStringLiteral("Kelvo letter report"), QStringLiteral("Kelvo page"),
                            QStringLiteral("Label report")});
    // Adding TxoPage and taking it off again leaves it in m_known, where findclassname still finds
    // it, but without a palette entry.
    l.removepaletteclasses(page, {&TxoPage::staticinfo()});
}

PropertyObject *parentcomponent(const PropertyObject *c)
{
    if (auto *t = dynamic_cast<const TxoReportTemplate *>(c))
        return t->page();
    return nullptr;
}

// ----------------------------------------------------------- selections

int tdesignerselections::add(PropertyObject *c)
{
    // A component that is already selected keeps its place, and no notification goes out.
    const int i = indexof(c);
    if (i >= 0)
        return i;
    m_items.push_back(c);
    change();
    return count() - 1;
}

int tdesignerselections::remove(PropertyObject *c)
{
    const int i = indexof(c);
    if (i < 0)
        return -1;
    m_items.erase(m_items.begin() + i);
    change();
    return i;
}

int tdesignerselections::indexof(const PropertyObject *c) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == c)
            return int(i);
    return -1;
}

void tdesignerselections::clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    change();
}

void tdesignerselections::change()
{
    if (m_update == 0)
        dochanged();
}

void tdesignerselections::endupdate()
{
    // Pairs may nest: after two beginupdate calls the first endupdate brings the count to 1 and
    // stays silent, the second reaches 0 and notifies once, even if nothing changed in between. A
    // call without a matching beginupdate does nothing.
    if (m_update > 0 && --m_update == 0)
        dochanged();
}

bool tdesignerselections::hasselectedancestor(const PropertyObject *c) const
{
    for (const PropertyObject *p = parentcomponent(c); p; p = parentcomponent(p))
        if (indexof(p) >= 0)
            return true;
    return false;
}

std::vector<PropertyObject *> tdesignerselections::toplevel() const
{
    std::vector<PropertyObject *> out;
    // With a page and one of its templates both selected, only the page is returned, so an
    // operation on the result does not reach the template twice.
    for (PropertyObject *c : m_items)
        if (!hasselectedancestor(c))
            out.push_back(c);
    return out;
}

// ---------------------------------------------------------------- names

void tcomponents::remove(const PropertyObject *c)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [c](const Item &i) { return i.component == c; }),
                  m_items.end());
}

PropertyObject *tcomponents::find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Compares the names copied when add() ran, not the current objectname, and the first one
    // added wins when two are equal.
    for (const Item &i : m_items)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return i.component;
    return nullptr;
}

bool tcomponents::contains(const PropertyObject *c) const
{
    return std::any_of(m_items.begin(), m_items.end(), [c](const Item &i) { return i.component == c; });
}

}  // namespace kelvo
