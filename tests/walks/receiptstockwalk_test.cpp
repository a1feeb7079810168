// Goods receipts and requisitions saved, edited, cancelled and deleted by a
// clerk made by the users window, logged in through the program's own
// login, every amount worked by hand:
// - two boxes of twelve soaps at a cost of 2,000 rupiah a piece, dated
//   5 March 2024 at 14:07:09, come in as one lot of 24 pieces at 2,000,
//   the line priced 24,000 a box, the lot's date reference that day and
//   50,829,000 milliseconds plus the clock's; edited with a note to three
//   boxes, the lot is written again: 36 pieces, the edit note, the clerk
//   as its editor; 6 bags of a tea kept in boxes of twelve at 24,000 come
//   in as half a box at 24,000; a requisition of the same writes no stock;
// - in dollars at 15,000 rupiah (a soap costing 30,000 rupiah), a box is
//   priced 24 dollars and the lot kept at 30,000 rupiah a piece; a rate of
//   0 is refused as a rate below zero is, and letters in a rate are told
//   as no number;
// - taken over from an order of 5 boxes at 20,000, a receipt of 2 keeps
//   the order's price (a piece in stock at 20,000 / 12) and the order open
//   on Yes; the next takes the 3 left and closes it on No;
// - a requisition an order used, edited and saved, is open again; a
//   cancel without the right, by F4 or by closing the window, asks the
//   supervisor and, refused, leaves the edit;
// - a receipt printed for the first time asks nobody and is marked
//   printed; printed again without the right, the supervisor is asked;
// - a line in a unit of no quantity stops the save with the unit named,
//   nothing written; in boxes it saves;
// - each line takes its product's name, unit, cost (its store's where the
//   store keeps one) and tax, is cut to the room its maximum leaves beside
//   the stock on hand (its own lot left out once saved), and refuses a
//   service, a code of no product and, on No, a product already on it;
//   the clerk's own store, else the one the list shows;
// - deleting a receipt logs it (code 3) and takes its lot and lines away;
//   deleting a requisition logs nothing.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReceiptStockWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap, a piece at 2,000 rupiah; a box holds twelve
        foodproduct("SOAP2", "8990009000040", "Hand soap", 2000, 0, 1, "V0002");
        // perfume, a piece at 30,000 rupiah
        foodproduct("SCENT", "8990009000057", "Perfume", 30000, 0, 1, "V0002");
        // tea, kept in boxes of twelve bags at 24,000 a box
        foodproduct("TEA1", "8990009000095", "Tea bags", 24000, 0, 1, "V0002");
        exec("update product set defunit='BOX' where id='TEA1'");
        exec("insert into units (unit,quantity,qtyfrom,description) values ('BAG',1,'PCS','Bag')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    // The clerk, his rights over a new user's, logged in; his supervisor
    // made beside him when `chief` holds rights.
    void clerklogin(const QHash<QString, QString> &rights = {}, const QHash<QString, QString> &chief = {})
    {
        start();
        clerk = QStringLiteral("rsw") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        if (!chief.isEmpty()) {
            supervisor = QStringLiteral("rss") + QString::number(::getpid());
            ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw, chief);
        }
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    // The window of a receipt (true) or a requisition, from the menu.
    tfrmprepurchasefo *window(bool receipt)
    {
        const char *name = receipt ? "frmgoodsreceiptfo" : "frmprepurchasefo";
        openmenu<tfrmprepurchasefo>(receipt ? "purchase|goodsreceipt" : "purchase|purchaserequisition");
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String(name)) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no " << name << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    kit::Field *head(tfrmprepurchasefo *w, const char *field)
    {
        return w->module().sqlpurchase->fieldByName(Q(field));
    }
    // F1 (the division preset, the number drawn by the save), the supplier,
    // the first shipment of a receipt.
    void startdocument(tfrmprepurchasefo *w)
    {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wsupplierid, "V0001");
        if (w->module().isreceipt() && head(w, "shipment")->isNull()) {
            activate(w->wshipment);
            w->wshipment->setFocus();
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Up);
            key(w, Qt::Key_Tab);
        }
    }
    // A line of `qty` of `product` in `unit` (empty: its own), typed.
    void typeline(tfrmprepurchasefo *w, const char *product, const char *qty, const char *unit = "")
    {
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << s(messages.join(u'\n'));
        if (*unit) {
            ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "unit", Q(unit)));
            ASSERT_EQ(s(l->fieldByName(Q("unit"))->asString()), unit); // one of the product's units
        }
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        key(w, Qt::Key_Escape);
    }
    // F3 taken: the document saved and shown.
    void saved(tfrmprepurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    }
    // F3 refused with `text`, the focus in `box`.
    void refused(tfrmprepurchasefo *w, const QString &text, QWidget *box)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->module().sqlpurchase->editing());
        EXPECT_EQ(s(messages.value(messages.size() - 1)), s(text)) << s(messages.join(u'\n'));
        EXPECT_EQ(QApplication::focusWidget(), box)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
    }
    // The currency stepped to in its list with the arrow keys.
    void currency(tfrmprepurchasefo *w, const char *id)
    {
        kit::Field *f = head(w, "currtrans");
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(f->asString()), id);
    }
    static int gridcolumn(kit::DbGrid *grid, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    std::string lots(const QString &id)
    {
        return value("select group_concat(concat_ws('|',transtype,division,departement,supplier,productid,reference,"
                     "0e0+invin,0e0+invout,0e0+round(invvalue,6),memo,usercreate,useredit,isempty) order by productid "
                     "separator '\\n') from inventory where transid='" + s(id) + "'");
    }
    // The question whether the order is used again answered `keep`, every
    // other box Yes, their texts kept.
    void reuseorder(bool keep)
    {
        kit::setdialoghook([this, keep](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return text == getstr(Q("str_reuseorder")) && !keep ? QMessageBox::No : QMessageBox::Yes;
        });
    }
    std::string deletelog(const QString &id)
    {
        return value("select group_concat(concat(fromtransaction,'|',userid,'|',summary) separator '\\n') from "
                     "logtransactions where summary like 'DELETE%ID:" + s(id) + ";%'");
    }
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("stock 7"), supervisorpw = QStringLiteral("chief 3");
};

