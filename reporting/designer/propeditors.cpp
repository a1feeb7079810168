/*
 * Builds the editable rows of the object inspector from the published properties of one or several
 * selected objects. getproperties keeps the properties the objects share, lets geteditorclass pick
 * a factory from the registry, calls init on the new row, then sorts the rows, drops repeated
 * captions and folds prefixed names into groups. A row reads and writes through the PropInfo
 * accessors in its props, mostly by way of tpropeditor::setvalue, which checks the value, stores
 * it and tells the inspector. List rows work differently: they take a list out as stored
 * properties, rearrange that and build the items again. The general editors register themselves
 * during static initialisation; the report ones join when registerreportpropeditors is called, so
 * that call has to come before the rows that need them are built.
 */
#include "reporting/designer/propeditors.h"

#include "reporting/designer/compdesigner.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/kelvotreereport.h"
#include "reporting/rules/frmevaldialog.h"

#include "kit/canvas.h"
#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"

#include <QBuffer>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QMimeDatabase>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo {

// ---------------------------------------------------------------- escaping

QString escapevaluetext(const QString &text)
{
    // The result fits on one line and unescapevaluetext turns it back into the same text. A tab
    // becomes "[t", a line feed "[n", a carriage return "[r", and the bracket itself is doubled,
    // so the plain text "[n" travels as "[[n" and is not mistaken for a line feed.
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\t')
            out += QLatin1String("[t");
        else if (c == '\n')
            out += QLatin1String("[n");
        else if (c == '\r')
            out += QLatin1String("[r");
        else if (c == '[')
            out += QLatin1String("[[");
        else if (c.unicode() < 32) {
            out += '[' + QString::number(c.unicode());
            // The space ends the number when the next character would otherwise be read as part of
            // it. Character 7 followed by "5" becomes "[7 5"; without the space it would come back
            // as character 75. A real space after the code needs the same treatment, because the
            // reader swallows one space after the digits.
            if (i + 1 < text.size() && (text[i + 1].isDigit() || text[i + 1] == ' '))
                out += ' ';
        } else
            out += c;
    }
    return out;
}

// Reverses escapevaluetext, but is also given text a user typed, so it tolerates brackets that
// start no known escape: "[x" stays "[x", and a single bracket at the very end is kept. Only a
// number too large for an int makes it throw.
QString unescapevaluetext(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != '[' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[i + 1];
        if (n >= '0' && n <= '9') {
            // Takes the whole run of digits as one decimal code, so "[13" is character 13 and not
            // character 1 followed by "3". Only ASCII digits count here.
            int j = i + 1;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            const QString digits = text.mid(i + 1, j - i - 1);
            bool ok = false;
            const int code = digits.toInt(&ok);
            if (!ok)
                throw KelvoError(QStringLiteral("\"%1\" is an invalid integer").arg(digits));
            out += QChar(char16_t(code));
            // Exactly one space belongs to the escape. In "[7  a", with two spaces, the first ends
            // the number and the second is part of the text.
            if (j < text.size() && text[j] == ' ')
                ++j;
            // The loop's own increment then lands on j, the first character after the escape.
            i = j - 1;
        } else if (n == '[') {
            out += '[';
            ++i;
        } else if (n == 'n') {
            out += '\n';
            ++i;
        } else if (n == 'r') {
            out += '\r';
            ++i;
        } else if (n == 't') {
            out += '\t';
            ++i;
        } else {
            out += c;  // the next character is read normally
        }
    }
    return out;
}

// ---------------------------------------------------------------- base

tpropeditor::tpropeditor(const propeditorcontext &c, propinstancearty p, tpropeditor *par)
    : parent(par), ctx(c), props(std::move(p))
{
    // The row is named after the property of instance 0. Rows built without props, such as list
    // items and groups, find nothing here and set name in their own constructor.
    if (!props.empty() && props[0].propinfo)
        name = props[0].propinfo->name;
}

tpropeditor::~tpropeditor() = default;

// Kept apart from the constructor because initialstate and checkdefault are virtual: called from
// the base constructor they would not reach the derived versions. Whoever creates a row must call
// init once it is complete. The state comes first, since checkdefault reads the flags that
// initialstate returns.
void tpropeditor::init()
{
    state = initialstate();
    checkdefault();
}

// The pes_foreign flag passes down from the parent row, so the parent must have its own state
// before its children are initialised. Overrides add their flags to this result to keep it; the
// group row is the exception and returns its own flag alone.
uint tpropeditor::initialstate() const { return parent && (parent->state & pes_foreign) ? uint(pes_foreign) : 0u; }

// Compares instance 0 with the default; the other selected instances are not looked at. A property
// without a recorded default counts as changed. Rows lacking either pes_ordinal or pes_hasdefault
// lose the mark, so an editor with another idea of a default has to override this, as the set
// elements do.
void tpropeditor::checkdefault()
{
    if ((state & pes_ordinal) && (state & pes_hasdefault) && !props.empty() && props[0].propinfo) {
        const PropInfo &p = *props[0].propinfo;
        const bool differs = !p.defaultvalue || p.get(*props[0].instance) != *p.defaultvalue;
        state = differs ? state | pes_notdefault : state & ~pes_notdefault;
    } else {
        state &= ~pes_notdefault;
    }
}

// Tells whether one text can stand for the whole selection. A single instance agrees with itself
// without being read. No instances, or a property without a getter, count as disagreement. Editors
// override this where comparing complete values would be too strict or impossible.
bool tpropeditor::valuesagree() const
{
    if (props.size() == 1)
        return true;
    if (props.empty() || !props[0].propinfo || !props[0].propinfo->get)
        return false;
    const QVariant first = getvalue(0);
    for (int i = 1; i < instancecount(); ++i)
        if (getvalue(i) != first)
            return false;
    return true;
}

// Typed text is ignored unless a derived editor knows how to read it, which makes a row with no
// special editor read-only from the keyboard.
void tpropeditor::setvaluetext(const QString &) {}

// The index must lie below the number of props; it is not checked. A property without a getter
// gives an invalid QVariant, which the number and text conversions turn into 0 or an empty string.
QVariant tpropeditor::getvalue(int index) const
{
    const propinstancety &p = props[size_t(index)];
    return p.propinfo && p.propinfo->get ? p.propinfo->get(*p.instance) : QVariant();
}

void tpropeditor::setvalue(const QVariant &value)
{
    // A value the template file could not be read back with is refused
    // before any selected component takes it.
    for (const propinstancety &p : props)
        if (p.propinfo && p.propinfo->set && !allowedvalue(*p.propinfo, value))
            throw KelvoError(QStringLiteral("Invalid property value: %1.%2")
                                 .arg(p.instance->classinfo().name, p.propinfo->name));
    // Storing is a second pass on purpose. With three components selected and a value the third
    // one refuses, the pass above throws while the first two still hold their old values.
    // Properties without a setter are passed over in both loops.
    for (const propinstancety &p : props)
        if (p.propinfo && p.propinfo->set)
            p.propinfo->set(*p.instance, value);
    // The default mark is renewed before the inspector is told, so the inspector meets a row whose
    // state already fits the new value.
    checkdefault();
    notifymodified();
}

// Editors that store a value without going through setvalue must call this themselves, or the
// inspector does not learn of the change. The pes_allselected flag is dropped only after the
// inspector has been called, so the first notification still carries it.
void tpropeditor::notifymodified()
{
    if (ctx.inspector)
        ctx.inspector->propertymodified(*this);
    state &= ~pes_allselected;
}

// Climbs to the outermost row and returns the last non-empty props met on the way. List items and
// groups hold no props and are skipped: for a property inside a list item the answer is the
// selected object that holds the list, not the item. If no row on the path has props, the row's
// own empty list is returned.
const propinstancearty &tpropeditor::rootinstances() const
{
    const tpropeditor *e = this;
    const propinstancearty *found = &props;
    while (e) {
        if (!e->props.empty())
            found = &e->props;
        e = e->parent;
    }
    return *found;
}

namespace {

// ---------------------------------------------------------------- scalars

qint64 parseinteger(const QString &typed)
{
    // The prefix picks the base: "$1F" and "0x1F" are 31, "%101" is 5, "&17" is 15 and "#12" is
    // 12. Hexadecimal input is limited to eight digits; a longer one falls through to the decimal
    // branch, where the prefix makes it fail. The value stays 64-bit, so "$FFFFFFFF" is 4294967295
    // and not -1.
    const QString t = typed.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith('$') && t.size() > 1 && t.size() <= 9)
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && t.size() > 2 && t.size() <= 10)
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith('%') && t.size() > 1)
        v = t.mid(1).toLongLong(&ok, 2);
    else if (t.startsWith('&') && t.size() > 1)
        v = t.mid(1).toLongLong(&ok, 8);
    else if (t.startsWith('#'))
        v = t.mid(1).toLongLong(&ok, 10);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        throw KelvoError(QStringLiteral("Invalid value '%1'.").arg(typed));
    return v;
}

