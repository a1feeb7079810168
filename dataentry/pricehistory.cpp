#include "dataentry/pricehistory.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/finddialog.h"
#include "kit/db/sqlquery.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

kit::tmysqlconnection *shared()
{
    return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
}

const std::vector<tfindgridcolumn> kpurchasecolumns = {{"name", "str_supplier"},
                                                       {"transdate", "str_date"},
                                                       {"purchaseqty", "str_qty", true},
                                                       {"price", "str_purchaseprice", true},
                                                       {"disc", "str_discount", true},
                                                       {"purchasenet", "str_purchasenet", true}};
const std::vector<tfindgridcolumn> ksalescolumns = {{"transdate", "str_date"},
                                                    {"salesqty", "str_qty", true},
                                                    {"price", "str_salesprice", true},
                                                    {"disc", "str_discount", true},
                                                    {"salesnet", "str_net", true}};
const std::vector<tfindgridcolumn> kstockcolumns = {
    {"divisionname", "str_division"}, {"departementname", "str_departement"}, {"balance", "str_balance", true}};

QLineEdit *readonlyedit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void reopen(kit::SqlQuery *q)
{
    q->close();
    q->setConnection(shared());
    q->open();
}

} // namespace

QString purchasehistorysql(bool allsuppliers, bool positiveqtyonly)
{
    QString s = QStringLiteral(
        "select supplier.name,purchasedetail.transdate,purchasedetail.purchaseqty,purchasedetail.price,"
        "purchasedetail.valuedisc/purchasedetail.purchaseqty as disc,"
        "purchasedetail.price-purchasedetail.valuedisc/purchasedetail.purchaseqty as purchasenet "
        "from (purchasedetail left join purchase on purchase.purchaseid=purchasedetail.purchaseid) "
        "left join supplier on supplier.id=purchase.supplierid where purchasedetail.productid=:pproduct");
    if (!allsuppliers)
        s += QStringLiteral(" and purchase.supplierid=:psupplier");
    if (positiveqtyonly)
        s += QStringLiteral(" and purchasedetail.purchaseqty>0");
    return s + QStringLiteral(" order by purchasedetail.transdate desc limit 100");
}

QString saleshistorysql()
{
    return QStringLiteral("select salesdetail.transdate,salesdetail.salesqty,salesdetail.price,"
                          "salesdetail.valuedisc/salesdetail.salesqty as disc,"
                          "salesdetail.price-salesdetail.valuedisc/salesdetail.salesqty as salesnet "
                          "from salesdetail left join sales on sales.salesid=salesdetail.salesid "
                          "where sales.customerid=:pcustomer and salesdetail.productid=:pproduct and "
                          "salesdetail.salesqty>0 order by salesdetail.transdate desc limit 100");
}

QString inventoryinfosql()
{
    return QStringLiteral("select a.division,a.departement,division.description as divisionname,"
                          "departement.name as departementname,sum(a.invin-a.invout) as balance "
                          "from (inventory a left join division on division.id=a.division) "
                          "left join departement on departement.id=a.departement "
                          "where a.productid=:pid and a.isempty=0 group by a.division,a.departement "
                          "order by a.division,a.departement");
}

