// Goods delivered against a sales order, through the program: a sales
// order of three products, part of it delivered from the delivery order
// window opened from the main menu (the stock and what the order still
// holds looked at), the delivery order printed to a PDF file, then the rest
// delivered and the order closed.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "sales/delivery/frmpresales.h"
#include "tests/walks/programwalk.h"

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DeliveryWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
             "rateused,division,shipment,memo,usercreate) values ('I/SO-W00001','I/SO-W00001',curdate(),'08:00:00',0,"
             "'C0002','IDR',1,1,'HO',1,'Deliver before noon','" + s(user) + "')");
        exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
             "taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values "
             "(now(),'I/SO-W00001','I/SO-W00001','P0001',5,'PCS',72000,360000,0,0,'',0,360000,'-','WH'),"
             "(now(),'I/SO-W00001','I/SO-W00001','P0002',8,'PCS',36500,292000,0,0,'',0,292000,'-','WH'),"
             "(now(),'I/SO-W00001','I/SO-W00001','P0003',24,'PCS',3500,84000,0,0,'',0,84000,'-','WH')");
    }
    std::string stock(const char *product)
    {
        return value(std::string("select sum(invin-invout)+0 from inventory where division='HO' and productid='") +
                     product + "'");
    }
    static int columnof(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // The lines as the grid shows them: "product:quantity" in its order.
    static std::string lines(kit::DbGrid *g)
    {
        const int p = columnof(g, "productid"), q = columnof(g, "salesqty");
        std::string out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QString n = g->model()->index(r, q).data().toString();
            n.remove(u',');
            out += (out.empty() ? "" : ",") + s(g->model()->index(r, p).data().toString()) + ":" +
                   s(QString::number(n.toDouble()));
        }
        return out;
    }
    // A new delivery order in HO taking over the order, typed as a clerk types it.
    void takeover(tfrmpresalesfo *w)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        if (w->wtransid->text().isEmpty()) // no automatic numbers for this user
            type(w->wtransid,
                 QStringLiteral("DO-W%1").arg(QString::fromStdString(value("select count(*)+1 from deliveryorder"))));
        if (QApplication::focusWidget() == w->wtransid)
            key(w, Qt::Key_Tab);
        type(w->worderid, Q("I/SO-W00001"));
        key(w, Qt::Key_Tab);
    }
};

TEST_F(DeliveryWalk, PartOfASalesOrderDeliveredPrintedThenTheRest)
{
    start();
    const std::string rice = stock("P0001"), oil = stock("P0002"), noodles = stock("P0003");
    auto *w = openmenu<tfrmpresalesfo>("sales|deliveryorder");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    shot("walk-delivery-list");

    takeover(w);
    EXPECT_EQ(s(w->wcustomername->text()), value("select name from customer where id='C0002'"));
    EXPECT_EQ(lines(w->wgrid), "P0001:5,P0002:8,P0003:24");
    // three of the rice now, the oil another day: its line clicked, Ctrl+Delete
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("3")));
    activate(w->wgrid);
    const QModelIndex oilline = w->wgrid->model()->index(1, columnof(w->wgrid, "productname"));
    if (QWidget *f = QApplication::focusWidget(); f && f != w->wgrid && w->wgrid->isAncestorOf(f))
        QTest::keyClick(f, Qt::Key_Escape); // the cell editor left
    QTest::mouseClick(w->wgrid->viewport(), Qt::LeftButton, {}, w->wgrid->visualRect(oilline).center());
    QApplication::processEvents();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lines(w->wgrid), "P0001:3,P0003:24") << s(messages.join(u'\n'));
    shot("walk-delivery-entered");
    const QString first = w->wtransid->text();
    answer = QMessageBox::Yes; // saved, the order kept open
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(std::stod(stock("P0001")), std::stod(rice) - 3);
    EXPECT_EQ(std::stod(stock("P0003")), std::stod(noodles) - 24);
    EXPECT_EQ(value("select kind from salesorder where salesid='I/SO-W00001'"), "0");
    shot("walk-delivery-saved");

    // printed to a PDF file
    const QString printed = printtopdf(Q("walk-delivery"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(printed.contains(first)) << s(printed);
    EXPECT_TRUE(printed.contains(Q("Rice 5 kg"))) << s(printed);

    // the rest: what is left of the order, and the order closed
    takeover(w);
    EXPECT_EQ(lines(w->wgrid), "P0001:2,P0002:8");
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(Q("str_reuseorder")) ? QMessageBox::No : QMessageBox::StandardButton(QMessageBox::Yes);
    });
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(std::stod(stock("P0001")), std::stod(rice) - 5);
    EXPECT_EQ(std::stod(stock("P0002")), std::stod(oil) - 8);
    EXPECT_EQ(value("select kind from salesorder where salesid='I/SO-W00001'"), "1");
    shot("walk-delivery-rest");
}

} // namespace
