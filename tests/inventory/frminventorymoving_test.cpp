// The stock moving window on a company database, driven through the button
// bar and the cells of its grid: a move entered and saved as a user does
// it, the send's file appearing only once the save committed, refusals
// shown with their texts, the list of each mode, deleting, and the printed
// document in both languages.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "inventory/frminventorymoving.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class MovingWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("insert into division (id,description,parent,isgroup,frminventoryid,retainedearningacc,"
                   "exchangerateacc) select 'BR','Branch','',0,'B/IN-%0:6.6d',retainedearningacc,exchangerateacc "
                   "from division where id='HO'");
        raw().exec("insert into departement (id,name,description,division,isactive) values "
                   "('BW','Branch store','','BR',1),('SH','Shop','','HO',1)");
        raw().exec("insert into account (id,name,accountgroup) values ('19.001','Transfers','13')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,inventoryacc) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,'13.001'),('P2','8991002','Shampoo','PCS','PCS',1,0,"
                   "'13.001')");
        for (const char *p : {"P1", "P2"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "invin,invvalue,reference,datereference,transtype) values ('PUR',now()-interval 1 "
                                   "day,'HO','WH','SUP','") +
                       p + "',20,500,'PUR','2026010100000001',1)");
        setright("020010", "True"); // numbers drawn from the division
    }
    void TearDown() override
    {
        kit::setsavefilehook({});
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    tfrminventorymovingfo &open(int mode)
    {
        delete w;
        w = new tfrminventorymovingfo(mode);
        w->approval().runmodal = [this](tfrmreqauhorityfo &) { // no supervisor answers
            ++approvalsasked;
            return 0;
        };
        w->choosefile = [this] { return file; };
        return *w;
    }
    kit::SqlQuery *header() { return w->module().sqlinventorymoving; }
    kit::SqlQuery *lines() { return w->module().sqlinventorymovingdetail; }
    bool enterheader(const char *field, const QString &value)
    {
        return header()->fieldByName(QString::fromLatin1(field))->enterText(value);
    }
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
    void line(const char *product, const char *qty)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        ASSERT_TRUE(cell("productid", QString::fromLatin1(product))) << product;
        ASSERT_TRUE(cell("qty", QString::fromLatin1(qty)));
    }
    // A new document from HO/WH to another location, typed as a user does.
    void newmove(const char *todivision, const char *todepartement, const char *account = nullptr)
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header()->editing());
        ASSERT_TRUE(enterheader("fromdivision", QStringLiteral("HO")));
        ASSERT_TRUE(enterheader("todivision", QString::fromLatin1(todivision)));
        header()->fieldByName(QStringLiteral("fromdepartement"))->enterText(QStringLiteral("WH"));
        header()->fieldByName(QStringLiteral("todepartement"))->enterText(QString::fromLatin1(todepartement));
        if (account) {
            ASSERT_TRUE(enterheader("accountid", QString::fromLatin1(account)));
        }
        enterheader("memo", QStringLiteral("to the shop"));
    }
    std::string count(const std::string &table, const std::string &where = "1")
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }
    tfrminventorymovingfo *w = nullptr;
    int approvalsasked = 0;
    QTemporaryDir dir;
    QString file = dir.path() + QStringLiteral("/send.zie");
};

// The source division preset and locked is never left: the save draws its
// number.
TEST_F(MovingWindow, ALockedPresetSourceDivisionGetsItsNumberWhenTheMoveIsSaved)
{
    setright("003002", "HO");
    setright("003003", "True");
    tfrminventorymovingfo &f = open(0);
    w->wbuttonsdetail->donew();
    ASSERT_EQ(s(header()->fieldByName(QStringLiteral("fromdivision"))->asString()), "HO");
    EXPECT_EQ(s(f.wtransid->text()), "");
    ASSERT_TRUE(enterheader("todivision", QStringLiteral("HO")));
    header()->fieldByName(QStringLiteral("fromdepartement"))->enterText(QStringLiteral("WH"));
    header()->fieldByName(QStringLiteral("todepartement"))->enterText(QStringLiteral("SH"));
    line("P1", "5");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(f.wtransid->text()), "I/IN-000001");
    EXPECT_EQ(count("inventorymovingdetail", "transid='I/IN-000001'"), "1");
    EXPECT_EQ(raw().value("select group_concat(concat(departement,':',invin-invout) order by id) from inventory where "
                          "transid='I/IN-000001'"),
              "WH:-5,SH:5");
}

