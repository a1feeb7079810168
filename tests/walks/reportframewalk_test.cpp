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
};

// A state file the window never writes: an operator row past the list, a
// value no number holds, a splitter that hides the filters, a template
// outside the program's report folder, drawer settings past their lists, a paper of negative width. The window
// opens with none of these taken, and runs its report from its own
// template.
TEST_F(ReportFrameWalk, AStateFileOfValuesTheWindowNeverWritesKeepsItsOwn)
{
    writestate("[wtime1]\nvalue=garbage\n[wnet]\nvalue=drop table sales\nindex=99\n[wnetvalue]\nvalue=nan\n"
                "[wtotal]\nindex=-4\n[wtotalvalue]\nvalue=inf\n[wtop]\nindex=77\n[tsplitter1]\nsizes=2\n -500\n 99999\n"
                "[TKelvo1]\nPrintDestination=42\nReport_FileName=/etc/passwd\n"
                "OSPrinter_DrawerMode=9\nOSPrinter_DrawerAction=-3\nOSPrinter_SerialPort=1000\n"
                "OSPrinter_PaperWidth=-1e300\nOSPrinter_PaperHeight=nan\nOSPrinter_MarginLeft=-50\n"
                "OSPrinter_LinesPerPage=-7\nOSPrinter_PrinterCode=999\n");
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
}

// The filters set once come back when the window opens again, its dates,
// terms and currency from their presets; closing asks first, and No keeps
// the window with its filters.
TEST_F(ReportFrameWalk, TheFiltersComeBackFromTheStateFileAndThePresetsWinOverIt)
{
    start();
    treportframefo *w = open();
    ASSERT_NE(w, nullptr);
    // a first start: the whole day, no condition, every term, the user's division
    EXPECT_EQ(w->wtime1->time(), QTime(0, 0));
    EXPECT_EQ(w->wtime2->time(), QTime(23, 59, 59));
    for (int k = 0; k < reports::ck_count; ++k)
        if (QComboBox *ops = w->operatorlist(reports::tconditionkind(k))) {
            EXPECT_EQ(ops->currentIndex(), 0) << k;
            EXPECT_FALSE(w->valueedit(reports::tconditionkind(k))->isVisible()) << k;
        }
    EXPECT_EQ(w->wtop->currentIndex(), 0);
    EXPECT_EQ(s(w->listedit(F::division)->text()), "HO");
    EXPECT_EQ(w->wdate1->date(), QDate::currentDate());

    typedatetime(w, w->wdate1, QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)));
    typedatetime(w, w->wtime1, QDateTime(QDate(2000, 1, 1), QTime(8, 0)));
    type(w->listedit(F::customer), Q("C0002;"));
    key(w, Qt::Key_Tab);
    pickrow(w->operatorlist(reports::ck_net), 3);
    type(w->valueedit(reports::ck_net), Q("100"));
    key(w, Qt::Key_Tab);
    pickrow(w->wtop, 3);
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    QTest::keyClicks(w->wcurrency, Q("U"));
    ASSERT_EQ(s(w->wcurrency->currentData().toString()), "USD");

    EXPECT_FALSE(closewith(w, false));
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(s(w->listedit(F::customer)->text()), "C0002;");
    EXPECT_EQ(w->operatorlist(reports::ck_net)->currentIndex(), 3);
    EXPECT_TRUE(closewith(w, true));

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s(w->listedit(F::customer)->text()), "C0002;");
    EXPECT_EQ(w->operatorlist(reports::ck_net)->currentIndex(), 3);
    EXPECT_TRUE(w->valueedit(reports::ck_net)->isVisible());
    EXPECT_EQ(w->valueedit(reports::ck_net)->value(), 100);
    EXPECT_EQ(w->wtime1->time(), QTime(8, 0));
    // not kept, or preset over what was kept
    EXPECT_EQ(w->wdate1->date(), QDate::currentDate());
    EXPECT_EQ(w->wtop->currentIndex(), 0);
    EXPECT_EQ(s(w->wcurrency->currentData().toString()), "IDR");
    EXPECT_EQ(s(w->listedit(F::division)->text()), "HO");
}

