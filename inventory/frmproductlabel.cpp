/*
 * Keeps a list of products with their prices in a dataset without SQL, and prints it as labels
 * through an external command or as a report. Rows arrive from a typed or picked code, from an
 * import query, or from another window through feedproductlabels. Scrolling the list reopens
 * sqlfindproduct for the current row, and both outputs rely on this for the product's details. The
 * radio buttons decide whether prices come from the product table or from productmanagement for
 * the chosen division and departement. frmproductlabelfo_onloaded has to run after construction to
 * restore saved settings and fill the combo boxes.
 */
#include "inventory/frmproductlabel.h"

#include "app/main.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/inventorywidgets.h"
#include "inventory/masspricing.h"
#include "inventory/pricelabel.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The database work below is guarded by this test, so the window can be built and shown without a
// connection.
bool connected() { return frmoptionsfo && frmoptionsfo->wmysql.connected(); }

// The fourteen price fields a label row takes from a product or a
// product-management row.
const char *const pricefields[] = {"salesprice1",   "salesprice2",     "salesprice3",   "salesprice4",
                                   "salesprice5",   "salesprice6",     "salesprice7",   "salesdisc",
                                   "salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2",
                                   "salesdiscqty3", "salesdiscprice3"};


} // namespace

tfrmproductlabelfo::tfrmproductlabelfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmproductlabelfo"));
    setcaptionkey(QStringLiteral("cap_printlabel"));
    // Both pointers stay null when there is no frmoptionsfo. The queries are still created, and
    // the connected() tests keep them from being opened.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    auto query = [&](const char *name) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), conn, trans, this);
        q->setReadOnly(true);
        return q;
    };
    sqlfindproduct = query("sqlfindproduct");
    // A code can match one product by id and another by aliasid. The sort puts the id match first,
    // since id<>:pid is 0 for it and 1 for the other, and the limit then drops the alias match.
    sqlfindproduct->setSql(QStringLiteral("select * from product where isactive=1 and (id=:pid or aliasid=:pid) "
                                          "order by id<>:pid limit 1"));
    sqlfindproduct->setParam(QStringLiteral("pid"), QString());
    sqlfindproduct2 = query("sqlfindproduct2");
    sqlfindproduct2->setSql(QStringLiteral("select * from productmanagement where productid=:pid and "
                                           "divisionid=:pdivision and departementid=:pdepartement"));
    sqlproduct = query("sqlproduct");
    sqldivision = query("sqldivision");
    sqldepartement = query("sqldepartement");
    sqlproductgroup = query("sqlproductgroup");

    sqlproductlabel = new kit::DataSet(QStringLiteral("sqlproductlabel"), this);
    sqlproductlabel->addField(QStringLiteral("productid"), kit::FieldType::String, 30);
    sqlproductlabel->addField(QStringLiteral("productname"), kit::FieldType::String, 100);
    // The discount is the one text field, 50 characters long. The other thirteen are floats and
    // need no size.
    for (const char *f : pricefields)
        sqlproductlabel->addField(QString::fromLatin1(f), QByteArray(f) == "salesdisc" ? kit::FieldType::String
                                                                                          : kit::FieldType::Float,
                                  QByteArray(f) == "salesdisc" ? 50 : 0);
    // A new row starts with 0 in the numeric price fields instead of null. The discount is left
    // out because it is text.
    sqlproductlabel->OnNewRecord = [](kit::DataSet &ds) {
        for (const char *f : pricefields)
            if (QByteArray(f) != "salesdisc")
                ds.fieldByName(QString::fromLatin1(f))->setValue(0.0);
    };
    // This keeps sqlfindproduct on the product of the current row, which makes it usable as a
    // detail source for labels and reports. An empty list looks up an empty id.
    sqlproductlabel->AfterScroll = [this](kit::DataSet &ds) {
        findproduct(ds.isEmpty() ? QString() : ds.fieldByName(QStringLiteral("productid"))->asString());
    };
    sqlproductlabel->open();

    // Returns the widget with its own type, so naming fits inside an assignment or an addWidget
    // call. The label names matter: updatelang finds the labels by them.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto *top = new QGridLayout;
    wfromproduct = named(new QRadioButton(this), "wfromproduct");
    wfromproduct->setChecked(true);
    wfrommanagement = named(new QRadioButton(this), "wfrommanagement");
    wdivision = named(new QComboBox(this), "wdivision");
    wdepartement = named(new QComboBox(this), "wdepartement");
    wproductgroup = named(new QComboBox(this), "wproductgroup");
    wdays = named(new QSpinBox(this), "wdays");
    wdays->setRange(0, 100000);
    btnimport = named(new QPushButton(this), "btnimport");
    int row = 0;
    top->addWidget(wfromproduct, row, 0);
    top->addWidget(named(new QLabel(this), "lblwproductgroup"), row, 1);
    top->addWidget(wproductgroup, row, 2);
    top->addWidget(named(new QLabel(this), "lblwdays"), row, 3);
    top->addWidget(wdays, row++, 4);
    top->addWidget(wfrommanagement, row, 0);
    top->addWidget(named(new QLabel(this), "lblwdivision"), row, 1);
    top->addWidget(wdivision, row, 2);
    top->addWidget(named(new QLabel(this), "lblwdepartement"), row, 3);
    top->addWidget(wdepartement, row, 4);
    top->addWidget(btnimport, row++, 5);

    wfilename = named(new QLineEdit(this), "wfilename");
    fcommand = named(new QLineEdit(this), "fcommand");
    fcommand->setText(QString::fromLatin1(defaultlabelcommand()));
    btnprint = named(new QPushButton(this), "btnprint");
    tstringgrid1 = named(new QListWidget(this), "tstringgrid1");
    auto *prn = new QGridLayout;
    prn->addWidget(named(new QLabel(this), "lblwfilename"), 0, 0);
    prn->addWidget(wfilename, 0, 1);
    prn->addWidget(named(new QLabel(this), "lblfcommand"), 1, 0);
    prn->addWidget(fcommand, 1, 1);
    prn->addWidget(btnprint, 2, 1);
    prn->addWidget(named(new QLabel(this), "lbltstringgrid1"), 3, 0, 1, 2);
    prn->addWidget(tstringgrid1, 4, 0, 1, 2);

    wid = named(new QLineEdit(this), "wid");
    wid->hide(); // the text a caller hands wid_ondataentered
    wgrid = named(new kit::DbGrid(this), "wgrid");
    std::vector<kit::GridColumn> cols;
    kit::GridColumn idcol;
    idcol.field = QStringLiteral("productid");
    idcol.kind = kit::GridColumnKind::Button;
    idcol.maxlength = 30;
    idcol.returnpicks = true;
    // Without the finder window the value and the accepted flag are left untouched.
    idcol.onbutton = [](QString &value, bool &accepted) {
        // services and selling packages get labels too, whatever another
        // window left the shared finder listing
        if (tfrmfindmasterfo *f = frmfindproductfo()) {
            f->setshowservice(true);
            f->setshowpackage(true);
            accepted = f->findmaster(value);
        }
    };
    cols.push_back(idcol);
    for (const char *f : {"productname", "salesdisc", "salesprice1", "salesprice2", "salesprice3", "salesprice4",
                          "salesprice5", "salesprice6", "salesprice7", "salesdiscqty1", "salesdiscprice1",
                          "salesdiscqty2", "salesdiscprice2", "salesdiscqty3", "salesdiscprice3"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        cols.push_back(c);
    }
    wgrid->setDataSet(sqlproductlabel, std::move(cols));
    // Only column 0, the product code, can be typed. The name and prices are filled by the lookup
    // or the import, and the loop starts at 1 for that reason.
    for (int i = 1; i < wgrid->columnCountDefined(); ++i)
        wgrid->gridmodel().setColumnReadOnly(i, true);
    wgrid->horizontalHeader()->setStretchLastSection(true);
    // a code the cell refuses (longer than its field) is told
    connect(wgrid, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });
    // a label posted: on to the code cell for the next (not while an
    // import fills the list)
    sqlproductlabel->AfterPost = [this](kit::DataSet &ds) {
        if (!ds.controlsDisabled())
            wgrid->focusFirstColumn();
    };
    // The hidden box is cleared first, because wid_ondataentered prefers its text over the row. A
    // leftover there would overwrite the code just typed.
    sqlproductlabel->fieldByName(QStringLiteral("productid"))->ondataentered = [this](kit::Field &) {
        wid->clear();
        wid_ondataentered();
    };

    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions(), false);
    wbuttonsdetail->setorientation(dbtVertical);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save,
                                       dbb_cancel, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    wbuttonsdetail->setrowperpage(0);
    wbuttonsdetail->setdatasource(sqlproductlabel);
    wbuttonsdetail->sethandler(this);

    auto *body = new QHBoxLayout;
    body->addWidget(wbuttonsdetail);
    body->addWidget(wgrid, 3);
    body->addLayout(prn, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(body, 1);

    connect(wdivision, &QComboBox::currentIndexChanged, this, [this] { wdivision_onchange(); });
    connect(wfromproduct, &QRadioButton::toggled, this, [this] { followsource(); });
    // The radio button was checked before its signal was connected, so the first enabling of the
    // combo boxes has to be done by hand.
    followsource();
    connect(btnimport, &QPushButton::clicked, this, [this] { btnimport_onexecute(); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });

    // Held as a replaceable function that returns false on cancel. The dialog offers 1 and accepts
    // 1 to 999.
    askcopies = [this](int &copies) {
        bool ok = false;
        copies = QInputDialog::getInt(this, getcaption(QStringLiteral("cap_confirmation")),
                                      getstr(QStringLiteral("str_labelcount")), 1, 1, 999, 1, &ok);
        return ok;
    };
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmproductlabel.sta"));
    tstatfile1->setCreatePath(true);
    // These settings are only registered here. They are read back in frmproductlabelfo_onloaded
    // and written in the destructor.
    tstatfile1->keep({wdays, wfilename, fcommand, wgrid});
    updatelang();
    resize(1000, 600);
}

