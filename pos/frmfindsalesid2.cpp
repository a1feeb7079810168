/*
 * Typing, Return or a new row limit turns the widgets into a search description, which becomes an
 * SQL statement with its values and is opened in the one query behind the grid. OK, also reached
 * by a double click, closes the dialog only when that query stands on a row, and the caller then
 * reads the row's id. The choices are kept in a state file, read at the end of construction and
 * written on destruction. Labels and titles are filled apart from the layout, found by object name
 * or position, so names and orders must agree between the constructor and updatelang.
 */
#include "pos/frmfindsalesid2.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

tfrmfindsalesid2fo::tfrmfindsalesid2fo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfindsalesid2fo"));
    setModal(true);
    sqlid = new kit::SqlQuery(QStringLiteral("sqlid"), connection, transaction, this);
    auto *v = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    // The name is all a label gets here; updatelang finds it by that name and gives it its text.
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    wcolumns = new QComboBox(this);
    wcolumns->setObjectName(QStringLiteral("wcolumns"));
    // Three empty entries as places for the texts: setItemText in updatelang does nothing for an
    // index that is not there. The index itself goes into the search, so the order matters.
    wcolumns->addItems({QString(), QString(), QString()});
    wfind = new QLineEdit(this);
    wfind->setObjectName(QStringLiteral("wfind"));
    top->addWidget(label("lblcolumns"), 0, 0);
    top->addWidget(wcolumns, 0, 1);
    top->addWidget(label("lblfind"), 1, 0);
    top->addWidget(wfind, 1, 1);
    v->addLayout(top);
    auto *options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("tgroupbox1"));
    auto *og = new QGridLayout(options);
    wcasesensitive = new QCheckBox(options);
    wcasesensitive->setObjectName(QStringLiteral("wcasesensitive"));
    wpartial = new QCheckBox(options);
    wpartial->setObjectName(QStringLiteral("wpartial"));
    wpartial->setChecked(true);
    wfront = new QRadioButton(options);
    wfront->setObjectName(QStringLiteral("wfront"));
    wfront->setChecked(true);
    wall = new QRadioButton(options);
    wall->setObjectName(QStringLiteral("wall"));
    wsearchenter = new QCheckBox(options);
    wsearchenter->setObjectName(QStringLiteral("wsearchenter"));
    og->addWidget(wcasesensitive, 0, 0);
    og->addWidget(wpartial, 0, 1);
    og->addWidget(wfront, 1, 0);
    og->addWidget(wall, 1, 1);
    og->addWidget(wsearchenter, 2, 0);
    v->addWidget(options);
    gridauthor = new kit::DbGrid(this);
    gridauthor->setObjectName(QStringLiteral("gridauthor"));
    std::vector<kit::GridColumn> columns;
    // The order of the fields is also the order of the titles in updatelang; a column added here
    // needs its title there.
    for (const char *f : {"salesid", "customerid", "name", "salesdate", "paidinfull"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        columns.push_back(c);
    }
    gridauthor->setDataSet(sqlid, columns);
    gridauthor->setEditable(false);
    gridauthor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridauthor->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(gridauthor, 1);
    auto *bottom = new QHBoxLayout;
    wlimitdata = new QSpinBox(this);
    wlimitdata->setObjectName(QStringLiteral("wlimitdata"));
    wlimitdata->setRange(0, 1000000);
    wlimitdata->setValue(100);
    bottom->addWidget(label("lbllimitdata"));
    bottom->addWidget(wlimitdata);
    bottom->addStretch(1);
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Keeps this button from becoming the default one when it gets the focus.
    btncancel->setAutoDefault(false);
    bottom->addWidget(btnok);
    bottom->addWidget(btncancel);
    v->addLayout(bottom);

    // textEdited comes from the user's typing and not from setText, so filling the box from code
    // starts no search.
    connect(wfind, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!wsearchenter->isChecked())
            dofind(t);
    });
    // Return searches in both modes. While OK is the default button the same key then reaches it,
    // so the row taken comes from the search just made.
    connect(wfind, &QLineEdit::returnPressed, this, [this] { dofind(wfind->text()); });
    connect(wlimitdata, &QSpinBox::editingFinished, this, [this] { dofind(wfind->text()); });
    connect(wpartial, &QCheckBox::toggled, this, [this](bool on) {
        wfront->setEnabled(on);
        wall->setEnabled(on);
    });
    // searching on Return only: Return stays with the search box
    connect(wsearchenter, &QCheckBox::toggled, this, [this](bool on) {
        // Both have to go: a button left with autoDefault could be made the default again by the
        // dialog, and Return would close it.
        btnok->setDefault(!on);
        btnok->setAutoDefault(!on);
    });
    // Goes through the button, and so through the check for a chosen row in done.
    connect(gridauthor, &QAbstractItemView::doubleClicked, this, [this] { btnok->click(); });
    // only a double click takes a row: Return in the list is kept from the
    // dialog's OK
    gridauthor->installEventFilter(this);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read after the defaults and the connections are set, so the kept state comes on top of the
    // defaults.
    statfile_ = new kit::StatFile(this, QStringLiteral("./config/frmfindsalesid2.sta"));
    statfile_->keep({wcolumns, wcasesensitive, wpartial, wfront, wall, wsearchenter, wlimitdata, gridauthor});
    statfile_->readStat();
    updatelang();
}

