// The printer dialog through the program: the customer balance printed by
// F7, the action dialog's Printer chosen by keys and its Setting button
// clicked. What is typed and chosen in the dialog is what the printer object
// keeps: OK takes it (the printer chosen, the page turned before the paper
// is picked, copies rounded, the page range, the margins) and the printout
// follows it; the dialog opened again shows it; Escape and Cancel in the
// dialog change nothing but the printer chosen in it.
#include "kit/application.h"
#include "reports/reportframe.h"
#include "support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PrinterDialogWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        before = tuniversalprinter::setprintsystem(printer);
    }
    void TearDown() override
    {
        tuniversalprinter::setprintsystem(before);
        ProgramWalk::TearDown();
    }
    // F7 in the balance window; in the action dialog Printer chosen by keys,
    // Setting clicked and `setup` run on the printer dialog (which leaves
    // it), then the action dialog left by OK (`print`) or Cancel.
    void printwith(QWidget *w, const std::function<void(QDialog &)> &setup, bool print)
    {
        bool actions = false, dialog = false;
        onmodal([&](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            actions = true;
            bool chosen = false;
            EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
            onmodal([&](QWidget &m) {
                auto *d = qobject_cast<QDialog *>(&m);
                if (!d || d->objectName() != QLatin1String("tpagesetupdlgfo"))
                    return false;
                dialog = true;
                activate(d);
                setup(*d);
                QApplication::processEvents();
                return true;
            }, 100, &modal);
            QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnsetting")), Qt::LeftButton);
            QApplication::processEvents();
            activate(&modal);
            QTest::mouseClick(modal.findChild<QPushButton *>(QString::fromLatin1(print ? "btnok" : "btncancel")),
                              Qt::LeftButton);
            return true;
        }, 200);
        barkey(w, Qt::Key_F7);
        settle();
        EXPECT_TRUE(actions);
        EXPECT_TRUE(dialog);
    }
    template <class T> static T *field(QDialog &d, const char *name)
    {
        T *f = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // The size of the first page of a printed stream, in points.
    static QString mediabox(const QByteArray &pdf)
    {
        const QRegularExpression box(QStringLiteral("/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]"));
        const auto m = box.match(QString::fromLatin1(pdf));
        return m.hasMatch() ? m.captured(1) + QLatin1Char('x') + m.captured(2) : QString();
    }
    std::shared_ptr<ztest::KeptPrinter> printer =
        std::make_shared<ztest::KeptPrinter>(std::vector<std::string>{"Counter", "Office"});
    std::shared_ptr<PrintSystem> before;
};

