/*
 * Provides the formula window, an editor with highlighting, line numbers and bracket marks above
 * lists of names that can be inserted. The component tkelvoevaldialog fills the form from its
 * evaluator, runs it modally and takes the text over when it is accepted. Inside the form,
 * choosing a category fills the item list, choosing an item shows its help, and additem inserts
 * its name where the caret stood when the editor lost the focus. These steps share m_category,
 * which selects the list in m_lists and is -1 while nothing is chosen. The check and result
 * buttons pass the text to the evaluator and report in a message box.
 */
#include "reporting/rules/frmevaldialog.h"

#include "kit/dialogs.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace rules {

namespace {

// Texts of the window's own (indices of the engine texts).
enum {
    et_formulacaption = 1721,
    et_modelcaption = 1722,
    et_paramscaption = 1723,
    et_hintscaption = 1724,
    et_nodisplay = 1725,
    et_errorcaption = 1726,
    et_cannotevaluate = 1727,
};

// The engine text indices of the dialog.
enum {
    et_ok = 174,
    et_cancel = 175,
    et_evaldialogtitle = 176,
    et_category = 177,
    et_operation = 178,
    et_addselection = 179,
    et_syntaxcheck = 180,
    et_showresult = 181,
    et_databasefields = 182,
    et_functions = 183,
    et_variables = 184,
    et_reportfunctions = 185,
    et_constants = 186,
    et_operators = 187,
    et_clear = 188,
    et_syntaxcorrect = 189,
};

// The lines matchbracket searches before it gives up, the bracket's own line included.
constexpr int bracketlines = 100;

bool isopening(QChar c) { return c == '(' || c == '[' || c == '{'; }
bool isclosing(QChar c) { return c == ')' || c == ']' || c == '}'; }
bool isbracket(QChar c) { return isopening(c) || isclosing(c); }

// Expects a bracket: the default stands for '}' but would answer for any other character too, so
// callers test with isbracket first.
QChar partnerof(QChar c)
{
    switch (c.unicode()) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    default: return '{';
    }
}

// Marks the characters that lie in a string or a comment, by the same rules
// as the highlighting: brackets there do not pair with code brackets.
QVector<bool> literalmask(const QString &text)
{
    const int n = int(text.size());
    QVector<bool> mask(n, false);
    int i = 0;
    auto mark = [&](int from, int to) {
        for (int k = from; k < to && k < n; ++k)
            mask[k] = true;
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // Stays -1 for ordinary code; otherwise it becomes the position just after the string or
        // comment that starts at i.
        int end = -1;
        if (c == '/' && next == '*') {
            end = int(text.indexOf(QLatin1String("*/"), i + 2));
            end = end < 0 ? n : end + 2;
        } else if (c == '-' && next == '-') {
            end = int(text.indexOf('\n', i));
            end = end < 0 ? n : end;
        } else if (c == '\'') {
            // A string ends at the next quote or at the end of its line.
            int k = i + 1;
            while (k < n && text[k] != '\'' && text[k] != '\n')
                ++k;
            end = k < n && text[k] == '\'' ? k + 1 : k;
        }
        if (end < 0) {
            ++i;
            continue;
        }
        mark(i, end);
        // Jumping over the whole stretch keeps a quote inside a comment, or a comment sign inside
        // a string, from opening another one.
        i = end;
    }
    return mask;
}

// A widget with its caption above it.
QWidget *captioned(const QString &caption, QWidget *widget, QLabel **label = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *l = new QLabel(caption, box);
    layout->addWidget(l);
    // Through the layout the box becomes the widget's parent and owner; the stretch gives the
    // widget the spare height.
    layout->addWidget(widget, 1);
    if (label)
        *label = l;
    return box;
}

// Makes a one-column table look and act like a plain list, with whole rows selected one at a time.
// It comes without a parent and gets one from captioned.
QTableWidget *stringgrid(const QString &name)
{
    auto *grid = new QTableWidget(0, 1);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    return grid;
}

