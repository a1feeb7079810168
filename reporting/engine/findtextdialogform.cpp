/*
 * Asks the user for a text to find and for the search options, or lets an installed hook answer in
 * the user's place. findtextdialog() is the way in: without a hook it builds the form, fills the
 * controls with setrequest(), runs it modally and reads them back with getrequest(), but only
 * after OK. The hook and the last window geometry are function-local statics shared by the whole
 * program, so a dialog opened later comes up where the previous one was closed.
 */
#include "reporting/engine/findtextdialogform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

FindTextDialogHook &hook()
{
    static FindTextDialogHook h;
    return h;
}

// The dialog's place lives as long as the program (it is not written to
// disk).
QByteArray &savedgeometry()
{
    static QByteArray g;
    return g;
}

// The drop-down offers the last 20 texts searched, the latest first.
constexpr int kMaxHistory = 20;

}  // namespace

void setfindtextdialoghook(FindTextDialogHook h) { hook() = std::move(h); }

tfindtextdialogfo::tfindtextdialogfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("findtextdialogfo"));
    setWindowTitle(QStringLiteral("Find Text"));
    auto *top = new QVBoxLayout(this);

    tgroupbox1 = new QGroupBox(QStringLiteral("Text to find"), this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *form = new QFormLayout;
    findtext = new QComboBox(tgroupbox1);
    findtext->setObjectName(QStringLiteral("findtext"));
    findtext->setEditable(true);
    // Enter adds nothing to the list by itself; the new history is built in getrequest().
    findtext->setInsertPolicy(QComboBox::NoInsert);
    // An earlier text is offered as the user types, but only in the letters
    // typed: "total" must not become an earlier "TOTAL" for a search that
    // minds the case.
    if (QCompleter *c = findtext->completer())
        c->setCaseSensitivity(Qt::CaseSensitive);
    findtext->setMinimumWidth(220);
    form->addRow(QStringLiteral("Text"), findtext);
    casesensitive = new QCheckBox(QStringLiteral("Case &Sensitive"), tgroupbox1);
    casesensitive->setObjectName(QStringLiteral("casesensitive"));
    wholeword = new QCheckBox(QStringLiteral("&Whole Word"), tgroupbox1);
    wholeword->setObjectName(QStringLiteral("wholeword"));
    auto *g1 = new QVBoxLayout(tgroupbox1);
    g1->addLayout(form);
    g1->addWidget(casesensitive);
    g1->addWidget(wholeword);
    top->addWidget(tgroupbox1);

    tgroupbox2 = new QGroupBox(QStringLiteral("Page Range"), this);
    tgroupbox2->setObjectName(QStringLiteral("tgroupbox2"));
    currentpage = new QRadioButton(QStringLiteral("&Current Page"), tgroupbox2);
    currentpage->setObjectName(QStringLiteral("currentpage"));
    allpage = new QRadioButton(QStringLiteral("&All Page"), tgroupbox2);
    allpage->setObjectName(QStringLiteral("allpage"));
    allpage->setChecked(true);
    auto *g2 = new QHBoxLayout(tgroupbox2);
    g2->addWidget(currentpage);
    g2->addWidget(allpage);
    top->addWidget(tgroupbox2);

    auto *buttons = new QHBoxLayout;
    tbutton2 = new QPushButton(QStringLiteral("&OK"), this);
    tbutton2->setObjectName(QStringLiteral("tbutton2"));
    tbutton2->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch(1);
    buttons->addWidget(tbutton2);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(tbutton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects too

    if (!savedgeometry().isEmpty())
        restoreGeometry(savedgeometry());
}

void tfindtextdialogfo::done(int result)
{
    // accept() and reject() both end in done(), so the place is kept after Cancel and Escape as
    // well as after OK. It is read before the base class hides the window.
    savedgeometry() = saveGeometry();
    QDialog::done(result);
}

void tfindtextdialogfo::setrequest(const findtextrequest &request)
{
    findtext->clear();
    findtext->addItems(request.history);
    // Adding items to an empty combo box selects the first one and shows its text, so the
    // request's own text has to be set afterwards.
    findtext->setEditText(request.text);
    casesensitive->setChecked(!request.caseinsensitive);
    wholeword->setChecked(request.wholeword);
    allpage->setChecked(request.allpages);
    // The checked button of an exclusive group ignores setChecked(false). For a request limited to
    // the current page it is therefore this line that switches allpage off.
    currentpage->setChecked(!request.allpages);
}

void tfindtextdialogfo::getrequest(findtextrequest &request) const
{
    request.text = findtext->currentText();
    request.caseinsensitive = !casesensitive->isChecked();
    request.wholeword = wholeword->isChecked();
    request.allpages = allpage->isChecked();
    // The entered text goes to the top of the history.
    QStringList history;
    if (!request.text.isEmpty())
        history << request.text;
    // With the history a, b, c and b entered, the result is b, a, c: the older copy is dropped.
    // The comparison minds the case, so "Total" and "total" both stay. An empty text is not added.
    for (int i = 0; i < findtext->count() && history.size() < kMaxHistory; ++i)
        if (findtext->itemText(i) != request.text)
            history << findtext->itemText(i);
    request.history = history;
}

bool findtextdialog(findtextrequest &request, QWidget *parent)
{
    // The hook works on the caller's own request, so what it writes there stays even when it
    // returns false.
    if (hook())
        return hook()(request);
    tfindtextdialogfo dialog(parent);
    dialog.setrequest(request);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.getrequest(request);
    return true;
}

}  // namespace kelvo
