// The cut-off tab of the maintenance window: shown with its right, the
// name asked for, an existing database refused, a run that ends with the
// new database and the message to log in to it.
#include "admin/frmmaintenance.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace {

class CutOffWindowTest : public ztest::MasterDbTest {
protected:
    void TearDown() override
    {
        if (hasraw()) // (none when the set-up found no server)
            raw().exec("drop database if exists " + dbname() + "_next");
        MasterDbTest::TearDown();
    }
    int cuttab(tfrmmaintenancefo &w)
    {
        for (int i = 0; i < w.ttabwidget1->count(); ++i)
            if (w.ttabwidget1->widget(i)->objectName() == "wcut")
                return i;
        return -1;
    }
};

TEST_F(CutOffWindowTest, TheTabCutsTheDatabaseOff)
{
    setright("001015", "False");
    {
        tfrmmaintenancefo w;
        ASSERT_GE(cuttab(w), 0);
        EXPECT_FALSE(w.ttabwidget1->isTabVisible(cuttab(w)));
        w.wnewdb->setText(QString::fromStdString(dbname() + "_next"));
        w.btncustoff_onexecute();
        EXPECT_TRUE(messages.isEmpty());
    }
    setright("001015", "True");
    tfrmmaintenancefo w;
    EXPECT_TRUE(w.ttabwidget1->isTabVisible(cuttab(w)));
    EXPECT_EQ(w.wcutoffphase->text(), "Menunggu proses...");

    w.btncustoff_onexecute();
    EXPECT_EQ(messages, QStringList{getstr("str_dbempty")});
    messages.clear();
    w.wnewdb->setText(QString::fromStdString(dbname()));
    w.btncustoff_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr("str_dbexists") + QString::fromStdString(dbname()));
    messages.clear();

    const std::string next = dbname() + "_next";
    w.wnewdb->setText(QString::fromStdString(next));
    w.btncustoff_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QString::fromStdString("Cut off database success!, please login to " + next + "..."));
    EXPECT_EQ(w.wbarcutoff->value(), 100);
    w.ttabwidget1->setCurrentIndex(cuttab(w));
    ztest::screenshot(&w, "cutoff");
    EXPECT_EQ(w.wcutoffphase->text(), "Exporting data...");
    EXPECT_EQ(raw().value("select count(*) from " + next + ".company"), "1");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='CUTOFF => " + next + "'"), "1");
}

} // namespace
