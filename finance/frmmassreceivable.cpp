/*
 * Lists customer balances that match the filter boxes and enters payments for them through the
 * receivable payment window. The rows live in list_; the grid is a view of it by row index, and
 * edits to a tick or an amount go to list_ first and come back through showsums. The constructor
 * builds the widgets, the report and the signal links, then fills the choices from the user's
 * rights if the database is connected. Process fills the list, after which Save hands it to the
 * payment window and Print copies it into a data set for the report. The flag filling_ marks
 * changes the code itself makes to grid cells, so that they aren't taken for the user's.
 */
#include "finance/frmmassreceivable.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "dataentry/engine/idlist.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/masspayparts.h"
#include "finance/frmpayment.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The default for paywindow: shows the payment window in the main frame and returns it. Null comes
// back without a main window, or when what the window variable holds isn't a tfrmpaymentfo, so the
// caller must test the result.
tfrmpaymentfo *mainpaymentwindow()
{
    if (!mainfo)
        return nullptr;
    twindowvar &var = windowvariable(QStringLiteral("frmreceivablepaymentfo"));
    mainfo->showmdichild(tmainfo::formfactory(QStringLiteral("tfrmreceivablepaymentfo")), var);
    return qobject_cast<tfrmpaymentfo *>(var.data());
}

// "column in (...)" of a right's id list, each id bound; empty for an empty list.
QString rightlist(const QString &column, const QString &ids, const QString &prefix, QVariantMap &binds)
{
    // No ids means no restriction: the query then runs without this condition instead of matching
    // nothing.
    if (splitidlist(ids).isEmpty())
        return {};
    // The text starts with " and ", so it can only follow a condition already in the where clause,
    // as isgroup=0 does in the division query.
    return QStringLiteral(" and ") + idlistcondition(column, ids, prefix, binds);
}

// Called after setSql and before open, with the map that idlistcondition filled while the
// statement was being written.
void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

} // namespace