// Base of the editors whose value has a number form. The two flags it adds are the ones
// checkdefault asks for, so these rows can show that they differ from the default. Text that is no
// number throws in parseinteger, before anything is stored.
class tordinalpropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    uint initialstate() const override { return tpropeditor::initialstate() | pes_ordinal | pes_hasdefault; }
    QString valuetext() const override { return QString::number(getvalue().toLongLong()); }
    void setvaluetext(const QString &text) override { setvalue(parseinteger(text)); }
};

class tbooleanpropeditor : public tordinalpropeditor
{
public:
    using tordinalpropeditor::tordinalpropeditor;
    uint initialstate() const override { return tordinalpropeditor::initialstate() | pes_valuelist; }
    QString valuetext() const override { return getvalue().toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
    QStringList valuelist() const override { return {QStringLiteral("False"), QStringLiteral("True")}; }
    void setvaluetext(const QString &text) override
    {
        // Only "True", in whatever letter case, stores true. Other text stores false instead of
        // raising an error, so "yes" and "1" both end as False.
        setvalue(text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    }
};

// The stored value is the position in the property's list of names. Reordering those names would
// therefore change what an existing number means.
class tenumpropeditor : public tordinalpropeditor
{
public:
    using tordinalpropeditor::tordinalpropeditor;
    uint initialstate() const override { return tordinalpropeditor::initialstate() | pes_valuelist; }
    QString valuetext() const override
    {
        const int v = getvalue().toInt();
        const QStringList &n = props[0].propinfo->names;
        // A number with no name is shown as digits, so a value outside the list stays visible and
        // does not index past its end.
        return v >= 0 && v < n.size() ? n[v] : QString::number(v);
    }
    QStringList valuelist() const override { return props[0].propinfo->names; }
    void setvaluetext(const QString &text) override
    {
        const QStringList &n = props[0].propinfo->names;
        for (int i = 0; i < n.size(); ++i)
            if (n[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                // Stores the index, not the text: with the names "a,b,c", typing "B" stores 1.
                // Digits are compared as names too and are not read as an index.
                setvalue(i);
                return;
            }
        // A name that is no value is not written.
    }
};

class tcolorpropeditor : public tordinalpropeditor
{
public:
    using tordinalpropeditor::tordinalpropeditor;
    uint initialstate() const override { return tordinalpropeditor::initialstate() | pes_valuelist | pes_dialog; }
    QString valuetext() const override { return kit::colorName(colorty(getvalue().toUInt())); }
    QStringList valuelist() const override
    {
        return {QStringLiteral("cl_black"), QStringLiteral("cl_white"), QStringLiteral("cl_red"),
                QStringLiteral("cl_green"), QStringLiteral("cl_blue"), QStringLiteral("cl_gray"),
                QStringLiteral("cl_ltgray"), QStringLiteral("cl_dkgray"), QStringLiteral("cl_yellow"),
                QStringLiteral("cl_transparent"), QStringLiteral("cl_none")};
    }
    // Accepts what kit::colorFromName knows, which may go beyond the drop-down list. An unknown
    // name throws and leaves the colour as it was.
    void setvaluetext(const QString &text) override
    {
        bool ok = false;
        const colorty c = kit::colorFromName(text.trimmed(), &ok);
        if (!ok)
            throw KelvoError(QStringLiteral("Invalid colour '%1'.").arg(text));
        setvalue(uint(c));
    }
    void openeditor() override
    {
        int r = 0, g = 0, b = 0;
        kit::colorToRgb(colorty(getvalue().toUInt()), r, g, b);
        const QColor c = QColorDialog::getColor(QColor(r, g, b));
        // QColor::rgb carries the alpha value in its top byte, so pure red arrives as 0xffff0000;
        // the mask leaves 0xff0000. A cancelled dialog gives an invalid colour, and the property
        // is not touched.
        if (c.isValid())
            setvalue(uint(colorty(c.rgb() & 0xffffff)));
    }
};

class tsetpropeditor;

// One True/False row for a single bit of a set property. It has the same props as the set row
// above it, so both look at the same stored number, and m_bit chooses the part this row shows:
// with m_bit 2 it tests and changes the mask 4.
class tsetelementeditor : public tpropeditor
{
public:
    tsetelementeditor(const propeditorcontext &c, propinstancearty p, tpropeditor *parent, int bit)
        : tpropeditor(c, std::move(p), parent), m_bit(bit)
    {
    }
    uint initialstate() const override { return tpropeditor::initialstate() | pes_valuelist | pes_hasdefault; }
    QString caption() const override { return props[0].propinfo->names.value(m_bit); }
    bool on(int i) const { return getvalue(i).toUInt() & (1u << m_bit); }
    QString valuetext() const override { return on(0) ? QStringLiteral("True") : QStringLiteral("False"); }
    QStringList valuelist() const override { return {QStringLiteral("False"), QStringLiteral("True")}; }
    // Compares this bit alone. For two components holding 3 and 7, the rows of bits 0 and 1 agree
    // and the row of bit 2 does not, although the complete values differ.
    bool valuesagree() const override
    {
        for (int i = 1; i < instancecount(); ++i)
            if (on(i) != on(0))
                return false;
        return true;
    }
    // The base version would clear the mark, because this row does not set pes_ordinal, and it
    // would compare the entire set. Here a missing default counts as an empty set, so an element
    // that is on is then marked as changed.
    void checkdefault() override
    {
        const PropInfo &p = *props[0].propinfo;
        const uint def = p.defaultvalue ? p.defaultvalue->toUInt() : 0;
        const bool differs = bool(def & (1u << m_bit)) != on(0);
        state = differs ? state | pes_notdefault : state & ~pes_notdefault;
    }
    void setvaluetext(const QString &text) override
    {
        const bool set = text == QLatin1String("True");
        // Each component's own value is read, altered in one bit and written back. Going through
        // setvalue would give all of them the same complete set and lose their differences.
        // Turning bit 1 on makes 5 into 7; turning bit 0 off makes 5 into 4.
        for (const propinstancety &p : props) {
            uint v = p.propinfo->get(*p.instance).toUInt();
            v = set ? v | (1u << m_bit) : v & ~(1u << m_bit);
            p.propinfo->set(*p.instance, v);
        }
        // The set row shares the stored value but did not take part in this change, so its default
        // mark has to be renewed from here, before the inspector is told.
        if (parent)
            parent->checkdefault();
        checkdefault();
        notifymodified();
    }

private:
    int m_bit;
};

// Shows a set as "[a,b]" and opens into one tsetelementeditor for each name. The value is a 32-bit
// mask in which bit i belongs to name i, which is why the loops that show names and make rows stop
// at 32: a shift by 32 or more is undefined.
class tsetpropeditor : public tordinalpropeditor
{
public:
    using tordinalpropeditor::tordinalpropeditor;
    uint initialstate() const override { return tordinalpropeditor::initialstate() | pes_haschildren; }
    QString valuetext() const override
    {
        const uint v = getvalue().toUInt();
        QStringList on;
        const QStringList &n = props[0].propinfo->names;
        for (int i = 0; i < n.size() && i < 32; ++i)
            if (v & (1u << i))
                on << n[i];
        return '[' + on.join(',') + ']';
    }
    // The typed text replaces the entire set. Brackets, blanks around the items and letter case do
    // not matter: with "a" as bit 0 and "b" as bit 1, "[a, B]" and "a,b" both give 3. Empty text
    // gives the empty set, and a repeated item changes nothing. The mask is complete before
    // setvalue runs, so an unknown item throws with the old set still in place.
    void setvaluetext(const QString &typed) override
    {
        QString t = typed;
        while (!t.isEmpty() && t.front().unicode() < 33)
            t.remove(0, 1);
        while (!t.isEmpty() && t.back().unicode() < 33)
            t.chop(1);
        if (t.startsWith('['))
            t.remove(0, 1);
        if (t.endsWith(']'))
            t.chop(1);
        const QStringList &n = props[0].propinfo->names;
        uint mask = 0;
        if (!t.trimmed().isEmpty())
            for (const QString &raw : t.split(',')) {
                const QString item = raw.trimmed();
                int found = -1;
                for (int i = 0; i < n.size() && found < 0; ++i)
                    if (n[i].compare(item, Qt::CaseInsensitive) == 0)
                        found = i;
                if (found < 0)
                    throw KelvoError(QStringLiteral("Invalid set item: '%1'").arg(item));
                mask |= 1u << found;
            }
        setvalue(mask);
    }
    propeditorarty childeditors() override
    {
        propeditorarty out;
        for (int i = 0; i < props[0].propinfo->names.size() && i < 32; ++i) {
            // The child receives a copy of props and a pointer to this row, so this row must
            // outlive it. The call to init follows at once, because the child takes inherited
            // flags from this row's state.
            auto e = std::make_unique<tsetelementeditor>(ctx, props, this, i);
            e->init();
            out.push_back(std::move(e));
        }
        return out;
    }
};

class trealpropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    // Fifteen significant digits hide the rounding noise of binary fractions: the sum of 0.1 and
    // 0.2 shows as 0.3. Typing the shown text back can therefore store a slightly different
    // number.
    QString valuetext() const override { return QString::number(getvalue().toDouble(), 'g', 15); }
    void setvaluetext(const QString &text) override
    {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);  // "." only
        if (!ok)
            throw KelvoError(QStringLiteral("\"%1\" is an invalid float").arg(text));
        setvalue(v);
    }
};

// Adds pes_ordinal but not pes_hasdefault, so checkdefault clears the default mark and text rows
// are not shown as changed.
class tstringpropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    uint initialstate() const override { return tpropeditor::initialstate() | pes_ordinal; }
    QString valuetext() const override { return getstringvalue(0); }
    void setvaluetext(const QString &text) override { setstringvalue(text); }
};

