// The small questions the program asks by a dialog of its own, through the
// program: the number of hampers an assembly is filled for from the last
// one, the copies of each price label, and the user's password before the
// product search's settings. Each dialog shows for real, is typed into by
// the keys and closed by Return, by its OK button, by Escape and by its
// Cancel button; what was stored, printed or shown follows the answer.
#include "dataentry/frmreqauhority.h"
#include "inventory/engine/productassemble.h"
#include "inventory/frmproductassemble.h"
#include "inventory/frmproductlabel.h"
#include "inventory/frmproductsearch.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// How a dialog is left.
enum class tclose { enter, okbutton, escape, cancelbutton };

const char *name(tclose c)
{
    switch (c) {
    case tclose::enter:
        return "Return";
    case tclose::okbutton:
        return "OK";
    case tclose::escape:
        return "Escape";
    case tclose::cancelbutton:
        return "Cancel";
    }
    return "";
}

bool taken(tclose c) { return c == tclose::enter || c == tclose::okbutton; }

class NumberDialogWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // a gift hamper, put together once before from two bottles of oil
        // and two packs of coffee for two hampers
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('HMP01','8990009000019','Gift hamper','FOOD',0,'PCS',"
             "'PCS',0,0,90000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty) values "
             "('AS-MODEL',current_date - interval 5 day,'08:00:00','HO','WH','HMP01','PCS',2)");
        exec("insert into productassembledetail (transid,transdate,productid,unit,qty) values "
             "('AS-MODEL',current_date - interval 5 day,'P0002','PCS',2),"
             "('AS-MODEL',current_date - interval 5 day,'P0005','PCS',2)");
    }
    // What the next input dialog showed, and whether it went.
    struct tseen {
        bool seen = false, closed = false;
        QString label, shown;
    };
    // The next input dialog: `text` typed over what its box shows, then
    // left as `how` says.
    static void answerinput(tseen &seen, const QString &text, tclose how, QObject *context = nullptr)
    {
        onmodal([&seen, text, how](QWidget &modal) {
            auto *d = qobject_cast<QInputDialog *>(&modal);
            if (!d || !d->isVisible())
                return false;
            activate(d);
            seen.seen = true;
            seen.label = d->labelText();
            QLineEdit *edit = nullptr;
            if (auto *spin = d->findChild<QAbstractSpinBox *>(); spin && spin->isVisible())
                edit = spin->findChild<QLineEdit *>();
            else
                for (QLineEdit *e : d->findChildren<QLineEdit *>())
                    if (e->isVisible())
                        edit = e;
            if (!edit)
                return false;
            seen.shown = edit->text();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            auto *buttons = d->findChild<QDialogButtonBox *>();
            switch (how) {
            case tclose::enter:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case tclose::escape:
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            case tclose::okbutton:
            case tclose::cancelbutton:
                if (QPushButton *b = buttons ? buttons->button(how == tclose::okbutton ? QDialogButtonBox::Ok
                                                                                       : QDialogButtonBox::Cancel)
                                             : nullptr)
                    QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            seen.closed = !d->isVisible();
            if (!seen.closed) // not left: closed for the walk to go on, and a failure
                d->reject();
            return true;
        }, 100, context);
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(departement,':',productid,':',round(invin-invout)) order by "
                     "id separator ' '),'') from inventory where transid='" + id + "'");
    }
    static std::string cellshown(kit::DbGrid *g, int row, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return s(g->model()->index(row, c).data(Qt::DisplayRole).toString());
        return {};
    }
};

