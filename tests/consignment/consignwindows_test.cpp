// The consignment windows as rows: each is registered and in the menu,
// its texts, rights and templates exist, and it opens on a company
// database, lists its documents and runs a document through its bar.
#include "app/main.h"
#include "app/mainmenu.h"
#include "consignment/consignforms.h"
#include "consignment/frmconsign.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

TEST(ConsignRows, EveryWindowIsRegisteredInTheMenuWithItsTextsAndTemplates)
{
    registerconsignmentforms();
    const std::set<std::string> en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    for (const tconsignwindow *w : consignwindows()) {
        const tdocmode &m = *w->mode;
        SCOPED_TRACE(m.classname);
        EXPECT_TRUE(tmainfo::hasform(L(m.classname)));
        bool inmenu = false;
        for (const tmenuentry &e : mainmenuentries())
            inmenu = inmenu || e.windowclass == QLatin1String(m.classname);
        EXPECT_TRUE(inmenu);
        std::vector<const char *> keys{m.captionkey};
        for (const tconsignfield &f : w->header)
            keys.push_back(f.labelkey);
        for (const tdoclinecolumn &c : w->lines)
            keys.push_back(c.titlekey);
        for (const char *k : keys) {
            EXPECT_TRUE(en.count(k)) << k;
            EXPECT_TRUE(id.count(k)) << k;
        }
        const QString name = QString::fromLatin1(m.reporttemplate).section(u'/', 1);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/transaction/") + name + QLatin1String(lang)))
                << s(name) << lang;
    }
}

class ConsignWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) values ('S1','Consignor',"
                   "'GENERAL',1,'21.001','14.002','42.003','42.002','42.004','','2099-01-01')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,salesprice1,"
                   "inventoryacc,cogsacc,salesacc,consignrevenueacc) values ('P1','','Batik','PCS','PCS',1,0,5,8,"
                   "'13.001','51.001','41.001','41.001')");
        raw().exec("set foreign_key_checks=1");
        for (const char *r : {"033013", "034013", "035013"})
            setright(r, "True");
        registerconsignmentforms();
    }
};

TEST_F(ConsignWindows, EachWindowOpensListsAndClosesAndThePurchaseSavesThroughItsBar)
{
    for (const tconsignwindow *w : consignwindows()) {
        SCOPED_TRACE(w->mode->classname);
        auto win = std::make_unique<tfrmconsignfo>(*w);
        win->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        win->resize(1100, 700);
        EXPECT_EQ(s(win->objectName()), w->mode->objectname);
        EXPECT_TRUE(win->module().header()->active());
        EXPECT_EQ(win->wgrid != nullptr, !w->lines.empty());
        if (w->mode != &consignpurchasemode)
            continue;
        auto &m = win->modulekind<tconsignpurchasemodule>();
        win->wbuttonsdetail->donew();
        ASSERT_TRUE(m.sqlpurchase->editing());
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        EXPECT_FALSE(m.transid().isEmpty());
        m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
        EXPECT_EQ(s(win->wsuppliername->text()), "Consignor");
        m.sqlpurchasedetail->append();
        m.sqlpurchasedetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlpurchasedetail->fieldByName(L("purchaseqty"))->enterText(L("4"));
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("netamount"))->asFloat(), 20);
        win->wbuttonsdetail->dosave();
        EXPECT_TRUE(win->lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        EXPECT_EQ(raw().value("select concat_ws('/',transtype,invin,invvalue) from inventory"), "19/4/5");
    }
}

} // namespace
