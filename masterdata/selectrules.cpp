/*
 * Builds one dialog class from a table of definitions, each giving a statement, title keys and
 * shown fields. Opening the query fires a signal that makes fill() rebuild the grid and, in step
 * with it, the id list that ties row numbers to rule ids. The selection lives twice, as text in
 * wselected and as ticks: showing the dialog carries text to ticks, a user's click carries ticks
 * back to text. The filling_ flag keeps the program's own tick changes from taking that second
 * path. The conversions themselves are free functions that need no window.
 */
#include "masterdata/selectrules.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using C = std::vector<std::pair<const char *, const char *>>;

// fill() fetches each field in the column list by name, so the statement has to return all of
// them; their order may differ, as the grid follows the column list.
const tselectrulesdef salesdisc{
    "tfrmselectsalesdiscrulesfo", "frmselectsalesdiscrules", "sqlsalesdiscrules",
    "select id,description,displayname,formula,category,kind\nfrom salesdiscrules\norder by id",
    "cap_listofsalesdiscrules", "str_listofsalesdiscrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"category", "str_category"},
      {"kind", "str_kind"}, {"formula", "str_formula"}}};
const tselectrulesdef salesmancomm{
    "tfrmselectsalesmancommrulesfo", "frmselectsalesmancommrules", "sqlsalesmancommrules",
    "select id,description,displayname,formula from salesmancommrules order by id", "cap_listofsalesmancommrules",
    "str_listofsalesmancommrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"formula", "str_formula"}}};
const tselectrulesdef servicedoercomm{
    "tfrmselectservicedoercommrulesfo", "frmselectservicedoercommrules", "sqlservicedoercommrules",
    "select id,description,displayname,formula from servicedoercommrules order by id",
    "cap_listofservicedoercommrules", "str_listofservicedoercommrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"formula", "str_formula"}}};
// The left join keeps a rule whose productid matches no product; its productname is then null and
// the cell stays empty.
const tselectrulesdef productreward{
    "tfrmselectsalesproductrewardrulesfo", "frmselectsalesproductrewardrules", "sqlsalesproductrewardrules",
    "select a.id,a.description,a.displayname,\na.category,a.formula,product.name as productname\nfrom "
    "salesproductrewardrules as a left join product on a.productid=product.id\norder by a.id",
    "cap_listofsalesproductrewardrules", "str_listofsalesproductrewardrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"category", "str_category"},
      {"formula", "str_formula"}, {"productname", "str_reward"}}};
const tselectrulesdef pointreward{
    "tfrmselectsalespointrewardrulesfo", "frmselectsalespointrewardrules", "sqlsalespointrewardrules",
    "select id,description,displayname,formula,category from salespointrewardrules order by id",
    "cap_listofsalespointrewardrules", "str_listofsalespointrewardrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"category", "str_category"},
      {"formula", "str_formula"}}};
const tselectrulesdef paymentdisc{
    "tfrmselectpaymentdiscrulesfo", "frmselectpaymentdiscrules", "sqlpaymentdiscrules",
    "select id,description,displayname,formula from paymentdiscrules order by id", "cap_listofpaymentdiscrules",
    "str_listofpaymentdiscrules",
    C{{"id", "str_id"}, {"description", "str_name"}, {"displayname", "str_displayname"}, {"formula", "str_formula"}}};

// The name of a stored number in one of the shared lists (id, name).
QString listname(kit::DataSet *list, const QVariant &value)
{
    // Without an open list the stored number itself is shown; a null value gives an empty text.
    if (!list || !list->active() || value.isNull())
        return value.toString();
    // Both sides are compared as integers and the first match wins. A value of 3 shows the name of
    // the row numbered 3, or plain "3" when the list has no such row.
    for (int r = 0; r < list->displayRowCount(); ++r)
        if (list->displayValue(r, 0).toInt() == value.toInt())
            return list->displayValue(r, 1).toString();
    return value.toString();
}

} // namespace

