// A whole designer session on the shipped sales invoice: open it through
// the component's design output, drag a column border of the item lines,
// save, preview and print to PDF. With ZOMREL_SCREENSHOTS set the windows
// and the PDF are left in that folder to be looked at.
#include "../engine/invoicedata.h"

#include "kit/apppath.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/engine/kelvopreviewform.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "tests/support/qtprint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// The left edge of the printed text "what" on the first page.
int columnx(const TKelvo &k, const QString &what)
{
    if (k.metapagecount() == 0)
        return -1;
    for (const auto &row : k.metapages().front().textrows)
        for (const auto &tab : row.tabs)
            if (tab.text == what)
                return tab.textrect.x;
    return -1;
}

TEST(SalesDesignSession, MoveAColumnSavePreviewAndPrintToPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Sales-EN.kvo"));
    QFile::remove(kit::apppath() + QStringLiteral("config/kelvodesign.sta"));  // the designer's defaults
    ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/transaction/Sales-EN.kvo"), file));
    Invoice inv(40);

    QWidget main;
    auto *layout = new QVBoxLayout(&main);
    auto *designpanel = new kit::DockPanel(&main);
    auto *previewpanel = new kit::DockPanel(&main);
    layout->addWidget(designpanel, 3);
    layout->addWidget(previewpanel, 2);
    main.resize(1280, 1000);
    main.show();

    TKelvo kelvo(&main);
    kelvo.setDataSources(&inv.sources);
    inv.variables(kelvo);
    kelvo.setreportfilename(file);
    // The outputs are process-wide: the next tests get them back as they were.
    struct Restore {
        KelvoOutputs saved = kelvooutputs();
        ~Restore() { setkelvooutputs(saved); }
    } restore;
    installdesignoutput();
    installpreviewoutput();
    setdesignpanel(kelvo, designpanel);
    setpreviewpanel(kelvo, previewpanel);

    // Where the item code column prints before the change.
    int before = -1;
    {
        TKelvo k;
        k.setDataSources(&inv.sources);
        k.PrintDestination = pd_Text;
        SaveAnswer cancel;  // the pages are looked at in the store
        ASSERT_TRUE(k.loadreportfile(file));
        k.buildreport();
        before = columnx(k, QStringLiteral("BRG-001"));
    }
    ASSERT_GT(before, 0);

    MessageCatcher messages;  // nothing is to be asked or said
    kelvo.PrintDestination = pd_Design;
    ASSERT_TRUE(kelvo.executereport(false));
    EXPECT_EQ(messages.texts, QStringList());
    TKelvoDesigner *d = reportdesigner(kelvo);
    ASSERT_TRUE(d);
    ASSERT_TRUE(designpanel->isdocked(d));
    QApplication::processEvents();
    ztest::screenshot(d, QStringLiteral("sales-designer-open"));

    // Find the border on the left of the item code in the line row.
    tcomponentdesigner *paper = d->cpaper;
    paper->setgridsizex(6);  // the state file may hold another grid
    paper->setsnaptogrid(true);
    TxoReportTemplate *invoice = paper->currentpage()->templateat(0);
    paper->grab();
    QPoint border(-1, -1);
    for (int y = 0; y < invoice->rect.cy && border.x() < 0; ++y)
        for (int x = 4; x < invoice->rect.cx && border.x() < 0; ++x) {
            std::vector<borderpick> hits;
            if (invoice->pickborders({x, y}, hits) && invoice->pickstate().code == rc_simpledata &&
                invoice->pickstate().cell == 1)
                border = QPoint(invoice->rect.x + x + 1, invoice->rect.y + y);
        }
    ASSERT_GE(border.x(), 0) << "the line row shows its borders";
    invoice->endbordermove(0);
    d->reportcont->ensureVisible(border.x(), border.y());
    QTest::mousePress(paper, Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(paper, border + QPoint(12, 0));
    QTest::mouseMove(paper, border + QPoint(24, 0));
    QTest::mouseRelease(paper, Qt::LeftButton, Qt::NoModifier, border + QPoint(24, 0));
    EXPECT_TRUE(paper->surface().modified());
    ztest::screenshot(d, QStringLiteral("sales-designer-moved"));

    d->mnufilesave->trigger();
    EXPECT_FALSE(paper->surface().modified());
    d->mnureppreview->trigger();
    QApplication::processEvents();
    ztest::screenshot(&main, QStringLiteral("sales-designer-preview"));
    EXPECT_EQ(columnx(kelvo, QStringLiteral("BRG-001")), before + 24) << "the preview shows the saved layout";

    kelvo.PrintDestination = pd_PDF;
    kelvo.OutputFileName = dir.filePath(QStringLiteral("sales.pdf"));
    ASSERT_TRUE(kelvo.executereport(false));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), kelvo.OutputFileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("SALES INVOICE")));
    EXPECT_TRUE(text.contains(QStringLiteral("BRG-040")));
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty())
        QFile::copy(kelvo.OutputFileName, QString::fromLocal8Bit(shots) + QStringLiteral("/sales-designed.pdf"));
    // The designer closes without asking: everything was saved.
    EXPECT_TRUE(d->closeform());
    EXPECT_EQ(messages.texts, QStringList());
}

}  // namespace