void setrows(QTableWidget *grid, const QStringList &names)
{
    // The table owns its items and deletes the old ones here. The row count has to be set before
    // the loop, since an item can't be placed in a row that does not exist.
    grid->clearContents();
    grid->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        grid->setItem(i, 0, new QTableWidgetItem(names[i]));
}

}  // namespace

// --- highlighting -----------------------------------------------------------

tevalsyntaxpainter::tevalsyntaxpainter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    keywordformat.setFontWeight(QFont::Bold);
    keywordformat.setForeground(QColor(0x00, 0x00, 0x80));  // dark blue
    commentformat.setFontItalic(true);
    commentformat.setForeground(QColor(0x80, 0x80, 0x00));  // dark yellow
    stringformat.setForeground(QColor(0x80, 0x00, 0x00));   // dark red
}

// Entries are in capitals because iskeyword converts the word to capitals before the lookup; a
// name added in small letters would not be found. The operator signs are coloured by
// highlightBlock through its own tests.
const QStringList &tevalsyntaxpainter::keywords()
{
    static const QStringList list = {
        "TRUE", "FALSE", "TODAY", "TIME", "NOW", "NULL", "SIN", "MAX", "MIN", "FLOATTODATETIME",
        "STRINGTOTIME", "STRINGTODATETIME", "TIMETOSTRING", "DATETIMETOSTRING", "DAYOFWEEK", "ROUND",
        "ROUNDTOINTEGER", "INT", "ABS", "COMPAREVALUE", "SQRT", "ISINTEGER", "ISNUMERIC", "ISVALIDDATETIME",
        "CHECKEXPRESSION", "STRINGTOBIN", "STR", "VAL", "LEFT", "LENGTH", "TRIM", "POS", "MOD", "DIV",
        "MONTHNAME", "MONTH", "YEAR", "DAY", "RIGHT", "SUBSTR", "FORMATSTR", "FORMATNUM", "UPPERCASE",
        "LOWERCASE", "EVALTEXT", "NUMTOTEXT", "REPLACESTR", "FIELDWITHKEY", "ISHOLIDAY", "ISDISCOUNTDAY",
        "PAGENUMBER", "REPORTHEADER", "REPORTFOOTER", "PAGEHEADER", "PAGEFOOTER", "CONTENTHEADER",
        "CONTENTFOOTER", "TABLEHEADER", "TABLEFOOTER", "CONTENTDATA", "GROUPHEADER", "GROUPFOOTER", "GROUPDATA",
        "RECORDNUMBER", "MASTERNUMBER", "DATANUMBER", "GROUPNUMBER", "HEADERTREEKEY", "FOOTERTREEKEY",
        "TREEFOOTERVALUE", "LETTERVALUE", "IIF", "AND", "OR", "NOT", "+", "-", "*", "/", "=", "==",
    };
    return list;
}

bool tevalsyntaxpainter::iskeyword(const QString &word) { return keywords().contains(word.toUpper()); }

