#include "dataentry/frmselecttrans.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dialogbuttons.h"
#include "dataentry/gridrotate.h"
#include "kit/statfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

const std::vector<ttranskind> &stocktransactionkinds()
{
    static const std::vector<ttranskind> kinds = {
        {1, "str_purchase"},
        {2, "str_purchasereturn"},
        {3, "str_sales"},
        {4, "str_salesreturn"},
        {5, "str_moving"},
        {6, "str_adjustin"},
        {7, "str_adjustout"},
        {8, "str_assembling"},
        {9, "str_disassembling"},
        {10, "str_salesorder"},
        {11, "str_purchasereward"},
        {12, "str_salesreward"},
        {13, "str_rewardofpurchasereturn"},
        {14, "str_rewardofsalesreturn"},
        {15, "str_rewardofsalesorder"},
        {16, "str_goodsreceipt"},
        {17, "str_deliveryorder"},
        {18, "str_sellingpackage"},
        {19, "str_consignpurchase"},
        {20, "str_consignpurchasereturn"},
        {21, "str_inventoryout"},
        {99, "str_others"},
    };
    return kinds;
}

tfrmselecttransfo::tfrmselecttransfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmselecttransfo"));
    setWindowTitle(QStringLiteral("Daftar Pilihan"));
    setModal(true);
    wgrid = new QTableWidget(0, 3, this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    wgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wgrid->setAlternatingRowColors(true);
    wgrid->verticalHeader()->hide();
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(0, 24);
    wgrid->setColumnWidth(1, 50);
    wgrid->installEventFilter(this);
    wselected = new QLineEdit(this);
    wselected->setObjectName(QStringLiteral("wselected"));
    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { accept(); });
    btncancel = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Close"), [this] { reject(); });

    connect(wgrid, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (multiselect)
            toggle(row);
    });
    connect(wgrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!multiselect && !filling_ && row >= 0 && wgrid->item(row, 1))
            wselected->setText(wgrid->item(row, 1)->text());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(wselected, 1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wgrid, 1);
    layout->addLayout(buttons);
    setMinimumSize(440, 280);
    resize(502, 375);
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmselecttrans.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({this, wgrid});
    tstatfile1->readStat();
    updatelang();
    multiselect = false;
    setrotatecol(wgrid, optionrotatecol());
}

void tfrmselecttransfo::updatelang()
{
    const QString caption = getcaption(QStringLiteral("cap_listofselectcommon"));
    if (!caption.isEmpty())
        setWindowTitle(caption);
    wgrid->setHorizontalHeaderLabels(
        {QStringLiteral("S"), getstr(QStringLiteral("str_id")), getstr(QStringLiteral("str_name"))});
}

void tfrmselecttransfo::closeform()
{
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes))
        close();
}

void tfrmselecttransfo::showEvent(QShowEvent *e)
{
    frmselecttransfo_onshow();
    QDialog::showEvent(e);
}

void tfrmselecttransfo::frmselecttransfo_onshow()
{
    filling_ = true;
    wgrid->setColumnHidden(0, !multiselect);
    const auto &kinds = stocktransactionkinds();
    wgrid->setRowCount(int(kinds.size()));
    QSet<QString> ticked;
    for (const QString &c : wselected->text().split(u';'))
        ticked.insert(c.trimmed());
    for (int r = 0; r < int(kinds.size()); ++r) {
        const QString code = QString::number(kinds[size_t(r)].code);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(multiselect && ticked.contains(code) ? Qt::Checked : Qt::Unchecked);
        wgrid->setItem(r, 0, tick);
        wgrid->setItem(r, 1, new QTableWidgetItem(code));
        wgrid->setItem(r, 2, new QTableWidgetItem(getstr(QString::fromLatin1(kinds[size_t(r)].key))));
    }
    filling_ = false;
}

void tfrmselecttransfo::toggle(int row)
{
    QTableWidgetItem *tick = wgrid->item(row, 0);
    if (!multiselect || !tick)
        return;
    tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    collect();
}

void tfrmselecttransfo::collect()
{
    QStringList codes;
    for (int r = 0; r < wgrid->rowCount(); ++r)
        if (wgrid->item(r, 0) && wgrid->item(r, 0)->checkState() == Qt::Checked)
            codes << wgrid->item(r, 1)->text();
    wselected->setText(codes.join(u';'));
}

bool tfrmselecttransfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wgrid && event->type() == QEvent::KeyPress && multiselect
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(wgrid->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

tfrmselecttransfo::~tfrmselecttransfo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
}
