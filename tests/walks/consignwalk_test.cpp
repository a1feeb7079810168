// Goods on consignment, through the program, as a new clerk works them by
// the keyboard: ten lengths of batik received on consignment from a
// supplier, six of them sold at the sales window, the four left returned
// against the purchase and what was sold paid to the supplier; each window
// opened from the main menu, started with F1, its boxes typed and left with
// Tab, its lines typed into the grid's cells and saved with F3. The stock,
// the journal and the purchase's paid mark are looked at after each step.
#include "consignment/frmconsign.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ConsignWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // batik cloth, only ever held on consignment
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('BTK01','','Batik cloth','FOOD',0,'PCS','PCS',5000,5000,"
             "8000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    // The consignment window of a menu entry (several share one class).
    tfrmconsignfo *consignwindow(const char *path, const char *classname)
    {
        openmenu<tfrmconsignfo>(path);
        for (tfrmconsignfo *w : main->findChildren<tfrmconsignfo *>())
            if (std::string(w->row().mode->classname) == classname)
                return w;
        ADD_FAILURE() << "no " << classname << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        ASSERT_NE(box, nullptr) << text;
        type(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    std::string stock()
    {
        return value("select ifnull(group_concat(concat(transtype,':',0e0+invin-invout,':',reference) order by id "
                     "separator ' '),'') from inventory where productid='BTK01'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid,"
                     "debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
};

TEST_F(ConsignWalk, ReceivedSoldAtTheSalesWindowTheRestReturnedAndTheSoldPaid)
{
    start();
    const std::string payable = value("select if(payableacc='',(select payableacc from suppliergroup where "
                                      "id=supplier.suppliergroup),payableacc) from supplier where id='V0001'");

    // received: ten at 5,000 on consignment
    tfrmconsignfo *buy = consignwindow("purchase|purchaseconsign|purchaseconsign", "tfrmconsignpurchasefo");
    ASSERT_NE(buy, nullptr);
    kit::DataSet *h = buy->module().header();
    messages.clear();
    barkey(buy, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(buy, buy->editor("wdivision"), "HO");
    typetab(buy, buy->editor("wsupplierid"), "V0001");
    EXPECT_FALSE(buy->wsuppliername->text().isEmpty());
    ASSERT_TRUE(buy->wgrid);
    firstline(buy->wgrid);
    ASSERT_TRUE(typecell(buy->wgrid, 0, "productid", Q("BTK01")));
    ASSERT_TRUE(typecell(buy->wgrid, 0, "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(buy->wgrid, 0, "price", Q("5000")));
    shot("walk-consign-received-entered");
    barkey(buy, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string cp = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(cp.empty());
    EXPECT_EQ(stock(), "19:10:" + cp);
    EXPECT_EQ(journal(cp), ""); // in stock, not in the inventory account
    shot("walk-consign-received");

    // six sold at the sales window
    auto *sale = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sale, nullptr) << s(messages.join(u'\n'));
    sale->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *sh = sale->module().sqlsales;
    barkey(sale, Qt::Key_F1);
    ASSERT_TRUE(sh->editing()) << s(messages.join(u'\n'));
    typetab(sale, sale->wdivision, "HO");
    typetab(sale, sale->wcustomerid, "C0002");
    firstline(sale->wgrid);
    ASSERT_TRUE(typecell(sale->wgrid, 0, "productid", Q("BTK01")));
    ASSERT_TRUE(typecell(sale->wgrid, 0, "salesqty", Q("6")));
    shot("walk-consign-sale-entered");
    messages.clear();
    barkey(sale, Qt::Key_F3);
    ASSERT_FALSE(sh->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(sale->lastsaveok()) << s(messages.join(u'\n'));
    const std::string si = s(sh->fieldByName(Q("salesid"))->asString());
    EXPECT_EQ(stock(), "19:10:" + cp + " 3:-6:" + cp);
    const std::string soldjournal = journal(si);
    std::cout << "sale " << si << ": " << soldjournal << "\n";
    EXPECT_TRUE(balanced(si)) << soldjournal;
    // the sold units' cost owed to the supplier, the margin as consignment revenue
    EXPECT_EQ(value("select 0e0+sum(credit-debit) from journaltrans where jtid='" + si + "' and accountid='" + payable +
                    "'"),
              "30000");
    EXPECT_EQ(value("select 0e0+sum(credit-debit) from journaltrans where jtid='" + si + "' and accountid='41.004'"),
              "18000");
    shot("walk-consign-sold");

    // the four left go back against the purchase
    tfrmconsignfo *back = consignwindow("purchase|purchaseconsign|purchasereturn", "tfrmconsignpurchasereturnfo");
    ASSERT_NE(back, nullptr);
    kit::DataSet *rh = back->module().header();
    messages.clear();
    barkey(back, Qt::Key_F1);
    ASSERT_TRUE(rh->editing()) << s(messages.join(u'\n'));
    typetab(back, back->editor("wdivision"), "HO");
    typetab(back, back->editor("wsupplierid"), "V0001");
    typetab(back, back->editor("wpurchaseidref"), cp.c_str());
    kit::DataSet *rl = back->module().details().front();
    ASSERT_EQ(rl->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(rl->fieldByName(Q("returnqty"))->asFloat(), 4);
    shot("walk-consign-return-entered");
    barkey(back, Qt::Key_F3);
    ASSERT_FALSE(rh->editing()) << s(messages.join(u'\n'));
    const std::string cr = s(rh->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(stock(), "19:10:" + cp + " 3:-6:" + cp + " 20:-4:" + cp);
    EXPECT_EQ(journal(cr), "");
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='BTK01'"), "0");
    shot("walk-consign-returned");

    // what was sold paid to the supplier: (10 - 4) x 5,000
    tfrmconsignfo *pay = consignwindow("purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo");
    ASSERT_NE(pay, nullptr);
    kit::DataSet *ph = pay->module().header();
    messages.clear();
    barkey(pay, Qt::Key_F1);
    ASSERT_TRUE(ph->editing()) << s(messages.join(u'\n'));
    typetab(pay, pay->editor("wdivision"), "HO");
    typetab(pay, pay->editor("wsupplierid"), "V0001");
    typetab(pay, pay->editor("wpurchaseidref"), cp.c_str());
    EXPECT_EQ(s(pay->winvoicebalance->text()), "30,000") << s(messages.join(u'\n'));
    EXPECT_FALSE(ph->fieldByName(Q("paymenttype"))->asString().isEmpty()); // the user's own payment type
    typetab(pay, pay->editor("wpayment"), "30000");
    shot("walk-consign-payment-entered");
    barkey(pay, Qt::Key_F3);
    ASSERT_FALSE(ph->editing()) << s(messages.join(u'\n'));
    const std::string pp = s(ph->fieldByName(Q("purchaseid"))->asString());
    const std::string paid = journal(pp);
    std::cout << "payment " << pp << ": " << paid << "\n";
    EXPECT_TRUE(balanced(pp)) << paid;
    EXPECT_EQ(value("select 0e0+sum(debit-credit) from journaltrans where jtid='" + pp + "' and accountid='" + payable +
                    "'"),
              "30000");
    EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='" + cp + "'"), "1");
    shot("walk-consign-paid");
}

} // namespace
