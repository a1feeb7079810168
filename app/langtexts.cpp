/*
 * Holds the current language's texts in one shared object and parses the text format they are
 * written in. parselangsource builds a separate tlangsource and touches no shared state;
 * loadsource and loadtable then put texts into the hashes. The free lookup functions read those
 * hashes through instance(), so a language change shows at the next lookup. The text language is
 * stored apart from the tables, and of the lookups only getreportfile depends on it.
 */
#include "app/langtexts.h"

#include <QHash>
#include <stdexcept>

tlangtexts &tlangtexts::instance()
{
    static tlangtexts t;
    return t;
}

// value() gives an empty string for a missing key and, unlike operator[] on a mutable hash, adds
// no entry. The enum value is the array index.
QString tlangtexts::text(texttable table, const QString &key) const
{
    return tables_[static_cast<int>(table)].value(key);
}

void tlangtexts::settext(texttable table, const QString &key, const QString &value)
{
    tables_[static_cast<int>(table)].insert(key, value);
}

void tlangtexts::clear(texttable table)
{
    tables_[static_cast<int>(table)].clear();
}

// Empties the four tables but leaves the text language alone, so getreportfile keeps working.
void tlangtexts::clearall()
{
    for (auto &t : tables_)
        t.clear();
}

int tlangtexts::count(texttable table) const
{
    return static_cast<int>(tables_[static_cast<int>(table)].size());
}

namespace {

// Works in one pass from left to right, so an escaped backslash cannot combine with the letter
// after it: the characters \\n become a backslash and an n, not a line break. An unknown escape
// such as \q yields just q, and a lone backslash at the end is kept.
QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == 'n')
                out += '\n';
            else if (n == 't')
                out += '\t';
            else
                out += n;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

tlangsource parselangsource(const QString &text)
{
    tlangsource src;
    const QStringList lines = text.split('\n');
    int section = -1; // 0..3 tables, 4 common
    // A key given twice in one section is refused: the later text would win
    // silently, and the sources merge line by line between branches.
    QHash<QString, int> firstline[5];
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        // The '#' must be the first character; an indented one is read as an ordinary line.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // Tested before the '=' search, so a text line starting with '[' and ending with ']' is
        // taken as a heading. Section names are case-sensitive, and blanks inside the brackets
        // count.
        if (line.startsWith('[') && line.trimmed().endsWith(']')) {
            const QString name = line.trimmed().mid(1).chopped(1);
            static const char *names[] = {"captions", "labels", "strings", "hints", "common"};
            section = -1;
            for (int i = 0; i < 5; ++i)
                if (name == QLatin1String(names[i]))
                    section = i;
            if (section < 0)
                throw std::runtime_error("text source line " + std::to_string(n + 1) + ": unknown section " +
                                         name.toStdString());
            continue;
        }
        // Splits at the first '=' only: "a=b=c" gives key "a" and text "b=c".
        const qsizetype eq = line.indexOf('=');
        const QString key = line.left(eq).trimmed();
        // a key of blanks only is no key
        if (eq <= 0 || section < 0 || key.isEmpty())
            throw std::runtime_error("text source line " + std::to_string(n + 1) + ": expected key=text");
        // The key is trimmed but the text is not, so blanks around a text survive.
        const QString value = unescape(line.mid(eq + 1));
        const auto seen = firstline[section].constFind(key);
        if (seen != firstline[section].constEnd())
            throw std::runtime_error("text source line " + std::to_string(n + 1) + ": key " + key.toStdString() +
                                     " already given on line " + std::to_string(*seen));
        firstline[section].insert(key, n + 1);
        // Other keys in [common] are accepted and ignored, though duplicates among them are still
        // refused.
        if (section == 4) {
            if (key == QLatin1String("langid"))
                src.langid = value.trimmed();
        } else {
            src.tables[section].append({key, value});
        }
    }
    return src;
}

// Parses before inserting, so a malformed source changes nothing. Unlike loadtable it merges: keys
// absent from the source keep their texts. The id is returned, not set as the text language.
QString tlangtexts::loadsource(const QString &text)
{
    const tlangsource src = parselangsource(text);
    for (int i = 0; i < 4; ++i)
        for (const auto &[k, v] : src.tables[i])
            tables_[i].insert(k, v);
    return src.langid;
}

void tlangtexts::loadtable(texttable table, const QList<QPair<QString, QString>> &rows)
{
    auto &t = tables_[static_cast<int>(table)];
    t.clear();
    for (const auto &[k, v] : rows)
        t.insert(k, v);
}

QString getstr(const QString &key)
{
    return tlangtexts::instance().text(texttable::strings, key);
}

QString getcaption(const QString &key)
{
    return tlangtexts::instance().text(texttable::captions, key);
}

QString getlabel(const QString &key)
{
    return tlangtexts::instance().text(texttable::labels, key);
}

QString gethint(const QString &key)
{
    return tlangtexts::instance().text(texttable::hints, key);
}

// Compares exactly with lower-case ids. While the text language is empty the result is an empty
// name, not a default report.
QString getreportfile(const QString &name)
{
    const QString lang = tlangtexts::instance().textlanguage();
    if (lang == QLatin1String("id"))
        return name + QStringLiteral("-ID.kvo");
    if (lang == QLatin1String("en"))
        return name + QStringLiteral("-EN.kvo");
    return {};
}