TEST_F(ReceiptStockWalk, BoxesComeInAsPiecesAtTheirCostAndTheLotIsWrittenAgainWhenEdited)
{
    ASSERT_NO_FATAL_FAILURE(clerklogin());
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    // a new receipt: nothing printed, unused, the company's rate, no note
    EXPECT_EQ(head(w, "printed")->asInteger(), 0);
    EXPECT_EQ(head(w, "kind")->asInteger(), 0);
    EXPECT_DOUBLE_EQ(head(w, "ratedefault")->asFloat(), 15500);
    EXPECT_FALSE(w->wmemoedit->isVisible());
    typedate(w, w->wdate, QDate(2024, 3, 5));
    typetab(w, w->wtime, "14:07:09");
    typetab(w, w->wmemonew, "first delivery");
    ASSERT_NO_FATAL_FAILURE(typeline(w, "SOAP2", "2", "BOX"));
    ASSERT_NO_FATAL_FAILURE(typeline(w, "TEA1", "6", "BAG"));
    ASSERT_NO_FATAL_FAILURE(saved(w));
    const QString id = head(w, "purchaseid")->asString();
    EXPECT_EQ(s(id).substr(0, 5), "I/GR-");
    // 6 tea bags: 24,000 / 12 = 2,000 a bag; half a box at 24,000 a box
    EXPECT_EQ(value("select concat_ws('|',0e0+price,0e0+purchaseqty,unit) from goodsreceiptdetail where purchaseid='" +
                    s(id) + "' and productid='TEA1'"),
              "2000|6|BAG");
    EXPECT_EQ(value("select concat_ws('|',0e0+invin,0e0+invvalue) from inventory where transid='" + s(id) +
                    "' and productid='TEA1'"),
              "0.5|24000");

    // 2 boxes at 2,000 x 12 = 24,000 a box; 24 pieces at 2,000 each
    EXPECT_EQ(value("select concat_ws('|',productid,0e0+purchaseqty,unit,0e0+price,departement,usercreate,useredit,"
                    "transdate) from goodsreceiptdetail where purchaseid='" + s(id) + "' and productid='SOAP2'"),
              "SOAP2|2|BOX|24000|WH|" + s(clerk) + "||2024-03-05 14:07:09");
    EXPECT_EQ(value("select concat_ws('|',purchasedate,purchasetime,supplierid,kind,usercreate,useredit) from "
                    "goodsreceipt where purchaseid='" + s(id) + "'"),
              "2024-03-05|14:07:09|V0001|0|" + s(clerk) + "|");
    EXPECT_EQ(lots(id), "16|HO|WH|V0001|SOAP2|" + s(id) + "|24|0|2000|first delivery|" + s(clerk) + "||0\n"
                        "16|HO|WH|V0001|TEA1|" + s(id) + "|0.5|0|24000|first delivery|" + s(clerk) + "||0");
    // the lot's date reference: 20240305, then 14:07:09 as milliseconds of
    // the day (50,829,000) plus the clock's 0 to 999
    const std::string ref =
        value("select datereference from inventory where transid='" + s(id) + "' and productid='SOAP2'");
    ASSERT_EQ(ref.size(), 16u) << ref;
    EXPECT_EQ(ref.substr(0, 8), "20240305");
    const long ms = std::stol(ref.substr(8));
    EXPECT_GE(ms, 50829000);
    EXPECT_LE(ms, 50829999);
    EXPECT_EQ(value("select group_concat(distinct substr(concat(transdate),1,19)) from inventory where transid='" +
                    s(id) + "'"),
              "2024-03-05 14:07:09");

    // edited with a note to 3 boxes: the lot written again, 36 pieces, the
    // edit note, created by the clerk and edited by him
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->wmemoedit->isVisible());
    typetab(w, w->wmemoedit, "one box more");
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("3")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(saved(w));
    EXPECT_EQ(lots(id), "16|HO|WH|V0001|SOAP2|" + s(id) + "|36|0|2000|one box more|" + s(clerk) + "|" + s(clerk) +
                            "|0\n16|HO|WH|V0001|TEA1|" + s(id) + "|0.5|0|24000|one box more|" + s(clerk) + "|" +
                            s(clerk) + "|0");
    EXPECT_EQ(value("select count(*) from goodsreceiptdetail where purchaseid='" + s(id) + "'"), "2");
    EXPECT_EQ(value("select concat_ws('|',useredit,memo,memoedit) from goodsreceipt where purchaseid='" + s(id) + "'"),
              s(clerk) + "|first delivery|one box more");

    // the same asked for by a requisition: its own table, no stock
    tfrmprepurchasefo *r = window(false);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(r));
    ASSERT_NO_FATAL_FAILURE(typeline(r, "SOAP2", "2", "BOX"));
    ASSERT_NO_FATAL_FAILURE(saved(r));
    const QString rq = head(r, "purchaseid")->asString();
    EXPECT_EQ(s(rq).substr(0, 5), "I/RQ-");
    EXPECT_EQ(value("select concat_ws('|',productid,0e0+purchaseqty,unit,usercreate) from purchaserequisitiondetail "
                    "where purchaseid='" + s(rq) + "'"),
              "SOAP2|2|BOX|" + s(clerk));
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(rq) + "'"), "0");
    EXPECT_EQ(value("select count(*) from goodsreceipt where purchaseid='" + s(rq) + "'"), "0");
}