tfrmproductlabelfo::~tfrmproductlabelfo()
{
    // The settings are written while the widgets they come from still exist.
    tstatfile1->writeBeforeDestroy();
    // As a child of this window the report object would otherwise be deleted by the QObject base,
    // after the members holding its data sources are gone. Deleting it here lets it go first.
    delete TKelvo1;
    TKelvo1 = nullptr;
}

void tfrmproductlabelfo::updatelang()
{
    tdockform::updatelang();
    // A name without a matching label is passed over silently.
    auto set = [this](const char *name, const QString &text) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(text);
    };
    set("lblwproductgroup", getlabel(QStringLiteral("lbl_productgroup")));
    set("lblwdays", getlabel(QStringLiteral("lbl_lastdaysupdated")));
    set("lblwdivision", getlabel(QStringLiteral("lbl_division")));
    set("lblwdepartement", getlabel(QStringLiteral("lbl_departement")));
    set("lblwfilename", getstr(QStringLiteral("str_prnfilename")));
    set("lblfcommand", getstr(QStringLiteral("str_printcommand")));
    set("lbltstringgrid1", getstr(QStringLiteral("str_providedfields")));
    fcommand->setToolTip(gethint(QStringLiteral("hint_printcommand")));
    wfromproduct->setText(getlabel(QStringLiteral("lbl_importfromproduct")));
    wfrommanagement->setText(getlabel(QStringLiteral("lbl_importfromproductmng")));
    btnimport->setText(getlabel(QStringLiteral("lbl_import")));
    btnprint->setText(getlabel(QStringLiteral("lbl_print")));
    const QString price = getstr(QStringLiteral("str_salesprice")), minqty = getstr(QStringLiteral("str_minqty"));
    QStringList titles{getstr(QStringLiteral("str_id")), getstr(QStringLiteral("str_name")),
                       getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)")};
    // The titles follow the column order of the constructor: 0 to 2 are code, name and discount, 3
    // to 9 the seven prices, and 10 to 15 three pairs of minimum quantity and price. A column
    // added there needs its title here at the same position.
    for (int i = 1; i <= 7; ++i)
        titles << price + QStringLiteral(" %1").arg(i);
    for (int i = 1; i <= 3; ++i)
        titles << minqty + QStringLiteral(" %1").arg(i) << price + QStringLiteral(" %1").arg(i);
    for (int i = 0; i < titles.size() && i < wgrid->columnCountDefined(); ++i)
        wgrid->setColumnTitle(i, titles.at(i));
    // Each band gives a first column and a width. 3, 7 and 6 add up to the 16 columns of the grid,
    // so a new column means adjusting these numbers as well.
    wgrid->setColumnBands({{getstr(QStringLiteral("str_general")), 0, 3},
                           {getstr(QStringLiteral("str_pricelevel2")), 3, 7},
                           {getstr(QStringLiteral("str_pricebyqty")), 10, 6}});
}

