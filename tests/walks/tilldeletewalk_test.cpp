// A saved sale deleted at the till and a sale in entry cancelled, through
// the program: the cashiers made as the users window saves them, logged in
// with their own accounts, the till opened from the sales menu and worked
// by its keys, the program's own question boxes shown and answered by a
// click or a key. F5 on a sale that later documents point at lists them
// (its returns, a later receivable payment, a later expense) in an OK and
// Cancel question whose default is Cancel; Cancel leaves everything, OK
// takes the sale with the rows of those documents, their stock and their
// journal; the delete is asked once before the list and once after it.
// Deleting another user's sale, and cancelling a sale without the right,
// go to a supervisor; a cancel a supervisor allowed keeps its number.
// The extra-tax and expense dialogs of the additional menu typed into.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "pos/frmposrows.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/tillwalk.h"

#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class TillDeleteWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        pid = QString::number(::getpid());
        clerk = QStringLiteral("tdl") + pid;
        supervisor = QStringLiteral("tds") + pid;
        clerks << clerk << supervisor;
        tilloptions(headoffice());
        // a box no step takes is closed (and the case fails) rather than
        // left waiting
        watchstuck(watchdog, true, 10000);
    }

    // The supervisor saved with `rights` (and the right to approve), by
    // the user logged in.
    void savesupervisor(const QHash<QString, QString> &rights)
    {
        QHash<QString, QString> r = rights;
        r.insert(QStringLiteral("002003"), QStringLiteral("True"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw, r);
    }
    // The clerk saved with `rights`, logged in, the till opened.
    tfrmsalesposfo *clerktill(const QHash<QString, QString> &rights)
    {
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // A sale of `codes` paid in cash with what it costs, saved by F3; its
    // number.
    std::string sell(tfrmsalesposfo *pos, std::initializer_list<const char *> codes, const char *paid)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        for (const char *code : codes)
            ztest::scan(*pos, code);
        tender(pos, paid);
        messages.clear();
        poskey(pos, Qt::Key_F3);
        EXPECT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        return id;
    }
    // The saved sale `id` found with F7 and shown.
    void findsale(tfrmsalesposfo *pos, const std::string &id)
    {
        auto picked = std::make_shared<bool>(false);
        pickfound(QString::fromStdString(id), picked);
        poskey(pos, Qt::Key_F7);
        ASSERT_TRUE(*picked);
        ASSERT_EQ(s(pos->wtransid->text()), id);
    }
    // A step that takes the program's OK and Cancel question: its text to
    // `text`, whether Cancel was its default to `cancelfirst`; OK by a
    // click, Cancel by Return on the default.
    static std::function<bool(QWidget &)> okcancel(bool ok, QString *text, bool *cancelfirst)
    {
        return [=](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box || !box->button(QMessageBox::Ok))
                return false;
            *text = box->text();
            *cancelfirst = box->defaultButton() == box->button(QMessageBox::Cancel);
            activate(box);
            ztest::screenshot(box, QStringLiteral("walk-tilldelete-linked"));
            if (ok)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            else
                modalkey(*box, Qt::Key_Return);
            return true;
        };
    }
    // F10 and the additional menu's entry `entry` (1 the expenses, 2 the
    // extra taxes) by Down and Return: `work` runs in the dialog it shows,
    // which is then closed by Escape. True when the dialog came.
    bool additional(tfrmsalesposfo *pos, int entry, const std::function<void(QDialog &)> &work)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<QDialog *>(&modal);
            if (!d ||
                (d != static_cast<QDialog *>(pos->frmtaxposfo) && d != static_cast<QDialog *>(pos->frmexpensesposfo)))
                return false;
            shown = true;
            activate(d);
            work(*d);
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F10);
        QWidget *menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu, pos->mnuadditional);
        if (menu) {
            for (int i = 0; i < entry; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        settle();
        activate(pos);
        return shown;
    }
    // `code` typed into the till's code box, then Return.
    void ring(tfrmsalesposfo *pos, const char *code)
    {
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, code);
    }
    // A grid's cell as shown.
    static std::string cell(kit::DbGrid *grid, int row, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return s(grid->gridmodel().index(row, c).data().toString());
        return "?";
    }
    static int gridrowcount(kit::DbGrid *grid) { return grid->model()->rowCount(); }
    // Letters, an empty cell and a number too large typed over the amount
    // in `row`: what the cell shows after each, and whether it was told.
    std::vector<std::pair<std::string, bool>> badamounts(kit::DbGrid *grid, int row, const char *field)
    {
        std::vector<std::pair<std::string, bool>> out;
        for (const char *bad : {"abc", "", "99999999999999999999"}) {
            messages.clear();
            typecell(grid, row, field, QString::fromLatin1(bad));
            out.emplace_back(cell(grid, row, field), !messages.isEmpty());
        }
        return out;
    }
    // Each bad amount leaves `held`: letters are not typed at all, an
    // emptied cell keeps what it held, a number too large is told.
    static std::vector<std::pair<std::string, bool>> refusedamounts(const std::string &held = "4,000.0")
    {
        return {{held, false}, {held, false}, {held, true}};
    }
    // The rows of `id` in `table` (by `column`).
    std::string rows(const char *table, const char *column, const std::string &id)
    {
        return value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'");
    }
    // What the store holds of `product`.
    std::string onhand(const char *product)
    {
        return value(std::string("select 0e0+round(sum(invin)-sum(invout),4) from inventory where productid='") +
                     product + "'");
    }
    // The approval requests for `id`, "kind|approved|done" each.
    std::string requests(const std::string &id)
    {
        return value("select ifnull(group_concat(concat_ws('|',kind,approved,done) order by id),'') from "
                     "authorityrequest where reference='" +
                     id + "'");
    }
    int counter() { return std::stoi(value("select salesidno from division where id='HO'")); }

    // Two returns of one kettle each against the sale `id`, with their
    // stock, points, reward goods, extra taxes and journal; a later
    // payment of 5,000 of it and a later expense of 700 charged to it,
    // each with its journal; and a journal line of a document of its own.
    void linkeddocuments(const std::string &id)
    {
        for (const std::string &r : {ret1, ret2}) {
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,division,usercreate) "
                 "values ('" +
                 r + "','" + id + "',curdate(),curtime(),1,'C0001','HO','x')");
            exec("insert into salesdetail (salesid,salesidref,productid,returnqty,unit,price,grossamount,netamount,"
                 "departement) values ('" +
                 r + "','" + id + "','P40',1,'PCS',40000,40000,40000,'WH')");
            exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                 "reference,datereference,transtype) values ('" +
                 r + "',now(),'HO','WH','P40',1,0,1000,'" + r + "','2026010100000009',4)");
            exec("insert into salespoint (salesid,salesidref,customer,qtyout) values ('" + r + "','" + id +
                 "','C0001',1)");
            exec("insert into salesrewarddetail (salesid,salesidref,productid,returnqty,unit) values ('" + r + "','" +
                 id + "','P2',1,'PCS')");
            exec("insert into salesextratax (salesid,productid) values ('" + r + "','P40')");
            exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values ('" + r +
                 "',now(),'41.001',40000,0,'HO'),('" + r + "',now(),'11.001',0,40000,'HO')");
        }
        exec("insert into salespayments (salesid,salesidref,transdate,debit,paymenttype,kind) values ('" + pay + "','" +
             id + "',now(),5000,71,1)");
        exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values ('" + pay +
             "',now(),'11.001',5000,0,'HO'),('" + pay + "',now(),'12.001',0,5000,'HO')");
        exec("insert into salesexpensesdetail (salesid,salesidref,transdate,salesexpid,debit,memo) values ('" + exp +
             "','" + id + "',now(),1,700,'-')");
        exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values ('" + exp +
             "',now(),'12.001',700,0,'HO'),('" + exp +
             "',now(),'42.001',0,700,'HO'),"
             "('OWN-1',now(),'11.001',1,0,'HO')");
    }
    const std::string ret1 = "RT-1", ret2 = "RT-2", pay = "RP-1", exp = "EX-1";

    QTimer watchdog;
    QString pid, clerk, supervisor;
    const QString clerkpw = QStringLiteral("till 61"), supervisorpw = QStringLiteral("boss 62");
};