class tmsestringpropeditor : public tstringpropeditor
{
public:
    using tstringpropeditor::tstringpropeditor;
    uint initialstate() const override { return tstringpropeditor::initialstate() | pes_dialog; }
    // Works on the stored text itself and not on the row's one-line form, so line breaks go in and
    // out of the dialog without escaping. A cancelled dialog leaves ok false and stores nothing;
    // confirming stores the text even when it is unchanged.
    void openeditor() override
    {
        bool ok = false;
        const QString text = QInputDialog::getMultiLineText(nullptr, name, name, getvalue().toString(), &ok);
        if (ok)
            setvalue(text);
    }
};

// The name of a component: a valid identifier, unique in the design.
class tnamepropeditor : public tstringpropeditor
{
public:
    using tstringpropeditor::tstringpropeditor;
    QString valuetext() const override { return escapevaluetext(props[0].instance->objectname); }
    // Names are unique in a design, so two components cannot agree on one.
    bool valuesagree() const override { return props.size() == 1; }
    void setvaluetext(const QString &typed) override
    {
        const QString text = unescapevaluetext(typed);
        // The name must be ASCII: a letter or underscore first, then letters, digits or
        // underscores. "Page_1" passes; "1Page" and "Page 1" do not. The test follows the
        // unescaping, so a control character written as an escape is refused as well.
        bool valid = !text.isEmpty() && (text[0].isLetter() || text[0] == '_') && text[0].unicode() < 128;
        for (const QChar c : text)
            valid = valid && c.unicode() < 128 && (c.isLetterOrNumber() || c == '_');
        if (!valid)
            throw KelvoError(QStringLiteral("Invalid component name '%1'.").arg(text));
        PropertyObject *obj = props[0].instance;
        // An unchanged name ends here, without touching the name list and without reporting a
        // modification.
        if (text == obj->objectname)
            return;
        if (ctx.designer) {
            PropertyObject *other = ctx.designer->findcomponent(text);
            // Finding the component itself is no clash. The test precedes the first change, so a
            // refused name leaves both the component and the name list as they were.
            if (other && other != obj)
                throw KelvoError(QStringLiteral("A component named '%1' already exists.").arg(text));
            // The order matters: the component leaves the name list while it still carries the old
            // name, and enters it again once it carries the new one. Renaming it first would hand
            // the removal a name the list has not been given for it.
            ctx.designer->names().remove(obj);
            obj->objectname = text;
            ctx.designer->names().add(obj);
        } else {
            obj->objectname = text;
        }
        // The name property has no setter that setvalue could use, so the change is reported
        // directly.
        notifymodified();
    }
};

class tbitmappropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    uint initialstate() const override { return tpropeditor::initialstate() | pes_rebuild | pes_dialog; }
    // A picture is held as the bytes of its image; it has no class of its
    // own to name, so a row that holds one shows "<bitmap>".
    QString valuetext() const override
    {
        return getvalue().toByteArray().isEmpty() ? QStringLiteral("<empty>") : QStringLiteral("<bitmap>");
    }
    void setvaluetext(const QString &text) override
    {
        // Text can only clear the picture. Anything else, including the "<bitmap>" the row itself
        // shows, changes nothing, so confirming the row unedited keeps the image.
        if (text.trimmed().isEmpty() || text == QLatin1String("<empty>"))
            setvalue(QByteArray());
    }
    void openeditor() override
    {
        // One file type a readable image format, with its masks; the box
        // opens in the folder of the last picture taken, on its type, both
        // kept in "bmpfile.sta" when the box ends with a file.
        QStringList filters;
        QList<QByteArray> formats;
        const QMimeDatabase mimes;
        for (const QByteArray &m : QImageReader::supportedMimeTypes()) {
            const QMimeType type = mimes.mimeTypeForName(QString::fromLatin1(m));
            const QList<QByteArray> readers = QImageReader::imageFormatsForMimeType(m);
            // Types without file masks or without a reader are left out of both lists together.
            // The lists must keep the same length and order, because the position of the chosen
            // filter is used to find its format.
            if (!type.isValid() || type.globPatterns().isEmpty() || readers.isEmpty())
                continue;
            filters << type.comment() + QStringLiteral(" (") + type.globPatterns().join(' ') + ')';
            formats << readers.first();
        }
        QString folder, filter;
        kit::StatFile stat(nullptr, QStringLiteral("bmpfile.sta"));
        stat.setAutoWrite(false);
        // Both callbacks hold references to folder and filter. readStat fills these variables, and
        // writeStat later stores what they contain at that moment, so they must be set before it
        // is called.
        stat.keep(
            QStringLiteral("bmpfile"),
            [&](const kit::StatSection &s) {
                folder = s.readText(QStringLiteral("directory"));
                filter = s.readText(QStringLiteral("filter"));
            },
            [&](kit::StatSection &s) {
                s.writeText(QStringLiteral("directory"), folder);
                s.writeText(QStringLiteral("filter"), filter);
            });
        stat.readStat();
        // A remembered filter that is not among the present ones is replaced by the PNG type, or
        // by the first type if PNG is not readable.
        if (!filters.contains(filter)) {
            const qsizetype png = formats.indexOf(QByteArray("png"));
            filter = filters.value(png < 0 ? 0 : png);
        }
        const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open image file"), folder,
                                                          filters.join(QStringLiteral(";;")), &filter);
        // A cancelled box returns before folder is changed and before anything is written, so the
        // remembered folder stays.
        if (path.isEmpty())
            return;
        folder = QFileInfo(path).absolutePath();
        try {
            stat.writeStat();
        } catch (const kit::StatFileError &) {
            // the folder is not remembered; the picture is still read
        }
        // If the box returns a filter that is not in the list, indexOf gives -1 and value gives an
        // empty format; the image is then loaded without one and Qt works out the type.
        const QByteArray format = formats.value(filters.indexOf(filter));
        QImage img;
        if (!img.load(path, format.isEmpty() ? nullptr : format.constData()))
            throw KelvoError(QStringLiteral("Cannot read the image \"%1\".").arg(path));
        // Whatever format the file had, the property receives PNG bytes, so code that reads the
        // property has a single encoding to deal with when the picture was taken here.
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        setvalue(png);
    }
};

// ---------------------------------------------------------------- objects

class tclasspropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    uint initialstate() const override { return tpropeditor::initialstate() | pes_ordinal | pes_haschildren; }
    // Instances whose object is null are left out, so the result can be shorter than props and its
    // positions need not match those of props.
    std::vector<PropertyObject *> subobjects() const
    {
        std::vector<PropertyObject *> out;
        for (const auto &p : props)
            if (PropertyObject *o = p.propinfo->object(*p.instance))
                out.push_back(o);
        return out;
    }
    QString valuetext() const override
    {
        PropertyObject *o = props[0].propinfo->object(*props[0].instance);
        return o ? '<' + o->classinfo().name + '>' : QStringLiteral("<nil>");
    }
    propeditorarty childeditors() override
    {
        const auto subs = subobjects();
        // Nested rows appear only when every selected instance has the object. With one of them
        // null, the rows would edit a part of the selection while seeming to edit all of it.
        if (subs.size() != props.size())
            return {};
        return getproperties(ctx, subs, this);
    }
};