TEST_F(MovingWindow, AMoveIsEnteredSavedAndShownReadOnly)
{
    tfrminventorymovingfo &f = open(0);
    EXPECT_EQ(s(f.windowTitle()), "Stock Transfer");
    newmove("HO", "SH");
    EXPECT_EQ(s(f.wtransid->text()), "I/IN-000001");
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("fromdepartement"))->asString()), "WH");
    line("8991001", "5"); // by its alias
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("productname"))->asString()), "Soap");
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("unit"))->asString()), "PCS");
    line("P2", "50"); // more than the 20 in stock: lowered, with its text
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("qty"))->asFloat(), 20);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(QStringLiteral("str_qtyadjusted"))));
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_FALSE(header()->editing());
    EXPECT_TRUE(f.wtransid->isReadOnly());
    // the saved document can be edited, deleted and printed at once
    for (dbbuttonty b : {dbb_new, dbb_edit, dbb_delete, dbb_print})
        EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(b)) << b;
    EXPECT_EQ(s(f.wamtitem->text()), "2");
    EXPECT_EQ(s(f.wsumqty->text()), "25");
    EXPECT_EQ(raw().value("select group_concat(concat(departement,':',productid,':',invin-invout) order by id) from "
                          "inventory where transid='I/IN-000001'"),
              "WH:P1:-5,SH:P1:5,WH:P2:-20,SH:P2:20");
    EXPECT_EQ(count("inventorymoving", "kind=0 and memo='to the shop'"), "1");

    // the send window lists none of the moves
    open(1);
    EXPECT_EQ(s(w->windowTitle()), "Send Product");
    EXPECT_EQ(header()->recordCount(), 0);
}

TEST_F(MovingWindow, RefusalsAreShownAndNothingIsSaved)
{
    open(0);
    struct Case {
        const char *what, *todivision, *todepartement, *account, *says;
    } const cases[] = {
        {"the same location", "HO", "WH", nullptr, "The goods must go to another location"},
        {"another division without an account", "BR", "BW", nullptr, "needs a cross-entry account"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newmove(c.todivision, c.todepartement, c.account);
        line("P1", "1");
        messages.clear();
        w->wbuttonsdetail->dosave();
        EXPECT_FALSE(w->lastsaveok());
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_NE(messages.last().indexOf(QString::fromLatin1(c.says)), -1) << s(messages.last());
        EXPECT_TRUE(header()->editing());
        w->wbuttonsdetail->docancel();
    }
    EXPECT_EQ(count("inventorymoving"), "0");
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), "0"); // the numbers went back
}

TEST_F(MovingWindow, ASendWritesItsFileOnlyOnceTheSaveCommitted)
{
    setright("020009", "False"); // editing saved documents needs an approval; a failed new one does not
    open(1);
    // the save dialog as the user sees it
    QStringList asked;
    w->choosefile = {};
    kit::setsavefilehook([&](const QString &caption, const QString &filter) {
        asked << caption + QStringLiteral(" | ") + filter;
        return file;
    });
    newmove("BR", "BW", "19.001");
    line("P1", "3");
    // the database refuses the lines at the end of the save
    raw().exec("create trigger zfail before insert on inventorymovingdetail for each row "
               "signal sqlstate '45000' set message_text='injected failure'");
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(header()->editing());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.last().indexOf(QStringLiteral("injected failure")), -1) << s(messages.last());
    EXPECT_EQ(approvalsasked, 0);
    raw().exec("drop trigger zfail");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(count("inventory", "transid='I/IN-000001'"), "1"); // only the goods leaving
    EXPECT_EQ(count("journaltrans", "jtid='I/IN-000001' and division='HO'"), "2");
    EXPECT_EQ(count("inventorymoving", "kind=1"), "1");

    // deleting needs the right; with it the document goes with its rows
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(approvalsasked, 1);
    EXPECT_EQ(count("inventorymoving"), "1");
    setright("020009", "True");
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(count("inventorymoving"), "0");
    EXPECT_EQ(count("inventory", "transid='I/IN-000001'"), "0");
    EXPECT_EQ(count("logtransactions", "fromtransaction=14 and summary like 'DELETE TRANSACTION => ID:I/IN-000001%'"),
              "1");
    EXPECT_TRUE(QFile::exists(file)); // a file once written is the receiver's
    kit::setsavefilehook({});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(s(asked.first()), "Save the shipment file | Zomrel inventory export (*.zie)");
}

