// The delivery order window on a company database, driven through its
// button bar, header fields and line grid as a clerk does it: part of a
// sales order of three products delivered (the order kept open), the stock
// and what the order still holds, the delivery order printed to a PDF (a
// printout to a file marks nothing), then the rest delivered and the order
// closed. With ZOMREL_SHOTS set to a folder the window's states are kept
// there as pictures.
#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/delivery/frmpresales.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

class DeliveryOrderWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,pricelevel) "
                   "values ('C1','Toko Maju','Jl. Pasar 1',1,0,0,1,1)");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase) values "
                   "('P1','Soap','PCS','PCS',1,0,200,50),('P2','Shampoo','PCS','PCS',1,0,2500,2000),"
                   "('P3','Towel','PCS','PCS',1,0,900,500)");
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,shipment,memo,usercreate) values ('SO1','SO1',curdate(),'08:00:00',0,'C1','IDR',"
                   "1,1,'HO',1,'to the shop','tester')");
        raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                   "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values "
                   "(now(),'SO1','SO1','P1',10,'PCS',200,2000,0,0,'',0,2000,'-','WH'),"
                   "(now(),'SO1','SO1','P2',4,'PCS',2500,10000,0,0,'',0,10000,'-','WH'),"
                   "(now(),'SO1','SO1','P3',6,'PCS',900,5400,0,0,'',0,5400,'-','WH')");
        for (const char *p : {"P1", "P2", "P3"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('PO1',"
                                   "now()-interval 2 day,'HO','WH','','") +
                       p + "','',20,0,100,'PO1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        destroyfinders();
        MasterDbTest::TearDown();
    }
    tfrmpresalesfo &open()
    {
        delete w;
        w = new tfrmpresalesfo;
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->resize(1200, 760);
        w->show();
        QApplication::processEvents();
        return *w;
    }
    kit::SqlQuery *header() { return w->module().sqlsales; }
    kit::SqlQuery *lines() { return w->module().sqlsalesdetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(L(name)); }
    bool cell(const char *field, const QVariant &value)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), c);
                w->wgrid->setCurrentIndex(at);
                return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    void shot(const char *name)
    {
        QApplication::processEvents();
        const QByteArray dir = qgetenv("ZOMREL_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(L(name) + QStringLiteral(".png")));
    }
    std::string rows()
    {
        std::string out;
        for (lines()->first(); !lines()->eof(); lines()->next())
            out += (out.empty() ? "" : ",") + s(lines()->fieldByName(L("productid"))->asString()) + ":" +
                   s(QString::number(lines()->fieldByName(L("salesqty"))->asFloat()));
        return out;
    }
    std::string onhand()
    {
        return raw().value("select group_concat(concat(productid,':',b) order by productid) from (select productid,"
                           "sum(invin-invout)+0 as b from inventory group by productid) x");
    }
    tfrmpresalesfo *w = nullptr;
};

TEST_F(DeliveryOrderWindow, PartOfASalesOrderDeliveredPrintedAndTheRestLater)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    open();
    shot("delivery-1-list");
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing());
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    const std::string first = s(hf("salesid")->asString());
    EXPECT_FALSE(first.empty()); // drawn with the division
    ASSERT_TRUE(hf("orderid")->enterText(L("SO1")));
    EXPECT_EQ(s(w->wcustomername->text()), "Toko Maju");
    EXPECT_EQ(s(hf("memo")->asString()), "to the shop");
    EXPECT_EQ(rows(), "P1:10,P2:4,P3:6");
    // four of the soap now, the shampoo later
    lines()->first();
    ASSERT_TRUE(cell("salesqty", 4));
    lines()->post();
    lines()->next();
    lines()->remove();
    shot("delivery-2-entered");
    answer = QMessageBox::Yes; // the order stays open
    messages.clear();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_TRUE(w->readonly());
    EXPECT_EQ(onhand(), "P1:16,P2:20,P3:14");
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "0");
    EXPECT_EQ(s(w->wamtitem->text()), "2");
    shot("delivery-3-saved");

    // to a file: printed, not marked printed
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs o = saved;
    o.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(o);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("delivery.pdf"));
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = pdf;
    w->wbuttonsdetail->doprint();
    kelvo::setkelvooutputs(saved);
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'|'));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("DELIVERY ORDER"))) << s(printed);
    EXPECT_TRUE(printed.contains(QString::fromStdString(first))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Towel"))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Toko Maju"))) << s(printed);
    EXPECT_EQ(raw().value("select printed from deliveryorder where salesid='" + first + "'"), "0");
    if (!qgetenv("ZOMREL_SHOTS").isEmpty())
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(qgetenv("ZOMREL_SHOTS"))).filePath(QStringLiteral("delivery.pdf")));

    // the rest: what the first delivery order left of the order, the order closed
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("orderid")->enterText(L("SO1")));
    EXPECT_EQ(rows(), "P1:6,P2:4");
    // Yes to the save, No to keeping the order open
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(L("str_reuseorder")) ? QMessageBox::No : QMessageBox::Yes;
    });
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(onhand(), "P1:10,P2:16,P3:14") << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1") << s(messages.join(u'|'));
    shot("delivery-4-rest");

    // a delivery order an invoice took is read only
    raw().exec("update deliveryorder set kind=1");
    w->wbuttonsdetail->dorefresh();
    messages.clear();
    w->wbuttonsdetail->doedit();
    EXPECT_FALSE(header()->editing());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()).rfind(s(getstr(L("str_documentused"))), 0), 0u) << s(messages.last());

    // an unknown customer is told, nothing saved, the entry kept
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    messages.clear();
    hf("customerid")->enterText(L("NOBODY"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.first()), "NOBODY" + s(getstr(L("str_notfound"))));
    EXPECT_TRUE(header()->editing());
}