TEST_F(ReceiptStockWalk, InDollarsABoxIsPricedAtTheRateAndTheLotKeptInRupiahARateOfZeroRefused)
{
    ASSERT_NO_FATAL_FAILURE(clerklogin());
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    ASSERT_NO_FATAL_FAILURE(currency(w, "USD"));
    // a dollar at 1, the rupiah's own rate beside it, both shown
    EXPECT_TRUE(w->wrateused->isVisible());
    EXPECT_TRUE(w->wratedefault->isVisible());
    EXPECT_DOUBLE_EQ(head(w, "rateused")->asFloat(), 1);
    EXPECT_DOUBLE_EQ(head(w, "ratedefault")->asFloat(), 15500);
    typetab(w, w->wratedefault, "15000");
    ASSERT_NO_FATAL_FAILURE(typeline(w, "SCENT", "2", "BOX"));
    // letters in a rate: told as no number, the rate kept
    for (QWidget *box : {static_cast<QWidget *>(w->wratedefault), static_cast<QWidget *>(w->wrateused)}) {
        SCOPED_TRACE(s(box->objectName()));
        messages.clear();
        typetab(w, box, "abc");
        EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_invalidnumber"))));
    }
    EXPECT_DOUBLE_EQ(head(w, "ratedefault")->asFloat(), 15000);
    EXPECT_DOUBLE_EQ(head(w, "rateused")->asFloat(), 1);
    // a rate of 0 would price the perfume at nothing, or keep it in stock
    // at nothing: refused as a rate below zero is
    typetab(w, w->wratedefault, "0");
    ASSERT_NO_FATAL_FAILURE(refused(w, getstr(Q("str_ratenotpositive")), w->wratedefault));
    typetab(w, w->wratedefault, "15000");
    typetab(w, w->wrateused, "0");
    ASSERT_NO_FATAL_FAILURE(refused(w, getstr(Q("str_ratenotpositive")), w->wrateused));
    typetab(w, w->wrateused, "1");
    ASSERT_NO_FATAL_FAILURE(saved(w));
    const QString id = head(w, "purchaseid")->asString();
    // 30,000 rupiah x 1 / 15,000 x 12 = 24 dollars a box; in stock as 24
    // pieces at 24 x 15,000 / 12 = 30,000 rupiah
    EXPECT_EQ(value("select concat_ws('|',0e0+round(price,6),unit,0e0+purchaseqty) from goodsreceiptdetail where "
                    "purchaseid='" + s(id) + "'"),
              "24|BOX|2");
    EXPECT_EQ(lots(id), "16|HO|WH|V0001|SCENT|" + s(id) + "|24|0|30000||" + s(clerk) + "||0");
    EXPECT_EQ(value("select concat_ws('|',currtrans,0e0+ratedefault,0e0+rateused) from goodsreceipt where "
                    "purchaseid='" + s(id) + "'"),
              "USD|15000|1");
}