TEST_F(MovingWindow, ImportedLinesAreEnteredAsTypedOnes)
{
    open(0);
    newmove("HO", "SH");
    const QString csv = dir.filePath(QStringLiteral("lines.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("product,quantity\n8991001,3\nP2,2\n"); // the first row names the columns
    }
    auto *im = w->findChild<texim *>(QStringLiteral("texim1"));
    ASSERT_TRUE(im);
    teximform2 *dlg = im->dialog();
    dlg->findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(csv);
    dlg->findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2); // ","
    dlg->btnopen_onexecute();
    ASSERT_EQ(dlg->dbimp().rows.size(), 2u);
    for (int r = 0; r < dlg->matchcount(); ++r)
        dlg->setmatch(r, -1);
    const kit::DataSet *d = lines();
    dlg->setmatch(d->fieldByName(QStringLiteral("productid"))->index(), 0);
    dlg->setmatch(d->fieldByName(QStringLiteral("qty"))->index(), 1);
    dlg->importallrow();
    EXPECT_EQ(dlg->importedrows(), 2);
    ASSERT_EQ(lines()->recordCount(), 2);
    std::vector<std::string> got;
    for (lines()->first(); !lines()->eof(); lines()->next())
        got.push_back(s(lines()->fieldByName(QStringLiteral("productid"))->asString() + u'|' +
                        lines()->fieldByName(QStringLiteral("productname"))->asString() + u'|' +
                        lines()->fieldByName(QStringLiteral("unit"))->asString() + u'|' +
                        lines()->fieldByName(QStringLiteral("qty"))->asString()));
    EXPECT_EQ(got, (std::vector<std::string>{"P1|Soap|PCS|3", "P2|Shampoo|PCS|2"}));
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(count("inventory", "transid='I/IN-000001' and departement='SH'"), "2");
}

TEST_F(MovingWindow, SerialsScannedOneAfterAnotherMakeALineEach)
{
    raw().exec("update company set usesnproduct=1");
    options->sqlcompany->refresh();
    for (const char *sn : {"SN-2", "SN-1"})
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,expireddate,invin,invvalue,reference,datereference,transtype) values "
                               "('PUR2',now()-interval 1 day,'HO','WH','SUP','P2','") +
                   sn + "','2027-01-31',1,800,'PUR2','2026010200000001',1)");
    open(0);
    w->batchsn->setChecked(true);
    newmove("HO", "SH");
    lines()->append();
    ASSERT_TRUE(cell("productid", QStringLiteral("P2")));
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("snproduct"))->asString()), "SN-1"); // proposed from stock
    for (const char *sn : {"SN-1", "SN-2"}) {
        SCOPED_TRACE(sn);
        ASSERT_TRUE(cell("snproduct", QString::fromLatin1(sn)));
        EXPECT_EQ(lines()->state(), kit::DataSetState::Insert); // the next line is waiting for its serial
    }
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',snproduct,':',expireddate,':',qty) order by id) "
                          "from inventorymovingdetail"),
              "P2:SN-1:2027-01-31:1,P2:SN-2:2027-01-31:1");
    EXPECT_EQ(count("inventory", "transid='I/IN-000001' and departement='SH' and snproduct like 'SN-%'"), "2");
}

TEST_F(MovingWindow, TheDocumentPrintsInBothLanguages)
{
    open(0);
    newmove("HO", "SH");
    line("P1", "4");
    line("P2", "2");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    auto *report = w->findChild<kelvo::TKelvo *>(QStringLiteral("TKelvo1"));
    ASSERT_TRUE(report);
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &k, kelvo::printdestinationty d, bool) { return k.printpages(d, false); };
    kelvo::setkelvooutputs(outputs);
    for (const char *language : {"EN", "ID"}) {
        SCOPED_TRACE(language);
        report->setreportfilename(zomreltest::sourcePath("/data/transaction/InventoryMoving-") +
                                  QString::fromLatin1(language) + QStringLiteral(".kvo"));
        report->PrintDestination = kelvo::pd_PDF;
        report->OutputFileName = dir.filePath(QStringLiteral("moving-%1.pdf").arg(QString::fromLatin1(language)));
        w->printrecord(*w->wbuttonsdetail);
        QFile pdf(report->OutputFileName);
        ASSERT_TRUE(pdf.exists());
        EXPECT_GT(pdf.size(), 1000);
        if (qEnvironmentVariableIsSet("ZOMREL_KEEP_PRINT"))
            QFile::copy(pdf.fileName(), qEnvironmentVariable("ZOMREL_KEEP_PRINT") + QStringLiteral("-") +
                                            QString::fromLatin1(language) + QStringLiteral(".pdf"));
    }
    kelvo::setkelvooutputs(saved);
}

} // namespace
