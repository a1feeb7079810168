/*
 * Builds the action dialog in code and keeps its description text in step with the chosen action.
 * The constructor creates the widgets and connects them, then kelvodialogfo_oncreate fills in the
 * action list and the captions. The description of each action is stored as the item data of its
 * row, so a change of row needs no further lookup in the text table. OK and Cancel just end the
 * dialog; the caller reads the choice from selectedaction and the public widgets.
 */
#include "reporting/engine/kelvodialog.h"

#include "reporting/rules/kelvoengtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

tkelvodialogfo::tkelvodialogfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kelvodialogfo"));
    setWindowTitle(QStringLiteral("Kelvo Dialog"));
    setFixedSize(383, 211);
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *actionlabel = new QLabel(this);
    actionlabel->setObjectName(QStringLiteral("lblactions"));
    cactions = new QComboBox(this);
    cactions->setObjectName(QStringLiteral("cactions"));
    actionlabel->setBuddy(cactions);
    grid->addWidget(actionlabel, 0, 0);
    grid->addWidget(cactions, 0, 1);
    auto *filelabel = new QLabel(rules::engtext(rules::et_reportfilename), this);
    wfilename = new QLineEdit(this);
    wfilename->setObjectName(QStringLiteral("wfilename"));
    grid->addWidget(filelabel, 1, 0);
    grid->addWidget(wfilename, 1, 1);
    top->addLayout(grid);
    tgroupbox1 = new QGroupBox(this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *gl = new QVBoxLayout(tgroupbox1);
    cdescription = new QLabel(tgroupbox1);
    cdescription->setObjectName(QStringLiteral("cdescription"));
    cdescription->setWordWrap(true);
    gl->addWidget(cdescription);
    // The stretch factor gives the description box the height that the other rows leave over.
    top->addWidget(tgroupbox1, 1);
    showagain = new QCheckBox(this);
    showagain->setObjectName(QStringLiteral("showagain"));
    showagain->setChecked(true);
    top->addWidget(showagain);
    auto *buttons = new QHBoxLayout;
    btnsetting = new QPushButton(this);
    btnsetting->setObjectName(QStringLiteral("btnsetting"));
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    buttons->addWidget(btnsetting);
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    top->addLayout(buttons);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, which is why
    // selectaction refreshes the description itself.
    connect(cactions, &QComboBox::activated, this, [this] { cactions_ondataentered(); });
    actionlabel->setText(rules::engtext(208));
    kelvodialogfo_oncreate();
}

void tkelvodialogfo::kelvodialogfo_oncreate()
{
    cactions->clear();
    // Names and descriptions lie in two parallel runs of nine texts: row 2 shows text 192 and
    // carries text 201 as its data. A new action needs an entry in both runs.
    for (int row = 0; row <= 8; ++row)
        cactions->addItem(rules::engtext(190 + row), rules::engtext(199 + row));
    tgroupbox1->setTitle(rules::engtext(209));
    showagain->setText(rules::engtext(210));
    btnsetting->setText(rules::engtext(211));
    btnok->setText(rules::engtext(174));
    btncancel->setText(rules::engtext(175));
    dialogloaded();
}

int tkelvodialogfo::selectedaction() const { return cactions->currentIndex(); }

void tkelvodialogfo::selectaction(int row)
{
    // A row outside the list clears the selection instead of being clamped to a valid one, and the
    // description then becomes empty.
    cactions->setCurrentIndex(row >= 0 && row < cactions->count() ? row : -1);
    cactions_ondataentered();
}

void tkelvodialogfo::cactions_ondataentered()
{
    const int row = cactions->currentIndex();
    cdescription->setText(row >= 0 ? cactions->itemData(row).toString() : QString());
}

}  // namespace kelvo
