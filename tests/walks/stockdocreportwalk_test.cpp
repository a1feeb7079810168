// The stock document reports through the program, as the storekeeper reads
// the first half of March: the movings from the head office's warehouse to
// the branch, the goods taken out of stock with their cost, the posted
// stock counts, the assemblies; the stock on hand as of a day in its three
// forms; and the purchasing side: the purchases per division and shipment,
// the order, receipt and requisition lines, the purchases per brand and per
// group, and the stock kept of each invoice's goods. Each window is opened
// from the menu, its filters typed with the keys, the report printed to a
// PDF file and read back; every figure is worked by hand from the fixture.
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reports/products/stockmovementframe.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/reportframe.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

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
        ztest::RawConnection raw;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + s(clerk) + "'@'" + h + "'");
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
    // A list chosen with the keyboard: Home, then Down `row` times.
    void pickrow(QComboBox *box, int row)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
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
    void movingsandoutgoings();
    QString clerk;
    const QString clerkpw = QStringLiteral("Clerk-pw1");
};

// Movings: two from the warehouse to the branch on the 10th (the later
// one first in the table), one on the 20th, one whose source has no
// departement, one back from the branch on the 14th. Goods taken out: two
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
    // the rice 5 + 4, the noodles apart in boxes and in pieces
    auto *mv = openreport<tstockmovementfo>("product|reports|repinventorymovingsummary", "repinventorymoving");
    ASSERT_NE(mv, nullptr) << s(messages.join(u'\n'));
    range(mv);
    QString printed = printtopdf(mv->btnprocess, Q("walk-stockdoc-moving"));
    EXPECT_EQ(rows(mv->mainquery(), sums),
              "P0001/PCS/9 | P0002/PCS/1 | P0003/BOX/2 | P0003/PCS/6");
    // two boxes of twelve read as 24 pieces
    EXPECT_TRUE(printed.simplified().contains(Q("Instant noodles BOX 2 24 Pieces"))) << s(printed);
    // from the head office only: the oil came the other way
    typein(mv, mv->wfromdivision, "HO");
    printtopdf(mv->btnprocess, Q("walk-stockdoc-moving-ho"));
    EXPECT_EQ(rows(mv->mainquery(), sums), "P0001/PCS/9 | P0003/BOX/2 | P0003/PCS/6");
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

    // the same movings document by document: the 10th's in their order of
    // time, then the 14th's
    auto *doc = openreport<tstockmovementfo>("product|reports|repinventorymoving", "repinventorymovingpertrans");
    ASSERT_NE(doc, nullptr) << s(messages.join(u'\n'));
    range(doc);
    printed = printtopdf(doc->btnprocess, Q("walk-stockdoc-movingdocs"));
    EXPECT_EQ(rows(doc->masterquery(), {Q("id"), Q("fromdivision"), Q("todivision")}),
              "I/IM-W00002/HO/BR | I/IM-W00001/HO/BR | I/IM-W00005/BR/HO");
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

} // namespace
