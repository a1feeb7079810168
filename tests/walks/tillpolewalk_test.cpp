// The customer display's screens set up from the till by a cashier of its
// own (made by the users window, logged in through the program's login):
// the till's options (F12), their display page, a screen's settings edited
// in its grid, tried in the sample, kept by OK or dropped by Cancel; the
// screen then shown to the customer as the sale goes on, and kept in the
// till's state file for the next time the till is opened.
#include "pos/frmoptionspos.h"
#include "pos/frmpdsettings.h"
#include "tests/walks/tillwalk.h"

#include <QTableWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillPoleWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tpw") + QString::number(::getpid());
        tilloptions(headoffice());
    }
    // The till opened by the cashier (who may change its options), its
    // customer display caught where the device would get it.
    tfrmsalesposfo *opentill()
    {
        tfrmsalesposfo *pos = till();
        if (pos)
            catchdisplay(pos);
        return pos;
    }
    // Without a device the display goes off at its first refresh: it is
    // caught afresh (also after the settings dialog, which takes its output
    // while it is open).
    void catchdisplay(tfrmsalesposfo *pos)
    {
        pos->frmoptionsposfo->wpdtype->setCurrentIndex(0);
        ztest::catchpole(*pos, pole);
    }
    // The settings of screen `screen` (its button on the display page of
    // the options, F12): the text of the item in row `item` typed over
    // with `text`, Test clicked (the sample's first line kept in
    // `sample`), then OK or Cancel; the options closed by Escape.
    void editscreen(tfrmsalesposfo *pos, int screen, int item, const char *text, bool ok, QString &sample)
    {
        bool settings = false;
        ASSERT_TRUE(indialog<tfrmoptionsposfo>(pos, Qt::Key_F12, [&](tfrmoptionsposfo *o) {
            QWidget *page = o->findChild<QWidget *>(QStringLiteral("wtabpd"));
            ASSERT_NE(page, nullptr);
            clicktab(o->ttabwidget1, o->ttabwidget1->indexOf(page));
            onmodal([&](QWidget &modal) {
                auto *d = qobject_cast<tfrmpdsettingsfo *>(&modal);
                if (!d)
                    return false;
                settings = true;
                activate(d);
                QTableWidget *grid = d->wsettings;
                const QRect cell = grid->visualItemRect(grid->item(item, 1));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::keyClick(grid, Qt::Key_F2);
                QApplication::processEvents();
                QWidget *editor = QApplication::focusWidget();
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, Q(text));
                QTest::keyClick(editor, Qt::Key_Return);
                QTest::mouseClick(d->btntest, Qt::LeftButton);
                QApplication::processEvents();
                sample.clear();
                for (int c = 0; c < d->wsample->columnCount(); ++c)
                    sample += d->wsample->item(0, c) ? d->wsample->item(0, c)->text() : QString();
                QTest::mouseClick(ok ? d->btnok : d->tbutton2, Qt::LeftButton);
                QApplication::processEvents();
                return true;
            });
            QTest::mouseClick(o->btnpd[screen], Qt::LeftButton);
            QApplication::processEvents();
            activate(o);
            QTest::keyClick(o, Qt::Key_Escape);
        }));
        EXPECT_TRUE(settings);
    }
    // A kettle rung up and its quantity made 3 (by "*"): the display's
    // first line then.
    std::string threekettles(tfrmsalesposfo *pos)
    {
        ztest::scan(*pos, "P40");
        ztest::scan(*pos, "*");
        ztest::scan(*pos, "P40");
        EXPECT_EQ(QApplication::focusWidget(), pos->wqty1);
        ztest::scan(*pos, "3");
        return s(pole.left(20));
    }

    QString clerk, pole;
};

// Screen 2's "X" between the quantity and the price: typed over with "x"
// and OK, the sample shows it in character 10; typed over with "*" and
// Cancel, the screen keeps its "x". The first screen's company name typed
// over with "Toko": a new sale shows it. Three kettles at 40,000: the
// customer sees 3, x and 40,000.0 in their fields; the kettle typed again
// shows its code, then the line again. Logged out and in again, the
// till opened anew shows the same "x", kept in its state file.
TEST_F(TillPoleWalk, AScreenEditedInTheOptionsIsTriedInItsSampleAndShownAsKept)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString pw = QStringLiteral("pole 5");
    saveclerk(clerk, pw, {{QStringLiteral("053019"), QStringLiteral("True")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = opentill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    QString sample;
    editscreen(pos, 2, 1, "x", true, sample);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s(sample.mid(9, 1)), "x") << s(sample);
    editscreen(pos, 2, 1, "*", false, sample);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s(sample.mid(9, 1)), "*") << s(sample);
    // the first screen, the company's name: "Toko" over it
    editscreen(pos, 0, 0, "Toko", true, sample);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s(sample), "Toko                ");
    catchdisplay(pos);

    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pole.left(20)), "Toko                ");
    EXPECT_EQ(threekettles(pos), "        3x  40,000.0");
    // the kettle typed again (Yes): its code on the product screen, then
    // its quantity kept
    ztest::scan(*pos, "P40");
    EXPECT_EQ(s(pole.left(20)), "P40                 ");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    ztest::scan(*pos, "3");
    EXPECT_EQ(s(pole.left(20)), "        3x  40,000.0");
    poskey(pos, Qt::Key_F4); // the sale given up
    messages.clear();

    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    QFile sta(appdir.filePath(QStringLiteral("config/frmsalespos.sta")));
    ASSERT_TRUE(sta.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sta.readAll().contains("(multiply,x,1,1,10,0,0)"));
    pos = opentill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(threekettles(pos), "        3x  40,000.0");
}

} // namespace