void tfrmproductlabelfo::frmproductlabelfo_onloaded()
{
    tstatfile1->readStat();
    // The restored settings can hold a blank command, which would replace the default set in the
    // constructor, so the default is put back.
    if (fcommand->text().trimmed().isEmpty())
        fcommand->setText(QString::fromLatin1(defaultlabelcommand()));
    tstringgrid1->clear();
    tstringgrid1->addItems(placeholders());
    if (!connected())
        return;
    const QString all = getstr(QStringLiteral("str_all"));
    setstatement(sqldivision, divisionlistsql(userrightlist("003001"), all));
    sqldivision->open();
    // The union adds a row with an empty id for the choice of all groups. btnimport_onexecute
    // reads that empty key as no group filter.
    setstatement(sqlproductgroup, {QStringLiteral("select '' as id, :pall as name union select id,name from "
                                               "productgroup where isgroup=0 order by id"),
                                {{QStringLiteral("pall"), all}}});
    sqlproductgroup->open();
    fillkeycombo(wproductgroup, sqlproductgroup, QString());
    fillkeycombo(wdivision, sqldivision, userrightlist("003002"));
    // The departement list depends on the division, so it is filled after the division box.
    wdivision_onchange();
    // Once this right has been read, followsource has to run again, because the constructor called
    // it before the flag was set.
    divisionlocked_ = frmoptionsfo->userright(QStringLiteral("003003"));
    followsource();
}