// selectrulesdef() searches only this list, so a new definition can be found by class name only
// once its address is added here.
const std::vector<const tselectrulesdef *> &selectrulesdefs()
{
    static const std::vector<const tselectrulesdef *> rows{&salesdisc,     &salesmancomm, &servicedoercomm,
                                                          &productreward, &pointreward,  &paymentdisc};
    return rows;
}

// The comparison is exact, case included. An unknown name gives a null pointer, which the caller
// has to test before building a dialog from it.
const tselectrulesdef *selectrulesdef(const QString &classname)
{
    for (const tselectrulesdef *d : selectrulesdefs())
        if (classname == QLatin1String(d->classname))
            return d;
    return nullptr;
}

// With ids A1, B2, C3 the selection "c3;a1;X9" gives true, false, true: order and case do not
// matter. A repeated entry sets the same tick again, and ids that differ only in case are ticked
// together.
std::vector<bool> rulesticks(const QStringList &ids, const QString &selection)
{
    std::vector<bool> ticks(static_cast<size_t>(ids.size()), false);
    for (const QString &entry : splitidlist(selection))
        for (int i = 0; i < ids.size(); ++i)
            if (ids.at(i).compare(entry, Qt::CaseInsensitive) == 0)
                ticks[static_cast<size_t>(i)] = true;
    return ticks;
}

// Ids A1, B2, C3 with the ticks true, false, true give "A1;C3"; no ticks give an empty text. The
// loop ends at the shorter list, so lists of unequal length are not read past their end.
QString rulesselection(const QStringList &ids, const std::vector<bool> &ticks)
{
    QStringList out;
    for (int i = 0; i < ids.size() && i < static_cast<int>(ticks.size()); ++i)
        if (ticks[static_cast<size_t>(i)])
            out << ids.at(i);
    return out.join(QLatin1Char(';'));
}

// Keeps a reference to def, not a copy, so the definition has to outlive the dialog. The
// file-scope definitions above do.
tfrmselectrulesfo::tfrmselectrulesfo(const tselectrulesdef &def, QWidget *parent) : QDialog(parent), def_(def)
{
    setObjectName(QString::fromLatin1(def.unit) + QStringLiteral("fo"));
    query_ = new kit::SqlQuery(QString::fromLatin1(def.query), frmoptionsfo ? &frmoptionsfo->wmysql : nullptr,
                               frmoptionsfo ? frmoptionsfo->wtrans : nullptr, this);
    query_->setSql(QString::fromLatin1(def.sql));
    query_->setReadOnly(true);
    // Connected before the open at the end of the constructor, so the first open fills the grid as
    // well as later ones.
    connect(query_, &kit::DataSet::opened, this, &tfrmselectrulesfo::fill);

    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    wgrid = new QTableWidget(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setColumnCount(static_cast<int>(def.columns.size()) + 1);
    wgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    wgrid->horizontalHeader()->setStretchLastSection(true);
    // itemChanged also fires for changes made by code. Without the filling_ test, loading rows or
    // applying a selection would overwrite wselected halfway through; the column test leaves the
    // text cells out.
    connect(wgrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->column() == 0)
            wbool1_ondataentered(item->row(), item->checkState() == Qt::Checked);
    });
    auto *box = new QGroupBox(QStringLiteral("Pilihan"), this);
    auto *bl = new QHBoxLayout(box);
    wselected = new QLineEdit(box);
    wselected->setObjectName(QStringLiteral("wselected"));
    bl->addWidget(wselected);
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(title_);
    top->addWidget(wgrid, 1);
    top->addWidget(box);
    top->addLayout(buttons);
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/") + QString::fromLatin1(def.unit) +
                                             QStringLiteral(".sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep(this);
    tstatfile1->keep(wgrid);
    // This size stands when no layout has been kept. readStat() comes after it and after the
    // keep() calls, so that a stored layout is put over the default.
    resize(640, 420);
    updatelang();
    tstatfile1->readStat();
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        query_->open();
}

