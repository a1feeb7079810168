// The expression builder: a window that lists what an expression may use
// (dataset fields, functions, variables, constants, report functions and
// operators) with each one's model, parameters and hints, inserts the chosen
// name into a highlighted editor, checks the text and shows its result; and
// the component through which other windows open it.
#pragma once

#include "kit/statfile.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableWidget;

namespace rules {

// One entry of an item list: its name and the three help texts.
struct tevalrechelp {
    QString name;
    QString hint;
    QString model;
    QString param;
};

// Highlighting of the expression editor: keywords, comments ("/* */" and
// "--" to the end of the line) and quoted strings, without regard to case.
class tevalsyntaxpainter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit tevalsyntaxpainter(QTextDocument *document);

    // The fixed keyword list (identifiers declared later are not in it).
    static const QStringList &keywords();
    static bool iskeyword(const QString &word);

    QTextCharFormat keywordformat, commentformat, stringformat;

protected:
    void highlightBlock(const QString &text) override;
};

// The editor of the formula grid: a column of line numbers and the text,
// with the bracket pair at the caret shown bold.
class tevalsyntaxedit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit tevalsyntaxedit(QWidget *parent = nullptr);

    static constexpr int linenumberwidth = 20;

    // The marked bracket pair as character offsets; -1 when none is marked.
    int markedopen() const { return m_mark1; }
    int markedclose() const { return m_mark2; }
    // Whether the character at the offset is shown bold.
    bool ismarked(int position) const { return position >= 0 && (position == m_mark1 || position == m_mark2); }
    // Runs the pending bracket check now (it otherwise runs from the event
    // queue after the change or caret move that asked for it).
    void checkbrackets();
    bool bracketcheckpending() const { return m_pendingcheck; }

    // Offset of the partner of the bracket at `position` within at most
    // 100 lines, or -1.
    int matchbracket(int position) const;

signals:
    void focuslost();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class tevallinenumbers;
    void paintlinenumbers(QPaintEvent *event);
    void queuebracketcheck();
    void unmarkbrackets();
    void showmarks();

    QWidget *m_numbers;
    int m_mark1 = -1;
    int m_mark2 = -1;
    bool m_pendingcheck = false;
};

class tfrmevaldialogfo : public QDialog
{
    Q_OBJECT
public:
    explicit tfrmevaldialogfo(QWidget *parent = nullptr);
    ~tfrmevaldialogfo() override;

    // Rows of the category list and the item lists; `evaluator` is the one
    // that checks and evaluates.
    void fillcategories(tkelvocustomevaluator *evaluator);
    tkelvocustomevaluator *evaluator() const { return m_evaluator; }

    // The item list shown by a category row.
    const std::vector<tevalrechelp> &itemlist(int index) const { return m_lists[size_t(index)]; }
    static constexpr int listcount = 6;

    // The editor's text and the remembered caret (column, line) that
    // insertions use.
    QString text() const;
    void settext(const QString &text);
    int caretcolumn() const { return m_caretcolumn; }
    int caretline() const { return m_caretline; }
    void remembercaret();

    // Handlers of the window.
    void choosecategory(int row);
    void chooseitem(int row);
    void additem();          // badd, a double click or Return on an item
    void bclear_onexecute();
    void bchecksyn_onexecute();
    void bshowresult_onexecute();

    // Components of the window.
    QWidget *wformula;
    tevalsyntaxedit *textedit;
    tevalsyntaxpainter *tsyntaxpainter1;
    QSplitter *tsplitter1;
    QPushButton *bclear, *badd, *bchecksyn, *bshowresult;
    QTableWidget *LCategory;
    QSplitter *tsplitter2;
    QTableWidget *LItems;
    QScrollArea *scrollbox;
    QLabel *lmodel, *lparams, *lhelp;
    QPushButton *bok, *bcancel;
    kit::StatFile tstatfile1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sets the evaluator's expression to the text and runs the check or the
    // evaluation; shows the success text or the error.
    void runcheck(bool evaluate);
    void showerror(const QString &message, int position);
    void cleardisplays();
    int itemlistof(int row) const;

    tkelvocustomevaluator *m_evaluator = nullptr;
    std::vector<tevalrechelp> m_lists[listcount];
    QObject *m_categoryview = nullptr;  // compared only, never used
    QObject *m_itemview = nullptr;
    int m_category = -1;  // the row whose list the Operation list shows
    int m_caretcolumn = 0;
    int m_caretline = 0;
};

// The component other windows place to let users edit a formula: they set
// `expression` (and where needed `evaluator` or `datasource`), call execute
// and read `expression` back after a true result.
class tkelvoevaldialog : public QObject
{
    Q_OBJECT
public:
    explicit tkelvoevaldialog(QObject *owner = nullptr);

    const QString &expression() const { return m_expression; }
    void setexpression(const QString &text) { m_expression = text; }
    tkelvodatasources *datasource() const { return m_datasource.data(); }
    void setdatasource(tkelvodatasources *list) { m_datasource = list; }
    // At creation an evaluator of the component's own; callers may point it
    // at another one (a report's evaluator, for one).
    tkelvocustomevaluator *evaluator() const { return m_evaluator.data(); }
    void setevaluator(tkelvocustomevaluator *evaluator) { m_evaluator = evaluator; }

    // Shows the window modally; on OK the edited text becomes `expression`
    // and the result is true, otherwise `expression` stays as it was.
    bool execute(QWidget *parent = nullptr);

private:
    QString m_expression;
    QPointer<tkelvodatasources> m_datasource;
    QPointer<tkelvocustomevaluator> m_evaluator;
};

}  // namespace rules