// The hamper typed into a new assembly: asked whether to fill the lines
// from its last assembly (Yes), then how many hampers. Taken, the lines
// are those of the last assembly for that many and the assembly saves
// them; left, no line comes and nothing is saved.
TEST_F(NumberDialogWalk, TheAssemblysQuantityFillsItsLinesOnlyWhenTaken)
{
    start();
    auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlproductassemble;
    const struct tcase {
        tclose how;
        const char *qty;
    } cases[] = {{tclose::escape, "7"}, {tclose::enter, "3"}, {tclose::cancelbutton, "6"}, {tclose::okbutton, "2"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(name(c.how));
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        const std::string id = s(h->fieldByName(Q("id"))->asString());
        tseen seen;
        QObject looking; // this case's dialog only
        answerinput(seen, Q(c.qty), c.how, &looking);
        answer = QMessageBox::Yes; // fill from the last assembly
        typetab(w, w->wgroupid, "HMP01");
        ASSERT_TRUE(seen.seen) << "no quantity asked: " << s(messages.join(u'\n'));
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(s(seen.shown).substr(0, 1), "1"); // one hamper offered
        EXPECT_TRUE(messages.join(u'\n').contains(Q("assembled before"))) << s(messages.join(u'\n'));
        if (!taken(c.how)) {
            EXPECT_EQ(w->wgrid->model()->rowCount(), 0);
            messages.clear();
            barkey(w, Qt::Key_F4);
            EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
            EXPECT_EQ(value("select count(*) from productassemble where id='" + id + "'"), "0");
            continue;
        }
        ASSERT_EQ(w->wgrid->model()->rowCount(), 2);
        EXPECT_EQ(s(w->wgroupqty->text()).substr(0, 1), c.qty);
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(cellshown(w->wgrid, r, "qty").substr(0, 1), c.qty) << r;
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        const std::string q = c.qty;
        EXPECT_EQ(stock(id), "WH:P0002:-" + q + " WH:P0005:-" + q + " WH:HMP01:" + q);
    }
    EXPECT_EQ(value("select count(*) from productassemble"), "3"); // the model and the two taken
}

// The labels of two products printed through a print command typed into
// the window: the copies asked for each; taken, each label goes to the
// command that many times; left, nothing is printed.
TEST_F(NumberDialogWalk, TheLabelCopiesPrintEachLabelThatOftenOnlyWhenTaken)
{
    start();
    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString templ = appdir.filePath(QStringLiteral("walklabel.prn"));
    const QString out = appdir.filePath(QStringLiteral("printed.txt"));
    {
        QFile f(templ);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|dsProductLabel.productid|;");
    }
    // two rows: the bar's New (F1), the product typed into its cell, the
    // bar's Save (F3)
    for (const char *id : {"P0001", "P0002"}) {
        barkey(w, Qt::Key_F1);
        const int row = w->wgrid->currentIndex().row();
        ASSERT_GE(row, 0) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q(id)));
        EXPECT_FALSE(cellshown(w->wgrid, row, "productname").empty()) << id;
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(w->sqlproductlabel->editing()) << s(messages.join(u'\n'));
    }
    ASSERT_EQ(w->wgrid->model()->rowCount(), 2) << s(messages.join(u'\n'));
    type(w->wfilename, templ);
    type(w->fcommand, QStringLiteral("sh -c \"cat '[filename]' >> '%1'\"").arg(out));
    const struct tcase {
        tclose how;
        const char *copies;
        const char *printed; // what the command was handed, all told
    } cases[] = {{tclose::enter, "3", "P0001;P0001;P0001;P0002;P0002;P0002;"},
                 {tclose::escape, "5", ""},
                 {tclose::cancelbutton, "4", ""},
                 {tclose::okbutton, "2", "P0001;P0001;P0002;P0002;"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(name(c.how));
        QFile::remove(out);
        tseen seen;
        QObject looking;
        answerinput(seen, Q(c.copies), c.how, &looking);
        messages.clear();
        activate(w->btnprint);
        QTest::mouseClick(w->btnprint, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(seen.seen) << "no copies asked: " << s(messages.join(u'\n'));
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(s(seen.label), "Number of copies");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        QFile printed(out);
        const QByteArray text = printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
        EXPECT_EQ(text.toStdString(), c.printed);
    }
}

// The product search's settings open only to the user's own password:
// Escape and Cancel leave them closed, a wrong password is told and asked
// again, the right one taken by OK opens them.
TEST_F(NumberDialogWalk, TheSearchSettingsOpenOnlyToTheUsersPassword)
{
    start();
    auto *w = openmenu<tfrmproductsearchfo>("product|productsearch");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_FALSE(w->tdockpanel1->isVisible());
    for (tclose how : {tclose::escape, tclose::cancelbutton}) {
        SCOPED_TRACE(name(how));
        tseen seen;
        QObject looking;
        answerinput(seen, password, how, &looking);
        messages.clear();
        activate(w->btnsettings);
        QTest::mouseClick(w->btnsettings, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(seen.seen) << "no password asked";
        EXPECT_TRUE(seen.closed);
        EXPECT_FALSE(w->tdockpanel1->isVisible());
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    }
    // a wrong password by Return, told; asked again, the right one by OK
    tseen wrong, right;
    QObject looking;
    onmodal([&](QWidget &modal) {
        if (!qobject_cast<QInputDialog *>(&modal))
            return false;
        answerinput(right, password, tclose::okbutton, &looking);
        return true;
    }, 100, &looking);
    answerinput(wrong, Q("not my password"), tclose::enter, &looking);
    messages.clear();
    activate(w->btnsettings);
    QTest::mouseClick(w->btnsettings, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(wrong.seen) << "no password asked";
    EXPECT_TRUE(wrong.closed);
    EXPECT_EQ(messages, QStringList{Q("The password is wrong.")});
    ASSERT_TRUE(right.seen) << "not asked again";
    EXPECT_TRUE(right.closed);
    EXPECT_EQ(s(right.label), s(wrong.label));
    EXPECT_TRUE(w->tdockpanel1->isVisible());
}

} // namespace
