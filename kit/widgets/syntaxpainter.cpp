/*
 * Paints code line by line and marks the pair of brackets at the cursor. highlightBlock() leaves
 * its result as formats in each line's layout and passes an open block comment on through the
 * block state; kindat() reads those formats back to tell what a position is. BracketMarker asks
 * kindat() so as to pass over comments and strings. Its check() is queued through a timer of zero
 * length by cursor moves and edits, and can be called directly as well.
 */
#include "kit/widgets/syntaxpainter.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace kit {

namespace {

// Block states: inside a block comment that continues on the next line.
constexpr int kInBlock = 1;

// The underscore and the dollar sign join words, so the end of my_select is not taken for the
// keyword select.
bool wordchar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

} // namespace

SyntaxPainter::SyntaxPainter(const SyntaxDefinition &definition, QPlainTextEdit *editor)
    : QSyntaxHighlighter(editor->document()), def_(definition)
{
    for (const QString &k : def_.keywords)
        keywords_.insert(k.toUpper());
    const QColor marked = editor->palette().color(QPalette::Highlight);
    keyword_.setFontWeight(QFont::Bold);
    comment_.setFontItalic(true);
    comment_.setForeground(marked);
    string_.setFontWeight(QFont::Bold);
    string_.setForeground(marked);
}

void SyntaxPainter::highlightBlock(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    // Stays 0 unless the line ends inside a block comment. When the state changes, Qt repaints the
    // next line too, which carries an opened or closed comment down the text.
    setCurrentBlockState(0);
    if (previousBlockState() == kInBlock) {
        const int end = def_.blockclose.isEmpty() ? -1 : int(text.indexOf(def_.blockclose));
        if (end < 0) {
            setFormat(0, n, comment_);
            setCurrentBlockState(kInBlock);
            return;
        }
        i = end + int(def_.blockclose.size());
        setFormat(0, i, comment_);
    }
    while (i < n) {
        if (!def_.blockopen.isEmpty() && text.mid(i, def_.blockopen.size()) == def_.blockopen) {
            const int end = int(text.indexOf(def_.blockclose, i + def_.blockopen.size()));
            if (end < 0) {
                setFormat(i, n - i, comment_);
                setCurrentBlockState(kInBlock);
                return;
            }
            const int stop = end + int(def_.blockclose.size());
            setFormat(i, stop - i, comment_);
            i = stop;
        } else if (!def_.linecomment.isEmpty() && text.mid(i, def_.linecomment.size()) == def_.linecomment) {
            setFormat(i, n - i, comment_);
            return;
        } else if (!def_.quote.isNull() && text.at(i) == def_.quote) {
            // A doubled quote needs no case of its own: 'it''s' is painted as two strings that
            // touch.
            int end = int(text.indexOf(def_.quote, i + 1));
            end = end < 0 ? n : end + 1;
            setFormat(i, end - i, string_);
            i = end;
        } else if (wordchar(text.at(i))) {
            int end = i;
            while (end < n && wordchar(text.at(end)))
                ++end;
            if (keywords_.contains(text.mid(i, end - i).toUpper()))
                setFormat(i, end - i, keyword_);
            i = end;
        } else
            ++i;
    }
}

SyntaxPainter::Kind SyntaxPainter::kindat(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !block.layout())
        return Plain;
    const int at = position - block.position();
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (at >= r.start && at < r.start + r.length) {
            // The comment test comes first because comments share their colour with strings, and
            // the string test before the keyword one because both are bold.
            if (r.format.fontItalic())
                return Comment;
            if (r.format.foreground() == string_.foreground() && r.format.fontWeight() == QFont::Bold)
                return String;
            if (r.format.fontWeight() == QFont::Bold)
                return Keyword;
        }
    return Plain;
}

// ---- brackets

namespace {

constexpr int kSearchLines = 100;

int direction(QChar c)
{
    switch (c.unicode()) {
    case '(':
    case '[':
    case '{':
        return 1;
    case ')':
    case ']':
    case '}':
        return -1;
    default:
        return 0;
    }
}

QChar mate(QChar c)
{
    switch (c.unicode()) {
    case '(': return QLatin1Char(')');
    case ')': return QLatin1Char('(');
    case '[': return QLatin1Char(']');
    case ']': return QLatin1Char('[');
    case '{': return QLatin1Char('}');
    default: return QLatin1Char('{');
    }
}

} // namespace

BracketMarker::BracketMarker(QPlainTextEdit *editor, SyntaxPainter *painter)
    : QObject(editor), editor_(editor), painter_(painter)
{
    queued_.setSingleShot(true);
    queued_.setInterval(0);
    connect(&queued_, &QTimer::timeout, this, &BracketMarker::check);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, &queued_, qOverload<>(&QTimer::start));
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        clear();
        queued_.start();
    });
}

void BracketMarker::clear()
{
    if (first_ < 0)
        return;
    first_ = second_ = -1;
    editor_->setExtraSelections({});
}

// Walks from the bracket at `position` towards its partner, forwards from an opening one and
// backwards from a closing one. There must be a bracket there, which check() makes sure of: for
// any other character the step is 0 and the loop would not move on.
int BracketMarker::partner(int position) const
{
    QTextDocument *doc = editor_->document();
    const QChar c = doc->characterAt(position);
    const int dir = direction(c);
    const QChar other = mate(c);
    const QTextBlock start = doc->findBlock(position);
    int depth = 0;
    for (int p = position + dir; p >= 0 && p < doc->characterCount(); p += dir) {
        const QTextBlock b = doc->findBlock(p);
        if (std::abs(b.blockNumber() - start.blockNumber()) >= kSearchLines)
            return -1;
        if (painter_ && painter_->kindat(p) != SyntaxPainter::Plain && painter_->kindat(p) != SyntaxPainter::Keyword)
            continue;
        // Only brackets of the same kind count. In "(a(b)c)" from 0, the one at 2 raises depth to
        // 1, the one at 4 lowers it to 0 and the one at 6 is the partner.
        const QChar x = doc->characterAt(p);
        if (x == c)
            ++depth;
        else if (x == other) {
            if (depth == 0)
                return p;
            --depth;
        }
    }
    return -1;
}

void BracketMarker::check()
{
    clear();
    QTextDocument *doc = editor_->document();
    const QTextCursor cursor = editor_->textCursor();
    const int at = cursor.position();
    const QChar here = doc->characterAt(at);
    const QChar before = cursor.positionInBlock() > 0 ? doc->characterAt(at - 1) : QChar();
    int position = -1;
    // If the two directions differ, as with the cursor inside "()", the bracket after it is taken.
    if (direction(here) != 0) {
        // Of two brackets of one direction around the cursor, the one before it.
        position = direction(before) == direction(here) ? at - 1 : at;
    } else if (direction(before) != 0)
        position = at - 1;
    if (position < 0)
        return;
    if (painter_ && (painter_->kindat(position) == SyntaxPainter::Comment ||
                     painter_->kindat(position) == SyntaxPainter::String))
        return;
    const int other = partner(position);
    if (other < 0)
        return;
    first_ = std::min(position, other);
    second_ = std::max(position, other);
    QList<QTextEdit::ExtraSelection> marks;
    for (int p : {first_, second_}) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(doc);
        s.cursor.setPosition(p);
        s.cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
        s.format.setFontWeight(QFont::Bold);
        marks << s;
    }
    editor_->setExtraSelections(marks);
}

} // namespace kit