void tfrmproductlabelfo::followsource()
{
    const bool product = wfromproduct->isChecked();
    wproductgroup->setEnabled(product);
    wdays->setEnabled(product);
    // The division needs two conditions: the management source and no lock. With the lock set it
    // stays disabled under either source, while the departement can still be chosen.
    wdivision->setEnabled(!product && !divisionlocked_);
    wdepartement->setEnabled(!product);
}

void tfrmproductlabelfo::wdivision_onchange()
{
    if (!connected())
        return;
    // The current departement is remembered before the refill and handed to fillkeycombo, so that
    // changing the division need not lose the choice.
    const QString keep = wdepartement->currentData().toString();
    setstatement(sqldepartement, departementlistsql(wdivision->currentData().toString(), userrightlist("004001"),
                                                 getstr(QStringLiteral("str_all"))));
    sqldepartement->open();
    fillkeycombo(wdepartement, sqldepartement, keep);
}

void tfrmproductlabelfo::findproduct(const QString &id)
{
    if (!connected())
        return;
    // The query is closed first so that the new id takes effect on a fresh read.
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), id);
    sqlfindproduct->open();
}

void tfrmproductlabelfo::fillproducts(const QStringList &productids)
{
    kit::DataSet &ds = *sqlproductlabel;
    if (!ds.active())
        return;
    // A half-entered row is cancelled before the list is emptied, so it is not posted along the
    // way.
    if (ds.editing())
        ds.cancel();
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
    }
    for (const QString &id : productids) {
        ds.append();
        // The hidden box carries the code into wid_ondataentered, which writes it to the new row
        // and fills in name and prices. An unknown code still gives a row, with a blank name.
        wid->setText(id);
        wid_ondataentered();
        ds.post();
    }
    // Left filled, the box would override the row's own code at the next direct call of
    // wid_ondataentered.
    wid->clear();
}

