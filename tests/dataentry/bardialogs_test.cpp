// The find and export/import dialogs as the button bar uses them, on the
// small master-data window: a search that pages through the window's list,
// and an import whose rows go through the window's own save.
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "kit/dbfixture.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "support/screenshot.h"
#include "testitemwindow.h"

#include "app/langfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BarDialogsTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        kit::SoundPlayer::instance().setenabled(false);
        changelanguage(QStringLiteral("english-standard"));
        raw().exec(ztest::testitemtable());
        raw().exec(ztest::testlogtable());
        raw().exec("insert into testitem (code, name) values ('C01','Pencil'),('C02','Paper'),('C03','O''Brien pen'),"
                   "('C04','Ruler'),('C05','Eraser'),('C06','Glue')");
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            boxes << text;
            return answer;
        });
        registerdbbuttondialogs();
        w = std::make_unique<ztest::ttestitemwindow>(conn, wtrans);
        w->wbuttons->setrowperpage(2);
        w->wbuttons->doopenrecordset();
    }
    void TearDown() override
    {
        w.reset();
        kit::setdialoghook({});
        setdbbuttondialogfactory({});
        ConnectedTest::TearDown();
    }
    QString code() { return w->sqlitems.fieldByName(QStringLiteral("code"))->asString(); }

    std::unique_ptr<ztest::ttestitemwindow> w;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(BarDialogsTest, FindPagesThroughTheWindowsListAndReportsTheCondition)
{
    ASSERT_EQ(w->wbuttons->page(), 3);
    QStringList reported;
    w->wbuttons->events_find_onfind = [&](tqvdbbutton &, tfindeventargs &args) {
        reported << args.findstring + (args.isfound ? QStringLiteral(" found") : QStringLiteral(" not found"));
    };
    tfindform dlg(*w->wbuttons);
    dlg.setdatasource(&w->sqlitems);
    dlg.setfieldindex(dlg.findChild<QComboBox *>(QStringLiteral("fieldslist"))->findData(QStringLiteral("name")));
    dlg.setallletters(true);
    dlg.findrecord(QStringLiteral("'brien"), 0);
    EXPECT_EQ(reported, QStringList{"name like '%\\'brien%' not found"});
    EXPECT_EQ(w->wbuttons->page(), 2);
    EXPECT_EQ(code(), QStringLiteral("C03"));
    EXPECT_EQ(boxes, QStringList{dbtoolstext(dbt_findinanotherpage)});

    // a handler that keeps the search on its page and asks for no message
    w->wbuttons->events_find_onfind = [&](tqvdbbutton &, tfindeventargs &args) {
        args.skipotherpages = true;
        args.shownotfound = false;
    };
    boxes.clear();
    dlg.findrecord(QStringLiteral("Glue"), 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(w->wbuttons->page(), 2);
    EXPECT_TRUE(dlg.skipotherpages);
}

TEST_F(BarDialogsTest, ImportedRowsGoThroughTheWindowsSave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.csv"));
    auto write = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    w->wbuttons->setdbbuttonoptions(w->wbuttons->dbbuttonoptions() | dbo(dbo_confirmupdate));
    int rowevents = 0;
    w->wbuttons->events_exportimport_onafterrowimport = [&](tqvdbbutton &) { ++rowevents; };
    teximform dlg(*w->wbuttons);
    auto open = [&] {
        dlg.setdatasource(&w->sqlitems);
        dlg.findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
        dlg.findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2);
        dlg.btnopen_onexecute();
        dlg.setmatch(1, 0); // code
        dlg.setmatch(2, 1); // name
    };

    write("code,name\r\nN01,\"Stapler, big\"\r\nN02,Tape\r\n");
    open();
    boxes.clear();
    dlg.importallrow();
    EXPECT_EQ(w->saves, 2);
    EXPECT_EQ(rowevents, 2);
    EXPECT_TRUE(boxes.isEmpty()); // no save question per row
    EXPECT_TRUE(w->wbuttons->hasoption(dbo_confirmupdate));
    EXPECT_EQ(raw().value("select name from testitem where code='N01'"), "Stapler, big");
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "2");

    // a malformed file is refused before any row is saved
    write("code,name\r\nN03,Clip\r\nN04\r\n");
    EXPECT_THROW(open(), teximerror);
    EXPECT_EQ(w->saves, 2);

    // a row the window refuses stops the import there
    write("code,name\r\nN05,Pin\r\nN06,\r\nN07,Glue stick\r\n");
    open();
    std::string message;
    try {
        dlg.importallrow();
    } catch (const teximerror &e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Row 3 of the file: " + getstr(QStringLiteral("str_texim_rownotsaved")).toStdString());
    EXPECT_EQ(raw().value("select count(*) from testitem where code like 'N0%'"), "3");
    EXPECT_FALSE(w->sqlitems.editing());
    EXPECT_TRUE(w->wbuttons->hasoption(dbo_confirmupdate));
    dlg.show();
    ztest::screenshot(&dlg, QStringLiteral("exim-bar"));
}

} // namespace
