/*
 * Keeps a list of lookup buffers that are found by object name, and turns a value into display
 * text by a format picture whose meaning depends on the kind of the value.
 */
#include "reporting/engine/kelvolookupbuffers.h"

#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvodatasources.h"

namespace kelvo {

void tkelvolookupbuffers::add(kit::LookupBuffer *buffer)
{
    tlookupbufferitem item;
    item.setlookupbuffer(buffer);
    m_items.push_back(item);
}

// Entries whose buffer is null are skipped. When two buffers match the name, the one added first
// wins.
kit::LookupBuffer *tkelvolookupbuffers::find(const QString &name) const
{
    for (const auto &item : m_items) {
        kit::LookupBuffer *b = item.lookupbuffer();
        if (b && rules::tkelvodatasources::samename(b->objectName(), name))
            return b;
    }
    return nullptr;
}

// Empty and null values give no text even when a format is set.
QString formatvalue(const rules::EvalValue &value, const QString &format)
{
    using rules::EvalKind;
    const EvalKind k = value.kind();
    if (k == EvalKind::Empty || k == EvalKind::Null)
        return {};
    if (format.isEmpty())
        return value.toText();
    try {
        if (value.isIntegerKind())
            return rules::formatnumberpicture(format, double(value.toInt64()));
        if (k == EvalKind::Single || k == EvalKind::Double || k == EvalKind::Currency) {
            const double d = value.toDouble();
            const QString s = rules::formatnumberpicture(format, d);
            // A number picture that comes back unchanged is taken to hold no number places, so the
            // value is formatted as a date or time instead.
            if (s == format)
                return rules::formatdatetimepicture(format, d);
            return s;
        }
        if (k == EvalKind::Date)
            return rules::formatdatetimepicture(format, value.rawDouble());
        if (k == EvalKind::Boolean)
            return rules::formatnumberpicture(format, value.rawBool() ? 1 : 0);
        // For the remaining kinds the format is a plain prefix: "No. " with the text "12" gives
        // "No. 12".
        return format + value.toText();
    } catch (const rules::EvalError &) {
        return {};  // a value the picture can not show
    }
}

}  // namespace kelvo
