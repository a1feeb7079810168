/*
 * Turns rows of text into delimited lines and reads such files back into a table. Writing goes
 * through csvline, which passes its entries to csventry to decide on quoting. Reading runs from
 * readcsvfile, which takes the raw bytes, through decodetextfile, which makes them text or refuses
 * them, to parsecsv, which splits the text into records. The two directions must agree: what
 * parsecsv skips or refuses outside quotes is what csventry encloses in them. Refusals are thrown
 * as teximerror, so a caller gets a whole table or none.
 */
#include "dataentry/csvtext.h"

#include "app/langtexts.h"

#include <QFile>

#include <iconv.h>

#include <cerrno>

namespace {

// The file row that holds text position pos: line ends outside quotes
// before it, plus one.
int rowat(const QString &text, qsizetype pos)
{
    // A doubled quote flips the state twice and so leaves it unchanged. CR LF counts once, at its
    // LF; a CR alone counts by itself.
    int row = 1;
    bool quoted = false;
    for (qsizetype i = 0; i < pos && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\n'))
            ++row;
        else if (!quoted && c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')))
            ++row;
    }
    return row;
}

// Length of the valid UTF-8 prefix of bytes.
qsizetype validutf8prefix(const QByteArray &bytes)
{
    // Checked by hand because QString::fromUtf8 puts replacement characters in place of bad bytes
    // instead of failing. The result equals the size when all bytes are valid, otherwise it is the
    // offset of the first bad sequence.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int len = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the data is invalid from its lead byte.
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            // Six bits come from each following byte: E2 82 AC starts as 0x2, becomes 0x82 and
            // ends as 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses characters written longer than needed, values beyond Unicode's range and
        // surrogates. C0 80, for example, gives 0, below the minimum of 0x80 for two bytes.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return n;
}

// On a bad sequence the text before it is still returned and bad holds the byte offset; bad stays
// -1 when all was converted. An unknown code page throws before there is a descriptor to close.
QString iconvdecode(const QByteArray &bytes, const QString &codepage, qsizetype &bad)
{
    bad = -1;
    iconv_t cd = iconv_open("UTF-8", codepage.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw teximerror(getstr(QStringLiteral("str_texim_unknowncodepage")).arg(codepage));
    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inleft = static_cast<size_t>(bytes.size());
    char *dst = out.data();
    size_t outleft = static_cast<size_t>(out.size());
    while (inleft > 0) {
        // iconv moves in and dst and lowers both counters as it goes, so after an error they tell
        // how far it got and the loop can resume from there.
        if (iconv(cd, &in, &inleft, &dst, &outleft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) { // cannot happen with four bytes per byte; grow anyway
                // resize may move the buffer, so the write position is kept as an offset and dst
                // is rebuilt from it.
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                outleft = static_cast<size_t>(out.size() - used);
                continue;
            }
            // With 10 bytes given and 4 left unconverted, the bad sequence starts at offset 6.
            bad = bytes.size() - static_cast<qsizetype>(inleft);
            break;
        }
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return QString::fromUtf8(out);
}

// Tab counts as a control character here; callers that allow it make the exception themselves.
bool iscontrolchar(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// The delimiter is never a skippable blank: in a tab-delimited file, skipping tabs would swallow
// empty entries and shift the columns.
bool skippedblank(QChar c, QChar delimiter)
{
    return c != delimiter && (c == QLatin1Char(' ') || c == QLatin1Char('\t'));
}

} // namespace

QString csvrowerror(int row, const QString &what)
{
    return getstr(QStringLiteral("str_texim_rowerror")).arg(QString::number(row), what);
}

QChar delimiterofindex(int index)
{
    // An index outside 0 to 4 falls back to tab.
    static const char delims[] = {'\t', ';', ',', '-', '|'};
    return QLatin1Char(index >= 0 && index < 5 ? delims[index] : '\t');
}

QString csventry(const QString &value, QChar delimiter)
{
    if (value.isEmpty())
        return value;
    // A tab inside the value needs no quotes unless it is the delimiter or comes first, where the
    // reader would skip it.
    bool quote = value.contains(delimiter) || value.contains(QLatin1Char('"')) ||
                 value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t');
    for (qsizetype i = 0; i < value.size() && !quote; ++i)
        quote = iscontrolchar(value[i].unicode()) && value[i] != QLatin1Char('\t');
    if (!quote)
        return value;
    QString v = value;
    // The value 5" pipe; long with delimiter ; is written as "5"" pipe; long".
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString csvline(const QStringList &entries, QChar delimiter)
{
    // A lone empty entry would make an empty line, which a reader skips.
    if (entries.size() == 1 && entries.front().isEmpty())
        return QStringLiteral("\"\"\r\n");
    QString line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += csventry(entries[i], delimiter);
    }
    return line + QLatin1String("\r\n");
}

QStringList importcodepages()
{
    return {QStringLiteral("UTF-8"),     QStringLiteral("CP1252"), QStringLiteral("ISO-8859-1"),
            QStringLiteral("ISO-8859-15"), QStringLiteral("CP437"),  QStringLiteral("CP850")};
}

QString decodetextfile(const QByteArray &bytesIn, const QString &codepage)
{
    // An empty code page name means UTF-8.
    QByteArray bytes = bytesIn;
    const bool utf8 = codepage.isEmpty() || codepage.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    QString text;
    if (utf8) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const qsizetype good = validutf8prefix(bytes);
        if (good < bytes.size()) {
            // The valid part before the bad bytes is decoded only to find the row for the message.
            const QString head = QString::fromUtf8(bytes.left(good));
            throw teximerror(csvrowerror(rowat(head, head.size()),
                                      getstr(QStringLiteral("str_texim_badcodepage")).arg(QStringLiteral("UTF-8"))));
        }
        text = QString::fromUtf8(bytes);
    } else {
        qsizetype bad = -1;
        text = iconvdecode(bytes, codepage, bad);
        if (bad >= 0)
            throw teximerror(csvrowerror(rowat(text, text.size()),
                                      getstr(QStringLiteral("str_texim_badcodepage")).arg(codepage)));
    }
    return text;
}

tcsvtable parsecsv(const QString &text, QChar delimiter)
{
    tcsvtable table;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Raised only once a record is complete, so errors inside a record name row + 1. A quoted
    // entry spanning several lines still belongs to one row.
    int row = 0; // file row of the record being read
    bool header = true;
    const QChar quote = QLatin1Char('"');
    const QChar cr = QLatin1Char('\r'), lf = QLatin1Char('\n');
    while (pos < n) {
        QStringList record;
        // Tells a line holding "" from an empty line, since both give a single empty entry.
        bool quotedentry = false;
        for (;;) {
            while (pos < n && skippedblank(text[pos], delimiter))
                ++pos;
            QString entry;
            if (pos < n && text[pos] == quote) {
                ++pos;
                quotedentry = true;
                for (;;) {
                    if (pos >= n)
                        throw teximerror(csvrowerror(row + 1, getstr(QStringLiteral("str_texim_unclosedquote"))));
                    const QChar c = text[pos];
                    if (c == quote) {
                        if (pos + 1 < n && text[pos + 1] == quote) {
                            entry += quote;
                            pos += 2;
                            continue;
                        }
                        // A quote closes the entry only before a delimiter, a line break or the
                        // end of the text. So "5" pipe" reads as 5" pipe: the quote after 5 is
                        // followed by a blank and stays.
                        if (pos + 1 >= n || text[pos + 1] == delimiter || text[pos + 1] == cr ||
                            text[pos + 1] == lf) {
                            ++pos;
                            break;
                        }
                        entry += c; // a lone quote inside the entry stays
                        ++pos;
                        continue;
                    }
                    entry += c;
                    ++pos;
                }
            } else {
                // Control characters stand only inside quoted entries, where
                // the export puts every value that holds one; a quote inside
                // an unquoted entry is a plain character.
                const qsizetype from = pos;
                while (pos < n && text[pos] != delimiter && text[pos] != cr && text[pos] != lf) {
                    if (iscontrolchar(text[pos].unicode()) && text[pos] != QLatin1Char('\t'))
                        throw teximerror(csvrowerror(row + 1, getstr(QStringLiteral("str_texim_nottext"))));
                    ++pos;
                }
                entry = text.mid(from, pos - from);
            }
            record << entry;
            if (pos < n && text[pos] == delimiter) {
                // Going round again after a delimiter gives a trailing one its empty entry: a;
                // makes two entries, the second empty.
                ++pos;
                continue;
            }
            break;
        }
        // Takes CR LF, a lone CR or a lone LF as one line end.
        if (pos < n && text[pos] == cr)
            ++pos;
        if (pos < n && text[pos] == lf)
            ++pos;
        if (record.size() == 1 && record.front().isEmpty() && !quotedentry)
            continue; // an empty line ("" is a row of one empty entry)
        ++row;
        if (header) {
            table.columns = record;
            header = false;
            continue;
        }
        // The first row sets the width, so code using the table can index a row by column
        // position.
        if (record.size() != table.columns.size())
            throw teximerror(csvrowerror(row, getstr(QStringLiteral("str_texim_ragged"))
                                               .arg(QString::number(record.size()),
                                                    QString::number(table.columns.size()))));
        // rows and rownumbers grow together, so the same index in both refers to the same record.
        table.rows.push_back(record);
        table.rownumbers.push_back(row);
    }
    if (header)
        throw teximerror(getstr(QStringLiteral("str_texim_nocolumns")));
    return table;
}

tcsvtable readcsvfile(const QString &filename, QChar delimiter, const QString &codepage)
{
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        throw teximerror(getstr(QStringLiteral("str_texim_cannotread")).arg(filename, f.errorString()));
    // The file is opened without text translation, so line ends, including those inside quoted
    // entries, reach the parser as stored.
    return parsecsv(decodetextfile(f.readAll(), codepage), delimiter);
}