TEST_F(ReceiptStockWalk, DeletingAReceiptLogsItAndTakesItsLotAwayARequisitionLogsNothing)
{
    // the clerk may not delete his own receipts without his supervisor
    // his own store is the head office's yard (listed after its main store)
    exec("insert into departement (id,name,description,division,isactive) values ('YARD','Yard','','HO',1)");
    ASSERT_NO_FATAL_FAILURE(clerklogin({{Q("032005"), Q("False")}, {Q("004002"), Q("YARD")}},
                                       {{Q("032005"), Q("True")}, {Q("002003"), Q("True")}}));
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    ASSERT_NO_FATAL_FAILURE(typeline(w, "SOAP2", "3", "BOX"));
    ASSERT_NO_FATAL_FAILURE(saved(w));
    const QString id = head(w, "purchaseid")->asString();
    const QString total = w->wamtqty->text();
    EXPECT_EQ(s(total), "3.0");
    ASSERT_EQ(value("select concat(0e0+sum(invin)) from inventory where transid='" + s(id) + "'"), "36");
    EXPECT_EQ(value("select concat(d.departement,'|',i.departement) from goodsreceiptdetail d join inventory i on "
                    "i.transid=d.purchaseid where d.purchaseid='" + s(id) + "'"),
              "YARD|YARD");

    // refused by Escape: nothing deleted, nothing logged
    QString right, reference;
    answer = QMessageBox::Yes;
    script({ztest::requestrefused(&right)});
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "032005");
    EXPECT_EQ(value("select count(*) from goodsreceipt where purchaseid='" + s(id) + "'"), "1");
    EXPECT_EQ(value("select concat(0e0+sum(invin)) from inventory where transid='" + s(id) + "'"), "36");
    EXPECT_EQ(deletelog(id), "");
    // approved at the supervisor's own login: the header, lines and lot
    // gone, one log row of code 3 with the total the window showed
    activate(w);
    right.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(w, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "032005");
    EXPECT_EQ(s(reference), s(id));
    EXPECT_EQ(value("select count(*) from goodsreceipt where purchaseid='" + s(id) + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from goodsreceiptdetail where purchaseid='" + s(id) + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(id) + "'"), "0");
    EXPECT_EQ(deletelog(id), "3|" + s(clerk) + "|DELETE TRANSACTION => ID:" + s(id) + "; SUPPLIER:V0001; TOTAL:" +
                                 s(total));
    EXPECT_EQ(value("select concat_ws('|',kind,reference,approved,done) from authorityrequest where reference='" +
                    s(id) + "' and approved=1"),
              "032005|" + s(id) + "|1|1");

    // his own requisition: deleted at once, its lines with it, no log row
    tfrmprepurchasefo *r = window(false);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(r));
    ASSERT_NO_FATAL_FAILURE(typeline(r, "SOAP2", "2"));
    ASSERT_NO_FATAL_FAILURE(saved(r));
    const QString rq = head(r, "purchaseid")->asString();
    messages.clear();
    barkey(r, Qt::Key_F5);
    settle();
    EXPECT_EQ(value("select count(*) from purchaserequisition where purchaseid='" + s(rq) + "'"), "0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchaserequisitiondetail where purchaseid='" + s(rq) + "'"), "0");
    EXPECT_EQ(deletelog(rq), "");
}