TEST_F(PrinterDialogWalk, WhatIsTypedIntoThePrinterDialogIsKeptAndPrintedByOnlyAfterOk)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    openmenu<treportframefo>("sales|reports|repcustomerbalance");
    treportframefo *w = nullptr;
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().unit) == "repcustomerbalance")
            w = r;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));

    // the first time: the default printer, portrait, one copy, all pages;
    // Office, landscape, then Letter, 2.6 copies, page 1, left margin 15
    printwith(w, [&](QDialog &d) {
        ztest::screenshot(&d, QStringLiteral("printer-dialog"));
        auto *printers = field<QComboBox>(d, "cprinters");
        EXPECT_EQ(s(printers->currentText()), "Counter");
        EXPECT_TRUE(field<QRadioButton>(d, "cportrait")->isChecked());
        EXPECT_TRUE(field<QRadioButton>(d, "callpages")->isChecked());
        EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 1.0);
        pickrow(printers, printers->findText(QStringLiteral("Office")));
        auto *landscape = field<QRadioButton>(d, "clandscape");
        QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(10, landscape->height() / 2)); // on its mark
        EXPECT_TRUE(landscape->isChecked());
        auto *papers = field<QComboBox>(d, "cpapers");
        pickrow(papers, papers->findText(QStringLiteral("Letter")));
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperwidth")->value(), 279.4); // as turned
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperheight")->value(), 215.9);
        type(field<QDoubleSpinBox>(d, "edcopies"), QStringLiteral("2.6"));
        type(field<QLineEdit>(d, "crangestring"), QStringLiteral("1"));
        EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
        type(field<QDoubleSpinBox>(d, "cleft"), QStringLiteral("15"));
        ztest::screenshot(&d, QStringLiteral("printer-dialog-typed"));
        modalkey(d, Qt::Key_Tab);
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    EXPECT_EQ(printer->queues[0], "Office");
    EXPECT_EQ(printer->copies[0], 3);
    EXPECT_EQ(s(mediabox(printer->jobs[0])), "792x612"); // Letter on its side, in points

    // again: the dialog shows what was taken; 5 copies and Escape, then 7
    // copies and Cancel, and the action dialog cancelled: nothing printed
    struct tcase {
        const char *copies;
        bool escape;
    } const cases[] = {{"5", true}, {"7", false}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.copies);
        printwith(w, [&](QDialog &d) {
            EXPECT_EQ(s(field<QComboBox>(d, "cprinters")->currentText()), "Office");
            EXPECT_TRUE(field<QRadioButton>(d, "clandscape")->isChecked());
            EXPECT_EQ(s(field<QComboBox>(d, "cpapers")->currentText()), "Letter");
            EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cpaperwidth")->value(), 279.4);
            EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 3.0);
            EXPECT_EQ(s(field<QLineEdit>(d, "crangestring")->text()), "1");
            EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
            EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cleft")->value(), 15.0);
            type(field<QDoubleSpinBox>(d, "edcopies"), QString::fromLatin1(c.copies));
            if (c.escape) {
                modalkey(d, Qt::Key_Escape);
            } else {
                activate(&d);
                QTest::mouseClick(field<QPushButton>(d, "btncancel"), Qt::LeftButton);
            }
        }, false);
        EXPECT_EQ(printer->jobs.size(), 1u);
    }
    // printed once more as it stands: three copies on Office again
    printwith(w, [&](QDialog &d) {
        EXPECT_EQ(field<QDoubleSpinBox>(d, "edcopies")->value(), 3.0);
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 2u);
    EXPECT_EQ(printer->queues[1], "Office");
    EXPECT_EQ(printer->copies[1], 3);
    EXPECT_EQ(s(mediabox(printer->jobs[1])), "792x612");

    // the other printer chosen and the dialog left by Escape: the printer
    // chosen stays (it is set as it is chosen), the rest as it was
    printwith(w, [&](QDialog &d) {
        auto *printers = field<QComboBox>(d, "cprinters");
        activate(printers);
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Up); // from Office
        QApplication::processEvents();
        EXPECT_EQ(s(printers->currentText()), "Counter");
        type(field<QDoubleSpinBox>(d, "edcopies"), QStringLiteral("4"));
        modalkey(d, Qt::Key_Escape);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 3u);
    EXPECT_EQ(printer->queues[2], "Counter");
    EXPECT_EQ(printer->copies[2], 3);
}

// The customer balance of many invoices, printed on several pages to the
// kept printer: what is typed into the printer dialog's page range and
// margins, and what the printer is then given.
class PageRangeWalk : public PrinterDialogWalk {
protected:
    void SetUp() override
    {
        PrinterDialogWalk::SetUp();
        // 90 invoices of Toko Makmur, one row a page line each
        const std::string u = "'" + s(user) + "'";
        for (int i = 1; i <= 90; ++i) {
            const std::string id = "'I/SI-P" + std::string(i < 10 ? "0000" : "000") + std::to_string(i) + "'";
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + id + "," + id +
                 ",curdate()-interval 3 day,'10:00:00',0,'C0002','C0002',30,'IDR',1,1,'HO',0,1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval 3 "
                 "day+interval 10 hour," + id + "," + id + ",'P0001',1,0,'PCS',1000,1000,0,0,0,0,1000,'WH')");
        }
    }
    treportframefo *balance()
    {
        openmenu<treportframefo>("sales|reports|repcustomerbalance");
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == "repcustomerbalance")
                return r;
        return nullptr;
    }
    // The pages of a job as printed: the text of each, read back (a page
    // that holds no text at all is a failure: every page has its footer).
    QStringList pagesof(const QByteArray &job)
    {
        const qsizetype drawn =
            QString::fromLatin1(job).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
        const QString file = appdir.filePath(QStringLiteral("job.pdf"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(job) != job.size())
            return {};
        f.close();
        const QStringList pages = pdftext(file).split(u'\f', Qt::SkipEmptyParts);
        EXPECT_EQ(pages.size(), drawn) << "a page without text";
        return pages;
    }
    // The page numbers the footers of a job's pages show, in their order.
    std::string footers(const QByteArray &job)
    {
        QStringList out;
        const QRegularExpression page(QStringLiteral("Page (\\d+)\\s*$"));
        for (const QString &p : pagesof(job)) {
            const auto m = page.match(p.trimmed());
            out << (m.hasMatch() ? m.captured(1) : QStringLiteral("?"));
        }
        return s(out.join(u','));
    }
    // A page's text without the time it was printed.
    static QString timeless(QString page)
    {
        page.remove(QRegularExpression(QStringLiteral("Printed \\S+ \\S+")));
        return page.simplified();
    }
};

