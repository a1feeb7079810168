/*
 * Connects the number and date formats of the options to the data layer and to the editors.
 * installformathooks registers formatvalue and parsevalue for field values and a callback that
 * looks up the default format by field type, and it gives date boxes a similar callback. The
 * callbacks ask for the options on each use, so changed options need no new installation.
 * updatewidgetformats instead copies formats into a single widget. Both registrations are
 * process-wide and stay until removeformathooks clears them.
 */
#include "app/displayformats.h"

#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"

#include <QStringList>

QString toptionformats::display(kit::FieldType type) const
{
    switch (type) {
    case kit::FieldType::Float:
    case kit::FieldType::FixedPoint:
        return dispreal;
    case kit::FieldType::Date:
        return dispdate;
    case kit::FieldType::Time:
        return disptime;
    case kit::FieldType::DateTime:
        // With the initial formats this gives "dd-mm-yyyy hh:nn:ss".
        return dispdate + u' ' + disptime;
    // Whole numbers land here as well, so they get no default format although formatvalue treats
    // them as numbers.
    default:
        return {};
    }
}

QString toptionformats::edit(kit::FieldType type) const
{
    switch (type) {
    case kit::FieldType::Float:
    case kit::FieldType::FixedPoint:
        return editreal;
    case kit::FieldType::Date:
        return editdate;
    case kit::FieldType::Time:
        return edittime;
    case kit::FieldType::DateTime:
        return editdate + u' ' + edittime;
    default:
        return {};
    }
}

QStringList offereddisprealformats()
{
    return {"#,###.##;(#,###.##)", "0",         "0.0",      "0.00",       "0.000",
            "#.#",                 "#.##",      "#.###",    "#,##0",      "#,##0.0",
            "#,##0.00",            "#,##0.00;(#,##0.00)", "#,##0.00;;Zero", "0.000E+00", "#.###E-0"};
}

QStringList offerededitrealformats()
{
    // The first choice is the empty format.
    return {"", "0", "0,00", "##.0,##", "##.0,00", "0.0,00", "0.0,##", "0.00", "##,0.##", "##,0.00", "0,0.00", "0,0.##"};
}

QStringList offereddispdateformats()
{
    return {"dd-mm-yy", "dd-mm-yyyy", "dd-mmm-yy", "dd-mmmm-yyyy", "mm-dd-yy", "mmm, dd yyyy", "mmmm, dd yyyy"};
}

QStringList offerededitdateformats()
{
    return {"dd-mm-yy", "dd-mm-yyyy", "dd-mm-yy", "mm-dd-yy", "mm-dd-yyyy", "ddmmyy", "mmddyy"};
}

QStringList offeredtimeformats()
{
    return {"hh:nn:ss", "hh:nn", "hh:nn:ss am/pm", "hh:nn:ss a/p", "h:n:s am/pm", "h:n:s a/p"};
}