// One item of an object array.
class tclasselementeditor : public tpropeditor
{
public:
    // The row keeps pointers to the items themselves, one for each selected instance, and passes
    // no props to the base class. It does not own the items. setitems empties and refills the
    // list, so these pointers are good only until the list is next rebuilt.
    tclasselementeditor(const propeditorcontext &c, std::vector<PropertyObject *> items, tpropeditor *parent, int index)
        : tpropeditor(c, {}, parent), m_items(std::move(items)), m_index(index)
    {
        name = QString::number(index);
    }
    uint initialstate() const override
    {
        return tpropeditor::initialstate() | pes_ordinal | pes_haschildren | pes_selectable;
    }
    QString valuetext() const override
    {
        return m_items.empty() ? QStringLiteral("<nil>") : '<' + m_items[0]->classinfo().name + '>';
    }
    bool valuesagree() const override { return true; }
    // The properties below the item are those shared by the items at this index in all selected
    // lists, so an edit there reaches each of them.
    propeditorarty childeditors() override { return getproperties(ctx, m_items, this); }
    PropertyObject *item(int i = 0) const { return m_items[size_t(i)]; }
    int index() const { return m_index; }
    std::vector<menuitem> addmenuitems() override;
    bool canstartdrag() const override { return true; }
    bool acceptsdrop(const tpropeditor &dragged) const override;
    void dropon(tpropeditor &dragged) override;

protected:
    std::vector<PropertyObject *> m_items;
    int m_index;
};

// The items of a list as the template file holds them: each item's stored
// properties.
using itemtextsty = QList<QList<kit::ObjProperty>>;

// Gives a copy that does not depend on the items any more. The list operations change this copy
// and hand it to setitems, which may then discard the old items.
itemtextsty itemtexts(const propinstancety &p)
{
    itemtextsty out;
    for (int i = 0; i < p.propinfo->count(*p.instance); ++i) {
        QList<kit::ObjProperty> item;
        writeproperties(*p.propinfo->item(*p.instance, i), QString(), item);
        out << item;
    }
    return out;
}

// The list made again of new items, each given its stored properties as a
// template file gives them (an empty list of properties: a new item).
// A count of items the list's property does not allow is refused.
void checkcount(const propinstancety &p, qint64 n)
{
    if (!allowedvalue(*p.propinfo, n))
        throw KelvoError(QStringLiteral("Invalid property value: %1.%2")
                             .arg(p.instance->classinfo().name, p.propinfo->name));
}

// The count is checked before the list is emptied, so a refused count leaves the items alone.
// Emptying first makes sure that the items are new and do not keep properties the stored copy does
// not mention. The loading scope lasts to the end of the function and so covers both steps.
void setitems(const propinstancety &p, const itemtextsty &items)
{
    checkcount(p, qint64(items.size()));
    LoadingScope loading;
    p.propinfo->setcount(*p.instance, 0);
    readproperty(*p.instance, p.propinfo->name, kit::ObjValue::ofCollection(items));
}

// Edits a list of objects. Moving, inserting, deleting and pasting take the stored properties out
// with itemtexts, change them and rebuild the list with setitems, while typing a count calls
// setcount directly. Item rows made earlier then no longer fit the list.
class tpersistentarraypropeditor : public tpropeditor
{
public:
    using tpropeditor::tpropeditor;
    // Item `from` moved to position `to` in the list of every instance.
    void moveitem(int from, int to)
    {
        for (const auto &p : props) {
            itemtextsty items = itemtexts(p);
            // Lists too short for either position are skipped, while the longer ones in the
            // selection are still changed. In a list A, B, C, moving 0 to 2 gives B, C, A, so the
            // item ends at the index it was dropped on.
            if (from < 0 || to < 0 || from >= items.size() || to >= items.size() || from == to)
                continue;
            items.move(from, to);
            setitems(p, items);
        }
        notifymodified();
    }
    // A new item at `at` of instance 0's list (every other instance keeps its
    // items).
    void insertitem(int at)
    {
        itemtextsty items = itemtexts(props[0]);
        // An index equal to the count appends. The clamp brings positions outside the list to its
        // nearest end, and the empty property list stands for an item with its initial values.
        items.insert(std::clamp(at, 0, int(items.size())), QList<kit::ObjProperty>());
        setitems(props[0], items);
        notifymodified();
    }
    void deleteitem(int at)
    {
        itemtextsty items = itemtexts(props[0]);
        // An index outside the list returns without rebuilding it and without reporting a change.
        if (at < 0 || at >= items.size())
            return;
        items.removeAt(at);
        setitems(props[0], items);
        notifymodified();
    }
    void pasteitem(int at, const QList<kit::ObjProperty> &item)
    {
        itemtextsty items = itemtexts(props[0]);
        if (at < 0 || at >= items.size())
            return;
        // Pasting overwrites the item at this position; the list keeps its length and the old
        // item's properties are gone.
        items[at] = item;
        setitems(props[0], items);
        notifymodified();
    }
    std::vector<menuitem> addmenuitems() override
    {
        // The count is taken when the entry is chosen and not when the menu is made, so the item
        // goes to the end of the list as it is then.
        return {{QStringLiteral("Append Item"), [this] { insertitem(count()); }}};
    }
    uint initialstate() const override { return tpropeditor::initialstate() | pes_rebuild | pes_haschildren; }
    int count(int i = 0) const { return props[size_t(i)].propinfo->count(*props[size_t(i)].instance); }
    QString valuetext() const override { return QString::number(count()); }
    // Only the lengths are compared. Lists with the same number of different items agree, because
    // the row shows nothing but the count.
    bool valuesagree() const override
    {
        for (int i = 1; i < instancecount(); ++i)
            if (count(i) != count(0))
                return false;
        return true;
    }
    void setvaluetext(const QString &text) override
    {
        // The new count is tested against all selected lists before the user is asked and before
        // the first list changes. Going from 5 items to 2 asks about items 2 to 4, since items
        // count from 0. The question goes by the list of instance 0, even when the others are
        // longer.
        const qint64 n = parseinteger(text);
        if (n < 0 || n > 10000)
            throw KelvoError(QStringLiteral("Invalid value '%1'.").arg(text));
        // no more items than the template file is read back with
        for (const auto &p : props)
            checkcount(p, n);
        // fewer items: the ones past the new count go, once the user lets them
        if (n < count() && kit::okcancelbox(QStringLiteral("Do you wish to delete items %1 to %2?")
                                                .arg(n)
                                                .arg(count() - 1),
                                            QStringLiteral("CONFIRMATION")) != QMessageBox::Ok)
            return;
        for (const auto &p : props)
            p.propinfo->setcount(*p.instance, int(n));
        notifymodified();
    }
    // Lets a derived list editor supply its own kind of item row. The caller runs init on the
    // result, so an override only has to construct it.
    virtual std::unique_ptr<tpropeditor> itemeditor(std::vector<PropertyObject *> items, int index)
    {
        return std::make_unique<tclasselementeditor>(ctx, std::move(items), this, index);
    }
    propeditorarty childeditors() override
    {
        propeditorarty out;
        int n = count();
        // An item row needs an item from each selected list, so the shortest list sets the number
        // of rows: lists of 4 and 2 items show two.
        for (int i = 1; i < instancecount(); ++i)
            n = std::min(n, count(i));
        for (int j = 0; j < n; ++j) {
            std::vector<PropertyObject *> items;
            for (const auto &p : props)
                items.push_back(p.propinfo->item(*p.instance, j));
            auto e = itemeditor(std::move(items), j);
            e->init();
            out.push_back(std::move(e));
        }
        return out;
    }
};

