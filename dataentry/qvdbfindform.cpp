/*
 * Finds a record by the text of one field and offers to go on through the dataset's other pages.
 * findrecord is the centre: it notes the text in the history, builds an SQL condition for the
 * onfind handler and lets findlocate walk the loaded records. The condition is information for the
 * handler; it is findlocate that moves the current record.
 */
#include "dataentry/qvdbfindform.h"
#include "ui_qvdbfindform.h"

#include "app/messages.h"
#include "dataentry/dbtoolstext.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"

#include <QLocale>
#include <QShortcut>

#include <cmath>

using kit::FieldType;

// Has to stay in step with buildfindcondition, which gives an empty condition for a type not
// listed here.
bool findfieldoffered(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::FixedPoint ||
           type == FieldType::Integer || type == FieldType::LargeInt;
}

QString buildfindcondition(const kit::tmysqlconnection *connection, const QString &fieldname, FieldType type,
                           const QString &text, bool casesensitive, bool partial, bool all)
{
    if (type == FieldType::String || type == FieldType::Memo) {
        QString pattern = text;
        // For "ann", partial with all gives "%ann%" and partial alone "ann%"; without partial no
        // wildcard is added and all is ignored.
        if (partial)
            pattern = (all ? QStringLiteral("%") : QString()) + text + QStringLiteral("%");
        // "binary" makes MySQL compare bytes, so case counts; without it the collation decides.
        return fieldname + QStringLiteral(" like ") + (casesensitive ? QStringLiteral("binary ") : QString()) +
               kit::sqlquoted(connection, pattern);
    }
    if (type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::FixedPoint) {
        const QString t = text.trimmed();
        bool ok = false;
        // Whole numbers are tried first because a double cannot hold all 64-bit values:
        // 9007199254740993 would turn into 9007199254740992. "12.50" fails here and becomes "=
        // 12.5" below, and text that is no number gives an empty condition.
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            return fieldname + QStringLiteral(" = ") + QString::number(i);
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok && std::isfinite(d))
            return fieldname + QStringLiteral(" = ") + QString::number(d, 'g', 17);
        return QString();
    }
    return QString();
}

namespace {

bool matches(const QVariant &v, const QString &key, const tfindlocateoptions &lo)
{
    // A null value matches nothing, not even an empty key; with partialkey an empty key matches
    // any other value.
    if (!v.isValid() || v.isNull())
        return false;
    const QString value = v.toString();
    const Qt::CaseSensitivity cs = lo.caseinsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (!lo.partialkey)
        return value.compare(key, cs) == 0;
    return lo.anywhere ? value.contains(key, cs) : value.startsWith(key, cs);
}

} // namespace

// Moves to the first hit and leaves the current record alone when there is none. Rows are 0-based
// here but recNo is 1-based, hence the - 1 and + 1.
bool findlocate(kit::DataSet &ds, const QString &fieldname, const QString &text, const tfindlocateoptions &lo,
                const tfindrecordoptions &ro)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    const kit::Field *f = ds.findField(fieldname);
    if (!f)
        return false;
    const int n = ds.recordCount();
    const int cur = ds.recNo() - 1;
    std::vector<int> order;
    // The options become a list of rows in search order. With 5 records, cur 2 and notcurrent set,
    // no direction gives 3, 4, 0, 1, notforward gives 1, 0 and notbackward 3, 4. Without
    // notcurrent or a direction the search starts at the first record; if both directions are
    // barred, the notforward branch is taken.
    if (!ro.notforward && !ro.notbackward && !ro.notcurrent) {
        for (int r = 0; r < n; ++r)
            order.push_back(r);
    } else if (!ro.notforward && !ro.notbackward) {
        for (int k = 1; k < n; ++k) // after the current record, wrapping round
            order.push_back((cur + k) % n);
    } else if (ro.notforward) {
        for (int r = ro.notcurrent ? cur - 1 : cur; r >= 0; --r)
            order.push_back(r);
    } else {
        for (int r = ro.notcurrent ? cur + 1 : cur; r < n; ++r)
            order.push_back(r);
    }
    for (int r : order) {
        if (matches(ds.displayValue(r, f->index()), text, lo)) {
            ds.setRecNo(r + 1);
            return true;
        }
    }
    return false;
}