// The state is written in the destructor's body, while the child widgets still exist; QObject
// deletes them after it.
tfrmfindsalesid2fo::~tfrmfindsalesid2fo() { statfile_->writeBeforeDestroy(); }

// The text is a parameter because the typing signal hands over its own; everything else is read
// from the widgets at the moment of the call.
tfindsale tfrmfindsalesid2fo::find(const QString &text) const
{
    tfindsale f;
    f.column = wcolumns->currentIndex();
    f.text = text;
    f.casesensitive = wcasesensitive->isChecked();
    f.partial = wpartial->isChecked();
    f.front = wfront->isChecked();
    f.limit = wlimitdata->value();
    return f;
}

// The old result is closed first, then the new text is set and its values are bound by name before
// opening.
void tfrmfindsalesid2fo::open(const tposstatement &st)
{
    sqlid->close();
    sqlid->setSql(st.sql);
    for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
        sqlid->setParam(it.key(), it.value());
    sqlid->open();
}

void tfrmfindsalesid2fo::dofind(const QString &text) { open(findsalesql(find(text))); }

// Ignores the search box. As it leaves the query open, showEvent does not search again afterwards
// and these rows stay in view.
void tfrmfindsalesid2fo::showall() { open(findsalesbasesql(wlimitdata->value())); }

QString tfrmfindsalesid2fo::chosen() const
{
    if (!sqlid->active() || sqlid->isEmpty())
        return {};
    return sqlid->fieldByName(QStringLiteral("salesid"))->asString();
}

// Accepting without a row tells the user and returns before the base class is called, so the
// dialog stays open. Cancelling passes straight through.
void tfrmfindsalesid2fo::done(int result)
{
    if (result == QDialog::Accepted && chosen().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_recordnotselected")), {}, 1);
        return;
    }
    QDialog::done(result);
}

bool tfrmfindsalesid2fo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gridauthor && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return and the keypad's Enter are swallowed; passed on, they would reach
        // the default button and take the row.
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void tfrmfindsalesid2fo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    wfind->setFocus();
    // The first showing searches with whatever the box holds, even nothing. A later one keeps the
    // rows that are still open.
    if (!sqlid->active())
        dofind(wfind->text());
}

void tfrmfindsalesid2fo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_findsalesid")));
    wcolumns->setItemText(0, getstr(QStringLiteral("str_transid")));
    wcolumns->setItemText(1, getstr(QStringLiteral("str_customer")));
    wcolumns->setItemText(2, getstr(QStringLiteral("str_name")));
    // A name without a label is passed over, so a label taken out of the layout does no harm here.
    auto text = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(t);
    };
    text("lblcolumns", getlabel(QStringLiteral("lbl_columntofind")));
    text("lblfind", getlabel(QStringLiteral("lbl_datatofind")));
    text("lbllimitdata", getlabel(QStringLiteral("lbl_datashowcount")));
    findChild<QGroupBox *>(QStringLiteral("tgroupbox1"))->setTitle(getstr(QStringLiteral("str_searchoptions")));
    wcasesensitive->setText(getlabel(QStringLiteral("lbl_casesensitive")));
    wpartial->setText(getlabel(QStringLiteral("lbl_datalike")));
    wfront->setText(getlabel(QStringLiteral("lbl_datalikefront")));
    wall->setText(getlabel(QStringLiteral("lbl_datalikeall")));
    wsearchenter->setText(getlabel(QStringLiteral("lbl_searchenter")));
    btnok->setText(QStringLiteral("OK"));
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    const char *titles[] = {"str_transid", "str_customer", "str_name", "str_date", "str_paidinfull"};
    for (int i = 0; i < 5; ++i)
        gridauthor->setColumnTitle(i, getstr(QString::fromLatin1(titles[i])));
}
