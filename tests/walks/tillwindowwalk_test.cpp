// The cashier window as a whole, through the program: a cashier made as the
// users window saves one, logged in with its own account, opens the till
// from the sales menu. Its rights decide what its menu bar and the lines'
// popup offer (the finder, the options, the mass discount, the two price
// histories) and which divisions and departements it lists; the options
// (F12) and the general data (F9) give the focus back to the code box, and
// the stock entry of the popup follows the options' box. Closing the
// window with a sale in entry asks twice: No keeps the window and the
// sale, Yes gives the sale up with its number. A logout closes the till
// without the day summary that closing it prints. The stock the till sells
// from leaves out the sales orders' rows unless the company books sales
// orders into the stock, and the rows kept before a purchase when the
// company protects them. The product's picture stands beside its line
// only where the company shows pictures; the payment types and the
// products the till offers are those of the cashier's rights. The lines'
// grid shows its columns in their order, the spare ones hidden, and the
// reward goods' grid, pulled open at the splitter, goes back behind it at
// the right edge when the window is resized.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "pos/frmfindsalesid2.h"
#include "pos/frmoptionspos.h"
#include "reporting/engine/kelvoreport.h"
#include "tests/walks/tillwalk.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QSplitter>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillWindowWalk : public ztest::TillWalk {
protected:
    // The program running (started the first time), the cashier number
    // `n` saved by the administrator with `rights` and logged in, the till
    // opened.
    tfrmsalesposfo *cashier(int n, const QHash<QString, QString> &rights = {})
    {
        if (!main)
            start();
        else if (!relogin(user, password))
            return nullptr;
        if (HasFatalFailure())
            return nullptr;
        saveclerk(QStringLiteral("twn%1x%2").arg(::getpid()).arg(n), clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // Whether the key `k` brings up the till's dialog of kind T; it is
    // closed again by Escape.
    template <class T> bool comesup(tfrmsalesposfo *pos, Qt::Key k)
    {
        bool shown = false;
        QObject scope; // no watch left for a dialog that never came
        onmodal(
            [&shown](QWidget &modal) {
                if (!qobject_cast<T *>(&modal))
                    return false;
                shown = true;
                activate(&modal);
                modalkey(modal, Qt::Key_Escape);
                QApplication::processEvents();
                return true;
            },
            100, &scope);
        poskey(pos, k);
        return shown;
    }
    // What a drop-down of the till lists, "|" between its entries.
    static std::string listed(QComboBox *box)
    {
        std::string ids;
        for (int i = 0; i < box->count(); ++i)
            ids += (ids.empty() ? "" : "|") + s(box->itemText(i));
        return ids;
    }
    // The till closed by Escape, both questions answered by Yes.
    void closetill(tfrmsalesposfo *pos)
    {
        QPointer<tfrmsalesposfo> closing(pos);
        answer = QMessageBox::Yes;
        escape(pos);
        EXPECT_TRUE(closing.isNull());
    }
    // Escape in the till's code box (the window may be gone after it).
    void escape(tfrmsalesposfo *pos)
    {
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // The line of `product` taken up by "*" and its code, `qty` typed into
    // its quantity box.
    void requantity(tfrmsalesposfo *pos, const char *product, const char *qty)
    {
        activate(pos);
        pos->wid->setFocus();
        pos->wid->selectAll();
        ztest::scan(*pos, "*");
        ztest::scan(*pos, product);
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
        pos->wqty1->selectAll();
        ztest::scan(*pos, qty);
    }

    const QString clerkpw = QStringLiteral("window 7");
};

// What the menu bar and the popup of the lines offer follows the
// cashier's rights: the finder (F7) with either right to list sales, the
// options (F12) with their own right, the mass discount unless the
// discounts are locked, each price history with its right. The header
// lists only the divisions the cashier may use, a line only the
// departements.
TEST_F(TillWindowWalk, TheMenusThePopupAndTheListsFollowTheCashiersRights)
{
    tilloptions(headoffice());
    exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','','HO',1),"
         "('WH3','Shed','','HO',1)");
    const std::string alldeps = value("select group_concat(id order by id separator ' ') from departement "
                                      "where isactive=1 and division='HO'");
    ASSERT_EQ(alldeps, "WH WH2 WH3");
    struct row {
        const char *name;
        QHash<QString, QString> rights;
        bool find, options, massdisc, salesprice, purchaseprice;
        const char *divisions, *departements;
    };
    const QString T = Q("True"), F = Q("False");
    const row rows[] = {
        {"a new cashier's", {}, true, false, true, true, true, "BR|HO", "WH|WH2|WH3"},
        {"nothing to list, options, discounts locked, no histories",
         {{Q("053001"), F}, {Q("053002"), F}, {Q("053019"), T}, {Q("053014"), T}, {Q("053015"), F},
          {Q("053016"), F}, {Q("003001"), Q("HO")}, {Q("004001"), Q("WH;WH3")}},
         false, true, false, false, false, "HO", "WH|WH3"},
        {"only other cashiers' sales listed", {{Q("053001"), F}, {Q("053002"), T}, {Q("003001"), Q("BR;HO")}},
         true, false, true, true, true, "BR|HO", "WH|WH2|WH3"},
        {"only the own sales listed", {{Q("053001"), T}, {Q("053002"), F}}, true, false, true, true, true, "BR|HO",
         "WH|WH2|WH3"},
    };
    int n = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        tfrmsalesposfo *pos = cashier(n++, r.rights);
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        EXPECT_EQ(pos->mnufind->isVisible(), r.find);
        EXPECT_EQ(pos->mnuoptions->isEnabled(), r.options);
        EXPECT_EQ(pos->mnumassdisc->isEnabled(), r.massdisc);
        EXPECT_EQ(pos->mnusalesprice->isEnabled(), r.salesprice);
        EXPECT_EQ(pos->mnupurchaseprice->isEnabled(), r.purchaseprice);
        EXPECT_EQ(comesup<tfrmfindsalesid2fo>(pos, Qt::Key_F7), r.find);
        EXPECT_EQ(comesup<tfrmoptionsposfo>(pos, Qt::Key_F12), r.options);
        messages.clear();
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        EXPECT_EQ(listed(pos->wdivision),
                  value("select group_concat(description order by id separator '|') from division where "
                        "find_in_set(id,replace('" + std::string(r.divisions) + "','|',','))"));
        ztest::scan(*pos, "P2");
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
        EXPECT_EQ(listed(pos->wdep1), r.departements);
        shot("walk-tillwindow-rights");
        poskey(pos, Qt::Key_F4);
        EXPECT_EQ(pos->state(), tposstate::idle);
        closetill(pos);
    }
}