std::vector<tpropeditor::menuitem> tclasselementeditor::addmenuitems()
{
    // The entries act on the list and not on the item, so a row whose parent is no list editor
    // offers none.
    auto *list = dynamic_cast<tpersistentarraypropeditor *>(parent);
    if (!list || m_items.empty())
        return {};
    // The insert entries carry the list and the index by value. The delete, copy and paste entries
    // also use this row, so it must still exist when one of them is chosen.
    std::vector<menuitem> out{
        {QStringLiteral("Insert Item"), [list, i = m_index] { list->insertitem(i); }},
        {QStringLiteral("Append Item"), [list, i = m_index] { list->insertitem(i + 1); }},
        {QStringLiteral("Delete Item"),
         [this, list] {
             if (kit::questionbox(QStringLiteral("Do you wish to delete %1?").arg(valuetext()),
                                  QStringLiteral("CONFIRMATION"), QMessageBox::Yes) == QMessageBox::Yes)
                 list->deleteitem(m_index);
         }},
        {QStringLiteral("Copy"),
         [this] {
             if (!ctx.designer)
                 return;
             // The clipboard keeps stored properties together with the class name and no pointer
             // to the item, so a copy remains usable after the item is deleted or its list
             // rebuilt.
             QList<kit::ObjProperty> stored;
             writeproperties(*m_items[0], QString(), stored);
             ctx.designer->itemclipboard = tdesignsurface::itemcopy{m_items[0]->classinfo().name, stored};
         },
         false},
    };
    // a copy of an item of another kind is not offered
    if (ctx.designer && ctx.designer->itemclipboard &&
        ctx.designer->itemclipboard->classname == m_items[0]->classinfo().name)
        out.push_back({QStringLiteral("Paste"), [this, list] {
                           list->pasteitem(m_index, ctx.designer->itemclipboard->properties);
                       }});
    return out;
}

// An item can be dropped only on another item of the same list. The test also establishes the
// types of both the dragged row and the parent, and the unchecked casts in dropon rely on that.
bool tclasselementeditor::acceptsdrop(const tpropeditor &dragged) const
{
    return &dragged != this && dynamic_cast<const tclasselementeditor *>(&dragged) && dragged.parent == parent &&
           dynamic_cast<tpersistentarraypropeditor *>(parent);
}

void tclasselementeditor::dropon(tpropeditor &dragged)
{
    if (acceptsdrop(dragged))
        static_cast<tpersistentarraypropeditor *>(parent)->moveitem(
            static_cast<tclasselementeditor &>(dragged).m_index, m_index);
}

// A group of properties with a common prefix before "_".
class trecordpropeditor : public tpropeditor
{
public:
    trecordpropeditor(const propeditorcontext &c, const QString &groupname, propeditorarty members, tpropeditor *parent)
        : tpropeditor(c, {}, parent), m_members(std::move(members))
    {
        name = groupname;
    }
    uint initialstate() const override { return pes_haschildren; }
    QString valuetext() const override { return QStringLiteral("_"); }
    bool valuesagree() const override { return true; }
    // Hands the member rows over and leaves this group empty, so a second call returns nothing
    // unless setmembers has filled it again.
    propeditorarty childeditors() override { return std::move(m_members); }
    // The members need a pointer to their group and the group needs the members. The group is
    // therefore made empty, the members are pointed at it, and they are handed in here.
    void setmembers(propeditorarty members) { m_members = std::move(members); }

private:
    propeditorarty m_members;
};

// ---------------------------------------------------------------- registry

struct registration {
    PropKind kind;
    // Null fits properties of whatever class; otherwise the class of the object, or of a list's
    // first item, must be this one or derive from it.
    const ClassInfo *typeclass;
    // Null fits whatever object holds the property; otherwise that object's class must be this one
    // or derive from it.
    const ClassInfo *owner;
    QString name;  // upper case
    // Breaks a tie between registrations that fit equally well; the higher number wins.
    int depth;
    propeditorfactory factory;
};

// A static inside the function is created on first use, so registrations made while other static
// objects are still being set up find a ready list.
std::vector<registration> &registry()
{
    static std::vector<registration> r;
    return r;
}

// Makes the factory for an editor class that can be constructed from context, props and parent.
// Rows that need more, such as a bit or an index, cannot be registered this way and are created by
// their parent row.
template <class E>
propeditorfactory make()
{
    return [](const propeditorcontext &c, propinstancearty p, tpropeditor *parent) -> std::unique_ptr<tpropeditor> {
        return std::make_unique<E>(c, std::move(p), parent);
    };
}

// Changes ASCII letters only, so the result does not depend on the language set on the machine.
// Registered and looked-up names both pass through here and are then compared exactly.
QString upper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 32);
    return out;
}

// Counts the steps from a class up to a base: 0 for the class itself, 1 for its direct base.
// Classes with equal names count as the same. The large number means unrelated and is tested for
// by geteditorclass, so both places must use the same value. A null start gives unrelated as well;
// the target must not be null.
int classdistance(const ClassInfo *from, const ClassInfo *to)
{
    int n = 0;
    for (const ClassInfo *c = from; c; c = c->base, ++n)
        if (c == to || (c->name == to->name))
            return n;
    return 0x40000000;
}

// The initialiser runs the registrations before the program's own code needs them. None of them
// names a class or a property, so each fits all properties of its kind and serves as the fallback
// when nothing more specific is registered.
bool g_framework = [] {
    registerpropertyeditor(PropKind::Integer, nullptr, nullptr, {}, 1, make<tordinalpropeditor>());
    registerpropertyeditor(PropKind::Real, nullptr, nullptr, {}, 1, make<trealpropeditor>());
    registerpropertyeditor(PropKind::Enum, nullptr, nullptr, {}, 2, make<tenumpropeditor>());
    registerpropertyeditor(PropKind::Boolean, nullptr, nullptr, {}, 2, make<tbooleanpropeditor>());
    registerpropertyeditor(PropKind::Text, nullptr, nullptr, {}, 2, make<tmsestringpropeditor>());
    registerpropertyeditor(PropKind::Color, nullptr, nullptr, {}, 3, make<tcolorpropeditor>());
    registerpropertyeditor(PropKind::Set, nullptr, nullptr, {}, 2, make<tsetpropeditor>());
    registerpropertyeditor(PropKind::Binary, nullptr, nullptr, {}, 3, make<tbitmappropeditor>());
    registerpropertyeditor(PropKind::Object, nullptr, nullptr, {}, 1, make<tclasspropeditor>());
    registerpropertyeditor(PropKind::Collection, nullptr, nullptr, {}, 3, make<tpersistentarraypropeditor>());
    return true;
}();

}  // namespace

// Later registrations do not remove earlier ones; both stay and geteditorclass weighs them. At
// equal rank and depth the later one wins, so the order of the calls matters then.
void registerpropertyeditor(PropKind kind, const ClassInfo *typeclass, const ClassInfo *owner, const QString &name,
                            int depth, propeditorfactory factory)
{
    registry().push_back({kind, typeclass, owner, upper(name), depth, std::move(factory)});
}

// Picks the registration that fits best. One that names an owner class, a property or an object
// class is dropped when that condition fails, and the rest are compared in the order they were
// registered. For a cell's expression, the general text editor is taken first and then gives way
// to texpressionpropeditor, which has a nearer owner and the exact name.
propeditorfactory geteditorclass(const PropInfo &prop, const PropertyObject &instance, const ClassInfo *owner)
{
    (void)g_framework;
    const QString n = upper(prop.name);
    const ClassInfo *type = nullptr;
    if (prop.kind == PropKind::Object) {
        if (PropertyObject *o = prop.object(instance))
            type = &o->classinfo();
    } else if (prop.kind == PropKind::Collection) {
        // An empty list has no item to take a class from, so registrations for an item class do
        // not apply and the general list editor is used until there is an item.
        if (prop.count(instance) > 0)
            type = &prop.item(instance, 0)->classinfo();
    }
    struct {
        propeditorfactory factory;
        // The starting distances exceed what an accepted registration can have, so the first one
        // that fits is taken.
        int namescore = 1, ownerdist = 0x3fffffff, typedist = 0x3fffffff, depth = 0;
    } best;
    for (const registration &r : registry()) {
        if (r.kind != prop.kind)
            continue;
        // A registration without an owner gets 0x3ffffffe, which is farther than a real class
        // distance but nearer than the starting value. It is therefore accepted, yet loses to a
        // registration that names a fitting owner.
        const int ownerdist = r.owner ? (owner ? classdistance(owner, r.owner) : 0x40000000) : 0x3ffffffe;
        // 3 for the exact property name, 1 for a registration that names none, 0 for a different
        // name, which rules it out.
        const int namescore = r.name.isEmpty() ? 1 : (r.name == n ? 3 : 0);
        int typedist = 0;
        if (r.typeclass)
            typedist = type ? classdistance(type, r.typeclass) : 0x40000000;
        if (namescore == 0 || ownerdist == 0x40000000 || typedist == 0x40000000)
            continue;
        bool replace = false;
        // A nearer owner wins without a property name, even over an exact name registered for a
        // more distant owner. The next cases need an owner at least as near: a better name wins
        // first, then the nearer object class, then the depth. With a TxoTabulatorItem as first
        // item, the general list editor and treptabulatorseditor tie up to the depth, where 4
        // beats 3.
        if (best.ownerdist > ownerdist && namescore == 1)
            replace = true;
        else if (best.ownerdist >= ownerdist && best.namescore < namescore)
            replace = true;
        else if (best.ownerdist >= ownerdist && best.namescore == namescore && best.typedist > typedist)
            replace = true;
        else if (best.ownerdist >= ownerdist && best.namescore == namescore && best.typedist == typedist &&
                 r.depth >= best.depth)
            replace = true;
        if (replace)
            best = {r.factory, namescore, ownerdist, typedist, r.depth};
    }
    // A kind without a fitting registration still gets a row. It is the plain tpropeditor, which
    // ignores typed text.
    if (!best.factory)
        return make<tpropeditor>();
    return best.factory;
}