tmassreceivablefo::tmassreceivablefo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("massreceivablefo"));
    setcaptionkey(QStringLiteral("cap_massreceivable"));
    // Without the options window both pointers are null. The window can still be built, because
    // the queries are opened only in massreceivablefo_onloaded.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    auto query = [&](const char *name) {
        auto *q = new kit::SqlQuery(L(name), conn, trans, this);
        q->setReadOnly(true);
        return q;
    };
    sqldivision = query("sqldivision");
    sqlpayments = query("sqlpayments");
    // The window to pay through is held as a callable, so it is looked up at the moment of saving
    // and not while this form is being built.
    paywindow = mainpaymentwindow;

    auto *top = new QGridLayout;
    auto labelled = [&](QWidget *w, const char *name, int row, int column) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + L(name));
        // A widget that already has a name keeps it; the unnamed boxes take theirs here. The label
        // is always "lbl" plus the given name, such as lblwCustomerbox, and updatelang finds it by
        // exactly that name.
        if (w->objectName().isEmpty())
            w->setObjectName(L(name));
        top->addWidget(l, row, column);
        top->addWidget(w, row, column + 1);
    };
    auto picker = [this](QLineEdit *&edit, QToolButton *&button, const char *name) {
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        edit = new QLineEdit(box);
        edit->setObjectName(L(name));
        // Sends the box's key presses through eventFilter, where Return in an empty box opens the
        // selection dialog.
        edit->installEventFilter(this);
        button = new QToolButton(box);
        button->setObjectName(QStringLiteral("btn") + L(name));
        button->setText(QStringLiteral("..."));
        // Without a focus policy, clicking the button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        h->addWidget(edit, 1);
        h->addWidget(button);
        return box;
    };
    auto operators = [this](const char *name) {
        auto *b = new QComboBox(this);
        b->setObjectName(L(name));
        // The operator is stored both as text and as item data. updatelang replaces the text with
        // a translation, while filter() reads the data, so the language never reaches the query.
        for (const QString &op : massoperators())
            b->addItem(op, op);
        return b;
    };
    wdate = new kit::DateEdit(this);
    wdivision = new QComboBox(this);
    QWidget *customer = picker(wCustomer, btncustomer, "wCustomer");
    QWidget *billto = picker(wbillto, btnbillto, "wbillto");
    QWidget *salesman = picker(wsalesman, btnsalesman, "wsalesman");
    wduedate = operators("wduedate");
    wduedatevalue = new kit::DateEdit(this);
    wduedatevalue->setObjectName(QStringLiteral("wduedatevalue"));
    auto *due = new QWidget(this);
    auto *dh = new QHBoxLayout(due);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(wduedate);
    dh->addWidget(wduedatevalue, 1);
    wamtdebt = operators("wamtdebt");
    wdebtvalue = new QDoubleSpinBox(this);
    wdebtvalue->setObjectName(QStringLiteral("wdebtvalue"));
    wdebtvalue->setRange(-1e15, 1e15);
    wdebtvalue->setDecimals(2);
    auto *debt = new QWidget(this);
    auto *bh = new QHBoxLayout(debt);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addWidget(wamtdebt);
    bh->addWidget(wdebtvalue, 1);
    labelled(wdate, "wdate", 0, 0);
    labelled(wdivision, "wdivision", 1, 0);
    labelled(customer, "wCustomerbox", 2, 0);
    labelled(billto, "wbilltobox", 3, 0);
    labelled(salesman, "wsalesmanbox", 4, 0);
    labelled(due, "wduedatebox", 5, 0);
    labelled(debt, "wamtdebtbox", 6, 0);

    // The box takes grid columns 2 and 3 and spans the seven filter rows, 0 to 6, beside it. Its
    // stretch row 3 keeps the three payment rows together at the top.
    QGroupBox *pay = masspaybox(this);
    wpaymentid = new QComboBox(pay);
    wrefpayment = new QLineEdit(pay);
    wpayment = new QLineEdit(pay);
    wpayment->setReadOnly(true);
    wpayment->setAlignment(Qt::AlignRight);
    masspayrow(pay, wpaymentid, "wpaymentid", 0);
    masspayrow(pay, wrefpayment, "wrefpayment", 1);
    masspayrow(pay, wpayment, "wpayment", 2);
    static_cast<QGridLayout *>(pay->layout())->setRowStretch(3, 1);
    top->addWidget(pay, 0, 2, 7, 2);
    // The parts are kept as a whole as well as in the named members below, because updatelang
    // passes them to masspaytexts on a language change.
    parts_ = masspaylayout(this, top);
    const tmasspayparts &parts = parts_;
    btnprocess = parts.btnprocess;
    btnprint = parts.btnprint;
    btnsave = parts.btnsave;
    btncancel = parts.btncancel;
    btncheckall = parts.btncheckall;
    btnuncheckall = parts.btnuncheckall;
    wgrid = parts.wgrid;
    wcount = parts.wcount;
    wsumbalance = parts.wsumbalance;
    // These triggers matter for the amount column alone: fillgrid leaves the editable flag off the
    // other cells.
    wgrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    wgrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The comparison values start hidden and appear when an operator with non-empty data is chosen
    // in the combo before them.
    wduedatevalue->setVisible(false);
    wdebtvalue->setVisible(false);

    // the list the report prints: the rows as they stand
    sqlcustomerBalance = new kit::DataSet(QStringLiteral("sqlcustomerBalance"), this);
    // These names must match the ones btnprint_onexecute writes by, and report files that read
    // this data set depend on them too.
    sqlcustomerBalance->addField(QStringLiteral("selected"), kit::FieldType::Boolean);
    sqlcustomerBalance->addField(QStringLiteral("customerid"), kit::FieldType::String, 30);
    sqlcustomerBalance->addField(QStringLiteral("customername"), kit::FieldType::String, 100);
    sqlcustomerBalance->addField(QStringLiteral("customeraddrress"), kit::FieldType::String, 200);
    for (const char *f : {"customercreditlimit", "sales", "salesreturn", "others", "payment", "balance", "maxbalance"})
        sqlcustomerBalance->addField(L(f), kit::FieldType::Float);
    sqlcustomerBalance->open();
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo1->PrintDestination = kelvo::pd_Preview;
    auto *sources = new rules::tkelvodatasources(TKelvo1);
    // reportsources_ owns the data sources, while the report's list gets plain pointers to them.
    // They must therefore outlive TKelvo1, which the destructor sees to.
    reportsources_.push_back(
        std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dscustomerBalance"), sqlcustomerBalance));
    sources->adddatasource(reportsources_.back().get());
    // Company data joins the report only if the options window has that query.
    if (frmoptionsfo && frmoptionsfo->sqlcompany) {
        reportsources_.push_back(
            std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany));
        sources->adddatasource(reportsources_.back().get());
    }
    TKelvo1->setDataSources(sources);

    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_onexecute(); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });
    connect(btncheckall, &QPushButton::clicked, this, [this] { btncheckall_onexecute(); });
    connect(btnuncheckall, &QPushButton::clicked, this, [this] { btnuncheckall_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { closeform(); });
    connect(btncustomer, &QToolButton::clicked, this, [this] { wCustomer_onexecute(); });
    connect(btnbillto, &QToolButton::clicked, this, [this] { wbillto_onexecute(); });
    connect(btnsalesman, &QToolButton::clicked, this, [this] { wsalesman_onexecute(); });
    connect(wduedate, &QComboBox::currentIndexChanged, this,
            [this](int) { wduedatevalue->setVisible(!wduedate->currentData().toString().isEmpty()); });
    connect(wamtdebt, &QComboBox::currentIndexChanged, this,
            [this](int) { wdebtvalue->setVisible(!wamtdebt->currentData().toString().isEmpty()); });
    // the tick and the amount are the user's: the list keeps them, the sums follow
    connect(wgrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_ || !item)
            return;
        // Column 0 is the tick and column 4 the amount. The item's row is used directly as the
        // index into list_, so the grid must keep the list's order.
        if (item->column() == 0)
            list_.settick(item->row(), item->checkState() == Qt::Checked);
        else if (item->column() == 4)
            wbalance_onsetvalue(item->row(), strtofloatsafe(item->text()));
        showsums();
    });

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/massreceivable.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({wrefpayment});
    updatelang();
    resize(980, 640);
    // Without a connection the form stays open with empty choices, since the loading step needs to
    // run queries.
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        massreceivablefo_onloaded();
}