TEST_F(ReceiptStockWalk, AReceiptFromAnOrderKeepsTheOrdersPriceKeptOpenOnYesAndClosedOnNo)
{
    // an order of 5 boxes of soap at 20,000 a box, below the 24,000 the
    // cost price would give
    exec("insert into purchaseorder (purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,"
         "rateused,division,shipment,memo,memoedit,usercreate) values ('I/PO-RSW01',curdate(),'09:00:00',0,'V0001',"
         "'IDR',15500,15500,'HO',1,'five boxes','','admin')");
    exec("insert into purchaseorderdetail (purchaseid,productid,purchaseqty,unit,departement,price,taxid,transdate) "
         "values ('I/PO-RSW01','SOAP2',5,'BOX','WH',20000,1,now())");
    ASSERT_NO_FATAL_FAILURE(clerklogin());
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    // two boxes received, the order kept open (Yes)
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    typetab(w, w->worderid, "I/PO-RSW01");
    EXPECT_EQ(s(w->module().sqlpurchase->fieldByName(Q("memo"))->asString()), "five boxes");
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 5);
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("2")));
    key(w, Qt::Key_Escape);
    reuseorder(true);
    // another receipt closed the order meanwhile: nothing received against it
    exec("update purchaseorder set kind=1 where purchaseid='I/PO-RSW01'");
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(w->module().sqlpurchase->editing());
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_documentused")))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from goodsreceipt"), "0");
    exec("update purchaseorder set kind=0 where purchaseid='I/PO-RSW01'");
    ASSERT_NO_FATAL_FAILURE(saved(w));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
    const QString first = head(w, "purchaseid")->asString();
    EXPECT_EQ(value("select kind from purchaseorder where purchaseid='I/PO-RSW01'"), "0");
    // 20,000 a box kept; 24 pieces at 20,000 / 12
    EXPECT_EQ(value("select concat_ws('|',0e0+price,0e0+purchaseqty,unit) from goodsreceiptdetail where purchaseid='" +
                    s(first) + "'"),
              "20000|2|BOX");
    EXPECT_EQ(lots(first), "16|HO|WH|V0001|SOAP2|" + s(first) + "|24|0|1666.666667|five boxes|" + s(clerk) + "||0");
    // the three boxes left come over to the next; No closes the order
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    typetab(w, w->worderid, "I/PO-RSW01");
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    reuseorder(false);
    ASSERT_NO_FATAL_FAILURE(saved(w));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
    const QString second = head(w, "purchaseid")->asString();
    EXPECT_NE(s(second), s(first));
    EXPECT_EQ(value("select kind from purchaseorder where purchaseid='I/PO-RSW01'"), "1");
    EXPECT_EQ(lots(second), "16|HO|WH|V0001|SOAP2|" + s(second) + "|36|0|1666.666667|five boxes|" + s(clerk) + "||0");
}