// ---------------------------------------------------------------- common properties

namespace {

// The name row of a page or template.
struct NameInfo {
    // Only the getter is set, so the inherited setvalue would skip this property; tnamepropeditor
    // does the writing, together with the checks a name needs.
    PropInfo info;
    NameInfo()
    {
        info.name = QStringLiteral("Name");
        info.kind = PropKind::Text;
        info.get = [](const PropertyObject &o) { return QVariant(o.objectname); };
    }
};
// There is one object for the life of the program, because getproperties recognises the name row
// by comparing this address.
const PropInfo &nameprop()
{
    static NameInfo n;
    return n.info;
}

bool isdesigncomponent(const PropertyObject *o)
{
    return dynamic_cast<const TxoPage *>(o) || dynamic_cast<const TxoReportTemplate *>(o);
}

// Expects a list sorted by caption, so that rows with the same prefix are neighbours.
// "Lookup_Buffer" and "Lookup_KeyFieldNo" become "Buffer" and "KeyFieldNo" below a row "Lookup".
// Rows without an underscore pass through in their place.
propeditorarty group(propeditorarty list, const propeditorcontext &ctx, tpropeditor *parent)
{
    propeditorarty out;
    for (size_t i = 0; i < list.size();) {
        const QString cap = list[i]->caption();
        const int us = cap.indexOf('_');
        if (us < 0) {
            out.push_back(std::move(list[i]));
            ++i;
            continue;
        }
        // The underscore stays in the prefix, so a caption such as "LookupMode" is not drawn into
        // the group "Lookup". The first row always fits its own prefix, so the inner loop moves on
        // by at least one.
        const QString prefix = cap.left(us + 1);
        propeditorarty members;
        while (i < list.size() && list[i]->caption().startsWith(prefix)) {
            list[i]->name = list[i]->caption().mid(prefix.size());
            members.push_back(std::move(list[i]));
            ++i;
        }
        auto rec = std::make_unique<trecordpropeditor>(ctx, prefix.left(prefix.size() - 1), propeditorarty{}, parent);
        for (auto &m : members)
            m->parent = rec.get();
        // What remains of a caption may hold another underscore, so the members are grouped again:
        // "A_B_C" becomes C inside B inside A. In the deeper call, rows that go into an inner
        // group have their parent changed to that group.
        members = group(std::move(members), ctx, rec.get());
        // Follows the recursion, so that the flag also reaches inner groups made there. Their init
        // has run by then and would have overwritten it.
        for (auto &m : members)
            m->state |= pes_ownedbyparent;
        rec->setmembers(std::move(members));
        rec->init();
        out.push_back(std::move(rec));
    }
    return out;
}

}  // namespace

propeditorarty getproperties(const propeditorcontext &ctx, const std::vector<PropertyObject *> &objects,
                             tpropeditor *parent)
{
    if (objects.empty())
        return {};
    // The reference: the object with the fewest properties.
    std::vector<std::vector<const PropInfo *>> lists;
    for (PropertyObject *o : objects) {
        std::vector<const PropInfo *> l = o->classinfo().properties();
        // A name row is offered only for one selected page or template and only at the top level.
        // With several selected there is no name they could share, and objects nested in a
        // property are not renamed here. The list is a copy, so the class's own list stays as it
        // is.
        if (isdesigncomponent(o) && !parent && objects.size() == 1)
            l.insert(l.begin(), &nameprop());
        lists.push_back(std::move(l));
    }
    // A property shared by all objects must also be in the shortest list, so walking that one is
    // enough and takes the fewest steps.
    size_t ref = 0;
    for (size_t i = 1; i < lists.size(); ++i)
        if (lists[i].size() < lists[ref].size())
            ref = i;
    propeditorarty editors;
    for (const PropInfo *p : lists[ref]) {
        propinstancearty inst(objects.size());
        bool common = true;
        for (size_t i = 0; i < objects.size() && common; ++i) {
            const PropInfo *match = nullptr;
            for (const PropInfo *q : lists[i])
                if (q->name == p->name && q->kind == p->kind && q->names == p->names) {
                    match = q;
                    break;
                }
            common = match != nullptr;
            // Each object keeps its own PropInfo, because the accessors may differ between classes
            // even where the property looks the same.
            inst[i] = {objects[i], match};
        }
        if (!common)
            continue;
        std::unique_ptr<tpropeditor> e;
        if (p == &nameprop()) {
            e = std::make_unique<tnamepropeditor>(ctx, std::move(inst), parent);
        } else {
            propeditorcontext c = ctx;
            // The editor is chosen by the class of the first selected object, so the order of the
            // selection can decide which one is used when the classes differ.
            e = geteditorclass(*p, *objects[0], &objects[0]->classinfo())(c, std::move(inst), parent);
        }
        e->init();
        editors.push_back(std::move(e));
    }
    // Both steps below depend on this order: the removal of doubles compares neighbours, and group
    // collects neighbouring rows. Equal captions keep the order of the property list, so the first
    // of them is the one that stays.
    std::stable_sort(editors.begin(), editors.end(), [](const auto &a, const auto &b) {
        return a->caption().compare(b->caption(), Qt::CaseInsensitive) < 0;
    });
    propeditorarty unique;
    for (auto &e : editors)
        if (unique.empty() || unique.back()->caption().compare(e->caption(), Qt::CaseInsensitive) != 0)
            unique.push_back(std::move(e));
    return group(std::move(unique), ctx, parent);
}

// ================================================================ report editors

