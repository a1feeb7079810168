// The cashier's sale finder (F7 in the till), typed and clicked by a
// cashier of the shop through the program's login:
// - it opens on every sale of the till's kind, by customer and number, the
//   focus in its search box;
// - each key typed searches again: numbers beginning with the text, newest
//   first within each customer; anywhere in the number with "all"; the
//   number exactly with partial matching off (its two choices disabled);
//   by the customer's name, in capitals or not unless case counts;
// - the number of rows shown follows the limit typed (0: every one);
// - searching on Return only: keys do not search, Return does and the
//   finder stays open;
// - Return in the list takes nothing, a double click opens that sale, the
//   close button opens none; the finder's options are there again when
//   the till is opened the next time.
#include "kit/widgets/dbgrid.h"
#include "pos/frmfindsalesid2.h"
#include "pos/frmsalespos.h"
#include "tests/walks/tillwalk.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class FindSaleWalk : public ztest::TillWalk {
protected:
    void sales()
    {
        exec("insert into sales (salesid,salesidref,customerid,kind,salesdate,salestime,division,currtrans,"
             "ratedefault,rateused) values "
             "('1201','1201','C0002',0,'2026-12-01','09:00:00','HO','IDR',1,1),"
             "('1202','1202','C0002',0,'2026-12-02','09:00:00','HO','IDR',1,1),"
             "('1230','1230','C0003',0,'2026-12-03','09:00:00','HO','IDR',1,1),"
             "('3120','3120','C0003',0,'2026-12-04','09:00:00','HO','IDR',1,1),"
             "('1299','1299','C0001',0,'2026-12-05','09:00:00','HO','IDR',1,1),"
             "('1240','1240','C0002',1,'2026-12-06','09:00:00','HO','IDR',1,1)");
    }
    // The numbers the finder lists, in its order.
    static std::string listed(tfrmfindsalesid2fo &d)
    {
        QStringList ids;
        QAbstractItemModel *m = d.gridauthor->model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, 0).data(Qt::DisplayRole).toString();
        return s(ids.join(u','));
    }
    // The search box typed over from empty, key by key.
    static void retype(tfrmfindsalesid2fo &d, const char *text)
    {
        d.wfind->setFocus();
        QTest::keyClick(d.wfind, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.wfind, Qt::Key_Backspace);
        QTest::keyClicks(d.wfind, Q(text));
        QApplication::processEvents();
    }
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        QApplication::processEvents();
    }
    // The limit typed into its box and left by Tab.
    static void limit(tfrmfindsalesid2fo &d, const char *n)
    {
        d.wlimitdata->setFocus();
        QTest::keyClick(d.wlimitdata, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.wlimitdata, Q(n));
        QTest::keyClick(d.wlimitdata, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(FindSaleWalk, TheFinderSearchesAsTypedByEachOfItsOptionsAndADoubleClickOpensTheSale)
{
    sales();
    start();
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(saveclerk(QStringLiteral("fsw") + QString::number(::getpid()), Q("finder 7")));
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog, true, 8000);

    struct Seen {
        bool shown = false;
        std::string opened, focus;
        std::vector<std::pair<std::string, std::string>> lists; // what was done, the list after it
        bool frontenabled = true, allenabled = true, openafterreturn = false, openafterreturningrid = false;
    } seen;
    const auto note = [&seen](const char *what, tfrmfindsalesid2fo &d) { seen.lists.emplace_back(what, listed(d)); };
    ASSERT_TRUE(indialog<tfrmfindsalesid2fo>(pos, Qt::Key_F7, [&](tfrmfindsalesid2fo *d) {
        seen.shown = true;
        seen.focus = QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "";
        note("opened", *d);
        retype(*d, "12");
        note("12 from the front", *d);
        click(d->wall);
        retype(*d, "12");
        note("12 anywhere", *d);
        click(d->wpartial);
        seen.frontenabled = d->wfront->isEnabled();
        seen.allenabled = d->wall->isEnabled();
        retype(*d, "123");
        note("123 exactly", *d);
        retype(*d, "1230");
        note("1230 exactly", *d);
        click(d->wpartial);
        click(d->wfront);
        // by the customer's name
        d->wcolumns->setFocus();
        QTest::keyClick(d->wcolumns, Qt::Key_Down);
        QTest::keyClick(d->wcolumns, Qt::Key_Down);
        retype(*d, "toko");
        note("toko", *d);
        click(d->wcasesensitive);
        retype(*d, "toko");
        note("toko, case counting", *d);
        retype(*d, "Toko");
        note("Toko, case counting", *d);
        click(d->wcasesensitive);
        // the limit
        retype(*d, "");
        note("nothing", *d);
        limit(*d, "2");
        note("limit 2", *d);
        limit(*d, "0");
        note("limit 0", *d);
        // Return in the list takes nothing
        d->gridauthor->setFocus();
        QTest::keyClick(d->gridauthor, Qt::Key_Down);
        QTest::keyClick(d->gridauthor, Qt::Key_Return);
        QApplication::processEvents();
        seen.openafterreturningrid = d->isVisible();
        // on Return only
        click(d->wsearchenter);
        retype(*d, "hotel");
        note("hotel typed, on Return only", *d);
        QTest::keyClick(d->wfind, Qt::Key_Return);
        QApplication::processEvents();
        note("hotel, Return", *d);
        seen.openafterreturn = d->isVisible();
        // a double click takes its row
        const QRect cell = d->gridauthor->visualRect(d->gridauthor->model()->index(0, 0));
        QTest::mouseClick(d->gridauthor->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d->gridauthor->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }));
    settle();
    EXPECT_EQ(seen.focus, "wfind");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"opened", "1299,1201,1202,1230,3120"},
        {"12 from the front", "1299,1202,1201,1230"},
        {"12 anywhere", "1299,1202,1201,3120,1230"},
        {"123 exactly", ""},
        {"1230 exactly", "1230"},
        {"toko", "1202,1201"},
        {"toko, case counting", ""},
        {"Toko, case counting", "1202,1201"},
        {"nothing", "1299,1202,1201,3120,1230"},
        {"limit 2", "1299,1202"},
        {"limit 0", "1299,1202,1201,3120,1230"},
        {"hotel typed, on Return only", "1299,1202,1201,3120,1230"},
        {"hotel, Return", "3120,1230"},
    };
    EXPECT_EQ(seen.lists, expected);
    EXPECT_FALSE(seen.frontenabled);
    EXPECT_FALSE(seen.allenabled);
    EXPECT_TRUE(seen.openafterreturn);
    EXPECT_TRUE(seen.openafterreturningrid);
    // the double click opened the first row's sale
    EXPECT_EQ(s(pos->wtransid->text()), "3120") << s(messages.join(u'\n'));

    // the close button opens none
    ASSERT_TRUE(indialog<tfrmfindsalesid2fo>(pos, Qt::Key_F7, [&](tfrmfindsalesid2fo *d) {
        seen.opened = listed(*d);
        QTest::mouseClick(d->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    settle();
    EXPECT_EQ(seen.opened, "1299,1201,1202,1230,3120"); // shown again on every sale
    EXPECT_EQ(s(pos->wtransid->text()), "3120");

    // the till opened again: the finder's options as they were left
    pos->close();
    settle();
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    struct Options {
        int column = -1, limit = -1;
        bool casesensitive = true, partial = false, front = false, searchenter = false;
    } kept;
    ASSERT_TRUE(indialog<tfrmfindsalesid2fo>(pos, Qt::Key_F7, [&](tfrmfindsalesid2fo *d) {
        kept = {d->wcolumns->currentIndex(), d->wlimitdata->value(), d->wcasesensitive->isChecked(),
                d->wpartial->isChecked(), d->wfront->isChecked(), d->wsearchenter->isChecked()};
        QTest::mouseClick(d->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    settle();
    EXPECT_EQ(kept.column, 2);
    EXPECT_EQ(kept.limit, 0);
    EXPECT_FALSE(kept.casesensitive);
    EXPECT_TRUE(kept.partial);
    EXPECT_TRUE(kept.front);
    EXPECT_TRUE(kept.searchenter);
}

} // namespace
