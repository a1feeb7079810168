/*
 * Turns trees of PropertyObject into kit::ObjNode trees and back, driven by the ClassInfo and
 * PropInfo tables instead of code for each class. Writing goes from writeobject through
 * writeproperties, which asks isstored what to keep, to tovalue. Reading goes from createobject
 * through readobject and readproperty to fromvalue, which checks kind and range before a setter
 * runs. Class names are looked up in one shared registry, so a child's class has to be registered
 * before its tree is read. Bad input throws KelvoError partway, and properties set before that
 * point keep their new values.
 */
#include "reporting/engine/kelvoproperties.h"

#include <QHash>

#include <cmath>

namespace kelvo {

namespace {

// Keys are lower-cased class names. The values are plain pointers that the registry does not own,
// so a registered ClassInfo must outlive every lookup.
QHash<QString, const ClassInfo *> &registry()
{
    // Created on the first call, so registerclass also works from static initialisers that run
    // before this file's own globals are set up.
    static QHash<QString, const ClassInfo *> r;
    return r;
}

// A depth counter rather than a flag: with two nested scopes it reaches 2, and loading() stays
// true until the outer one ends.
int g_loading = 0;

// Both sides are converted to the kind's own type first, so an int 3 and a qint64 3 count as
// equal. Real values are compared exactly, without a tolerance.
bool samevalue(PropKind kind, const QVariant &a, const QVariant &b)
{
    switch (kind) {
    case PropKind::Boolean: return a.toBool() == b.toBool();
    case PropKind::Integer:
    case PropKind::Enum: return a.toLongLong() == b.toLongLong();
    case PropKind::Set:
    case PropKind::Color: return a.toUInt() == b.toUInt();
    case PropKind::Real: return a.toDouble() == b.toDouble();
    case PropKind::Text: return a.toString() == b.toString();
    case PropKind::Binary: return a.toByteArray() == b.toByteArray();
    case PropKind::Object:
    case PropKind::Collection: break;
    }
    return false;
}

kit::ObjValue identifier(const QString &name)
{
    kit::ObjValue v;
    v.kind = kit::ObjValue::Identifier;
    v.text = name;
    return v;
}

// Being noreturn lets fromvalue end in this call without a return value, and keeps the Object case
// of readproperty from running into the next one.
[[noreturn]] void badvalue(const PropertyObject &obj, const PropInfo &p)
{
    throw KelvoError(QStringLiteral("Invalid property value: %1.%2").arg(obj.classinfo().name, p.name));
}

[[noreturn]] void unknownproperty(const PropertyObject &obj, const QString &name)
{
    throw KelvoError(QStringLiteral("Unknown property: %1.%2").arg(obj.classinfo().name, name));
}

kit::ObjValue tovalue(const PropInfo &p, const QVariant &v)
{
    kit::ObjValue out;
    switch (p.kind) {
    case PropKind::Boolean: return identifier(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case PropKind::Integer:
        out.kind = kit::ObjValue::Integer;
        out.integer = v.toLongLong();
        return out;
    case PropKind::Real:
        out.kind = kit::ObjValue::Float;
        out.number = v.toDouble();
        return out;
    case PropKind::Text:
        out.kind = kit::ObjValue::String;
        out.text = v.toString();
        return out;
    case PropKind::Enum: {
        const int i = v.toInt();
        if (i >= 0 && i < p.names.size())
            return identifier(p.names[i]);
        out.kind = kit::ObjValue::Integer;
        out.integer = i;
        return out;
    }
    // Bit i stands for names[i]: with three names, bits 5 (binary 101) gives the first and the
    // third. The limit of 32 keeps the shift inside the width of uint.
    case PropKind::Set: {
        out.kind = kit::ObjValue::Set;
        const uint bits = v.toUInt();
        for (int i = 0; i < p.names.size() && i < 32; ++i)
            if (bits & (1u << i))
                out.list << identifier(p.names[i]);
        return out;
    }
    // A colour with a name is written by that name, any other as a number; fromvalue takes both
    // forms.
    case PropKind::Color: {
        const colorty c = v.toUInt();
        const QString name = colorname(c);
        if (!name.isEmpty())
            return identifier(name);
        out.kind = kit::ObjValue::Integer;
        out.integer = qint64(c);
        return out;
    }
    case PropKind::Binary:
        out.kind = kit::ObjValue::Binary;
        out.bytes = v.toByteArray();
        return out;
    case PropKind::Object:
    case PropKind::Collection: break;
    }
    return out;
}

// Ignores case and returns the first match, or -1 when there is none.
int nameindex(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The reverse of tovalue. Every case that does not accept the value breaks out of the switch and
// ends in badvalue at the bottom, so a new case must return on success only.
QVariant fromvalue(const PropertyObject &obj, const PropInfo &p, const kit::ObjValue &v)
{
    using K = kit::ObjValue;
    switch (p.kind) {
    case PropKind::Boolean:
        if (v.kind == K::Identifier) {
            if (v.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (v.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
        }
        break;
    case PropKind::Integer:
        if (v.kind == K::Integer && allowedvalue(p, qint64(v.integer)))
            return qint64(v.integer);
        break;
    // A whole number is accepted too, so 2 reads as 2.0.
    case PropKind::Real: {
        double d = 0;
        if (v.kind == K::Float)
            d = v.number;
        else if (v.kind == K::Integer)
            d = double(v.integer);
        else
            break;
        if (!allowedvalue(p, d))
            break;
        return d;
    }
    case PropKind::Text:
        if (v.kind == K::String)
            return v.text;
        break;
    case PropKind::Enum:
        if (v.kind == K::Identifier) {
            const int i = nameindex(p.names, v.text);
            if (i >= 0)
                return i;
        } else if (v.kind == K::Integer && v.integer >= 0 && v.integer < p.names.size()) {
            // Reached only for an index that has a name: with three names, 0 to 2 pass and 3 is a
            // bad value.
            return int(v.integer);
        }
        break;
    case PropKind::Set:
        if (v.kind == K::Set) {
            uint bits = 0;
            for (const auto &item : v.list) {
                // An item that is not an identifier gets -1 like an unknown name, and one such
                // item rejects the whole set. Names at indexes 0 and 2 give 1 | 4 = 5.
                const int i = item.kind == K::Identifier ? nameindex(p.names, item.text) : -1;
                if (i < 0 || i >= 32)
                    badvalue(obj, p);
                bits |= 1u << i;
            }
            return bits;
        }
        break;
    case PropKind::Color:
        if (v.kind == K::Identifier) {
            colorty c;
            if (colorfromname(v.text, c))
                return uint(c);
        } else if (v.kind == K::Integer && v.integer >= 0 && v.integer <= 0xffffffffLL) {
            // The bounds checked above make the narrowing to 32 bits lossless.
            return uint(v.integer);
        }
        break;
    case PropKind::Binary:
        if (v.kind == K::Binary)
            return v.bytes;
        break;
    case PropKind::Object:
    case PropKind::Collection: break;
    }
    badvalue(obj, p);
}

}  // namespace

bool allowedvalue(const PropInfo &p, const QVariant &v)
{
    // For a collection the value is its item count. Both ends of the range are allowed, and no
    // range means no limit.
    if (p.kind == PropKind::Integer || p.kind == PropKind::Collection) {
        const double d = double(v.toLongLong());
        return !p.range || (d >= p.range->first && d <= p.range->second);
    }
    if (p.kind == PropKind::Real) {
        const double d = v.toDouble();
        // Infinity and NaN are refused even without a range. Lengths are limited by magnitude, so
        // a large negative one fails as well.
        if (!std::isfinite(d) || (p.length && std::fabs(d) > kMaxReportLength))
            return false;
        return !p.range || (d >= p.range->first && d <= p.range->second);
    }
    return true;
}

// The order matters: the property's own stored test can veto any kind, then objects and
// collections pass without a default check, because their inner properties are each tested when
// written.
bool PropInfo::isstored(const PropertyObject &obj) const
{
    if (stored && !stored(obj))
        return false;
    if (kind == PropKind::Object || kind == PropKind::Collection)
        return true;
    if (!set)
        return false;  // read-only values are not written
    if (defaultvalue && samevalue(kind, get(obj), *defaultvalue))
        return false;
    return true;
}

// Base class properties come first, which is also the order writeproperties emits them in. The
// pointers lead into ownprops, so they hold only while those lists are unchanged.
std::vector<const PropInfo *> ClassInfo::properties() const
{
    std::vector<const PropInfo *> out;
    if (base)
        out = base->properties();
    for (const auto &p : ownprops)
        out.push_back(&p);
    return out;
}

// Own properties are searched before the base's, so a name declared again in a derived class hides
// the inherited one.
const PropInfo *ClassInfo::find(const QString &name) const
{
    for (const auto &p : ownprops)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return base ? base->find(name) : nullptr;
}

// Compares addresses, not names; a class also inherits from itself.
bool ClassInfo::inherits(const ClassInfo &other) const
{
    for (const ClassInfo *c = this; c; c = c->base)
        if (c == &other)
            return true;
    return false;
}

// Registering a second class under the same name, in any letter case, replaces the first.
void registerclass(const ClassInfo &info) { registry().insert(info.name.toLower(), &info); }

const ClassInfo *findclass(const QString &name)
{
    const ClassInfo *c = registry().value(name.toLower(), nullptr);
    return c;
}

QStringList registeredclasses()
{
    QStringList out;
    for (const ClassInfo *c : registry())
        out << c->name;
    // The hash has no defined order; sorting makes the result repeatable.
    out.sort();
    return out;
}

QVariant PropertyObject::property(const QString &name) const
{
    const PropInfo *p = classinfo().find(name);
    if (!p || !p->get)
        unknownproperty(*this, name);
    return p->get(*this);
}

// A property without a setter throws here, whereas readproperty skips it. The value reaches the
// setter without passing through allowedvalue.
void PropertyObject::setproperty(const QString &name, const QVariant &value)
{
    const PropInfo *p = classinfo().find(name);
    if (!p || !p->set)
        unknownproperty(*this, name);
    p->set(*this, value);
}

bool loading() { return g_loading > 0; }
LoadingScope::LoadingScope() { ++g_loading; }
LoadingScope::~LoadingScope() { --g_loading; }

// ---------------------------------------------------------------- writing

void writeproperties(const PropertyObject &obj, const QString &prefix, QList<kit::ObjProperty> &out)
{
    for (const PropInfo *p : obj.classinfo().properties()) {
        if (!p->isstored(obj))
            continue;
        // An object property is flattened into dotted names: Size inside Font becomes Font.Size. A
        // null object writes nothing.
        if (p->kind == PropKind::Object) {
            if (const PropertyObject *sub = p->object(obj))
                writeproperties(*sub, prefix + p->name + '.', out);
            continue;
        }
        kit::ObjProperty prop;
        prop.name = prefix + p->name;
        if (p->kind == PropKind::Collection) {
            const int n = p->count(obj);
            if (n == 0)
                continue;
            prop.value.kind = kit::ObjValue::Collection;
            for (int i = 0; i < n; ++i) {
                QList<kit::ObjProperty> item;
                // The prefix starts empty again because readproperty resolves these names against
                // the item itself.
                writeproperties(*p->item(obj, i), QString(), item);
                prop.value.items << item;
            }
        } else {
            prop.value = tovalue(*p, p->get(obj));
        }
        out << prop;
    }
}

kit::ObjNode writeobject(const PropertyObject &obj)
{
    kit::ObjNode node;
    node.name = obj.objectname;
    node.className = obj.classinfo().name;
    writeproperties(obj, QString(), node.properties);
    for (int i = 0; i < obj.childcount(); ++i)
        node.children << writeobject(*obj.child(i));
    return node;
}

// ---------------------------------------------------------------- reading

void readproperty(PropertyObject &obj, const QString &name, const kit::ObjValue &value)
{
    // Only the first dot splits: A.B.C looks up A here, and the recursive call receives B.C.
    const int dot = name.indexOf('.');
    const QString head = dot < 0 ? name : name.left(dot);
    const PropInfo *p = obj.classinfo().find(head);
    if (!p)
        unknownproperty(obj, name);
    if (dot >= 0) {
        PropertyObject *sub = p->kind == PropKind::Object ? p->object(obj) : nullptr;
        if (!sub)
            unknownproperty(obj, name);
        readproperty(*sub, name.mid(dot + 1), value);
        return;
    }
    switch (p->kind) {
    case PropKind::Object: badvalue(obj, *p);
    case PropKind::Collection: {
        // The item count is checked before setcount, so a refused count leaves the collection as
        // it was.
        if (value.kind != kit::ObjValue::Collection || !allowedvalue(*p, qint64(value.items.size())))
            badvalue(obj, *p);
        // Has to come before the loop, which asks for items 0 to size - 1.
        p->setcount(obj, int(value.items.size()));
        for (int i = 0; i < value.items.size(); ++i) {
            PropertyObject *item = p->item(obj, i);
            for (const auto &ip : value.items[i])
                readproperty(*item, ip.name, ip.value);
            // Called once all properties of the item are set, as readobject does for whole
            // objects.
            item->loaded();
        }
        return;
    }
    default: break;
    }
    // Tested before fromvalue, so a read-only property does not throw even when its value has the
    // wrong kind.
    if (!p->set)
        return;  // read-only values in a file are ignored
    p->set(obj, fromvalue(obj, *p, value));
}

void readobject(const kit::ObjNode &node, PropertyObject &obj)
{
    obj.objectname = node.name;
    for (const auto &prop : node.properties)
        readproperty(obj, prop.name, prop.value);
    for (const auto &childnode : node.children) {
        const ClassInfo *info = findclass(childnode.className);
        if (!info || !info->create)
            throw KelvoError(QStringLiteral("Class not found: ") + childnode.className);
        // Holds the child until the parent accepts it, so a refusal frees it when the exception
        // leaves. After adoption the pointer must be released, or the child would be deleted while
        // its parent still refers to it.
        std::unique_ptr<PropertyObject> child(info->create(&obj));
        PropertyObject *raw = child.get();
        if (!obj.adoptchild(raw))
            throw KelvoError(QStringLiteral("%1 can not hold %2").arg(obj.classinfo().name, childnode.className));
        child.release();
        // The child is read after adoption, so it already has its place in the parent when its
        // setters run.
        readobject(childnode, *raw);
    }
    // Comes last, so children have had their own loaded() call before their parent gets one.
    obj.loaded();
}

std::unique_ptr<PropertyObject> createobject(const kit::ObjNode &node, PropertyObject *owner,
                                             const std::function<const ClassInfo *(const QString &)> &resolve)
{
    const ClassInfo *info = findclass(node.className);
    // The resolver is asked only when the registry does not know the name, and only for this root
    // node; children are looked up in the registry alone.
    if (!info && resolve)
        info = resolve(node.className);
    if (!info || !info->create)
        throw KelvoError(QStringLiteral("Class not found: ") + node.className);
    // If reading throws, the half-filled object is destroyed here and the caller gets nothing.
    std::unique_ptr<PropertyObject> obj(info->create(owner));
    readobject(node, *obj);
    return obj;
}

}  // namespace kelvo
