/*
 * Shows the giros of one side, customer or supplier, under a filter panel, and lets the user
 * execute a giro, cancel an execution or print the list. Processing turns the filter into a query
 * and copies its rows into an in-memory dataset that the grid, the totals, the buttons and the
 * report all read. Moving through that dataset sets the buttons and loads the party of the current
 * row. Execution and cancel work on the current row through a booking object, then reread just
 * that row instead of running the list again. Construction has a fixed order: widgets, texts,
 * choices, kept state, then the presets from the user's rights.
 */
#include "finance/frmgirolist.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "finance/frmexecgiro.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvodatasources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Answers an empty text for a null pointer, a closed or empty dataset, an unknown field and a null
// value alike, so callers can ask for a field without checking for a current row first.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && !ds->isEmpty() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// The numeric twin of text(), with 0 in place of the empty text. The totals and the choice between
// the outgoing and the incoming amount rely on a null amount counting as 0.
double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && !ds->isEmpty() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

// The amount of a condition's box as a number (0 when it holds none).
double typedamount(const QLineEdit *box)
{
    try {
        // A parse that yields no value and one that throws both end as 0 here. The report
        // variables need a number in either case, while btnprocess_onexecute parses the same boxes
        // itself so that it can tell the user about a wrong one.
        return kit::parseTypedFloat(box->text()).value_or(0);
    } catch (const kit::FormatError &) {
        return 0;
    }
}

// The operators of an amount condition: key and text.
const std::pair<const char *, const char *> operators[] = {{"", "str_all"},         {"=", "str_equal"},
                                                           {">", "str_greater"},    {">=", "str_greaterequal"},
                                                           {"<", "str_less"},       {"<=", "str_lessequal"},
                                                           {"<>", "str_notequal"}};

} // namespace

// The side decides the names, captions, tables and texts throughout the form, so one class serves
// both customers and suppliers. The datasets are made before build(), which binds them to the grid
// and the report and ends by calling showbuttons().
tgirolistfo::tgirolistfo(const tgiroside &side, QWidget *parent) : tdockform(parent), side_(side)
{
    setObjectName(side.customer ? QStringLiteral("repcustomergirofo") : QStringLiteral("repsuppliergirofo"));
    setcaptionkey(side.customer ? QStringLiteral("cap_repgirocustomer") : QStringLiteral("cap_repgirosupplier"));
    // Without the options form both stay null. The methods that query the database test
    // frmoptionsfo first, or are reached only from ones that did.
    kit::tmysqlconnection *c = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *t = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlgiro = new kit::DataSet(side.customer ? QStringLiteral("sqlcustomergiro") : QStringLiteral("sqlsuppliergiro"),
                               this);
    using kit::FieldType;
    // btnprocess_onexecute copies the query's columns into these by name, so a column here is
    // filled only if the query returns one of the same name. The party's id and name columns take
    // their names from the side.
    const std::pair<QString, FieldType> columns[] = {
        {QStringLiteral("id"), FieldType::LargeInt},       {QStringLiteral("transid"), FieldType::String},
        {QStringLiteral("transidref"), FieldType::String}, {L(side.party), FieldType::String},
        {L(side.partytable) + QStringLiteral("name"), FieldType::String},
        {QStringLiteral("paymenttype"), FieldType::Integer}, {QStringLiteral("paymentname"), FieldType::String},
        {QStringLiteral("giroin"), FieldType::Float},      {QStringLiteral("giroout"), FieldType::Float},
        {QStringLiteral("duedate"), FieldType::DateTime},  {QStringLiteral("accepted"), FieldType::Integer},
        {QStringLiteral("accepteddate"), FieldType::DateTime}, {QStringLiteral("currtrans"), FieldType::String},
        {QStringLiteral("ratedefault"), FieldType::Float}, {QStringLiteral("rateused"), FieldType::Float},
        {QStringLiteral("paymentref"), FieldType::String}, {QStringLiteral("kind"), FieldType::Integer},
        {QStringLiteral("jtid"), FieldType::String},       {QStringLiteral("division"), FieldType::String}};
    // Text columns get a size of 100; the other types are added with size 0.
    for (const auto &[name, type] : columns)
        sqlgiro->addField(name, type, type == FieldType::String ? 100 : 0);
    sqlparty = new kit::SqlQuery(side.customer ? QStringLiteral("sqlcustomer") : QStringLiteral("sqlsupplier"), c, t,
                                 this);
    // The table name is joined into the text because SQL does not take an identifier as a
    // parameter. The id is bound as :pid each time the current row changes, in showbuttons().
    sqlparty->setSql(QStringLiteral("select * from ") + L(side.partytable) + QStringLiteral(" where id=:pid"));
    dialog = new tfrmexecgirofo(this);
    // executegiro() reaches the dialog's exec only through this function, and cancelgiro() asks
    // its question only through askyes. A false answer from either ends the action before anything
    // is booked.
    askdate = [](tfrmexecgirofo &d) { return d.exec() == QDialog::Accepted; };
    askyes = [](const QString &q) {
        return askyesnosound(q, getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6);
    };
    build();
    // Besides the captions this fills the two operator boxes, so it must come after build() has
    // made them and before the state file restores their kept choice.
    updatelang();
    // the choices are there before the state file picks the kept ones; the
    // presets of the user's rights replace what it kept
    fillchoices();
    // The files to keep and the widgets were registered in build(). Reading before the boxes had
    // their items would leave a kept choice with nothing to select.
    tstatfile1->readStat();
    presets();
}

