#pragma once
// SQL scripts: a text of statements separated by ";", as typed in the script
// runner, shipped as database templates or replayed from a backup.
//
// A ";" ends a statement unless it lies inside
//   - quoted text: '...', "..." (a backslash takes the next character
//     literally, so \' and \" do not close the quote) or a `...` identifier
//     (no backslash escape there, as the server reads it);
//   - a comment: "--" up to the end of the line, or "/*" up to "*/".
// Text after the last ";" is not a statement and is never executed.
//
// Statements come out ready to send to the server: comments are removed (a
// "/* */" comment leaves one blank so the words around it stay apart), and
// leading and trailing blanks and line ends are trimmed. Removing comments
// means the server runs exactly what the splitter saw as code: it never gets a
// "--x" that it would read as two minus signs, nor a "/*! ... */" that it
// would execute. Statements that are empty once comments are gone (";;") are
// skipped and take no index, since the server refuses an empty query.
//
// All text is UTF-8; the splitter works on bytes, which is safe because every
// character it looks for is ASCII. A leading UTF-8 byte-order mark is skipped.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The script ends inside quoted text or inside a "/*" comment. Nothing of such
// a script is run: the missing quote usually swallowed the statements after
// it, so running the ones before would apply half the script.
class SqlScriptError : public std::runtime_error {
public:
    SqlScriptError(const std::string &message, int line, std::size_t statementOffset = 0);
    // Line (from 1) on which the unterminated quote or comment begins.
    int line() const { return line_; }
    // Byte offset in the script at which the unfinished statement begins
    // (its first character of code, or the comment when none came before).
    std::size_t statementOffset() const { return statementOffset_; }

private:
    int line_;
    std::size_t statementOffset_;
};

struct SqlStatement {
    int index = 0;    // position among the script's statements, from 0
    int line = 0;     // line (from 1) on which the statement's text begins
    std::size_t offset = 0; // byte offset in the script of its first character of code
    std::string text; // comments removed, trimmed, without the closing ";"
    std::size_t end = 0; // byte offset in the script just past the closing ";"
};

struct SqlScript {
    std::vector<SqlStatement> statements;
    // What follows the last ";" (comments removed, trimmed): not executed.
    // Empty unless the script's last statement lacks its ";".
    std::string rest;
};

// Splits a script into its statements; raises SqlScriptError for a script
// that ends inside quoted text or a "/*" comment.
SqlScript splitSqlScript(std::string_view script);

// The description of a template script: its first line (without the line
// end) with every "/*" and every "*/" removed; nothing else is trimmed.
std::string templateDescriptionOf(std::string_view firstLine);

// The description of the template script file at path; "-" when no line can
// be read from it (an empty, missing or unreadable file).
std::string templateDescription(const std::string &path);

} // namespace kit
