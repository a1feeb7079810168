// What the three stock windows share besides their documents: the product
// picture below the button bar, drawn as the company's picture switches
// say and following the current line, and the quantity keypad of the line
// grid (F10), reached through the data-entry hook and answered here by a
// fake keypad; and the stock adjustment's report settings kept in its state
// file.
#include "dataentry/frmreqauhority.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frmproductassemble.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "assemblyfixture.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>
#include <optional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

enum class Kind { adjust, moving, assembly };
const char *name(Kind k)
{
    switch (k) {
    case Kind::adjust:
        return "stock adjustment";
    case Kind::moving:
        return "stock moving";
    case Kind::assembly:
        return "assembly";
    }
    return "";
}
const Kind kinds[] = {Kind::adjust, Kind::moving, Kind::assembly};

// A red picture, as a product's image column holds it.
QByteArray redpicture()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

class StockWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false);
        ztest::tassemblyseed seed{raw()};
        seed.products();
        seed.lot("A", "PUR1", "2026050100000001", 10, 10);
        seed.lot("B", "PUR2", "2026050100000001", 10, 4);
        raw().exec("update product set image=X'" + redpicture().toHex().toStdString() + "' where id='A'");
        // the moving's destination, listed after WH so WH stays the first departement
        raw().exec("insert into departement (id,name,description,division,isactive) values ('ZS','Shop','','HO',1)");
        setright("020010", "True"); // numbers drawn from the division
    }
    void TearDown() override
    {
        setinputqtykeypad({});
        window.reset();
        MasterDbTest::TearDown();
    }
    // The company's picture switches, read anew as at a login.
    void pictures(bool shown, bool stretched, bool grayed)
    {
        raw().exec("update company set showpicturetransaction=" + std::to_string(shown) +
                   ",picturestretched=" + std::to_string(stretched) + ",picturegrayed=" + std::to_string(grayed));
        options->sqlcompany->close();
        options->sqlcompany->open();
    }

    // Opens the window of the kind and starts a new document whose first
    // line is being entered with `product`.
    void open(Kind k)
    {
        window.reset();
        kind = k;
        switch (k) {
        case Kind::adjust:
            adjust = new tfrminventoryadjustfo();
            window.reset(adjust);
            adjust->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
            bar = adjust->wbuttonsdetail;
            grid = adjust->wgrid;
            picture = adjust->wpicture;
            lines = adjust->module().sqlinventoryadjustdetail;
            break;
        case Kind::moving:
            moving = new tfrminventorymovingfo(0);
            window.reset(moving);
            moving->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
            bar = moving->wbuttonsdetail;
            grid = moving->wgrid;
            picture = moving->wpicture;
            lines = moving->module().sqlinventorymovingdetail;
            break;
        case Kind::assembly:
            assembly = new tfrmproductassemblefo();
            window.reset(assembly);
            assembly->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
            bar = assembly->wbuttonsdetail;
            grid = assembly->wgrid;
            picture = assembly->wpicture;
            lines = assembly->module().sqlassembledetail;
            break;
        }
        window->resize(1200, 700);
    }
    void startdocument()
    {
        bar->donew();
        switch (kind) {
        case Kind::adjust: {
            kit::DataSet *h = adjust->module().sqlinventoryadjust;
            ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterValue(QStringLiteral("HO")));
            break;
        }
        case Kind::moving: {
            kit::DataSet *h = moving->module().sqlinventorymoving;
            ASSERT_TRUE(h->fieldByName(QStringLiteral("fromdivision"))->enterText(QStringLiteral("HO")));
            ASSERT_TRUE(h->fieldByName(QStringLiteral("todivision"))->enterText(QStringLiteral("HO")));
            h->fieldByName(QStringLiteral("fromdepartement"))->enterText(QStringLiteral("WH"));
            h->fieldByName(QStringLiteral("todepartement"))->enterText(QStringLiteral("ZS"));
            break;
        }
        case Kind::assembly: {
            kit::DataSet *h = assembly->module().sqlproductassemble;
            ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
            if (h->fieldByName(QStringLiteral("id"))->asString().isEmpty()) {
                ASSERT_TRUE(h->fieldByName(QStringLiteral("id"))->enterText(QStringLiteral("AS-1")));
            }
            answer = QMessageBox::No; // no auto-fill from an earlier assembly
            ASSERT_TRUE(h->fieldByName(QStringLiteral("productid"))->enterText(QStringLiteral("FIN")));
            answer = QMessageBox::Yes;
            ASSERT_TRUE(h->fieldByName(QStringLiteral("qty"))->enterText(QStringLiteral("1")));
            break;
        }
        }
        ASSERT_TRUE(lines->active());
    }
    void line(const char *product)
    {
        if (lines->editing())
            lines->post();
        lines->append();
        ASSERT_TRUE(lines->fieldByName(QStringLiteral("productid"))->enterText(QString::fromLatin1(product)));
    }
    // The line's quantity cell as the windows' keypad item uses it.
    const char *qtyfield() const { return kind == Kind::adjust ? "physical" : "qty"; }
    kit::Field *lf(const char *field) { return lines->fieldByName(QString::fromLatin1(field)); }
    // Presses F10 in the line grid as a user does.
    void pressf10()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F10);
    }
    // The fake keypad: remembers what it was opened with and gives `total`
    // (nothing when it is unset: cancelled).
    void fakekeypad()
    {
        setinputqtykeypad([this](const QString &code, const std::function<void(double)> &setquantity, double qty) {
            opened.push_back({s(code), qty});
            if (total)
                setquantity(*total);
        });
    }

    std::unique_ptr<QWidget> window;
    Kind kind = Kind::adjust;
    tfrminventoryadjustfo *adjust = nullptr;
    tfrminventorymovingfo *moving = nullptr;
    tfrmproductassemblefo *assembly = nullptr;
    tqvdbbutton *bar = nullptr;
    kit::DbGrid *grid = nullptr;
    kit::DbImage *picture = nullptr;
    kit::DataSet *lines = nullptr;
    std::vector<std::pair<std::string, double>> opened;
    std::optional<double> total;
};