bool feedproductlabels(const QStringList &productids)
{
    // The result is false when there is no main window, when the form is not registered, or when
    // the window shown is of another type. The list is filled only after the window has been shown
    // and checked.
    if (!mainfo || !tmainfo::hasform(QStringLiteral("tfrmproductlabelfo")))
        return false;
    twindowvar &var = windowvariable(QStringLiteral("frmproductlabelfo")); // the menu's window
    mainfo->showmdichild(tmainfo::formfactory(QStringLiteral("tfrmproductlabelfo")), var);
    auto *w = qobject_cast<tfrmproductlabelfo *>(var.data());
    if (!w)
        return false;
    w->fillproducts(productids);
    return true;
}

void tfrmproductlabelfo::wid_ondataentered()
{
    kit::DataSet &ds = *sqlproductlabel;
    if (!ds.active() || !connected())
        return;
    // The code comes from the hidden box if it has text, otherwise from the current row. Only in
    // the first case is it written to the row below.
    const QString id = wid->text().isEmpty() ? ds.fieldByName(QStringLiteral("productid"))->asString() : wid->text();
    if (!ds.editing())
        ds.edit();
    if (wid->text().isEmpty() == false)
        ds.fieldByName(QStringLiteral("productid"))->setAsString(id);
    findproduct(id);
    // An unknown code stays in the row, with a blank name, a first price of 0 and a discount of 0.
    if (sqlfindproduct->isEmpty()) {
        ds.fieldByName(QStringLiteral("productname"))->setAsString(QString());
        ds.fieldByName(QStringLiteral("salesprice1"))->setValue(0.0);
        ds.fieldByName(QStringLiteral("salesdisc"))->setAsString(QStringLiteral("0"));
        return;
    }
    ds.fieldByName(QStringLiteral("productname"))->setAsString(sqlfindproduct->fieldByName(QStringLiteral("name"))->asString());
    kit::DataSet *from = sqlfindproduct;
    // The management row takes the place of the product row only if one exists for this division
    // and departement. Otherwise the product's own prices are used, so a product without such a
    // row still gets a priced label.
    if (wfrommanagement->isChecked()) {
        sqlfindproduct2->close();
        sqlfindproduct2->setParam(QStringLiteral("pid"), id);
        sqlfindproduct2->setParam(QStringLiteral("pdivision"), wdivision->currentData().toString());
        sqlfindproduct2->setParam(QStringLiteral("pdepartement"), wdepartement->currentData().toString());
        sqlfindproduct2->open();
        if (!sqlfindproduct2->isEmpty())
            from = sqlfindproduct2;
    }
    // The price columns have the same names in both tables and in the label row, so one loop
    // serves either source.
    for (const char *f : pricefields)
        ds.fieldByName(QString::fromLatin1(f))->setValue(from->fieldByName(QString::fromLatin1(f))->value());
}