// The options (F12) closed by Escape and the general data (F9) closed by
// Escape leave the focus in the code box, where the next scan goes; the
// stock entry of the popup follows the options' box as it was left.
TEST_F(TillWindowWalk, TheOptionsAndTheGeneralDataGiveTheFocusBackAndTheStockEntryFollowsTheOptions)
{
    tilloptions(headoffice());
    tfrmsalesposfo *pos = cashier(0, {{Q("053019"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pos->frmoptionsposfo->wshowstock->isChecked());
    EXPECT_TRUE(pos->mnuinventorybalance->isEnabled());
    for (const bool stock : {false, true}) {
        SCOPED_TRACE(stock);
        bool shown = false;
        onmodal([&shown, pos](QWidget &modal) {
            if (&modal != pos->frmoptionsposfo)
                return false;
            shown = true;
            tfrmoptionsposfo *o = pos->frmoptionsposfo;
            activate(o);
            for (int i = 0; i < o->ttabwidget1->count(); ++i)
                if (o->ttabwidget1->widget(i)->isAncestorOf(o->wshowstock))
                    clicktab(o->ttabwidget1, i);
            EXPECT_TRUE(o->wshowstock->isVisible());
            o->wshowstock->setFocus();
            QTest::keyClick(o->wshowstock, Qt::Key_Space);
            modalkey(modal, Qt::Key_Escape);
            return true;
        });
        pos->wpayment->setFocus();
        poskey(pos, Qt::Key_F12);
        ASSERT_TRUE(shown);
        EXPECT_EQ(pos->frmoptionsposfo->wshowstock->isChecked(), stock);
        EXPECT_EQ(pos->mnuinventorybalance->isEnabled(), stock);
        EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    }
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    pos->wpayment->setFocus();
    EXPECT_TRUE(ingeneraldata(pos, [](tfrmothersposfo *d) { modalkey(*d, Qt::Key_Escape); }));
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    // the next scan lands where the focus was given back
    ztest::scan(*pos, "P2");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    poskey(pos, Qt::Key_F4);
}

// Escape with a sale in entry: "close the window?" (Yes by default) and
// then "cancel the changes?". No keeps the window and the sale with its
// line and number; Yes to both closes it, the sale not saved and its
// number given back to the counter.
TEST_F(TillWindowWalk, ClosingWithASaleInEntryAsksTwiceAndNoKeepsTheWindowAndTheSale)
{
    tilloptions(headoffice());
    tfrmsalesposfo *pos = cashier(0);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string counter = value("select salesidno from division where id='HO'");
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ztest::scan(*pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    realboxes(true);
    QPointer<tfrmsalesposfo> open(pos);
    QTimer watchdog;
    watchstuck(watchdog);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        asked.clear();
        QMessageBox::StandardButton closedefault = QMessageBox::NoButton;
        script({[&closedefault, this](QWidget &modal) {
                    auto *box = qobject_cast<QMessageBox *>(&modal);
                    if (box && box->defaultButton())
                        closedefault = box->standardButton(box->defaultButton());
                    return question(true)(modal);
                },
                question(yes)});
        escape(pos);
        settle();
        EXPECT_EQ(asked, (QStringList{getstr(Q("str_closeform")), dbtoolstext(dbt_cancelchanges)}));
        EXPECT_EQ(closedefault, QMessageBox::Yes);
        if (!yes) {
            ASSERT_FALSE(open.isNull());
            EXPECT_EQ(pos->state(), tposstate::newsale);
            EXPECT_EQ(s(pos->wtransid->text()), id);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
        }
    }
    realboxes(false);
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id + "'"), "0");
    EXPECT_EQ(value("select salesidno from division where id='HO'"), counter);
}

// With the day summary switched on, a logout closes the till without
// printing it; the till closed by Escape prints it once.
TEST_F(TillWindowWalk, ALogoutClosesTheTillWithoutTheDaySummaryThatClosingItPrints)
{
    tilloptions(headoffice() + "[frmoptionsposfo.wprintreport]\nvalue=1\n");
    tfrmsalesposfo *pos = cashier(0);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    int printed = 0;
    const QString pdf = appdir.filePath(QStringLiteral("walk-tillwindow-summary.pdf"));
    auto topdf = [&printed, pdf](kelvo::TKelvo &r) {
        ++printed;
        r.PrintDestination = kelvo::pd_PDF;
        r.OutputFileName = pdf;
    };
    pos->daysummaryoutput = topdf;
    QPointer<tfrmsalesposfo> open(pos);
    const QString clerk = clerks.back();
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    pos->daysummaryoutput = topdf;
    closetill(pos);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

// A sale held at the till when the cashier logs out: asked first; No keeps
// the till, its held sale and the cashier's login; Yes lets them go.
TEST_F(TillWindowWalk, ALogoutAsksBeforeAHeldSaleGoesAndNoKeepsTheCashierLoggedIn)
{
    tilloptions(headoffice());
    tfrmsalesposfo *pos = cashier(0);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P2");
    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(pos->held(0).lines.size() + pos->held(1).lines.size() + pos->held(2).lines.size(), 1u);
    QPointer<tfrmsalesposfo> open(pos);
    const QString logout = getstr(Q("str_logout")), heldclose = getstr(Q("str_heldsalesclose"));
    bool keep = true;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        if (text == heldclose)
            return keep ? QMessageBox::No : QMessageBox::Yes;
        return QMessageBox::Yes;
    });
    QAction *entry = main->mainmenu()->find(QStringLiteral("general|logout"));
    ASSERT_NE(entry, nullptr);
    messages.clear();
    entry->trigger();
    settle();
    EXPECT_TRUE(messages.contains(heldclose)) << s(messages.join(u'|'));
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(frmoptionsfo->isconnected());
    EXPECT_TRUE(frmloginfo.isNull() || !frmloginfo->isVisible());
    // asked again, Yes: the till and the login go
    keep = false;
    entry->trigger();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_FALSE(frmoptionsfo->isconnected());
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return answer;
    });
}