// Qt calls this for one line at a time, so an open block comment has to be handed on through the
// block state: 1 tells the following line that it starts inside a comment. When the state of a
// line changes, Qt highlights the next line again, and so the effect of an opened or closed
// comment spreads down the text.
void tevalsyntaxpainter::highlightBlock(const QString &text)
{
    constexpr int incomment = 1;
    const int n = int(text.size());
    int i = 0;
    // Reset first, so that a line whose comment has since been closed does not keep its former
    // state.
    setCurrentBlockState(0);
    if (previousBlockState() == incomment) {
        const int end = int(text.indexOf(QLatin1String("*/")));
        if (end < 0) {
            setFormat(0, n, commentformat);
            setCurrentBlockState(incomment);
            return;
        }
        setFormat(0, end + 2, commentformat);
        // The rest of the line after the closing sign is scanned as code.
        i = end + 2;
    }
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == '/' && next == '*') {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) {
                setFormat(i, n - i, commentformat);
                setCurrentBlockState(incomment);
                return;
            }
            setFormat(i, end + 2 - i, commentformat);
            i = end + 2;
        } else if (c == '-' && next == '-') {
            setFormat(i, n - i, commentformat);
            // This kind of comment ends with the line, so the state stays 0.
            return;
        } else if (c == '\'') {
            int end = int(text.indexOf('\'', i + 1));
            // An unclosed string is coloured to the end of the line and not carried on, which
            // agrees with literalmask.
            end = end < 0 ? n : end + 1;
            setFormat(i, end - i, stringformat);
            i = end;
        } else if (c.isLetterOrNumber() || c == '_') {
            int end = i;
            // The word is taken whole before it is looked up, so the MIN at the start of a name
            // like MINUTES is not coloured.
            while (end < n && (text[end].isLetterOrNumber() || text[end] == '_'))
                ++end;
            if (iskeyword(text.mid(i, end - i)))
                setFormat(i, end - i, keywordformat);
            i = end;
        } else if (c == '=' && next == '=') {
            setFormat(i, 2, keywordformat);
            i += 2;
        } else {
            if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=')
                setFormat(i, 1, keywordformat);
            ++i;
        }
    }
}

// --- the editor -------------------------------------------------------------

class tevallinenumbers : public QWidget
{
public:
    explicit tevallinenumbers(tevalsyntaxedit *editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {tevalsyntaxedit::linenumberwidth, 0}; }

protected:
    // The editor does the painting because the block geometry functions of QPlainTextEdit are
    // protected and can't be called from here.
    void paintEvent(QPaintEvent *event) override { m_editor->paintlinenumbers(event); }

private:
    tevalsyntaxedit *m_editor;
};

tevalsyntaxedit::tevalsyntaxedit(QWidget *parent) : QPlainTextEdit(parent), m_numbers(new tevallinenumbers(this))
{
    // Without wrapping each block is one line on screen, which the line numbers rely on.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Keeps the strip on the left free of text; resizeEvent lays the number widget over it with
    // the same width.
    setViewportMargins(linenumberwidth, 0, 0, 0);
    // A non-zero dy means that the text was scrolled, and the numbers move along by as much.
    // Otherwise just the part of the strip beside the redrawn text is painted again.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            m_numbers->scroll(0, dy);
        else
            m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &tevalsyntaxedit::queuebracketcheck);
    // A change shifts the characters behind it, so the stored positions no longer fit. The marks
    // are dropped at once and looked for again once the edit is complete.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        unmarkbrackets();
        queuebracketcheck();
    });
}

void tevalsyntaxedit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The strip belongs to no layout, so it has to be placed by hand whenever the editor changes
    // size.
    m_numbers->setGeometry(r.left(), r.top(), linenumberwidth, r.height());
}

void tevalsyntaxedit::paintlinenumbers(QPaintEvent *event)
{
    QPainter painter(m_numbers);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    // Starts at the first block in view and walks down until it leaves the area to repaint, so the
    // cost does not grow with the length of the text. Block numbers count from 0, hence the 1
    // added below.
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, linenumberwidth - 2, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void tevalsyntaxedit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The dialog stores the caret on this signal, which is how additem knows the place after a
    // click elsewhere.
    emit focuslost();
}

void tevalsyntaxedit::keyPressEvent(QKeyEvent *event)
{
    // The marks go before the text changes; the check after it puts them
    // back where they belong.
    if (!event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        unmarkbrackets();
    QPlainTextEdit::keyPressEvent(event);
}

// Gathers the requests of one edit into a single check. Typing a character changes both text and
// caret and asks twice, but the flag lets the first request alone queue a call. That call runs
// from the event loop, when text and caret agree again.
void tevalsyntaxedit::queuebracketcheck()
{
    if (m_pendingcheck)
        return;
    m_pendingcheck = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct call of checkbrackets in the meantime clears the flag and makes the queued
            // one needless.
            if (m_pendingcheck)
                checkbrackets();
        },
        Qt::QueuedConnection);
}