namespace {

// Wider than the kinds display() and edit() know: whole numbers count too, so they are written and
// read by the float functions.
bool isnumber(kit::FieldType t)
{
    switch (t) {
    case kit::FieldType::Float:
    case kit::FieldType::FixedPoint:
    case kit::FieldType::Integer:
    case kit::FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

// The unnamed bool is there for the hook's signature; the text depends on the field type, the
// value and the format alone. Null values give an empty text before any conversion, so they do not
// show as 0.
QString formatvalue(const kit::Field &f, const QVariant &v, const QString &format, bool)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isnumber(f.type()))
        return kit::formatFloat(v.toDouble(), format);
    switch (f.type()) {
    case kit::FieldType::Date:
        return kit::formatDateTime(v.toDate(), format);
    case kit::FieldType::Time:
        return kit::formatDateTime(v.toTime(), format);
    case kit::FieldType::DateTime:
        return kit::formatDateTime(v.toDateTime(), format);
    default:
        return v.toString();
    }
}

// A text that does not read is refused with the format engine's message, as
// an error of the field.
bool parsevalue(const kit::Field &f, const QString &text, const QString &format, QVariant &out)
{
    // True means that out was set, possibly to an invalid QVariant for a text without a value;
    // false means that the field's kind is not handled here and out was left alone.
    try {
        if (isnumber(f.type())) {
            const std::optional<double> d = kit::parseFloat(text, format);
            // No number read is different from 0: the missing optional becomes an invalid
            // QVariant, while "0" becomes a value.
            out = d ? QVariant(*d) : QVariant();
            return true;
        }
        switch (f.type()) {
        case kit::FieldType::Date: {
            // Typed as a person types it: digits only read too, and a text
            // that is no date is refused naming the format to type.
            const QDate d = kit::parseTypedDate(text, format);
            out = d.isValid() ? QVariant(d) : QVariant();
            return true;
        }
        case kit::FieldType::Time: {
            const QTime t = kit::parseTime(text, format);
            out = t.isValid() ? QVariant(t) : QVariant();
            return true;
        }
        case kit::FieldType::DateTime: {
            const QDateTime d = kit::parseDateTime(text, format);
            out = d.isValid() ? QVariant(d) : QVariant();
            return true;
        }
        default:
            return false;
        }
    } catch (const kit::FormatError &e) {
        // The qualified field name goes in front so that the message tells which field refused the
        // text; callers see a DataSetError, not the engine's FormatError.
        throw kit::DataSetError(f.qualifiedName() + QStringLiteral(": ") + e.message());
    }
}

} // namespace

void installformathooks(std::function<std::optional<toptionformats>()> current)
{
    kit::FieldFormatHooks h;
    h.format = formatvalue;
    h.parse = parsevalue;
    // Copied before current is moved into the field callback below; the date box callback needs a
    // function of its own, and current is not to be used after the move.
    const auto pictures = current;
    // Without a source of formats no default callback is set, but values are still written and
    // read through the two hooks.
    if (current)
        h.defaultformat = [current = std::move(current)](const kit::Field &f, bool display) {
            const std::optional<toptionformats> formats = current();
            if (!formats)
                return QString();
            return display ? formats->display(f.type()) : formats->edit(f.type());
        };
    kit::setFieldFormatHooks(h);
    // Date boxes without pictures of their own follow the options too.
    kit::DateEdit::setDefaultPictures([pictures](bool display, bool time) {
        // An empty function must not be called, so it counts as having no options, and the date
        // box gets an empty picture.
        const std::optional<toptionformats> formats = pictures ? pictures() : std::nullopt;
        if (!formats)
            return QString();
        // One callback serves four pictures: time chooses between the time and date formats,
        // display between showing and editing.
        if (time)
            return display ? formats->disptime : formats->edittime;
        return display ? formats->dispdate : formats->editdate;
    });
}

void removeformathooks()
{
    // Empty hooks replace the installed ones, which also drops the copies of the options callback
    // they hold.
    kit::setFieldFormatHooks({});
    kit::DateEdit::setDefaultPictures({});
}

bool updatewidgetformats(QWidget *widget, const toptionformats &formats)
{
    if (auto *e = qobject_cast<kit::DbNumberEdit *>(widget)) {
        // An editor of whole numbers is no real-number editor. One whose
        // dataset is not open yet cannot tell: it keeps no format of its
        // own, and its text follows its field's kind through the options
        // (a real number in their format, a whole number as it is).
        const kit::Field *f = e->link().field();
        if (!f || f->type() == kit::FieldType::Integer || f->type() == kit::FieldType::LargeInt)
            return false;
        // The two formats are tested one by one, so an editor with only an edit format of its own
        // keeps that and takes the display format from the options.
        if (e->editFormat().isEmpty())
            e->setEditFormat(formats.editreal);
        if (e->displayFormat().isEmpty())
            e->setDisplayFormat(formats.dispreal);
        return true;
    }
    // Only the date formats are handed over here; the time formats reach date boxes through the
    // default pictures callback.
    if (auto *e = qobject_cast<kit::DateEdit *>(widget)) {
        if (e->editPictureFormat().isEmpty())
            e->setEditPictureFormat(formats.editdate);
        if (e->pictureFormat().isEmpty())
            e->setPictureFormat(formats.dispdate);
        return true;
    }
    return false;
}