// The state is written in the destructor's body because the child widgets still exist there; Qt
// deletes them later, in the base class destructor.
tgirolistfo::~tgirolistfo() { tstatfile1->writeBeforeDestroy(); }

// Without the options form the answer is an invalid QVariant, which reads as false, as an empty
// text or as an invalid date, depending on how the caller converts it.
QVariant tgirolistfo::right(const char *id) const
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant();
}

// Uses the display format chosen in the options form, or two decimals with grouped thousands when
// that form or its choice is absent. The booking context gets the same function, so amounts there
// are written as they are in the totals.
QString tgirolistfo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

void tgirolistfo::build()
{
    const bool customer = side_.customer;
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("tsplitter1"));
    auto *filter = new QWidget(split);
    filter->setObjectName(QStringLiteral("wfilter"));
    auto *g = new QGridLayout(filter);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [filter](const char *name) {
        auto *l = new QLabel(filter);
        l->setObjectName(L(name));
        return l;
    };
    // Builds a line edit with a picker button beside it and stores the edit in the member passed
    // by reference. The button takes no focus, so clicking it does not end the editing of the box.
    auto picked = [filter](const char *name, QLineEdit *&edit, const std::function<void()> &pick) {
        auto *w = new QWidget(filter);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        edit = new QLineEdit(w);
        edit->setObjectName(L(name));
        auto *b = new QToolButton(w);
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(edit, 1);
        h->addWidget(b);
        QObject::connect(b, &QToolButton::clicked, w, pick);
        // Return in the empty box opens its picker
        QLineEdit *e = edit;
        QObject::connect(edit, &QLineEdit::returnPressed, w, [e, pick] {
            if (e->text().isEmpty())
                pick();
        });
        return w;
    };
    wdate1 = new kit::DateEdit(filter);
    wdate1->setObjectName(QStringLiteral("wdate1"));
    wdate2 = new kit::DateEdit(filter);
    wdate2->setObjectName(QStringLiteral("wdate2"));
    QWidget *division = picked("wdivision", wdivision, [this] { pickdivision(); });
    QWidget *party = picked(customer ? "wcustomer" : "wsupplier", wparty, [this] { pickparty(); });
    // The lambda reads the member when it runs, not when it is made. That matters because picked()
    // assigns the member only during this very call.
    QWidget *usercreate = picked("wusercreate", wusercreate, [this] { pickusers(wusercreate); });
    QWidget *useredit = picked("wuseredit", wuseredit, [this] { pickusers(wuseredit); });
    // Runs when the user leaves the box or presses Return, not on a setText from the code. With
    // divisions A and B allowed, a typed "A; C ;B" becomes "A;B". An empty box is left alone,
    // since btnprocess_onexecute takes it to mean all the allowed divisions.
    connect(wdivision, &QLineEdit::editingFinished, this, [this] {
        // only the divisions the user may see stay
        if (wdivision->text().trimmed().isEmpty())
            return;
        QStringList keep;
        const QStringList allowed = alloweddivisions();
        for (const QString &id : wdivision->text().split(u';', Qt::SkipEmptyParts))
            if (allowed.contains(id.trimmed()))
                keep << id.trimmed();
        wdivision->setText(keep.join(u';'));
    });
    wcurrency = new QComboBox(filter);
    wcurrency->setObjectName(QStringLiteral("wcurrency"));
    wtype = new QComboBox(filter);
    wtype->setObjectName(QStringLiteral("wtype"));
    // Pairs an operator box with its value box. The value shows only while an operator with a
    // non-empty key is chosen; the first entry, for all amounts, has an empty key and hides it.
    auto amount = [this, filter](const char *op, const char *value, QComboBox *&box, QLineEdit *&edit) {
        auto *w = new QWidget(filter);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        box = new QComboBox(w);
        box->setObjectName(L(op));
        edit = new QLineEdit(w);
        edit->setObjectName(L(value));
        edit->setAlignment(Qt::AlignRight);
        // Hidden from the start, because the first filling of the operator box happens with its
        // signals blocked and would not hide it.
        edit->setVisible(false);
        h->addWidget(box);
        h->addWidget(edit, 1);
        QLineEdit *e = edit;
        QComboBox *b = box;
        connect(box, &QComboBox::currentIndexChanged, this,
                [e, b](int) { e->setVisible(!b->currentData().toString().isEmpty()); });
        return w;
    };
    QWidget *giroout = amount("wgiroout", "wgirooutvalue", wgiroout, wgirooutvalue);
    QWidget *giroin = amount("wgiroin", "wgiroinvalue", wgiroin, wgiroinvalue);
    waccept = new QCheckBox(filter);
    waccept->setObjectName(QStringLiteral("waccept"));
    wnotaccept = new QCheckBox(filter);
    wnotaccept->setObjectName(QStringLiteral("wnotaccept"));
    // A new form starts with the giros still to be executed; the executed ones have to be asked
    // for with the other check box.
    wnotaccept->setChecked(true);
    btnprocess = new QPushButton(filter);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    btncancel = new QPushButton(filter);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    bindactionbutton(btnprocess, QStringLiteral("actprocess"));
    // a click leaves the focus in a date being typed, so that a date that
    // is none is refused by the process itself and lists nothing (taking
    // the focus would refuse it first and list the date the box went back
    // to)
    btnprocess->setFocusPolicy(Qt::TabFocus);
    bindactionbutton(btncancel, QStringLiteral("actclose"));

    // The row number goes up only with the last widget of each row, so a new pair of fields must
    // keep the r++ on its second field to stay aligned.
    int r = 0;
    g->addWidget(label("lblfromdate"), r, 0);
    g->addWidget(wdate1, r, 1);
    g->addWidget(label("lbltodate"), r, 2);
    g->addWidget(wdate2, r++, 3);
    g->addWidget(label("lbldivision"), r, 0);
    g->addWidget(division, r, 1);
    g->addWidget(label("lblparty"), r, 2);
    g->addWidget(party, r++, 3);
    g->addWidget(label("lblcurrency"), r, 0);
    g->addWidget(wcurrency, r, 1);
    g->addWidget(label("lblpaymenttype"), r, 2);
    g->addWidget(wtype, r++, 3);
    g->addWidget(label("lblusercreate"), r, 0);
    g->addWidget(usercreate, r, 1);
    g->addWidget(label("lbluseredit"), r, 2);
    g->addWidget(useredit, r++, 3);
    g->addWidget(label("lblgiroout"), r, 0);
    g->addWidget(giroout, r, 1);
    g->addWidget(label("lblgiroin"), r, 2);
    g->addWidget(giroin, r++, 3);
    auto *checks = new QWidget(filter);
    auto *ch = new QHBoxLayout(checks);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(waccept);
    ch->addWidget(wnotaccept);
    ch->addStretch(1);
    ch->addWidget(btnprocess);
    ch->addWidget(btncancel);
    g->addWidget(checks, r++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // the list: the action column shows the execution state by its name, the
    // kind its writer
    sqlaccepted_ = new kit::DataSet(QStringLiteral("sqlaccepted"), this);
    sqlaccepted_->addField(QStringLiteral("id"), kit::FieldType::Integer);
    sqlaccepted_->addField(QStringLiteral("name"), kit::FieldType::String, 30);
    sqlkind_ = new kit::DataSet(QStringLiteral("sqlkind"), this);
    sqlkind_->addField(QStringLiteral("id"), kit::FieldType::Integer);
    sqlkind_->addField(QStringLiteral("name"), kit::FieldType::String, 30);
    // The report gets the names of the kinds through this buffer, while the grid looks them up in
    // the dataset directly. The buffer is loaded in fillchoices(), once the rows are there.
    lbkind_ = new kit::LookupBuffer(QStringLiteral("lb_Kind"), this);
    lbkind_->setDataSet(sqlkind_, {QStringLiteral("id"), QStringLiteral("name")});
    auto *list = new QWidget(split);
    auto *lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    wgrid = new kit::DbGrid(list);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    std::vector<kit::GridColumn> columns;
    // The order is shared with the titles in updatelang(), which are assigned by position: kind
    // stands ninth here and str_kind ninth there. A column added, moved or removed in one list
    // needs the same change in the other. The last name must equal the side's party table plus
    // "name", as the constructor names that column.
    const char *fields[] = {"accepted",  "paymentname", "paymentref", "duedate",    "accepteddate",
                            "currtrans", "giroin",      "giroout",    "kind",       "transid",
                            "transidref", side_.party,  customer ? "customername" : "suppliername"};
    for (const char *f : fields) {
        kit::GridColumn c;
        c.field = L(f);
        if (c.field == QLatin1String("accepted") || c.field == QLatin1String("kind")) {
            c.kind = kit::GridColumnKind::Lookup;
            c.lookup = c.field == QLatin1String("kind") ? sqlkind_ : sqlaccepted_;
            c.showlookuptext = true;
        } else if (c.field.startsWith(QLatin1String("giro"))) {
            c.kind = kit::GridColumnKind::Real;
        }
        columns.push_back(c);
    }
    wgrid->setDataSet(sqlgiro, columns);
    wgrid->setEditable(false);
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->addWidget(wgrid, 1);
    auto *bar = new QWidget(list);
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(4, 0, 4, 0);
    btnexecute = new QPushButton(bar);
    btnexecute->setObjectName(QStringLiteral("btnexecute"));
    btncancelexec = new QPushButton(bar);
    btncancelexec->setObjectName(QStringLiteral("btncancelexec"));
    btnprint = new QPushButton(bar);
    btnprint->setObjectName(QStringLiteral("btnprint"));
    auto total = [bar](const char *name) {
        auto *e = new QLineEdit(bar);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    wcount = total("wcount");
    wsumin = total("wsumin");
    wsumout = total("wsumout");
    bh->addWidget(btnexecute);
    bh->addWidget(btncancelexec);
    bh->addWidget(btnprint);
    bh->addStretch(1);
    bh->addWidget(new QLabel(QStringLiteral("TOTAL"), bar));
    bh->addWidget(wcount);
    bh->addWidget(wsumin);
    bh->addWidget(wsumout);
    lv->addWidget(bar);
    split->addWidget(filter);
    split->addWidget(list);
    split->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(split);

    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { closeform(); });
    connect(btnexecute, &QPushButton::clicked, this, [this] { executegiro(); });
    connect(btncancelexec, &QPushButton::clicked, this, [this] { cancelgiro(); });
    connect(btnprint, &QPushButton::clicked, this, &tgirolistfo::btnprint_onexecute);
    // Moving to another row changes which actions apply and which party the report must show, so
    // both are refreshed on each scroll. The party query already exists, as the constructor makes
    // it before build().
    sqlgiro->AfterScroll = [this](kit::DataSet &) { showbuttons(); };

    // the report over the list, the current row's party and the company
    sources_ = new rules::tkelvodatasources(this);
    lookups_ = new kelvo::tkelvolookupbuffers(this);
    lookups_->add(lbkind_);
    const std::pair<QString, kit::DataSet *> sources[] = {
        {customer ? QStringLiteral("dscustomerGiro") : QStringLiteral("dsSupplierGiro"), sqlgiro},
        {customer ? QStringLiteral("dscustomer") : QStringLiteral("dsSupplier"), sqlparty},
        {QStringLiteral("dsCompany"), frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}};
    // The form owns the data sources through items_, and the report's collection is given plain
    // pointers. They point at the objects and not at the vector's slots, so the vector may grow
    // while they are being added.
    for (const auto &[name, ds] : sources) {
        items_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
        sources_->adddatasource(items_.back().get());
    }
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo1->setDataSources(sources_);
    TKelvo1->setLookUpBuffers(lookups_);
    // The user's rights for the report are worked out once, when the form is built.
    TKelvo1->ReportAction = kelvo::reportactionfromrights(right("021001").toBool(), right("021004").toBool(),
                                                         right("021003").toBool(), right("021002").toBool());
    TKelvo1->PrintDestination = kelvo::pd_Preview;

    tstatfile1 = new kit::StatFile(this);
    tstatfile1->setObjectName(QStringLiteral("tstatfile1"));
    tstatfile1->setCreatePath(true);
    // Each side has its own file, so the column widths and filter choices of the customer list do
    // not replace those of the supplier list.
    tstatfile1->setFileName(customer ? QStringLiteral("./config/repcustomergiro.sta")
                                     : QStringLiteral("./config/repsuppliergiro.sta"));
    tstatfile1->keep(this);
    tstatfile1->keep(split);
    tstatfile1->keep(wgrid);
    // These boxes come back as they were left, except where presets() overrides them. The date
    // boxes and the two check boxes are not registered with them.
    for (QWidget *w : std::initializer_list<QWidget *>{wdivision, wparty, wusercreate, wuseredit, wcurrency, wtype,
                                                       wgiroout, wgiroin, wgirooutvalue, wgiroinvalue})
        tstatfile1->keep(w);
    resize(1000, 640);
    // The list is still closed at this point, so this disables execute, cancel and print until the
    // first processing.
    showbuttons();
}

