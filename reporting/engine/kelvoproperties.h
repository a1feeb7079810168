// The report classes' published properties, declared once per class and
// used by the template reader and writer and by the designer's inspector.
//
// A class registers a ClassInfo: its name, its base, an optional factory
// (classes that stand as objects in a template file) and its properties in
// the order they are written. A property has a kind, accessors and
// optionally a default; a value equal to the default is not written, a
// property without a default always is (a `stored` test can narrow it).
// Properties that hold a sub-object are written with dotted names
// ("Report_Content.Header_Height"), lists of items as collections.
//
//   static const ClassInfo &info = ClassBuilder<TxoPage>("TxoPage", &TxoWidget::staticinfo())
//       .boolean("PrintThisPage", &TxoPage::PrintThisPage, &TxoPage::setPrintThisPage, true)
//       .real("PageWidth", &TxoPage::PageWidth, &TxoPage::setPageWidth)
//       .factory([](PropertyObject *owner) { return new TxoPage(owner); })
//       .build();
#pragma once

#include "kit/objtext.h"
#include "reporting/engine/kelvoglob.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kelvo {

class PropertyObject;

enum class PropKind {
    Boolean,     // bool
    Integer,     // qint64
    Real,        // double
    Text,        // QString
    Enum,        // int, index into names
    Set,         // uint bits, bit i = names[i]
    Color,       // colorty
    Binary,      // QByteArray
    Object,      // a sub-object written with dotted names
    Collection,  // a list of items
};

struct PropInfo {
    QString name;
    PropKind kind = PropKind::Integer;
    QStringList names;  // Enum and Set
    std::function<QVariant(const PropertyObject &)> get;
    std::function<void(PropertyObject &, const QVariant &)> set;  // none: read-only
    std::optional<QVariant> defaultvalue;  // equal: not written
    std::function<bool(const PropertyObject &)> stored;  // false: not written
    // Real values are lengths in the report unit unless told otherwise: a
    // file's length beyond what any page can hold is refused.
    bool length = false;
    // Integer and real values a file may hold, both ends included: a value
    // outside is refused (for a collection, the number of its items).
    std::optional<std::pair<double, double>> range;
    // Object
    std::function<PropertyObject *(const PropertyObject &)> object;
    // Collection
    std::function<int(const PropertyObject &)> count;
    std::function<PropertyObject *(const PropertyObject &, int)> item;
    std::function<void(PropertyObject &, int)> setcount;

    bool readonly() const { return !set && kind != PropKind::Object && kind != PropKind::Collection; }
    // Whether the object's value is written.
    bool isstored(const PropertyObject &obj) const;
};

class ClassInfo
{
public:
    QString name;
    const ClassInfo *base = nullptr;
    std::vector<PropInfo> ownprops;
    std::function<PropertyObject *(PropertyObject *owner)> create;  // registered classes

    // Base properties first, then the class's own.
    std::vector<const PropInfo *> properties() const;
    // Case-insensitive; none when the class has no such property.
    const PropInfo *find(const QString &name) const;
    bool inherits(const ClassInfo &other) const;
};

// The registry of classes that may stand as objects in a template file.
void registerclass(const ClassInfo &info);
// Exact name first, then without regard to case; none when not registered.
const ClassInfo *findclass(const QString &name);
QStringList registeredclasses();

// Base of every object with published properties.
class PropertyObject
{
public:
    virtual ~PropertyObject() = default;
    virtual const ClassInfo &classinfo() const = 0;

    // Objects that stand as blocks of their own (pages, templates) have a
    // name and may hold child objects.
    QString objectname;
    virtual int childcount() const { return 0; }
    virtual PropertyObject *child(int) const { return nullptr; }
    // Takes a newly created child (read from a file); false refuses it.
    virtual bool adoptchild(PropertyObject *) { return false; }
    // After every property and child of the object was read (for an item
    // of a collection: after every property of the item).
    virtual void loaded() {}

    QVariant property(const QString &name) const;  // raises for unknown names
    void setproperty(const QString &name, const QVariant &value);
};

// The kit's loading state: write accesses that would look up data sources,
// evaluate expressions or derive sizes only store their values while it
// is on.
bool loading();
class LoadingScope
{
public:
    LoadingScope();
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
};