// A kettle sold for 40,000, then two returns of it, a later payment and a
// later expense. F5: "Delete this record?", then the OK and Cancel
// question naming both returns after the returns' line, the payment after
// the receivable payments' line and the expense after the expenses' line,
// Cancel its default: Return leaves the sale and the other documents
// whole. F5 again, OK, and the delete asked a second time: the sale goes
// with the returns' lines, stock, points, reward goods and extra taxes,
// the payment's and the expense's rows and the journal of all four; a
// journal line of another document stays. The store holds the 5 kettles
// it held before the sale (the returns' two back out with them).
TEST_F(TillDeleteWalk, ASaleWithLaterDocumentsListsThemAndTakesTheirRowsWithItOnlyOnOk)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string id = sell(pos, {"P40"}, "40000");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(onhand("P40"), "4");
    linkeddocuments(id);
    EXPECT_EQ(onhand("P40"), "6");
    ASSERT_TRUE(frmoptionsfo->wconfirmdelete->isChecked());

    realboxes(true);
    QString listed, again;
    bool cancelfirst = false, cancelfirst2 = false;
    script({question(true), okcancel(false, &listed, &cancelfirst)});
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("QMessageBox"), QStringLiteral("QMessageBox")}));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete this record?")});
    EXPECT_TRUE(cancelfirst);
    const QString tr = getstr(QStringLiteral("str_transaction")) + u' ';
    EXPECT_EQ(listed, getstr(QStringLiteral("str_confirmlinkedtrans")) + u'\n' + tr +
                          getstr(QStringLiteral("str_salesreturn")) + QStringLiteral(":\nRT-1, RT-2, \n") + tr +
                          getstr(QStringLiteral("str_receivablepayment")) + QStringLiteral(":\nRP-1, \n") + tr +
                          getstr(QStringLiteral("str_expenses")) + QStringLiteral(":\nEX-1, \n\n") +
                          getstr(QStringLiteral("str_continueprocess")));
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(rows("sales", "salesid", id), "1");
    EXPECT_EQ(rows("journaltrans", "jtid", ret1), "2");
    EXPECT_EQ(rows("salespayments", "salesid", pay), "1");
    EXPECT_EQ(onhand("P40"), "6");
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'DELETE%'"), "0");

    seen.clear();
    asked.clear();
    script({question(true), okcancel(true, &again, &cancelfirst2), question(true)});
    poskey(pos, Qt::Key_F5);
    realboxes(false);
    EXPECT_EQ(seen.size(), 3) << s(seen.join(u' '));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Delete this record?"), QStringLiteral("Delete this record?")}));
    EXPECT_EQ(again, listed);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    for (const auto &[table, column, doc] : {std::tuple{"sales", "salesid", id},
                                             {"salesdetail", "salesid", id},
                                             {"salespayments", "salesid", id},
                                             {"inventory", "transid", id},
                                             {"journaltrans", "jtid", id},
                                             {"salesdetail", "salesid", ret1},
                                             {"salesdetail", "salesid", ret2},
                                             {"inventory", "transid", ret1},
                                             {"inventory", "transid", ret2},
                                             {"salespoint", "salesid", ret1},
                                             {"salesrewarddetail", "salesid", ret2},
                                             {"salesextratax", "salesid", ret1},
                                             {"journaltrans", "jtid", ret1},
                                             {"journaltrans", "jtid", ret2},
                                             {"salespayments", "salesid", pay},
                                             {"journaltrans", "jtid", pay},
                                             {"salesexpensesdetail", "salesid", exp},
                                             {"journaltrans", "jtid", exp}}) {
        SCOPED_TRACE(std::string(table) + " " + doc);
        EXPECT_EQ(rows(table, column, doc), "0");
    }
    EXPECT_EQ(rows("journaltrans", "jtid", "OWN-1"), "1");
    // the returns go whole: no header is left without its lines
    EXPECT_EQ(value("select count(*) from sales where salesid in ('" + ret1 + "','" + ret2 + "')"), "0");
    EXPECT_EQ(onhand("P40"), "5");
    EXPECT_EQ(value("select concat(userid,'|',summary,'|',fromtransaction) from logtransactions where summary like "
                    "'DELETE%'"),
              s(user) + "|DELETE TRANSACTION => ID:" + id + "; CUSTOMER:C0001; TOTAL:40,000.0|10");
}

