#include "reporting/engine/pagesetupdlg.h"
#include "reporting/engine/universalprinter.h"

#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// A widget of the dialog by its name.
template <typename T>
T *child(QWidget &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("no widget ") + name);
    return w;
}

class DialogPrintSystem : public PrintSystem {
public:
    printerarty list;
    DialogPrintSystem()
    {
        printerty a;
        a.name = "Office_Laser";
        a.driver = "Laser 9000";
        a.location = "Front office";
        list << a;
    }
    printerarty printers() override { return list; }
    std::string defaultprinter() override { return list.isEmpty() ? "" : list[0].name; }
    stdpagearty papers(const std::string &) override
    {
        return list.isEmpty() ? stdpagearty{}
                              : stdpagearty{{0, "A4", 210, 297}, {1, "Letter", 215.9, 279.4}};
    }
    std::unique_ptr<Job> openjob(const std::string &, const std::string &, const std::string &, int) override
    {
        throw PrinterError("Can't open printer!");
    }
};

class PageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = std::make_shared<DialogPrintSystem>();
        old = tuniversalprinter::setprintsystem(fake);
    }
    void TearDown() override { tuniversalprinter::setprintsystem(old); }
    std::shared_ptr<DialogPrintSystem> fake;
    std::shared_ptr<PrintSystem> old;
};

} // namespace

TEST_F(PageSetupTest, LandscapePageOpensOrientedAndComesBackAsPaper)
{
    tuniversalprinter p;
    p.setprintername("office_laser");
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setpage_orientation(pao_landscape);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_drawermode(cdmSerial);
    p.setraw_serialport(cnr_2);
    tprinterdialog d(&p);
    p.filldialog(d);
    EXPECT_EQ(child<QComboBox>(d, "cprinters")->currentText(), "Office_Laser");
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->rowCount(), 7);
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->item(1, 1)->text(), "Front office");
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->item(6, 1)->text(), "False"); // no default known yet
    EXPECT_EQ(child<QComboBox>(d, "cpapers")->count(), 3);
    EXPECT_EQ(child<QComboBox>(d, "cpapers")->currentText(), "A4");
    EXPECT_EQ(child<QDoubleSpinBox>(d, "cpaperwidth")->value(), 297);
    EXPECT_EQ(child<QDoubleSpinBox>(d, "cpaperheight")->value(), 210);
    EXPECT_TRUE(child<QRadioButton>(d, "clandscape")->isChecked());
    EXPECT_EQ(child<QComboBox>(d, "listprintercode")->currentText(), "Epson TM Series");
    EXPECT_TRUE(child<QComboBox>(d, "wport")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(d, "wcmdline")->isEnabled());
    if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
        ztest::screenshot(&d, "printer-dialog");

    p.readdialog(d);
    EXPECT_EQ(p.page_paperwidth(), 210);
    EXPECT_EQ(p.page_paperheight(), 297);
    EXPECT_EQ(p.page_orientation(), pao_landscape);
    EXPECT_EQ(p.page_width(), 297);
    EXPECT_EQ(p.raw_serialport(), cnr_2);
    EXPECT_EQ(p.raw_printercode(), rpcEpsonTMSeries);

    // Turning the page back to portrait swaps the edits: the paper stays A4.
    child<QRadioButton>(d, "cportrait")->setChecked(true);
    EXPECT_EQ(child<QDoubleSpinBox>(d, "cpaperwidth")->value(), 210);
    p.readdialog(d);
    EXPECT_EQ(p.page_paperwidth(), 210);
    EXPECT_EQ(p.page_paperheight(), 297);
    EXPECT_EQ(p.page_orientation(), pao_portrait);
}

TEST_F(PageSetupTest, RangeCopiesAndDrawerChoices)
{
    tuniversalprinter p;
    tprinterdialog d(&p);
    p.filldialog(d);
    EXPECT_TRUE(child<QRadioButton>(d, "callpages")->isChecked());
    child<QLineEdit>(d, "crangestring")->setText("1-3");
    d.crangestring_ontextedited();
    EXPECT_TRUE(child<QRadioButton>(d, "crangepage")->isChecked());
    p.readdialog(d);
    EXPECT_EQ(p.pagesstring(), "1-3");
    child<QLineEdit>(d, "crangestring")->clear();
    d.crangestring_ontextedited();
    EXPECT_TRUE(child<QRadioButton>(d, "callpages")->isChecked());

    child<QDoubleSpinBox>(d, "edcopies")->setValue(2.6);
    child<QRadioButton>(d, "cdopenafter")->setChecked(true);
    child<QRadioButton>(d, "wcmd")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>(d, "wcmdline")->isEnabled());
    child<QLineEdit>(d, "wcmdline")->setText("kick-drawer /dev/ttyUSB0");
    child<QCheckBox>(d, "boolcontpage")->setChecked(true);
    EXPECT_TRUE(child<QSpinBox>(d, "wlinesperpage")->isReadOnly());
    p.readdialog(d);
    EXPECT_EQ(p.pagesstring(), "");
    EXPECT_EQ(p.copies(), 3);
    EXPECT_EQ(p.raw_draweraction(), cdaOpenAfter);
    EXPECT_EQ(p.raw_drawermode(), cdmCommand);
    EXPECT_EQ(p.raw_drawercommand(), "kick-drawer /dev/ttyUSB0");
    EXPECT_TRUE(p.raw_continuespage());
}

TEST_F(PageSetupTest, PaperSampleShrinksToFit)
{
    struct Case {
        double w, h;
        QSize sample;
    } cases[] = {{210, 297, {105, 148}}, {300, 400, {108, 144}}, {80, 100, {40, 50}}};
    tpagesetupdlgfo d;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w));
        child<QDoubleSpinBox>(d, "cpaperwidth")->setValue(c.w);
        child<QDoubleSpinBox>(d, "cpaperheight")->setValue(c.h);
        d.updatepaper();
        EXPECT_EQ(child<QFrame>(d, "papersample")->size(), c.sample);
    }
}

TEST_F(PageSetupTest, NoPrintersInstalled)
{
    fake->list.clear();
    tuniversalprinter p;
    tprinterdialog d(&p);
    p.filldialog(d);
    EXPECT_EQ(child<QComboBox>(d, "cprinters")->count(), 0);
    EXPECT_EQ(child<QComboBox>(d, "cpapers")->count(), 0);
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->rowCount(), 0);
    child<QDoubleSpinBox>(d, "cleft")->setValue(12);
    child<QCheckBox>(d, "wantialias")->setChecked(false);
    p.readdialog(d);
    EXPECT_EQ(p.page_marginleft(), 12);
    EXPECT_FALSE(p.antialias());
}

TEST_F(PageSetupTest, ChoosingAPrinterRefreshesItsInformation)
{
    printerty b;
    b.name = "Receipt";
    b.driver = "TM-T82";
    fake->list << b;
    tuniversalprinter p;
    tprinterdialog d(&p);
    p.filldialog(d);
    d.cprinters_onsetvalue("RECEIPT");
    EXPECT_EQ(p.printername(), "Receipt");
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->item(0, 1)->text(), "TM-T82");
    // An unknown name: the object takes the first printer, the rows show the last.
    d.cprinters_onsetvalue("nowhere");
    EXPECT_EQ(p.printername(), "Office_Laser");
    EXPECT_EQ(child<QTableWidget>(d, "cinfo")->item(0, 1)->text(), "TM-T82");
}
