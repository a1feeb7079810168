// The action dialog of a report run.
#include "enginetestutil.h"

#include "kit/statdata.h"
#include "reporting/engine/universalprinter.h"

#include "reporting/rules/kelvoengtexts.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// The dialog holds a pointer to the component, so the choices made in its widgets are read back
// from the component itself. The steps build on each other: the file name checks each start from
// the name the one before left behind.
TEST(ActionDialog, RowsFollowTheDestinationsAndChoicesReachTheComponent)
{
    TKelvo kelvo;
    kelvo.PrintDestination = pd_PDF;
    TKelvoDialog dialog(&kelvo);
    ASSERT_EQ(dialog.cactions->count(), 9);
    EXPECT_EQ(dialog.cactions->itemText(0), rules::engtext(190));
    EXPECT_EQ(dialog.cactions->itemText(8), QStringLiteral("Save to OpenOffice File"));
    EXPECT_EQ(dialog.selectedaction(), int(pd_PDF));
    EXPECT_EQ(dialog.cdescription->text(), rules::engtext(203));
    ztest::screenshot(&dialog, QStringLiteral("kelvo-action-dialog"));

    // Clearing the tick takes the ra_showdialog bit out of ReportAction and a second click puts it
    // back, so the box has to start ticked for a fresh component.
    dialog.showagain->click();  // unticked by the user
    EXPECT_FALSE(kelvo.ReportAction & ra_showdialog);
    dialog.showagain->click();
    EXPECT_TRUE(kelvo.ReportAction & ra_showdialog);

    dialog.wfilename->setText(QStringLiteral("report/Other-EN.kvo"));
    // setText alone does not emit editingFinished in Qt, so the signal is sent by hand to hand the
    // name over.
    emit dialog.wfilename->editingFinished();
    EXPECT_EQ(kelvo.FileName(), QStringLiteral("report/Other-EN.kvo"));
    // The file is shown by its name: left as it stands it stays, another
    // bare name is a file of the same folder.
    dialog.wfilename->setText(QStringLiteral("Other-EN.kvo"));
    emit dialog.wfilename->editingFinished();
    EXPECT_EQ(kelvo.FileName(), QStringLiteral("report/Other-EN.kvo"));
    dialog.wfilename->setText(QStringLiteral("Sales-ID.kvo"));
    emit dialog.wfilename->editingFinished();
    EXPECT_EQ(kelvo.FileName(), QStringLiteral("report/Sales-ID.kvo"));
    QStringList labels;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(rules::engtext(rules::et_reportfilename)));
    // The language is a global setting of the engine texts. It goes back to "en" below, as later
    // checks and tests compare English texts.
    rules::setenginelanguage(QStringLiteral("id"));
    EXPECT_EQ(rules::engtext(rules::et_reportfilename), QStringLiteral("Nama file report"));
    rules::setenginelanguage(QStringLiteral("en"));
    EXPECT_EQ(rules::engtext(rules::et_reportfilename), QStringLiteral("Report file name"));

    MessageCatcher messages;
    dialog.selectaction(pd_Preview);
    dialog.dialogsetting();
    // Preview has nothing to set up, so asking for its settings gives exactly one message.
    EXPECT_EQ(messages.texts, QStringList{rules::engtext(297)});

    // A destination without a row in the list leaves nothing selected, giving -1 instead of
    // falling back to another row.
    TKelvo png;
    png.PrintDestination = pd_PNG;
    TKelvoDialog nodialogrow(&png);
    EXPECT_EQ(nodialogrow.selectedaction(), -1);
}

