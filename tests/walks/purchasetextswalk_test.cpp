// The purchase and return windows' lists by the bar's page box, and their
// texts in each language.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchasePagesWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    tfrmpurchasefo *purchasewindow(const char *path, const char *name)
    {
        openmenu<tfrmpurchasefo>(path);
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String(name)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                return w;
            }
        ADD_FAILURE() << "no " << name << ": " << said();
        return nullptr;
    }
    // The line grid's rows as "product:quantity".
    static std::string lines(kit::DbGrid *g, const char *qty)
    {
        int p = -1, q = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            if (g->column(c).field == QLatin1String("productid"))
                p = c;
            if (g->column(c).field == QLatin1String(qty))
                q = c;
        }
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, p).data().toString() + u':' + g->model()->index(r, q).data().toString();
        return s(out.join(u' '));
    }
};

// 250 purchases (PL-001 to PL-250, one a minute) and 250 returns (RL-001 to
// RL-250) of the food supplier, the last of each hundred with a line of
// its own: each window opens on page 3 showing its newest document. Page 2
// picked in the bar's page box lists the second hundred and shows its last
// document, PL-200 or RL-200, with its supplier and its line; the first
// entry lists the first hundred, on the 100th; the last entry the newest 50
// again. A document being entered keeps its page, its typed line and its
// edit when a page is picked, and nothing is saved or lost.
TEST_F(PurchasePagesWalk, APagePickedInTheBarsBoxShowsItsDocumentsWithTheirLines)
{
    for (const auto &[prefix, kind] : {std::pair{"PL-", 0}, {"RL-", 1}}) {
        std::string rows, details;
        for (int i = 1; i <= 250; ++i) {
            const std::string id = prefix + s(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            const std::string ref = kind == 0 ? id : "PL-" + id.substr(3);
            rows += std::string(rows.empty() ? "" : ",") + "('" + id + "','" + ref + "'," + std::to_string(kind) +
                    ",'2026-06-01','" + s(QTime(0, 0).addSecs(i * 60).toString(Qt::ISODate)) + "','HO','" + s(user) +
                    "')";
            if (i % 100 == 0 || i == 250)
                details += std::string(details.empty() ? "" : ",") + "('" + id + "','" + ref + "','P0005','PCS'," +
                           std::to_string(i / 50) + ",25000)";
        }
        exec("insert into purchase (purchaseid,purchaseidref,kind,purchasedate,purchasetime,division,usercreate) "
             "values " + rows);
        exec(std::string("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,") +
             (kind == 0 ? "purchaseqty" : "returnqty") + ",price) values " + details);
    }
    exec("update purchase set supplierid='V0001',currtrans='IDR',ratedefault=1,rateused=1");
    start();
    const std::string stored = value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase");
    ASSERT_EQ(stored, "500|6");
    const struct {
        const char *path, *name, *prefix, *qty;
    } windows[] = {{"purchase|purchase", "frmpurchasefo", "PL-", "purchaseqty"},
                   {"purchase|purchasereturn", "frmpurchasereturnfo", "RL-", "returnqty"}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.name);
        tfrmpurchasefo *w = purchasewindow(win.path, win.name);
        ASSERT_NE(w, nullptr);
        kit::SqlQuery *h = w->module().sqlpurchase;
        tqvdbbutton *bar = w->wbuttonsdetail;
        const std::string p = win.prefix;
        auto listed = [&] {
            kit::Field *id = h->fieldByName(Q("purchaseid"));
            const int n = h->displayRowCount();
            return std::to_string(n) + ":" + (n ? s(h->displayValue(0, id->index()).toString()) : "") + ".." +
                   (n ? s(h->displayValue(n - 1, id->index()).toString()) : "");
        };
        const auto shown = [&] { return s(w->docmodule()->documentid()) + "|" + s(w->wsupplierid->text()) + "|" +
                                        s(w->wsuppliername->text()) + "|" + lines(w->wgrid, win.qty); };
        EXPECT_EQ(bar->pagecount(), 3);
        EXPECT_EQ(bar->page(), 3);
        EXPECT_EQ(listed(), "50:" + p + "201.." + p + "250");
        EXPECT_EQ(shown(), p + "250|V0001|PT Sumber Pangan|P0005:5.0");
        const struct {
            QString entry;
            int page;
            std::string list, doc;
        } picks[] = {{Q("2"), 2, "100:" + p + "101.." + p + "200", p + "200|V0001|PT Sumber Pangan|P0005:4.0"},
                     {dbtoolstext(dbt_first), 1, "100:" + p + "001.." + p + "100", p + "100|V0001|PT Sumber Pangan|P0005:2.0"},
                     {dbtoolstext(dbt_last), 3, "50:" + p + "201.." + p + "250", p + "250|V0001|PT Sumber Pangan|P0005:5.0"}};
        for (const auto &pick : picks) {
            SCOPED_TRACE(s(pick.entry));
            ASSERT_TRUE(pickpage(bar, pick.entry));
            EXPECT_EQ(bar->page(), pick.page);
            EXPECT_EQ(bar->pagecount(), 3);
            EXPECT_EQ(listed(), pick.list);
            EXPECT_EQ(shown(), pick.doc);
        }
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);

        // a document being entered, its line typed: a page picked leaves
        // it as it is
        ASSERT_TRUE(pickpage(bar, Q("2")));
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << said();
        typetab(w, w->wdivision, "HO");
        if (w->wperinvoice && w->wperinvoice->isChecked()) {
            activate(w);
            QTest::mouseClick(w->wperinvoice, Qt::LeftButton, {}, QPoint(8, w->wperinvoice->height() / 2));
            ASSERT_FALSE(w->wperinvoice->isChecked());
        }
        typetab(w, w->wsupplierid, "V0001");
        newline(w->wgrid);
        kit::DataSet *l = w->module().sqlpurchasedetail;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), win.qty, Q("3"))) << said();
        key(w, Qt::Key_Escape);
        // the bar's page and rows boxes take nothing until it is saved or
        // cancelled (the page read again would go over it)
        EXPECT_FALSE(bar->pagebox()->isEnabled());
        EXPECT_FALSE(bar->rowperpagebox()->isEnabled());
        EXPECT_FALSE(pickpage(bar, dbtoolstext(dbt_first)));
        EXPECT_TRUE(h->editing()) << said();
        EXPECT_EQ(bar->page(), 2);
        EXPECT_EQ(listed(), "101:" + p + "101..") << "the page and the new document after it";
        EXPECT_EQ(lines(w->wgrid, win.qty), "P0005:3.0");
        EXPECT_EQ(s(w->wsupplierid->text()), "V0001");
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(h->editing()) << said();
        EXPECT_EQ(value("select concat(count(*),'|',(select count(*) from purchasedetail)) from purchase"), stored);
        // and pick again once it is cancelled
        EXPECT_TRUE(bar->pagebox()->isEnabled());
        ASSERT_TRUE(pickpage(bar, dbtoolstext(dbt_first)));
        EXPECT_EQ(shown(), p + "100|V0001|PT Sumber Pangan|P0005:2.0");
    }
}

} // namespace
