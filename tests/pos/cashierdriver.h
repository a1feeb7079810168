#pragma once
// The cashier window driven as a cashier drives it, for its own tests and
// for the walks through the whole program: keys typed as a wedge scanner
// types them, the sale's lines read back, the goods those tests ring up,
// the pole display's text caught instead of the device, and a receipt
// printer on a pseudo-terminal.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/poledisplay.h"
#include "pos/frmoptionspos.h"
#include "pos/frmsalespos.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ztest {

// Keys typed into the widget that has the focus (the ID box when none
// has), then Return.
inline void scan(tfrmsalesposfo &w, const QString &keys)
{
    QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(w.wid);
    QTest::keyClicks(f, keys);
    QTest::keyClick(f, Qt::Key_Return);
    QApplication::processEvents();
}
inline void scan(tfrmsalesposfo &w, const char *keys) { scan(w, QString::fromLatin1(keys)); }

// The sale's lines as "product:quantity", in their order.
inline std::vector<std::string> salelines(tfrmsalesposfo &w)
{
    std::vector<std::string> out;
    kit::SqlQuery *d = w.module().sqlsalesdetail;
    const int p = d->fieldByName(QStringLiteral("productid"))->index();
    const int q = d->fieldByName(QStringLiteral("salesqty"))->index();
    for (int row = 0; row < d->displayRowCount(); ++row)
        if (!d->isInsertRow(row))
            out.push_back(d->displayValue(row, p).toString().toStdString() + ":" +
                          QString::number(d->displayValue(row, q).toDouble()).toStdString());
    return out;
}

// A shop's small goods in the head office's main store, 100,000 of each:
// P1 soap (barcode 8991001) at 1,000, P2 shampoo (8991002) at 2,500, AB1
// brush at 3,000, and cheese "12345" sold by the gram at 0.2 (the code a
// scale prints into its barcodes).
inline void stocksmallgoods(RawConnection &raw)
{
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into units (unit,quantity,qtyfrom,description) values ('GR',1,'','Gram')");
    raw.exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
             "taxtype) values ('P1','8991001','Soap','PCS','PCS',1,0,1000,600,0),"
             "('P2','8991002','Shampoo','PCS','PCS',1,0,2500,2000,0),"
             "('AB1','','Brush','PCS','PCS',1,0,3000,1000,0),"
             "('12345','','Cheese','GR','GR',1,0,0.2,0.1,0)");
    for (const char *p : {"P1", "P2", "AB1", "12345"})
        raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                             "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                             "('PUR1',now()-interval 2 day,'HO','WH','','") +
                 p + "','',100000,0,1,'PUR1','2026010100000001',1)");
    raw.exec("set foreign_key_checks=1");
}

// Two goods with their accounts, five of each in the head office's main
// store: P40 kettle at 40,000 and P2 shampoo at 2,500 (one of each is a
// sale of 42,500); payment type 71 is cash.
inline void stockkettles(RawConnection &raw)
{
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
             "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P40','Kettle','PCS','PCS',1,0,40000,"
             "30000,0,'13.001','51.001','41.001','41.003','21.002'),('P2','Shampoo','PCS','PCS',1,0,2500,2000,"
             "0,'13.001','51.001','41.001','41.003','21.002')");
    for (const char *p : {"P40", "P2"})
        raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                             "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                             "('PUR2',now()-interval 2 day,'HO','WH','','") +
                 p + "','',5,0,1000,'PUR2','2026010100000002',1)");
    raw.exec("replace into paymenttype (id,name,kind,paymentacc) values (71,'Cash',0,'11.001')");
    raw.exec("set foreign_key_checks=1");
}

// The pole display's screens land in `text` (a USB display, none opened).
inline void catchpole(tfrmsalesposfo &w, QString &text)
{
    w.frmoptionsposfo->wpdtype->setCurrentIndex(2);
    w.tqvpoledisplay1->setsample([&text](const QString &out) { text = out; });
}

// A receipt printer: the far end of a pseudo-terminal in raw mode, so the
// bytes sent to device() arrive untouched.
class tprinterdouble {
public:
    tprinterdouble()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        device_ = QString::fromLocal8Bit(ptsname(master_));
        // held open, so the line keeps its raw mode between the prints
        keep_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (keep_ < 0)
            return;
        termios t{};
        tcgetattr(keep_, &t);
        cfmakeraw(&t);
        tcsetattr(keep_, TCSANOW, &t);
    }
    ~tprinterdouble()
    {
        if (keep_ >= 0)
            ::close(keep_);
        if (master_ >= 0)
            ::close(master_);
    }
    tprinterdouble(const tprinterdouble &) = delete;
    tprinterdouble &operator=(const tprinterdouble &) = delete;
    bool ready() const { return master_ >= 0 && keep_ >= 0; }
    const QString &device() const { return device_; }
    // What arrived until the line stayed quiet for half a second.
    std::string received()
    {
        std::string got;
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 500) <= 0)
                break;
            char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, size_t(n));
        }
        return got;
    }

private:
    int master_ = -1, keep_ = -1;
    QString device_;
};

// A raw receipt on the shipped receipt printer's command set: the reset it
// starts with, and its end (reset, full cut, the drawer kicked on pin 2).
// the printer reset, then the PC 437 character table
inline const std::string receiptstart = std::string("\x1b\x40\x1b\x74\x00", 5);
inline const std::string receiptend = std::string("\x1b\x40\x1d\x56\x01\x1b\x70\x00\x64\x64", 10);

// A raw receipt's text rows: what lies between its start and its end,
// split at the line feeds (empty when either is missing).
inline std::vector<std::string> receiptrows(const std::string &got)
{
    std::vector<std::string> rows;
    if (got.size() < receiptstart.size() + receiptend.size() || got.compare(0, receiptstart.size(), receiptstart) != 0 ||
        got.compare(got.size() - receiptend.size(), receiptend.size(), receiptend) != 0)
        return rows;
    const std::string body = got.substr(receiptstart.size(), got.size() - receiptstart.size() - receiptend.size());
    for (size_t at = 0, nl; (nl = body.find('\n', at)) != std::string::npos; at = nl + 1)
        rows.push_back(body.substr(at, nl - at));
    return rows;
}

} // namespace ztest
