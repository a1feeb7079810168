// The stock document reports through the program, as the storekeeper reads
// the first half of March: the movings from the head office's warehouse to
// the branch, the goods taken out of stock with their cost, the posted
// stock counts, the assemblies; the stock on hand as of a day in its three
// forms; and the purchasing side: the purchases per division and shipment,
// the order, receipt and requisition lines, the purchases per brand and per
// group, and the stock kept of each invoice's goods. Each window is opened
// from the menu, its filters typed with the keys, the report printed to a
// PDF file and read back; every figure is worked by hand from the fixture.
#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/frmselectcommon.h"
#include "kit/db/field.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/kelvodesign.h"
#include "kit/db/sqlquery.h"
#include "reports/products/stockmovementframe.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchases/purchasereports.h"
#include "reports/reportframe.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <deque>
#include <iostream>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class StockDocReportWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("sdr") + QString::number(::getpid());
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A report window opened from its menu entry; null when the entry is
    // not usable or no window came.
    template <class W = treportframefo> W *openreport(const char *path, const char *unit)
    {
        QAction *a = main->mainmenu()->find(QLatin1String(path));
        EXPECT_NE(a, nullptr) << path;
        if (!a || !a->isVisible() || !a->isEnabled())
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        auto *w = qobject_cast<W *>(main->findChild<treportframefo *>(QLatin1String(unit) + QStringLiteral("fo")));
        if (w) {
            activate(w);
            w->setFocus();
        }
        return w;
    }
    // The window closed by its close button, the question answered Yes,
    // then opened again from the menu.
    template <class W = treportframefo> W *reopen(W *w, const char *path, const char *unit)
    {
        QPointer<W> open(w);
        answer = QMessageBox::Yes;
        activate(w->btncancel);
        QTest::mouseClick(w->btncancel, Qt::LeftButton);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(!open || !open->isVisible()) << unit;
        return openreport<W>(path, unit);
    }
    bool usable(const char *path)
    {
        QAction *a = main->mainmenu()->find(QLatin1String(path));
        return a && a->isVisible() && a->isEnabled();
    }
    void range(treportframefo *w, QDate from = QDate(2026, 3, 1), QDate to = QDate(2026, 3, 15))
    {
        typedate(w, w->wdate1, from);
        typedate(w, w->wdate2, to);
    }
    // A text typed into a filter box over what it held (an empty text
    // clears it by Delete), and Tab.
    void typein(treportframefo *w, QLineEdit *box, const char *text)
    {
        type(box, Q(text));
        if (!*text)
            QTest::keyClick(box, Qt::Key_Delete);
        key(w, Qt::Key_Tab);
    }
    // The rows of a dataset, the named fields of each joined by "/", the
    // rows by " | ".
    static std::string rows(kit::DataSet *m, const QStringList &fields)
    {
        QStringList out;
        if (!m || !m->active())
            return {};
        for (m->first(); !m->eof(); m->next()) {
            QStringList row;
            for (const QString &f : fields) {
                kit::Field *field = m->fieldByName(f);
                row << (field->isNull() ? Q("null") : field->asString());
            }
            out << row.join(u'/');
        }
        return s(out.join(Q(" | ")));
    }
    // The report folder made this walk's own: a copy of the shipped one,
    // which a designer may write.
    void ownreports()
    {
        const QString reports = appdir.filePath(Q("report"));
        if (!QFileInfo(reports).isSymLink())
            return;
        const QString staged = QFile::symLinkTarget(reports);
        ASSERT_TRUE(QFile::remove(reports));
        ASSERT_TRUE(QDir().mkpath(reports));
        for (const QString &f : QDir(staged).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(staged + u'/' + f, reports + u'/' + f)) << s(f);
    }
    // The report folder made this walk's own, and the line under the title of the template `name` (its range)
    // made to print `expression`, as a shop lays out a template of its own.
    void ownreport(const char *name, const QString &expression)
    {
        ownreports();
        const QString reports = appdir.filePath(Q("report"));
        QFile f(reports + u'/' + Q(name) + Q("-EN.kvo"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        f.close();
        bool done = false;
        for (QString &l : lines)
            if (!done && l.trimmed().startsWith(Q("Expression = ")) && l.contains(Q("v.FromDate"))) {
                l = l.left(l.indexOf(u'E')) + Q("Expression = '") + QString(expression).replace(u'\'', Q("''")) +
                    u'\'';
                done = true;
            }
        ASSERT_TRUE(done) << name;
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8());
    }
    // The line `ownreport` made, as printed in `text`: what follows `mark`.
    static std::string printedline(const QString &text, const char *mark)
    {
        for (const QString &l : text.split(u'\n'))
            if (l.contains(Q(mark)))
                return s(l.mid(l.indexOf(Q(mark)) + int(qstrlen(mark))).trimmed());
        return "(no line " + std::string(mark) + ")";
    }
    void movingsandoutgoings();
    void countsandassemblies();
    void purchases();
    void purchasedocuments();
    void stockledger();
    QString clerk;
    const QString clerkpw = QStringLiteral("Clerk-pw1");
};

// Movings: two from the warehouse to the branch on the 10th (the later
// one first in the table), one on the 20th, one whose source has no
// departement, one back from the branch on the 14th, one on the 13th
// whose lines were never entered. Goods taken out: two
// with the memo "damaged", one "damaged goods", one at the branch.
void StockDocReportWalk::movingsandoutgoings()
{
    struct Moving {
        const char *id, *date, *time, *fromdiv, *fromdept, *todiv, *todept;
    } const movings[] = {
        {"I/IM-W00001", "2026-03-10", "10:00:00", "HO", "WH", "BR", "BRS"},
        {"I/IM-W00002", "2026-03-10", "08:00:00", "HO", "WH", "BR", "BRS"},
        {"I/IM-W00003", "2026-03-20", "09:00:00", "HO", "WH", "BR", "BRS"},
        {"I/IM-W00004", "2026-03-12", "09:00:00", "HO", "", "BR", "BRS"},
        {"I/IM-W00005", "2026-03-14", "09:00:00", "BR", "BRS", "HO", "WH"},
        {"I/IM-W00006", "2026-03-13", "09:00:00", "HO", "WH", "BR", "BRS"}, // no lines
    };
    for (const Moving &m : movings)
        exec(std::string("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,"
                         "todivision,todepartement,memo,accountid) values ('") + m.id + "','" + m.date + "','" + m.time +
             "','" + m.fromdiv + "','" + m.fromdept + "','" + m.todiv + "','" + m.todept + "','','13.001')");
    exec("insert into inventorymovingdetail (transid,productid,unit,qty) values "
         "('I/IM-W00001','P0001','PCS',5),('I/IM-W00001','P0003','BOX',2),('I/IM-W00001','P0003','PCS',6),"
         "('I/IM-W00002','P0001','PCS',4),('I/IM-W00003','P0001','PCS',100),('I/IM-W00004','P0001','PCS',7),"
         "('I/IM-W00005','P0002','PCS',1)");
    exec("insert into inventoryout (id,transdate,transtime,division,departement,memo) values "
         "('I/IO-W00001','2026-03-11 10:00:00','10:00:00','HO','WH','damaged'),"
         "('I/IO-W00002','2026-03-12 10:00:00','10:00:00','HO','WH','damaged goods'),"
         "('I/IO-W00003','2026-03-12 11:00:00','11:00:00','BR','BRS','')");
    exec("insert into inventoryoutdetail (transid,productid,unit,qty,cogs) values "
         "('I/IO-W00001','P0001','PCS',2,120000),('I/IO-W00001','P0001','PCS',1,60000),"
         "('I/IO-W00002','P0001','PCS',1,60000),('I/IO-W00002','P0005','PCS',3,75000),"
         "('I/IO-W00003','P0005','PCS',1,25000)");
}

const QStringList sums{Q("productid"), Q("unit"), Q("sumqty")};

