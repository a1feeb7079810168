/*
 * Supplies the search frame that concrete find dialogs derive from, together with the grid helpers
 * they use. A derived constructor places the widgets with the make methods and calls finishsetup
 * last. From then on typing, Enter or a changed row limit runs the derived dofind inside guarded;
 * dofind builds the SQL and passes it to openlist, which binds the pattern and opens the query
 * behind the grid. The derived class keeps lastsearch_ up to date, so that leaving the search box
 * does not repeat a search. OK goes through done, which depends on listrowcount.
 */
#include "dataentry/finddialog.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/datasetmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid model of the dialogs: titles and alignment by column.
class tfindgridmodel : public kit::DataSetModel {
public:
    using kit::DataSetModel::DataSetModel;
    // By column position, filled by setgridtitles; a column beyond the end falls back to the base
    // model's header.
    QStringList titles;
    // By column position, filled once in makedatagrid in the same order as the field names.
    std::vector<bool> right;

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles[section];
        return kit::DataSetModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() >= 0 &&
            index.column() < static_cast<int>(right.size()))
            return right[static_cast<size_t>(index.column())] ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                              : int(Qt::AlignLeft | Qt::AlignVCenter);
        return kit::DataSetModel::data(index, role);
    }
};

} // namespace

// Creates the widgets without texts or layout. Both wait for the derived constructor, because
// updatelang is virtual and the rows are composed per dialog.
tfinddialog::tfinddialog(const QString &unit, const QString &captionkey, QWidget *parent)
    : QDialog(parent), tstatfile1(this, QStringLiteral("./config/") + unit + QStringLiteral(".sta")), unit_(unit),
      captionkey_(captionkey)
{
    setObjectName(unit + QStringLiteral("fo"));
    setModal(true);
    wfind = new QLineEdit(this);
    wfind->setObjectName(QStringLiteral("wfind"));
    // The filter sees Return before the edit does, which eventFilter needs to keep the key from
    // the default button.
    wfind->installEventFilter(this);
    wcolumns = new QComboBox(this);
    wcolumns->setObjectName(QStringLiteral("wcolumns"));
    tgroupbox1 = new QGroupBox(this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    wpartial = new QCheckBox(tgroupbox1);
    wpartial->setObjectName(QStringLiteral("wpartial"));
    wpartial->setChecked(true);
    // The two radio buttons exclude each other because they share tgroupbox1 as parent.
    wfront = new QRadioButton(tgroupbox1);
    wfront->setObjectName(QStringLiteral("wfront"));
    wfront->setChecked(true);
    wall = new QRadioButton(tgroupbox1);
    wall->setObjectName(QStringLiteral("wall"));
    wcasesensitive = new QCheckBox(tgroupbox1);
    wcasesensitive->setObjectName(QStringLiteral("wcasesensitive"));
    wsearchenter = new QCheckBox(tgroupbox1);
    wsearchenter->setObjectName(QStringLiteral("wsearchenter"));
    wlimitdata = new QSpinBox(this);
    wlimitdata->setObjectName(QStringLiteral("wlimitdata"));
    // 0 is allowed and means no limit, since findlimit then adds nothing to the query.
    wlimitdata->setRange(0, 100000000);
    wlimitdata->setValue(100);
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btnok->setAutoDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setAutoDefault(false);

    connect(wfind, &QLineEdit::textEdited, this, &tfinddialog::wfind_ontextedited);
    connect(wfind, &QLineEdit::returnPressed, this, &tfinddialog::wfind_ondataentered);
    // Qt emits editingFinished for Enter as well as for lost focus. The focus test drops the Enter
    // case, which returnPressed has already searched.
    connect(wfind, &QLineEdit::editingFinished, this, [this] {
        // Leaving the edit searches only a text that was not searched yet.
        if (!wfind->hasFocus() && wfind->text() != lastsearch_)
            wfind_ondataentered();
    });
    // The limit is part of the SQL text, so a new value needs a new query.
    connect(wlimitdata, &QSpinBox::editingFinished, this, &tfinddialog::wlimitdata_ondataentered);
    connect(wsearchenter, &QCheckBox::toggled, this, &tfinddialog::wsearchenter_ondataentered);
    // Changing the match options does not search by itself; they are read when the next search
    // runs.
    connect(wpartial, &QCheckBox::toggled, this, &tfinddialog::wpartial_onchange);
    // accept() ends in done(), where an empty list can still refuse it.
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &tfinddialog::btncancel_onexecute);
}

tfinddialog::~tfinddialog() = default;

// wfront has no field of its own: partial without all means the front. With partial off, `all` may
// still be true, and findpattern ignores it.
tfindoptions tfinddialog::findoptions() const
{
    tfindoptions o;
    o.partial = wpartial->isChecked();
    o.all = wall->isChecked();
    o.casesensitive = wcasesensitive->isChecked();
    o.limit = wlimitdata->value();
    return o;
}