void tgirolistfo::updatelang()
{
    tdockform::updatelang();
    const bool customer = side_.customer;
    const std::pair<const char *, const char *> labels[] = {
        {"lblfromdate", "lbl_fromdate"},     {"lbltodate", "lbl_todate"},
        {"lbldivision", "lbl_division"},     {"lblparty", customer ? "lbl_customer" : "lbl_supplier"},
        {"lblcurrency", "lbl_currency"},     {"lblpaymenttype", "lbl_paymenttype"},
        {"lblusercreate", "lbl_usercreate"}, {"lbluseredit", "lbl_useredit"},
        {"lblgiroout", "lbl_giroout"},       {"lblgiroin", "lbl_giroin"}};
    // The labels have no members and are found by the object names build() gave them. A name that
    // matches no label is passed over without a message.
    for (const auto &[name, key] : labels)
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(getlabel(L(key)));
    waccept->setText(getlabel(QStringLiteral("lbl_executedgiro")));
    wnotaccept->setText(getlabel(QStringLiteral("lbl_notexecutedgiro")));
    btnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btncancel->setText(getstr(QStringLiteral("str_close")).isEmpty() ? QStringLiteral("Close")
                                                                    : getstr(QStringLiteral("str_close")));
    btnexecute->setText(getlabel(QStringLiteral("lbl_execute")));
    btncancelexec->setText(getlabel(QStringLiteral("lbl_cancelexecution")));
    btnprint->setText(getlabel(QStringLiteral("lbl_print")).isEmpty() ? QStringLiteral("Print")
                                                                       : getlabel(QStringLiteral("lbl_print")));
    const char *titles[] = {"str_isexecuted",    "str_paymenttype", "str_paymentref", "str_duedate",
                            "str_executedate",   "str_currency",    "str_giroin",     "str_giroout",
                            "str_kind",          "str_sourcetransid", "str_transid",
                            customer ? "str_customerid" : "str_supplierid", customer ? "str_customer" : "str_supplier"};
    int c = 0;
    for (const char *key : titles)
        wgrid->setColumnHeader(c++, getstr(L(key)));
    // The operator texts are translated, so the items are built again on each call. The selected
    // position is put back afterwards; an empty box, as on the first call, has index -1 and lands
    // on 0, the entry for all amounts.
    for (QComboBox *box : {wgiroout, wgiroin}) {
        const int at = std::max(0, box->currentIndex());
        // Clearing and refilling would otherwise send index changes and make the value box vanish
        // and come back. The position ends up the same, so its visibility is still right.
        const QSignalBlocker quiet(box);
        box->clear();
        // The operator itself is stored as the item's data. The filter and the report read that
        // key, so they do not depend on the language.
        for (const auto &[key, textkey] : operators)
            box->addItem(getstr(L(textkey)), L(key));
        box->setCurrentIndex(at);
    }
}