// The kettles: 5 brought in, 2 out on a sales order's row and 1 on a row
// kept before a purchase. 9 typed are cut to what the till counts: the
// sales order's row only where the company books sales orders into the
// stock, the row before the purchase unless the company protects it. The
// last sale saved takes its 3 out of the lot at 1,000 each.
TEST_F(TillWindowWalk, TheStockTheTillSellsFromLeavesOutTheRowsTheCompanySwitchesName)
{
    tilloptions(headoffice());
    exec("set foreign_key_checks=0");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values "
         "('SO9',now()-interval 1 day,'HO','WH','','P40','',0,2,1000,'PUR2','2026010100000002',10),"
         "('BP9',now()-interval 1 day,'HO','WH','','P40','',0,1,1000,'PUR2','2026010100000002',16)");
    exec("set foreign_key_checks=1");
    struct row {
        int ordersinstock, protect;
        const char *cut;
    };
    int n = 0;
    for (const row &r : {row{0, 0, "P40:4"}, row{1, 0, "P40:2"}, row{0, 1, "P40:5"}, row{1, 1, "P40:3"}}) {
        SCOPED_TRACE(std::to_string(r.ordersinstock) + "/" + std::to_string(r.protect));
        exec("update company set salesordertoinventory=" + std::to_string(r.ordersinstock) +
             ",protectbeforepurchase=" + std::to_string(r.protect));
        tfrmsalesposfo *pos = cashier(n++);
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        ztest::scan(*pos, "P40");
        messages.clear();
        requantity(pos, "P40", "9");
        EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{r.cut}));
        if (n == 4) {
            tender(pos, "200000");
            messages.clear();
            poskey(pos, Qt::Key_F3);
            ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
            EXPECT_EQ(stock(id), "P40:3@1000:PUR2");
            EXPECT_DOUBLE_EQ(net(id, "13.001"), -3000);
            EXPECT_DOUBLE_EQ(net(id, "51.001"), 3000);
            EXPECT_TRUE(balanced(id));
        } else {
            poskey(pos, Qt::Key_F4);
            EXPECT_EQ(pos->state(), tposstate::idle);
        }
        closetill(pos);
    }
}

