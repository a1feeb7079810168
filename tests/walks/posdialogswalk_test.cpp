// The cashier's own dialogs, through the program: a cashier who numbers
// its sales by hand logs in and opens the till from the sales menu. F1
// asks the sale's number (closed by Escape and by its Cancel button: no
// sale; typed and Return: the sale takes it); Ctrl+F11 asks one discount
// for every line (closed by Escape: nothing changes; typed and OK: every
// line takes it); the sale is saved, and F6 prints its receipt and then
// asks whether to print the tax invoice, in the program's own box:
// answered No with Escape (none printed), and on a reprint Yes with its
// button (printed, with the division's next tax number).
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/frmoptionspos.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <deque>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PosDialogsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        cashier = QStringLiteral("kas") + QString::number(::getpid());
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        // the kettle carries a tax of 10% for the till's customer, the head
        // office numbers its tax invoices
        raw.exec("set foreign_key_checks=0");
        raw.exec("update customer set taxable=1 where id='C0001'");
        raw.exec("replace into taxes (id,name,percent,inclusive) values (77,'VAT',10,0)");
        raw.exec("update product set taxtype=77 where id='P40'");
        raw.exec("update division set frmtaxid='TX-%0:4.4d',taxidno=41 where id='HO'");
        raw.exec("set foreign_key_checks=1");
        taxfile = appdir.filePath(QStringLiteral("taxprinter"));
        QFile tax(taxfile);
        ASSERT_TRUE(tax.open(QIODevice::WriteOnly));
        // the till of the head office, saved by F3 and printed by F6; the
        // receipt printer and the tax invoice's printer chosen once
        for (const auto &[file, text] :
             {std::pair{"config/frmoptionspos.sta", QByteArray("[frmoptionsposfo.wautosave]\nvalue=0\n"
                                                              "[frmoptionsposfo.wautoprint]\nvalue=0\n"
                                                              "[frmoptionsposfo.wautonew]\nvalue=0\n"
                                                              "[frmoptionsposfo.wdivision]\nvalue=HO\n")},
              std::pair{"config/frmsalespos.sta", QByteArray("[TKelvo1]\nOSPrinter_PrinterName=") +
                                                      printer.device().toLocal8Bit() +
                                                      "\n[TKelvo2]\nOSPrinter_PrinterName=" + taxfile.toLocal8Bit() +
                                                      "\n"}}) {
            QFile sta(appdir.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
            sta.write(text);
        }
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        ztest::RawConnection raw;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + s(cashier) + "'@'" + h + "'");
    }
    // The modal windows to come, answered in their order: each step is
    // given the next one shown, and takes it when it is the one it expects
    // (true). The class of each taken is kept in `seen`.
    void script(std::deque<std::function<bool(QWidget &)>> steps)
    {
        if (steps.empty())
            return;
        auto step = steps.front();
        steps.pop_front();
        onmodal([this, step, steps](QWidget &modal) {
            if (!step(modal))
                return false;
            seen << modal.metaObject()->className();
            QApplication::processEvents();
            script(steps);
            return true;
        });
    }
    // A step that presses `k` in the modal window where its focus is.
    static std::function<bool(QWidget &)> press(const char *cls, Qt::Key k)
    {
        return [cls, k](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), cls) != 0)
                return false;
            activate(&modal);
            modalkey(modal, k);
            return true;
        };
    }
    // A step that types `text` over what the box of the text dialog holds,
    // then closes it with Return, or with a click on `button` (OK, Cancel).
    static std::function<bool(QWidget &)> typein(const QString &text, QDialogButtonBox::StandardButton button =
                                                                          QDialogButtonBox::NoButton)
    {
        return [text, button](QWidget &modal) {
            auto *d = qobject_cast<QInputDialog *>(&modal);
            QLineEdit *edit = d ? d->findChild<QLineEdit *>() : nullptr;
            if (!edit)
                return false;
            activate(d);
            // the dialog puts the focus in its box once it is active, which
            // a loaded machine may report a little later
            (void)QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }, 2000);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            if (button == QDialogButtonBox::NoButton) {
                QTest::keyClick(edit, Qt::Key_Return);
                return true;
            }
            auto *box = d->findChild<QDialogButtonBox *>();
            QPushButton *b = box ? box->button(button) : nullptr;
            EXPECT_NE(b, nullptr);
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            return true;
        };
    }
    // A step that answers the program's question: its text kept, Yes by a
    // click on its button, No by Escape.
    std::function<bool(QWidget &)> question(bool yes)
    {
        return [this, yes](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            asked << box->text();
            answerbox(*box, yes);
            return true;
        };
    }
    // Waits until no modal window is left (the script done).
    static void settle()
    {
        (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
        QApplication::processEvents();
    }
    void poskey(tfrmsalesposfo *pos, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(pos);
        if (!pos->isAncestorOf(QApplication::focusWidget()))
            pos->wid->setFocus();
        key(pos, k, mods);
        settle();
        activate(pos);
    }
    std::string sale(const std::string &id, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from sales where salesid='" + id + "'");
    }

    QString cashier;
    const QString cashierpw = QStringLiteral("till 3");
    ztest::tprinterdouble printer;
    QString taxfile;
    QStringList seen, asked;
};