void tfinddialog::updatelang()
{
    setWindowTitle(getcaption(captionkey_));
    tgroupbox1->setTitle(getstr(QStringLiteral("str_searchoptions")));
    wpartial->setText(getlabel(QStringLiteral("lbl_datalike")));
    wfront->setText(getlabel(QStringLiteral("lbl_datalikefront")));
    wall->setText(getlabel(QStringLiteral("lbl_datalikeall")));
    wcasesensitive->setText(getlabel(QStringLiteral("lbl_casesensitive")));
    wsearchenter->setText(getlabel(QStringLiteral("lbl_searchenter")));
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
    // Labels made in the row builders have no member; their "langkey" property is what lets them
    // be translated again. Labels without the property keep their text.
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString key = l->property("langkey").toString();
        if (!key.isEmpty())
            l->setText(getlabel(key));
    }
}

bool tfinddialog::showmodal()
{
    return exec() == QDialog::Accepted;
}

void tfinddialog::setfindtext(const QString &text)
{
    // lastsearch_ stays as it was, so a caller that does not want a search on leaving the box must
    // set it too, as findone does.
    wfind->setText(text); // setText does not emit textEdited: no search
}

void tfinddialog::wfind_ontextedited(const QString &text)
{
    // With wsearchenter on, typed text waits for Enter or for the edit to lose focus.
    if (!wsearchenter->isChecked())
        guarded([&] { dofind(text); });
}

void tfinddialog::wfind_ondataentered()
{
    guarded([this] { dofind(wfind->text()); });
}

void tfinddialog::wlimitdata_ondataentered()
{
    guarded([this] { dofind(wfind->text()); });
}

void tfinddialog::wsearchenter_ondataentered()
{
    // Copy of the check box that eventFilter tests. finishsetup also calls this, because toggled
    // is not emitted when the state file leaves the box unchanged.
    searchenter_ = wsearchenter->isChecked();
}

void tfinddialog::wpartial_onchange()
{
    // The radio buttons keep their choice while disabled, so it returns when wpartial is switched
    // on again.
    wfront->setEnabled(wpartial->isChecked());
    wall->setEnabled(wpartial->isChecked());
}

void tfinddialog::btncancel_onexecute()
{
    // Cancelling also reaches done(), but the row check there applies to Accepted only.
    reject();
}

bool tfinddialog::connectionopen()
{
    return frmoptionsfo && frmoptionsfo->isconnected();
}

kit::tmysqlconnection *tfinddialog::sharedconnection()
{
    // Points at a member of the options form: the caller does not own it, and it lives no longer
    // than the form.
    return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
}

QWidget *tfinddialog::makesearchrow(QLineEdit *find, QComboBox *columns)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *l1 = new QLabel(w);
    l1->setProperty("langkey", QStringLiteral("lbl_datatofind"));
    l1->setBuddy(find);
    h->addWidget(l1);
    // The layout moves the edit from the dialog to this row widget, which becomes its parent.
    h->addWidget(find, 2);
    // Without a combo box no label is made either; the caller then hides wcolumns itself.
    if (columns) {
        auto *l2 = new QLabel(w);
        l2->setProperty("langkey", QStringLiteral("lbl_columntofind"));
        l2->setBuddy(columns);
        h->addWidget(l2);
        h->addWidget(columns, 1);
    }
    return w;
}

QWidget *tfinddialog::makeoptionsrow()
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Installs the layout of tgroupbox1, so this can run only once per dialog: a widget takes a
    // single layout.
    auto *g = new QHBoxLayout(tgroupbox1);
    g->addWidget(wpartial);
    g->addWidget(wfront);
    g->addWidget(wall);
    g->addWidget(wcasesensitive);
    g->addWidget(wsearchenter);
    h->addWidget(tgroupbox1, 1);
    auto *l = new QLabel(w);
    l->setProperty("langkey", QStringLiteral("lbl_datashowcount"));
    l->setBuddy(wlimitdata);
    h->addWidget(l);
    h->addWidget(wlimitdata);
    return w;
}

QWidget *tfinddialog::makebuttonrow(const std::vector<QWidget *> &extra)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *e : extra)
        h->addWidget(e);
    // The stretch keeps the extra widgets at the left and the two buttons at the right.
    h->addStretch(1);
    h->addWidget(btnok);
    h->addWidget(btncancel);
    return w;
}

QTableView *tfinddialog::makegrid(const QString &name, kit::DataSet *ds, const std::vector<tfindgridcolumn> &columns)
{
    return makedatagrid(this, name, ds, columns);
}

void tfinddialog::settitles(QTableView *grid, const std::vector<tfindgridcolumn> &columns)
{
    setgridtitles(grid, columns);
}