TEST_F(StockWindows, ThePictureShowsTheCurrentLinesProductAsTheCompanySwitchesSay)
{
    const QRgb red = qRgb(255, 0, 0), grey = qRgb(qGray(red), qGray(red), qGray(red));
    struct Switches {
        bool shown, stretched, grayed;
    } const cases[] = {{true, false, true}, {true, true, false}, {false, true, true}};
    for (Kind k : kinds)
        for (const Switches &c : cases) {
            SCOPED_TRACE(testing::Message() << name(k) << " shown " << c.shown << " stretched " << c.stretched
                                            << " grayed " << c.grayed);
            pictures(c.shown, c.stretched, c.grayed);
            open(k);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->isHidden(), !c.shown); // pictures off: the area collapsed
            EXPECT_EQ(picture->stretched(), c.stretched);
            EXPECT_EQ(picture->grayed(), c.grayed);
            startdocument();
            line("A");
            if (!c.shown) {
                EXPECT_EQ(picture->link().field(), nullptr) << "bound to no field";
                EXPECT_TRUE(picture->shownImage().isNull());
                continue;
            }
            ASSERT_FALSE(picture->shownImage().isNull());
            EXPECT_EQ(picture->shownImage().pixel(4, 4), c.grayed ? grey : red);
            ztest::screenshot(window.get(), QStringLiteral("stockwindow-%1-%2")
                                                .arg(int(k))
                                                .arg(c.grayed ? QStringLiteral("grey") : QStringLiteral("colour")));
            line("B"); // a product without picture
            EXPECT_TRUE(picture->shownImage().isNull());
            lines->post();
            lines->first(); // back on the line of A
            EXPECT_EQ(s(lf("productid")->asString()), "A");
            EXPECT_FALSE(picture->shownImage().isNull());
        }
}