TEST_F(PosDialogsWalk, TheNumberTheDiscountAndTheTaxInvoiceQuestionAreAnsweredByKeysAndButtons)
{
    ASSERT_TRUE(printer.ready());
    start();
    if (HasFatalFailure())
        return;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, cashier, cashierpw,
                           {{QStringLiteral("053018"), QStringLiteral("False")},
                            {QStringLiteral("023002"), QStringLiteral("C0001")}});
    ASSERT_TRUE(relogin(cashier, cashierpw)) << s(messages.join(u'\n'));
    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string sales = value("select count(*) from sales");

    // F1: the number asked; Escape and Cancel start no sale
    script({press("QInputDialog", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(pos->state(), tposstate::idle);
    seen.clear();
    script({typein(QStringLiteral("TILL-9"), QDialogButtonBox::Cancel)});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_EQ(pos->state(), tposstate::idle);
    EXPECT_EQ(value("select count(*) from sales"), sales);
    // typed and Return: the sale takes the number
    seen.clear();
    script({typein(QStringLiteral("TILL-7"))});
    poskey(pos, Qt::Key_F1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wtransid->text()), "TILL-7");
    const std::string id = "TILL-7";
    activate(pos);
    pos->wid->setFocus();
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));
    const double before = pos->module().totals().salesnet;

    // Ctrl+F11: one discount for every line; Escape changes nothing
    seen.clear();
    script({press("QInputDialog", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, before);
    // 10 typed over the 0 it offers, OK: 10% off each line
    seen.clear();
    script({typein(QStringLiteral("10"), QDialogButtonBox::Ok)});
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("QInputDialog")});
    EXPECT_LT(pos->module().totals().salesnet, before);

    // paid and saved with F3, nothing printed
    activate(pos);
    pos->wid->setFocus();
    ztest::scan(*pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    ztest::scan(*pos, "50000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,':',0e0+valuedisc) order by productid) "
                    "from salesdetail where salesid='" + id + "'"),
              "P2:1:250,P40:1:4000");
    EXPECT_EQ(sale(id, "usercreate,printed,taxprinted"), s(cashier) + "|0|0");
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "2");

    // F6: the receipt printed (its print dialog confirmed), the tax
    // invoice asked in the program's own box and answered No with Escape
    realboxes(true);
    seen.clear();
    script({press("kelvo::TKelvoDialog", Qt::Key_Return), question(false)});
    poskey(pos, Qt::Key_F6);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("kelvo::TKelvoDialog"), QStringLiteral("QMessageBox")}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(printer.received().empty());
    EXPECT_EQ(sale(id, "printed,taxprinted,ifnull(taxprintid,'')"), "1|0|");
    EXPECT_EQ(QFileInfo(taxfile).size(), 0);
    // F6 again: Yes with its button, the tax invoice's print dialog
    // confirmed: printed with the next tax number
    seen.clear();
    script({press("kelvo::TKelvoDialog", Qt::Key_Return), question(true),
            press("kelvo::TKelvoDialog", Qt::Key_Return)});
    poskey(pos, Qt::Key_F6);
    realboxes(false);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("kelvo::TKelvoDialog"), QStringLiteral("QMessageBox"),
                                 QStringLiteral("kelvo::TKelvoDialog")}))
        << s(messages.join(u'\n'));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(sale(id, "printed,taxprinted,taxprintid"), "1|1|TX-0042") << s(messages.join(u'\n'));
    EXPECT_GT(QFileInfo(taxfile).size(), 0);
    EXPECT_EQ(value("select taxidno from division where id='HO'"), "42");
}

} // namespace
