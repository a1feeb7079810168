// The whole program on a fresh demo company: the company made by the
// creation code from the shipped demo script, the main window started as
// the program starts it, the login window filled in and confirmed, the
// sales invoice opened from the main menu, an invoice typed into its grid,
// saved, and printed to a PDF file whose text names the invoice; the stock
// went out and the journal balances.
#include "admin/adminforms.h"
#include "admin/createdb.h"
#include "admin/frmlogin.h"
#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "sales/forms/salesforms.h"
#include "sales/salesprint.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Each test gets a company database and a server user of its own, made in SetUp and dropped in
// TearDown. The names depend on the process alone, so two tests in one process use the same ones,
// and the drop has to be done before the next SetUp creates them again.
class SalesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs going on side by side against one server apart: process 4711
        // works on ztdemo4711 as user zte4711.
        db = QStringLiteral("ztdemo%1").arg(::getpid());
        user = QStringLiteral("zte%1").arg(::getpid());
        const auto &sp = ztest::serverParams();
        tnewdatabase p;
        p.server = QString::fromStdString(sp.host);
        p.port = sp.port;
        p.adminuser = QString::fromStdString(sp.user);
        p.adminpassword = QString::fromStdString(sp.password);
        p.database = db;
        p.templatefile = zomreltest::stagedPath("/db/template/demo.sql");
        p.dbuser = user;
        p.dbpassword = password;
        p.dbverify = password;
        kit::tmysqlconnection c;
        createdatabase(c, p);

        // The program's folder: the shipped files, and a configuration
        // folder of its own (the login writes its settings there).
        ASSERT_TRUE(appdir.isValid());
        // These are links, so the shipped files are read where they are staged. Only config, made
        // next, is a real folder, and what is written there goes away with the temporary folder.
        for (const char *sub : {"lang", "themes", "report", "transaction", "audio", "db"})
            QFile::link(zomreltest::stagedPath("/") + QLatin1String(sub), appdir.filePath(QLatin1String(sub)));
        QDir().mkpath(appdir.filePath(QStringLiteral("config")));
        // The slash is added because QTemporaryDir::path() ends without one.
        kit::setapppath(appdir.path() + QLatin1Char('/'));
        kit::SoundPlayer::instance().setenabled(false);
        // No box waits for a user: its text is kept for the failure messages and the answer is
        // Yes. The hook holds this fixture's address, so TearDown has to clear it before the
        // fixture is gone.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        destroyfinders(); // made on this test's shared data module
        // The test points both at a local of its own, which no longer exists when TearDown runs.
        frmoptionsfo = nullptr;
        frmoptionsvar = nullptr;
        kit::setdialoghook({});
        kit::setapppath({});
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        // MySQL takes a user name with its host as an account of its own, so the name is dropped
        // for each of the three hosts; "if exists" passes over those never created.
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    // Reads over a new connection at each call, apart from the program's own, so a check sees what
    // the save committed and not what the window still holds.
    std::string value(const std::string &sql)
    {
        ztest::RawConnection raw(db.toStdString());
        return raw.value(sql);
    }

    QString db, user;
    const QString password = QStringLiteral("demo pass 1");
    QTemporaryDir appdir;
    QStringList messages;
};

// A round trip: each terms text is parsed into percent, discount days and net days, and these,
// formatted again, must give the same text to the letter. The union leaves each text in the list
// once.
TEST_F(SalesEndToEnd, TheDemoPartiesTermsAreWrittenAsTheProgramWritesThem)
{
    ztest::RawConnection raw(db.toStdString());
    for (const std::string &terms :
         raw.column("select termofpayment from customer union select termofpayment from supplier")) {
        SCOPED_TRACE(terms);
        const QString text = QString::fromStdString(terms);
        double percent = 0;
        int discdays = 0, netdays = 0;
        // A text that can't be parsed ends the test, as the three values would mean nothing; a
        // text that comes back different is only recorded, and the loop goes on.
        ASSERT_NO_THROW(parsepaymentterms(text, percent, discdays, netdays));
        EXPECT_EQ(s(formatpaymentterms(percent, discdays, netdays)), terms);
    }
}