// Replaces the whole list with the result of one query. Returns false without touching the list
// when there is no connection, or when the management source lacks a division or departement.
bool tfrmproductlabelfo::btnimport_onexecute()
{
    if (!connected())
        return false;
    QStringList cols;
    for (const char *f : pricefields)
        cols << QString::fromLatin1(f);
    tsqlandparams s;
    if (wfrommanagement->isChecked()) {
        const QString division = wdivision->currentData().toString(), dep = wdepartement->currentData().toString();
        // Both keys are required for the management source, and the first blank one is named in
        // the message.
        for (const auto &[value, key] : {std::pair{division, "str_division"}, std::pair{dep, "str_departement"}})
            if (value.isEmpty()) {
                showmessagesound(getstr(QString::fromLatin1(key)) + QLatin1Char(' ') + getstr(QStringLiteral("str_notblank")),
                                 {}, 1);
                return false;
            }
        // The left join keeps management rows whose product is missing. Such a row arrives with a
        // null name.
        s.sql = QStringLiteral("select a.productid,b.name as productname,a.") + cols.join(QStringLiteral(",a.")) +
                QStringLiteral(" from productmanagement a left join product b on b.id=a.productid where "
                               "a.divisionid=:pdivision and a.departementid=:pdepartement order by a.productid");
        s.params[QStringLiteral("pdivision")] = division;
        s.params[QStringLiteral("pdepartement")] = dep;
    } else {
        QStringList where;
        if (!wproductgroup->currentData().toString().isEmpty()) {
            where << QStringLiteral("productgroup=:pgroup");
            s.params[QStringLiteral("pgroup")] = wproductgroup->currentData().toString();
        }
        // A value of 0 means no date limit. With 7 the limit is midnight at the start of the day
        // seven days ago, so changes made at any hour of that day are included.
        if (wdays->value() > 0) {
            where << QStringLiteral("updatetimestamp>=:pfrom");
            s.params[QStringLiteral("pfrom")] = QDateTime(QDate::currentDate().addDays(-wdays->value()), QTime(0, 0));
        }
        s.sql = QStringLiteral("select id as productid,name as productname,") + cols.join(QLatin1Char(',')) +
                QStringLiteral(" from product") +
                (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))) +
                QStringLiteral(" order by id");
    }
    setstatement(sqlproduct, s);
    sqlproduct->open();
    kit::DataSet &ds = *sqlproductlabel;
    if (ds.editing())
        ds.cancel();
    // With the controls disabled AfterPost does not move the focus, which would otherwise happen
    // for every imported row.
    ds.disableControls();
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
    }
    for (sqlproduct->first(); !sqlproduct->eof(); sqlproduct->next()) {
        ds.append();
        // Values are copied by column name, which is why both statements rename their columns to
        // productid and productname. A column the label list does not have is skipped.
        for (int i = 0; i < sqlproduct->fieldCount(); ++i)
            if (kit::Field *f = ds.findField(sqlproduct->field(i)->name()))
                f->setValue(sqlproduct->field(i)->value());
        ds.post();
    }
    ds.first();
    ds.enableControls();
    return true;
}

