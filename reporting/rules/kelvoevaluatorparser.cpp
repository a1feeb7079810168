/*
 * Splits an expression text into tokens, one per call, reading it through a fixed-size window. A
 * zero byte marks the end of the scannable part of the window, and the byte it displaces is saved
 * and put back before the next refill. Setting a text loads the window and reads the first token
 * at once. The token's text and number are taken from the window on request, so they must be
 * fetched before moving on to the next token. The scanner accepts numbers loosely and the
 * conversions reject malformed ones.
 */
#include "reporting/rules/kelvoevaluatorparser.h"

#include "reporting/rules/evalformat.h"
#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rules {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The point counts as a name character, so "customers.name" is scanned as one symbol.
bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == '.'; }
// The zero test is needed because strchr also finds the terminator of its list.
bool isOperatorByte(char c) { return c != 0 && std::strchr("()*+,-/:;<=>", c) != nullptr; }

// A character-code part "#" digits at p (no digits give 0); p moves behind it.
long charcode(const char *buffer, int &p)
{
    ++p;
    long code = 0;
    while (isDigit(buffer[p])) {
        // Stops the value from growing, not the reading: further digits are still skipped. The
        // largest result is 9999999, so long cannot overflow.
        if (code < 1000000)
            code = code * 10 + (buffer[p] - '0');
        ++p;
    }
    return code;
}
}  // namespace

tmseevalparser::tmseevalparser() { m_buffer[0] = 0; }

void tmseevalparser::settext(const QByteArray &text)
{
    m_source = text;
    m_streampos = 0;
    m_buffer[0] = 0;
    // With all positions at 0 and a zero byte in front, the first skipblanks sees the end of the
    // window and loads the text.
    m_origin = m_fill = m_srcptr = m_srcend = m_tokenptr = m_stringend = 0;
    m_savedbyte = 0;
    m_token = to_eof;
    m_floattype = 0;
    m_bracketed = false;
    m_wide.clear();
    sourceline = 1;
    nexttoken();
}

// Moves the unread rest of the window to its start, fills up from the source and sets a new end
// mark.
void tmseevalparser::readbuffer()
{
    // Keeps m_origin the source offset of the window's first byte, as everything before m_srcptr
    // is about to be dropped.
    m_origin += m_srcptr;
    // The displaced byte belongs to the unread text, so it must be back before the move.
    m_buffer[m_srcend] = m_savedbyte;
    const int keep = m_fill - m_srcptr;
    if (keep > 0)
        std::memmove(m_buffer, m_buffer + m_srcptr, size_t(keep));
    const int avail = int(m_source.size()) - m_streampos;
    const int room = windowsize - std::max(keep, 0);
    const int take = std::min(avail, room);
    if (take > 0)
        std::memcpy(m_buffer + std::max(keep, 0), m_source.constData() + m_streampos, size_t(take));
    m_streampos += take;
    m_fill = std::max(keep, 0) + take;
    m_srcptr = 0;
    m_srcend = m_fill;
    if (m_srcend == windowsize) {
        // A full window is scanned up to its last line feed, so that no
        // token is cut in two.
        int i = windowsize - 2;
        // Starting at windowsize - 2 leaves room for the end mark behind the line feed, at
        // windowsize - 1 at the latest.
        while (i >= 0 && m_buffer[i] != '\n')
            --i;
        // No line feed in a full window means a line that does not fit. The state is made
        // consistent, with an end mark in place, before the error is raised.
        if (i < 0) {
            m_tokenptr = 0;
            m_token = to_eof;
            m_savedbyte = m_buffer[windowsize - 1];
            m_srcend = windowsize - 1;
            m_buffer[m_srcend] = 0;
            parsererror(engtext(et_linetoolong));
        }
        // Bytes behind the line feed stay in the window up to m_fill and are moved to the front by
        // the next refill.
        m_srcend = i + 1;
    }
    m_savedbyte = m_buffer[m_srcend];
    m_buffer[m_srcend] = 0;
}

void tmseevalparser::skipblanks()
{
    for (;;) {
        const char c = m_buffer[m_srcptr];
        // A zero byte is first taken as the window's end; if one is still there after a refill,
        // the text has ended.
        if (c == 0) {
            readbuffer();
            if (m_buffer[m_srcptr] == 0)
                return;
            continue;
        }
        if (c == '\n')
            ++sourceline;
        // The cast keeps UTF-8 bytes from 128 up from looking negative and being skipped as
        // blanks.
        if (static_cast<unsigned char>(c) >= 33)
            return;
        ++m_srcptr;
    }
}

