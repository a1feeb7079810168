/*
 * Cuts a script into statements in one forward pass over its bytes, and reads a template's
 * description from its first line. The run loop of Splitter looks at the byte at i_ and lets one
 * handler consume it: code gathers in cur_, comments are passed over, and a ";" outside both
 * quotes and comments turns cur_ into a finished statement. Line and offset are noted when the
 * first nonblank byte of code arrives. Input that ends inside a quote or block comment throws, so
 * the caller gets no partial list.
 */
#include "kit/db/sqlscript.h"

#include <fstream>

namespace kit {
namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string &s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

void removeAll(std::string &s, std::string_view what)
{
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p))
        s.erase(p, what.size());
}

// Walks the script once, keeping the current statement's code and the line
// count (LF, CR LF and a lone CR each end a line).
class Splitter {
public:
    explicit Splitter(std::string_view script)
        : s_(script)
    {
        if (s_.substr(0, utf8Bom.size()) == utf8Bom) {
            s_.remove_prefix(utf8Bom.size());
            // Offsets are reported against the script as passed in: after a byte-order mark, code
            // that starts at once has offset 3, not 0.
            base_ = utf8Bom.size();
        }
    }

    SqlScript run()
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\'' || c == '"' || c == '`')
                quoted(c);
            else if (c == '-' && next() == '-')
                lineComment();
            else if (c == '/' && next() == '*')
                blockComment();
            else if (c == ';') {
                // Step past the ";" first, because endStatement records base_ + i_ as the end:
                // "a;b" gives offset 0, end 2 and rest "b".
                ++i_;
                endStatement();
            } else
                take();
        }
        out_.rest = trimmed(cur_);
        return std::move(out_);
    }

private:
    char next() const { return i_ + 1 < s_.size() ? s_[i_ + 1] : '\0'; }

    // Moves one character into the statement, counting line ends.
    void take()
    {
        const char c = s_[i_];
        // Zero means no code yet, as lines count from 1. Leading blanks still enter cur_ but are
        // trimmed later, so the noted start matches the trimmed text.
        if (curLine_ == 0 && !isBlank(c)) {
            curLine_ = line_;
            curOffset_ = base_ + i_;
        }
        cur_ += c;
        skip();
    }

    // Passes over one character without keeping it, counting line ends.
    void skip()
    {
        const char c = s_[i_++];
        // i_ is already past c here. A CR before an LF is left for the LF to count, so "\r\n" adds
        // one line.
        if (c == '\n' || (c == '\r' && (i_ >= s_.size() || s_[i_] != '\n')))
            ++line_;
    }

    void quoted(char quote)
    {
        const int startLine = line_;
        take();
        while (i_ < s_.size()) {
            const char c = s_[i_];
            // The byte after a backslash is taken unseen, so it cannot close the quote. A doubled
            // quote needs no case: 'it''s' closes and reopens at once, with the same text kept.
            if (c == '\\' && quote != '`') {
                take();
                if (i_ >= s_.size())
                    break;
                take();
            } else if (c == quote) {
                take();
                return;
            } else
                take();
        }
        throw SqlScriptError(
            "The SQL script ends inside quoted text that begins on line " + std::to_string(startLine) + ".", startLine,
            curOffset_);
    }

    // "--" up to the line end; the line end itself stays in the statement.
    void lineComment()
    {
        while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r')
            skip();
    }

    void blockComment()
    {
        const int startLine = line_;
        const std::size_t start = curLine_ != 0 ? curOffset_ : base_ + i_;
        skip();
        skip();
        while (i_ < s_.size()) {
            if (s_[i_] == '*' && next() == '/') {
                skip();
                skip();
                if (!cur_.empty() && !isBlank(cur_.back()))
                    cur_ += ' ';
                return;
            }
            skip();
        }
        throw SqlScriptError(
            "The SQL script ends inside a comment that begins on line " + std::to_string(startLine) + ".", startLine,
            start);
    }

    void endStatement()
    {
        std::string text = trimmed(cur_);
        if (!text.empty()) {
            SqlStatement st;
            // The index is the count before the push, so in ";;a;" the statement "a" gets 0.
            st.index = static_cast<int>(out_.statements.size());
            st.line = curLine_;
            st.offset = curOffset_;
            st.text = std::move(text);
            st.end = base_ + i_;
            out_.statements.push_back(std::move(st));
        }
        cur_.clear();
        // This alone marks the next statement as not begun; curOffset_ may stay stale, since
        // take() overwrites it along with curLine_.
        curLine_ = 0;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1;
    int curLine_ = 0; // line of the current statement's first character of code
    std::size_t curOffset_ = 0; // and its offset in the script
    std::size_t base_ = 0;      // bytes skipped before s_ (a byte-order mark)
    std::string cur_;
    SqlScript out_;
};

} // namespace

SqlScriptError::SqlScriptError(const std::string &message, int line, std::size_t statementOffset)
    : std::runtime_error(message)
    , line_(line)
    , statementOffset_(statementOffset)
{
}

SqlScript splitSqlScript(std::string_view script)
{
    return Splitter(script).run();
}

std::string templateDescriptionOf(std::string_view firstLine)
{
    std::string d(firstLine);
    removeAll(d, "/*");
    removeAll(d, "*/");
    return d;
}

std::string templateDescription(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    char c;
    // Tells a file without a single readable byte ("-") from one whose first line is blank, which
    // gives an empty description.
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n' || c == '\r')
            break;
        line += c;
    }
    if (!any)
        return "-";
    if (std::string_view(line).substr(0, utf8Bom.size()) == utf8Bom)
        line.erase(0, utf8Bom.size());
    return templateDescriptionOf(line);
}

} // namespace kit
