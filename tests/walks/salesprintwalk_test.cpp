// A sales invoice printed through the program's own boxes: a taxed
// customer's invoice saved, then F6. The print box is closed by its Cancel
// button (nothing written), by Escape, by Return and by its OK button with
// "Save to PDF File" chosen in its list by the keys, the file named in the
// save box. After each, the program asks whether to print the tax invoice:
// No by Escape prints none and draws no number; Yes by its button brings
// the tax invoice's print box, which left by Escape draws no number either,
// and taken by its OK button writes the tax invoice with the division's
// next number, marked on the invoice.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// How the print box is left.
enum class tclose { enter, okbutton, escape, cancelbutton };

class SalesPrintWalk : public ztest::ProgramWalk {
protected:
    // A step that takes the print box: "Save to PDF File" chosen in its
    // list by the keys, the box left as `how` says; taken, the file is
    // named `out` in the save box that follows.
    std::function<bool(QWidget &)> printbox(tclose how, const QString &out = {})
    {
        return [this, how, out](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            bool chosen = false;
            if (!chooseaction(modal, "PDF", &chosen))
                return false;
            EXPECT_TRUE(chosen) << "no PDF entry";
            boxes << modal.windowTitle();
            if (how == tclose::enter || how == tclose::okbutton)
                onmodal([out](QWidget &m) { return savebox(m, out); }, 600);
            switch (how) {
            case tclose::enter:
                modalkey(modal, Qt::Key_Return);
                break;
            case tclose::escape:
                modalkey(modal, Qt::Key_Escape);
                break;
            case tclose::okbutton:
            case tclose::cancelbutton: {
                auto *b = modal.findChild<QPushButton *>(Q(how == tclose::okbutton ? "btnok" : "btncancel"));
                EXPECT_NE(b, nullptr);
                if (b)
                    QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            }
            return true;
        };
    }
    // F6 in the invoice window, the boxes to come answered by `steps`;
    // true when every step was taken.
    bool print(QWidget *w, std::deque<std::function<bool(QWidget &)>> steps)
    {
        const qsizetype wanted = seen.size() + qsizetype(steps.size());
        script(std::move(steps), 600);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
        return seen.size() == wanted;
    }
    std::string sale(const std::string &id, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from sales where salesid='" + id + "'");
    }
    QStringList boxes; // the print boxes' titles
};

TEST_F(SalesPrintWalk, ThePrintBoxAndTheTaxInvoiceQuestionAreAnsweredByKeysAndButtons)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    typetab(w, w->wcustomerid, "C0002"); // a customer who takes tax invoices
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q("2")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    ASSERT_EQ(sale(id, "taxprint,printed,taxprinted,ifnull(taxprintid,'')"), "1|0|0|");
    const std::string counter = value("select taxidno from division where id='HO'");
    const QString pdf1 = appdir.filePath(Q("walk-invoice-1.pdf")), pdf2 = appdir.filePath(Q("walk-invoice-2.pdf")),
                  pdftax = appdir.filePath(Q("walk-taxinvoice.pdf"));

    realboxes(true);
    // the print box left by its Cancel button, then by Escape: nothing
    // written; the tax invoice asked for each time, No by Escape
    for (tclose how : {tclose::cancelbutton, tclose::escape}) {
        SCOPED_TRACE(int(how));
        seen.clear();
        asked.clear();
        ASSERT_TRUE(print(w, {printbox(how), question(false)})) << s(seen.join(u' '));
        EXPECT_EQ(seen, (QStringList{Q("kelvo::TKelvoDialog"), Q("QMessageBox")}));
        EXPECT_EQ(asked, QStringList{getstr(Q("str_printtaxid"))});
        EXPECT_FALSE(QFile::exists(pdf1));
        EXPECT_EQ(sale(id, "printed,taxprinted,ifnull(taxprintid,'')"), "0|0|");
    }

    // Return: the invoice written to its file; No by Escape: no tax invoice
    seen.clear();
    ASSERT_TRUE(print(w, {printbox(tclose::enter, pdf1), question(false)})) << s(seen.join(u' '));
    ASSERT_TRUE(QFile::exists(pdf1)) << s(messages.join(u'\n'));
    keep(pdf1);
    const QString invoice = pdftext(pdf1);
    EXPECT_TRUE(invoice.contains(Q("Toko Makmur"))) << s(invoice);
    EXPECT_TRUE(invoice.contains(QString::fromStdString(id))) << s(invoice);
    EXPECT_EQ(sale(id, "taxprinted,ifnull(taxprintid,'')"), "0|");
    EXPECT_EQ(value("select taxidno from division where id='HO'"), counter);

    // OK: written again; Yes by its button, the tax invoice's print box
    // left by Escape: no tax invoice, no number drawn
    seen.clear();
    ASSERT_TRUE(print(w, {printbox(tclose::okbutton, pdf2), question(true), printbox(tclose::escape)}))
        << s(seen.join(u' '));
    EXPECT_TRUE(QFile::exists(pdf2)) << s(messages.join(u'\n'));
    EXPECT_FALSE(QFile::exists(pdftax));
    EXPECT_EQ(sale(id, "taxprinted,ifnull(taxprintid,'')"), "0|");
    EXPECT_EQ(value("select taxidno from division where id='HO'"), counter);

    // once more: Yes, the tax invoice taken by OK into its file: the
    // division's next number drawn, on the invoice and in the file
    QFile::remove(pdf2);
    seen.clear();
    ASSERT_TRUE(print(w, {printbox(tclose::okbutton, pdf2), question(true), printbox(tclose::okbutton, pdftax)}))
        << s(seen.join(u' '));
    realboxes(false);
    EXPECT_EQ(boxes.size(), 7);
    ASSERT_TRUE(QFile::exists(pdftax)) << s(messages.join(u'\n'));
    keep(pdftax);
    const QString tax = pdftext(pdftax);
    std::cout << "---- tax invoice\n" << s(tax) << "\n";
    EXPECT_EQ(value("select taxidno from division where id='HO'"), std::to_string(std::stoll(counter) + 1));
    const std::string number = sale(id, "taxprintid");
    EXPECT_EQ(sale(id, "taxprinted"), "1");
    EXPECT_FALSE(number.empty());
    EXPECT_TRUE(tax.contains(QString::fromStdString(number))) << number << "\n" << s(tax);
    // two bags at the customer's 70,000: 140,000, its 11% tax 15,400
    for (const char *part : {"Rice 5 kg", "140,000.00", "15,400.00", "155,400.00"})
        EXPECT_TRUE(tax.contains(Q(part))) << part << "\n" << s(tax);
}

} // namespace
