/*
 * Keeps one table of texts per language code in a process-wide registry and answers lookups from
 * the table of the current code. The English table is built on first use and can not be
 * unregistered, so a lookup has a table to fall back on when the current code is unknown. Captions
 * are looked up by index, while button texts and the delete question come from functions in the
 * table.
 */
#include "kit/stocktexts.h"

#include <QHash>

namespace kit {
namespace {

// The position is the caption's index and must agree with the sc_ constants: sc_cancel is 8 and
// the ninth text is "&Cancel". New texts belong at the end, with the count raised.
const char *const englishcaptions[sc_stockcaptioncount] = {
    "", "is invalid", "Invalid format", "Value required", "Error", "Min", "Max", "Range error", "&Cancel", "&Redo",
    "&Copy", "Cu&t", "&Paste", "&Insert Row", "&Append Row", "&Delete Row", "&Directory", "&Home", "&Up",
    "&New Dir", "&File Name", "&Show hidden files", "&Filter", "Save", "Open", "Name", "Create new directory",
    "File", "exists, overwrite?", "is modified. Save?", "WARNING", "ERROR", "Exception", "System",
    "does not exist", "PASSWORD", "Enter password", "Invalid password!", "can not read directory",
    "Graphic format not supported", "Invalid graphic format", "MS Bitmap", "MS Icon", "JPEG Image", "PNG Image",
    "XPM Image", "PNM Image", "TARGA Image", "TIFF Image", "All", "Confirmation", "Delete record?",
    "Copy record?", "Close", "First", "Prior", "Next", "Last", "Append", "Delete", "Edit", "Post", "Cancel",
    "Refresh", "Edit filter", "Edit filter minimum", "Edit filter maximum", "Reset filter", "Filter on", "Find",
    "Autoedit", "Copy record", "Dialog", "Insert", "Copy", "Paste", "Row insert", "Row append", "Row delete",
    "Undo", "Redo", "Cut", "Select all", "Filter off", "Portrait", "Landscape", "Delete row?",
    "selected rows?", "Single item only", "Copy Cell", "Paste Cell"};

StockTexts english()
{
    StockTexts t;
    for (const char *c : englishcaptions)
        t.captions << QString::fromUtf8(c);
    t.modalresult = [](ModalResult r, bool withshortcut) -> QString {
        switch (r) {
        case ModalResult::Ok: return withshortcut ? QStringLiteral("&OK") : QStringLiteral("OK");
        case ModalResult::Cancel: return withshortcut ? QStringLiteral("&Cancel") : QStringLiteral("Cancel");
        case ModalResult::Yes: return withshortcut ? QStringLiteral("&Yes") : QStringLiteral("Yes");
        case ModalResult::No: return withshortcut ? QStringLiteral("&No") : QStringLiteral("No");
        default: return {};
        }
    };
    t.deleterows = [](int rows) {
        return rows == 1 ? QStringLiteral("Delete selected row?")
                         : QStringLiteral("Delete %1 selected rows?").arg(rows);
    };
    return t;
}

struct Registry {
    QHash<QString, StockTexts> languages{{QStringLiteral("en"), english()}};
    QString current = QStringLiteral("en");
    const StockTexts &texts() const
    {
        // Decided at each lookup, so a language may be selected first and registered later.
        const auto it = languages.constFind(current);
        return it != languages.constEnd() ? *it : *languages.constFind(QStringLiteral("en"));
    }
};

Registry &registry()
{
    // Built on the first call, so static initialisers elsewhere can register texts in whatever
    // order they run.
    static Registry r;
    return r;
}

} // namespace

void registerstocktexts(const QString &language, const StockTexts &texts)
{
    // An existing table for the code is replaced. One registered as "en" needs a modalresult
    // function, since the fallback calls it without a test.
    registry().languages.insert(language, texts);
}

void unregisterstocktexts(const QString &language)
{
    // Removing the current language is allowed: kitlanguage still returns its code while the texts
    // turn English.
    if (language != QLatin1String("en"))
        registry().languages.remove(language);
}

void setkitlanguage(const QString &language)
{
    registry().current = language;
}

QString kitlanguage()
{
    return registry().current;
}

QString stockcaption(int index)
{
    const QStringList &c = registry().texts().captions;
    // A table that is too short gives an empty text here; single captions do not fall back to
    // English.
    return index > 0 && index < c.size() ? c[index] : QString();
}

QString modalresulttext(ModalResult result, bool withshortcut)
{
    const StockTexts &t = registry().texts();
    QString s = t.modalresult ? t.modalresult(result, withshortcut) : QString();
    // A language that gives no text for a result falls back to English.
    if (s.isEmpty() && registry().current != QLatin1String("en"))
        s = registry().languages.value(QStringLiteral("en")).modalresult(result, withshortcut);
    return s;
}

QString deleterowsquestion(int rows)
{
    const StockTexts &t = registry().texts();
    return t.deleterows ? t.deleterows(rows) : QString();
}

} // namespace kit