TEST_F(SalesEndToEnd, AFreshDemoCompanyInvoicedSavedAndPrintedThroughTheProgram)
{
    // as the program starts
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    options.tstatfile1->readStat();
    options.loadlanguage();
    options.frmoptionsfo_oncreate();
    options.frmoptionsfo_onloaded();
    createfinders();
    registerdbbuttondialogs();
    registeradminforms();
    registersalesforms();
    {
        // The window lives in this inner block, so it is gone while the options the two globals
        // point at still exist.
        tmainfo w;
        w.mainfo_onloaded();
        ASSERT_TRUE(frmloginfo);
        auto *login = static_cast<tfrmloginfo *>(frmloginfo.data());
        const auto &sp = ztest::serverParams();
        login->findChild<QLineEdit *>(QStringLiteral("wserver"))->setText(QString::fromStdString(sp.host));
        login->findChild<QSpinBox *>(QStringLiteral("wport"))->setValue(static_cast<int>(sp.port));
        login->findChild<QLineEdit *>(QStringLiteral("wuser"))->setText(user);
        login->findChild<QLineEdit *>(QStringLiteral("wpassword"))->setText(password);
        // The list has to be filled before a company is chosen: a combo box that can't be edited
        // ignores setCurrentText for a text it doesn't hold.
        login->wdatabase_onbeforedropdown(); // the list of the server's companies
        login->findChild<QComboBox *>(QStringLiteral("wdatabase"))->setCurrentText(db);
        ASSERT_TRUE(login->btnlogin_onexecute()) << s(messages.join(u'\n'));
        QApplication::processEvents();

        // the invoice window from the menu
        QAction *menu = w.mainmenu()->find(QStringLiteral("sales|sales"));
        ASSERT_NE(menu, nullptr);
        // Checked apart from the trigger below, which goes through code and so wouldn't show that
        // a user can see the entry.
        ASSERT_TRUE(menu->isVisible());
        menu->trigger();
        QApplication::processEvents();
        auto *sales = w.findChild<tfrmsalestransfo *>();
        ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
        EXPECT_EQ(sales->mode().value, 1);

        kit::SqlQuery *header = sales->module().sqlsales;
        kit::SqlQuery *lines = sales->module().sqlsalesdetail;
        auto hf = [header](const char *f) { return header->fieldByName(QString::fromLatin1(f)); };
        // Types into the grid as a user would: finds the column by its field, makes the cell of
        // the current line current and sets the value through the grid's model. It gives false
        // when no column shows the field, so a missing column fails the assertion around the call.
        auto cell = [&](const char *field, const QVariant &v) {
            for (int c = 0; c < sales->wgrid->columnCountDefined(); ++c)
                if (sales->wgrid->column(c).field == QLatin1String(field)) {
                    const QModelIndex at = sales->wgrid->gridmodel().index(lines->currentDisplayRow(), c);
                    sales->wgrid->setCurrentIndex(at);
                    return sales->wgrid->gridmodel().setData(at, v, Qt::EditRole);
                }
            return false;
        };
        sales->wbuttonsdetail->donew();
        ASSERT_TRUE(header->editing());
        // The division comes before the number is looked at, because the number is drawn for it.
        ASSERT_TRUE(hf("division")->enterText(QStringLiteral("HO")));
        ASSERT_FALSE(hf("salesid")->asString().isEmpty()) << "a number is drawn for the chosen division";
        ASSERT_TRUE(hf("customerid")->enterText(QStringLiteral("C0001")));
        EXPECT_EQ(sales->wcustomername->text(), QStringLiteral("Cash customer"));
        lines->append();
        ASSERT_TRUE(cell("productid", QStringLiteral("P0001")));
        ASSERT_TRUE(cell("salesqty", QStringLiteral("3")));
        // Nobody typed the price: it came with the product.
        EXPECT_EQ(lines->fieldByName(QStringLiteral("price"))->asFloat(), 72000);
        // The line is posted first, so the save finds it complete.
        lines->post();
        sales->wbuttonsdetail->dosave();
        ASSERT_TRUE(sales->lastsaveok()) << s(messages.join(u'\n'));
        const std::string id = s(hf("salesid")->asString());

        EXPECT_EQ(value("select round(sum(invout),4) from inventory where transid='" + id + "' and productid='P0001'"),
                  "3.0000");
        // All movements of the product in this warehouse count here: 100 on hand in the demo data
        // less the 3 sold gives 97.
        EXPECT_EQ(value("select round(sum(invin-invout),4) from inventory where productid='P0001' and division='HO' "
                        "and departement='WH'"),
                  "97.0000");
        ztest::RawConnection raw(db.toStdString());
        const auto journal = ztest::storedjournal(raw, id);
        // Without rows the balance check would have nothing to judge.
        ASSERT_FALSE(journal.empty());
        EXPECT_TRUE(ztest::balancedentry(journal));

        // printed from the bar to a PDF file (the print dialog says OK)
        const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
        // A copy with the dialog alone replaced, so the other outputs stay as they were.
        kelvo::KelvoOutputs o = saved;
        o.dialog = [](kelvo::TKelvo &) { return true; };
        kelvo::setkelvooutputs(o);
        const QString pdf = appdir.filePath(QStringLiteral("invoice.pdf"));
        sales->printer().TKelvo1->PrintDestination = kelvo::pd_PDF;
        sales->printer().TKelvo1->OutputFileName = pdf;
        sales->wbuttonsdetail->doprint();
        // Put back before the next assertion, since a failed one leaves the test at once and would
        // keep the replaced dialog in place for later tests.
        kelvo::setkelvooutputs(saved);
        ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'\n'));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // False as well when pdftotext can't be started, not only after 30 seconds.
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(printed.contains(QString::fromStdString(id))) << s(printed);
        // The product's name shows that the lines were printed, not just the heading with the
        // number.
        EXPECT_TRUE(printed.contains(QStringLiteral("Rice 5 kg"))) << s(printed);
        sales->close();
        QApplication::processEvents();
    }
}

} // namespace
