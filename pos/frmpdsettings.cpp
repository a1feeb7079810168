/*
 * Edits the text definition of a pole display screen as a table, one row per item, and shows the
 * result in a grid of character cells. The definition is parsed into rows on opening, and
 * definition() builds it back from the cells for both the test button and OK. While the dialog
 * lives, the display's output is sent to the sample grid. A test changes the display's current
 * screen, so editpolescreen keeps the earlier text and writes back either that or the accepted
 * one.
 */
#include "pos/frmpdsettings.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "pos/engine/poledisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header labels below; ccount, at the end, gives the number of columns.
enum { cname, ctext, cwidth, crow, ccol, canim, calign, ccount };
}

// The display is held by reference and used again in the destructor, so it must outlive the
// dialog.
tfrmpdsettingsfo::tfrmpdsettingsfo(tqvpoledisplay &display, const QString &definition, QWidget *parent)
    : QDialog(parent), display_(display)
{
    setObjectName(QStringLiteral("frmpdsettingsfo"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    wsettings = new QTableWidget(0, ccount, this);
    wsettings->setObjectName(QStringLiteral("wsettings"));
    wsettings->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Text"), QStringLiteral("Width"),
                                          QStringLiteral("Row"), QStringLiteral("Column"), QStringLiteral("Animated"),
                                          QStringLiteral("Alignment")});
    v->addWidget(wsettings, 1);
    auto *rows = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("btnadd"));
    auto *remove = new QPushButton(QStringLiteral("-"), this);
    remove->setObjectName(QStringLiteral("btnremove"));
    rows->addWidget(add);
    rows->addWidget(remove);
    rows->addStretch(1);
    v->addLayout(rows);
    // A new item starts with width, row and column at 1 and no text.
    connect(add, &QPushButton::clicked, this, [this] {
        tpditem i;
        i.width = 1;
        i.row = 1;
        i.column = 1;
        additem(i);
    });
    // With no current cell the row is -1 and nothing is removed.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (wsettings->currentRow() >= 0)
            wsettings->removeRow(wsettings->currentRow());
    });
    wsample = new QTableWidget(display.rows(), display.columns(), this);
    wsample->setObjectName(QStringLiteral("wsample"));
    QStringList titles;
    for (int c = 1; c <= display.columns(); ++c)
        titles << QString::number(c);
    wsample->setHorizontalHeaderLabels(titles);
    wsample->horizontalHeader()->setDefaultSectionSize(24);
    wsample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(wsample);
    auto *buttons = new QHBoxLayout;
    btntest = new QPushButton(QStringLiteral("Test"), this);
    btntest->setObjectName(QStringLiteral("btntest"));
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    tbutton2 = new QPushButton(getlabel(QStringLiteral("lbl_cancel")), this);
    tbutton2->setObjectName(QStringLiteral("tbutton2"));
    buttons->addWidget(btntest);
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(tbutton2);
    v->addLayout(buttons);
    connect(btntest, &QPushButton::clicked, this, &tfrmpdsettingsfo::testscreen);
    // The text built here is thrown away; the call just checks the cells, and an error keeps the
    // dialog open. editpolescreen builds the text again after the dialog has closed.
    connect(btnok, &QPushButton::clicked, this, [this] {
        QString d, error;
        if (!this->definition(d, &error)) {
            showmessagesound(error, {}, 1);
            return;
        }
        accept();
    });
    connect(tbutton2, &QPushButton::clicked, this, &QDialog::reject);

    std::vector<tpditem> items;
    parsepdscreen(definition, items);
    for (const tpditem &i : items)
        if (!i.empty())
            additem(i);
    // test mode: the display writes into the sample, not to its device
    display_.setsample([this](const QString &out) {
        // Output is laid out from the first cell, one character each, wrapping at the width: with
        // 20 columns, character 25 lands in row 1, column 5, counted from 0. Anything past the
        // last cell is dropped, and the test on cols keeps the division from meeting a zero.
        const int cols = wsample->columnCount();
        for (int i = 0; i < out.size() && cols > 0 && i < cols * wsample->rowCount(); ++i) {
            auto *cell = new QTableWidgetItem(QString(out.at(i)));
            wsample->setItem(i / cols, i % cols, cell);
        }
    });
}

// The sample callback holds this dialog's pointer, so it must be taken off before the dialog is
// gone.
tfrmpdsettingsfo::~tfrmpdsettingsfo() { display_.setsample({}); }