// The dialog output is replaced by a function that writes the chosen destination into the
// component and returns whether the user accepted. The report file does not exist, so the true
// result of the design case shows that the run reached the designer without needing the file.
TEST(ActionDialog, CancelStopsTheRunAndTheDesignChoiceSkipsLoading)
{
    struct Case {
        const char *name;
        bool accept;
        printdestinationty chosen;
        bool result;
        int designs;
    };
    const Case cases[] = {
        {"cancel", false, pd_Preview, false, 0},
        {"design", true, pd_Design, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs are shared by the whole process, and the functions installed here refer to
        // locals of this pass. They must be put back before the pass ends; the checks are EXPECT,
        // so a failed one still gets there.
        KelvoOutputs saved = kelvooutputs();
        KelvoOutputs o;
        int designs = 0;
        o.dialog = [&](TKelvo &k) {
            k.PrintDestination = c.chosen;
            return c.accept;
        };
        // The comma counts the call first and then returns true as the result.
        o.design = [&](TKelvo &) { return ++designs, true; };
        setkelvooutputs(o);
        TKelvo kelvo;
        kelvo.setreportfilename(QStringLiteral("/nonexistent/none-EN.kvo"));
        EXPECT_EQ(kelvo.executereport(true), c.result);
        EXPECT_EQ(designs, c.designs);
        setkelvooutputs(saved);
    }
}

}  // namespace

namespace {

TEST(ReportState, SettingsGoThroughTheStateSectionAndOverrideTheForm)
{
    kelvo::TKelvo kelvo;
    kelvo.PrintDestination = kelvo::pd_PDF;
    // The name is absolute here but lies below the current folder, so the section stores it as the
    // relative "report/List-EN.kvo".
    kelvo.setreportfilename(QDir::current().absoluteFilePath(QStringLiteral("report/List-EN.kvo")));
    kelvo.printer().setraw_linesperpage(42);
    kelvo.printer().setpage_marginleft(7.5);
    kit::StatSection s(QStringLiteral("kelvo1"));
    kelvo.dostatwrite(s);
    EXPECT_EQ(s.readText(QStringLiteral("Report_FileName")), QStringLiteral("report/List-EN.kvo"));
    // A setting added to or dropped from what dostatwrite stores changes this count.
    EXPECT_EQ(s.keys().size(), 21);

    kelvo::TKelvo form;  // a component as the window's form left it
    form.setreportfilename(QStringLiteral("report/Other-EN.kvo"));
    form.dostatread(s);
    EXPECT_EQ(form.PrintDestination, kelvo::pd_PDF);
    EXPECT_EQ(form.FileName(), QStringLiteral("report/List-EN.kvo"));
    EXPECT_EQ(form.printer().raw_linesperpage(), 42);
    EXPECT_DOUBLE_EQ(form.printer().page_marginleft(), 7.5);
}

}  // namespace

namespace {

// A component that names no template of its own takes a stored template
// only below the folder the program runs in.
TEST(ReportState, AComponentWithoutATemplateTakesAStoredOneOnlyBelowTheProgramsFolder)
{
    // An empty "taken" means the name is refused and the component stays without a template.
    // "report/../List-EN.kvo" climbs one level but ends inside the folder, so it is taken, with
    // its text unchanged; "../report/List-EN.kvo" ends outside. The .txt name lies below the
    // folder and is still refused, for its extension.
    struct Case {
        const char *stored, *taken;
    } const cases[] = {
        {"report/List-EN.kvo", "report/List-EN.kvo"},
        {"report/../List-EN.kvo", "report/../List-EN.kvo"},
        {"../report/List-EN.kvo", ""},
        {"/etc/List-EN.kvo", ""},
        {"report/List-EN.txt", ""},
    };
    for (const Case &c : cases) {
        kit::StatSection s(QStringLiteral("kelvo1"));
        // Only this key is written, so dostatread also has to cope with a section that lacks the
        // other settings.
        s.writeText(QStringLiteral("Report_FileName"), QString::fromLatin1(c.stored));
        kelvo::TKelvo form;
        form.dostatread(s);
        EXPECT_EQ(form.FileName().toStdString(), c.taken) << c.stored;
    }
}

}  // namespace