// The largest length (in either report unit) a template may hold.
constexpr double kMaxReportLength = 100000.0;
// Pixels per report unit a page may hold (the program writes 72 / 25.4 for
// millimetres and 72 for inches); beyond them a page's pixels pass what the
// outputs can draw.
constexpr double kMinPixelPerUnit = 0.1, kMaxPixelPerUnit = 100.0;
// A chart's legend band and depth, in pixels: no more than a page of the
// largest length at the most pixels a unit has (a chart's sums of them stay
// within an int).
constexpr int kMaxChartPixels = int(kMaxReportLength * kMaxPixelPerUnit);
// Cells of one row, and empty lines a raw printout may put under a row.
constexpr int kMaxRowCells = 1000, kMaxRawEmptyLines = 1000;
// A raw column or width, in characters: what a cell of the largest length
// gives (a seventh of it), either way.
constexpr int kMaxRawChars = int(kMaxReportLength / 7) + 1;

// Whether a file may give the property this value (a length past any page,
// a count or a raw column past what an output can take may not): what the
// reader refuses, the designer refuses too.
bool allowedvalue(const PropInfo &p, const QVariant &v);

// Object tree <-> objects.
kit::ObjNode writeobject(const PropertyObject &obj);
// Reads the node's properties and children into the object; unknown
// classes and properties and values of the wrong kind raise KelvoError.
void readobject(const kit::ObjNode &node, PropertyObject &obj);
// Creates a registered object of the node's class (with `owner` handed to
// the factory) and reads it. `resolve` may map class names the registry
// does not know.
std::unique_ptr<PropertyObject> createobject(const kit::ObjNode &node, PropertyObject *owner,
                                             const std::function<const ClassInfo *(const QString &)> &resolve = {});
void writeproperties(const PropertyObject &obj, const QString &prefix, QList<kit::ObjProperty> &out);
void readproperty(PropertyObject &obj, const QString &name, const kit::ObjValue &value);

// ------------------------------------------------------------- builder

template <class C>
class ClassBuilder
{
public:
    ClassBuilder(const char *name, const ClassInfo *base)
    {
        m_info.name = QString::fromLatin1(name);
        m_info.base = base;
    }