tfrmpurchasehistorydlgfo::tfrmpurchasehistorydlgfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpurchasehistorydlgfo"));
    setModal(true);
    wproductida = readonlyedit(this, "wproductida");
    wproductnamea = readonlyedit(this, "wproductnamea");
    wallid = new QCheckBox(this);
    wallid->setObjectName(QStringLiteral("wallid"));
    sqlpricehistory = new kit::SqlQuery(QStringLiteral("sqlpricehistory"), shared(), nullptr, this);
    sqlpricehistory->setReadOnly(true);
    sqlpricehistory->setSql(purchasehistorysql(false, true));
    wgrid = makedatagrid(this, QStringLiteral("wgrid"), sqlpricehistory, kpurchasecolumns);
    btnok = button(this, "btnok");
    btnok->setDefault(true);
    btncancel = button(this, "btncancel");
    btncancel->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(wproductida);
    top->addWidget(wproductnamea, 1);
    top->addWidget(wallid);
    v->addLayout(top);
    v->addWidget(wgrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnok);
    bottom->addWidget(btncancel);
    v->addLayout(bottom);
    resize(640, 360);

    connect(wallid, &QCheckBox::clicked, this, &tfrmpurchasehistorydlgfo::wallid_ondataentered);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &tfrmpurchasehistorydlgfo::btncancel_onexecute);
    // Create event.
    setWindowTitle(getcaption(QStringLiteral("cap_purchasepricehistory")));
    wproductida->setPlaceholderText(getlabel(QStringLiteral("lbl_product")));
    wallid->setText(getlabel(QStringLiteral("lbl_allsupplier")));
    btnok->setText(getlabel(QStringLiteral("lbl_applypurchaseprice")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

tfrmpurchasehistorydlgfo::~tfrmpurchasehistorydlgfo() = default;

void tfrmpurchasehistorydlgfo::setsupplier(const QString &supplier)
{
    sqlpricehistory->close();
    const QVariant product = sqlpricehistory->params().find(QStringLiteral("pproduct"))
                                 ? sqlpricehistory->paramValue(QStringLiteral("pproduct"))
                                 : QVariant(QString());
    sqlpricehistory->setSql(purchasehistorysql(supplier.isEmpty(), false));
    btnok->setEnabled(!supplier.isEmpty());
    btnok->setVisible(!supplier.isEmpty());
    supplier_ = supplier;
    sqlpricehistory->setParam(QStringLiteral("pproduct"), product);
    if (!supplier.isEmpty())
        sqlpricehistory->setParam(QStringLiteral("psupplier"), supplier);
    if (frmoptionsfo && frmoptionsfo->isconnected())
        reopen(sqlpricehistory);
}

void tfrmpurchasehistorydlgfo::wallid_ondataentered()
{
    if (sqlpricehistory->params().find(QStringLiteral("psupplier")))
        savedsupplier_ = sqlpricehistory->paramValue(QStringLiteral("psupplier")).toString();
    setsupplier(wallid->isChecked() ? QString() : savedsupplier_);
}

void tfrmpurchasehistorydlgfo::btncancel_onexecute()
{
    reject();
}

bool tfrmpurchasehistorydlgfo::showhistory(const QString &productid, const QString &productname,
                                           const QString &supplier)
{
    wproductida->setText(productid);
    wproductnamea->setText(productname);
    sqlpricehistory->close();
    sqlpricehistory->setParam(QStringLiteral("pproduct"), productid);
    if (sqlpricehistory->params().find(QStringLiteral("psupplier")))
        sqlpricehistory->setParam(QStringLiteral("psupplier"), supplier);
    reopen(sqlpricehistory);
    return exec() == QDialog::Accepted && !sqlpricehistory->isEmpty();
}

double tfrmpurchasehistorydlgfo::currentprice() const
{
    return sqlpricehistory->active() && !sqlpricehistory->isEmpty()
               ? sqlpricehistory->fieldByName(QStringLiteral("price"))->asFloat()
               : 0.0;
}

tfrmsaleshistorydlgfo::tfrmsaleshistorydlgfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsaleshistorydlgfo"));
    setModal(true);
    wproductida = readonlyedit(this, "wproductida");
    wproductnamea = readonlyedit(this, "wproductnamea");
    sqlpricehistory = new kit::SqlQuery(QStringLiteral("sqlpricehistory"), shared(), nullptr, this);
    sqlpricehistory->setReadOnly(true);
    sqlpricehistory->setSql(saleshistorysql());
    wgrid = makedatagrid(this, QStringLiteral("wgrid"), sqlpricehistory, ksalescolumns);
    btnok = button(this, "btnok");
    btnok->setDefault(true);
    btncancel = button(this, "btncancel");
    btncancel->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(wproductida);
    top->addWidget(wproductnamea, 1);
    v->addLayout(top);
    v->addWidget(wgrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnok);
    bottom->addWidget(btncancel);
    v->addLayout(bottom);
    resize(560, 360);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &tfrmsaleshistorydlgfo::btncancel_onexecute);
    setWindowTitle(getcaption(QStringLiteral("cap_salespricehistory")));
    wproductida->setPlaceholderText(getlabel(QStringLiteral("lbl_product")));
    btnok->setText(getlabel(QStringLiteral("lbl_applysalesprice")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

tfrmsaleshistorydlgfo::~tfrmsaleshistorydlgfo() = default;

void tfrmsaleshistorydlgfo::btncancel_onexecute()
{
    reject();
}

void tfrmsaleshistorydlgfo::openhistory(const QString &customer, const QString &productid)
{
    sqlpricehistory->close();
    sqlpricehistory->setParam(QStringLiteral("pcustomer"), customer);
    sqlpricehistory->setParam(QStringLiteral("pproduct"), productid);
    reopen(sqlpricehistory);
}

bool tfrmsaleshistorydlgfo::showhistory(const QString &customer, const QString &productid,
                                        const QString &productname)
{
    wproductida->setText(productid);
    wproductnamea->setText(productname);
    openhistory(customer, productid);
    return exec() == QDialog::Accepted && !sqlpricehistory->isEmpty();
}

double tfrmsaleshistorydlgfo::currentprice() const
{
    return sqlpricehistory->active() && !sqlpricehistory->isEmpty()
               ? sqlpricehistory->fieldByName(QStringLiteral("price"))->asFloat()
               : 0.0;
}

tfrminventoryinfofo::tfrminventoryinfofo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frminventoryinfofo"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose); // frees itself when closed
    sqlstock = new kit::SqlQuery(QStringLiteral("sqlstock"), shared(), nullptr, this);
    sqlstock->setReadOnly(true);
    sqlstock->setSql(inventoryinfosql());
    gridframe = new QGroupBox(this);
    gridstock = makedatagrid(gridframe, QStringLiteral("gridstock"), sqlstock, kstockcolumns);
    auto *g = new QVBoxLayout(gridframe);
    g->addWidget(gridstock);
    btnok = button(this, "btnok");
    btnok->setDefault(true);
    auto *v = new QVBoxLayout(this);
    v->addWidget(gridframe, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnok);
    v->addLayout(bottom);
    resize(480, 320);
    connect(btnok, &QPushButton::clicked, this, &tfrminventoryinfofo::btnok_onexecute);
    updatelang(); // create event
}

tfrminventoryinfofo::~tfrminventoryinfofo() = default;

void tfrminventoryinfofo::updatelang()
{
    setWindowTitle(getstr(QStringLiteral("str_inventoryinfo")));
    setgridtitles(gridstock, kstockcolumns);
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
}

void tfrminventoryinfofo::process()
{
    gridframe->setTitle(getstr(QStringLiteral("str_balance")) + QStringLiteral(" : ") + productid +
                        QStringLiteral(" - ") + productname + QStringLiteral(" (") + productunit +
                        QLatin1Char(')'));
    sqlstock->close();
    sqlstock->setParam(QStringLiteral("pid"), productid);
    reopen(sqlstock);
}

void tfrminventoryinfofo::btnok_onexecute()
{
    accept();
}
