// The reservation page of the rental desk: the open reservations of the
// group with the one being entered, the executed ones, and the execution of
// the current reservation through the start dialog. Saves, deletes and the
// execution are the engine's.
#include "rental/frmrenttrans.h"
#include "rental/frmstartrent.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rental;

namespace {
// Meant for the plain literals of this file: object names, field names and setting numbers.
QString L(const char *s) { return QString::fromLatin1(s); }
// One setting of the current user. With no options form the result is an invalid QVariant, which
// reads as an empty string or as 0.
QVariant right(const char *id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant(); }
} // namespace

// Builds the page once: queries, report, widgets, then the signals. sqlrentproduct, tabreserv and
// btnexecreserv are used without a check, so they must exist before this call. No query is opened
// here; refreshreservations does that and fills the boxes.
void tfrmrenttransfo::buildreservations()
{
    kit::tmysqlconnection *conn = sqlrentproduct->connection();
    sqlreservation = new kit::SqlQuery(QStringLiteral("sqlreservation"), conn);
    // Open reservations of one group, :pid being the group's id. The left join on paymenttype
    // keeps a reservation whose payment type has no row; its paymentname is then null. The columns
    // beyond those of the grid are there for the report, which reads this same data set as
    // dsReservation.
    sqlreservation->setSql(QStringLiteral(
        "select a.id,a.productrentid,b.name,b.description,a.customerid,a.customername,a.fordate,a.fortime,a.todate,"
        "a.totime,a.memo,a.downpayment,a.journalid,a.duedate,a.accepted,a.kind,a.paymenttype,a.refpayment,a.currtrans,"
        "a.ratedefault,a.rateused,a.usercreate,a.useredit,a.done,p.name as paymentname from productrentreserv as a "
        "left join rentproduct as b on b.id=a.productrentid left join paymenttype as p on p.id=a.paymenttype "
        "where a.done=0 and a.productrentid in (select id from rentproduct where groupid=:pid) "
        "order by a.fordate,a.fortime,a.todate,a.totime"));
    // Moving through the list loads the editor, so any code that moves this cursor also replaces
    // what is typed on the page.
    sqlreservation->AfterScroll = [this](kit::DataSet &) { sqlreservation_afterscroll(); };
    sqlreserved = new kit::SqlQuery(QStringLiteral("sqlreserved"), conn);
    // Unlike the open list, this one has no group filter: it holds the 100 executed reservations
    // with the latest start, over all groups.
    sqlreserved->setSql(QStringLiteral(
        "select a.id,a.productrentid,b.name,b.description,a.customerid,a.customername,a.fordate,a.fortime,a.todate,"
        "a.totime,a.memo,a.downpayment,a.usercreate,a.useredit,a.done from productrentreserv as a left join rentproduct "
        "as b on b.id=a.productrentid where a.done=1 order by a.fordate desc,a.fortime desc,a.todate,a.totime "
        "limit 0,100"));
    // One customer row, shared by the name box and the report (dsCustomerReserv). opencustomer2
    // sets :pid, so whoever changes the customer for one of them changes it for the other.
    sqlcustomer2 = new kit::SqlQuery(QStringLiteral("sqlcustomer2"), conn, nullptr, this);
    sqlcustomer2->setReadOnly(true);
    sqlcustomer2->setSql(QStringLiteral(
        "select id,name,customergroup,address,telephone,faximile,mobilephone,category,contactperson,religion,birthdate,"
        "sex,email,website,country,creditlimit,registerdate,activeuntil,taxid,taxiddate,taxable,termofpayment,isactive,"
        "defsalesmanid,salesdiscrules,salesproductrewardrules,salespointrewardrules,paymentdiscrules,receivableacc,"
        "salesdiscacc,rewardacc,downpaymentacc,point,shipto,pricelevel,image from customer where id=:pid"));

    // the printed form over the open reservations (the current one), its
    // customer, the company and the user
    auto *sources = new rules::tkelvodatasources(this);
    // The names on the left are those under which the report gets its data. The company and user
    // sets belong to the options form and are null without it; the loop leaves those out.
    const std::pair<QString, kit::DataSet *> reportsets[] = {
        {QStringLiteral("dsReservation"), sqlreservation},
        {QStringLiteral("dsCustomerReserv"), sqlcustomer2},
        {QStringLiteral("dsCompany"), frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {QStringLiteral("dsUser"), frmoptionsfo ? frmoptionsfo->sqluser : nullptr}};
    for (const auto &[name, ds] : reportsets) {
        if (!ds)
            continue;
        // reportsources_ owns the source, while the list handed to the report gets a plain
        // pointer. The pointer stays good when the vector grows, because only the unique_ptr
        // moves, not the object.
        reportsources_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
        sources->adddatasource(reportsources_.back().get());
    }
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo1->setDataSources(sources);
    TKelvo1->ReportAction = kelvo::ra_all;
    TKelvo1->PrintDestination = kelvo::pd_Printer;

    auto *page = new QVBoxLayout(tabreserv);
    auto *split = new QSplitter(Qt::Vertical, tabreserv);
    using kit::GridColumn;
    using kit::GridColumnKind;
    // A grid column for a field, as text unless a kind is given.
    auto col = [](const char *f, GridColumnKind k = GridColumnKind::Text) {
        GridColumn c;
        c.field = L(f);
        c.kind = k;
        return c;
    };
    gridreserv = new kit::DbGrid(split);
    gridreserv->setObjectName(QStringLiteral("gridreserv"));
    gridreserv->setDataSet(sqlreservation,
                           {col("productrentid"), col("name"), col("customerid"), col("customername"), col("fordate"),
                            col("fortime"), col("todate"), col("totime"), col("downpayment", GridColumnKind::Real),
                            col("paymentname"), col("accepted", GridColumnKind::Check),
                            col("refpayment"), col("duedate"), col("memo")});
    // The list is for choosing only; changes go through the editor below it and btnreservsave.
    gridreserv->setEditable(false);
    auto *editor = new QWidget(split);
    auto *form = new QFormLayout(editor);
    // Adds a labelled line to the form. The label gets an object name but no text here.
    auto row = [form, editor](const char *label, QWidget *w) {
        auto *l = new QLabel(editor);
        l->setObjectName(L(label));
        l->setBuddy(w);
        form->addRow(l, w);
    };
    wrentid = new QComboBox(editor);
    wrentid->setObjectName(QStringLiteral("wrentid"));
    row("lblrentid", wrentid);
    wrcustomer = new QLineEdit(editor);
    wrcustomer->setObjectName(QStringLiteral("wrcustomer"));
    btnrcustomer = new QToolButton(editor);
    btnrcustomer->setObjectName(QStringLiteral("btnrcustomer"));
    btnrcustomer->setText(QStringLiteral("..."));
    btnrcustomer->setFocusPolicy(Qt::NoFocus);
    wrcustomername = new QLineEdit(editor);
    wrcustomername->setObjectName(QStringLiteral("wrcustomername"));
    wrcustomername->setReadOnly(true);
    wrcustomername->setFocusPolicy(Qt::NoFocus);
    {
        // Customer id, finder button and name share one form line. It is put together by hand
        // because row() would make the whole cell the label's buddy, and the buddy has to be the
        // id box.
        auto *cell = new QWidget(editor);
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(wrcustomer);
        h->addWidget(btnrcustomer);
        h->addWidget(wrcustomername, 1);
        auto *l = new QLabel(editor);
        l->setObjectName(QStringLiteral("lblrcustomer"));
        l->setBuddy(wrcustomer);
        form->addRow(l, cell);
    }
    wfrom = new kit::DateEdit(editor);
    wfrom->setObjectName(QStringLiteral("wfrom"));
    wfrom->setKind(kit::DateEdit::Kind::DateTime);
    row("lblfrom", wfrom);
    wto = new kit::DateEdit(editor);
    wto->setObjectName(QStringLiteral("wto"));
    wto->setKind(kit::DateEdit::Kind::DateTime);
    row("lblto", wto);
    wrdp = new kit::NumberBox(editor);
    wrdp->setObjectName(QStringLiteral("wrdp"));
    // A down payment cannot be entered as a negative amount.
    wrdp->setRange(0, 1e12);
    wrdp->setGroupSeparatorShown(true);
    row("lblrdp", wrdp);
    wrpaymentid = new QComboBox(editor);
    // The object name differs from the member's name, as does that of wrmemo below ("wmemo"). A
    // lookup by object name needs the string given here.
    wrpaymentid->setObjectName(QStringLiteral("wpaymentid"));
    row("lblrpaymentid", wrpaymentid);
    waccepted = new QCheckBox(editor);
    waccepted->setObjectName(QStringLiteral("waccepted"));
    row("lblaccepted", waccepted);
    wpaymentref = new QLineEdit(editor);
    wpaymentref->setObjectName(QStringLiteral("wpaymentref"));
    row("lblpaymentref", wpaymentref);
    wduedate = new kit::DateEdit(editor);
    wduedate->setObjectName(QStringLiteral("wduedate"));
    row("lblduedate", wduedate);
    wrmemo = new QLineEdit(editor);
    wrmemo->setObjectName(QStringLiteral("wmemo"));
    row("lblrmemo", wrmemo);
    auto *buttons = new QHBoxLayout;
    // Takes the member by reference, so the call itself stores the new button in it.
    auto button = [this, buttons, editor](QPushButton *&b, const char *name) {
        b = new QPushButton(editor);
        b->setObjectName(L(name));
        buttons->addWidget(b);
    };
    button(btnreservnew, "btnreservnew");
    button(btnreservsave, "btnreservsave");
    button(btnreservdelete, "btnreservdelete");
    button(btnreservprint, "btnreservprint");
    // the execution lives on this page
    btnexecreserv->setParent(editor);
    buttons->addWidget(btnexecreserv);
    // Qt hides a widget when its parent changes, so the button has to be shown again after the
    // move.
    btnexecreserv->show();
    buttons->addStretch();
    form->addRow(buttons);
    gridreserved = new kit::DbGrid(split);
    gridreserved->setObjectName(QStringLiteral("gridreserved"));
    gridreserved->setDataSet(sqlreserved, {col("productrentid"), col("name"), col("customerid"), col("customername"),
                                           col("fordate"), col("fortime"), col("todate"), col("totime"),
                                           col("downpayment", GridColumnKind::Real), col("memo")});
    gridreserved->setEditable(false);
    page->addWidget(split);

    // a start date after the end date takes the end date with it
    connect(wfrom, &kit::DateEdit::dateTimeChanged, this, [this] {
        // Only the dates are compared: with a start on the 10th and an end on the 8th, the end
        // date becomes the 10th. On the same day nothing is moved, whatever the times are.
        if (wto->date() < wfrom->date())
            wto->setDate(wfrom->date());
    });
    connect(btnreservnew, &QPushButton::clicked, this, [this] { btnreservnew_onexecute(); });
    connect(btnreservsave, &QPushButton::clicked, this, [this] { btnreservsave_onexecute(); });
    connect(btnreservdelete, &QPushButton::clicked, this, [this] { btnreservdelete_onexecute(); });
    connect(btnreservprint, &QPushButton::clicked, this, [this] { printreserv(); });
    connect(btnexecreserv, &QPushButton::clicked, this, [this] { btnexecreserv_onexecute(); });
    // the customer finder: its button, or Return in an empty cell
    connect(btnrcustomer, &QToolButton::clicked, this, [this] { wrcustomer_onexecute(); });
    connect(wrcustomer, &QLineEdit::returnPressed, this, [this] {
        if (wrcustomer->text().trimmed().isEmpty())
            wrcustomer_onexecute();
    });
    // Comes on Return and on leaving the cell, so the name follows the id typed. On Return, Qt
    // emits returnPressed first, so in an empty cell the finder runs before this lookup.
    connect(wrcustomer, &QLineEdit::editingFinished, this, [this] { wrcustomer_ondataentered(); });
    // These three need a saved reservation; showreservation enables them once one with an id is on
    // the page.
    btnexecreserv->setEnabled(false);
    btnreservdelete->setEnabled(false);
    btnreservprint->setEnabled(false);
}

// Reloads the item box and both lists for the current group, then puts the list's current row into
// the editor, replacing what was typed there. keepid is the reservation to stand on afterwards, 0
// for none. Before the page is built, or without a connection, it does nothing.
void tfrmrenttransfo::refreshreservations(qint64 keepid)
{
    if (!sqlreservation || !sqlrentproduct->connection() || !sqlrentproduct->connection()->connected())
        return;
    // the items of the group to reserve, and the payment types the user may use
    const QString keepitem = wrentid->currentData().toString();
    // Clearing loses the selection, which is why the chosen item's id was read first.
    wrentid->clear();
    {
        kit::SqlQuery q(QStringLiteral("sqlrentlist"), sqlrentproduct->connection());
        q.setSql(QStringLiteral("SELECT id,name FROM rentproduct where groupid=:pgroupid order by id"));
        q.setParam(QStringLiteral("pgroupid"), groupid());
        q.open();
        for (q.first(); !q.eof(); q.next())
            wrentid->addItem(q.field(0)->asString() + QStringLiteral(" ") + q.field(1)->asString(),
                             q.field(0)->asString());
    }
    // An item that is not in this group gives -1 from findData, and max(0, -1) = 0 selects the
    // first one.
    wrentid->setCurrentIndex(std::max(0, wrentid->findData(keepitem)));
    // Payment types are read only while the box is empty, so one added to the table later does not
    // appear in a box already filled. The id is stored as an integer to match the paymenttype that
    // showreservation looks up.
    if (wrpaymentid->count() == 0) {
        kit::SqlQuery q(QStringLiteral("sqlpayments"), sqlrentproduct->connection());
        q.setSql(QStringLiteral("select id,name from paymenttype order by id"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            wrpaymentid->addItem(q.field(1)->asString(), q.field(0)->asInteger());
    }
    // The group may have changed since the last call, so the query is closed and opened again with
    // the new :pid.
    sqlreservation->close();
    sqlreservation->setParam(QStringLiteral("pid"), groupid());
    sqlreservation->open();
    if (keepid != 0)
        sqlreservation->locate(QStringLiteral("id"), keepid);
    sqlreserved->close();
    sqlreserved->open();
    // Called directly so that the editor matches the list even if opening it caused no scroll; an
    // empty list gives a new reservation.
    sqlreservation_afterscroll();
}

// Puts a reservation on the page, be it a saved one or a new one with id 0. The copy kept in the
// member is what saving starts from and what deleting, printing and executing take their id from.
void tfrmrenttransfo::showreservation(const treservation &r)
{
    reservation = r;
    wrentid->setCurrentIndex(std::max(0, wrentid->findData(r.productrentid)));
    wrcustomer->setText(r.customerid);
    // setText does not emit editingFinished, so the name lookup has to be called here.
    wrcustomer_ondataentered();
    // The start goes in before the end: setting it can pull the old end date along, and the next
    // line then puts the right end in place. The other way round, a stale start could overwrite
    // the end.
    wfrom->setDateTime(r.start());
    wto->setDateTime(r.end());
    wrdp->setValue(r.downpayment);
    wrpaymentid->setCurrentIndex(std::max(0, wrpaymentid->findData(r.paymenttype)));
    waccepted->setChecked(r.accepted);
    wpaymentref->setText(r.refpayment);
    // Without a due date the box shows the start date, and a later save stores that date as the
    // due date.
    wduedate->setDate(r.duedate.isValid() ? r.duedate : r.fordate);
    wrmemo->setText(r.memo);
    // Id 0 is a reservation not yet saved: there is nothing to delete, execute or print.
    btnreservdelete->setEnabled(r.id != 0);
    btnexecreserv->setEnabled(r.id != 0);
    btnreservprint->setEnabled(r.id != 0);
}

// The finder starts from the text in the cell and returns the choice in the same variable. If it
// is not confirmed, the cell keeps its text; the focus returns to the cell either way.
void tfrmrenttransfo::wrcustomer_onexecute()
{
    QString value = wrcustomer->text().trimmed();
    if (tfrmfindmasterfo *f = frmfindcustomerfo(); f && f->findmaster(value)) {
        wrcustomer->setText(value);
        wrcustomer_ondataentered();
    }
    wrcustomer->setFocus();
}

void tfrmrenttransfo::wrcustomer_ondataentered()
{
    opencustomer2(wrcustomer->text().trimmed());
}

// The query is closed first, so an empty id or a lost connection leaves no customer open instead
// of the previous one. In those cases, and for an id that has no row, the name box is cleared.
void tfrmrenttransfo::opencustomer2(const QString &id)
{
    sqlcustomer2->close();
    sqlcustomer2->setParam(QStringLiteral("pid"), id);
    if (!id.isEmpty() && sqlcustomer2->connection() && sqlcustomer2->connection()->connected())
        sqlcustomer2->open();
    wrcustomername->setText(sqlcustomer2->active() && !sqlcustomer2->isEmpty()
                                ? sqlcustomer2->fieldByName(QStringLiteral("name"))->asString()
                                : QString());
}

void tfrmrenttransfo::printreserv()
{
    // the saved reservation the page shows, with its customer
    // (moving to its row reads the reservation into the page again, over
    // what is typed there: only when the list stands elsewhere)
    if (reservation.id == 0 || !sqlreservation->active() || sqlreservation->isEmpty())
        return;
    if (sqlreservation->fieldByName(QStringLiteral("id"))->asLargeInt() != reservation.id &&
        !sqlreservation->locate(QStringLiteral("id"), reservation.id))
        return;
    // the form shows the saved customer; what the cell holds, typed and not
    // yet saved, stays there
    opencustomer2(sqlreservation->fieldByName(QStringLiteral("customerid"))->asString());
    // The refresh timer is off while the report dialog is up. A std::exception from the report is
    // caught and shown below, so the timer is turned on again after it too.
    settimer(false);
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("transaction/Reservation")));
    TKelvo1->DialogCaption = TKelvo1->DesignCaption = TKelvo1->PreviewCaption =
        getcaption(QStringLiteral("cap_reservation"));
    try {
        TKelvo1->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), QString(), 1);
    }
    // Goes back from the saved customer to the one in the cell, in the name box and in
    // sqlcustomer2 alike.
    wrcustomer_ondataentered();
    settimer(true);
}