// Both steps rely on the order of destruction. The settings are written while wrefpayment still
// exists, as child widgets go only after this body. The report is deleted by hand so that it goes
// before reportsources_, whose objects it points to; left to its parent, it would go after them.
tmassreceivablefo::~tmassreceivablefo()
{
    tstatfile1->writeBeforeDestroy();
    delete TKelvo1;
    TKelvo1 = nullptr;
}

// Without the options window this gives an invalid value, which reads as false, 0 or empty text.
// Callers then see no lock, no id list and no default.
QVariant tmassreceivablefo::right(const char *id) const
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant();
}

// Uses the display format chosen in the options, or two decimals with grouped thousands when there
// is none.
QString tmassreceivablefo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

// Also run once by the constructor, after the widgets and parts_ exist. Labels that aren't found
// are passed over.
void tmassreceivablefo::updatelang()
{
    tdockform::updatelang();
    auto label = [this](const char *name, const QString &text) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(text);
    };
    label("lblwdate", getlabel(L("lbl_asof")));
    label("lblwdivision", getlabel(L("lbl_division")));
    label("lblwCustomerbox", getlabel(L("lbl_customer")));
    label("lblwbilltobox", getlabel(L("lbl_billto")));
    label("lblwsalesmanbox", getlabel(L("lbl_salesman")));
    label("lblwduedatebox", getlabel(L("lbl_duedate")));
    label("lblwamtdebtbox", getlabel(L("lbl_receivable")));
    // Texts are matched to operators by position, so massoperatorkeys must keep the order of
    // massoperators. The second bound stops the loop if the key list is shorter.
    for (QComboBox *b : {wduedate, wamtdebt})
        for (int i = 0; i < b->count() && i < massoperatorkeys().size(); ++i)
            b->setItemText(i, getstr(massoperatorkeys().at(i)));
    masspaytexts(this, parts_);
    wgrid->setHorizontalHeaderLabels({getstr(L("str_select")), getstr(L("str_customerid")),
                                      getstr(L("str_customername")), getstr(L("str_address")),
                                      getstr(L("str_payment"))});
}

