// The lines of a stock count as the keys fill them, each figure worked by
// hand: on record in the head office's store 10 of A (its store cost 6,
// its own 5), 10 pieces of B (no store cost: its own 7) and 4 of C, and a
// service S:
// - A counted 8: 2 out, worth 12;
// - B counted 1 box of 12: 2 pieces in, worth 14;
// - C counted 4: nothing in or out; S counted 5: nothing either;
// - A typed again is asked about, No empties the code; a code nobody has
//   is named with the not-found text and refused;
// - the footer counts the four lines and sums them;
// - the group's goods filled in after the question, No keeping the lines
//   typed (the service left out), Yes replacing them;
// - another store chosen shows its own lines, none, and the main store's
//   wait as typed for the count's save.
#include "app/langtexts.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/engine/inventoryadjust.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class StockCountLinesWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("update company set usesnproduct=0"); // a product on two lines is asked about
        exec("insert into productgroup (id,name,parent,isgroup,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,"
             "salesreturnacc,consignrevenueacc,consignexpenseacc) values ('CNTG','Counted goods','',0,'13.001',"
             "'21.004','51.001','41.001','41.002','41.003','41.004','51.002')");
        foodproduct("CNA", "8990007000011", "Count A", 5, 0, 0);
        foodproduct("CNB", "8990007000028", "Count B", 7, 0, 0);
        foodproduct("CNC", "8990007000035", "Count C", 3, 0, 0);
        foodproduct("SVC1", "8990007000042", "Count service", 50, 1, 0);
        exec("update product set productgroup='CNTG' where id in ('CNA','CNB','CNC','SVC1')");
        exec("insert into productmanagement (id,divisionid,departementid,productid,costprice) values "
             "(concat(rpad('HO',10,' '),rpad('WH',10,' '),'CNA'),'HO','WH','CNA',6)");
        exec("insert into departement (id,name,description,division,isactive) values ('XTRA','Extra store','','HO',1)");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
             "('I/PI-K00001','2026-01-02 09:00:00','HO','WH','V0001','CNA','',10,0,5,'I/PI-K00001',"
             "'2026010232400000',1,'',0,'x',''),"
             "('I/PI-K00002','2026-01-02 09:00:00','HO','WH','V0001','CNB','',10,0,7,'I/PI-K00002',"
             "'2026010232400001',1,'',0,'x',''),"
             "('I/PI-K00003','2026-01-02 09:00:00','HO','WH','V0001','CNC','',4,0,3,'I/PI-K00003',"
             "'2026010232400002',1,'',0,'x','')");
    }
    // The lines as the grid's dataset holds them: product recorded /
    // physical unit @ cost in inqty=invalue out outqty=outvalue.
    static std::vector<std::string> shown(kit::DataSet *l)
    {
        std::vector<std::string> out;
        const auto n = [l](const char *f) { return QString::number(l->fieldByName(Q(f))->asFloat()); };
        for (l->first(); !l->eof(); l->next())
            out.push_back(s(l->fieldByName(Q("productid"))->asString() + u' ' + n("recorded") + u'/' + n("physical") +
                            u' ' + l->fieldByName(Q("unit"))->asString() + u'@' + n("cogs") + QStringLiteral(" in ") +
                            n("inqty") + u'=' + n("invalue") + QStringLiteral(" out ") + n("outqty") + u'=' +
                            n("outvalue")));
        return out;
    }
    static std::string footer(tfrminventoryadjustfo *w)
    {
        return s(QStringList{w->wamtitem->text(), w->wamtrecorded->text(), w->wamtphysical->text(), w->wamtin->text(),
                             w->wamtinvalue->text(), w->wamtout->text(), w->wamtoutvalue->text()}
                     .join(u'|'));
    }
};