// A shampoo with a small picture of 4 by 3: where the company shows
// pictures, scanning it shows the picture beside its line, and the
// customer's query reads the customer's picture too; where it does not,
// no picture box is there and no picture is read.
TEST_F(TillWindowWalk, TheProductsPictureIsShownOnlyWhereTheCompanyShowsPictures)
{
    tilloptions(headoffice());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&out, "PNG"));
    exec("update product set image=x'" + png.toHex().toStdString() + "' where id='P2'");
    int n = 0;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        exec(std::string("update company set showpicturetransaction=") + (shown ? "1" : "0"));
        tfrmsalesposfo *pos = cashier(n++);
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        ASSERT_NE(pos->wpicture, nullptr);
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        ztest::scan(*pos, "P2");
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
        EXPECT_EQ(pos->wpicture->isVisible(), shown);
        EXPECT_EQ(pos->wpicture->shownImage().size(), shown ? QSize(4, 3) : QSize(0, 0));
        EXPECT_EQ(pos->module().sqlcustomer->findField(Q("image")) != nullptr, shown);
        shot("walk-tillwindow-picture");
        poskey(pos, Qt::Key_F4);
        closetill(pos);
    }
}

// A cashier given only the cash payment type and the kettles' product
// group: the payment dialog's type lists the cash alone, and the
// shampoo, of another group, is no product to the till.
TEST_F(TillWindowWalk, ThePaymentTypesAndTheProductsTheTillOffersAreTheCashiersOwn)
{
    tilloptions(headoffice());
    ASSERT_GT(std::stoi(value("select count(*) from paymenttype where id<>71")), 0);
    exec("set foreign_key_checks=0");
    exec("update product set productgroup=if(id='P40','G40','G2') where id in ('P40','P2')");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = cashier(0, {{Q("009001"), Q("71")}, {Q("008001"), Q("G40")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    messages.clear();
    ztest::scan(*pos, "P2");
    EXPECT_EQ(messages, QStringList{Q("P2") + getstr(Q("str_productnotfound"))});
    EXPECT_TRUE(ztest::salelines(*pos).empty() ||
                ztest::salelines(*pos) == (std::vector<std::string>{":0"}));
    pos->wid->selectAll();
    ztest::scan(*pos, "P40");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"}));
    QStringList offered;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        int col = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String("paymenttype"))
                col = c;
        ASSERT_GE(col, 0);
        ASSERT_TRUE(clickcell(grid, 0, col));
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        auto *types = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            offered << types->itemText(i);
        QTest::keyClick(types, Qt::Key_Escape);
        QApplication::processEvents();
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    ASSERT_EQ(offered.size(), 1) << s(offered.join(u'|'));
    EXPECT_TRUE(offered.front().contains(Q("Cash"))) << s(offered.front());
    poskey(pos, Qt::Key_F4);
}

// The lines' grid: its seventeen columns in their order, the departement,
// serial, expiry, service doer and memo hidden, the discount and tax
// percent titled with " (%)". The splitter's handle dragged to the middle
// opens the reward goods' grid; the main window made larger closes it
// again at the right edge, the lines taking the whole width.
TEST_F(TillWindowWalk, TheLinesGridShowsItsColumnsInOrderAndAResizedTillClosesTheRewardsGrid)
{
    tilloptions(headoffice());
    tfrmsalesposfo *pos = cashier(0);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    std::string fields, hidden;
    QStringList titles;
    for (int c = 0; c < pos->wgrid->columnCountDefined(); ++c) {
        const std::string f = s(pos->wgrid->column(c).field);
        fields += (fields.empty() ? "" : " ") + f;
        if (pos->wgrid->isColumnHidden(c))
            hidden += (hidden.empty() ? "" : " ") + f;
        if (f == "percentdisc" || f == "taxid")
            titles << pos->wgrid->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(fields, "departement productid productname snproduct expireddate salesqty unit price grossamount "
                      "percentdisc valuedisc taxid salestax netamount servicedoerid servicedoername memo");
    EXPECT_EQ(hidden, "departement snproduct expireddate servicedoerid servicedoername memo");
    EXPECT_EQ(titles, (QStringList{getstr(Q("str_discount")) + Q(" (%)"), getstr(Q("str_tax")) + Q(" (%)")}));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ASSERT_FALSE(pos->rewardsshown());
    QSplitterHandle *handle = pos->tsplitter4->handle(1);
    ASSERT_NE(handle, nullptr);
    const int width = pos->tsplitter4->width();
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(width / 2, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(width / 2, 0));
    QApplication::processEvents();
    ASSERT_TRUE(pos->rewardsshown()) << pos->tsplitter4->sizes().value(0) << "/" << width;
    shot("walk-tillwindow-rewardsopen");
    main->resize(main->size() + QSize(120, 60));
    QApplication::processEvents();
    EXPECT_FALSE(pos->rewardsshown()) << pos->tsplitter4->sizes().value(1);
    EXPECT_GT(pos->wgrid->width(), width / 2 + 60);
    shot("walk-tillwindow-rewardsclosed");
    poskey(pos, Qt::Key_F4);
}

} // namespace