TEST_F(StockDocReportWalk, MovingsAndGoodsTakenOutSumPerProductAndUnitAndListPerDocument)
{
    movingsandoutgoings();
    start();

    // the movings of the 1st to the 15th: the 20th's is out of the range,
    // the one from no departement is left out with the places all open;
    // the rice 5 + 4, the noodles apart in boxes and in pieces; the moving
    // without lines one empty group
    auto *mv = openreport<tstockmovementfo>("product|reports|repinventorymovingsummary", "repinventorymoving");
    ASSERT_NE(mv, nullptr) << s(messages.join(u'\n'));
    range(mv);
    QString printed = printtopdf(mv->btnprocess, Q("walk-stockdoc-moving"));
    EXPECT_EQ(rows(mv->mainquery(), sums),
              "null/null/null | P0001/PCS/9 | P0002/PCS/1 | P0003/BOX/2 | P0003/PCS/6");
    // two boxes of twelve read as 24 pieces
    EXPECT_TRUE(printed.simplified().contains(Q("Instant noodles BOX 2 24 Pieces"))) << s(printed);
    // from the head office only: the oil came the other way
    typein(mv, mv->wfromdivision, "HO");
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-ho"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "null/null/null | P0001/PCS/9 | P0003/BOX/2 | P0003/PCS/6");
    // into the warehouse: only the oil
    typein(mv, mv->wfromdivision, "");
    typein(mv, mv->wtodepartement, "WH");
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-wh"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "P0002/PCS/1");
    // the noodles alone, by their group's prefix in lower case: the food
    typein(mv, mv->wtodepartement, "");
    typein(mv, mv->listedit(F::product), "P0003");
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-noodles"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "P0003/BOX/2 | P0003/PCS/6");
    typein(mv, mv->listedit(F::product), "group=elec");
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-elec"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "");
    // a division the user does not have is dropped from the box
    typein(mv, mv->listedit(F::product), "");
    typein(mv, mv->wfromdivision, "ZZ;BR");
    EXPECT_EQ(mv->wfromdivision->text(), Q("BR"));
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-br"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "P0002/PCS/1");
    // the filter column top to bottom: the dates, the places the goods
    // left and reached, the product
    QList<QWidget *> column{mv->wdate1,          mv->wdate2,      mv->wfromdivision, mv->wfromdepartement,
                            mv->wtodivision,     mv->wtodepartement, mv->listedit(F::product)};
    for (int i = 1; i < column.size(); ++i)
        EXPECT_LT(column[i - 1]->mapTo(mv, QPoint()).y(), column[i]->mapTo(mv, QPoint()).y()) << i;
    // the places are kept for the next opening, the dates are not
    typein(mv, mv->wtodepartement, "BRS");
    mv = reopen(mv, "product|reports|repinventorymovingsummary", "repinventorymoving");
    ASSERT_NE(mv, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(mv->wfromdivision->text(), Q("BR"));
    EXPECT_EQ(mv->wtodepartement->text(), Q("BRS"));
    EXPECT_NE(mv->wdate1->date(), QDate(2026, 3, 1));
    typein(mv, mv->wfromdivision, "");
    typein(mv, mv->wtodepartement, "");

    // the same movings document by document: the 10th's in their order of
    // time, the 13th's without lines, then the 14th's
    auto *doc = openreport<tstockmovementfo>("product|reports|repinventorymoving", "repinventorymovingpertrans");
    ASSERT_NE(doc, nullptr) << s(messages.join(u'\n'));
    range(doc);
    printed = printtopdf(doc->btnprocess, Q("walk-stockdoc-movingdocs"));
    EXPECT_EQ(rows(doc->masterquery(), {Q("id"), Q("fromdivision"), Q("todivision")}),
              "I/IM-W00002/HO/BR | I/IM-W00001/HO/BR | I/IM-W00006/HO/BR | I/IM-W00005/BR/HO");
    EXPECT_LT(printed.indexOf(Q("I/IM-W00002")), printed.indexOf(Q("I/IM-W00001"))) << s(printed);
    EXPECT_FALSE(printed.contains(Q("I/IM-W00004"))) << s(printed);
    typein(doc, doc->wtodivision, "HO");
    printtopdf(doc->btnprocess, Q("walk-stockdoc-movingdocs-ho"));
    EXPECT_EQ(rows(doc->masterquery(), {Q("id")}), "I/IM-W00005");

    // the goods taken out, with their cost, at the user's own division (the
    // head office, the window's preset): the rice 2 + 1 + 1 for 120,000 +
    // 60,000 + 60,000, the coffee 3 for 75,000
    const QStringList outsums{Q("productid"), Q("unit"), Q("sumqty"), Q("sumcogs")};
    auto *out = openreport<tstockmovementfo>("product|reports|repinventoryout", "repinventoryout");
    ASSERT_NE(out, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(out->listedit(F::division)->text(), Q("HO"));
    range(out);
    printed = printtopdf(out->btnprocess, Q("walk-stockdoc-out"));
    EXPECT_EQ(rows(out->mainquery(), outsums), "P0001/PCS/4/240000 | P0005/PCS/3/75000");
    EXPECT_TRUE(printed.contains(Q("240,000"))) << s(printed);
    // every division: the branch's coffee 1 for 25,000 with them
    typein(out, out->listedit(F::division), "");
    printtopdf(out->btnprocess, Q("walk-stockdoc-out-all"));
    EXPECT_EQ(rows(out->mainquery(), outsums), "P0001/PCS/4/240000 | P0005/PCS/4/100000");
    // the memo matched whole: "damaged goods" is another
    typein(out, out->wmemo, "damaged");
    printtopdf(out->btnprocess, Q("walk-stockdoc-out-memo"));
    EXPECT_EQ(rows(out->mainquery(), outsums), "P0001/PCS/3/180000");
    typein(out, out->wmemo, "");
    typein(out, out->listedit(F::division), "BR");
    printtopdf(out->btnprocess, Q("walk-stockdoc-out-br"));
    EXPECT_EQ(rows(out->mainquery(), outsums), "P0005/PCS/1/25000");
    shot("walk-stockdoc-out");

    // a clerk who may not see costs, nor the movings per document
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("020002"), Q("False")}, {QStringLiteral("101007"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    EXPECT_FALSE(usable("product|reports|repinventorymoving"));
    EXPECT_TRUE(usable("product|reports|repinventorymovingsummary"));
    out = openreport<tstockmovementfo>("product|reports|repinventoryout", "repinventoryout");
    ASSERT_NE(out, nullptr) << s(messages.join(u'\n'));
    range(out);
    typein(out, out->listedit(F::division), "");
    printed = printtopdf(out->btnprocess, Q("walk-stockdoc-out-clerk"));
    EXPECT_EQ(rows(out->mainquery(), outsums), "P0001/PCS/4/0 | P0005/PCS/4/0");
    EXPECT_FALSE(printed.contains(Q("240,000"))) << s(printed);
}

// Stock counts of the head office's warehouse: two posted in the range
// (the rice counted 8 of 10 at 60,000, then 9 of 8 at 50,000; the noodles
// 2 boxes of 1 at 30,000), one not posted, one posted after the range.
// Assemblies: coffee packs made of rice and oil on the 8th, a lamp box of
// noodles late on the 15th, one more just after midnight; one coffee pack
// taken apart on the 9th.
void StockDocReportWalk::countsandassemblies()
{
    exec("insert into inventoryadjust (id,transdate,transtime,division,posted,usercreate) values "
         "('I/IA-W00001','2026-03-05','09:00:00','HO',1,'admin'),('I/IA-W00002','2026-03-12','09:00:00','HO',1,'admin'),"
         "('I/IA-W00003','2026-03-13','09:00:00','HO',0,'admin'),('I/IA-W00004','2026-03-20','09:00:00','HO',1,'admin')");
    exec("insert into inventoryadjustdetail (transid,division,departement,productid,unit,recorded,physical,cogs,inqty,"
         "invalue,outqty,outvalue) values "
         "('I/IA-W00001','HO','WH','P0001','PCS',10,8,60000,0,0,2,120000),"
         "('I/IA-W00002','HO','WH','P0001','PCS',8,9,50000,1,50000,0,0),"
         "('I/IA-W00002','HO','WH','P0003','BOX',1,2,30000,1,30000,0,0),"
         "('I/IA-W00003','HO','WH','P0001','PCS',9,20,60000,11,660000,0,0),"
         "('I/IA-W00004','HO','WH','P0001','PCS',9,5,60000,0,0,4,240000)");
    exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty,cogs) values "
         "('I/AS-W00001','2026-03-08 10:00:00','10:00:00','HO','WH','P0005','PCS',2,50000),"
         "('I/AS-W00002','2026-03-15 23:30:00','23:30:00','HO','WH','P0006','BOX',1,15000),"
         "('I/AS-W00003','2026-03-16 00:00:00','00:00:00','HO','WH','P0005','PCS',1,25000)");
    exec("insert into productassembledetail (transid,productid,unit,qty,cogs,subtotal) values "
         "('I/AS-W00001','P0001','PCS',1,30000,30000),('I/AS-W00001','P0002','PCS',1,20000,20000),"
         "('I/AS-W00002','P0003','PCS',2,2500,5000),('I/AS-W00003','P0001','PCS',1,25000,25000)");
    // and a coffee pack taken apart again on the 9th
    exec("insert into productdisassemble (id,transdate,transtime,division,departement,productid,unit,qty,cogs) values "
         "('I/DS-W00001','2026-03-09 10:00:00','10:00:00','HO','WH','P0005','PCS',1,25000)");
    exec("insert into productdisassembledetail (transid,productid,unit,qty,cogs,subtotal) values "
         "('I/DS-W00001','P0001','PCS',1,15000,15000),('I/DS-W00001','P0002','PCS',1,10000,10000)");
}

TEST_F(StockDocReportWalk, PostedCountsAddUpPerProductAndUnitAndAssembliesListTheirLines)
{
    countsandassemblies();
    start();

    // the rice: cost (60,000 + 50,000) / 2, counted 10 + 8 and found
    // 8 + 9, 1 in for 50,000, 2 out for 120,000: -1 and -70,000; the
    // noodles 1 box in for 30,000
    const QStringList adjust{Q("division"),  Q("departement"), Q("productid"), Q("unit"),     Q("avgcogs"),
                             Q("sumrecorder"), Q("sumphysical"), Q("sumin"),   Q("suminvalue"), Q("sumout"),
                             Q("sumoutvalue"), Q("adjustqty"),  Q("adjustvalue")};
    auto *adj = openreport<tstockmovementfo>("product|reports|repinventoryadjust", "repinventoryadjust");
    ASSERT_NE(adj, nullptr) << s(messages.join(u'\n'));
    range(adj);
    QString printed = printtopdf(adj->btnprocess, Q("walk-stockdoc-adjust"));
    EXPECT_EQ(rows(adj->mainquery(), adjust), "HO/WH/P0001/PCS/55000/18/17/1/50000/2/120000/-1/-70000 | "
                                               "HO/WH/P0003/BOX/30000/1/2/1/30000/0/0/1/30000");
    // the value -70,000 + 30,000; two boxes counted read as 24 pieces
    EXPECT_TRUE(printed.simplified().contains(Q("Total -40,000"))) << s(printed);
    EXPECT_TRUE(printed.simplified().contains(Q("30,000 30,000 24 Pieces"))) << s(printed);
    // the noodles alone, by their group
    typein(adj, adj->listedit(F::product), "GROUP=ELEC;food");
    printtopdf(adj->btnprocess, Q("walk-stockdoc-adjust-groups"));
    EXPECT_EQ(rows(adj->mainquery(), {Q("productid")}), "P0001 | P0003");
    typein(adj, adj->listedit(F::product), "P0003");
    printtopdf(adj->btnprocess, Q("walk-stockdoc-adjust-noodles"));
    EXPECT_EQ(rows(adj->mainquery(), {Q("productid"), Q("sumphysical")}), "P0003/2");
    // another user's counts: none
    typein(adj, adj->listedit(F::product), "");
    typein(adj, adj->listedit(F::usercreate), "nobody");
    printtopdf(adj->btnprocess, Q("walk-stockdoc-adjust-user"));
    EXPECT_EQ(rows(adj->mainquery(), {Q("productid")}), "");
    typein(adj, adj->listedit(F::usercreate), "");

    // the assemblies of the 1st to the 15th: the one late on the 15th in,
    // the one after midnight out; ordered by the assembled product
    const QStringList header{Q("id"), Q("productid"), Q("unit"), Q("qty"), Q("cogs")};
    auto *as = openreport<trepproductassemblyfo>("product|reports|repassembleproduct", "repproductassemble");
    ASSERT_NE(as, nullptr) << s(messages.join(u'\n'));
    range(as);
    printed = printtopdf(as->btnprocess, Q("walk-stockdoc-assembly"));
    EXPECT_EQ(rows(as->masterquery(), header), "I/AS-W00001/P0005/PCS/2/50000 | I/AS-W00002/P0006/BOX/1/15000");
    // the lines of the last document printed
    EXPECT_EQ(rows(as->mainquery(), {Q("productid"), Q("qty"), Q("cogs"), Q("subtotal")}), "P0003/2/2500/5000");
    EXPECT_TRUE(printed.simplified().contains(Q("Cooking oil 2 l 1 PCS 20,000 20,000"))) << s(printed);
    // the lamp box assembled, through its pieces
    EXPECT_TRUE(printed.simplified().contains(Q("LED lamp 10 W 1 BOX 12 Pieces"))) << s(printed);
    for (const char *t : {"I/AS-W00001", "I/AS-W00002", "Rice 5 kg", "Cooking oil 2 l", "Instant noodles"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << "\n" << s(printed);
    EXPECT_FALSE(printed.contains(Q("I/AS-W00003"))) << s(printed);
    // by the assembled product's group, in lower case: the lamp
    typein(as, as->wproduct2, "group=elec");
    printtopdf(as->btnprocess, Q("walk-stockdoc-assembly-elec"));
    EXPECT_EQ(rows(as->masterquery(), {Q("id")}), "I/AS-W00002");
    // the lines' product picks lines, not documents: the lamp box is
    // listed without its noodles
    typein(as, as->wproduct2, "");
    typein(as, as->listedit(F::product), "P0002");
    printed = printtopdf(as->btnprocess, Q("walk-stockdoc-assembly-oil"));
    EXPECT_EQ(rows(as->masterquery(), {Q("id")}), "I/AS-W00001 | I/AS-W00002");
    EXPECT_TRUE(printed.contains(Q("Cooking oil 2 l"))) << s(printed);
    EXPECT_FALSE(printed.contains(Q("Rice 5 kg")) || printed.contains(Q("Instant noodles"))) << s(printed);
    typein(as, as->listedit(F::product), "");
    // its twin over the documents that take a product apart
    auto *ds = openreport<trepproductassemblyfo>("product|reports|repdisassembleproduct", "repproductdisassemble");
    ASSERT_NE(ds, nullptr) << s(messages.join(u'\n'));
    range(ds);
    printed = printtopdf(ds->btnprocess, Q("walk-stockdoc-disassembly"));
    EXPECT_EQ(rows(ds->masterquery(), header), "I/DS-W00001/P0005/PCS/1/25000");
    EXPECT_EQ(rows(ds->mainquery(), {Q("productid"), Q("qty"), Q("cogs"), Q("subtotal")}),
              "P0001/1/15000/15000 | P0002/1/10000/10000");
    EXPECT_TRUE(printed.simplified().contains(Q("Rice 5 kg 1 PCS 15,000 15,000"))) << s(printed);

    // a clerk who may not see costs, nor the stock counts
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("020002"), Q("False")}, {QStringLiteral("101010"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    EXPECT_FALSE(usable("product|reports|repinventoryadjust"));
    as = openreport<trepproductassemblyfo>("product|reports|repassembleproduct", "repproductassemble");
    ASSERT_NE(as, nullptr) << s(messages.join(u'\n'));
    range(as);
    printtopdf(as->btnprocess, Q("walk-stockdoc-assembly-clerk"));
    EXPECT_EQ(rows(as->masterquery(), header), "I/AS-W00001/P0005/PCS/2/0 | I/AS-W00002/P0006/BOX/1/0");
    EXPECT_EQ(rows(as->mainquery(), {Q("productid"), Q("qty"), Q("cogs"), Q("subtotal"), Q("costprice")}),
              "P0003/2/0/0/0");
    // both product boxes are kept for the next opening
    typein(as, as->wproduct2, "P0006");
    typein(as, as->listedit(F::product), "P0003");
    as = reopen(as, "product|reports|repassembleproduct", "repproductassemble");
    ASSERT_NE(as, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(as->wproduct2->text(), Q("P0006"));
    EXPECT_EQ(as->listedit(F::product)->text(), Q("P0003"));
}

// The stock adjustment report prints the filters as it hands them (its
// departement preset, the user typed), then is closed with its preview and
// its designer docked in it: No to the question keeps all three; Yes closes the
// designer first (the last docked), which asks for its unsaved change:
// Cancel there keeps the designer with its change, and the window with
// it; No lets the change go, and the preview and the window follow. The
// template is as it was, and the filters come back at the next opening.
TEST_F(StockDocReportWalk, ClosingTheAdjustmentReportClosesItsPreviewAndDesignerFirstAndLosesNothing)
{
    countsandassemblies();
    ownreport("InventoryAdjust",
              Q("'filters:' + DateTimeToString('dd-mm-yyyy', v.FromDate) + '|' + DateTimeToString('dd-mm-yyyy', "
                "v.ToDate) + '|' + v.Division + '|' + v.Departement + '|' + v.UserCreate + '|' + v.UserEdit"));
    const QString tmpl = appdir.filePath(Q("report/InventoryAdjust-EN.kvo"));
    const auto readall = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray shipped = readall(tmpl);
    ASSERT_FALSE(shipped.isEmpty());
    start();
    const char *path = "product|reports|repinventoryadjust", *unit = "repinventoryadjust";
    treportframefo *w = openreport<tstockmovementfo>(path, unit);
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    typein(w, w->listedit(F::product), "P0003");
    // the filters as the window hands them: the departement its preset,
    // no product among them
    typein(w, w->listedit(F::usercreate), "admin");
    const QString printed = printtopdf(w->btnprocess, Q("walk-stockdoc-adjust-variables"));
    EXPECT_EQ(rows(w->mainquery(), {Q("productid"), Q("sumphysical")}), "P0003/2");
    EXPECT_EQ(printedline(printed, "filters:"), "01-03-2026|15-03-2026|HO|WH|admin|");
    // Process and the action dialog's entry taken with OK
    const auto sendto = [&](const char *entry) {
        bool chosen = false, answered = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            if (!chooseaction(modal, entry, &chosen))
                return false;
            QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
            answered = true;
            return true;
        }, 100, &looking);
        QTimer watchdog; // a box left open fails the step and goes
        watchstuck(watchdog, true, 3000);
        activate(w->btnprocess);
        QTest::mouseClick(w->btnprocess, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return answered; }, 3000);
        settle();
        EXPECT_TRUE(answered && chosen) << entry;
    };
    sendto("Preview");
    sendto("Design Report");
    const QList<kit::DockForm *> docked = w->tdockpanel1->dockedforms();
    ASSERT_EQ(docked.size(), 2) << s(messages.join(u'\n'));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(docked.last(), d);
    // the report moved on its page by a key: a change not saved
    kelvo::TxoReportTemplate *t = d->cpaper->currentpage()->templateat(0);
    ASSERT_NE(t, nullptr);
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(t->rect.x + 200, t->rect.y + 150));
    QTest::keyClick(d->cpaper, Qt::Key_Right, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(d->cpaper->surface().modified());
    QStringList closedorder;
    for (kit::DockForm *f : docked)
        QObject::connect(f, &kit::DockForm::closed, w, [&closedorder, f, d] {
            closedorder << (f == d ? Q("designer") : Q("preview"));
        });

    // The close button and the questions that come, answered in turn.
    QPointer<treportframefo> open(w);
    const auto closewith = [&](std::deque<std::function<bool(QWidget &)>> steps) {
        realboxes(true);
        asked.clear();
        script(std::move(steps));
        QTimer watchdog; // a box no step takes fails the step and goes
        watchstuck(watchdog, true, 4000);
        activate(w->btncancel);
        QTest::mouseClick(w->btncancel, Qt::LeftButton);
        settle();
        realboxes(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    // the designer's own question: the button of `text` clicked
    const auto savebutton = [this](const char *text) {
        return std::function<bool(QWidget &)>([this, text](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            asked << box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text().remove(u'&') == Q(text)) {
                    activate(box);
                    QTest::mouseClick(b, Qt::LeftButton);
                    return true;
                }
            ADD_FAILURE() << "no button " << text;
            box->reject();
            return true;
        });
    };
    closewith({question(false)});
    EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform"))));
    ASSERT_TRUE(open && open->isVisible());
    EXPECT_EQ(w->tdockpanel1->dockedforms().size(), 2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(closedorder.isEmpty());

    closewith({question(true), savebutton("Cancel")});
    EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform")) + Q("|Save changes?")));
    ASSERT_TRUE(open && open->isVisible()) << "the window went with the designer's change";
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->cpaper->surface().modified());
    EXPECT_EQ(w->tdockpanel1->dockedforms().size(), 2);
    EXPECT_TRUE(closedorder.isEmpty());

    closewith({question(true), savebutton("No")});
    EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform")) + Q("|Save changes?")));
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_EQ(closedorder, (QStringList{Q("designer"), Q("preview")}));
    EXPECT_EQ(readall(tmpl), shipped);
    w = openreport<tstockmovementfo>(path, unit);
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->listedit(F::product)->text()), "P0003");
    EXPECT_EQ(s(w->listedit(F::usercreate)->text()), "admin");
    EXPECT_TRUE(w->tdockpanel1->dockedforms().isEmpty());

    // windows that close without closing their panel first, one of them
    // asking on every way of closing: the designer asks for its change all
    // the same before it goes with the window
    struct Other {
        const char *path, *unit, *tmpl;
    } const others[] = {
        {"sales|reports|repsalesproductscustdivtransaction", "repsalesproductscusttransaction",
         "report/SalesCustomerDivisionProduct-EN.kvo"},
        {"sales|reports|repcustomerbalance", "repcustomerbalance", "report/CustomerBalance-EN.kvo"},
    };
    for (const Other &o : others) {
        SCOPED_TRACE(o.unit);
        w = openreport(o.path, o.unit);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        open = w;
        sendto("Design Report");
        d = kelvo::reportdesigner(*w->TKelvo1);
        ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
        t = d->cpaper->currentpage()->templateat(0);
        ASSERT_NE(t, nullptr);
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(t->rect.x + 200, t->rect.y + 150));
        QTest::keyClick(d->cpaper, Qt::Key_Right, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(d->cpaper->surface().modified());
        const QString file = appdir.filePath(Q(o.tmpl));
        const QByteArray before = readall(file);
        ASSERT_FALSE(before.isEmpty());
        closewith({question(false)});
        EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform"))));
        ASSERT_TRUE(open && open->isVisible());
        EXPECT_TRUE(d->isVisible() && d->cpaper->surface().modified());
        closewith({question(true), savebutton("Cancel")});
        EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform")) + Q("|Save changes?")));
        ASSERT_TRUE(open && open->isVisible()) << "the window went with the designer's change";
        EXPECT_TRUE(d->isVisible() && d->cpaper->surface().modified());
        closewith({question(true), savebutton("No")});
        EXPECT_EQ(s(asked.join(u'|')), s(getstr(Q("str_closeform")) + Q("|Save changes?")));
        EXPECT_TRUE(open.isNull() || !open->isVisible());
        EXPECT_EQ(readall(file), before);
    }
}

// Every purchase and stock report window with a product or a division box:
// in each such box, emptied, Return opens its picker (the product list, or
// the list of the divisions the user may see) and Escape there leaves the
// box empty; Return again and a row picked fills the box (a product's box
// takes the focus back); the "..." button on the filled box opens the
// picker on it, and Escape leaves the box as it was.
TEST_F(StockDocReportWalk, ReturnInTheProductAndDivisionBoxesOfEachWindowOpensItsPicker)
{
    start();
    const char *const paths[] = {
        "purchase|reports|reppurchasetransactiondivshipment", "purchase|reports|reppurcanalys|reppurcanalysbyproduct",
        "product|reports|repassembleproduct",                 "product|reports|repdisassembleproduct",
        "product|reports|repinventorybalance",                "product|reports|repinventorybalancenosn",
        "product|reports|repinventorybalancenocogs",          "product|reports|repinventorybalancenosncogs",
        "product|reports|repinventorybalanceloc",             "product|reports|repglobalinventory",
        "product|reports|repinventorymovingsummary",          "product|reports|repinventorymoving",
        "product|reports|repinventoryout",                    "product|reports|repinventorydetail",
        "purchase|reports|reppurchaseorder",                  "purchase|reports|repgoodsreceipt",
        "purchase|reports|reppurchaserequisition",            "product|reports|repinventoryadjust",
        "purchase|reports|reppurcanalys|reppurcanalysbyreorder", "purchase|reports|reppurchaseperproductbrand",
        "purchase|reports|reppurchaseperproductgroup",        "purchase|reports|reppurchaseanalysis",
    };
    struct Box {
        const char *name, *dialog, *pick;
        bool product;
    } const boxes[] = {
        {"wdivision", "tfrmselectcommonfo", "BR", false},   {"wfromdivision", "tfrmselectcommonfo", "BR", false},
        {"wtodivision", "tfrmselectcommonfo", "BR", false}, {"wproduct", "tfrmselectmasterfo", "P0003", true},
        {"wproduct2", "tfrmselectmasterfo", "P0003", true},
    };
    // The box's picker brought up by `open`: its class, and `act` run in it
    // (Escape when `act` is null).
    const auto picker = [this](const std::function<void()> &open, const std::function<void(QWidget &)> &act) {
        std::string shown;
        QObject looking;
        onmodal([&](QWidget &modal) {
            shown = modal.metaObject()->className();
            activate(&modal);
            if (act)
                act(modal);
            if (QPointer<QWidget> still(&modal); still && still->isVisible())
                modalkey(*still, Qt::Key_Escape);
            return true;
        }, 100, &looking);
        // a list that comes up once more, or stays, fails the step and goes
        QTimer watchdog;
        watchstuck(watchdog, true, 3000);
        open();
        (void)QTest::qWaitFor([&] { return !shown.empty(); }, 3000);
        settle();
        return shown;
    };
    int seenboxes = 0;
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        const QList<treportframefo *> before = main->findChildren<treportframefo *>();
        QAction *a = main->mainmenu()->find(QLatin1String(path));
        ASSERT_TRUE(a && a->isEnabled()) << path;
        a->trigger();
        QApplication::processEvents();
        treportframefo *w = nullptr;
        for (treportframefo *f : main->findChildren<treportframefo *>())
            if (!before.contains(f))
                w = f;
        ASSERT_NE(w, nullptr);
        for (const Box &b : boxes) {
            auto *box = w->findChild<QLineEdit *>(Q(b.name));
            if (!box)
                continue;
            SCOPED_TRACE(b.name);
            ++seenboxes;
            std::cout << path << ": " << b.name << "\n";
            ASSERT_TRUE(box->isVisible() && !box->isReadOnly());
            typein(w, box, "");
            const auto returnin = [this, box] {
                activate(box);
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
            };
            EXPECT_EQ(picker(returnin, nullptr), b.dialog);
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(picker(returnin,
                             [&](QWidget &modal) {
                                 if (auto *c = qobject_cast<tfrmselectcommonfo *>(&modal)) {
                                     ASSERT_TRUE(clickrow(c->wgrid, Q(b.pick)));
                                     QTest::keyClick(c->wgrid, Qt::Key_Space);
                                     QApplication::processEvents();
                                     QTest::mouseClick(c->btnok, Qt::LeftButton);
                                     return;
                                 }
                                 auto *find = modal.findChild<QLineEdit *>(Q("wfind"));
                                 ASSERT_NE(find, nullptr);
                                 find->setFocus();
                                 // over what the list was last searched for
                                 QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
                                 QTest::keyClicks(find, Q(b.pick));
                                 QApplication::processEvents();
                                 if (auto *add = modal.findChild<QPushButton *>(Q("btnselect")); add && add->isVisible())
                                     QTest::mouseClick(add, Qt::LeftButton);
                                 QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
                             }),
                      b.dialog);
            EXPECT_EQ(s(box->text()), b.pick);
            if (b.product)
                EXPECT_EQ(QApplication::focusWidget(), box);
            // the "..." on the filled box, left by Escape
            auto *button = box->parentWidget()->findChild<QToolButton *>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(picker([this, button] {
                          activate(button);
                          QTest::mouseClick(button, Qt::LeftButton);
                      },
                             nullptr),
                      b.dialog);
            EXPECT_EQ(s(box->text()), b.pick);
            typein(w, box, "");
        }
    }
    EXPECT_GT(seenboxes, int(std::size(paths)));
}