// A sale without later documents asks only "Delete this record?". The
// clerk may delete his own sales and not another user's: the other's sale
// asks the supervisor for "053006" with its number; refused by Escape, it
// keeps all it wrote; approved at the supervisor's own login, it goes and
// the request is done. A clerk who may not delete his own sales is asked
// for "053005" for his own.
TEST_F(TillDeleteWalk, AnotherUsersSaleGoesOnlyWithTheSupervisorsApprovalOfTheRightItNeeds)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    savesupervisor(
        {{QStringLiteral("053005"), QStringLiteral("True")}, {QStringLiteral("053006"), QStringLiteral("True")}});
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string others = sell(pos, {"P2"}, "2500");
    ASSERT_FALSE(HasFailure());

    pos = clerktill(
        {{QStringLiteral("053005"), QStringLiteral("True")}, {QStringLiteral("053006"), QStringLiteral("False")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    findsale(pos, others);
    ASSERT_FALSE(HasFatalFailure());

    QString right, reference;
    seen.clear();
    messages.clear();
    script({ztest::requestrefused(&right)});
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053006");
    EXPECT_EQ(s(messages.join(u'|')), "Delete this record?|Delete this record?");
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(rows("sales", "salesid", others), "1");
    EXPECT_NE(rows("journaltrans", "jtid", others), "0");

    seen.clear();
    messages.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053006");
    EXPECT_EQ(s(reference), others);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    for (const auto &[table, column] : {std::pair{"sales", "salesid"},
                                        {"salesdetail", "salesid"},
                                        {"salespayments", "salesid"},
                                        {"inventory", "transid"},
                                        {"journaltrans", "jtid"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows(table, column, others), "0");
    }
    EXPECT_EQ(onhand("P2"), "5");
    EXPECT_EQ(requests(others), "053006|1|1");
    EXPECT_EQ(
        value("select userid from logtransactions where summary like 'DELETE TRANSACTION => ID:" + others + ";%'"),
        s(clerk));

    // a second clerk, who may not delete his own sales: his sale asks for
    // "053005"
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    const QString second = QStringLiteral("tdo") + pid;
    saveclerk(second, clerkpw, {{QStringLiteral("053005"), QStringLiteral("False")}});
    ASSERT_FALSE(HasFatalFailure());
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string own = sell(pos, {"P40"}, "40000");
    ASSERT_FALSE(HasFailure());
    seen.clear();
    script({ztest::requestrefused(&right)});
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053005");
    EXPECT_EQ(rows("sales", "salesid", own), "1");
    EXPECT_EQ(requests(own), "");
}

// A clerk without the right to cancel a sale in entry. F4 on a new sale
// asks the supervisor for "053007" with the sale's number; refused, the
// sale stays in entry with its line and its number drawn. Approved, the
// sale is cancelled, the request done, and the number is not given back:
// the counter stays where the sale took it, and the next sale draws the
// number after it.
TEST_F(TillDeleteWalk, ACancelASupervisorAllowedKeepsTheNumberTheSaleDrew)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    savesupervisor({{QStringLiteral("053007"), QStringLiteral("True")}});
    tfrmsalesposfo *pos = clerktill({{QStringLiteral("053007"), QStringLiteral("False")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const int before = counter();
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    EXPECT_EQ(counter(), before + 1);
    ztest::scan(*pos, "P2");

    QString right, reference;
    script({ztest::requestrefused(&right)});
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053007");
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    EXPECT_EQ(counter(), before + 1);

    seen.clear();
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    poskey(pos, Qt::Key_F4);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    EXPECT_EQ(counter(), before + 1);
    EXPECT_EQ(rows("sales", "salesid", id), "0");
    EXPECT_EQ(requests(id), "053007|1|1");

    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_NE(s(pos->wtransid->text()), id);
    EXPECT_EQ(counter(), before + 2);
}

// The additional menu's dialogs, typed into by keys. A kettle (40,000)
// and a shampoo (2,500) rung up. The extra-tax dialog: the kettle chosen
// brings its name, quantity 1, unit and base 40,000; the 10 % exclusive
// tax gives 4,000, the inclusive one 0, the exclusive one again 4,000; a
// row started and left without a product is dropped as the dialog closes;
// the sale's total is 46,500. The kettle's quantity made 3 brings the row
// to 3 and 120,000, its tax to 12,000 (total 134,500). The expense dialog:
// delivery 3,000 kept (137,500); a row of -5 is not taken by Down and is
// dropped with the dialog, as is a row without a kind; an adjustment of
// 0.5 is taken by Down. Letters, an empty cell and a number too large in
// each amount leave it as it was, the last told. Saved, the sale holds the tax and the expenses and its cash is
// 137,500.5; deleted, they go with it.
TEST_F(TillDeleteWalk, TheExtraTaxAndExpenseDialogsTakeTheirRowsByKeysAndTheDeleteTakesThemWithTheSale)
{
    exec("replace into taxes (id,name,percent,inclusive) values (81,'EXC',10,0),(82,'INC',10,1)");
    start();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    for (const char *code : {"P40", "P2"})
        ring(pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << s(messages.join(u'\n'));

    // the extra taxes
    std::vector<std::string> taxrows;
    std::vector<std::pair<std::string, bool>> badtax;
    ASSERT_TRUE(additional(pos, 2, [&](QDialog &) {
        kit::DbGrid *grid = pos->frmtaxposfo->wgridtax;
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "productid", QStringLiteral("P40")));
        taxrows.push_back(cell(grid, 0, "productname") + "|" + cell(grid, 0, "salesqty") + "|" + cell(grid, 0, "unit") +
                          "|" + cell(grid, 0, "grossamount"));
        for (const char *tax : {"81", "82", "81"}) {
            ASSERT_TRUE(typecell(grid, 0, "taxid", QString::fromLatin1(tax)));
            taxrows.push_back(cell(grid, 0, "salestax"));
        }
        badtax = badamounts(grid, 0, "salestax");
        // a row started and left empty
        rowdown(grid, 0);
        EXPECT_EQ(gridrowcount(grid), 2);
        EXPECT_EQ(s(pos->frmtaxposfo->wsumbruttoextra->text()) + "|" + s(pos->frmtaxposfo->wsumtaxextra->text()),
                  "40000|4000");
    }));
    EXPECT_EQ(taxrows, (std::vector<std::string>{"Kettle|1.0|PCS|40,000.0", "4,000.0", "0.0", "4,000.0"}));
    EXPECT_EQ(badtax, refusedamounts());
    EXPECT_EQ(pos->module().sqlextratax->recordCount(), 1);
    EXPECT_EQ(s(pos->wsalesnet->text()), "46,500.0");

    // the kettle again: its quantity asked for, 3 typed; the extra tax follows
    messages.clear();
    ring(pos, "P40");
    pos->wqty1->selectAll();
    ztest::scan(*pos, "3");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:3", "P2:1"})) << s(messages.join(u'\n'));
    std::string after;
    ASSERT_TRUE(additional(pos, 2, [&](QDialog &) {
        kit::DbGrid *grid = pos->frmtaxposfo->wgridtax;
        after = cell(grid, 0, "salesqty") + "|" + cell(grid, 0, "grossamount") + "|" + cell(grid, 0, "salestax");
    }));
    EXPECT_EQ(after, "3.0|120,000.0|12,000.0");
    EXPECT_EQ(s(pos->wsalesnet->text()), "134,500.0");

    // the expenses
    std::vector<std::pair<std::string, bool>> badexpense;
    std::string kept;
    ASSERT_TRUE(additional(pos, 1, [&](QDialog &) {
        kit::DbGrid *grid = pos->frmexpensesposfo->wgridexpenses;
        newline(grid);
        ASSERT_TRUE(typecell(grid, 0, "salesexpid", QStringLiteral("1")));
        ASSERT_TRUE(typecell(grid, 0, "debit", QStringLiteral("3000")));
        ASSERT_TRUE(typecell(grid, 0, "memo", QStringLiteral("van")));
        badexpense = badamounts(grid, 0, "debit");
        newline(grid);
        ASSERT_TRUE(typecell(grid, 1, "salesexpid", QStringLiteral("2")));
        ASSERT_TRUE(typecell(grid, 1, "debit", QStringLiteral("-5")));
        // Down does not take it: the row stays in entry
        rowdown(grid, 1);
        EXPECT_EQ(gridrowcount(grid), 2);
        kept = s(pos->frmexpensesposfo->wsumexpenses->text());
    }));
    EXPECT_EQ(badexpense, refusedamounts("3,000.0"));
    EXPECT_EQ(kept, "3000");
    EXPECT_EQ(pos->module().sqlexpensesdetail->recordCount(), 1);
    EXPECT_EQ(s(pos->wsalesnet->text()), "137,500.0");
    // half a rupiah is above nothing: taken by Down
    ASSERT_TRUE(additional(pos, 1, [&](QDialog &) {
        kit::DbGrid *grid = pos->frmexpensesposfo->wgridexpenses;
        newline(grid);
        ASSERT_TRUE(typecell(grid, 1, "salesexpid", QStringLiteral("2")));
        ASSERT_TRUE(typecell(grid, 1, "debit", QStringLiteral("0.5")));
        // Down takes it and starts the next row
        rowdown(grid, 1);
        EXPECT_EQ(gridrowcount(grid), 3);
    }));
    EXPECT_EQ(pos->module().sqlexpensesdetail->recordCount(), 2);

    // a row without a kind is dropped as the dialog closes
    ASSERT_TRUE(additional(pos, 1, [&](QDialog &) {
        kit::DbGrid *grid = pos->frmexpensesposfo->wgridexpenses;
        newline(grid);
        ASSERT_TRUE(typecell(grid, 2, "debit", QStringLiteral("100")));
    }));
    EXPECT_EQ(pos->module().sqlexpensesdetail->recordCount(), 2);

    tender(pos, "137500.5");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,unit,0e0+grossamount,taxid,"
                    "0e0+salestax)) from salesextratax where salesid='" +
                    id + "'"),
              "P40:3:PCS:120000:81:12000");
    EXPECT_EQ(value("select group_concat(concat_ws(':',salesexpid,0e0+debit,memo)) from salesexpensesdetail where "
                    "salesid='" +
                    id + "'"),
              "1:3000:van,2:0.5:-");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 137500.5);
    EXPECT_DOUBLE_EQ(net(id, "42.001"), -3000);
    EXPECT_DOUBLE_EQ(net(id, "59.001"), -0.5);

    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    for (const char *table : {"salesextratax", "salesexpensesdetail", "salesdetail", "salespayments"})
        EXPECT_EQ(rows(table, "salesid", id), "0") << table;
    EXPECT_EQ(rows("journaltrans", "jtid", id), "0");
}

} // namespace