namespace {

// The report comes from the component being designed, not from the edited object, so it is also
// found for items deep inside a page. It is null for other components, and the callers test for
// that.
TKelvo *reportof(const tpropeditor &e)
{
    if (auto *t = dynamic_cast<TxoReportTemplate *>(e.ctx.component))
        return t->report();
    if (auto *p = dynamic_cast<TxoPage *>(e.ctx.component))
        return p->report;
    return nullptr;
}

class tdatasourcepropeditor : public tstringpropeditor
{
public:
    using tstringpropeditor::tstringpropeditor;
    uint initialstate() const override
    {
        return tstringpropeditor::initialstate() | pes_rebuild | pes_refreshonchange | pes_valuelist |
               pes_sortedlist | pes_allselected;
    }
    QStringList valuelist() const override
    {
        QStringList out;
        TKelvo *r = reportof(*this);
        if (r && r->getdatasources())
            for (const auto &item : r->getdatasources()->items())
                if (item.datasource())
                    out << item.datasource()->name();
        return out;
    }
};

class tlookupbufferpropeditor : public tdatasourcepropeditor
{
public:
    using tdatasourcepropeditor::tdatasourcepropeditor;
    QStringList valuelist() const override
    {
        QStringList out;
        TKelvo *r = reportof(*this);
        if (r && r->getlookupbuffers())
            for (int i = 0; i < r->getlookupbuffers()->count(); ++i)
                if (kit::LookupBuffer *b = r->getlookupbuffers()->getitem(i).lookupbuffer())
                    out << b->objectName();
        return out;
    }
};

// Null stands for several cases alike: no report, an empty name, an unknown name, a source of
// another class or one without a dataset. The editors then simply offer no list.
kit::DataSet *kitdatasetof(TKelvo *r, const QString &source)
{
    if (!r || source.isEmpty())
        return nullptr;
    auto *s = dynamic_cast<tkelvodatasource *>(r->finddatasource(source));
    return s ? s->kitdataset() : nullptr;
}

// The kinds a key field may be: texts (the kit's String also holds fixed-
// length, wide and GUID texts), whole numbers (Integer also holds the small
// and word kinds, LargeInt the 64-bit ones), yes/no and memos.
bool keyfieldtype(kit::FieldType t)
{
    using kit::FieldType;
    return t == FieldType::String || t == FieldType::Integer || t == FieldType::LargeInt ||
           t == FieldType::Boolean || t == FieldType::Memo;
}

// The data source whose names a property of `o` offers: a tree band's key
// field is a field of its node row's data and its detail parameter one of
// its detail row's query; a cell or a row names its own data source.
QString sourcefor(PropertyObject *o, const QString &prop)
{
    if (auto *band = dynamic_cast<TxoTreeBand *>(o)) {
        if (prop.compare(QLatin1String("KeyFieldHeader"), Qt::CaseInsensitive) == 0)
            return band->MasterHeader()->DataSource();
        if (prop.compare(QLatin1String("DetailParams"), Qt::CaseInsensitive) == 0)
            return band->Detail()->DataSource();
        // Other properties of a tree band have no source here, so their editors show no choices
        // and still take typed text.
        return {};
    }
    // The class is asked first whether it has the property at all, because these editors are
    // registered by property name and can meet objects that have none.
    if (!o->classinfo().find(QStringLiteral("DataSource")))
        return {};
    return o->property(QStringLiteral("DataSource")).toString();
}

// The field names of the data source the property draws on (see
// sourcefor); key-field properties offer key types only.
class tdbfieldnamepropeditor : public tstringpropeditor
{
public:
    using tstringpropeditor::tstringpropeditor;
    kit::DataSet *dataset() const
    {
        // Only a single selected object is served; several could draw on different data sources,
        // and a shared list would offer fields that some of them lack.
        if (props.size() != 1)
            return nullptr;
        return kitdatasetof(reportof(*this), sourcefor(props[0].instance, name));
    }
    uint initialstate() const override
    {
        // Whether there is a list is settled when the row is initialised, while the names are read
        // again whenever valuelist is called. A data source assigned later therefore needs a new
        // init before the list flags appear.
        return tstringpropeditor::initialstate() | (dataset() ? pes_valuelist | pes_sortedlist : 0);
    }
    QStringList valuelist() const override
    {
        QStringList out;
        kit::DataSet *ds = dataset();
        if (!ds)
            return out;
        // DataField itself offers all fields; the other properties registered with this editor are
        // keys or grouping fields and are limited by keyfieldtype.
        const bool keys = name.compare(QLatin1String("DataField"), Qt::CaseInsensitive) != 0;
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (!keys || keyfieldtype(ds->field(i)->type()))
                out << ds->field(i)->name();
        return out;
    }
};

// The parameter names of the query the property draws on: the detail row's
// own for its Param, the detail row's for a tree band's DetailParams.
class tdbparamnamepropeditor : public tstringpropeditor
{
public:
    using tstringpropeditor::tstringpropeditor;
    kit::SqlQuery *query() const
    {
        if (props.size() != 1)
            return nullptr;
        // A dataset that is no SqlQuery gives null through the cast, and the row then stays a
        // plain text row.
        return dynamic_cast<kit::SqlQuery *>(kitdatasetof(reportof(*this), sourcefor(props[0].instance, name)));
    }
    uint initialstate() const override
    {
        return tstringpropeditor::initialstate() | (query() ? pes_valuelist | pes_sortedlist : 0);
    }
    QStringList valuelist() const override
    {
        QStringList out;
        if (kit::SqlQuery *q = query())
            for (int i = 0; i < q->params().count(); ++i)
                out << q->params().at(i).name;
        return out;
    }
};

class texpressionpropeditor : public tmsestringpropeditor
{
public:
    using tmsestringpropeditor::tmsestringpropeditor;
    void openeditor() override
    {
        // The expression dialog over the report's evaluator; cancel keeps
        // the text.
        const QString text = unescapevaluetext(valuetext());
        rules::tkelvoevaldialog dialog;
        if (TKelvo *r = reportof(*this)) {
            dialog.setevaluator(r->evaluator());
            dialog.setdatasource(r->getdatasources());
        }
        // The dialog receives the real text, with its line breaks, while the row's text form is
        // escaped. That is why it is unescaped on the way in and escaped again on the way out.
        // Unchanged text is not stored, so merely looking at an expression does not mark the
        // design as modified.
        dialog.setexpression(text);
        if (dialog.execute() && dialog.expression() != text)
            setvaluetext(escapevaluetext(dialog.expression()));
    }
};

class trepformatpropeditor : public tmsestringpropeditor
{
public:
    using tmsestringpropeditor::tmsestringpropeditor;
    // Starts from the flags of tstringpropeditor and skips those of the direct base, so the row
    // gets a list of formats instead of the dialog flag.
    uint initialstate() const override { return tstringpropeditor::initialstate() | pes_valuelist; }
    QStringList valuelist() const override
    {
        return {QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("#.##"), QStringLiteral("#,##0.00"),
                QStringLiteral("#,##0.00;(#,##0.00)"), QStringLiteral("#,##0;(#,##0)"),
                QStringLiteral("#,##0.00;;Zero"), QStringLiteral("0.000E+00"), QStringLiteral("#.###E-0"),
                QStringLiteral("c"), QStringLiteral("ddddd"), QStringLiteral("t"), QStringLiteral("tt"),
                QStringLiteral("yyyy/mm/dd hh:nn:ss"), QStringLiteral("yy/mm/dd hh:nn:ss"),
                QStringLiteral("yyyy/mm/dd"), QStringLiteral("yy/mm/dd"), QStringLiteral("dd/mm/yyyy hh:n:ss"),
                QStringLiteral("dd/mm/yy hh:nn:s"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yy"),
                QStringLiteral("hh:nn:ss am/pm"), QStringLiteral("hh:nn:ss a/p"), QStringLiteral("h:n:s am/pm"),
                QStringLiteral("h:n:s a/p")};
    }
};

// The kind of a lookup buffer's field, from its dataset's field type.
int fieldkind(kit::FieldType t)
{
    using kit::FieldType;
    // Yes/no fields count as integers, and dates and times as floating-point numbers. Types not
    // named here are treated as text.
    switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean: return lk_Integer;
    case FieldType::LargeInt: return lk_int64;
    case FieldType::Float:
    case FieldType::FixedPoint:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return lk_Float;
    default: return lk_Text;
    }
}
// Kinds numbered from lk_Float upward count as one, so this relies on the order of the enum: a new
// kind placed above lk_Float is treated like it.
int storagekind(int kind) { return kind >= lk_Float ? lk_Float : kind; }

// The lookup field numbers of a cell. The engine reads the number as the
// buffer's column, so the editor offers the columns of the fitting kind by
// name and stores the column: two names always store two numbers.
class tlookupbufferfieldnopropeditor : public tordinalpropeditor
{
public:
    using tordinalpropeditor::tordinalpropeditor;
    uint initialstate() const override
    {
        return tordinalpropeditor::initialstate() | pes_valuelist | pes_sortedlist;
    }
    // Null when the object is no cell, no report can be found, or the cell names no buffer. The
    // cell's own report comes first; the designed component's serves a cell that has none.
    kit::LookupBuffer *buffer() const
    {
        auto *cell = dynamic_cast<TxoTabulatorItem *>(props[0].instance);
        TKelvo *r = cell ? cell->report() : nullptr;
        if (!r)
            r = reportof(*this);
        return cell && r && !cell->Lookup_Buffer().isEmpty() ? r->findlookupbuffer(cell->Lookup_Buffer()) : nullptr;
    }
    // The buffer's columns: name and kind.
    std::vector<std::pair<QString, int>> columns() const
    {
        // The position in this list is the column number that gets stored, so no column may be
        // left out here. Choosing the fitting kinds is left to offered.
        std::vector<std::pair<QString, int>> out;
        kit::LookupBuffer *b = buffer();
        if (!b)
            return out;
        kit::DataSet *ds = b->dataSet();
        for (int i = 0; i < b->fieldCount(); ++i) {
            const QString n = b->fieldName(i);
            kit::Field *f = ds ? ds->fieldByName(n) : nullptr;
            out.push_back({n, f ? fieldkind(f->type()) : int(lk_Text)});
        }
        return out;
    }
    // By default a column fits when it is held the same way as the cell's value type. The key
    // editor overrides this with its own rule.
    virtual bool offered(int kind) const
    {
        auto *cell = dynamic_cast<TxoTabulatorItem *>(props[0].instance);
        return cell && storagekind(kind) == storagekind(cell->Lookup_ValueType);
    }
    QStringList valuelist() const override
    {
        QStringList out;
        for (const auto &[n, kind] : columns())
            if (offered(kind))
                out << n;
        return out;
    }
    QString valuetext() const override
    {
        const qint64 n = getvalue().toLongLong();
        const auto cols = columns();
        // A number outside the columns is shown with empty brackets, such as "7<>", so a stored
        // number stays visible when the buffer is missing or has fewer columns.
        QString label;
        if (n >= 0 && n < qint64(cols.size()))
            label = cols[size_t(n)].first;
        return QString::number(n) + '<' + label + '>';
    }
    void setvaluetext(const QString &typed) override
    {
        QString text = typed.trimmed();
        // "2<NAME>" as shown, or a name, or a number.
        if (const int lt = text.indexOf('<'); lt >= 0 && text.endsWith('>'))
            text = text.mid(lt + 1, text.size() - lt - 2);
        const auto cols = columns();
        // Names are tried before numbers, so a column called "3" is found by its name. Of the
        // shown form "2<NAME>" only NAME counts; the number in front is ignored. The comparison
        // respects letter case.
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].first == text && offered(cols[i].second)) {
                setcolumn(int(i), cols[i].second);
                return;
            }
        bool isnumber = false;
        const int n = text.toInt(&isnumber);
        // A plain number is stored as typed, without looking at the columns, so it can be entered
        // while no buffer is available. Negative numbers change nothing.
        if (isnumber && n >= 0)
            setvalue(n);
        // A name that is not offered changes nothing.
    }
    // Called with the kind of the chosen column so that an override can store it too; the value
    // editor has no use for it.
    virtual void setcolumn(int column, int kind)
    {
        Q_UNUSED(kind);
        setvalue(column);
    }
};