TEST_F(ReceiptStockWalk, AUsedRequisitionEditedIsOpenAgainAndACancelWithoutTheRightAsksTheSupervisor)
{
    // the clerk may not throw away what he typed
    ASSERT_NO_FATAL_FAILURE(clerklogin({{Q("030007"), Q("False")}}));
    tfrmprepurchasefo *r = window(false);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(r));
    ASSERT_NO_FATAL_FAILURE(typeline(r, "SOAP2", "2"));
    ASSERT_NO_FATAL_FAILURE(saved(r));
    const QString rq = head(r, "purchaseid")->asString();
    // an order took it over meanwhile
    exec("update purchaserequisition set kind=1 where purchaseid='" + s(rq) + "'");
    r->close();
    QApplication::processEvents();
    r = window(false);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(s(head(r, "purchaseid")->asString()), s(rq));
    EXPECT_TRUE(r->wbought->isChecked());
    barkey(r, Qt::Key_F2);
    ASSERT_TRUE(r->module().sqlpurchase->editing()) << s(messages.join(u'\n'));

    // F4 and closing the window each ask for the cancel; refused by
    // Escape, the edit and the window stay
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "F4");
        QString right;
        script({ztest::requestrefused(&right)});
        if (closing)
            r->close();
        else
            barkey(r, Qt::Key_F4);
        settle();
        EXPECT_EQ(s(right), "030007");
        EXPECT_TRUE(r->module().sqlpurchase->editing());
        EXPECT_TRUE(r->isVisible());
        activate(r);
    }
    // saved with four: open for an order again
    ASSERT_TRUE(typecell(r->wgrid, 0, "purchaseqty", Q("4")));
    key(r, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(saved(r));
    EXPECT_EQ(value("select concat_ws('|',h.kind,0e0+d.purchaseqty,h.useredit) from purchaserequisition h join "
                    "purchaserequisitiondetail d on d.purchaseid=h.purchaseid where h.purchaseid='" + s(rq) + "'"),
              "0|4|" + s(clerk));
}