// Fills the choices and applies the user's rights. In the pairs used here one right supplies the
// value and another, when true, locks the box, so the value has to be set even though the user
// can't change it.
void tmassreceivablefo::massreceivablefo_onloaded()
{
    const QDate working = frmoptionsfo ? frmoptionsfo->companycurrentdate() : QDate();
    // The company's working date is used only if the right asks for it and the date is valid;
    // otherwise the list starts as of today.
    wdate->setDate(right("001003").toBool() && working.isValid() ? working : QDate::currentDate());
    wduedatevalue->setDate(QDate::currentDate());
    QVariantMap binds;
    sqldivision->close();
    // Group divisions are left out, and a non-empty id list in the right narrows the choice
    // further. The ids are bound as parameters and not written into the statement.
    sqldivision->setSql(QStringLiteral("select id,description from division where isgroup=0") +
                        rightlist(L("id"), right("003001").toString(), L("pdiv"), binds) +
                        QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
    fillchoices(wdivision, sqldivision, "id", "description");
    // The right may hold several ids separated by semicolons; the first is the default. With "A1;
    // B2" the combo is set to A1.
    choosedata(wdivision, right("003002").toString().section(u';', 0, 0).trimmed());
    wdivision->setEnabled(!right("003003").toBool());
    // A locked customer gets a read-only box and a disabled button. Return in the box is covered
    // too, because wCustomer_onexecute tests isReadOnly itself.
    if (right("023003").toBool()) {
        wCustomer->setText(right("023002").toString());
        wCustomer->setReadOnly(true);
        btncustomer->setEnabled(false);
    }
    if (right("027003").toBool()) {
        wsalesman->setText(right("027002").toString());
        wsalesman->setReadOnly(true);
        btnsalesman->setEnabled(false);
    }
    // The map is used again for the payment types, so the division parameters must go first or
    // they would be set on a statement that doesn't have them.
    binds.clear();
    const QString types = right("009001").toString();
    sqlpayments->close();
    // A list of allowed types replaces the condition on kind and isn't added to it: with ids
    // given, a type of another kind can be offered as well.
    sqlpayments->setSql(QStringLiteral("select id,name,paymentacc,cashdiscacc,expenseacc,kind from paymenttype where ") +
                        (splitidlist(types).isEmpty() ? QStringLiteral("kind in (0,1,2)")
                                                      : idlistcondition(L("id"), types, L("ppay"), binds)) +
                        QStringLiteral(" order by id"));
    bindall(*sqlpayments, binds);
    sqlpayments->open();
    fillchoices(wpaymentid, sqlpayments, "id", "name");
    choosedata(wpaymentid, right("009002").toInt());
    wpaymentid->setEnabled(!right("009003").toBool());
}

// Takes the filter from the widgets as they stand. The due date and the amount go along even while
// their boxes are hidden; an empty operator beside them shows that no comparison was chosen.
tmassfilter tmassreceivablefo::filter() const
{
    tmassfilter f;
    f.asof = wdate->date();
    f.division = wdivision->currentData().toString();
    f.customer = wCustomer->text();
    f.billto = wbillto->text();
    f.salesman = wsalesman->text();
    f.dueop = wduedate->currentData().toString();
    f.duedate = wduedatevalue->date();
    f.balanceop = wamtdebt->currentData().toString();
    f.balancevalue = wdebtvalue->value();
    return f;
}

// Rebuilds the grid with row r showing list_.rows()[r]. Setting items raises itemChanged, so
// filling_ is on throughout; without it the half-filled rows would be written back into the list.
void tmassreceivablefo::fillgrid()
{
    filling_ = true;
    wgrid->setRowCount(list_.count());
    for (int r = 0; r < list_.count(); ++r) {
        const tmassrow &row = list_.rows()[size_t(r)];
        auto *tick = new QTableWidgetItem;
        // The tick cell can be checked but not typed in, as the editable flag is missing.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
        wgrid->setItem(r, 0, tick);
        int c = 1;
        for (const QString &t : {row.customerid, row.customername, row.customeraddrress}) {
            auto *it = new QTableWidgetItem(t);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            wgrid->setItem(r, c++, it);
        }
        // This item keeps the default flags, which include editing, so the amount can be
        // overtyped.
        auto *b = new QTableWidgetItem(money(row.balance));
        b->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wgrid->setItem(r, 4, b);
    }
    filling_ = false;
}

// Brings ticks and totals back in line with list_. The row count and the balance sum come from the
// whole list, the payment from tickedtotal. It leaves filling_ false when it ends, so it mustn't
// be called from inside another guarded block.
void tmassreceivablefo::showsums()
{
    filling_ = true;
    for (int r = 0; r < wgrid->rowCount() && r < list_.count(); ++r)
        if (QTableWidgetItem *it = wgrid->item(r, 0))
            it->setCheckState(list_.rows()[size_t(r)].selected ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    wcount->setText(QString::number(list_.count()));
    wsumbalance->setText(money(list_.sumbalance()));
    wpayment->setText(money(list_.tickedtotal()));
}

// The list decides which amount it keeps, and the cell shows that returned value, formatted, in
// place of the typed text. The guard is needed because setText raises itemChanged and would lead
// straight back here.
void tmassreceivablefo::wbalance_onsetvalue(int row, double amount)
{
    const double kept = list_.setbalance(row, amount);
    filling_ = true;
    if (QTableWidgetItem *it = wgrid->item(row, 4))
        it->setText(money(kept));
    filling_ = false;
    showsums();
}

void tmassreceivablefo::btnprocess_onexecute()
{
    // The dates being typed are the list's (a refused one lists nothing).
    if (!wdate->commit() || !wduedatevalue->commit())
        return;
    // If the query fails, the message is shown and the grid isn't refilled. The buttons are
    // enabled below only once a listing has succeeded, even one with no rows.
    try {
        list_.list(frmoptionsfo->wmysql, filter());
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    fillgrid();
    showsums();
    btnprint->setEnabled(true);
    btnsave->setEnabled(true);
}

void tmassreceivablefo::btncheckall_onexecute()
{
    // The ticks are changed in the list, and showsums then carries them to the grid. Going through
    // the check boxes would run the itemChanged handler once per changed row.
    list_.tickall(true);
    showsums();
    if (wgrid->rowCount() > 0)
        wgrid->setCurrentCell(0, 0);
}

void tmassreceivablefo::btnuncheckall_onexecute()
{
    list_.tickall(false);
    showsums();
    if (wgrid->rowCount() > 0)
        wgrid->setCurrentCell(0, 0);
}

// Returns false before anything is paid if there is no payment window or no options window.
// Otherwise the result is that of list_.pay.
bool tmassreceivablefo::btnsave_onexecute()
{
    tfrmpaymentfo *pay = paywindow ? paywindow() : nullptr;
    if (!pay || !frmoptionsfo)
        return false;
    // Division, payment type and reference are read once, so the payments of one run share them.
    const QString division = wdivision->currentData().toString();
    const int type = wpaymentid->currentData().toInt();
    const QString ref = wrefpayment->text();
    // the payment window tells its own refusal
    const bool ok = list_.pay(
        [&](const tmassrow &row, double amount) {
            // list_ calls this with a row and the amount to pay, and the answer tells it whether
            // the payment window took the payment. The row's invoices go along with the customer.
            return pay->addpayment(division, row.customerid, ref, type, amount, row.invoices);
        },
        frmoptionsfo->wmysql, pay->module().defcurrency());
    // Done on failure as well, so the ticks and totals show the list as pay left it.
    showsums();
    return ok;
}

// Prints the list held in memory, including the user's ticks and changed amounts, without asking
// the database again. Unticked rows are printed data too; the selected field tells them apart.
void tmassreceivablefo::btnprint_onexecute()
{
    kit::DataSet *ds = sqlcustomerBalance;
    // Empties the data set from the last print by removing the first record until none is left;
    // otherwise the old rows would be printed again.
    while (!ds->isEmpty()) {
        ds->first();
        ds->remove();
    }
    for (const tmassrow &r : list_.rows()) {
        ds->append();
        ds->fieldByName(L("selected"))->setValue(r.selected);
        ds->fieldByName(L("customerid"))->setValue(r.customerid);
        ds->fieldByName(L("customername"))->setValue(r.customername);
        ds->fieldByName(L("customeraddrress"))->setValue(r.customeraddrress);
        ds->fieldByName(L("customercreditlimit"))->setValue(r.customercreditlimit);
        ds->fieldByName(L("sales"))->setValue(r.sales);
        ds->fieldByName(L("salesreturn"))->setValue(r.salesreturn);
        ds->fieldByName(L("others"))->setValue(r.others);
        ds->fieldByName(L("payment"))->setValue(r.payment);
        ds->fieldByName(L("balance"))->setValue(r.balance);
        ds->fieldByName(L("maxbalance"))->setValue(r.maxbalance);
        ds->post();
    }
    ds->first();
    TKelvo1->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/MassReceivable")));
    // The report takes dates as a day count from 30 December 1899, so 1 January 1900 is passed as
    // 2.
    TKelvo1->setreportvariable(L("AsOfDate"), rules::EvalValue::date(QDate(1899, 12, 30).daysTo(wdate->date())));
    TKelvo1->setreportvariable(L("Division"), rules::EvalValue::wideText(wdivision->currentData().toString()));
    TKelvo1->setreportvariable(L("Customer"), rules::EvalValue::wideText(wCustomer->text()));
    TKelvo1->setreportvariable(L("Salesman"), rules::EvalValue::wideText(wsalesman->text()));
    TKelvo1->setreportvariable(L("BillTo"), rules::EvalValue::wideText(wbillto->text()));
    // Balance carries the comparison operator, not an amount; the number it compares with follows
    // in BalanceValue.
    TKelvo1->setreportvariable(L("Balance"), rules::EvalValue::wideText(wamtdebt->currentData().toString()));
    TKelvo1->setreportvariable(L("BalanceValue"), rules::EvalValue::real(wdebtvalue->value()));
    try {
        TKelvo1->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}

bool tmassreceivablefo::eventFilter(QObject *watched, QEvent *event)
{
    // Return in an empty selection box opens its dialog
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        // The "|| true" makes the filter swallow Return whether or not the dialog was accepted, so
        // the key press goes no further. In a box with text, Return is handled as usual.
        if (watched == wCustomer && wCustomer->text().isEmpty())
            return wCustomer_onexecute() || true;
        if (watched == wbillto && wbillto->text().isEmpty())
            return wbillto_onexecute() || true;
        if (watched == wsalesman && wsalesman->text().isEmpty())
            return wsalesman_onexecute() || true;
    }
    return tdockform::eventFilter(watched, event);
}

// The dialog starts from the ids in the box and changes the local copy. The box is written only on
// acceptance, so cancelling leaves it untouched. The read-only test comes first, so a locked box
// never opens the dialog.
bool tmassreceivablefo::wCustomer_onexecute()
{
    QString text = wCustomer->text();
    if (wCustomer->isReadOnly() || !selectmaster(tselectkind::customer)->selectids(text))
        return false;
    wCustomer->setFocus();
    wCustomer->setText(text);
    return true;
}

// Bill-to parties are picked from the customer dialog. There is no read-only test, because none of
// the rights applied on loading lock this box.
bool tmassreceivablefo::wbillto_onexecute()
{
    QString text = wbillto->text();
    if (!selectmaster(tselectkind::customer)->selectids(text))
        return false;
    wbillto->setFocus();
    wbillto->setText(text);
    return true;
}

bool tmassreceivablefo::wsalesman_onexecute()
{
    QString text = wsalesman->text();
    tfrmselectmasterfo *d = selectmaster(tselectkind::salesman);
    // Several salesmen may be picked, and this has to be set before selectids runs the dialog.
    d->setmulti(true);
    if (wsalesman->isReadOnly() || !d->selectids(text))
        return false;
    wsalesman->setFocus();
    wsalesman->setText(text);
    return true;
}