// The one list of named datasets behind the placeholders, the label values and the report, so a
// source added here becomes available to all three. The company is left out when it does not
// exist.
std::vector<std::pair<QString, kit::DataSet *>> tfrmproductlabelfo::sources() const
{
    std::vector<std::pair<QString, kit::DataSet *>> out{{QStringLiteral("dsProductLabel"), sqlproductlabel}};
    if (frmoptionsfo && frmoptionsfo->sqlcompany)
        out.emplace_back(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
    out.emplace_back(QStringLiteral("dsProductDetail"), sqlfindproduct);
    return out;
}

QStringList tfrmproductlabelfo::placeholders() const
{
    std::vector<std::pair<QString, QStringList>> list;
    for (const auto &[name, ds] : sources()) {
        QStringList fields;
        // An already open query is left alone, so listing the placeholders does not disturb the
        // details of the current row.
        if (ds == sqlfindproduct && !ds->active() && connected()) {
            // The product's columns, from an empty read of its row.
            const_cast<tfrmproductlabelfo *>(this)->findproduct(QString());
        }
        for (const kit::Field *f : ds->fields())
            fields << f->name();
        list.emplace_back(name, fields);
    }
    return labelplaceholders(list);
}

QString tfrmproductlabelfo::fieldvalue(const QString &datasource, const QString &field) const
{
    for (const auto &[name, ds] : sources()) {
        // The source name is matched without regard to case, and the first match decides. A closed
        // or empty dataset, an unknown field and a null value each give an empty text.
        if (name.compare(datasource, Qt::CaseInsensitive) != 0)
            continue;
        const kit::Field *f = ds->active() && !ds->isEmpty() ? ds->findField(field) : nullptr;
        if (!f || f->isNull())
            return {};
        // Floating and fixed point numbers go through displayreal, so they appear on the label in
        // display format. Other types are printed as their plain text.
        if (f->type() == kit::FieldType::Float || f->type() == kit::FieldType::FixedPoint)
            return displayreal(f->asFloat());
        return f->asString();
    }
    return {};
}

// Asks for the number of copies, stores an open edit and lets printlabels fill the label file for
// the rows and run the command. Returns false on cancel or failure, and a failure is also shown.
bool tfrmproductlabelfo::btnprint_onexecute()
{
    int copies = 1;
    if (!askcopies || !askcopies(copies))
        return false;
    kit::DataSet &ds = *sqlproductlabel;
    // The row being typed is posted first, so it is printed with its entered values and the record
    // count is settled.
    if (ds.editing())
        ds.post();
    const QStringList listed = placeholders();
    tlabelrunner runner = processlabelrunner();
    // A runcommand set from outside takes the place of the process runner and receives the program
    // and its arguments.
    if (runcommand)
        runner = [this](const tlabelcommand &c) { return runcommand(c.program, c.arguments); };
    const QString command = fcommand->text();
    const tlabelprintresult r = printlabels(
        wfilename->text(), command, copies, ds.recordCount(),
        [&](int row, const QByteArray &text) {
            // Rows are counted from 0 and records from 1, so row 0 moves to record 1. The move has
            // to come before filllabel, which reads its values from the current record.
            ds.setRecNo(row + 1); // the product detail follows the row
            return filllabel(text, listed, [this](const QString &source, const QString &field) {
                return fieldvalue(source, field);
            });
        },
        runner);
    if (!r.ok) {
        // The file is blamed only if no run took place and nothing exists at its path. Any other
        // failure is reported with the command.
        const bool fileerror = r.runs == 0 && !QFile::exists(wfilename->text());
        showmessagesound(fileerror ? getstr(QStringLiteral("str_labelfileunreadable")).arg(wfilename->text(), r.error)
                                   : getstr(QStringLiteral("str_labelprogramfailed")).arg(command, r.error),
                         getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    return true;
}

// New and edit both lead to the code cell, the only one that can be typed in.
void tfrmproductlabelfo::newrecord(tqvdbbutton &) { wgrid->focusFirstColumn(); }
void tfrmproductlabelfo::editrecord(tqvdbbutton &) { wgrid->focusFirstColumn(); }

void tfrmproductlabelfo::printrecord(tqvdbbutton &)
{
    // The report object and its sources are built at the first print and reused. reportitems_ owns
    // the adapters, since the source list is given plain pointers, so they have to live as long as
    // the report does.
    if (!TKelvo1) {
        TKelvo1 = new kelvo::TKelvo(this);
        TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
        reportsources_ = std::make_unique<rules::tkelvodatasources>();
        for (const auto &[name, ds] : sources()) {
            reportitems_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
            reportsources_->adddatasource(reportitems_.back().get());
        }
        TKelvo1->setDataSources(reportsources_.get());
    }
    // The variables are set at every print because the choices in the combo boxes may have changed
    // since the last one.
    TKelvo1->setreportvariable(QStringLiteral("Division"), rules::EvalValue::text(wdivision->currentText()));
    TKelvo1->setreportvariable(QStringLiteral("Departement"), rules::EvalValue::text(wdepartement->currentText()));
    TKelvo1->setreportvariable(QStringLiteral("ProductGroup"), rules::EvalValue::text(wproductgroup->currentText()));
    TKelvo1->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/ProductLabel")));
    // An exception from the report is shown as a message here, so that it does not escape into the
    // Qt event loop.
    try {
        TKelvo1->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}
