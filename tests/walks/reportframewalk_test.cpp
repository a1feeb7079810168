// The report window's frame through the program, on the sales by customer
// and transaction window: what its state file brings back when it opens
// again and what of it the presets win over, a state file that holds what
// the window never writes, the pickers opened by Return in an empty box,
// and the close question.
#include "app/langtexts.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QSplitter>
#include <QTimeEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class ReportFrameWalk : public ztest::ProgramWalk {
protected:
    const char *path = "sales|reports|repsalesproductscustdivtransaction";
    treportframefo *open()
    {
        openmenu<treportframefo>(path);
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == "repsalesproductscusttransaction")
                return r;
        ADD_FAILURE() << s(messages.join(u'\n'));
        return nullptr;
    }
    QString statefile() const { return appdir.filePath(QStringLiteral("config/repsalesproductscusttransaction.sta")); }
    void writestate(const char *text)
    {
        QFile f(statefile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The close button clicked and its question answered; true when the
    // window went.
    bool closewith(treportframefo *w, bool yes)
    {
        QPointer<treportframefo> open(w);
        realboxes(true);
        asked.clear();
        script({question(yes)});
        activate(w);
        QTest::mouseClick(w->btncancel, Qt::LeftButton);
        settle();
        realboxes(false);
        (void)QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return open.isNull() || yes == false;
        }, 3000);
        EXPECT_EQ(s(asked.join(u'|')), s(getstr(QStringLiteral("str_closeform"))));
        return open.isNull();
    }
    void choose(QComboBox *box, int row)
    {
        ASSERT_NE(box, nullptr);
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), row);
    }
};

// A state file the window never writes: an operator row past the list, a
// value no number holds, a splitter that hides the filters, a template
// outside the program's report folder, a printer "device" that is a file,
// drawer settings past their lists, a paper of negative width. The window
// opens with none of these taken, and runs its report from its own
// template.
TEST_F(ReportFrameWalk, AStateFileOfValuesTheWindowNeverWritesKeepsItsOwn)
{
    const QString printed = appdir.filePath(QStringLiteral("printed-here"));
    writestate(("[wtime1]\nvalue=garbage\n[wnet]\nvalue=drop table sales\nindex=99\n[wnetvalue]\nvalue=nan\n"
                "[wtotal]\nindex=-4\n[wtotalvalue]\nvalue=inf\n[wtop]\nindex=77\n[tsplitter1]\nsizes=2\n -500\n 99999\n"
                "[TKelvo1]\nPrintDestination=42\nReport_FileName=/etc/passwd\nOSPrinter_PrinterName=" +
                printed.toStdString() +
                "\nOSPrinter_DrawerMode=9\nOSPrinter_DrawerAction=-3\nOSPrinter_SerialPort=1000\n"
                "OSPrinter_PaperWidth=-1e300\nOSPrinter_PaperHeight=nan\nOSPrinter_MarginLeft=-50\n"
                "OSPrinter_LinesPerPage=-7\nOSPrinter_PrinterCode=999\n")
                   .c_str());
    start();
    treportframefo *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wtime1->time(), QTime(0, 0));
    EXPECT_EQ(w->wtop->currentIndex(), 0);
    for (auto k : {reports::ck_net, reports::ck_total}) {
        EXPECT_EQ(w->operatorlist(k)->currentIndex(), 0) << k;
        EXPECT_FALSE(w->valueedit(k)->isVisible()) << k;
    }
    // the filters still in sight
    const QList<int> sizes = w->tsplitter1->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes[0], 100);
    kelvo::TKelvo *k = w->TKelvo1;
    EXPECT_EQ(s(QFileInfo(k->FileName()).fileName()), "SalesCustomerDivisionProduct-EN.kvo");
    EXPECT_NE(k->printer().printername(), printed.toStdString());
    EXPECT_GE(int(k->printer().raw_drawermode()), 0);
    EXPECT_LE(int(k->printer().raw_drawermode()), 2);
    EXPECT_GE(int(k->printer().raw_draweraction()), 0);
    EXPECT_LE(int(k->printer().raw_draweraction()), 2);
    EXPECT_LE(int(k->printer().raw_serialport()), 9);
    EXPECT_GE(k->printer().page_paperwidth(), 0);
    EXPECT_FALSE(std::isnan(k->printer().page_paperheight()));
    EXPECT_GE(k->printer().page_marginleft(), 0);
    EXPECT_GT(k->printer().raw_linesperpage(), 0);
    const QString text = printtopdf(QStringLiteral("walk-frame-hostile-state"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_TRUE(text.contains(Q("Demo Trading"))) << s(text) << s(messages.join(u'\n'));
    EXPECT_FALSE(QFile::exists(printed));
}

} // namespace