// The two marks are either both set or both -1. The early return spares the display an update when
// nothing is marked.
void tevalsyntaxedit::unmarkbrackets()
{
    if (m_mark1 < 0 && m_mark2 < 0)
        return;
    m_mark1 = m_mark2 = -1;
    showmarks();
}

// Extra selections lie over the text without changing the document, so marking causes no
// contentsChange and no undo step. The list is replaced as a whole; with both marks at -1 it is
// empty and the old marks disappear.
void tevalsyntaxedit::showmarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    for (int pos : {m_mark1, m_mark2}) {
        if (pos < 0)
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(pos);
        // Extends the selection over the bracket, as a cursor without a selection would show no
        // format.
        mark.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        mark.format.setFontWeight(QFont::Bold);
        marks << mark;
    }
    setExtraSelections(marks);
}

// Returns the position of the partner, or -1 when there is no bracket at the position, when it
// lies in a string or comment, or when no partner is found in reach. Only brackets of the same
// shape are counted. In "(a[(b)])" from position 0 the depth runs 1, 2, 1, 0 and the result is 7.
int tevalsyntaxedit::matchbracket(int position) const
{
    const QString text = toPlainText();
    if (position < 0 || position >= text.size() || !isbracket(text[position]))
        return -1;
    const QVector<bool> literal = literalmask(text);
    if (literal[position])
        return -1;
    const QChar own = text[position];
    const QChar partner = partnerof(own);
    // An opening bracket is searched forwards, a closing one backwards.
    const int step = isopening(own) ? 1 : -1;
    int depth = 0;
    int lines = 1;
    for (int i = position; i >= 0 && i < text.size(); i += step) {
        const QChar c = text[i];
        // Newlines are counted before the mask is looked at, so the lines of a long comment use up
        // the limit too.
        if (c == '\n' && ++lines > bracketlines)
            break;
        if (literal[i])
            continue;
        // The walk begins on the bracket itself, which brings the depth to 1 before a partner can
        // be met.
        if (c == own)
            ++depth;
        else if (c == partner && --depth == 0)
            return i;
    }
    return -1;
}

// Looks at the characters on both sides of the caret and marks a bracket there together with its
// partner. The flag and the old marks are cleared first, so each early return leaves nothing
// marked.
void tevalsyntaxedit::checkbrackets()
{
    m_pendingcheck = false;
    unmarkbrackets();
    const QString text = toPlainText();
    const int pos = textCursor().position();
    const QChar at = pos < text.size() ? text[pos] : QChar();
    const QChar before = pos > 0 && pos <= text.size() ? text[pos - 1] : QChar();
    int taken;
    if (isbracket(at)) {
        taken = pos;
        // Between two brackets the one after the caret is taken, unless both open or both close:
        // between "((" it is the first, between ")(" the second.
        if (isbracket(before) && isopening(before) == isopening(at))
            taken = pos - 1;
    } else if (isbracket(before)) {
        taken = pos - 1;
    } else {
        return;
    }
    const int partner = matchbracket(taken);
    if (partner < 0)
        return;
    m_mark1 = std::min(taken, partner);
    m_mark2 = std::max(taken, partner);
    showmarks();
}

// --- the window -------------------------------------------------------------

