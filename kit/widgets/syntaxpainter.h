#pragma once
// Syntax highlighting for plain-text editors: a definition (keywords that
// are matched without regard to case, block and line comments, strings
// closed by their quote or the end of the line) painted by a highlighter,
// and a bracket marker that shows the partner of the bracket at the cursor
// in bold.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>

class QPlainTextEdit;

namespace kit {

struct SyntaxDefinition {
    QStringList keywords;                  // upper case
    QString blockopen, blockclose;         // "/*", "*/"
    QString linecomment;                   // "--"
    QChar quote;                           // "'"
};

class SyntaxPainter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Paints `editor`'s document by the definition: keywords bold,
    // comments italic and strings bold, both in the editor's colour of the
    // selected-text background.
    SyntaxPainter(const SyntaxDefinition &definition, QPlainTextEdit *editor);

    // What a range of a line is (for tests and the bracket marker).
    enum Kind { Plain, Keyword, Comment, String };
    Kind kindat(int position) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    SyntaxDefinition def_;
    QSet<QString> keywords_;
    QTextCharFormat keyword_, comment_, string_;
};

// Marks the bracket at the cursor and its partner of the same kind in bold
// (searched over at most 100 lines, nested pairs skipped); brackets inside
// comments and strings are left alone. One check runs after a burst of edits.
class BracketMarker : public QObject {
    Q_OBJECT
public:
    BracketMarker(QPlainTextEdit *editor, SyntaxPainter *painter = nullptr);
    // The marked positions, or -1 when nothing is marked.
    int first() const { return first_; }
    int second() const { return second_; }
    void check(); // now, without waiting for the burst to end

private:
    void clear();
    int partner(int position) const;
    QPlainTextEdit *editor_;
    SyntaxPainter *painter_;
    QTimer queued_;
    int first_ = -1, second_ = -1;
};

} // namespace kit