// The page range by keys: a range typed switches Range on (and the Range
// radio clicked puts the focus in its box); the pages printed are those of
// the runs in the order typed, pages past the end left out; a text that is
// no list of runs (letters, a minus, a run backwards, a 0, an empty run) or
// names no page of the report (too large) is refused by name when printing
// and nothing goes to the printer; the box emptied switches All on and every
// page is printed. The dialog opened again shows the range taken.
TEST_F(PageRangeWalk, TheRangeTypedChoosesThePagesPrintedAndOneThatCannotBeReadIsRefused)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    treportframefo *w = balance();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const auto ok = [&](QDialog &d) {
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    };
    printwith(w, ok, true);
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    const QStringList all = pagesof(printer->jobs[0]);
    const int n = int(all.size());
    ASSERT_GE(n, 3) << s(all.join(u'|'));
    QStringList every;
    for (int i = 1; i <= n; ++i)
        every << QString::number(i);
    ASSERT_EQ(footers(printer->jobs[0]), s(every.join(u',')));
    QStringList past2 = every.mid(1);

    struct Range {
        QString typed;
        std::string pages; // the footers printed, by hand from the runs
    } const ranges[] = {
        {QStringLiteral("2"), "2"},
        {QStringLiteral("3, 1"), "3,1"},
        {QStringLiteral(" 1 - 2 "), "1,2"},
        {QStringLiteral("2-999"), s(past2.join(u','))},
        {QStringLiteral("%1, 1").arg(n + 5), "1"},
    };
    for (const Range &r : ranges) {
        SCOPED_TRACE(s(r.typed));
        const size_t jobs = printer->jobs.size();
        printwith(w, [&](QDialog &d) {
            auto *box = field<QLineEdit>(d, "crangestring");
            // the radio clicked: the focus goes to the range's box
            auto *range = field<QRadioButton>(d, "crangepage");
            QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(8, range->height() / 2));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), box);
            activate(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, r.typed);
            EXPECT_TRUE(range->isChecked());
            EXPECT_FALSE(field<QRadioButton>(d, "callpages")->isChecked());
            ok(d);
        }, true);
        ASSERT_EQ(printer->jobs.size(), jobs + 1) << s(messages.join(u'\n'));
        EXPECT_EQ(footers(printer->jobs.back()), r.pages);
        // what the pages hold is what they held when all were printed
        const QStringList got = pagesof(printer->jobs.back());
        const QStringList want = QString::fromStdString(r.pages).split(u',');
        for (int i = 0; i < got.size() && i < want.size(); ++i)
            EXPECT_EQ(s(timeless(got[i])), s(timeless(all[want[i].toInt() - 1])));
    }
    // shown again as taken
    printwith(w, [&](QDialog &d) {
        EXPECT_EQ(s(field<QLineEdit>(d, "crangestring")->text()), s(QStringLiteral("%1, 1").arg(n + 5)));
        EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
        modalkey(d, Qt::Key_Escape);
    }, false);

    struct Bad {
        QString typed;
        QString said;
    } const bad[] = {
        {QStringLiteral("abc"), QStringLiteral("The page selection can't be read: abc")},
        {QStringLiteral("-1"), QStringLiteral("The page selection can't be read: -1")},
        {QStringLiteral("3-1"), QStringLiteral("The page selection can't be read: 3-1")},
        {QStringLiteral("0"), QStringLiteral("The page selection can't be read: 0")},
        {QStringLiteral("1,,2"), QStringLiteral("The page selection can't be read: 1,,2")},
        {QString::number(n + 1), QStringLiteral("No page of the report is in the page selection: %1").arg(n + 1)},
    };
    kit::Application::seterrorhook([this](const QString &text) { messages << text; });
    for (const Bad &b : bad) {
        SCOPED_TRACE(s(b.typed));
        const size_t jobs = printer->jobs.size();
        messages.clear();
        // as the program's own application delivers the key: what the
        // printing raised shown as its message
        kit::Application::guarded([&] {
            printwith(w, [&](QDialog &d) {
                type(field<QLineEdit>(d, "crangestring"), b.typed);
                EXPECT_TRUE(field<QRadioButton>(d, "crangepage")->isChecked());
                ok(d);
            }, true);
            return true;
        });
        EXPECT_EQ(s(messages.join(u'|')), s(b.said));
        EXPECT_EQ(printer->jobs.size(), jobs) << "printed all the same";
    }
    kit::Application::seterrorhook({});

    // the box emptied: All again, every page
    printwith(w, [&](QDialog &d) {
        auto *box = field<QLineEdit>(d, "crangestring");
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_TRUE(field<QRadioButton>(d, "callpages")->isChecked());
        EXPECT_FALSE(field<QRadioButton>(d, "crangepage")->isChecked());
        ok(d);
    }, true);
    EXPECT_EQ(footers(printer->jobs.back()), s(every.join(u',')));
    printwith(w, [&](QDialog &d) {
        EXPECT_EQ(s(field<QLineEdit>(d, "crangestring")->text()), "");
        EXPECT_TRUE(field<QRadioButton>(d, "callpages")->isChecked());
        modalkey(d, Qt::Key_Escape);
    }, false);
}