// Return in an empty picker box opens its picker, and Escape there leaves
// the box empty; a row picked comes into the box; Return in a box that
// holds a text opens nothing.
TEST_F(ReportFrameWalk, ReturnInAnEmptyPickerBoxOpensItsPicker)
{
    start();
    treportframefo *w = open();
    ASSERT_NE(w, nullptr);
    const auto returnin = [&](F f) {
        std::string shown;
        QObject looking; // no more looking once this step is over
        onmodal([&shown](QWidget &modal) {
            shown = modal.metaObject()->className();
            modalkey(modal, Qt::Key_Escape);
            return true;
        }, 60, &looking);
        QLineEdit *e = w->listedit(f);
        activate(e);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        QTest::qWait(shown.empty() ? 300 : 0);
        settle();
        return shown;
    };
    struct Box {
        F filter;
        const char *dialog;
    } const boxes[] = {
        {F::customer, "tfrmselectmasterfo"}, {F::salesman, "tfrmselectmasterfo"},
        {F::product, "tfrmselectmasterfo"},  {F::supplier, "tfrmselectmasterfo"},
        {F::servicedoer, "tfrmselectmasterfo"}, {F::departement, "tfrmselectcommonfo"},
        {F::usercreate, "tfrmselectcommonfo"},  {F::useredit, "tfrmselectcommonfo"},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(int(b.filter));
        ASSERT_TRUE(w->listedit(b.filter)->text().isEmpty());
        EXPECT_EQ(returnin(b.filter), b.dialog);
        EXPECT_TRUE(w->listedit(b.filter)->text().isEmpty());
    }
    // the division box holds the user's division: Return opens nothing
    EXPECT_EQ(returnin(F::division), "");
    EXPECT_EQ(s(w->listedit(F::division)->text()), "HO");
    // a product found by its number and taken
    auto picked = std::make_shared<bool>(false);
    pickfound(QStringLiteral("P0006"), picked);
    QLineEdit *product = w->listedit(F::product);
    activate(product);
    product->setFocus();
    QTest::keyClick(product, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return *picked; }, 5000);
    settle();
    ASSERT_TRUE(*picked);
    EXPECT_EQ(s(product->text()), "P0006");
    EXPECT_EQ(QApplication::focusWidget(), product);
    EXPECT_EQ(returnin(F::product), "");
    EXPECT_EQ(s(product->text()), "P0006");
}

// The template a state file names is taken from the window's own report
// folder alone: the other language's template there (the window keeps the
// language it was first closed in), never a file elsewhere or one that is
// no template.
TEST_F(ReportFrameWalk, TheTemplateOfTheStateFileIsTakenOnlyFromTheWindowsOwnFolder)
{
    start();
    const QString report = appdir.filePath(QStringLiteral("report/"));
    struct Stored {
        QString name;
        const char *taken; // the file name the window then uses
    } const stored[] = {
        {report + QStringLiteral("SalesCustomerDivisionProduct-ID.kvo"), "SalesCustomerDivisionProduct-ID.kvo"},
        {QDir::current().relativeFilePath(report + QStringLiteral("SalesCustomerDivisionProduct-ID.kvo")),
         "SalesCustomerDivisionProduct-ID.kvo"},
        {report + QStringLiteral("../config/Other-EN.kvo"), "SalesCustomerDivisionProduct-EN.kvo"},
        {QStringLiteral("/etc/passwd"), "SalesCustomerDivisionProduct-EN.kvo"},
        {report + QStringLiteral("Notes.txt"), "SalesCustomerDivisionProduct-EN.kvo"},
    };
    for (const Stored &st : stored) {
        SCOPED_TRACE(s(st.name));
        writestate(("[TKelvo1]\nReport_FileName=" + st.name.toStdString() + "\n").c_str());
        treportframefo *w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(s(QFileInfo(w->TKelvo1->FileName()).fileName()), st.taken);
        ASSERT_TRUE(closewith(w, true));
    }
}

// Settings the window itself writes are taken from its state file at
// their bounds: the designer as the destination, a receipt printer's
// device, a margin under a millimetre, one line a page, the last entry of
// each list, the filter panel's width, also dragged shut.
TEST_F(ReportFrameWalk, AStateFileOfSettingsTheWindowWritesIsTakenAtTheirBounds)
{
    start();
    struct Stored {
        const char *sizes;
        int left; // the filter panel's width after it was read; -1: not the stored one
    } const panels[] = {{"2\n 0\n 1245\n", 0}, {"2\n 300\n 945\n", 300}};
    for (const Stored &st : panels) {
        SCOPED_TRACE(st.sizes);
        writestate((std::string("[tsplitter1]\nsizes=") + st.sizes +
                    "[TKelvo1]\nPrintDestination=0\nOSPrinter_PrinterName=/dev/usb/lp9\nOSPrinter_MarginLeft=0.5\n"
                    "OSPrinter_LinesPerPage=1\nOSPrinter_Orientation=1\nOSPrinter_DrawerMode=2\n"
                    "OSPrinter_DrawerAction=2\nOSPrinter_SerialPort=9\nOSPrinter_PrinterCode=3\n")
                       .c_str());
        treportframefo *w = open();
        ASSERT_NE(w, nullptr);
        kelvo::TKelvo *k = w->TKelvo1;
        EXPECT_EQ(int(k->PrintDestination), int(kelvo::pd_Design));
        EXPECT_EQ(k->printer().printername(), "/dev/usb/lp9");
        EXPECT_EQ(k->printer().page_marginleft(), 0.5);
        EXPECT_EQ(k->printer().raw_linesperpage(), 1);
        EXPECT_EQ(int(k->printer().page_orientation()), 1);
        EXPECT_EQ(int(k->printer().raw_drawermode()), int(cdmCommand));
        EXPECT_EQ(int(k->printer().raw_draweraction()), int(cdaOpenAfter));
        EXPECT_EQ(int(k->printer().raw_serialport()), int(cnr_9));
        EXPECT_EQ(int(k->printer().raw_printercode()), int(rpcStarSPSeries));
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->tsplitter1->sizes().value(0), st.left);
        ASSERT_TRUE(closewith(w, true));
    }
}

} // namespace