tfrmevaldialogfo::tfrmevaldialogfo(QWidget *parent)
    : QDialog(parent), tstatfile1(this, QStringLiteral("frmevaldialog.sta"))
{
    setObjectName(QStringLiteral("frmevaldialogfo"));
    setWindowTitle(engtext(et_evaldialogtitle));
    resize(564, 472);

    textedit = new tevalsyntaxedit;
    textedit->setObjectName(QStringLiteral("textedit"));
    tsyntaxpainter1 = new tevalsyntaxpainter(textedit->document());
    tsyntaxpainter1->setObjectName(QStringLiteral("tsyntaxpainter1"));
    wformula = captioned(engtext(et_formulacaption), textedit);
    wformula->setObjectName(QStringLiteral("wformula"));
    wformula->setMinimumHeight(60);

    auto button = [this](const char *name, int text, int width) {
        auto *b = new QPushButton(engtext(text), this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(width, 22);
        // A dialog's push buttons would otherwise answer Return whenever they have the focus; this
        // leaves Return to the default button bok.
        b->setAutoDefault(false);
        return b;
    };
    bclear = button("bclear", et_clear, 128);
    badd = button("badd", et_addselection, 128);
    bchecksyn = button("bchecksyn", et_syntaxcheck, 128);
    bshowresult = button("bshowresult", et_showresult, 128);
    bok = button("bok", et_ok, 66);
    bcancel = button("bcancel", et_cancel, 66);
    bok->setDefault(true);

    LCategory = stringgrid(QStringLiteral("LCategory"));
    LItems = stringgrid(QStringLiteral("LItems"));
    QWidget *categorybox = captioned(engtext(et_category), LCategory);
    QWidget *itembox = captioned(engtext(et_operation), LItems);
    tsplitter2 = new QSplitter(Qt::Horizontal);
    tsplitter2->setObjectName(QStringLiteral("tsplitter2"));
    tsplitter2->addWidget(categorybox);
    tsplitter2->addWidget(itembox);
    tsplitter2->setChildrenCollapsible(false);

    auto display = [](QLabel *&label, const char *name) {
        label = new QLabel(engtext(et_nodisplay));
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        // Help texts are shown as they stand; with automatic detection, signs such as < and >
        // could be taken for markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    auto *displays = new QWidget;
    auto *dl = new QVBoxLayout(displays);
    dl->setContentsMargins(4, 4, 4, 4);
    dl->addWidget(captioned(engtext(et_modelcaption), display(lmodel, "lmodel")));
    dl->addWidget(captioned(engtext(et_paramscaption), display(lparams, "lparams")));
    dl->addWidget(captioned(engtext(et_hintscaption), display(lhelp, "lhelp")));
    dl->addStretch(1);
    scrollbox = new QScrollArea;
    scrollbox->setObjectName(QStringLiteral("scrollbox"));
    // Lets the labels follow the width of the scroll area, so that their text wraps instead of
    // running out of view.
    scrollbox->setWidgetResizable(true);
    scrollbox->setWidget(displays);
    tsplitter2->addWidget(scrollbox);
    tsplitter2->setSizes({136, 200, 200});

    auto *lower = new QWidget;
    auto *ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 4, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    for (QPushButton *b : {bclear, badd, bchecksyn, bshowresult})
        buttons->addWidget(b);
    buttons->addStretch(1);
    ll->addLayout(buttons);
    ll->addWidget(tsplitter2, 1);

    tsplitter1 = new QSplitter(Qt::Vertical);
    tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
    tsplitter1->addWidget(wformula);
    tsplitter1->addWidget(lower);
    tsplitter1->setChildrenCollapsible(false);
    tsplitter1->setSizes({100, 300});

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(tsplitter1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bok);
    bottom->addWidget(bcancel);
    main->addLayout(bottom);

    connect(bclear, &QPushButton::clicked, this, &tfrmevaldialogfo::bclear_onexecute);
    connect(badd, &QPushButton::clicked, this, &tfrmevaldialogfo::additem);
    connect(bchecksyn, &QPushButton::clicked, this, &tfrmevaldialogfo::bchecksyn_onexecute);
    connect(bshowresult, &QPushButton::clicked, this, &tfrmevaldialogfo::bshowresult_onexecute);
    connect(bok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bcancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a list or button that takes the focus gets here first, so the caret is stored
    // before additem needs it.
    connect(textedit, &tevalsyntaxedit::focuslost, this, &tfrmevaldialogfo::remembercaret);
    // The row is chosen first because additem inserts the current row of the list.
    connect(LItems, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        chooseitem(row);
        additem();
    });
    // An item view receives mouse events on its viewport but key events on itself, so both objects
    // of each list are watched.
    m_categoryview = LCategory->viewport();
    m_itemview = LItems->viewport();
    for (QObject *watched : {static_cast<QObject *>(LCategory), m_categoryview, static_cast<QObject *>(LItems),
                             m_itemview})
        watched->installEventFilter(this);

    // Centred on the screen unless the state file knows better.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes after the default size, splitter positions and centring, so that stored settings are
    // applied on top of them and not overwritten.
    tstatfile1.keep(this, objectName());
    tstatfile1.readStat();
}

tfrmevaldialogfo::~tfrmevaldialogfo() = default;

// Follows the lists by mouse and keyboard. It acts on the release, when the table has already
// moved its current row in answer to the press. Apart from Return on an item, the events are
// passed on, so the tables keep their normal behaviour.
bool tfrmevaldialogfo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool category = watched == LCategory || watched == m_categoryview;
    const bool items = watched == LItems || watched == m_itemview;
    if (category && (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease)) {
        if (LCategory->currentRow() >= 0)
            choosecategory(LCategory->currentRow());
    } else if (items && (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease)) {
        // The current row may still be -1, which chooseitem ignores.
        if (LItems->rowCount() > 0)
            chooseitem(LItems->currentRow());
    } else if (watched == LItems && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseitem(LItems->currentRow());
            additem();
            return true;  // not the default button
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The rows of the category table and the entries of m_lists share one numbering, so the row is the
// list number. An m_category of -1 also comes out as -1, and callers take that as nothing chosen.
int tfrmevaldialogfo::itemlistof(int row) const { return row >= 0 && row < listcount ? row : -1; }

// Builds the category rows and their lists from the evaluator, which is also remembered for the
// check and result buttons. The rows must stand in the order of m_lists: fields, functions,
// variables, constants, then report functions if there are any, and operators last.
void tfrmevaldialogfo::fillcategories(tkelvocustomevaluator *evaluator)
{
    m_evaluator = evaluator;
    const bool withreport = evaluator->withreport();
    QStringList rows = {engtext(et_databasefields), engtext(et_functions), engtext(et_variables),
                        engtext(et_constants)};
    if (withreport)
        rows << engtext(et_reportfunctions);
    rows << engtext(et_operators);
    setrows(LCategory, rows);

    // Emptied first, so that a second call does not double the entries.
    for (auto &list : m_lists)
        list.clear();
    // Without a data source the first category stays in the table with an empty list.
    if (tkelvodatasources *sources = evaluator->datasource()) {
        QStringList fields;
        sources->listsourcefields(fields);
        for (const QString &field : fields)
            m_lists[0].push_back({field, {}, {}, {}});
    }
    const EvalIdentifierTable &table = evaluator->identifiers();
    for (int i = 0; i < table.count(); ++i) {
        tevalidentifier *ident = table.at(i);
        if (ident->identkind < tevalidentifier::ik_function || ident->identkind > tevalidentifier::ik_report)
            continue;
        // Shifted by one because list 0 holds the database fields.
        m_lists[size_t(ident->identkind + 1)].push_back(
            {table.name(i), ident->gethelp(), ident->getmodel(), ident->getparamhelp()});
    }
    // The operators follow the last row before them: list 5 when the report functions have a row,
    // list 4 when they do not.
    std::vector<tevalrechelp> &ops = m_lists[withreport ? 5 : 4];
    // The numbers are indices of engine texts; -1 leaves the model or the parameter help empty.
    auto op = [&ops](const char *name, int hint, int model = -1, int param = -1) {
        ops.push_back({QLatin1String(name), engtext(hint), model < 0 ? QString() : engtext(model),
                       param < 0 ? QString() : engtext(param)});
    };
    op("+", 128);
    op("-", 129);
    op("*", 130);
    op("/", 131);
    for (const char *cmp : {"=", "==", ">=", "<=", ">", "<", "<>"})
        op(cmp, 132);
    op("IIF", 134, 135, 136);
    for (const char *logic : {"AND", "OR", "NOT"})
        op(logic, 133);
    op(";", 137, -1, 138);

    LCategory->setCurrentCell(0, 0);
    // The first row is highlighted but not yet chosen, so the item list stays empty and additem
    // does nothing until a category is picked.
    m_category = -1;
    setrows(LItems, {});
    cleardisplays();
}

void tfrmevaldialogfo::choosecategory(int row)
{
    const int list = itemlistof(row);
    if (list < 0 || row >= LCategory->rowCount())
        return;
    // After a click the row is already current; this covers calls that come with another row.
    if (LCategory->currentRow() != row)
        LCategory->setCurrentCell(row, 0);
    m_category = row;
    QStringList names;
    for (const tevalrechelp &entry : m_lists[size_t(list)])
        names << entry.name;
    setrows(LItems, names);
    // Takes away the current item, so that additem can't insert a row of the new list that nobody
    // picked.
    LItems->setCurrentCell(-1, -1);
    lmodel->clear();
    lparams->clear();
    lhelp->clear();
}

// Rows outside the table or the list are ignored, including the -1 an empty selection gives. The
// size of the list is tested as well because the entry is read from there and not from the table.
void tfrmevaldialogfo::chooseitem(int row)
{
    const int list = itemlistof(m_category);
    if (list < 0 || row < 0 || row >= LItems->rowCount() || size_t(row) >= m_lists[size_t(list)].size())
        return;
    if (LItems->currentRow() != row)
        LItems->setCurrentCell(row, 0);
    const tevalrechelp &entry = m_lists[size_t(list)][size_t(row)];
    lmodel->setText(entry.model);
    lparams->setText(entry.param);
    lhelp->setText(entry.hint);
}

void tfrmevaldialogfo::cleardisplays()
{
    lmodel->setText(engtext(et_nodisplay));
    lparams->setText(engtext(et_nodisplay));
    lhelp->setText(engtext(et_nodisplay));
}

QString tfrmevaldialogfo::text() const { return textedit->toPlainText(); }

// Replaces the whole text and with it the undo history of the editor.
void tfrmevaldialogfo::settext(const QString &text) { textedit->setPlainText(text); }

// Kept as line and column, so that additem can fit each of them to the text as it is by then.
void tfrmevaldialogfo::remembercaret()
{
    const QTextCursor cursor = textedit->textCursor();
    m_caretline = cursor.blockNumber();
    m_caretcolumn = cursor.positionInBlock();
}

// Inserts the name of the current item at the remembered caret and puts the caret behind it.
// Nothing happens without a chosen category and item.
void tfrmevaldialogfo::additem()
{
    const int list = itemlistof(m_category);
    const int row = LItems->currentRow();
    if (list < 0 || row < 0 || size_t(row) >= m_lists[size_t(list)].size())
        return;
    const QString &name = m_lists[size_t(list)][size_t(row)].name;
    QTextDocument *doc = textedit->document();
    if (doc->isEmpty()) {
        settext(name);
        m_caretline = 0;
        m_caretcolumn = int(name.size());
    } else {
        // A remembered place beyond the text (it was cleared or shortened
        // since) is taken as the nearest place within it.
        m_caretline = std::clamp(m_caretline, 0, doc->blockCount() - 1);
        const QTextBlock block = doc->findBlockByNumber(m_caretline);
        // The length of a block includes its line separator: for the line "abc" it is 4, and
        // column 3, after the c, is the last valid one.
        m_caretcolumn = std::clamp(m_caretcolumn, 0, block.length() - 1);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + m_caretcolumn);
        // Inserting through a cursor keeps the undo history, so a name added to existing text can
        // be undone.
        cursor.insertText(name);
        // Moving the remembered place along lets several names be added in a row: MAX inserted at
        // column 2 leaves it at 5, where the next name goes.
        m_caretcolumn += int(name.size());
    }
    QTextCursor caret(doc->findBlockByNumber(m_caretline));
    caret.setPosition(caret.block().position() + m_caretcolumn);
    textedit->setTextCursor(caret);
}

void tfrmevaldialogfo::bclear_onexecute() { textedit->clear(); }

void tfrmevaldialogfo::bchecksyn_onexecute() { runcheck(false); }

void tfrmevaldialogfo::bshowresult_onexecute() { runcheck(true); }

// Serves both buttons: the expression is either evaluated or merely checked. A failure can arrive
// in two ways, as an EvalError with a position or as the evaluator's failed flag without one, and
// both have to be ruled out before success is shown.
void tfrmevaldialogfo::runcheck(bool evaluate)
{
    if (!m_evaluator)
        return;
    try {
        // Inside the try, so that an EvalError raised while the text is being set is reported like
        // the others.
        m_evaluator->setexpression(text());
        if (evaluate)
            m_evaluator->evaluate();
        else
            m_evaluator->checksyntax();
    } catch (const EvalError &e) {
        showerror(e.message(), m_evaluator->errorposition());
        return;
    }
    // An evaluator that keeps its errors to itself (a report's) only tells
    // that it failed; that is still no success.
    if (m_evaluator->evalfailed()) {
        // The -1 says that no position is known, and showerror then leaves the caret where it is.
        showerror(engtext(evaluate ? int(et_cannotevaluate) : int(et_syntaxerror)), -1);
        return;
    }
    // A Null or Empty result has an empty text form, so the message box then shows no text.
    kit::messagebox(evaluate ? vartotext(m_evaluator->evalresult()) : engtext(et_syntaxcorrect), windowTitle(),
                    this);
}

void tfrmevaldialogfo::showerror(const QString &message, int position)
{
    textedit->setFocus();
    if (position >= 0) {
        // The evaluator counts bytes of the UTF-8 text; the editor counts
        // characters.
        const QByteArray bytes = m_evaluator->expression().toUtf8();
        // Cuts the bytes at the position and counts the characters they decode to. In 'é'+x the
        // plus sign is at byte 4 but at character 3, since é takes two bytes.
        const int chars = int(QString::fromUtf8(bytes.left(position)).size());
        QTextCursor cursor = textedit->textCursor();
        // The character count includes the final paragraph separator, so the last caret position
        // is one less.
        cursor.setPosition(std::clamp(chars, 0, int(textedit->document()->characterCount()) - 1));
        textedit->setTextCursor(cursor);
    }
    kit::messagebox(message, engtext(et_errorcaption), this);
}

// --- the component ----------------------------------------------------------

tkelvoevaldialog::tkelvoevaldialog(QObject *owner) : QObject(owner), m_evaluator(new tkelvoevaluator(this)) {}

// Runs the window with the current expression and returns true when it was accepted. On cancel
// m_expression keeps its former text.
bool tkelvoevaldialog::execute(QWidget *parent)
{
    if (!m_evaluator)
        m_evaluator = new tkelvoevaluator(this);  // the one pointed at is gone
    // Handed over before the form is filled, since fillcategories lists the fields of the
    // evaluator's data source.
    if (m_datasource)
        m_evaluator->setdatasource(m_datasource);
    // The form lives on the stack and goes when this returns, so its text has to be fetched before
    // that.
    tfrmevaldialogfo form(parent ? parent : QApplication::activeWindow());
    form.fillcategories(m_evaluator);
    form.settext(m_expression);
    if (form.exec() != QDialog::Accepted)
        return false;
    m_expression = form.text();
    return true;
}

}  // namespace rules