// Purchases around midnight at the turn of January 2024, bought by Dewi:
// the rice and the noodles from V0001 at 23:30 on credit, delivered; the
// lamps and more rice from V0002 at 00:30 in cash, picked up; one from
// V0001 just before 23:00 and one at 01:30 (out of the hour either side);
// one in dollars at 00:45; a return at 23:45. The rice of the first
// carries 2,000 of extra tax. The first invoice's stock rows: 10 rice in
// at 54,000, 2 sent back, 3 sold, 1 moved away.
void StockDocReportWalk::purchases()
{
    struct Header {
        const char *id;
        int kind;
        const char *date, *time, *supplier;
        int shipment, type;
        const char *currency;
    } const headers[] = {
        {"I/PI-W00001", 0, "2024-01-31", "23:30:00", "V0001", 1, 2, "IDR"},
        {"I/PI-W00002", 0, "2024-02-01", "00:30:00", "V0002", 0, 0, "IDR"},
        {"I/PI-W00003", 0, "2024-01-31", "22:59:59", "V0001", 0, 2, "IDR"},
        {"I/PI-W00004", 0, "2024-02-01", "01:30:00", "V0001", 0, 2, "IDR"},
        {"I/PI-W00005", 0, "2024-02-01", "00:45:00", "V0001", 0, 2, "USD"},
        {"I/PR-W00001", 1, "2024-01-31", "23:45:00", "V0001", 0, 2, "IDR"},
    };
    for (const Header &h : headers)
        exec(std::string("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,purchasetype,"
                         "supplierid,currtrans,ratedefault,rateused,purchaser,division,shipment,usercreate) values ('") +
             h.id + "','" + h.id + "','" + h.date + "','" + h.time + "'," + std::to_string(h.kind) + "," +
             std::to_string(h.type) + ",'" + h.supplier + "','" + h.currency + "',1,1,'E001','HO'," +
             std::to_string(h.shipment) + ",'admin')");
    exec("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,purchaseqty,returnqty,grossamount,"
         "valuedisc,purchasetax,departement) values "
         "('I/PI-W00001','I/PI-W00001','P0001','PCS',10,0,600000,60000,59400,'WH'),"
         "('I/PI-W00001','I/PI-W00001','P0003','BOX',5,0,100000,0,11000,'WH'),"
         "('I/PI-W00002','I/PI-W00002','P0006','BOX',4,0,60000,0,6600,'WH'),"
         "('I/PI-W00002','I/PI-W00002','P0001','PCS',2,0,120000,0,13200,'WH'),"
         "('I/PI-W00003','I/PI-W00003','P0001','PCS',100,0,6000000,0,660000,'WH'),"
         "('I/PI-W00004','I/PI-W00004','P0001','PCS',100,0,6000000,0,660000,'WH'),"
         "('I/PI-W00005','I/PI-W00005','P0001','PCS',1,0,40,0,4.4,'WH'),"
         "('I/PR-W00001','I/PI-W00001','P0001','PCS',0,2,120000,0,13200,'WH')");
    exec("insert into purchaseextratax (purchaseid,purchaseidref,productid,unit,purchasetax) values "
         "('I/PI-W00001','I/PI-W00001','P0001','PCS',2000)");
    // the one of 01:30 paid in full
    exec("update purchase set paidinfull=1 where purchaseid='I/PI-W00004'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values "
         "('I/PI-W00001','2024-01-31 23:30:00','HO','WH','V0001','P0001','',10,0,54000,'I/PI-W00001','20240131233000',1,'',0),"
         "('I/PR-W00001','2024-01-31 23:45:00','HO','WH','V0001','P0001','',0,2,54000,'I/PI-W00001','20240131233000',2,'',0),"
         "('I/SI-W00001','2024-02-01 10:00:00','HO','WH','V0001','P0001','',0,3,54000,'I/PI-W00001','20240131233000',3,'',0),"
         "('I/IM-W00001','2024-02-01 11:00:00','HO','WH','V0001','P0001','',0,1,54000,'I/PI-W00001','20240131233000',5,'',0)");
}