TEST_F(StockCountLinesWalk, EachLineTurnsItsCountIntoWhatComesInOrGoesOutAtItsCost)
{
    start();
    auto *w = openmenu<tfrminventoryadjustfo>("product|inventoryadjust");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    kit::SqlQuery *h = w->module().sqlinventoryadjust;
    kit::SqlQuery *l = w->module().sqlinventoryadjustdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("id"))->asString());

    struct Line {
        const char *product, *physical, *unit;
    } typed[] = {{"CNA", "8", nullptr}, {"CNB", "1", "BOX"}, {"CNC", "4", nullptr}, {"SVC1", "5", nullptr}};
    for (const Line &x : typed) {
        SCOPED_TRACE(x.product);
        newline(w->wgrid);
        const int row = l->currentDisplayRow();
        ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q(x.product))) << s(messages.join(u'\n'));
        if (x.unit) {
            ASSERT_TRUE(typecell(w->wgrid, row, "unit", Q(x.unit)));
        }
        ASSERT_TRUE(typecell(w->wgrid, row, "physical", Q(x.physical)));
    }
    // A again: asked, No empties the code; a code nobody has is refused
    newline(w->wgrid);
    messages.clear();
    answer = QMessageBox::No;
    typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("CNA"));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_duplicateid"))));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
    messages.clear();
    typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("NOPE"));
    EXPECT_EQ(s(messages.join(u'|')), "NOPE" + s(getstr(Q("str_productnotfound"))));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
    // the grid left: the line without a product goes
    activate(w);
    w->wproductgroup->setFocus();
    QApplication::processEvents();
    answer = QMessageBox::Yes;

    const std::vector<std::string> four = {
        "CNA 10/8 PCS@6 in 0=0 out 2=12",
        "CNB 10/1 BOX@7 in 2=14 out 0=0",
        "CNC 4/4 PCS@3 in 0=0 out 0=0",
        "SVC1 0/5 PCS@50 in 0=0 out 0=0",
    };
    EXPECT_EQ(shown(l), four);
    EXPECT_EQ(footer(w), "4|24.0|18.0|2.0|14.0|2.0|12.0");

    // the group's goods filled in: No keeps the lines typed
    for (int i = 0; i < w->wproductgroup->count() && !w->wproductgroup->currentText().contains(Q("Counted")); ++i)
        key(w, Qt::Key_Down);
    ASSERT_TRUE(w->wproductgroup->currentText().contains(Q("Counted"))) << s(w->wproductgroup->currentText());
    messages.clear();
    answer = QMessageBox::No;
    QTest::mouseClick(w->btnfill, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_emptyexistingrecord"))));
    std::vector<std::string> seven = four;
    for (const char *more : {"CNA 10/0 PCS@6 in 0=0 out 10=60", "CNB 10/0 PCS@7 in 0=0 out 10=70",
                             "CNC 4/0 PCS@3 in 0=0 out 4=12"})
        seven.push_back(more);
    std::vector<std::string> filled = shown(l);
    std::sort(filled.begin() + 4, filled.end());
    EXPECT_EQ(filled, seven);
    // Yes: the group's goods alone
    messages.clear();
    answer = QMessageBox::Yes;
    QTest::mouseClick(w->btnfill, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_emptyexistingrecord"))));
    filled = shown(l);
    std::sort(filled.begin(), filled.end());
    EXPECT_EQ(filled, std::vector<std::string>(seven.begin() + 4, seven.end()));
    EXPECT_EQ(footer(w), "3|24.0|0.0|0.0|0.0|24.0|142.0");

    // another store chosen: its own lines (none) shown, the main store's
    // kept as typed, saved with the count by F3
    ASSERT_GE(w->wdepartement->model()->rowCount(), 2);
    messages.clear();
    ASSERT_TRUE(clickcell(w->wdepartement, 1, 0));
    settle();
    EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->module().departement()), "XTRA");
    EXPECT_EQ(l->recordCount(), 0);
    EXPECT_EQ(s(w->wamtitem->text()), "0");
    ASSERT_TRUE(clickcell(w->wdepartement, 0, 0));
    settle();
    EXPECT_EQ(l->recordCount(), 3);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(departement,':',productid,':',0e0+recorded,'/',0e0+physical,':',"
                    "0e0+outqty,'=',0e0+outvalue) order by productid) from inventoryadjustdetail where transid='" +
                    id + "'"),
              "WH:CNA:10/0:10=60,WH:CNB:10/0:10=70,WH:CNC:4/0:4=12");
}

} // namespace