// Printing a printed delivery order again and cancelling an entry need
// their rights or a supervisor's approval, as for the sales kinds: a
// refused approval does nothing; an approval is spent by the action it
// allowed, once; a print run that printed nothing leaves it open; a cancel
// a supervisor allowed keeps the number drawn.
TEST_F(DeliveryOrderWindow, PrintingAgainAndCancellingNeedTheRightOrASupervisor)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    setright("052012", "False");
    setright("052007", "False");
    // the supervisor the request goes to: holds both rights and may approve
    raw().exec("insert into users (id,name,isactive) values ('ztboss','Boss',1)");
    raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztboss','052012','True'),"
               "('ztboss','052007','True'),('ztboss','002003','True')");
    open();
    std::vector<std::string> asked;
    bool approve = false;
    w->approval().runmodal = [&](tfrmreqauhorityfo &d) {
        asked.push_back(s(d.kind) + " " + s(d.reference));
        if (!approve) {
            d.btncancel->click(); // the user gives up waiting
            return int(d.result());
        }
        d.btnsend->click(); // a request already sent is shown again instead
        raw().exec("update authorityrequest set approved=1,dateapproved=now() where done=0");
        d.btncheck->click();
        d.btnok->click();
        return int(d.result());
    };
    auto requests = [this] {
        return raw().value("select concat(count(*),'/',coalesce(sum(done),0)) from authorityrequest");
    };
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    const std::string id = s(hf("salesid")->asString());
    ASSERT_TRUE(hf("orderid")->enterText(L("SO1")));
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    auto printed = [&] { return raw().value("select printed from deliveryorder where salesid='" + id + "'"); };

    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs o = saved;
    bool dialogok = true, printerworks = true;
    int runs = 0;
    o.dialog = [&](kelvo::TKelvo &) { return dialogok; };
    o.print = [&](kelvo::TKelvo &, kelvo::printdestinationty d, bool) {
        if (d == kelvo::pd_Printer)
            ++runs;
        return printerworks;
    };
    kelvo::setkelvooutputs(o);
    w->TKelvo1->PrintDestination = kelvo::pd_Printer;

    // the first print needs no approval and marks the delivery order printed
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(printed(), "1");
    EXPECT_TRUE(asked.empty());
    // again without the reprint right: refused, nothing prints
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(asked, std::vector<std::string>{"052012 " + id});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(requests(), "0/0");
    // approved: printed, the approval spent
    approve = true;
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(requests(), "1/1");
    // an approved run whose dialog is cancelled or whose printer fails
    // printed nothing: the request stays open for the next run
    dialogok = false;
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(requests(), "2/1");
    dialogok = true;
    printerworks = false;
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(requests(), "2/1") << "a failed printer spends no approval";
    printerworks = true;
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(requests(), "2/2");
    // with the right nobody is asked
    setright("052012", "True");
    asked.clear();
    w->wbuttonsdetail->doprint();
    EXPECT_EQ(runs, 5);
    EXPECT_TRUE(asked.empty());
    kelvo::setkelvooutputs(saved);

    // an entry cancelled without the cancel right: only with an approval,
    // and the number it drew stays used
    auto counter = [this] { return raw().value("select deliveryorderidno from division where id='HO'"); };
    const std::string before = counter();
    approve = false;
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    const std::string second = s(hf("salesid")->asString());
    const std::string drawn = counter();
    EXPECT_NE(drawn, before);
    w->wbuttonsdetail->docancel();
    EXPECT_EQ(asked, std::vector<std::string>{"052007 " + second});
    EXPECT_TRUE(header()->editing());
    approve = true;
    w->wbuttonsdetail->docancel();
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(counter(), drawn);
    EXPECT_EQ(requests(), "3/3");
    // with the right the number drawn is given back
    setright("052007", "True");
    asked.clear();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    EXPECT_NE(counter(), drawn);
    w->wbuttonsdetail->docancel();
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(counter(), drawn);
    EXPECT_TRUE(asked.empty());
}

// A delivery order's delete a supervisor allowed and the server refused
// leaves the approval for the next try, which is not asked for again.
TEST_F(DeliveryOrderWindow, AFailedDeleteLeavesTheSupervisorsApprovalForTheNextTry)
{
    setright("052005", "False");
    raw().exec("insert into users (id,name,isactive) values ('ztboss','Boss',1)");
    raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztboss','052005','True'),"
               "('ztboss','002003','True')");
    open();
    w->approval().runmodal = [&](tfrmreqauhorityfo &d) {
        d.btnsend->click(); // a request already sent is shown again instead
        raw().exec("update authorityrequest set approved=1,dateapproved=now() where done=0");
        d.btncheck->click();
        d.btnok->click();
        return int(d.result());
    };
    const auto requests = [this] {
        return raw().value("select concat(count(*),'/',coalesce(sum(done),0)) from authorityrequest");
    };
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("orderid")->enterText(L("SO1")));
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));

    raw().exec("create trigger zfail_deliverydelete before delete on deliveryorder for each row "
               "signal sqlstate '45000' set message_text='injected failure'");
    messages.clear();
    w->wbuttonsdetail->dodelete();
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(raw().value("select count(*) from deliveryorder"), "1");
    EXPECT_EQ(requests(), "1/0"); // not spent
    raw().exec("drop trigger zfail_deliverydelete");
    messages.clear();
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from deliveryorder"), "0") << s(messages.join(u'|'));
    EXPECT_EQ(requests(), "1/1");
}

} // namespace