TEST_F(StockWindows, F10OpensTheKeypadOnTheLinesQuantityAndItsTotalRunsTheQuantityRule)
{
    fakekeypad();
    struct Case {
        Kind kind;
        const char *product;
        const char *typed; // the line's quantity before the keypad
        double keyed;      // the keypad's total
        double qty;        // the line's quantity after it
        const char *derived;
        double derivedvalue; // a figure the quantity rule sets
        const char *says;    // a message of the rule, or null
    } const cases[] = {
        // the count of 7 against the 10 recorded takes 3 out
        {Kind::adjust, "A", "3", 7, 7, "outqty", 3, nullptr},
        // more than the 10 at the source: lowered to them, with its text
        {Kind::moving, "B", "2", 40, 10, "qty", 10, "str_qtyadjusted"},
        // 4 at the first lot's cost of 10
        {Kind::assembly, "A", "2", 4, 4, "subtotal", 40, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(name(c.kind));
        open(c.kind);
        startdocument();
        line(c.product);
        ASSERT_TRUE(lf(qtyfield())->enterText(QString::fromLatin1(c.typed)));
        opened.clear();
        messages.clear();

        total.reset(); // cancelled: the line stays as it was
        pressf10();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.product);
        EXPECT_EQ(opened[0].second, QString::fromLatin1(c.typed).toDouble());
        EXPECT_EQ(lf(qtyfield())->asFloat(), QString::fromLatin1(c.typed).toDouble());

        total = c.keyed; // OK: the total goes into the quantity and its rule runs
        lines->post();   // from a posted line too: it is put back into edit
        pressf10();
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_TRUE(lines->editing());
        EXPECT_EQ(lf(qtyfield())->asFloat(), c.qty);
        EXPECT_EQ(lf(c.derived)->asFloat(), c.derivedvalue);
        if (c.says) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(s(messages.last()), s(getstr(QString::fromLatin1(c.says))));
        }

        // a saved document browsed is not counted into
        bar->dosave();
        ASSERT_FALSE(bar->datasource()->editing()) << s(messages.join(u'\n'));
        pressf10();
        EXPECT_EQ(opened.size(), 2u);
    }
}

TEST_F(StockWindows, WithoutAKeypadSetF10DoesNothing)
{
    open(Kind::moving);
    startdocument();
    line("A");
    lf("qty")->enterText(QStringLiteral("2"));
    pressf10();
    EXPECT_EQ(lf("qty")->asFloat(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StockWindows, TheStockAdjustmentKeepsItsReportSettingsInItsStateFile)
{
    open(Kind::adjust);
    const QString form = adjust->TKelvo1->FileName(), result = adjust->TKelvo2->FileName();
    ASSERT_FALSE(form.isEmpty());
    EXPECT_NE(adjust->TKelvo1->PrintDestination, kelvo::pd_PDF);
    adjust->TKelvo1->PrintDestination = kelvo::pd_PDF;
    adjust->TKelvo2->PrintDestination = kelvo::pd_Excel;
    // a template name kept from another language is not taken back
    adjust->TKelvo1->setreportfilename(QStringLiteral("/elsewhere/InventoryAdjustForm-ID.kvo"));
    window.reset(); // closing writes the state file
    ASSERT_TRUE(QFile::exists(kit::apppath() + QStringLiteral("config/frminventoryadjust.sta")));

    open(Kind::adjust);
    EXPECT_EQ(adjust->TKelvo1->PrintDestination, kelvo::pd_PDF);
    EXPECT_EQ(adjust->TKelvo2->PrintDestination, kelvo::pd_Excel); // each in its own section
    EXPECT_EQ(s(adjust->TKelvo1->FileName()), s(form));
    EXPECT_EQ(s(adjust->TKelvo2->FileName()), s(result));
}

} // namespace
