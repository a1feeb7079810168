/*
 * Cuts one SQL statement into tokens that remember their byte position, and searches such a token
 * list for words and signs that reach into the server itself. The cutter goes once from left to
 * right and stops at the first thing it refuses. The tokens before that spot stay in the result,
 * so a caller has to look at `problem` before relying on them. The search sees only tokens, so a
 * function name inside quoted text is not taken for a call.
 */
#include "admin/sqltokens.h"

namespace {

bool isnamechar(char c)
{
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so an accented name stays one
    // word.
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           u >= 0x80;
}

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Takes in control bytes and NUL. Without the cast, a signed char would make bytes from 0x80 up
// negative and drop them as blanks.
bool isblank(char c) { return static_cast<unsigned char>(c) < 33; }

} // namespace

bool tsqltoken::isword(const char *upper) const
{
    return kind == tsqltokenkind::word && text.compare(QByteArrayView(upper), Qt::CaseInsensitive) == 0;
}

tsqltokens sqltokens(QByteArrayView s)
{
    tsqltokens out;
    const qsizetype n = s.size();
    // Past the end this gives NUL, which is no digit, name character or quote, so look-ahead and
    // the digit and name loops stop there without a length check.
    auto at = [&](qsizetype i) { return i < n ? s.at(i) : '\0'; };
    qsizetype i = 0;
    while (i < n) {
        const char c = s.at(i);
        if (isblank(c)) {
            ++i;
            continue;
        }
        tsqltoken t;
        t.at = i;
        // Two dashes count even without a blank after them: "5--3" is refused, while "5-3" gives
        // three tokens.
        if (c == '#' || (c == '-' && at(i + 1) == '-') || (c == '/' && at(i + 1) == '*')) {
            out.problem = "a comment";
            return out;
        }
        if (c == '\'' || c == '"') {
            qsizetype k = i + 1;
            bool closed = false;
            while (k < n) {
                const char d = s.at(k);
                if (d == '\\') {
                    // Steps over the escaped byte unseen, so \' does not close the text. After a
                    // trailing backslash k passes n and the text counts as unclosed.
                    k += 2;
                } else if (d == c) {
                    // A doubled quote belongs to the text: 'a''b' is one token of six bytes.
                    if (at(k + 1) == c) {
                        k += 2;
                    } else {
                        ++k;
                        closed = true;
                        break;
                    }
                } else {
                    ++k;
                }
            }
            if (!closed) {
                out.problem = "quoted text that is not closed";
                return out;
            }
            t.kind = tsqltokenkind::text;
            // Kept as typed, with quotes and escapes; a backquoted name is stored without its
            // quotes and with doubled ones made single.
            t.text = s.sliced(i, k - i).toByteArray();
            i = k;
        } else if (c == '`') {
            qsizetype k = i + 1;
            bool closed = false;
            while (k < n) {
                if (s.at(k) == '`') {
                    if (at(k + 1) == '`') {
                        t.text += '`';
                        k += 2;
                        continue;
                    }
                    ++k;
                    closed = true;
                    break;
                }
                t.text += s.at(k++);
            }
            if (!closed) {
                out.problem = "a backquoted name that is not closed";
                return out;
            }
            t.kind = tsqltokenkind::name;
            i = k;
        } else if (isdigit(c)) {
            qsizetype k = i;
            while (isdigit(at(k)))
                ++k;
            bool plain = true; // digits only, so far
            // The point needs a digit after it: "12.50" is one number, "12." is a number and a
            // symbol.
            if (at(k) == '.' && isdigit(at(k + 1))) {
                plain = false;
                for (++k; isdigit(at(k));)
                    ++k;
            }
            // Likewise "1e+5" is a number, but "1e" fails here and becomes a word below.
            if ((at(k) == 'e' || at(k) == 'E') &&
                (isdigit(at(k + 1)) || ((at(k + 1) == '+' || at(k + 1) == '-') && isdigit(at(k + 2))))) {
                plain = false;
                k += 2;
                while (isdigit(at(k)))
                    ++k;
            }
            t.kind = tsqltokenkind::number;
            if (isnamechar(at(k))) {
                // "2024co" is a name, as the server reads it; "1.5x" or
                // "1e5x" is neither a number nor a name.
                if (!plain) {
                    out.problem = "a number joined to a name";
                    return out;
                }
                while (isnamechar(at(k)))
                    ++k;
                t.kind = tsqltokenkind::word;
            }
            t.text = s.sliced(i, k - i).toByteArray();
            i = k;
        } else if (isnamechar(c)) {
            qsizetype k = i;
            while (isnamechar(at(k)))
                ++k;
            t.kind = tsqltokenkind::word;
            t.text = s.sliced(i, k - i).toByteArray();
            i = k;
        } else {
            t.kind = tsqltokenkind::symbol;
            t.text = QByteArray(1, c);
            ++i;
        }
        out.tokens.push_back(std::move(t));
    }
    return out;
}

// Returns what was found, or empty. `skip` exempts one index from the word check, though not from
// the "@" check: in "insert into user (a)", skip 2 keeps the table name from passing for a call.
QByteArray serverreach(const std::vector<tsqltoken> &t, size_t skip)
{
    static const char *const calls[] = {"LOAD_FILE",       "SLEEP",           "BENCHMARK",        "GET_LOCK",
                                        "RELEASE_LOCK",    "RELEASE_ALL_LOCKS", "IS_FREE_LOCK",   "IS_USED_LOCK",
                                        "MASTER_POS_WAIT", "MASTER_GTID_WAIT", "USER",            "CURRENT_USER",
                                        "SESSION_USER",    "SYSTEM_USER",     "CURRENT_ROLE",     "PASSWORD",
                                        "OLD_PASSWORD",    "VERSION",         "DATABASE",         "SCHEMA",
                                        "CONNECTION_ID",   "SYS_EXEC",        "SYS_EVAL"};
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].issymbol('@'))
            return "a server or session variable";
        if (k == skip || t[k].kind != tsqltokenkind::word)
            continue;
        // A listed word counts only before "(", so a column called version passes; CURRENT_USER
        // and CURRENT_ROLE count even without it.
        const bool call = k + 1 < t.size() && t[k + 1].issymbol('(');
        for (const char *w : calls)
            if (t[k].isword(w) && (call || t[k].isword("CURRENT_USER") || t[k].isword("CURRENT_ROLE")))
                return "a value the server makes of itself: " + t[k].text;
    }
    return {};
}