// Returns the ids of the divisions that are not groups, in id order, cut down to those in the
// user's right. The right is a list separated by semicolons, and an empty one sets no limit: with
// divisions A, B and C, the right "A; B" gives A and B.
QStringList tgirolistfo::alloweddivisions() const
{
    QStringList ids;
    if (!frmoptionsfo)
        return ids;
    kit::SqlQuery q(QStringLiteral("sqldivision"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(QStringLiteral("select id from division where isgroup=0 order by id"));
    q.open();
    const QStringList allowed = right("003001").toString().split(u';', Qt::SkipEmptyParts);
    for (q.first(); !q.eof(); q.next()) {
        const QString id = q.fieldByName(QStringLiteral("id"))->asString();
        bool ok = allowed.isEmpty();
        for (const QString &a : allowed)
            ok = ok || a.trimmed() == id;
        if (ok)
            ids << id;
    }
    return ids;
}

// Runs after the state file was read, so the values set here win over the kept ones. The currency
// and the division are replaced even when the right is empty.
void tgirolistfo::presets()
{
    // The company's current date counts only when the right asks for it and the date is valid;
    // otherwise both boxes start at today's date.
    const QDate working = right("001003").toBool() && frmoptionsfo &&
                                  frmoptionsfo->companyvalue(QStringLiteral("currentdate")).toDate().isValid()
                              ? frmoptionsfo->companyvalue(QStringLiteral("currentdate")).toDate()
                              : QDate::currentDate();
    wdate1->setDate(working);
    wdate2->setDate(working);
    // The search goes by the item's data, the bare currency id, because the shown text also holds
    // the name. An id that is not found leaves the box with no choice, and the filter then gets an
    // empty currency.
    const int c = wcurrency->findData(right("005001").toString());
    wcurrency->setCurrentIndex(c >= 0 ? c : -1);
    wdivision->setText(right("003002").toString());
    wdivision->setReadOnly(right("003003").toBool());
    // The fixed party exists for the customer side only. The supplier box keeps what the state
    // file restored and stays editable.
    if (side_.customer && right("023003").toBool()) {
        wparty->setText(right("023002").toString());
        wparty->setReadOnly(true);
    }
}

// The names of states and kinds need no database and are filled first; the currencies and payment
// types follow only with an open connection.
void tgirolistfo::fillchoices()
{
    // the execution states and kinds by name
    sqlaccepted_->close();
    sqlaccepted_->open();
    const char *states[] = {"str_notyet", "str_already"};
    // The position is the id that the accepted column holds: 0 shows the text for not yet
    // executed, 1 the one for already executed.
    for (int i = 0; i < 2; ++i) {
        sqlaccepted_->append();
        sqlaccepted_->field(0)->setValue(i);
        sqlaccepted_->field(1)->setValue(getstr(L(states[i])));
        sqlaccepted_->post();
    }
    sqlkind_->close();
    sqlkind_->open();
    // The position is again the id, here the one in the giro's kind column. On the customer side
    // kind 0 reads as a sales payment, 1 as a receivable payment and 2 as a down payment, so the
    // order must not change.
    const char *kinds[] = {side_.customer ? "str_salespayment" : "str_purchasepayment",
                           side_.customer ? "str_receivablepayment" : "str_payablepayment", "str_downpayment"};
    for (int i = 0; i < 3; ++i) {
        sqlkind_->append();
        sqlkind_->field(0)->setValue(i);
        sqlkind_->field(1)->setValue(getstr(L(kinds[i])));
        sqlkind_->post();
    }
    // Comes after the rows are posted, so that the report's buffer has the names to load.
    lbkind_->load();
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    kit::SqlQuery cur(QStringLiteral("sqlcurrency"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    cur.setSql(QStringLiteral("select id,name from currencies where isactive=1 order by id"));
    cur.open();
    wcurrency->clear();
    // The user sees id and name, while the data holds the id alone, which is what the filter and
    // the preset work with.
    for (cur.first(); !cur.eof(); cur.next())
        wcurrency->addItem(cur.fieldByName(QStringLiteral("id"))->asString() + QStringLiteral(" - ") +
                               cur.fieldByName(QStringLiteral("name"))->asString(),
                           cur.fieldByName(QStringLiteral("id"))->asString());
    // every payment type first, then those the user may use
    kit::SqlQuery types(QStringLiteral("sqlpaymenttype"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    QString sql = QStringLiteral("select id,name from paymenttype");
    const QStringList allowed = right("009001").toString().split(u';', Qt::SkipEmptyParts);
    QStringList marks;
    // One parameter per allowed type keeps the values out of the SQL text. A right of "1;4" gives
    // "where id in (:ptype0,:ptype1)", and the loop below binds 1 and 4. An empty right adds no
    // condition, so all types are listed.
    for (int i = 0; i < allowed.size(); ++i)
        marks << QStringLiteral(":ptype%1").arg(i);
    if (!marks.isEmpty())
        sql += QStringLiteral(" where id in (") + marks.join(u',') + u')';
    types.setSql(sql + QStringLiteral(" order by id"));
    for (int i = 0; i < allowed.size(); ++i)
        types.setParam(QStringLiteral("ptype%1").arg(i), allowed.at(i).trimmed());
    types.open();
    wtype->clear();
    // Stands first with an empty id, which reaches the filter as no payment type.
    wtype->addItem(getstr(QStringLiteral("str_all")), QString());
    for (types.first(); !types.eof(); types.next())
        wtype->addItem(types.fieldByName(QStringLiteral("name"))->asString(),
                       types.fieldByName(QStringLiteral("id"))->asString());
}

// Checks the input, builds the filter, runs the query and fills the list. It returns true only
// when the list was filled, even with no rows; a refused date, a wrong number or a filter that
// gives no valid query returns false.
bool tgirolistfo::btnprocess_onexecute()
{
    // The dates being typed are the list's (a refused one lists nothing).
    if (!wdate1->commit() || !wdate2->commit())
        return false;
    // an amount compared with is a number; an empty one lists nothing
    QString amounts[2];
    const std::pair<QComboBox *, QLineEdit *> conditions[] = {{wgiroout, wgirooutvalue}, {wgiroin, wgiroinvalue}};
    for (int i = 0; i < 2; ++i) {
        const auto &[op, box] = conditions[i];
        // Without an operator the value is not even parsed, so a leftover text in a hidden box
        // cannot stop the processing.
        if (op->currentData().toString().isEmpty())
            continue;
        std::optional<double> v;
        try {
            v = kit::parseTypedFloat(box->text());
        } catch (const kit::FormatError &) {
            showmessagesound(getstr(QStringLiteral("str_invalidnumber")) + u'\n' + box->text(), {}, 1);
            box->setFocus();
            box->selectAll();
            return false;
        }
        // Seventeen significant digits are enough to bring back the same double, and
        // QString::number writes a decimal point whatever the locale. The text therefore does not
        // depend on how the user typed the number.
        if (v)
            amounts[i] = QString::number(*v, 'g', 17);
    }
    // The old list is dropped only after the dates and amounts have passed, so a typing mistake
    // leaves the rows on screen.
    sqlgiro->close();
    // With neither state ticked no giro could match. Both boxes are ticked instead, visibly, so
    // that the panel agrees with what is listed.
    if (!waccept->isChecked() && !wnotaccept->isChecked()) {
        waccept->setChecked(true);
        wnotaccept->setChecked(true);
    }
    tgirofilter f;
    f.from = wdate1->date();
    f.to = wdate2->date();
    f.executed = waccept->isChecked();
    f.open = wnotaccept->isChecked();
    QStringList divisions;
    for (const QString &id : wdivision->text().split(u';', Qt::SkipEmptyParts))
        divisions << id.trimmed();
    // An empty box stands for the divisions the user may see, not for the absence of a limit.
    f.divisions = divisions.isEmpty() ? alloweddivisions() : divisions;
    f.parties = wparty->text().trimmed();
    f.usercreate = wusercreate->text().trimmed();
    f.useredit = wuseredit->text().trimmed();
    f.currency = wcurrency->currentData().toString();
    f.paymenttype = wtype->currentData().toString();
    f.girooutop = wgiroout->currentData().toString();
    f.girooutvalue = amounts[0];
    f.giroinop = wgiroin->currentData().toString();
    f.giroinvalue = amounts[1];
    const tgirolist l = girolistquery(side_, f);
    // The list stays closed here, as it was closed above and is opened again only once the query
    // has run.
    if (!l.valid || !frmoptionsfo)
        return false;
    kit::SqlQuery q(QStringLiteral("sqlgirolist"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(l.sql);
    for (auto it = l.binds.begin(); it != l.binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    sqlgiro->open();
    // The grid stays quiet while the rows are appended one by one. The cursor is moved to the
    // first row before the controls wake up, so the grid does not jump from the last row.
    sqlgiro->disableControls();
    for (q.first(); !q.eof(); q.next()) {
        sqlgiro->append();
        // The loop follows the list's own columns, so the query may return them in another order
        // or return more of them. A column it lacks is simply not set.
        for (int i = 0; i < sqlgiro->fieldCount(); ++i)
            if (kit::Field *from = q.findField(sqlgiro->field(i)->name()))
                sqlgiro->field(i)->setValue(from->value());
        sqlgiro->post();
    }
    sqlgiro->first();
    sqlgiro->enableControls();
    showtotals();
    showbuttons();
    return true;
}

// Brings the values changed by a booking into the list. They are written to whichever row is
// current, so the id passed must be that row's. If the giro is no longer in the table, the row
// stays as it was.
void tgirolistfo::rereadrow(qint64 id)
{
    kit::SqlQuery q(QStringLiteral("sqlgirorow"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(QStringLiteral("select accepted,accepteddate,ratedefault,rateused,jtid from ") + L(side_.giro) +
             QStringLiteral(" where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (q.isEmpty())
        return;
    sqlgiro->edit();
    // Only these fields are refreshed and the filter is not applied again. A giro executed in a
    // list of open ones therefore stays visible, now marked as executed, until the next
    // processing.
    for (const char *name : {"accepted", "accepteddate", "ratedefault", "rateused", "jtid"})
        sqlgiro->fieldByName(L(name))->setValue(q.fieldByName(L(name))->value());
    sqlgiro->post();
}

// Walks the whole list to add it up and then returns to the row it started from. A closed list
// shows a count of 0 and zero sums.
void tgirolistfo::showtotals()
{
    int n = 0;
    double in = 0, out = 0;
    if (sqlgiro->active()) {
        const int at = sqlgiro->recNo();
        for (sqlgiro->first(); !sqlgiro->eof(); sqlgiro->next()) {
            ++n;
            in += number(sqlgiro, "giroin");
            out += number(sqlgiro, "giroout");
        }
        // An empty list has no row to go back to. When the position was not a row number the first
        // row is taken.
        if (n > 0)
            sqlgiro->setRecNo(at > 0 ? at : 1);
    }
    wcount->setText(QString::number(n));
    wsumin->setText(money(in));
    wsumout->setText(money(out));
}

// Execute and cancel exclude each other: a row whose accepted is 1 can only be cancelled, and
// another value, null included, can only be executed. Print needs just an open list, even one
// without rows.
void tgirolistfo::showbuttons()
{
    const bool row = sqlgiro->active() && !sqlgiro->isEmpty();
    const bool executed = row && text(sqlgiro, "accepted") == QLatin1String("1");
    btnexecute->setEnabled(row && !executed);
    btncancelexec->setEnabled(executed);
    btnprint->setEnabled(sqlgiro->active());
    // Loads the party for the report's data source. With no current row the party query is left as
    // it was.
    if (row) {
        sqlparty->close();
        sqlparty->setParam(QStringLiteral("pid"), text(sqlgiro, side_.party));
        sqlparty->open();
    }
}

// An execution and its cancel are each a button of their own, not an edit
// of the list row: the row is never saved without a confirmed choice, and
// no journal number is drawn for a choice dropped in the dialog.
bool tgirolistfo::executegiro()
{
    if (!sqlgiro->active() || sqlgiro->isEmpty() || !frmoptionsfo)
        return false;
    kit::DataSet *g = sqlgiro;
    const qint64 id = g->fieldByName(QStringLiteral("id"))->asInteger();
    // the dialog filled anew for this giro
    texecgiro e;
    // The direction follows from the amounts: giroout 500 with giroin 0 is a given giro, with the
    // push caption and amount 500. When giroout is 0 or null the giro counts as received and
    // giroin is used.
    const bool given = number(g, "giroout") > 0;
    e.caption = getcaption(given ? QStringLiteral("cap_pushgiro") : QStringLiteral("cap_pullgiro"));
    e.amount = given ? number(g, "giroout") : number(g, "giroin");
    e.paymentname = text(g, "paymentname");
    e.paymentref = text(g, "paymentref");
    e.currency = text(g, "currtrans");
    const QDate company = frmoptionsfo->companyvalue(QStringLiteral("currentdate")).toDate();
    // The same choice of date as in presets(), made anew for each giro, so the dates typed in the
    // filter play no part in it.
    e.date = right("001003").toBool() && company.isValid() ? company : QDate::currentDate();
    e.datelocked = right("001001").toBool();
    e.defcurrency = frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString();
    e.rateused = number(g, "rateused");
    e.ratedefault = number(g, "ratedefault");
    // The rates stored in the giro are only the starting values. If the currency is active, its
    // present rate replaces the stored one in the dialog; the default currency is treated the same
    // way. An inactive or unknown currency keeps the giro's own rate.
    kit::SqlQuery cur(QStringLiteral("sqlcurrency1"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    cur.setSql(QStringLiteral("select id,rate from currencies where isactive=1"));
    cur.open();
    if (cur.locate(QStringLiteral("id"), e.currency))
        e.rateused = cur.fieldByName(QStringLiteral("rate"))->asFloat();
    if (cur.locate(QStringLiteral("id"), e.defcurrency))
        e.ratedefault = cur.fieldByName(QStringLiteral("rate"))->asFloat();
    // The one dialog is used again for each giro, so its contents must be set before it is shown.
    dialog->fill(e);
    if (!askdate(*dialog))
        return false;
    // What the booking needs from the program is handed over as the user id and functions, for
    // rights, texts and amounts. The one for amounts captures this form, so the context must not
    // outlive it.
    tpaymentcontext c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &r) { return frmoptionsfo ? frmoptionsfo->getuserconfig(r) : QVariant(); };
    c.text = [](const QString &k) { return getstr(k); };
    c.formatreal = [this](double v) { return money(v); };
    tgirobook book(side_, frmoptionsfo->wmysql, *frmoptionsfo->wtrans, c);
    // Date and rates are read back from the dialog, as the user may have changed what fill() put
    // there.
    if (!book.execute(id, dialog->date(), dialog->ratedefault(), dialog->rateused())) {
        const tpaymentresult &r = book.result();
        QStringList texts;
        // The booking reports a failure as text keys. They are translated and joined with spaces,
        // and a detail, when there is one, goes on a line of its own. The list row has not been
        // touched at this point.
        for (const QString &k : r.keys)
            texts << getstr(k);
        showmessagesound(texts.join(u' ') + (r.detail.isEmpty() ? QString() : u'\n' + r.detail), {}, 1);
        return false;
    }
    // The row is read back first, because the totals and the buttons are computed from the list
    // and the buttons depend on the new accepted value.
    rereadrow(id);
    showtotals();
    showbuttons();
    return true;
}

// The counterpart of executegiro(), with a yes or no question in place of the dialog, since no
// date or rate is needed. Failure and success are handled in the same way, so afterwards the giro
// can be executed again if its accepted value was reset.
bool tgirolistfo::cancelgiro()
{
    if (!sqlgiro->active() || sqlgiro->isEmpty() || !frmoptionsfo)
        return false;
    if (!askyes(getstr(QStringLiteral("str_cancelgiro"))))
        return false;
    const qint64 id = sqlgiro->fieldByName(QStringLiteral("id"))->asInteger();
    tpaymentcontext c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &r) { return frmoptionsfo ? frmoptionsfo->getuserconfig(r) : QVariant(); };
    c.text = [](const QString &k) { return getstr(k); };
    c.formatreal = [this](double v) { return money(v); };
    tgirobook book(side_, frmoptionsfo->wmysql, *frmoptionsfo->wtrans, c);
    if (!book.cancel(id)) {
        const tpaymentresult &r = book.result();
        QStringList texts;
        for (const QString &k : r.keys)
            texts << getstr(k);
        showmessagesound(texts.join(u' ') + (r.detail.isEmpty() ? QString() : u'\n' + r.detail), {}, 1);
        return false;
    }
    rereadrow(id);
    showtotals();
    showbuttons();
    return true;
}

// Prints the list as it is loaded, without running the query again. The filter values go along as
// report variables, and the rows come through the data sources bound in build().
void tgirolistfo::btnprint_onexecute()
{
    if (!sqlgiro->active())
        return;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(side_.customer ? QStringLiteral("report/CustomerGiro")
                                                                             : QStringLiteral("report/SupplierGiro")));
    TKelvo1->DialogCaption = TKelvo1->DesignCaption = TKelvo1->PreviewCaption = windowTitle();
    // A small helper that gives the report a named value. The names are those a report template
    // has to use, so renaming one here means changing the templates too.
    auto v = [this](const char *name, const rules::EvalValue &value) { TKelvo1->setreportvariable(L(name), value); };
    v("OutgoingGiroValue", rules::EvalValue::real(typedamount(wgirooutvalue)));
    v("OutgoingGiroOperand", rules::EvalValue::text(wgiroout->currentData().toString()));
    v("IncomingGiroValue", rules::EvalValue::real(typedamount(wgiroinvalue)));
    v("IncomingGiroOperand", rules::EvalValue::text(wgiroin->currentData().toString()));
    v("Executed", rules::EvalValue::boolean(waccept->isChecked()));
    v("NotExecuted", rules::EvalValue::boolean(wnotaccept->isChecked()));
    // the dates as the program's templates join them into one text
    v("FromDate", rules::EvalValue::text(wdate1->date().toString(QStringLiteral("dd-MM-yyyy"))));
    v("ToDate", rules::EvalValue::text(wdate2->date().toString(QStringLiteral("dd-MM-yyyy"))));
    // The box's text is passed as it stands, so an empty division reaches the report as empty and
    // not as the list of allowed divisions that the query used.
    v("Division", rules::EvalValue::text(wdivision->text()));
    v("Currency", rules::EvalValue::text(wcurrency->currentData().toString()));
    v("TypeOfPayment", rules::EvalValue::text(wtype->currentData().toString()));
    v(side_.customer ? "customer" : "Supplier", rules::EvalValue::text(wparty->text()));
    v("UserCreate", rules::EvalValue::text(wusercreate->text()));
    v("UserEdit", rules::EvalValue::text(wuseredit->text()));
    TKelvo1->executereport(true);
}

// A read-only box, as presets() may set it, cannot be changed through the picker either. The
// button itself stays enabled, so the test has to be made here.
void tgirolistfo::pickdivision()
{
    if (wdivision->isReadOnly())
        return;
    tfrmselectcommonfo *d = frmselectcommonfo();
    if (!d)
        return;
    d->kind = QStringLiteral("division");
    d->allowedids = right("003001").toString();
    d->editable = true;
    d->wselected->setText(wdivision->text());
    if (d->exec() == QDialog::Accepted)
        wdivision->setText(d->wselected->text());
}

// Serves both user boxes, the creator's and the editor's; the caller passes the one to fill. A
// cancelled dialog leaves the box unchanged.
void tgirolistfo::pickusers(QLineEdit *edit)
{
    tfrmselectcommonfo *d = frmselectcommonfo();
    if (!d)
        return;
    d->kind = QStringLiteral("user");
    // The same function supplies the dialog in pickdivision(), which sets a list of allowed
    // divisions. Clearing it keeps division ids from being applied to users.
    d->allowedids.clear();
    d->editable = true;
    d->wselected->setText(edit->text());
    if (d->exec() == QDialog::Accepted)
        edit->setText(d->wselected->text());
}

void tgirolistfo::pickparty()
{
    if (wparty->isReadOnly())
        return;
    tfrmselectmasterfo *d = selectmaster(side_.customer ? tselectkind::customer : tselectkind::supplier);
    // The selection works on a copy, so the box changes only when the dialog reports success. The
    // focus then goes to the box, where Return opens the picker only while the box is empty.
    QString t = wparty->text();
    if (d && d->selectids(t)) {
        wparty->setText(t);
        wparty->setFocus();
    }
}