// Brings the editor in line with the list. Only the id is taken from the row; the reservation
// itself is read anew by readreservation. If that finds nothing, the page stays as it was.
void tfrmrenttransfo::sqlreservation_afterscroll()
{
    if (sqlreservation->active() && !sqlreservation->isEmpty()) {
        if (const auto r = readreservation(sqlreservation->connection(),
                                           sqlreservation->fieldByName(QStringLiteral("id"))->asLargeInt()))
            showreservation(*r);
    } else {
        btnreservnew_onexecute();
    }
}

// Runs for the button and also for an empty list. It replaces the editor's contents but keeps the
// selected item as the one to reserve.
void tfrmrenttransfo::btnreservnew_onexecute()
{
    if (!book_)
        return;
    const QString item = wrentid->currentData().toString();
    const QString currency = right("005001").toString();
    // clock() returns the function that gives the time and the second pair of parentheses calls
    // it, so a test's clock counts here too.
    showreservation(book_->newreservation(item, mainunit(), clock()(), right("009002").toInt(), currency, 1));
    wrentid->setFocus();
}

// Gathers the page into a copy and leaves storing or refusing it to the engine. After a refusal
// nothing is reloaded, so the entries stay on the page to be corrected.
void tfrmrenttransfo::btnreservsave_onexecute()
{
    if (!book_)
        return;
    // The span and the due date being typed are the reservation's (a
    // refused one saves nothing).
    if (!wfrom->commit() || !wto->commit() || !wduedate->commit())
        return;
    // Starting from the loaded reservation keeps its id and the fields that have no box on the
    // page; those that have one are overwritten below.
    treservation r = reservation;
    r.productrentid = wrentid->currentData().toString();
    r.customerid = wrcustomer->text().trimmed();
    {
        // The name is read by the id being saved, not taken from the name box. An unknown id gives
        // an empty name. This is a local query; the member of the same name is not touched.
        kit::SqlQuery q(QStringLiteral("sqlcustomer2"), sqlrentproduct->connection());
        q.setSql(QStringLiteral("select name from customer where id=:pid"));
        q.setParam(QStringLiteral("pid"), r.customerid);
        q.open();
        r.customername = q.isEmpty() ? QString() : q.field(0)->asString();
    }
    r.fordate = wfrom->date();
    // Rebuilding the time from its parts drops the milliseconds: 14:30:15.250 is stored as
    // 14:30:15.
    r.fortime = QTime(wfrom->time().hour(), wfrom->time().minute(), wfrom->time().second());
    r.todate = wto->date();
    r.totime = QTime(wto->time().hour(), wto->time().minute(), wto->time().second());
    r.downpayment = wrdp->value();
    r.paymenttype = wrpaymentid->currentData().toInt();
    r.accepted = waccepted->isChecked();
    r.refpayment = wpaymentref->text();
    r.duedate = wduedate->date();
    r.memo = wrmemo->text();
    book_->division = wdivision->currentData().toString();
    // How a refusal is shown depends on key and error text. str_notfound without an error stays
    // silent; with one, the error follows on a second line. str_reservedtime and str_reservblank
    // show their own text alone, even when there is an error text.
    if (!book_->save(r)) {
        // a missing item is refused without a message
        if (book_->message() != QStringLiteral("str_notfound") || !book_->error().isEmpty())
            showmessagesound(getstr(book_->message()) +
                                 (book_->error().isEmpty() || book_->message() == QStringLiteral("str_reservedtime") ||
                                          book_->message() == QStringLiteral("str_reservblank")
                                      ? QString()
                                      : QStringLiteral("\n") + book_->error()),
                             QString(), 1);
        return;
    }
    // Uses the id as it stands after the save, so the list returns to this reservation.
    refreshreservations(r.id);
}