tfrmselectrulesfo::~tfrmselectrulesfo()
{
    // A destructor that lets an exception out ends the program. The body runs before Qt deletes
    // the child widgets, so the grid whose layout is written still exists.
    try {
        tstatfile1->writeStat();
    } catch (const std::exception &) {
        // A layout that cannot be kept is not worth a message at close.
    }
}

void tfrmselectrulesfo::updatelang()
{
    setWindowTitle(getcaption(QString::fromLatin1(def_.captionkey)));
    title_->setText(getstr(QString::fromLatin1(def_.listkey)));
    // Title 0 belongs to the tick column; the others follow def_.columns, the same order in which
    // fill() places its cells from column 1 on.
    QStringList titles{QStringLiteral("S")};
    for (const auto &[field, key] : def_.columns)
        titles << getstr(QString::fromLatin1(key));
    wgrid->setHorizontalHeaderLabels(titles);
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

// Runs on each open of the query and starts from nothing, so no rows or ids of an earlier
// statement remain.
void tfrmselectrulesfo::fill()
{
    filling_ = true;
    ids_.clear();
    wgrid->setRowCount(0);
    wgrid->setRowCount(query_->recordCount());
    int row = 0;
    for (query_->first(); !query_->eof(); query_->next(), ++row) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A fresh row starts ticked whatever wselected says, and the text is left alone.
        // applyselection() is what brings the ticks in line, at show time or when called after a
        // later open.
        tick->setCheckState(Qt::Checked);
        wgrid->setItem(row, 0, tick);
        int col = 1;
        for (const auto &[field, key] : def_.columns) {
            // The field is used at once, so a caller's own statement also has to return the fields
            // of the column list, and id besides.
            const kit::Field *f = query_->fieldByName(QString::fromLatin1(field));
            QString text = f->isNull() ? QString() : f->asString();
            if (std::string(field) == "category")
                text = listname(frmoptionsfo ? frmoptionsfo->sqlsalesrulescat : nullptr, f->value());
            else if (std::string(field) == "kind")
                text = listname(frmoptionsfo ? frmoptionsfo->sqlsalesruleskind : nullptr, f->value());
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            wgrid->setItem(row, col++, item);
        }
        // One id per row in row order: ids_ at r belongs to grid row r. rulesselection() and
        // applyselection() rely on this, so the grid's rows must not be reordered on their own.
        ids_ << query_->fieldByName(QStringLiteral("id"))->asString();
    }
    filling_ = false;
}

std::vector<bool> tfrmselectrulesfo::ticks() const
{
    std::vector<bool> t;
    for (int r = 0; r < wgrid->rowCount(); ++r)
        t.push_back(wgrid->item(r, 0) && wgrid->item(r, 0)->checkState() == Qt::Checked);
    return t;
}

// Changes only the ticks. With "A1;X9" in wselected and no row X9, A1 is ticked and the text keeps
// X9 until the user changes a tick.
void tfrmselectrulesfo::applyselection()
{
    const std::vector<bool> t = rulesticks(ids_, wselected->text());
    filling_ = true;
    for (int r = 0; r < wgrid->rowCount() && r < static_cast<int>(t.size()); ++r)
        wgrid->item(r, 0)->setCheckState(t[static_cast<size_t>(r)] ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

void tfrmselectrulesfo::wbool1_ondataentered(int, bool)
{
    // Rebuilt from the ticks alone: a hand-typed entry no row has is dropped.
    wselected->setText(rulesselection(ids_, ticks()));
}

// Applied before the base class handles the event, so the ticks already match the caller's text
// when the dialog appears. The text therefore has to be set before the show.
void tfrmselectrulesfo::showEvent(QShowEvent *e)
{
    applyselection();
    QDialog::showEvent(e);
}
