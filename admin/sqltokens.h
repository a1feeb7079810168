#pragma once
// The tokens of one SQL statement as the server reads them, for the readers
// of files that come from outside (consolidation files, backups): they check
// what a statement names and holds before it is run.
//
// Quoted text ('...' and "...", where a backslash takes the next character
// and a doubled quote stands for itself) and backquoted names (a doubled
// backquote stands for itself) are single tokens. A comment ("--", "#",
// "/*") or quoted text that is not closed makes the whole statement
// unreadable: the server could read it differently from a checker.
#include <QByteArray>
#include <QByteArrayView>

#include <vector>

enum class tsqltokenkind {
    word,   // keyword or plain name: letters, digits, "_", "$", any byte from 0x80
    number, // 12, 12.5, 1e+20 (a sign is a symbol of its own)
    text,   // quoted text, `text` is it as written with its quotes
    name,   // backquoted name, `text` without the backquotes
    symbol, // any other character: ( ) , . = ; ...
};

struct tsqltoken {
    tsqltokenkind kind = tsqltokenkind::symbol;
    QByteArray text;
    qsizetype at = 0; // offset in the statement

    bool isword(const char *upper) const; // a word, compared without case
    bool issymbol(char c) const { return kind == tsqltokenkind::symbol && text.size() == 1 && text.at(0) == c; }
    bool isname() const { return kind == tsqltokenkind::word || kind == tsqltokenkind::name; }
};

struct tsqltokens {
    std::vector<tsqltoken> tokens;
    // Why the statement cannot be read safely (a comment, open quoted text,
    // a number glued to a name); empty when every token was read.
    QByteArray problem;
};

tsqltokens sqltokens(QByteArrayView statement);

// Why the tokens reach beyond the company's data, empty when they do not:
// a server or session variable ("@"), or a call of a function that reads
// the server's files or accounts or holds the server up (a word followed by
// "("; CURRENT_USER and CURRENT_ROLE also without). The token at `skip` (a
// table's own name) is not read as a call.
QByteArray serverreach(const std::vector<tsqltoken> &tokens, size_t skip = size_t(-1));
