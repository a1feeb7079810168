// A cashier's first day, through the program: the customer display on a
// serial double (a pseudo-terminal) named in the workstation's options,
// the cashier window opened from the sales menu, a sale started with F1
// (its number on screen, the company on the display), cancelled with F4
// (the number given back), and the window closed with the day summary on,
// its printout read back.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/frmoptionspos.h"
#include "reporting/engine/kelvoreport.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QPushButton>
#include <QPointer>

#include <fcntl.h>
#include <poll.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PosWalk : public ztest::ProgramWalk {};

TEST_F(PosWalk, ACashierStartsAndCancelsASaleAndClosesWithTheDaySummary)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QByteArray slave = ptsname(master);
    QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
    ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
    sta.write("[frmoptionsposfo.wpdtype]\nvalue=1\n[frmoptionsposfo.wpddevice]\nvalue=" + slave +
              "\n[frmoptionsposfo.wprintreport]\nvalue=1\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    sta.close();
    exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,discountvalue,expensevalue,"
         "paymenttype,usercreate,kind) values ('X1','X1',now(),125000,0,0,0,1,'" + s(user) + "',0)");

    start();
    tfrmsalesposfo *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    shot("walk-pos-opened");
    EXPECT_TRUE(pos->btnnew->isEnabled());
    EXPECT_FALSE(pos->btnsave->isEnabled());

    const std::string before = value("select salesidno from division where id='HO'");
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const QString number = pos->wtransid->text();
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(std::stoi(value("select salesidno from division where id='HO'")), std::stoi(before) + 1);
    shot("walk-pos-newsale");
    std::string display;
    while (display.size() < 40) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        char buf[64];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        display.append(buf, size_t(n));
    }
    ASSERT_GE(display.size(), 40u);
    EXPECT_EQ(display.substr(0, 12), "Demo Trading") << display;
    std::cout << "display: [" << display.substr(0, 20) << "][" << display.substr(20, 20) << "]\n";

    key(pos, Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(value("select salesidno from division where id='HO'"), before);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + s(number) + "'"), "0");
    shot("walk-pos-cancelled");

    // closing: "close the window?" answered Yes, the day summary printed
    EXPECT_TRUE(pos->frmoptionsposfo->wprintreport->isChecked());
    const QString pdf = appdir.filePath(QStringLiteral("walk-pos-daysummary.pdf"));
    pos->daysummaryoutput = [&pdf](kelvo::TKelvo &r) {
        r.PrintDestination = kelvo::pd_PDF;
        r.OutputFileName = pdf;
    };
    QPointer<tfrmsalesposfo> closing(pos);
    messages.clear();
    key(pos, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(messages.isEmpty()); // asked before closing
    EXPECT_TRUE(closing.isNull());
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'\n'));
    keep(pdf);
    const QString text = pdftext(pdf);
    std::cout << s(text) << "\n";
    EXPECT_TRUE(text.contains(QStringLiteral("125,000")) || text.contains(QStringLiteral("125.000"))) << s(text);
    ::close(master);
}

} // namespace