// Puts an editing widget in each number, animation and alignment cell; definition() relies on
// finding them there. The spin boxes hold 0 to 999, so a width of 1200 would come in as 999.
void tfrmpdsettingsfo::additem(const tpditem &item)
{
    const int r = wsettings->rowCount();
    wsettings->insertRow(r);
    wsettings->setItem(r, cname, new QTableWidgetItem(item.name));
    wsettings->setItem(r, ctext, new QTableWidgetItem(item.text));
    auto number = [this, r](int column, int value) {
        auto *s = new QSpinBox(wsettings);
        s->setRange(0, 999);
        s->setValue(value);
        wsettings->setCellWidget(r, column, s);
    };
    number(cwidth, item.width);
    number(crow, item.row);
    number(ccol, item.column);
    auto *anim = new QCheckBox(wsettings);
    anim->setChecked(item.animated);
    wsettings->setCellWidget(r, canim, anim);
    auto *align = new QComboBox(wsettings);
    align->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
    // Any alignment but 1 is shown as left. The list index is also the number read back, so the
    // order of the two entries matters.
    align->setCurrentIndex(item.alignment == 1 ? 1 : 0);
    wsettings->setCellWidget(r, calign, align);
}

// Items come out in table order. On an error the result is false and `out` keeps its earlier
// value; `error` may be null.
bool tfrmpdsettingsfo::definition(QString &out, QString *error) const
{
    std::vector<tpditem> items;
    for (int r = 0; r < wsettings->rowCount(); ++r) {
        tpditem i;
        auto text = [this, r](int c) { return wsettings->item(r, c) ? wsettings->item(r, c)->text().trimmed() : QString(); };
        i.name = text(cname);
        i.text = text(ctext);
        // A comma or semicolon in a name or text refuses the whole definition, so "Tea; 2" in one
        // row is enough to stop it.
        for (const QString &t : {i.name, i.text})
            if (t.contains(u',') || t.contains(u';')) {
                if (error)
                    *error = getstr(QStringLiteral("str_pdtextseparator")) + QStringLiteral(" ") + t;
                return false;
            }
        // The casts are unchecked: a row must have been made by additem, or there is no widget
        // here to read.
        i.width = static_cast<QSpinBox *>(wsettings->cellWidget(r, cwidth))->value();
        i.row = static_cast<QSpinBox *>(wsettings->cellWidget(r, crow))->value();
        i.column = static_cast<QSpinBox *>(wsettings->cellWidget(r, ccol))->value();
        i.animated = static_cast<QCheckBox *>(wsettings->cellWidget(r, canim))->isChecked();
        i.alignment = static_cast<QComboBox *>(wsettings->cellWidget(r, calign))->currentIndex();
        items.push_back(i);
    }
    out = pdscreentext(items);
    return true;
}

// Puts the cells into the display's current screen, not into a copy, so a later cancel needs
// editpolescreen to undo it.
void tfrmpdsettingsfo::testscreen()
{
    QString d, error;
    if (!definition(d, &error)) {
        showmessagesound(error, {}, 1);
        return;
    }
    if (tpdscreen *s = display_.composer().current())
        s->settextvalues(d);
    display_.checkanimation();
    // Old characters are cleared first, or a shorter output would leave the tail of the last one
    // standing.
    wsample->clearContents();
    display_.refreshdisplay();
}

// A cell that was never written counts as a space, so later characters keep their positions in the
// joined text.
QString tfrmpdsettingsfo::sampletext() const
{
    QString out;
    for (int r = 0; r < wsample->rowCount(); ++r)
        for (int c = 0; c < wsample->columnCount(); ++c)
            out += wsample->item(r, c) ? wsample->item(r, c)->text() : QStringLiteral(" ");
    return out;
}

// Returns true if the dialog was accepted. An index outside the display's screens gives false
// without showing it.
bool editpolescreen(tqvpoledisplay &display, int index, QWidget *parent)
{
    display.closeport();
    display.setindexvalue(index);
    if (index < 0 || index >= int(display.values().size()))
        return false;
    const QString before = display.values()[size_t(index)].textvalues();
    tfrmpdsettingsfo dialog(display, before, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Starts from the earlier text, so writing it back after a cancel also undoes what the test
    // button put in. After OK the cells have just passed the same check.
    QString after = before;
    if (ok)
        dialog.definition(after);
    display.values()[size_t(index)].settextvalues(after);
    display.checkanimation();
    return ok;
}