tqvdbfindfo::tqvdbfindfo(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::tqvdbfindfo>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("qvdbfindfo"));
    settexts();
    connect(ui_->wfindbtn, &QPushButton::clicked, this, [this] { findrecord(ui_->wfind->currentText(), 0); });
    connect(ui_->wfindbefore, &QPushButton::clicked, this, [this] { findrecord(ui_->wfind->currentText(), 1); });
    connect(ui_->wfindnext, &QPushButton::clicked, this, [this] { findrecord(ui_->wfind->currentText(), 2); });
    connect(ui_->closebtn, &QPushButton::clicked, this, [this] { doclose(); });
    auto key = [this](Qt::Key k, QPushButton *b) {
        connect(new QShortcut(QKeySequence(k), this), &QShortcut::activated, b, &QPushButton::click);
    };
    key(Qt::Key_F3, ui_->wfindbtn);
    key(Qt::Key_F4, ui_->wfindbefore);
    key(Qt::Key_F5, ui_->wfindnext);
}

tqvdbfindfo::~tqvdbfindfo() = default;

void tqvdbfindfo::settexts()
{
    setWindowTitle(dbtoolstext(dbt_findrecord));
    ui_->wfindbtn->setText(dbtoolstext(dbt_find));
    ui_->wfindbefore->setText(dbtoolstext(dbt_findprevious));
    ui_->wfindnext->setText(dbtoolstext(dbt_findnext));
    ui_->closebtn->setText(dbtoolstext(dbt_close));
    ui_->lblfield->setText(dbtoolstext(dbt_fieldtofind));
    ui_->lblvalue->setText(dbtoolstext(dbt_fieldvalue));
    ui_->tgroupbox2->setTitle(dbtoolstext(dbt_searchoptions));
    ui_->wcasesensitive->setText(dbtoolstext(dbt_casesensitive));
    ui_->wpartial->setText(dbtoolstext(dbt_partialsearching));
    ui_->wfront->setText(dbtoolstext(dbt_fromfrontonly));
    ui_->wall->setText(dbtoolstext(dbt_fromallletters));
}

void tqvdbfindfo::setdatasource(kit::DataSet *ds)
{
    // a dataset that was closed at the last call had no fields to list
    if (ds == datasource_ && ui_->fieldslist->count() > 0)
        return;
    datasource_ = ds;
    ui_->fieldslist->clear();
    if (!ds)
        return;
    for (const kit::Field *f : ds->fields())
        if (f->visible() && !f->calculated() && findfieldoffered(f->type()))
            ui_->fieldslist->addItem(f->displayLabel(), f->name());
}

QString tqvdbfindfo::selectedfieldname() const { return ui_->fieldslist->currentData().toString(); }

int tqvdbfindfo::fieldindex() const { return ui_->fieldslist->currentIndex(); }
void tqvdbfindfo::setfieldindex(int index) { ui_->fieldslist->setCurrentIndex(index); }
bool tqvdbfindfo::partial() const { return ui_->wpartial->isChecked(); }
void tqvdbfindfo::setpartial(bool on) { ui_->wpartial->setChecked(on); }
bool tqvdbfindfo::casesensitive() const { return ui_->wcasesensitive->isChecked(); }
void tqvdbfindfo::setcasesensitive(bool on) { ui_->wcasesensitive->setChecked(on); }
bool tqvdbfindfo::all() const { return ui_->wall->isChecked(); }

void tqvdbfindfo::setall(bool on)
{
    if (on)
        ui_->wall->setChecked(true);
    else
        ui_->wfront->setChecked(true);
}