// Reads a literal made of quoted parts and character codes in a row, such as 'ab'#13'c'. Codes
// below 128 only give a byte string; a higher one makes the whole literal wide.
void tmseevalparser::scanstring()
{
    // First pass: find the literal's end and whether it is wide.
    int p = m_srcptr;
    bool wide = false;
    for (;;) {
        if (m_buffer[p] == '#') {
            const long code = charcode(m_buffer, p);
            if (code >= 128)
                wide = true;
        } else if (m_buffer[p] == '\'') {
            ++p;
            for (;;) {
                const char c = m_buffer[p];
                // A literal may not cross a line end. As a full window is cut only behind a line
                // feed, a literal on one line is always complete here.
                if (c == 0 || c == '\r' || c == '\n') {
                    m_token = to_eof;
                    parsererror(engtext(et_syntaxerror));
                }
                if (c == '\'') {
                    if (m_buffer[p + 1] == '\'') {
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                ++p;
            }
        } else {
            break;
        }
    }
    const int end = p;
    // Second pass: decode.
    p = m_srcptr;
    if (!wide) {
        // Decodes over the source bytes, which works because the output never gets ahead of the
        // reading position. The 7 bytes of 'it''s' become the 4 bytes it's, with m_stringend 4
        // behind the token's start.
        int out = m_srcptr;
        while (p < end) {
            if (m_buffer[p] == '#') {
                const long code = charcode(m_buffer, p);
                m_buffer[out++] = char(code);
            } else {
                ++p;  // opening apostrophe
                for (;;) {
                    if (m_buffer[p] == '\'') {
                        if (m_buffer[p + 1] == '\'') {
                            m_buffer[out++] = '\'';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    m_buffer[out++] = m_buffer[p++];
                }
            }
        }
        m_stringend = out;
        m_token = to_string;
    } else {
        m_wide.clear();
        while (p < end) {
            if (m_buffer[p] == '#') {
                const long code = charcode(m_buffer, p);
                m_wide += QChar(char16_t(code & 0xffff));
            } else {
                ++p;
                // Collects the whole quoted part before conversion, so that a UTF-8 character of
                // several bytes is not split.
                QByteArray part;
                for (;;) {
                    if (m_buffer[p] == '\'') {
                        if (m_buffer[p + 1] == '\'') {
                            part += '\'';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    part += m_buffer[p++];
                }
                m_wide += QString::fromUtf8(part);
            }
        }
        m_token = to_widestring;
    }
    m_srcptr = end;
}

// Reads the token at the current position and returns its kind, chosen by its first byte. p runs
// ahead and m_srcptr follows only once the token is complete.
int tmseevalparser::nexttoken()
{
    skipblanks();
    m_tokenptr = m_srcptr;
    m_bracketed = false;
    m_floattype = 0;
    int p = m_srcptr;
    const char c = m_buffer[p];
    if (c == '#' || c == '\'') {
        scanstring();
        return m_token;
    }
    if (c == '$') {
        ++p;
        while (std::isxdigit(static_cast<unsigned char>(m_buffer[p])))
            ++p;
        m_token = to_integer;
    } else if (isOperatorByte(c)) {
        ++p;
        const char d = m_buffer[p];
        // Accepts the pairs :=, <=, ==, >=, <> and ><; other operator bytes stand alone.
        if ((d == '=' && (c == ':' || c == '<' || c == '=' || c == '>')) || (c == '<' && d == '>')
            || (c == '>' && d == '<'))
            ++p;
        m_token = to_operator;
    } else if (isDigit(c)) {
        ++p;
        while (isDigit(m_buffer[p]))
            ++p;
        m_token = to_integer;
        // Takes points, digits and the letter e in any order, so "1.2.3" is one float token that
        // tokenfloat then refuses.
        while (m_buffer[p] == '.' || isDigit(m_buffer[p]) || m_buffer[p] == 'E' || m_buffer[p] == 'e') {
            ++p;
            m_token = to_float;
        }
        const char t = m_buffer[p];
        // A letter from this list directly behind a number joins the token and makes it a float,
        // even without a point: "12c" is one token.
        if (t != 0 && std::strchr("CDFScdfs", t)) {
            m_floattype = t;
            m_token = to_float;
            ++p;
        }
    } else if (isNameStart(c)) {
        ++p;
        while (isNameChar(m_buffer[p]))
            ++p;
        m_token = to_symbol;
    } else if (c == '[') {
        ++p;
        while (m_buffer[p] != ']') {
            if (m_buffer[p] == 0) {
                m_token = to_eof;
                throw EvalError(engtext(et_expected).replace(QLatin1String("%s"), QLatin1String("]")));
            }
            ++p;
        }
        ++p;
        m_bracketed = true;
        m_token = to_symbol;
    } else if (c == 0) {
        m_token = to_eof;
    } else {
        // Any other byte becomes a symbol of its own, so scanning always moves forward.
        ++p;
        m_token = to_symbol;
    }
    m_srcptr = p;
    if (m_token == to_symbol) {
        // Needs m_srcptr already moved, since tokenstring measures the token up to it. The word
        // operators are recognised in any case.
        const QByteArray low = tokenstring().toLower();
        if (low == "or" || low == "not" || low == "and" || low == "iif") {
            m_token = to_operator;
            m_bracketed = false;  // the brackets now stay in the token text
        }
    }
    return m_token;
}

QByteArray tmseevalparser::tokenstring() const
{
    // Decoded text can be shorter than its source, so it ends at m_stringend and not at m_srcptr.
    if (m_token == to_string)
        return QByteArray(m_buffer + m_tokenptr, m_stringend - m_tokenptr);
    if (m_token == to_widestring)
        return m_wide.toUtf8();
    // Leaves out both brackets: "[a b]" is 5 bytes long and gives the 3 bytes between them.
    if (m_bracketed)
        return QByteArray(m_buffer + m_tokenptr + 1, m_srcptr - m_tokenptr - 2);
    return QByteArray(m_buffer + m_tokenptr, m_srcptr - m_tokenptr);
}

// Checks the form before converting: "1.5e3" passes, while "1.2.3", "1e" and "1e2.5" raise a
// conversion error. The suffix letter is removed first.
double tmseevalparser::tokenfloat() const
{
    QByteArray t(m_buffer + m_tokenptr, m_srcptr - m_tokenptr);
    if (m_floattype)
        t.chop(1);
    // Digits, at most one point, an exponent with digits.
    int i = 0, n = int(t.size()), points = 0;
    while (i < n && (isDigit(t[i]) || t[i] == '.')) {
        if (t[i] == '.')
            ++points;
        ++i;
    }
    if (points > 1)
        throw EvalConversionError();
    if (i < n) {
        if (t[i] != 'e' && t[i] != 'E')
            throw EvalConversionError();
        ++i;
        if (i >= n)
            throw EvalConversionError();
        while (i < n) {
            if (!isDigit(t[i]))
                throw EvalConversionError();
            ++i;
        }
    }
    const double d = cstrtod(t.constData());
    if (!std::isfinite(d))
        throw EvalConversionError();
    return d;
}

int64_t tmseevalparser::tokenint() const
{
    const QByteArray t(m_buffer + m_tokenptr, m_srcptr - m_tokenptr);
    uint64_t v = 0;
    if (t.startsWith('$')) {
        // The $ and at most 16 digits fit 64 bits. The bits are taken as they are, so sixteen F
        // digits give -1.
        if (t.size() == 1 || t.size() > 17)
            throw EvalConversionError();
        for (int i = 1; i < t.size(); ++i) {
            const char c = t[i];
            // Setting bit 0x20 lower-cases the letter, so A and a both give 10.
            const int d = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            v = v * 16 + uint64_t(d);
        }
        return int64_t(v);
    }
    for (char c : t) {
        const uint64_t d = uint64_t(c - '0');
        // Tests before multiplying, so v never overflows. At 922337203685477580 a next digit 7 is
        // accepted and gives the largest int64_t; an 8 is refused.
        if (v > (uint64_t(std::numeric_limits<int64_t>::max()) - d) / 10)
            throw EvalConversionError();
        v = v * 10 + d;
    }
    return int64_t(v);
}

QString tmseevalparser::tokenwidestring() const
{
    if (m_token == to_widestring)
        return m_wide;
    // Narrow tokens are kept as UTF-8 bytes and converted only here.
    return QString::fromUtf8(tokenstring());
}

// Always throws, and the scanning code relies on that: its callers have no way to continue after
// an error.
void tmseevalparser::parsererror(const QString &message) const
{
    throw tevalexception(message, tokentext(), sourceline, sourcepos());
}

}  // namespace rules