// The margins by keys: a number with its decimals taken; letters are not
// taken, a minus number gives 0 (a box of 0 or more); a number past the box's
// 10,000 loses the key that would pass it; a box emptied and left comes
// back to what it held. OK keeps them (the dialog opened again shows them)
// and the pages printed are as without margins: the same size, the same
// text (the margins are kept for the printer, the pages are drawn whole).
TEST_F(PageRangeWalk, TheMarginsTypedAreKeptAndThePagesPrintAsBefore)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    treportframefo *w = balance();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    printwith(w, [&](QDialog &d) {
        type(field<QLineEdit>(d, "crangestring"), QStringLiteral("1-2"));
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    const QString size = mediabox(printer->jobs[0]);
    const QStringList before = pagesof(printer->jobs[0]);
    ASSERT_EQ(before.size(), 2);

    struct Margin {
        const char *box, *typed;
        double taken;
    } const margins[] = {
        {"cleft", "12.5", 12.5}, {"cright", "abc", 0}, {"ctop", "-3", 0},
        {"cbottom", "20000", 2000}, {"cright", "4", 4},
    };
    printwith(w, [&](QDialog &d) {
        for (const Margin &m : margins) {
            SCOPED_TRACE(std::string(m.box) + " <- " + m.typed);
            auto *box = field<QDoubleSpinBox>(d, m.box);
            type(box, QString::fromLatin1(m.typed));
            modalkey(d, Qt::Key_Tab);
            EXPECT_DOUBLE_EQ(box->value(), m.taken);
        }
        // emptied and left: what it held
        auto *right = field<QDoubleSpinBox>(d, "cright");
        type(right, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        modalkey(d, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(right->value(), 4.0);
        activate(&d);
        QTest::mouseClick(field<QPushButton>(d, "btnok"), Qt::LeftButton);
    }, true);
    ASSERT_EQ(printer->jobs.size(), 2u) << s(messages.join(u'\n'));
    EXPECT_EQ(s(mediabox(printer->jobs[1])), s(size));
    const QStringList after = pagesof(printer->jobs[1]);
    ASSERT_EQ(after.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(s(timeless(after[i])), s(timeless(before[i])));
    printwith(w, [&](QDialog &d) {
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cleft")->value(), 12.5);
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cright")->value(), 4.0);
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "ctop")->value(), 0.0);
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(d, "cbottom")->value(), 2000.0);
        modalkey(d, Qt::Key_Escape);
    }, false);
}

} // namespace