QTableView *makedatagrid(QWidget *parent, const QString &name, kit::DataSet *ds,
                         const std::vector<tfindgridcolumn> &columns)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    // Owned by the grid and deleted with it.
    auto *model = new tfindgridmodel(grid);
    QStringList names;
    // Names and alignments grow together, so position i means the same column in both.
    for (const tfindgridcolumn &c : columns) {
        names << QLatin1String(c.field);
        model->right.push_back(c.rightalign);
    }
    model->setDataSet(ds, names);
    // A document's paid-in-full mark shows as a tick, not as 0 or 1.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == QLatin1String("paidinfull"))
            model->setColumnCheck(i, true);
    // Must precede the connect to selectionModel() below, since setModel is what creates that
    // selection model.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The grid's current row and the list's current record follow each other.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            [model](const QModelIndex &cur) {
                // The row comparison ends the loop between the two directions: a move that came
                // from the dataset finds the row already equal and stops here.
                if (cur.isValid() && model->dataSet() && model->dataSet()->currentDisplayRow() != cur.row())
                    model->setCurrentRow(cur.row());
            });
    auto follow = [grid, model](int row) {
        // A row outside the model is ignored, such as -1 or any row of an empty list.
        if (row < 0 || row >= model->rowCount())
            return;
        const QModelIndex cur = grid->currentIndex();
        // Only the row follows the dataset; the column the user stands on is kept, or column 0
        // when there was none.
        if (!cur.isValid() || cur.row() != row)
            grid->setCurrentIndex(model->index(row, cur.isValid() ? cur.column() : 0));
    };
    QObject::connect(model, &kit::DataSetModel::currentRowChanged, grid, follow);
    // A model reset clears the view's current index, so it is set again from the dataset's record,
    // for example after a new search.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, model, follow] {
        if (model->dataSet() && model->dataSet()->active())
            follow(model->dataSet()->currentDisplayRow());
    });
    setgridtitles(grid, columns);
    return grid;
}

void setgridtitles(QTableView *grid, const std::vector<tfindgridcolumn> &columns)
{
    // The cast is unchecked: the grid must come from makedatagrid, and columns must have the order
    // it was built with.
    auto *model = static_cast<tfindgridmodel *>(grid->model());
    model->titles.clear();
    for (const tfindgridcolumn &c : columns)
        model->titles << getstr(QLatin1String(c.titlekey)) + (c.suffix ? QLatin1String(c.suffix) : QLatin1String());
    // Tells the header to repaint. Without columns the last section would be -1, so nothing is
    // sent.
    if (model->columnCount() > 0)
        emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void tfinddialog::setsearchitems(QComboBox *box, const QStringList &keys)
{
    // The position is remembered, not the text, because the texts change with the language. At the
    // first fill it is -1, which selects item 0; position 1 of two items stays 1.
    const int index = box->currentIndex();
    box->clear();
    for (const QString &k : keys)
        box->addItem(getstr(k));
    box->setCurrentIndex(index >= 0 && index < keys.size() ? index : 0);
}

// Belongs at the end of the derived constructor: updatelang then reaches the derived override, and
// the widgets it touches must exist.
void tfinddialog::finishsetup(const std::vector<QWidget *> &extra)
{
    tstatfile1.keep({this, wcolumns, wpartial, wfront, wall, wcasesensitive, wsearchenter, wlimitdata});
    for (QWidget *w : extra)
        tstatfile1.keep(w);
    updatelang(); // the search items exist before the state file picks one
    tstatfile1.readStat();
    // Brings the radio buttons and searchenter_ in line with the state just read, because an
    // unchanged check box sends no signal.
    wpartial_onchange();
    wsearchenter_ondataentered();
}

void tfinddialog::openlist(kit::SqlQuery *query, const QString &sql, const QString &findtext,
                           const QVariantMap &params)
{
    // Closed first, so that the connection and SQL are replaced on a query that is not open.
    query->close();
    query->setConnection(sharedconnection());
    query->setSql(sql);
    // With an empty search text the condition is left out of the SQL, and there is no pattern
    // parameter to set.
    if (query->params().find(findparamname()))
        query->setParam(findparamname(), findpattern(findtext, findoptions()));
    // Values whose parameter is not in the SQL are skipped, so a caller may pass the values of
    // conditions it left out.
    for (auto it = params.begin(); it != params.end(); ++it)
        if (query->params().find(it.key()))
            query->setParam(it.key(), it.value());
    query->open();
}

bool tfinddialog::locateid(kit::DataSet *ds, const QString &field, const QString &text)
{
    // A missing, closed or empty list gives false and does not move.
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    kit::LocateOptions o;
    o.caseInsensitive = true;
    return ds->locate(field, text, o);
}

void tfinddialog::done(int r)
{
    // While closingallwindows is set, OK goes through even with an empty list.
    if (r == QDialog::Accepted && !closingallwindows && listrowcount() == 0) {
        showmessagesound(getstr(QStringLiteral("str_recordnotselected")), {}, 1);
        return; // stays open with its state
    }
    QDialog::done(r);
}

void tfinddialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Without a connection the dialog still opens, just without running onshow.
    if (connectionopen())
        guarded([this] { onshow(); });
}

bool tfinddialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wfind && event->type() == QEvent::KeyPress && searchenter_) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter only searches; it does not reach the default button.
            wfind_ondataentered();
            // Consuming the key also means the edit emits no returnPressed, so the text is
            // searched once. With searchenter_ off the key goes on to the edit.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void tfinddialog::guarded(const std::function<void()> &action)
{
    // Most callers are signal handlers, and an exception must not travel through Qt's event loop.
    // Only std::exception is caught.
    try {
        action();
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 5);
    }
}
