// The property editors of the object inspector: one editor per property
// row, chosen by a registry from the property's kind, the owner's class and
// the property's name. An editor reads instance 0 and writes every instance
// (one per selected object); every value is shown and typed as text, texts
// escaped ("[n" line feed, "[t" tab, "[[" for "[", "[65 " a code).
//
//   auto eds = geteditors(designer, {template1, template2});
//   eds[i]->setvaluetext("12.5");     // both templates take the value
#pragma once

#include "reporting/engine/kelvoproperties.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kelvo {

class tdesignsurface;
class TxoReportTemplate;

enum propeditorstate : uint {
    pes_expanded = 1u << 0,
    pes_haschildren = 1u << 1,
    pes_rebuild = 1u << 2,
    pes_refreshonchange = 1u << 3,
    pes_valuelist = 1u << 4,
    pes_dialog = 1u << 5,
    pes_sortedlist = 1u << 6,
    pes_ownedbyparent = 1u << 7,
    pes_ordinal = 1u << 8,
    pes_notdefault = 1u << 9,
    pes_hasdefault = 1u << 10,
    pes_componentlink = 1u << 11,
    pes_foreign = 1u << 12,
    pes_selected = 1u << 13,
    pes_selectable = 1u << 14,
    pes_allselected = 1u << 15,
};

struct propinstancety {
    PropertyObject *instance = nullptr;
    const PropInfo *propinfo = nullptr;
};
using propinstancearty = std::vector<propinstancety>;

class tpropeditor;
using propeditorarty = std::vector<std::unique_ptr<tpropeditor>>;

// What the inspector offers its editors.
class tinspectorlink
{
public:
    virtual ~tinspectorlink() = default;
    virtual void propertymodified(tpropeditor &editor) = 0;
};

// The context every editor is made in.
struct propeditorcontext {
    tdesignsurface *designer = nullptr;
    PropertyObject *component = nullptr;  // the component the inspector shows
    tinspectorlink *inspector = nullptr;
};

// Escaping of texts shown and typed in the inspector.
QString escapevaluetext(const QString &text);
QString unescapevaluetext(const QString &text);  // raises KelvoError for an overlong code

class tpropeditor
{
public:
    tpropeditor(const propeditorcontext &ctx, propinstancearty props, tpropeditor *parent = nullptr);
    virtual ~tpropeditor();
    tpropeditor(const tpropeditor &) = delete;
    tpropeditor &operator=(const tpropeditor &) = delete;

    // Runs `initialstate` and `checkdefault`; the registry calls it after
    // construction (virtual calls do not reach a subclass in a constructor).
    void init();

    virtual uint initialstate() const;
    virtual void checkdefault();
    virtual QString caption() const { return name; }
    virtual bool valuesagree() const;
    virtual propeditorarty childeditors() { return {}; }
    virtual void setvaluetext(const QString &text);
    virtual QString valuetext() const { return QStringLiteral("Unknown"); }
    virtual QStringList valuelist() const { return {}; }
    virtual void openeditor() {}
    // The row's context menu, in order; `reread`: after the entry the
    // inspected component is selected alone and its rows are made anew.
    struct menuitem {
        QString caption;
        std::function<void()> action;
        bool reread = true;
    };
    virtual std::vector<menuitem> addmenuitems() { return {}; }
    // Moving a row by dragging it onto another one.
    virtual bool canstartdrag() const { return false; }
    virtual bool acceptsdrop(const tpropeditor &) const { return false; }
    virtual void dropon(tpropeditor &) {}

    // Value access: read instance i; write every instance, then the default
    // check and the inspector's notification.
    QVariant getvalue(int index = 0) const;
    void setvalue(const QVariant &value);
    QString getstringvalue(int index = 0) const { return escapevaluetext(getvalue(index).toString()); }
    void setstringvalue(const QString &text) { setvalue(unescapevaluetext(text)); }
    int instancecount() const { return int(props.size()); }
    void notifymodified();
    // The instances of the outermost editor: the selected components.
    const propinstancearty &rootinstances() const;
    bool expanded() const { return state & pes_expanded; }
    void setexpanded(bool on) { state = on ? state | pes_expanded : state & ~pes_expanded; }

    uint state = 0;
    QString name;
    tpropeditor *parent = nullptr;
    propeditorcontext ctx;
    propinstancearty props;
};

using propeditorfactory =
    std::function<std::unique_ptr<tpropeditor>(const propeditorcontext &, propinstancearty, tpropeditor *parent)>;

// A registration: the property kind, the class an object or collection
// property holds (none: any), the owner class (none: any), the name (empty:
// any; matched without regard to case) and how deep the editor class lies
// below the base editor.
void registerpropertyeditor(PropKind kind, const ClassInfo *typeclass, const ClassInfo *owner, const QString &name,
                            int depth, propeditorfactory factory);
// The editor for a property of an object of class `owner`.
propeditorfactory geteditorclass(const PropInfo &prop, const PropertyObject &instance, const ClassInfo *owner);
// The report editors (data sources, fields, lookups, formats, expressions,
// rows of cells). Each designer window runs it; repeated calls add nothing.
void registerreportpropeditors();

// The editors of the properties the objects have in common (sorted by
// caption ignoring case, the first of equal captions kept, grouped by the
// prefix before "_").
propeditorarty getproperties(const propeditorcontext &ctx, const std::vector<PropertyObject *> &objects,
                             tpropeditor *parent = nullptr);

// The one-line summary of a cell in a row of cells.
class TxoTabulatorItem;
QString cellsummary(const TxoTabulatorItem &cell);

}  // namespace kelvo