TEST_F(ReceiptStockWalk, AReceiptPrintedOnceIsMarkedAndAReprintWithoutTheRightAsksTheSupervisor)
{
    // the clerk may not print a receipt again by himself
    // his own store is one of the branch: the head office's lines take
    // the store its list shows
    ASSERT_NO_FATAL_FAILURE(clerklogin({{Q("032012"), Q("False")}, {Q("004002"), Q("BRS")}}));
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    ASSERT_NO_FATAL_FAILURE(typeline(w, "SOAP2", "2", "BOX"));
    // a serial typed on a line that has its product keeps the product
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SCENT")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-9")));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SCENT");
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(saved(w));
    const QString id = head(w, "purchaseid")->asString();
    const std::string printed = "select printed from goodsreceipt where purchaseid='" + s(id) + "'";
    ASSERT_EQ(value(printed), "0");
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,snproduct,departement) order by transid) from "
                    "goodsreceiptdetail where purchaseid='" + s(id) + "'"),
              "SOAP2::WH,SCENT:SN-9:WH");
    // the printout: the receipt's number, its line, the pieces it holds
    const QString text = printtopdf(Q("walk-receipt-print"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(text.contains(id)) << s(text);
    EXPECT_TRUE(text.contains(Q("Hand soap"))) << s(text);
    EXPECT_TRUE(text.contains(Q("24 Pieces"))) << s(text);
    // the first print on a printer asks nothing and marks the receipt
    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    const auto print = [&](std::deque<std::function<bool(QWidget &)>> steps) {
        activate(w);
        seen.clear();
        script(std::move(steps), 200);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
    };
    print({printaction("Printer")});
    EXPECT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    EXPECT_EQ(value(printed), "1");
    EXPECT_TRUE(w->wprinted->isChecked());
    EXPECT_EQ(value("select count(*) from authorityrequest"), "0");
    // again: the supervisor asked for the reprint; refused, nothing printed
    QString right;
    print({ztest::requestrefused(&right)});
    EXPECT_EQ(s(right), "032012");
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(value(printed), "1");
}

TEST_F(ReceiptStockWalk, AUnitOfNoQuantityStopsTheSaveWholeAndTheReceiptSavesOnceItIsPutRight)
{
    // a case of soaps whose size nobody entered, and perfume counted in
    // such cases
    exec("insert into units (unit,quantity,qtyfrom,description) values ('CASE',0,'PCS','Case')");
    exec("update product set defunit='CASE' where id='SCENT'");
    ASSERT_NO_FATAL_FAILURE(clerklogin());
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    // the line's unit, or the product's own, of no quantity
    const struct {
        const char *product, *unit;
    } lines[] = {{"SOAP2", "CASE"}, {"SCENT", "BOX"}};
    for (const auto &c : lines) {
        SCOPED_TRACE(c.product);
        ASSERT_NO_FATAL_FAILURE(typeline(w, c.product, "2", c.unit));
        messages.clear();
        barkey(w, Qt::Key_F3);
        // told in one box, as the saves tell what stopped them, with the
        // line's unit; nothing of the receipt written, back in edit
        EXPECT_TRUE(w->module().sqlpurchase->editing());
        EXPECT_EQ(s(messages.join(u'|')), "Save changes?|" + s(getstr(Q("str_rollbackmsg"))) + "\n" +
                                              s(getstr(Q("str_unitnotfound"))) + " " + c.unit);
        EXPECT_EQ(value("select count(*) from goodsreceipt"), "0");
        EXPECT_EQ(value("select count(*) from inventory where transid like 'I/GR-%'"), "0");
        // the line taken away with Ctrl+Delete
        ASSERT_TRUE(clickcell(w->wgrid, 0, 1));
        QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(w->module().sqlpurchasedetail->recordCount(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(typeline(w, "SOAP2", "2", "CASE"));
    const QString id = head(w, "purchaseid")->asString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(value("select count(*) from goodsreceipt"), "0");
    EXPECT_EQ(value("select count(*) from goodsreceiptdetail"), "0");
    EXPECT_EQ(value("select count(*) from inventory where productid='SOAP2'"), "0");
    // the line in boxes: saved under the number it holds
    ASSERT_TRUE(typecell(w->wgrid, 0, "unit", Q("BOX")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(saved(w));
    EXPECT_EQ(s(head(w, "purchaseid")->asString()), s(id));
    EXPECT_EQ(lots(id), "16|HO|WH|V0001|SOAP2|" + s(id) + "|24|0|2000||" + s(clerk) + "||0");
}

TEST_F(ReceiptStockWalk, EachLineTakesItsProductsCostAndIsHeldUnderTheRoomLeftBesideTheStockOnHand)
{
    // soap kept at most 100 pieces, 90 on hand; oil kept at 1,800 and at
    // most 50 in the main store (the product's own: 2,000 and no maximum);
    // a delivery charge that is a service
    foodproduct("SOAP3", "8990009000064", "Bar soap", 2000, 0, 1, "V0002");
    exec("update product set maximum=100 where id='SOAP3'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,invvalue,"
         "reference,datereference,transtype) values ('I/IN-RSW1','2024-01-02 08:00:00','HO','WH','V0002','SOAP3',90,0,"
         "2000,'I/IN-RSW1','2024010228800000',99)");
    foodproduct("OIL1", "8990009000071", "Cooking oil", 2000, 0, 1, "V0002");
    exec("insert into productmanagement (id,divisionid,departementid,productid,costprice,maximum) values "
         "('HO-WH-OIL1','HO','WH','OIL1',1800,50)");
    foodproduct("FREIGHT", "8990009000088", "Delivery charge", 5000, 1, 1, "V0002");
    // no serial numbers: a product twice on a receipt is asked about
    exec("update company set usesnproduct=0");
    ASSERT_NO_FATAL_FAILURE(clerklogin());
    tfrmprepurchasefo *w = window(true);
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(startdocument(w));
    auto cell = [l](const char *field) { return s(l->fieldByName(Q(field))->asString()); };

    // 20 soaps beside the 90 on hand: the 10 of room left
    newline(w->wgrid);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 1); // a new line's one
    EXPECT_EQ(cell("departement"), "WH");
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP3"))) << s(messages.join(u'\n'));
    EXPECT_EQ(cell("productname"), "Bar soap");
    EXPECT_EQ(cell("unit"), "PCS");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 2000);
    EXPECT_EQ(l->fieldByName(Q("taxid"))->asInteger(), 1);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("20")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 10);
    // the oil at the store's cost and under the store's maximum
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("OIL1")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 1800);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("80")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 50);

    // codes refused as typed: a service, one no product has
    newline(w->wgrid);
    const int row = l->currentDisplayRow();
    const struct {
        const char *code;
        QString said;
    } refusals[] = {
        {"FREIGHT", getstr(Q("str_servicecantpurchased")) + Q(" FREIGHT")},
        {"NOPE9", Q("NOPE9") + getstr(Q("str_productnotfound"))},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.code);
        messages.clear();
        typecell(w->wgrid, row, "productid", Q(r.code));
        EXPECT_EQ(s(messages.join(u'|')), s(r.said));
        EXPECT_EQ(cell("productid"), "");
    }
    // the soap a second time: asked; No leaves the code empty, Yes takes it
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        messages.clear();
        answer = yes ? QMessageBox::Yes : QMessageBox::No;
        typecell(w->wgrid, row, "productid", Q("SOAP3"));
        answer = QMessageBox::Yes;
        EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_duplicateid"))));
        EXPECT_EQ(cell("productid"), yes ? "SOAP3" : "");
    }
    // what no quantity is: letters the cell does not take, a number too
    // large is told, the quantity kept either way; the minus sign of -5 the
    // cell does not take either (no quantity below 0), so 5 is taken
    ASSERT_TRUE(typecell(w->wgrid, row, "purchaseqty", Q("3")));
    const struct {
        const char *typed;
        bool told;
        double kept;
    } quantities[] = {{"abc", false, 3}, {"99999999999999999999", true, 3}, {"-5", false, 5}};
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.typed);
        messages.clear();
        typecell(w->wgrid, row, "purchaseqty", Q(q.typed));
        EXPECT_EQ(!messages.isEmpty(), q.told) << s(messages.join(u'|'));
        EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), q.kept);
    }
    // the name is the product's own: F2 on it opens no editor; the code
    // emptied is told as no product, the line left with nothing to receive
    ASSERT_TRUE(clickcell(w->wgrid, row, gridcolumn(w->wgrid, "productname")));
    QTest::keyClick(w->wgrid, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->wgrid);
    EXPECT_EQ(cell("productname"), "Bar soap");
    messages.clear();
    ASSERT_TRUE(clickcell(w->wgrid, row, gridcolumn(w->wgrid, "productid")));
    QTest::keyClick(w->wgrid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), w->wgrid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Return in an empty code opens the finder
    QApplication::processEvents();
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_productnotfound"))));
    EXPECT_EQ(cell("productname") + "|" + cell("unit"), "|");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 0);
    // Escape leaves the cell, then drops the line
    for (int i = 0; i < 3 && l->editing(); ++i)
        key(w, Qt::Key_Escape);
    EXPECT_FALSE(l->editing());
    ASSERT_NO_FATAL_FAILURE(saved(w));
    const QString id = head(w, "purchaseid")->asString();
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+purchaseqty,0e0+price) order by transid) from "
                    "goodsreceiptdetail where purchaseid='" + s(id) + "'"),
              "SOAP3:10:2000,OIL1:50:1800");

    // edited: the 10 it brought in are not counted against it, so 10 fit
    // again and 11 are cut to 10
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("11")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 10);
    key(w, Qt::Key_Escape);
    barkey(w, Qt::Key_F4);
}

} // namespace