    template <class G, class S>
    ClassBuilder &boolean(const char *name, G get, S set, std::optional<bool> def = {})
    {
        return add(name, PropKind::Boolean, {}, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &integer(const char *name, G get, S set, std::optional<qint64> def = {})
    {
        return add(name, PropKind::Integer, {}, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &real(const char *name, G get, S set, std::optional<double> def = {})
    {
        return add(name, PropKind::Real, {}, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &text(const char *name, G get, S set, std::optional<QString> def = {})
    {
        return add(name, PropKind::Text, {}, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &enumeration(const char *name, const QStringList &names, G get, S set, std::optional<int> def = {})
    {
        return add(name, PropKind::Enum, names, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &set(const char *name, const QStringList &names, G get, S set, std::optional<uint> def = {})
    {
        return add(name, PropKind::Set, names, get, set, def ? std::optional<QVariant>(*def) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &color(const char *name, G get, S set, std::optional<colorty> def = {})
    {
        return add(name, PropKind::Color, {}, get, set, def ? std::optional<QVariant>(uint(*def)) : std::nullopt);
    }
    template <class G, class S>
    ClassBuilder &binary(const char *name, G get, S set)
    {
        return add(name, PropKind::Binary, {}, get, set, QVariant(QByteArray()));
    }
    template <class G>
    ClassBuilder &object(const char *name, G get)
    {
        PropInfo p;
        p.name = QString::fromLatin1(name);
        p.kind = PropKind::Object;
        p.object = [get](const PropertyObject &o) -> PropertyObject * {
            return (static_cast<const C &>(o).*get)();
        };
        m_info.ownprops.push_back(std::move(p));
        return *this;
    }
    template <class N, class I, class S>
    ClassBuilder &collection(const char *name, N count, I item, S setcount)
    {
        PropInfo p;
        p.name = QString::fromLatin1(name);
        p.kind = PropKind::Collection;
        p.count = [count](const PropertyObject &o) { return int((static_cast<const C &>(o).*count)()); };
        p.item = [item](const PropertyObject &o, int i) -> PropertyObject * {
            return (static_cast<const C &>(o).*item)(i);
        };
        p.setcount = [setcount](PropertyObject &o, int n) { (static_cast<C &>(o).*setcount)(n); };
        m_info.ownprops.push_back(std::move(p));
        return *this;
    }
    // Plain members: the same member is read and written.
    template <class M>
    ClassBuilder &booleanm(const char *name, M m, std::optional<bool> def = {}) { return boolean(name, m, m, def); }
    template <class M>
    ClassBuilder &integerm(const char *name, M m, std::optional<qint64> def = {}) { return integer(name, m, m, def); }
    template <class M>
    ClassBuilder &realm(const char *name, M m, std::optional<double> def = {}) { return real(name, m, m, def); }
    template <class M>
    ClassBuilder &textm(const char *name, M m, std::optional<QString> def = {}) { return text(name, m, m, def); }
    template <class M>
    ClassBuilder &enumm(const char *name, const QStringList &names, M m, std::optional<int> def = {})
    {
        return enumeration(name, names, m, m, def);
    }
    template <class M>
    ClassBuilder &setm(const char *name, const QStringList &names, M m, std::optional<uint> def = {})
    {
        return set(name, names, m, m, def);
    }
    template <class M>
    ClassBuilder &colorm(const char *name, M m, std::optional<colorty> def = {}) { return color(name, m, m, def); }

    // The last real property added is no length (a ratio, a scale).
    ClassBuilder &notlength()
    {
        m_info.ownprops.back().length = false;
        return *this;
    }
    // The values a file may give the last property added.
    ClassBuilder &within(double lowest, double highest)
    {
        m_info.ownprops.back().range = std::pair{lowest, highest};
        return *this;
    }
    // Narrows whether the last property added is written.
    ClassBuilder &storedif(std::function<bool(const C &)> test)
    {
        m_info.ownprops.back().stored = [test](const PropertyObject &o) { return test(static_cast<const C &>(o)); };
        return *this;
    }
    ClassBuilder &factory(std::function<PropertyObject *(PropertyObject *owner)> f)
    {
        m_info.create = std::move(f);
        return *this;
    }
    ClassInfo build() { return std::move(m_info); }

private:
    template <class T>
    static QVariant tovariant(const T &v)
    {
        if constexpr (std::is_enum_v<T>)
            return QVariant(int(v));
        else if constexpr (std::is_same_v<T, colorty>)
            return QVariant(uint(v));
        else if constexpr (std::is_same_v<T, bool>)
            return QVariant(v);
        else if constexpr (std::is_integral_v<T>)
            return QVariant(qint64(v));
        else
            return QVariant::fromValue(v);
    }
    template <class T>
    static T fromvariant(const QVariant &v)
    {
        if constexpr (std::is_enum_v<T>)
            return T(v.toInt());
        else if constexpr (std::is_same_v<T, colorty>)
            return colorty(v.toUInt());
        else if constexpr (std::is_same_v<T, bool>)
            return v.toBool();
        else if constexpr (std::is_integral_v<T>)
            return T(v.toLongLong());
        else if constexpr (std::is_same_v<T, double>)
            return v.toDouble();
        else
            return v.value<T>();
    }

    template <class G, class S>
    ClassBuilder &add(const char *name, PropKind kind, const QStringList &names, G get, S set,
                      std::optional<QVariant> def)
    {
        PropInfo p;
        p.name = QString::fromLatin1(name);
        p.kind = kind;
        p.names = names;
        p.defaultvalue = std::move(def);
        p.length = kind == PropKind::Real;
        if constexpr (std::is_member_object_pointer_v<G>) {
            p.get = [get](const PropertyObject &o) -> QVariant {
                using R = std::decay_t<decltype(static_cast<const C &>(o).*get)>;
                return tovariant<R>(static_cast<const C &>(o).*get);
            };
        } else {
            p.get = [get](const PropertyObject &o) -> QVariant {
                using R = std::decay_t<decltype((static_cast<const C &>(o).*get)())>;
                return tovariant<R>((static_cast<const C &>(o).*get)());
            };
        }
        if constexpr (std::is_member_object_pointer_v<S>) {
            p.set = [set](PropertyObject &o, const QVariant &v) {
                using A = std::decay_t<decltype(static_cast<C &>(o).*set)>;
                static_cast<C &>(o).*set = fromvariant<A>(v);
            };
        } else if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.set = [set](PropertyObject &o, const QVariant &v) {
                using A = typename setterarg<S>::type;
                (static_cast<C &>(o).*set)(fromvariant<A>(v));
            };
        }
        m_info.ownprops.push_back(std::move(p));
        return *this;
    }

    template <class S>
    struct setterarg;
    template <class R, class K, class A>
    struct setterarg<R (K::*)(A)> {
        using type = std::decay_t<A>;
    };

    ClassInfo m_info;
};

}  // namespace kelvo