TEST_F(StockDocReportWalk, PurchasesOfAnHourAcrossMidnightPerShipmentBrandAndGroupAndWhatBecameOfTheirGoods)
{
    purchases();
    start();
    auto midnight = [this](treportframefo *w) {
        range(w, QDate(2024, 1, 31), QDate(2024, 2, 1));
        typedatetime(w, w->wtime1, QDateTime(w->wtime1->date(), QTime(23, 0)));
        typedatetime(w, w->wtime2, QDateTime(w->wtime2->date(), QTime(1, 0)));
    };

    // one span from 23:00 to 01:00, in rupiah, no returns: by division,
    // shipment (picked up before delivered) and supplier
    auto *sh = openreport("purchase|reports|reppurchasetransactiondivshipment", "reppurchasetransactiondivshipment");
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    midnight(sh);
    QString printed = printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment"));
    const QStringList docs{Q("purchaseid"), Q("shipment"), Q("supplierid")};
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002/0/V0002 | I/PI-W00001/1/V0001");
    EXPECT_TRUE(printed.contains(Q("Pick-up")) && printed.contains(Q("Delivery"))) << s(printed);
    // the first shipment of the list, id 0: picked up
    pickrow(sh->wshipment, 1);
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-pickup"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002/0/V0002");
    pickrow(sh->wshipment, 0);
    // on credit: the third term
    pickrow(sh->wtop, 3);
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-credit"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00001/1/V0001");
    pickrow(sh->wtop, 0);
    // the suppliers of the general group, the prefix in mixed case
    typein(sh, sh->listedit(F::supplier), "Group=GENERAL");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-group"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002/0/V0002 | I/PI-W00001/1/V0001");
    typein(sh, sh->listedit(F::supplier), "V0001");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-v0001"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00001/1/V0001");
    typein(sh, sh->listedit(F::supplier), "");
    // Dewi's, by her id and by her group; nobody else's
    typein(sh, sh->listedit(F::purchaser), "E001");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-dewi"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002/0/V0002 | I/PI-W00001/1/V0001");
    typein(sh, sh->listedit(F::purchaser), "group=GENERAL");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-purchasers"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002/0/V0002 | I/PI-W00001/1/V0001");
    typein(sh, sh->listedit(F::purchaser), "E999");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-nobody"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "");
    typein(sh, sh->listedit(F::purchaser), "");
    // in dollars: the one at 00:45
    pickrow(sh->wcurrency, sh->wcurrency->findData(Q("USD")));
    printtopdf(sh->btnprocess, Q("walk-stockdoc-shipment-usd"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00005/0/V0001");

    // per brand, Acme: the rice 10 + 2 for 600,000 + 120,000 less 60,000,
    // tax 59,400 + 13,200, its extra tax 2,000; the lamps 4 for 60,000
    const QStringList sums{Q("productid"), Q("unit"),   Q("sumqty"),      Q("sumgross"), Q("sumdisc"),
                           Q("sumnet"),    Q("sumtax"), Q("sumextratax"), Q("sumtotal")};
    auto *br = openreport("purchase|reports|reppurchaseperproductbrand", "reppurchasebyproductbrand");
    ASSERT_NE(br, nullptr) << s(messages.join(u'\n'));
    midnight(br);
    pickrow(br->wbrand, br->wbrand->findData(Q("ACME")));
    printed = printtopdf(br->btnprocess, Q("walk-stockdoc-brand"));
    EXPECT_EQ(rows(br->masterquery(), {Q("id")}), "ACME");
    EXPECT_EQ(rows(br->mainquery(), sums), "P0001/PCS/12/720000/60000/660000/72600/2000/734600 | "
                                            "P0006/BOX/4/60000/0/60000/6600/0/66600");
    EXPECT_TRUE(printed.contains(Q("734,600"))) << s(printed);
    // on credit alone: the first invoice's rice
    pickrow(br->wtop, 3);
    printtopdf(br->btnprocess, Q("walk-stockdoc-brand-credit"));
    EXPECT_EQ(rows(br->mainquery(), sums), "P0001/PCS/10/600000/60000/540000/59400/2000/601400");
    pickrow(br->wtop, 0);
    // a total over 100,000: the rice alone
    pickrow(br->operatorlist(reports::ck_total), 2);
    type(br->valueedit(reports::ck_total), Q("100000"));
    key(br, Qt::Key_Tab);
    printtopdf(br->btnprocess, Q("walk-stockdoc-brand-total"));
    EXPECT_EQ(rows(br->mainquery(), {Q("productid"), Q("sumtotal")}), "P0001/734600");
    pickrow(br->operatorlist(reports::ck_total), 0);

    // per group: the food, the rice as above and the noodles 5 boxes for
    // 100,000 and 11,000 of tax
    auto *gr = openreport("purchase|reports|reppurchaseperproductgroup", "reppurchasebyproductgroup");
    ASSERT_NE(gr, nullptr) << s(messages.join(u'\n'));
    midnight(gr);
    printed = printtopdf(gr->btnprocess, Q("walk-stockdoc-group")).simplified();
    EXPECT_TRUE(printed.contains(Q("P0001"))) << s(printed);
    // the food's total 734,600 + 111,000
    for (const char *t : {"734,600", "111,000", "66,600", "845,600"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << "\n" << s(printed);
    EXPECT_FALSE(printed.contains(Q("6,000,000"))) << s(printed);

    // what became of the goods of the first invoice: 10 bought at 54,000,
    // 2 returned, 3 sold, 1 moved away
    auto *an = openreport<treppurchanalysbyproductfo>("purchase|reports|reppurchaseanalysis", "reppurchanalysbyproduct");
    ASSERT_NE(an, nullptr) << s(messages.join(u'\n'));
    range(an, QDate(2024, 1, 31), QDate(2024, 2, 1));
    typein(an, an->listedit(F::supplier), "V0001");
    // those not paid in full (the box ticked when the window opens)
    EXPECT_EQ(an->wfull->text(), getstr(Q("str_paidinfull")));
    EXPECT_EQ(an->wnotfull->text(), getstr(Q("str_notpaidinfull")));
    EXPECT_NE(an->wfull->text(), an->wnotfull->text());
    EXPECT_TRUE(an->wnotfull->isChecked());
    EXPECT_FALSE(an->wfull->isChecked());
    printed = printtopdf(an->btnprocess, Q("walk-stockdoc-analysis"));
    EXPECT_EQ(rows(an->masterquery(), {Q("purchaseid")}), "I/PI-W00003 | I/PI-W00001 | I/PI-W00005");
    auto tick = [this](QCheckBox *box) {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QApplication::processEvents();
    };
    // both: every invoice; paid in full alone: the one of 01:30
    tick(an->wfull);
    printtopdf(an->btnprocess, Q("walk-stockdoc-analysis-both"));
    EXPECT_EQ(rows(an->masterquery(), {Q("purchaseid")}), "I/PI-W00003 | I/PI-W00001 | I/PI-W00005 | I/PI-W00004");
    tick(an->wnotfull);
    printtopdf(an->btnprocess, Q("walk-stockdoc-analysis-paid"));
    EXPECT_EQ(rows(an->masterquery(), {Q("purchaseid")}), "I/PI-W00004");
    tick(an->wfull);
    printtopdf(an->btnprocess, Q("walk-stockdoc-analysis-neither"));
    EXPECT_EQ(rows(an->masterquery(), {Q("purchaseid")}), "I/PI-W00003 | I/PI-W00001 | I/PI-W00005 | I/PI-W00004");
    tick(an->wnotfull);
    typein(an, an->wtransid, "I/PI-W00001");
    printed = printtopdf(an->btnprocess, Q("walk-stockdoc-analysis-one"));
    EXPECT_EQ(rows(an->masterquery(), {Q("purchaseid")}), "I/PI-W00001");
    EXPECT_EQ(rows(an->mainquery(), {Q("productid"), Q("invvalue"), Q("purchase"), Q("purchasereturn"), Q("sales"),
                                     Q("salesreturn"), Q("others")}),
              "P0001/54000/10/2/3/0/-1");
    EXPECT_TRUE(printed.contains(Q("I/PI-W00001"))) << s(printed);
}

// Orders of the first days of March: one still open at 20:00 on the 2nd
// (the rice twice, 2,000 of extra tax on it, noodles for the branch), one
// taken over at 09:00 on the 3rd, one at 17:30 on the 3rd; a goods receipt
// with a free coffee; a requisition from V0002 with the lamps (its own
// product) and rice (V0001's).
void StockDocReportWalk::purchasedocuments()
{
    exec("insert into purchaseorder (purchaseid,purchaseidref,purchasedate,purchasetime,kind,purchasetype,supplierid,"
         "currtrans,ratedefault,rateused,purchaser,division) values "
         "('I/PO-W00001','I/PO-W00001','2026-03-02','20:00:00',0,2,'V0001','IDR',1,1,'E001','HO'),"
         "('I/PO-W00002','I/PO-W00002','2026-03-03','09:00:00',1,0,'V0002','IDR',1,1,'E001','HO'),"
         "('I/PO-W00003','I/PO-W00003','2026-03-03','17:30:00',0,2,'V0001','IDR',1,1,'E001','HO')");
    exec("insert into purchaseorderdetail (purchaseid,purchaseidref,productid,unit,purchaseqty,grossamount,valuedisc,"
         "purchasetax,departement) values "
         "('I/PO-W00001','I/PO-W00001','P0001','PCS',10,600000,60000,59400,'WH'),"
         "('I/PO-W00001','I/PO-W00001','P0001','PCS',2,120000,0,13200,'WH'),"
         "('I/PO-W00001','I/PO-W00001','P0003','BOX',1,20000,0,2200,'BRS'),"
         "('I/PO-W00002','I/PO-W00002','P0006','BOX',4,60000,0,6600,'WH'),"
         "('I/PO-W00003','I/PO-W00003','P0001','PCS',1,60000,0,6600,'WH')");
    exec("insert into purchaseorderextratax (purchaseid,purchaseidref,productid,unit,purchasetax) values "
         "('I/PO-W00001','I/PO-W00001','P0001','PCS',2000)");
    exec("insert into goodsreceipt (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,division) values "
         "('I/GR-W00001','2026-03-02','10:00:00',0,'V0001','IDR','HO')");
    exec("insert into goodsreceiptdetail (purchaseid,productid,unit,purchaseqty,reward,departement) values "
         "('I/GR-W00001','P0001','PCS',12,0,'WH'),('I/GR-W00001','P0005','PCS',1,1,'WH')");
    exec("insert into purchaserequisition (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,division) "
         "values ('I/RQ-W00001','2026-03-02','10:00:00',0,'V0002','IDR','HO')");
    exec("insert into purchaserequisitiondetail (purchaseid,productid,unit,purchaseqty,departement) values "
         "('I/RQ-W00001','P0006','BOX',2,'WH'),('I/RQ-W00001','P0001','PCS',5,'WH')");
}

TEST_F(StockDocReportWalk, OrderReceiptAndRequisitionLinesByStateSpanPlaceAndAmount)
{
    purchasedocuments();
    start();
    // from 08:00 on the 1st to 17:00 on the 3rd, one span
    auto span = [this](treportframefo *w) {
        range(w, QDate(2026, 3, 1), QDate(2026, 3, 3));
        typedatetime(w, w->wtime1, QDateTime(w->wtime1->date(), QTime(8, 0)));
        typedatetime(w, w->wtime2, QDateTime(w->wtime2->date(), QTime(17, 0)));
    };
    auto tick = [this](QCheckBox *box) {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QApplication::processEvents();
    };

    // the open order's lines, one row each: net = gross - discount, the
    // extra tax on the rice's first line, total = net + tax + extra tax
    const QStringList line{Q("purchaseid"), Q("productid"),   Q("purchaseqty"), Q("grossamount"), Q("valuedisc"),
                           Q("netvalue"),   Q("purchasetax"), Q("extratax"),    Q("totalvalue")};
    auto *po = openreport("purchase|reports|reppurchaseorder", "reppurchaseorder");
    ASSERT_NE(po, nullptr) << s(messages.join(u'\n'));
    EXPECT_TRUE(po->wunsold->isChecked());
    EXPECT_FALSE(po->wsold->isChecked());
    span(po);
    QString printed = printtopdf(po->btnprocess, Q("walk-stockdoc-order"));
    EXPECT_EQ(rows(po->mainquery(), line), "I/PO-W00001/P0001/10/600000/60000/540000/59400/2000/601400 | "
                                            "I/PO-W00001/P0001/2/120000/0/120000/13200/0/133200 | "
                                            "I/PO-W00001/P0003/1/20000/0/20000/2200/0/22200");
    EXPECT_TRUE(printed.contains(Q("601,400"))) << s(printed);
    EXPECT_TRUE(printed.contains(Q("I/PO-W00001"))) << "the order's number cut: " << s(printed);
    // both states: the taken-over order with them
    tick(po->wsold);
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-both"));
    EXPECT_EQ(rows(po->mainquery(), {Q("purchaseid"), Q("productid"), Q("totalvalue")}),
              "I/PO-W00001/P0001/601400 | I/PO-W00001/P0001/133200 | I/PO-W00001/P0003/22200 | "
              "I/PO-W00002/P0006/66600");
    // taken over alone
    tick(po->wunsold);
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-takenover"));
    EXPECT_EQ(rows(po->mainquery(), {Q("purchaseid")}), "I/PO-W00002");
    // neither box: every state again
    tick(po->wsold);
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-neither"));
    EXPECT_EQ(rows(po->mainquery(), {Q("purchaseid")}), "I/PO-W00001 | I/PO-W00001 | I/PO-W00001 | I/PO-W00002");
    tick(po->wunsold);
    // the warehouse's lines: not the branch's noodles
    typein(po, po->listedit(F::departement), "WH");
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-wh"));
    EXPECT_EQ(rows(po->mainquery(), {Q("productid"), Q("purchaseqty")}), "P0001/10 | P0001/2");
    typein(po, po->listedit(F::departement), "");
    // a total of 133,200 or more
    pickrow(po->operatorlist(reports::ck_total), 3);
    type(po->valueedit(reports::ck_total), Q("133200"));
    key(po, Qt::Key_Tab);
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-total"));
    EXPECT_EQ(rows(po->mainquery(), {Q("productid"), Q("totalvalue")}), "P0001/601400 | P0001/133200");
    pickrow(po->operatorlist(reports::ck_total), 0);
    // another purchaser's: none
    typein(po, po->listedit(F::purchaser), "E999");
    printtopdf(po->btnprocess, Q("walk-stockdoc-order-purchaser"));
    EXPECT_EQ(rows(po->mainquery(), {Q("purchaseid")}), "");
    typein(po, po->listedit(F::purchaser), "");

    // the receipt's lines, the free coffee marked
    auto *gr = openreport("purchase|reports|repgoodsreceipt", "repgoodsreceipt");
    ASSERT_NE(gr, nullptr) << s(messages.join(u'\n'));
    span(gr);
    printed = printtopdf(gr->btnprocess, Q("walk-stockdoc-receipt"));
    EXPECT_EQ(rows(gr->mainquery(), {Q("purchaseid"), Q("productid"), Q("purchaseqty"), Q("reward")}),
              "I/GR-W00001/P0001/12/0 | I/GR-W00001/P0005/1/1");
    typein(gr, gr->listedit(F::product), "GROUP=food");
    printtopdf(gr->btnprocess, Q("walk-stockdoc-receipt-food"));
    EXPECT_EQ(rows(gr->mainquery(), {Q("productid")}), "P0001 | P0005");
    typein(gr, gr->listedit(F::product), "P0005");
    printtopdf(gr->btnprocess, Q("walk-stockdoc-receipt-coffee"));
    EXPECT_EQ(rows(gr->mainquery(), {Q("productid")}), "P0005");

    // the requisition: with its supplier chosen, only the lines of that
    // supplier's own products
    const QStringList req{Q("purchaseid"), Q("productid"), Q("purchaseqty")};
    auto *rq = openreport("purchase|reports|reppurchaserequisition", "reppurchaserequisition");
    ASSERT_NE(rq, nullptr) << s(messages.join(u'\n'));
    span(rq);
    printtopdf(rq->btnprocess, Q("walk-stockdoc-requisition"));
    EXPECT_EQ(rows(rq->mainquery(), req), "I/RQ-W00001/P0006/2 | I/RQ-W00001/P0001/5");
    typein(rq, rq->listedit(F::supplier), "V0002");
    printed = printtopdf(rq->btnprocess, Q("walk-stockdoc-requisition-v0002"));
    EXPECT_EQ(rows(rq->mainquery(), req), "I/RQ-W00001/P0006/2");
    EXPECT_FALSE(printed.contains(Q("Rice 5 kg"))) << s(printed);
}

// The creating and editing user filters of the purchases by division and
// shipment and of the order lines: Return in the empty box opens the list
// of the users, Escape leaves the box empty, a user ticked there comes into
// it; the rows are those of the users typed or picked (both boxes must
// hold), also of a user whose id holds a quote, which is a character like
// any other, and a text made to break out of its value finds nothing; the
// boxes come back as they were when the window opens again and give the
// same rows; emptied, every user's rows again. A template of the shop's
// own prints the filters as the window hands them.
TEST_F(StockDocReportWalk, TheCreatingAndEditingUserFiltersArePickedKeptAndBoundAsTyped)
{
    purchases();
    purchasedocuments();
    const std::string me = s(user);
    exec("insert into users (id,userpassword,name,description,isactive,usercreate,useredit) values "
         "('o''neil','','O''Neil','',1,'admin','')");
    exec("update purchase set usercreate='" + me + "',useredit='o''neil' where purchaseid='I/PI-W00002'");
    exec("update purchase set usercreate='o''neil',useredit='" + me + "' where purchaseid='I/PI-W00001'");
    exec("update purchaseorder set usercreate='o''neil' where purchaseid='I/PO-W00001'");
    exec("update purchaseorder set usercreate='" + me + "',useredit='o''neil' where purchaseid='I/PO-W00003'");
    ownreport("PurchaseDivisionShipmentTransaction",
              Q("'filters:' + DateTimeToString('dd-mm-yyyy', v.FromDate) + '|' + DateTimeToString('dd-mm-yyyy', "
                "v.ToDate) + '|' + DateTimeToString('hh:nn:ss', v.FromTime) + '|' + DateTimeToString('hh:nn:ss', "
                "v.ToTime) + '|' + v.Division + '|' + v.Supplier + '|' + Str(v.Shipment) + '|' + v.Purchaser + '|' + "
                "v.Currency + '|' + v.TermOfPayment + '|' + v.UserCreate + '|' + v.UserEdit"));
    ownreport("PurchaseOrder",
              Q("'filters:' + DateTimeToString('dd-mm-yyyy hh:nn:ss', v.FromDate) + '|' + DateTimeToString("
                "'hh:nn:ss', v.ToTime) + '|' + v.Division + '|' + v.Departement + '|' + v.Supplier + '|' + "
                "v.Purchaser + '|' + v.Product + '|' + v.Currency + '|' + v.TermOfPayment + '|' + v.UserCreate + '|' "
                "+ v.UserEdit + '|' + v.TotalOperand + Str(v.TotalValue) + '|' + v.QtyOperand + Str(v.QtyValue)"));
    start();
    const char *path = "purchase|reports|reppurchasetransactiondivshipment", *unit = "reppurchasetransactiondivshipment";
    auto midnight = [this](treportframefo *w) {
        range(w, QDate(2024, 1, 31), QDate(2024, 2, 1));
        typedatetime(w, w->wtime1, QDateTime(w->wtime1->date(), QTime(23, 0)));
        typedatetime(w, w->wtime2, QDateTime(w->wtime2->date(), QTime(1, 0)));
    };
    // Return in the empty box: the list of the users; `act` runs in it.
    auto returnin = [this](QLineEdit *box, const std::function<void(tfrmselectcommonfo &)> &act) {
        std::string shown;
        QObject looking;
        onmodal([&](QWidget &modal) {
            shown = modal.metaObject()->className();
            if (auto *d = qobject_cast<tfrmselectcommonfo *>(&modal)) {
                activate(d);
                act(*d);
            }
            if (QPointer<QWidget> open(&modal); open && open->isVisible()) {
                activate(open);
                modalkey(*open, Qt::Key_Escape);
            }
            return true;
        }, 100, &looking);
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return !shown.empty(); }, 3000);
        settle();
        return shown;
    };
    const QStringList docs{Q("purchaseid")};
    const std::string both = "I/PI-W00002 | I/PI-W00001";

    auto *sh = openreport(path, unit);
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    midnight(sh);
    QLineEdit *created = sh->listedit(F::usercreate), *edited = sh->listedit(F::useredit);
    ASSERT_TRUE(created && edited);
    // left by Escape: nothing taken
    std::string listed;
    EXPECT_EQ(returnin(created, [&](tfrmselectcommonfo &d) {
                  for (int r = 0; r < d.wgrid->rowCount(); ++r)
                      for (int c = 0; c < d.wgrid->columnCount(); ++c)
                          if (QTableWidgetItem *i = d.wgrid->item(r, c))
                              listed += s(i->text()) + "|";
              }), "tfrmselectcommonfo");
    EXPECT_TRUE(created->text().isEmpty());
    EXPECT_NE(listed.find("o'neil"), std::string::npos) << listed;
    EXPECT_NE(listed.find(me), std::string::npos) << listed;
    // the walk's own user ticked by Space and taken by OK
    EXPECT_EQ(returnin(created,
                       [&](tfrmselectcommonfo &d) {
                           ASSERT_TRUE(clickrow(d.wgrid, user));
                           QTest::keyClick(d.wgrid, Qt::Key_Space);
                           QApplication::processEvents();
                           QTest::mouseClick(d.btnok, Qt::LeftButton);
                       }),
              "tfrmselectcommonfo");
    EXPECT_EQ(s(created->text()), me);
    // Return in the box that holds him opens nothing
    EXPECT_EQ(returnin(created, [](tfrmselectcommonfo &) {}), "");
    QString printed = printtopdf(sh->btnprocess, Q("walk-stockdoc-users-created"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002");
    EXPECT_EQ(printedline(printed, "filters:"),
              "31-01-2024|01-02-2024|23:00:00|01:00:00|HO||-1||IDR|" + s(getstr(Q("str_all"))) + "|" + me + "|");
    // the quote typed as it stands, in either box; both boxes must hold
    struct Typed {
        const char *created, *edited;
        std::string rows;
    } const typed[] = {
        {"o'neil", "", "I/PI-W00001"},
        {"", "o'neil", "I/PI-W00002"},
        {"o'neil", "o'neil", ""},
        {"", "", both},
        {"x' or '1'='1", "", ""},
    };
    for (const Typed &c : typed) {
        SCOPED_TRACE(std::string(c.created) + " / " + c.edited);
        typein(sh, created, c.created);
        typein(sh, edited, c.edited);
        printed = printtopdf(sh->btnprocess, Q("walk-stockdoc-users-typed"));
        EXPECT_EQ(rows(sh->mainquery(), docs), c.rows) << s(messages.join(u'\n'));
        EXPECT_TRUE(printedline(printed, "filters:").ends_with(std::string("|") + c.created + "|" + c.edited));
    }
    // both users in one box, and the editing user kept for the next opening
    const std::string two = "o'neil;" + me;
    typein(sh, created, two.c_str());
    typein(sh, edited, "o'neil");
    printtopdf(sh->btnprocess, Q("walk-stockdoc-users-kept"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002");
    sh = reopen(sh, path, unit);
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    created = sh->listedit(F::usercreate);
    edited = sh->listedit(F::useredit);
    EXPECT_EQ(s(created->text()), two);
    EXPECT_EQ(s(edited->text()), "o'neil");
    midnight(sh);
    printtopdf(sh->btnprocess, Q("walk-stockdoc-users-reopened"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00002");
    // the editing user changed, then both emptied
    typein(sh, edited, me.c_str());
    printtopdf(sh->btnprocess, Q("walk-stockdoc-users-changed"));
    EXPECT_EQ(rows(sh->mainquery(), docs), "I/PI-W00001");
    typein(sh, created, "");
    typein(sh, edited, "");
    sh = reopen(sh, path, unit);
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    EXPECT_TRUE(sh->listedit(F::usercreate)->text().isEmpty());
    EXPECT_TRUE(sh->listedit(F::useredit)->text().isEmpty());
    midnight(sh);
    printtopdf(sh->btnprocess, Q("walk-stockdoc-users-emptied"));
    EXPECT_EQ(rows(sh->mainquery(), docs), both);

    // the open orders of the 1st to the 3rd: the first by O'Neil, the
    // third by the walk's user and last changed by O'Neil
    auto *po = openreport("purchase|reports|reppurchaseorder", "reppurchaseorder");
    ASSERT_NE(po, nullptr) << s(messages.join(u'\n'));
    range(po, QDate(2026, 3, 1), QDate(2026, 3, 3));
    const QStringList lines{Q("purchaseid"), Q("productid")};
    struct Order {
        const char *created, *edited, *rows;
    } const orders[] = {
        {"o'neil", "", "I/PO-W00001/P0001 | I/PO-W00001/P0001 | I/PO-W00001/P0003"},
        {"", "o'neil", "I/PO-W00003/P0001"},
        {"o'neil;", "", "I/PO-W00001/P0001 | I/PO-W00001/P0001 | I/PO-W00001/P0003"},
        {"'", "", ""},
    };
    for (const Order &c : orders) {
        SCOPED_TRACE(std::string(c.created) + " / " + c.edited);
        typein(po, po->listedit(F::usercreate), c.created);
        typein(po, po->listedit(F::useredit), c.edited);
        printtopdf(po->btnprocess, Q("walk-stockdoc-users-orders"));
        EXPECT_EQ(rows(po->mainquery(), lines), c.rows) << s(messages.join(u'\n'));
    }
    // the walk's user picked in the editing box: none of his; the filters
    // handed as they stand, the total's value with its operator gone
    typein(po, po->listedit(F::usercreate), "");
    typein(po, po->listedit(F::useredit), "");
    pickrow(po->operatorlist(reports::ck_total), 3);
    type(po->valueedit(reports::ck_total), Q("133200"));
    key(po, Qt::Key_Tab);
    pickrow(po->operatorlist(reports::ck_total), 0);
    typein(po, po->listedit(F::product), "GROUP=food");
    EXPECT_EQ(returnin(po->listedit(F::useredit),
                       [&](tfrmselectcommonfo &d) {
                           ASSERT_TRUE(clickrow(d.wgrid, user));
                           QTest::keyClick(d.wgrid, Qt::Key_Space);
                           QApplication::processEvents();
                           QTest::mouseClick(d.btnok, Qt::LeftButton);
                       }),
              "tfrmselectcommonfo");
    printed = printtopdf(po->btnprocess, Q("walk-stockdoc-users-order-variables"));
    EXPECT_EQ(rows(po->mainquery(), lines), "");
    EXPECT_EQ(printedline(printed, "filters:"), "01-03-2026 00:00:00|23:59:59|HO||||GROUP=food|IDR|" +
                                                    s(getstr(Q("str_all"))) + "||" + me + "|133200|0");
}

// The stock ledger of four teas at the warehouse up to the end of March:
// W001 ten in at 5,000 on the 1st, ten at 6,000 on the 21st, four of the
// first batch out on the 25th, a hundred in after the month; W002 is no
// longer sold; W003 two serial numbers, one to expire on 10 April; W004
// five in and out again.
void StockDocReportWalk::stockledger()
{
    const char *teas[][2] = {{"W001", "1"}, {"W002", "0"}, {"W003", "1"}, {"W004", "1"}};
    for (const auto &tea : teas)
        exec(std::string("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,"
                         "netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
                         "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) values ('") +
             tea[0] + "','','Walk tea " + tea[0] + "','FOOD',0,'PCS','PCS',5000,6000,8000," + tea[1] +
             ",'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    struct Row {
        const char *product, *sn, *expires, *when, *batch;
        double in, out, value;
    } const ledger[] = {
        {"W001", "", nullptr, "2026-03-01 09:00:00", "20260301090000", 10, 0, 5000},
        {"W001", "", nullptr, "2026-03-21 09:00:00", "20260321090000", 10, 0, 6000},
        {"W001", "", nullptr, "2026-03-25 09:00:00", "20260301090000", 0, 4, 5000},
        {"W001", "", nullptr, "2026-04-05 09:00:00", "20260405090000", 100, 0, 7000},
        {"W002", "", nullptr, "2026-03-01 09:00:00", "20260301090000", 3, 0, 1000},
        {"W003", "SN1", "2026-04-10", "2026-03-11 09:00:00", "20260311090000", 1, 0, 250000},
        {"W003", "SN2", nullptr, "2026-03-21 09:00:00", "20260321090000", 1, 0, 260000},
        {"W004", "", nullptr, "2026-03-10 09:00:00", "20260310090000", 5, 0, 3000},
        {"W004", "", nullptr, "2026-03-20 09:00:00", "20260310090000", 0, 5, 3000},
    };
    for (const Row &r : ledger)
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty) values "
                         "('I/IN-W00001','") +
             r.when + "','HO','WH','V0001','" + r.product + "','" + r.sn + "'," +
             (r.expires ? "'" + std::string(r.expires) + "'" : std::string("null")) + "," + std::to_string(r.in) +
             "," + std::to_string(r.out) + "," + std::to_string(r.value) + ",'I/IN-W00001','" + r.batch + "',99,'',0)");
}

TEST_F(StockDocReportWalk, TheStockOnHandAsOfADayPerBatchCostAndProductWithAndWithoutCosts)
{
    stockledger();
    start();
    const QStringList onhand{Q("productid"), Q("snproduct"), Q("inventorybalance"), Q("inventoryvalue"),
                             Q("invvalue2"), Q("age")};
    // the end of March, ordered by serial number
    auto asof = [this](tstockreportfo *w) {
        typedatetime(w, w->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
        typein(w, w->listedit(F::product), "W001;W002;W003;W004");
        pickrow(w->wgroupby, 0);
        if (w->worderby)
            pickrow(w->worderby, 3);
    };

    // W001: 10 + 10 - 4 = 16 worth 50,000 + 60,000 - 20,000 = 90,000, at
    // 5,625 each, its three rows 30, 10 and 30 days old: 23 on average;
    // W002 no longer sold, W004 at nought: not listed
    auto *inv = openreport<trepinventoryfo>("product|reports|repinventorybalance", "repinventory");
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    asof(inv);
    QString printed = printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand"));
    EXPECT_EQ(rows(inv->mainquery(), onhand),
              "W001//16/90000/5625/23 | W003/SN1/1/250000/250000/20 | W003/SN2/1/260000/260000/10");
    EXPECT_TRUE(printed.contains(Q("90,000"))) << s(printed);
    EXPECT_FALSE(printed.contains(Q("W002")) || printed.contains(Q("W004"))) << s(printed);
    // every balance: W004's nought, 21 days old, with no cost of its own
    // (0 stands for none)
    pickrow(inv->wamtstock.op, 0);
    printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-all"));
    EXPECT_EQ(rows(inv->mainquery(), onhand), "W001//16/90000/5625/23 | W004//0/0/0/21 | "
                                              "W003/SN1/1/250000/250000/20 | W003/SN2/1/260000/260000/10");
    pickrow(inv->wamtstock.op, 6);
    // per cost price: six left at 5,000 (30 days), ten at 6,000 (10 days)
    pickrow(inv->wgroupby, 1);
    printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-cost"));
    EXPECT_EQ(rows(inv->mainquery(), {Q("productid"), Q("inventorybalance"), Q("invvalue2"), Q("age")}),
              "W001/6/5000/30 | W001/10/6000/10 | W003/1/250000/20 | W003/1/260000/10");
    pickrow(inv->wgroupby, 0);
    // to expire within 15 days of the day: SN1 alone (rows without a date
    // take no part)
    pickrow(inv->wexpired.op, 4);
    type(inv->wexpired.value, Q("15"));
    key(inv, Qt::Key_Tab);
    printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-expiry"));
    EXPECT_EQ(rows(inv->mainquery(), {Q("productid"), Q("snproduct")}), "W003/SN1");
    // bad input in the days: letters are not taken, a minus is (already
    // expired), an emptied box goes back to its number
    auto *days = qobject_cast<QSpinBox *>(inv->wexpired.value);
    ASSERT_NE(days, nullptr);
    type(days, Q("abc"));
    key(inv, Qt::Key_Tab);
    EXPECT_EQ(days->value(), 15);
    type(days, Q("-5"));
    key(inv, Qt::Key_Tab);
    EXPECT_EQ(days->value(), -5);
    type(days, QString());
    QTest::keyClick(days, Qt::Key_Delete);
    key(inv, Qt::Key_Tab);
    EXPECT_EQ(days->value(), -5);
    // a number past the box's limit keeps the digits that fit
    type(days, Q("9999999"));
    key(inv, Qt::Key_Tab);
    EXPECT_EQ(days->value(), 99999);
    pickrow(inv->wexpired.op, 0);

    // without serial numbers: W003 one row of 2 worth 510,000, 15 days old
    auto *nosn = openreport<trepinventoryfo>("product|reports|repinventorybalancenosn", "repinventory1");
    ASSERT_NE(nosn, nullptr) << s(messages.join(u'\n'));
    asof(nosn);
    printtopdf(nosn->btnprocess, Q("walk-stockdoc-onhand-nosn"));
    EXPECT_EQ(rows(nosn->mainquery(),
                   {Q("productid"), Q("inventorybalance"), Q("inventoryvalue"), Q("invvalue2"), Q("age")}),
              "W001/16/90000/5625/23 | W003/2/510000/255000/15");
    // without cost: no value at all
    auto *nocost = openreport<trepinventoryfo>("product|reports|repinventorybalancenocogs", "repinventory2");
    ASSERT_NE(nocost, nullptr) << s(messages.join(u'\n'));
    asof(nocost);
    printed = printtopdf(nocost->btnprocess, Q("walk-stockdoc-onhand-nocost"));
    EXPECT_EQ(rows(nocost->mainquery(), {Q("productid"), Q("snproduct"), Q("inventorybalance"), Q("age")}),
              "W001//16/23 | W003/SN1/1/20 | W003/SN2/1/10");
    EXPECT_EQ(nocost->mainquery()->findField(Q("inventoryvalue")), nullptr);
    EXPECT_FALSE(printed.contains(Q("90,000"))) << s(printed);

    // one serial number typed, kept for the next opening: SN1 alone
    typein(inv, inv->wsn, "SN1");
    printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-sn1"));
    EXPECT_EQ(rows(inv->mainquery(), {Q("productid"), Q("snproduct")}), "W003/SN1");
    inv = reopen(inv, "product|reports|repinventorybalance", "repinventory");
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(inv->wsn->text(), Q("SN1"));
    // once the company keeps no serial numbers the box is closed, and the
    // number it still shows filters nothing
    exec("update company set usesnproduct=0");
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    inv = openreport<trepinventoryfo>("product|reports|repinventorybalance", "repinventory");
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    EXPECT_FALSE(inv->wsn->isEnabled());
    EXPECT_EQ(inv->wsn->text(), Q("SN1"));
    asof(inv);
    printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-nosn-company"));
    EXPECT_EQ(rows(inv->mainquery(), {Q("productid"), Q("snproduct")}), "W001/ | W003/SN1 | W003/SN2");
    exec("update company set usesnproduct=1");

    // a clerk who may not see costs: the same stock, no value
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("020002"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    inv = openreport<trepinventoryfo>("product|reports|repinventorybalance", "repinventory");
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    asof(inv);
    typein(inv, inv->wsn, ""); // the serial number the window kept, taken out
    printed = printtopdf(inv->btnprocess, Q("walk-stockdoc-onhand-clerk"));
    EXPECT_EQ(rows(inv->mainquery(), onhand), "W001//16/0/0/23 | W003/SN1/1/0/0/20 | W003/SN2/1/0/0/10");
    EXPECT_FALSE(printed.contains(Q("90,000"))) << s(printed);
}

// The stock on hand without cost at the end of March, for a company that
// keeps no serial numbers: the grouping offers none and the item's age
// only; by age one line per batch, W001's 6 left of 1 March (30 days) and
// its 10 of the 21st (10 days), each of W003's serials its own batch (20
// and 10 days). Ordered by the batch cost, highest first: W003's 260,000
// and 250,000 before W001. The serial-number box still filters: SN1 alone.
// A clerk who may not see costs gets the same lines; no value anywhere.
TEST_F(StockDocReportWalk, TheStockOnHandWithoutCostGroupsByAgeOrdersByBatchCostAndFiltersBySerial)
{
    stockledger();
    exec("update company set usesnproduct=0");
    start();
    const QStringList shown{Q("productid"), Q("snproduct"), Q("inventorybalance"), Q("age")};
    const auto sorted = [](std::string text) {
        QStringList l = Q(text.c_str()).split(Q(" | "), Qt::SkipEmptyParts);
        l.sort();
        return s(l.join(Q(" | ")));
    };
    const auto lookat = [&](trepinventoryfo *w, const char *who) {
        SCOPED_TRACE(who);
        typedatetime(w, w->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
        typein(w, w->listedit(F::product), "W001;W002;W003;W004");
        QStringList groupings;
        for (int i = 0; i < w->wgroupby->count(); ++i)
            groupings << w->wgroupby->itemText(i);
        EXPECT_EQ(groupings, (QStringList{getstr(Q("str_none")), getstr(Q("str_itemaging"))}));
        activate(w->wgroupby);
        w->wgroupby->setFocus();
        QTest::keyClick(w->wgroupby, Qt::Key_Home);
        QTest::keyClick(w->wgroupby, Qt::Key_Down);
        ASSERT_EQ(w->wgroupby->currentIndex(), 1);
        pickrow(w->worderby, 0);
        const QString printed = printtopdf(w->btnprocess, Q("walk-stockdoc-nocost-age"));
        EXPECT_EQ(sorted(rows(w->mainquery(), shown)),
                  "W001//10/10 | W001//6/30 | W003/SN1/1/20 | W003/SN2/1/10");
        EXPECT_EQ(w->mainquery()->findField(Q("inventoryvalue")), nullptr);
        EXPECT_EQ(w->mainquery()->findField(Q("invvalue2")), nullptr);
        for (const char *cost : {"5,000", "6,000", "250,000", "260,000"})
            EXPECT_FALSE(printed.contains(Q(cost))) << cost << "\n" << s(printed);
        // by the batch cost, highest first
        pickrow(w->wgroupby, 0);
        ASSERT_EQ(s(w->worderby->itemText(5)), s(getstr(Q("str_cogs"))));
        pickrow(w->worderby, 5);
        pickrow(w->wsortmode, 1);
        printtopdf(w->btnprocess, Q("walk-stockdoc-nocost-bycost"));
        EXPECT_EQ(rows(w->mainquery(), {Q("productid"), Q("snproduct")}), "W003/SN2 | W003/SN1 | W001/");
        pickrow(w->wsortmode, 0);
        pickrow(w->worderby, 0);
        // the serial number typed, though the company keeps none
        EXPECT_TRUE(w->wsn->isEnabled());
        typein(w, w->wsn, "SN1");
        printtopdf(w->btnprocess, Q("walk-stockdoc-nocost-sn1"));
        EXPECT_EQ(rows(w->mainquery(), shown), "W003/SN1/1/20");
        typein(w, w->wsn, "");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    };
    auto *nocost = openreport<trepinventoryfo>("product|reports|repinventorybalancenocogs", "repinventory2");
    ASSERT_NE(nocost, nullptr) << s(messages.join(u'\n'));
    lookat(nocost, "the first user");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("020002"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    nocost = openreport<trepinventoryfo>("product|reports|repinventorybalancenocogs", "repinventory2");
    ASSERT_NE(nocost, nullptr) << s(messages.join(u'\n'));
    lookat(nocost, "the clerk without costs");
}

// A storekeeper held to the head office's warehouse, with no currency of
// its own: the places are preset and locked, a typed branch is dropped, a
// moving that reaches the branch is none of theirs, the purchases per
// shipment list nothing until a currency is chosen; the invoice picker of
// the purchase analysis asks for a supplier first.
TEST_F(StockDocReportWalk, AStorekeeperHeldToTheHeadOfficeSeesItsOwnPlacesOnly)
{
    movingsandoutgoings();
    countsandassemblies();
    purchases();
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("003001"), Q("HO")}, {QStringLiteral("003002"), Q("HO")},
                            {QStringLiteral("003003"), Q("True")}, {QStringLiteral("004001"), Q("WH")},
                            {QStringLiteral("004002"), Q("WH")}, {QStringLiteral("004003"), Q("True")},
                            {QStringLiteral("005001"), Q("")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));

    // the goods taken out at the head office only, its places locked
    auto *out = openreport<tstockmovementfo>("product|reports|repinventoryout", "repinventoryout");
    ASSERT_NE(out, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(out->listedit(F::division)->text(), Q("HO"));
    EXPECT_TRUE(out->listedit(F::division)->isReadOnly());
    EXPECT_EQ(out->listedit(F::departement)->text(), Q("WH"));
    EXPECT_TRUE(out->listedit(F::departement)->isReadOnly());
    range(out);
    printtopdf(out->btnprocess, Q("walk-stockdoc-keeper-out"));
    EXPECT_EQ(rows(out->mainquery(), {Q("productid"), Q("sumqty"), Q("sumcogs")}), "P0001/4/240000 | P0005/3/75000");

    // every moving reaches or leaves the branch: none is theirs, and a
    // typed branch is dropped from the box
    auto *mv = openreport<tstockmovementfo>("product|reports|repinventorymovingsummary", "repinventorymoving");
    ASSERT_NE(mv, nullptr) << s(messages.join(u'\n'));
    range(mv);
    typein(mv, mv->wtodivision, "BR");
    EXPECT_EQ(mv->wtodivision->text(), QString());
    printtopdf(mv->btnprocess, Q("walk-stockdoc-keeper-moving"));
    EXPECT_EQ(rows(mv->mainquery(), {Q("productid")}), "");

    // the counts: the departement preset and locked
    auto *adj = openreport<tstockmovementfo>("product|reports|repinventoryadjust", "repinventoryadjust");
    ASSERT_NE(adj, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(adj->listedit(F::departement)->text(), Q("WH"));
    EXPECT_TRUE(adj->listedit(F::departement)->isReadOnly());

    // no currency of their own: nothing until one is chosen
    auto *sh = openreport("purchase|reports|reppurchasetransactiondivshipment", "reppurchasetransactiondivshipment");
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(sh->wcurrency->currentIndex(), -1);
    range(sh, QDate(2024, 1, 31), QDate(2024, 2, 1));
    printtopdf(sh->btnprocess, Q("walk-stockdoc-keeper-shipment"));
    EXPECT_EQ(rows(sh->mainquery(), {Q("purchaseid")}), "");
    pickrow(sh->wcurrency, sh->wcurrency->findData(Q("IDR")));
    printtopdf(sh->btnprocess, Q("walk-stockdoc-keeper-shipment-idr"));
    // the whole two days: by shipment, then supplier
    EXPECT_EQ(rows(sh->mainquery(), {Q("purchaseid")}), "I/PI-W00003 | I/PI-W00004 | I/PI-W00002 | I/PI-W00001");

    // the analysis's invoice picker without a supplier: a message, the
    // focus on the supplier
    auto *an = openreport<treppurchanalysbyproductfo>("purchase|reports|reppurchaseanalysis", "reppurchanalysbyproduct");
    ASSERT_NE(an, nullptr) << s(messages.join(u'\n'));
    const int shown = int(messages.size());
    activate(an->wtransid);
    an->wtransid->setFocus();
    QTest::keyClick(an->wtransid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(int(messages.size()), shown + 1) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.last().contains(Q("upplier"))) << s(messages.last());
    EXPECT_EQ(QApplication::focusWidget(), an->listedit(F::supplier));
    // with the supplier, its invoice picked in the finder among those of
    // the storekeeper's own division
    typein(an, an->listedit(F::supplier), "V0001");
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("I/PI-W00001"), picked);
    activate(an->wtransid);
    an->wtransid->setFocus();
    QTest::keyClick(an->wtransid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(*picked);
    EXPECT_EQ(an->wtransid->text(), Q("I/PI-W00001"));
}

} // namespace
