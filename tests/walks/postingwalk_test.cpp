// A shop that posts its day later, through the program: immediate posting
// off in the workstation's options, three sales rung up and paid at the
// cashier window, the posting window opened from the sales menu, the day
// posted and refused for a product with no stock, the prepared stock
// adjustment numbered, given its contra account and posted, the day posted
// again and its journal there, every entry balanced.
#include "finance/journalassert.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/frminventoryadjust.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/frmoptionspos.h"
#include "pos/frmpostingpos.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PostingWalk : public ztest::ProgramWalk {};

TEST_F(PostingWalk, ADayRungUpUnpostedIsPostedThroughAStockAdjustment)
{
    QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
    ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
    sta.write("[frmoptionsposfo.wposted]\nvalue=0\n[frmoptionsposfo.wautosave]\nvalue=1\n"
              "[frmoptionsposfo.wautoprint]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n"
              "[frmoptionsposfo.wcustomerid]\nvalue=C0001\n[frmoptionsposfo.wsalesmanid]\nvalue=S001\n");
    sta.close();
    // a product the shop has none of yet
    exec("insert into product (id,name,productgroup,category,groupunit,defunit,costprice,netpurchase,salesprice1,"
         "isactive,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc) values ('PX01','Tea "
         "250 g','FOOD',0,'PCS','PCS',8000,8000,11000,1,0,'13.001','51.001','21.004','41.001','41.002','41.003')");

    // a window that stops the walk is told and closed
    QTimer watchdog;
    watchstuck(watchdog, false);
    start();
    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    // the workstation's options as the cashier set them
    EXPECT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
    EXPECT_TRUE(pos->frmoptionsposfo->wautosave->isChecked());
    EXPECT_FALSE(pos->frmoptionsposfo->wautoprint->isChecked());
    EXPECT_EQ(s(pos->frmoptionsposfo->wcustomerid->text()), "C0001");
    const std::vector<std::vector<const char *>> day = {{"P0001"}, {"P0002"}, {"P0001", "PX01"}};
    for (const auto &codes : day) {
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        for (const char *code : codes) {
            type(pos->wid, QString::fromLatin1(code));
            QTest::keyClick(pos->wid, Qt::Key_Return);
            QApplication::processEvents();
        }
        type(pos->wpayment, QStringLiteral("1000000"));
        QTest::keyClick(pos->wpayment, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    }
    shot("walk-postlater-day");
    EXPECT_EQ(value("select count(*) from sales where posted=0"), "3");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid in (select salesid from sales)"), "0");

    auto *posting = openmenu<tfrmpostingposfo>("sales|frmpostingpos");
    ASSERT_NE(posting, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    QTest::mouseClick(posting->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    std::cout << "the run told: " << s(messages.back()) << "\n";
    EXPECT_EQ(value("select count(*) from sales where posted=1"), "0");
    auto *adjust = main->findChild<tfrminventoryadjustfo *>();
    ASSERT_NE(adjust, nullptr);
    QApplication::processEvents();
    shot("walk-postlater-adjustment");
    // the line bar's buttons say what they do to a line: no "Group" there
    ASSERT_NE(adjust->tqvdbbutton1, nullptr);
    for (const auto &[kind, caption] : {std::pair<dbbuttonty, const char *>{dbb_new, "New"}, {dbb_save, "Save"},
                                        {dbb_cancel, "Cancel"}, {dbb_delete, "Delete"}}) {
        const QToolButton *b = adjust->tqvdbbutton1->button(kind);
        if (b && b->isVisible())
            EXPECT_EQ(s(b->text()), caption);
    }
    kit::DataSet *d = adjust->module().sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "PX01");
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 1);
    if (adjust->wtransid->text().isEmpty()) { // numbered by hand where the user has no automatic numbers
        type(adjust->wtransid, QStringLiteral("ADJ-POS1"));
        key(adjust, Qt::Key_Tab);
    }
    type(adjust->waccountid, QStringLiteral("51.001"));
    key(adjust, Qt::Key_Tab);
    activate(adjust);
    QTest::mouseClick(adjust->btnpost, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(value("select count(*) from inventoryadjust where posted=1"), "1") << s(messages.join(u'\n'));

    messages.clear();
    posting->activateWindow();
    QTest::mouseClick(posting->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    std::cout << "the run told: " << s(messages.back()) << "\n";
    shot("walk-postlater-posted");
    EXPECT_EQ(value("select count(*) from sales where posted=1"), "3");
    ztest::RawConnection raw(db.toStdString());
    std::cout << "the day's journal:\n";
    for (const std::string &row : raw.column("select concat(jtid,'  ',accountid,'  D ',round(debit,2),'  C ',"
                                             "round(credit,2)) from journaltrans where jtid in (select salesid from "
                                             "sales) order by jtid,accountid"))
        std::cout << "  " << row << "\n";
    for (const std::string &id : raw.column("select salesid from sales"))
        EXPECT_TRUE(ztest::balancedentry(raw, id)) << id;
    EXPECT_EQ(value("select count(distinct jtid) from journaltrans where jtid in (select salesid from sales)"), "3");
}

} // namespace