// Works on the reservation in the editor, after the user confirms. The lists are reloaded even
// when the removal fails, so the page shows what is really stored.
void tfrmrenttransfo::btnreservdelete_onexecute()
{
    if (!book_ || reservation.id == 0)
        return;
    if (!confirmdelete())
        return;
    if (!book_->remove(reservation.id))
        message(book_->message(), book_->error());
    refreshreservations();
}

// Turns the saved reservation into a start: the desk prepares it, the start dialog lets the user
// change it, and the desk applies the result. It works from the stored reservation by its id, so
// changes typed on the page but not saved are not passed on.
void tfrmrenttransfo::btnexecreserv_onexecute()
{
    if (!desk_ || reservation.id == 0)
        return;
    settimer(false);
    // The desk takes division and departement from its own fields, so they are set before the
    // start is prepared.
    desk_->division = wdivision->currentData().toString();
    desk_->departement = wdepartement->currentData().toString();
    auto start = desk_->prepareexecution(reservation.id);
    if (start) {
        const auto item = readrentitem(sqlrentproduct->connection(), start->itemid);
        const trentgroup group = readrentgroup(sqlrentproduct->connection(), item->groupid);
        // The dialog is a member used again for each start, so the mode is set every time, before
        // load.
        frmstartrentfo->editmode = false;
        frmstartrentfo->load(*start, *item, group);
        // A prepared start ends in one of two ways: cancelstart when the dialog is not accepted,
        // otherwise applyexecution, which gets the dialog's version and the reservation's id.
        if (frmstartrentfo->exec() != QDialog::Accepted) {
            desk_->cancelstart(*start);
        } else if (!desk_->applyexecution(frmstartrentfo->take(), reservation.id)) {
            message(desk_->message(), desk_->error());
        }
        // The item list is refreshed after a cancel or a failure as well, staying on the item
        // concerned.
        refreshitems(start->itemid);
    }
    // No id is kept here, since an executed reservation no longer belongs in the open list.
    refreshreservations();
    activateWindow();
    settimer(true);
}
