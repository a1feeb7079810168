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

tpricehistorydlgfo::tpricehistorydlgfo(const tpricehistoryside &side, QWidget *parent) : QDialog(parent)
{
    setObjectName(QLatin1String(side.objectname));
    setModal(true);
    wproductida = readonlyedit(this, "wproductida");
    wproductnamea = readonlyedit(this, "wproductnamea");
    if (side.supplierswitch) {
        wallid = new QCheckBox(this);
        wallid->setObjectName(QStringLiteral("wallid"));
    }
    sqlpricehistory = new kit::SqlQuery(QStringLiteral("sqlpricehistory"), shared(), nullptr, this);
    sqlpricehistory->setReadOnly(true);
    sqlpricehistory->setSql(side.sql);
    wgrid = makedatagrid(this, QStringLiteral("wgrid"), sqlpricehistory, *side.columns);
    btnok = button(this, "btnok");
    btnok->setDefault(true);
    btncancel = button(this, "btncancel");
    btncancel->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(wproductida);
    top->addWidget(wproductnamea, 1);
    if (wallid)
        top->addWidget(wallid);
    v->addLayout(top);
    v->addWidget(wgrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnok);
    bottom->addWidget(btncancel);
    v->addLayout(bottom);
    resize(side.width, 360);

    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &tpricehistorydlgfo::btncancel_onexecute);
    // Create event.
    setWindowTitle(getcaption(QLatin1String(side.captionkey)));
    wproductida->setPlaceholderText(getlabel(QStringLiteral("lbl_product")));
    if (wallid)
        wallid->setText(getlabel(QStringLiteral("lbl_allsupplier")));
    btnok->setText(getlabel(QLatin1String(side.applykey)));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

tpricehistorydlgfo::~tpricehistorydlgfo() = default;

void tpricehistorydlgfo::btncancel_onexecute()
{
    reject();
}

bool tpricehistorydlgfo::runfor(const QString &productid, const QString &productname)
{
    wproductida->setText(productid);
    wproductnamea->setText(productname);
    return exec() == QDialog::Accepted && !sqlpricehistory->isEmpty();
}

double tpricehistorydlgfo::currentprice() const
{
    return sqlpricehistory->active() && !sqlpricehistory->isEmpty()
               ? sqlpricehistory->fieldByName(QStringLiteral("price"))->asFloat()
               : 0.0;
}

// The purchase side: the form definition's query (the supplier's lines of a
// quantity above 0) and the all-suppliers switch.
tfrmpurchasehistorydlgfo::tfrmpurchasehistorydlgfo(QWidget *parent)
    : tpricehistorydlgfo({"frmpurchasehistorydlgfo", "cap_purchasepricehistory", "lbl_applypurchaseprice",
                          purchasehistorysql(false, true), &kpurchasecolumns, true, 640},
                         parent)
{
    connect(wallid, &QCheckBox::clicked, this, &tfrmpurchasehistorydlgfo::wallid_ondataentered);
}

void tfrmpurchasehistorydlgfo::setsupplier(const QString &supplier)
{
    sqlpricehistory->close();
    const QVariant product = sqlpricehistory->params().find(QStringLiteral("pproduct"))
                                 ? sqlpricehistory->paramValue(QStringLiteral("pproduct"))
                                 : QVariant(QString());
    sqlpricehistory->setSql(purchasehistorysql(supplier.isEmpty(), purchasesonly));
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
    // Ticked, the list leaves the supplier it showed: kept for clearing the
    // box (the all-suppliers list holds no supplier of its own).
    if (wallid->isChecked() && sqlpricehistory->params().find(QStringLiteral("psupplier")))
        savedsupplier_ = sqlpricehistory->paramValue(QStringLiteral("psupplier")).toString();
    setsupplier(wallid->isChecked() ? QString() : savedsupplier_);
}

void tfrmpurchasehistorydlgfo::fordocument(const QString &supplier)
{
    savedsupplier_ = supplier;
    setsupplier(wallid->isChecked() ? QString() : supplier);
}

bool tfrmpurchasehistorydlgfo::showhistory(const QString &productid, const QString &productname,
                                           const QString &supplier)
{
    sqlpricehistory->close();
    sqlpricehistory->setParam(QStringLiteral("pproduct"), productid);
    if (sqlpricehistory->params().find(QStringLiteral("psupplier")))
        sqlpricehistory->setParam(QStringLiteral("psupplier"), supplier);
    reopen(sqlpricehistory);
    return runfor(productid, productname);
}

// The sales side: the customer's lines of the product.
tfrmsaleshistorydlgfo::tfrmsaleshistorydlgfo(QWidget *parent)
    : tpricehistorydlgfo({"frmsaleshistorydlgfo", "cap_salespricehistory", "lbl_applysalesprice", saleshistorysql(),
                          &ksalescolumns, false, 560},
                         parent)
{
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
    openhistory(customer, productid);
    return runfor(productid, productname);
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