void tqvdbfindfo::rememberhistory(const QString &text)
{
    // Matching is case-sensitive, so "Ann" and "ann" are both kept; a text already listed stays
    // where it is.
    if (text.isEmpty() || ui_->wfind->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    ui_->wfind->insertItem(0, text);
    ui_->wfind->setCurrentIndex(0);
}

void tqvdbfindfo::findrecord(const QString &text, int direction)
{
    kit::DataSet *ds = datasource_;
    if (!ds)
        return;
    const QString fieldname = selectedfieldname();
    const kit::Field *field = ds->findField(fieldname);
    if (!field)
        return;
    rememberhistory(text);
    const bool casesensitive = ui_->wcasesensitive->isChecked();
    const bool partial = ui_->wpartial->isChecked();
    const bool all = ui_->wall->isChecked();

    tfindrecordoptions ro;
    // direction is 0 for both ways, 1 for backwards and 2 for forwards.
    ro.notforward = direction == 1;
    ro.notbackward = direction == 2;
    tfindlocateoptions lo;
    lo.caseinsensitive = !casesensitive;
    lo.partialkey = partial;
    lo.anywhere = all;

    auto *query = qobject_cast<kit::SqlQuery *>(ds);
    tfindeventargs args;
    args.finddialog = this;
    args.afieldname = fieldname;
    args.caseinsensitive = lo.caseinsensitive;
    args.partialkey = lo.partialkey;
    args.anywhere = lo.anywhere;
    args.findstring = buildfindcondition(query ? query->connection() : nullptr, fieldname, field->type(), text,
                                         casesensitive, partial, all);
    args.avalue = text;
    args.notforward = ro.notforward;
    args.notbackward = ro.notbackward;
    args.notcurrent = ro.notcurrent;
    args.utf8 = ro.utf8;
    // the handler's answers stay with the dialog
    auto report = [&] {
        // The dialog's settings go in and the handler may change them. shownotfound takes its last
        // answer, but skipotherpages is or-ed: once set, nothing in this function clears it.
        args.shownotfound = shownotfound;
        args.skipotherpages = skipotherpages;
        onfind(args);
        shownotfound = args.shownotfound;
        skipotherpages = skipotherpages || args.skipotherpages;
    };

    // Needs one matching enableControls on each path out. The flag lets enable be called twice
    // without harm: if report throws after the first call, the one in the catch block does
    // nothing.
    ds->disableControls();
    bool on = true; // the controls are off until enabled below
    auto enable = [&] {
        if (on) {
            on = false;
            ds->enableControls();
        }
    };
    try {
        args.isfound = findlocate(*ds, fieldname, text, lo, ro);
        if (args.isfound) {
            // The controls come back before the handler hears of a hit; when nothing was found, it
            // runs with them still off.
            enable();
            report();
            return;
        }
        report();
        const int pages = findpagecount();
        // One page, or a request to skip the others, ends the search here, with a message unless
        // shownotfound was turned off.
        if (pages <= 1 || skipotherpages) {
            enable();
            if (shownotfound)
                showmessagesound(dbtoolstext(dbt_datanotfound), QString(), 1);
            return;
        }
        if (!askyesnosound(dbtoolstext(dbt_findinanotherpage), dbtoolstext(dbt_confirmation), QMessageBox::Yes, 6)) {
            enable();
            return;
        }
        const int start = findpage();
        // A freshly loaded page is searched whole, its first record included.
        tfindrecordoptions pagero;
        pagero.notcurrent = false;
        // The count is asked again on each pass, so a change while pages load is taken in. The
        // start page is passed over because findlocate has already run on it. The button's
        // direction does not carry over, as pagero is a fresh set of options.
        for (int p = 1; p <= findpagecount(); ++p) {
            if (p == start)
                continue;
            findsetpage(p);
            if (findlocate(*ds, fieldname, text, lo, pagero)) {
                enable();
                return;
            }
        }
        enable();
        showmessagesound(dbtoolstext(dbt_datanotfound), QString(), 1);
    } catch (...) {
        // Whatever was thrown goes on to the caller, but the controls are switched on first, or
        // they would stay disabled.
        enable();
        throw;
    }
}

void tqvdbfindfo::doclose() { QDialog::reject(); }

void tqvdbfindfo::reject() { doclose(); }

void tqvdbfindfo::showEvent(QShowEvent *e)
{
    // A handler's request to keep quiet lasts until the dialog is next shown; skipotherpages is
    // not reset here.
    shownotfound = true;
    QDialog::showEvent(e);
}