class tlookupbufferkeyfieldnopropeditor : public tlookupbufferfieldnopropeditor
{
public:
    using tlookupbufferfieldnopropeditor::tlookupbufferfieldnopropeditor;
    bool offered(int kind) const override { return kind != lk_Float; }
    QStringList valuelist() const override
    {
        // Integer, 64-bit integer, then text columns.
        QStringList out;
        // One pass for each kind puts the columns in this order, and columns of the same kind keep
        // the order of the buffer.
        for (int k : {int(lk_Integer), int(lk_int64), int(lk_Text)})
            for (const auto &[n, kind] : columns())
                if (kind == k)
                    out << n;
        return out;
    }
    void setcolumn(int column, int kind) override
    {
        // The key's kind goes with the column so that the lookup compares
        // the right way.
        for (const propinstancety &p : props)
            if (auto *cell = dynamic_cast<TxoTabulatorItem *>(p.instance))
                cell->Lookup_KeyType = lookupkindty(kind);
        setvalue(column);
    }
};

// Shows a cell as its position, width and content in place of the bare class name. With several
// lists selected, the text describes the cell of the first one.
class treptabulatoreditor : public tclasselementeditor
{
public:
    using tclasselementeditor::tclasselementeditor;
    QString valuetext() const override
    {
        auto *cell = dynamic_cast<TxoTabulatorItem *>(item());
        return cell ? cellsummary(*cell) : tclasselementeditor::valuetext();
    }
};

// Differs from the general list editor only in the item rows it makes. Counting, moving, inserting
// and deleting are inherited.
class treptabulatorseditor : public tpersistentarraypropeditor
{
public:
    using tpersistentarraypropeditor::tpersistentarraypropeditor;
    std::unique_ptr<tpropeditor> itemeditor(std::vector<PropertyObject *> items, int index) override
    {
        return std::make_unique<treptabulatoreditor>(ctx, std::move(items), this, index);
    }
};

}  // namespace

// Builds the one-line description of a cell. A sum over the field qty at position 10 and width
// 25.5, with raw values 4 and 12, reads "U=10.0;25.5 C=4;12 [SUM(qty)]". A data field takes
// precedence over an expression, and an expression over fixed text.
QString cellsummary(const TxoTabulatorItem &cell)
{
    QString content;
    if (!cell.DataField().isEmpty()) {
        content = cell.DataField();
        TKelvo *r = cell.report();
        kit::LookupBuffer *b = r && !cell.Lookup_Buffer().isEmpty() ? r->findlookupbuffer(cell.Lookup_Buffer()) : nullptr;
        // The column number can be set without regard to the buffer, so it is checked against the
        // field count before the name is fetched.
        if (b && cell.Lookup_ValueFieldNo >= 0 && cell.Lookup_ValueFieldNo < b->fieldCount())
            content += '=' + b->fieldName(int(cell.Lookup_ValueFieldNo));
        if (auto *s = dynamic_cast<const TxoTabulatorItemSummary *>(&cell)) {
            // The wrapping comes last, so the column name added above is inside the brackets of
            // the function. Other summary types show the content bare.
            switch (s->SummaryType) {
            case st_Sum: content = "SUM(" + content + ')'; break;
            case st_Count: content = "COUNT(" + content + ')'; break;
            case st_Average: content = "AVG(" + content + ')'; break;
            default: break;
            }
        }
    } else {
        content = cell.Expression().isEmpty() ? cell.Text : cell.Expression();
    }
    // The content is filled in last on purpose: a "%1" within a cell's text would otherwise be
    // taken for a placeholder by the next arg call.
    return QStringLiteral("U=%1;%2 C=%3;%4 [%5]")
        .arg(QString::number(cell.Position(), 'f', 1), QString::number(cell.Width(), 'f', 1))
        .arg(cell.RAW_PosInChar)
        .arg(cell.RAW_WidthInChar)
        .arg(content);
}

void registerreportpropeditors()
{
    // Further calls do nothing, so several places may ask for the registration without filling the
    // registry with doubles.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The class plays two parts below: as owner it limits an editor to properties of cells, and as
    // type class it recognises lists that hold cells.
    const ClassInfo *cell = &TxoTabulatorItem::staticinfo();
    registerpropertyeditor(PropKind::Text, nullptr, cell, QStringLiteral("expression"), 3, make<texpressionpropeditor>());
    // The name is the complete property name. Editors are chosen before group shortens the
    // captions, so the prefix has to be included here.
    registerpropertyeditor(PropKind::Text, nullptr, nullptr, QStringLiteral("Data_PrintCondition"), 3,
                           make<texpressionpropeditor>());
    registerpropertyeditor(PropKind::Text, nullptr, nullptr, QStringLiteral("lookup_buffer"), 4,
                           make<tlookupbufferpropeditor>());
    registerpropertyeditor(PropKind::Text, nullptr, nullptr, QStringLiteral("datasource"), 3,
                           make<tdatasourcepropeditor>());
    // Bound to the class of the items and not to a property name, so a list of cells gets this
    // editor whatever it is called. The depth must stay above the 3 of the general list editor,
    // which otherwise fits just as well.
    registerpropertyeditor(PropKind::Collection, cell, nullptr, {}, 4, make<treptabulatorseditor>());
    registerpropertyeditor(PropKind::Text, nullptr, nullptr, QStringLiteral("datafield"), 3,
                           make<tdbfieldnamepropeditor>());
    for (const char *n : {"DetailParams", "Param"})
        registerpropertyeditor(PropKind::Text, nullptr, nullptr, QString::fromLatin1(n), 3,
                               make<tdbparamnamepropeditor>());
    for (const char *n : {"Tree_KeyField", "KeyField", "Tree_ParentField", "KeyFieldHeader", "groupfield"})
        registerpropertyeditor(PropKind::Text, nullptr, nullptr, QString::fromLatin1(n), 3,
                               make<tdbfieldnamepropeditor>());
    registerpropertyeditor(PropKind::Text, nullptr, cell, QStringLiteral("format"), 3, make<trepformatpropeditor>());
    // The two lookup numbers have separate names and do not compete with each other. Both beat the
    // general integer editor through the nearer owner and the exact name, so the depth does not
    // decide here.
    registerpropertyeditor(PropKind::Integer, nullptr, cell, QStringLiteral("Lookup_KeyFieldNo"), 3,
                           make<tlookupbufferkeyfieldnopropeditor>());
    registerpropertyeditor(PropKind::Integer, nullptr, cell, QStringLiteral("Lookup_ValueFieldNo"), 2,
                           make<tlookupbufferfieldnopropeditor>());
}

}  // namespace kelvo
