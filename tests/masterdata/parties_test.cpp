// The party windows on a company database: what a new member and a new
// group take from the current group, the groups a restricted user sees,
// group trees without cycles, refused deletes and their audit rows, rule
// pickers that read their list at every use, salary rows and guides.
#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/logtransactions.h"
#include "kit/apppath.h"
#include "dataentry/frmtopdialog.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "masterdata/employees.h"
#include "masterdata/guides.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/partyframe.h"
#include "masterdata/selectrules.h"
#include "support/appfixture.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the master data windows through their own queries and then reads the tables back with
// raw() SQL, so a test sees both what the dataset holds and what was stored. The table in
// parties() lets one test body run over several windows, while the fixture builds a window, keeps
// pointers to its two queries and waits until the member list has followed a change of group. The
// usual order is rows and rights first, then open(), then gotogroup(), and only then work on the
// members. Dialogs are answered by a timer queued before the call that opens them.
std::string s(const QString &q) { return q.toStdString(); }

// One two-level party window: its row, tables and the columns a group
// hands to its new members.
struct Party {
    // Serves as the key for the find_if searches in the tests and as the first half of a rule
    // table's name: "salesman" plus "commrules" gives salesmancommrules. Renaming an entry affects
    // both uses.
    const char *name;
    const tmasterdef &(*def)();
    const char *grouptable, *membertable, *groupfield;
    const char *groupright; // text right of the groups shown, or nullptr
    // A column listed here has to exist under the same name in the group table and in the member
    // table, since the test writes the value into the group and expects it back from the member.
    // An empty list, as for the employee, leaves only the common defaults to check.
    std::vector<std::pair<const char *, const char *>> carried; // column, the test group's value
};

const std::vector<Party> &parties()
{
    // This has to be one static object returned by reference. The tests call parties() once for
    // begin() and once for end() and keep a reference to the entry found; with a copy per call the
    // iterators would belong to two different vectors and the reference would point into a
    // destroyed one.
    static const std::vector<Party> all{
        {"customer", customerdef, "customergroup", "customer", "customergroup", "023001",
         {{"receivableacc", "12.001"},
          {"rewardacc", "52.002"},
          {"downpaymentacc", "21.003"},
          {"salesdiscacc", "41.002"},
          {"gainlossreceivableacc", "42.004"},
          {"salesdiscrules", "1;4"},
          {"salesproductrewardrules", "2"},
          {"salespointrewardrules", "3;5"},
          {"paymentdiscrules", "7"}}},
        {"supplier", supplierdef, "suppliergroup", "supplier", "suppliergroup", "022001",
         {{"payableacc", "21.002"},
          {"downpaymentacc", "14.002"},
          {"rewardacc", "42.003"},
          {"purchasediscacc", "42.002"},
          {"gainlosspayableacc", "42.004"}}},
        {"salesman", salesmandef, "salesmangroup", "salesman", "salesmangroup", "027001",
         {{"commisionrules", "1;2"}, {"payablecommacc", "21.005"}, {"expensecommacc", "52.001"}}},
        {"servicedoer", servicedoerdef, "servicedoergroup", "servicedoer", "servicedoergroup", "026001",
         {{"commisionrules", "3"}, {"payablecommacc", "21.005"}, {"expensecommacc", "52.001"}}},
        {"employee", employeedef, "employeegroup", "employee", "employeegroup", nullptr, {}},
    };
    return all;
}

class PartyTest : public ztest::MasterDbTest {
protected:
    void TearDown() override
    {
        // Googletest destroys the fixture's fields only after TearDown(), so without this reset
        // the window would still be alive while the base class takes down what it set up. groups
        // and members point into the window and must not be used after it.
        w.reset();
        MasterDbTest::TearDown();
    }
    void open(const tmasterdef &def)
    {
        // The argument of reset() is evaluated first, so the new window is already built while a
        // former one still exists. Tests that want one window at a time call w.reset() themselves
        // before the next open(). A window without a group level leaves groups null.
        w.reset(makemasterform(def));
        groups = w->groupquery();
        members = w->detailquery();
    }
    static void settle(kit::FieldParamLink *link)
    {
        // Runs the event loop in slices of up to 20 ms until the link has nothing pending, for
        // about five seconds at most, so a link that never finishes fails the test and does not
        // hang it. The ASSERT ends only this helper; the calling test goes on.
        QElapsedTimer t;
        t.start();
        while (link->pending() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(link->pending());
    }
    void gotogroup(const char *id)
    {
        // Moving the group cursor does not mean that the member list has already changed, as the
        // link may still be pending. Without the wait a test could read or append against the rows
        // of the group before.
        ASSERT_TRUE(groups->locate(QStringLiteral("id"), QString::fromLatin1(id))) << id;
        settle(w->tfieldparamlink1);
    }
    std::string text(kit::DataSet *ds, const char *field) { return s(ds->fieldByName(QString::fromLatin1(field))->asString()); }
    std::vector<std::string> ids(kit::DataSet *ds)
    {
        // Reads from the first row to the end in the dataset's own order, so the expected lists
        // check the sorting as well as the content. The cursor is left past the last row, and a
        // caller that needs a current row has to locate it again.
        std::vector<std::string> out;
        for (ds->first(); !ds->eof(); ds->next())
            out.push_back(text(ds, "id"));
        return out;
    }
    std::unique_ptr<tmasterframefo> w;
    // Borrowed from the window in w and set by open() alone. Tests that call makemasterform()
    // directly leave both null and take the query from the window themselves.
    kit::SqlQuery *groups = nullptr, *members = nullptr;
};

TEST_F(PartyTest, NewMembersAndGroupsTakeTheCurrentGroupsValues)
{
    for (const Party &p : parties()) {
        SCOPED_TRACE(p.name);
        // The column list and the value list must grow in the same order. For the salesman they
        // end as id,description,parent,isgroup,commisionrules,payablecommacc,expensecommacc and
        // 'G1','Group one','',0,'1;2','21.005','52.001'; the employee keeps just the first four of
        // each.
        std::string cols = "id,description,parent,isgroup", vals = "'G1','Group one','',0";
        for (const auto &[c, v] : p.carried) {
            cols += std::string(",") + c;
            vals += std::string(",'") + v + "'";
        }
        raw().exec(std::string("insert into ") + p.grouptable + " (" + cols + ") values (" + vals + ")");
        open(p.def());
        gotogroup("G1");
        // One second of slack on each side allows for a registerdate without fractions: a stamp
        // made at 10:00:00.400 and cut to 10:00:00 would otherwise lie before the moment noted
        // here.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        members->append();
        EXPECT_EQ(text(members, p.groupfield), "G1");
        for (const auto &[c, v] : p.carried)
            EXPECT_EQ(text(members, c), v) << c;
        EXPECT_EQ(text(members, "country"), "ID");
        EXPECT_EQ(members->fieldByName(QStringLiteral("isactive"))->asInteger(), 1);
        EXPECT_EQ(members->fieldByName(QStringLiteral("activeuntil"))->value().toDate(), QDate(9999, 12, 31));
        const QDateTime registered = members->fieldByName(QStringLiteral("registerdate"))->value().toDateTime();
        EXPECT_GE(registered, before);
        EXPECT_LE(registered, QDateTime::currentDateTime().addSecs(1));
        members->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("M1"));
        members->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("First"));
        if (members->findField(QStringLiteral("creditlimit")))
            members->fieldByName(QStringLiteral("creditlimit"))->setValue(2500000.0);
        members->post();
        const std::string where = std::string(" from ") + p.membertable + " where id='M1'";
        EXPECT_EQ(raw().value("select concat(" + std::string(p.groupfield) + ",'/',country,'/',isactive,'/',usercreate)" + where),
                  std::string("G1/ID/1/") + ztest::templateUser());
        for (const auto &[c, v] : p.carried)
            EXPECT_EQ(raw().value(std::string("select ") + c + where), v) << c;

        // A new group started on G1 carries its values; the member keeps its own.
        groups->append();
        // The new group starts from the row that was current in the group query, here G1, so the
        // group cursor must not move between the member's post and the append. The cancel
        // afterwards discards the new row.
        for (const auto &[c, v] : p.carried)
            EXPECT_EQ(text(groups, c), v) << c;
        EXPECT_EQ(groups->fieldByName(QStringLiteral("isgroup"))->asInteger(), 0);
        groups->cancel();
        w.reset();
    }
    // A customer: price level 1, an amount limit, not taxable, and a
    // delivery address never typed stored as the empty text.
    EXPECT_EQ(raw().value("select concat(pricelevel,'/',creditlimittype,'/',taxable,'/',creditlimit,'/',"
                          "shipto is null,'[',shipto,']') from customer where id='M1'"),
              "1/0/0/2500000/0[]");
}

TEST_F(PartyTest, ARestrictedUserSeesItsGroupsWithTheirHeadersAndEachIdStaysOneText)
{
    for (const Party &p : parties()) {
        if (!p.groupright)
            continue;
        SCOPED_TRACE(p.name);
        raw().exec("set foreign_key_checks=0"); // the groups' accounts stay empty
        raw().exec(std::string("insert into ") + p.grouptable +
                   " (id,parent,isgroup) values ('H','',1),('A','H',0),('B','H',0),('O''X','',0),('C','',0)");
        raw().exec("set foreign_key_checks=1");
        // A quote in an id, and a right text that tries to widen the list.
        setright(p.groupright, "A;O'X;x') or ('1'='1");
        open(p.def());
        // The right text splits at the semicolons into A, O'X and x') or ('1'='1. The last piece
        // matches no id and adds nothing, H comes in as the header of A, and B, C and GENERAL stay
        // out.
        EXPECT_EQ(ids(groups), (std::vector<std::string>{"A", "H", "O'X"}));
        // A member moves only into one of the listed groups, never the header.
        kit::SqlQuery *choices = w->listquery(QStringLiteral("sqllistgroup"));
        EXPECT_EQ(ids(choices), (std::vector<std::string>{"A", "O'X"}));
        w.reset();

        setright(p.groupright, "");
        open(p.def());
        // An empty right text means no restriction, so B and C appear too, and so does GENERAL,
        // which this test did not insert. The choices below again leave out only the header H.
        EXPECT_EQ(ids(groups), (std::vector<std::string>{"A", "B", "C", "GENERAL", "H", "O'X"}));
        EXPECT_EQ(ids(w->listquery(QStringLiteral("sqllistgroup"))),
                  (std::vector<std::string>{"A", "B", "C", "GENERAL", "O'X"}));
        w.reset();
    }
}

TEST_F(PartyTest, AGroupThatWouldBecomeItsOwnAncestorIsRefused)
{
    for (const Party &p : parties()) {
        SCOPED_TRACE(p.name);
        raw().exec("set foreign_key_checks=0");
        // T is the parent of T1 and T1 the parent of T2. Giving T the parent T1 closes the ring T,
        // T1, T, although neither row names itself.
        raw().exec(std::string("insert into ") + p.grouptable +
                   " (id,parent,isgroup) values ('T','',1),('T1','T',1),('T2','T1',0)");
        raw().exec("set foreign_key_checks=1");
        open(p.def());
        messages.clear();
        gotogroup("T");
        groups->edit();
        groups->fieldByName(QStringLiteral("parent"))->setAsString(QStringLiteral("T1"));
        EXPECT_ANY_THROW(groups->post());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0), getstr(QStringLiteral("str_parentcycle")));
        // A refusal must leave the row in edit state with the typed parent still in it, so that it
        // can be corrected. The cancel then drops the entry, and the table still holds the empty
        // parent.
        EXPECT_TRUE(groups->editing());
        EXPECT_EQ(text(groups, "parent"), "T1");
        groups->cancel();
        EXPECT_EQ(raw().value(std::string("select parent from ") + p.grouptable + " where id='T'"), "");
        w.reset();
    }
}

TEST_F(PartyTest, AUsedMemberIsRefusedByTheDatabaseAndAnUnusedOneGoesWithAnAuditRow)
{
    struct Case {
        const char *party, *user;
    } cases[] = {
        {"customer", "insert into customernote (customerid,customernoteid,division) values ('U1','','')"},
        {"employee", "insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('U1',1,10)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        const Party &p = *std::find_if(parties().begin(), parties().end(),
                                       [&](const Party &x) { return std::string(x.name) == c.party; });
        raw().exec(std::string("set foreign_key_checks=0"));
        raw().exec(std::string("insert into ") + p.membertable + " (id,name," + p.groupfield +
                   ") values ('U1','Used','GENERAL'),('U2','Unused','GENERAL')");
        raw().exec(c.user);
        raw().exec(std::string("set foreign_key_checks=1"));
        const std::string logs = raw().value("select count(*) from logtransactions");
        open(p.def());
        gotogroup("GENERAL");
        ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("U1")));
        // Only kit::DatabaseError is caught here. An unrelated exception type would leave the try
        // block and fail the test, which keeps this case about the foreign key in the database.
        try {
            members->remove();
            ADD_FAILURE() << "the delete went through";
        } catch (const kit::DatabaseError &e) {
            EXPECT_NE(s(e.text()).find("foreign key constraint fails"), std::string::npos) << s(e.text());
        }
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + p.membertable + " where id='U1'"), "1");
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), logs);
        // If the refused delete is still queued in the dataset it has to be dropped here, or the
        // removal of U2 could send it again.
        if (members->updatesPending())
            members->cancelUpdates();

        ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("U2")));
        members->remove();
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + p.membertable + " where id='U2'"), "0");
        // The row is chosen by its joined text, highest first, and not by the time it was written.
        // A case added to this test therefore has to produce a summary that sorts after those of
        // the cases before it.
        EXPECT_EQ(raw().value("select concat(userid,'|',fromtransaction,'|',summary) from logtransactions "
                              "order by 1 desc limit 1"),
                  std::string(ztest::templateUser()) + "|" + std::to_string(logkind::masterdata) + "|" +
                      s(tpartyframefo::deletesummary(std::string(c.party) == "customer" ? "CUSTOMER" : "EMPLOYEE",
                                                     QStringLiteral("U2"), QStringLiteral("Unused"))));
        EXPECT_EQ(std::stoi(raw().value("select count(*) from logtransactions")), std::stoi(logs) + 1);
        w.reset();
    }
}

// Runs a cell's button with the picker dialog answered by `answer`.
bool runcell(kit::DbGrid *grid, const char *field, QString &value, std::function<void(QDialog *)> answer)
{
    for (int i = 0; i < grid->columnCountDefined(); ++i)
        if (grid->column(i).field == QLatin1String(field)) {
            // The timer must be queued before onbutton(), which returns only once its modal dialog
            // is closed. It then fires inside the dialog's own event loop, where the dialog is the
            // active modal widget. If no dialog is open, answer is not called. The result is false
            // after a cancel and also after a confirmation without a change, so callers compare
            // value as well.
            QTimer::singleShot(0, [answer] {
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    answer(d);
            });
            bool accepted = false;
            grid->column(i).onbutton(value, accepted);
            return accepted;
        }
    ADD_FAILURE() << "no column " << field;
    return false;
}

TEST_F(PartyTest, CommissionRulePickersOfferRulesAddedWhileTheWindowIsOpen)
{
    for (const char *name : {"salesman", "servicedoer"}) {
        SCOPED_TRACE(name);
        const Party &p = *std::find_if(parties().begin(), parties().end(),
                                       [&](const Party &x) { return std::string(x.name) == name; });
        const std::string rules = std::string(name) + "commrules";
        raw().exec("insert into " + rules + " (id,description,formula) values (1,'one','1')");
        open(p.def());
        gotogroup("GENERAL");
        QString value = QStringLiteral("1");
        // Confirmed with the same selection: unchanged.
        EXPECT_FALSE(runcell(w->gridgroup, "commisionrules", value, [](QDialog *d) { d->accept(); }));
        EXPECT_EQ(s(value), "1");
        // A rule written meanwhile is offered at the next use and can be ticked.
        raw().exec("insert into " + rules + " (id,description,formula) values (5,'five','5')");
        EXPECT_TRUE(runcell(w->gridgroup, "commisionrules", value, [](QDialog *d) {
            auto *picker = qobject_cast<tfrmselectrulesfo *>(d);
            ASSERT_NE(picker, nullptr);
            ASSERT_EQ(picker->ids(), QStringList({QStringLiteral("1"), QStringLiteral("5")}));
            // Row 1 is rule 5, since ids() gives 1 and 5 in that order. The check mark is set from
            // code, and the test then calls the picker's entry handler itself to report it. The
            // ticked ids come back joined with a semicolon as 1;5.
            picker->wgrid->item(1, 0)->setCheckState(Qt::Checked);
            picker->wbool1_ondataentered(1, true);
            d->accept();
        }));
        EXPECT_EQ(s(value), "1;5");
        // Cancelled: unchanged.
        EXPECT_FALSE(runcell(w->wgrid, "commisionrules", value, [](QDialog *d) { d->reject(); }));
        EXPECT_EQ(s(value), "1;5");
        w.reset();
    }
}

TEST_F(PartyTest, TermsOfPaymentOpenOnTheCellsTextAndACancelKeepsIt)
{
    for (const tmasterdef &(*def)() : {customerdef, supplierdef}) {
        open(def());
        SCOPED_TRACE(def().classname);
        gotogroup("GENERAL");
        QString value = formatpaymentterms(2, 10, 30);
        int days = -1, net = -1;
        double percent = -1;
        EXPECT_FALSE(runcell(w->wgrid, "termofpayment", value, [&](QDialog *d) {
            auto *t = qobject_cast<tfrmtopdialogfo *>(d);
            ASSERT_NE(t, nullptr);
            days = t->wearlydiscdays->value();
            percent = t->wearlydiscvalue->value();
            net = t->wduedays->value();
            t->wduedays->setValue(60);
            d->reject();
        }));
        EXPECT_EQ(days, 10);
        EXPECT_DOUBLE_EQ(percent, 2);
        EXPECT_EQ(net, 30);
        EXPECT_EQ(value, formatpaymentterms(2, 10, 30));
        EXPECT_TRUE(runcell(w->wgrid, "termofpayment", value, [](QDialog *d) {
            auto *t = qobject_cast<tfrmtopdialogfo *>(d);
            ASSERT_NE(t, nullptr);
            t->wduedays->setValue(45);
            // The dialog is recomputed with the 45 before it is accepted. Percent and discount
            // days still come from the cell's text, so terms of 2, 10, 30 turn into 2, 10, 45 with
            // only the due days moved.
            t->recompute();
            d->accept();
        }));
        EXPECT_EQ(value, formatpaymentterms(2, 10, 45));
        w.reset();
    }
}

TEST_F(PartyTest, WithoutTheEditRightNeitherGridTakesChanges)
{
    struct Case {
        const tmasterdef &(*def)();
        const char *right;
    } cases[] = {{customerdef, "023005"}, {supplierdef, "022005"}, {salesmandef, "027005"},
                 {servicedoerdef, "026005"}, {employeedef, "024005"}, {customerguidedef, "058002"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        setright(c.right, "False");
        open(c.def());
        EXPECT_TRUE(members->readOnly());
        EXPECT_FALSE(w->wgrid->editable());
        // Not every window here has a group level, so groups can be null; the group checks apply
        // only where there is one.
        if (groups) {
            EXPECT_TRUE(groups->readOnly());
            EXPECT_FALSE(w->gridgroup->editable());
            EXPECT_ANY_THROW(groups->append());
        }
        EXPECT_ANY_THROW(members->append());
        w.reset();
        setright(c.right, "True");
    }
}

TEST_F(PartyTest, SalaryRowsFollowTheEmployeeAndEveryChangeIsStamped)
{
    raw().exec("insert into employee (id,name,employeegroup) values ('E1','One','GENERAL'),('E2','Two','GENERAL')");
    raw().exec("insert into employeesalaries (employeeid,salaryid,salaryvalue,usercreate) values ('E2',1,700,'old')");
    open(employeedef());
    auto *e = dynamic_cast<tfrmemployeefo *>(w.get());
    ASSERT_NE(e, nullptr);
    gotogroup("GENERAL");
    // Salary rows hang on the current employee through a second link, so both links have to
    // settle, the group's first. E1 is then current, which explains the zero rows below.
    settle(e->tfieldparamlink2);
    kit::SqlQuery *sal = e->sqlsalaries;
    ASSERT_TRUE(sal->active());
    EXPECT_EQ(sal->recordCount(), 0); // E1 has none
    // Components of kind 0 are not offered.
    std::vector<std::string> offered;
    for (e->sqlsalarytype->first(); !e->sqlsalarytype->eof(); e->sqlsalarytype->next())
        offered.push_back(text(e->sqlsalarytype, "id"));
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "2", "3"}));

    ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("E2")));
    settle(e->tfieldparamlink2);
    ASSERT_EQ(sal->recordCount(), 1);
    // Changed by another user: the row names who changed it.
    options->setcurrentuserid(QStringLiteral("clerk"));
    sal->edit();
    sal->fieldByName(QStringLiteral("salaryvalue"))->setValue(800.0);
    sal->post();
    EXPECT_EQ(raw().value("select concat(salaryvalue,'/',usercreate,'/',useredit) from employeesalaries "
                          "where employeeid='E2'"),
              "800/old/clerk");
    // A new row takes the employee and 0; without a component it is refused silently.
    sal->append();
    EXPECT_EQ(text(sal, "employeeid"), "E2");
    EXPECT_EQ(sal->fieldByName(QStringLiteral("salaryvalue"))->asFloat(), 0.0);
    // The component id is still empty here, so the row is refused and stays in edit state. The
    // check for an empty message list further down shows that the user was told nothing.
    EXPECT_ANY_THROW(sal->post());
    EXPECT_TRUE(sal->editing());
    sal->fieldByName(QStringLiteral("salaryid"))->setValue(2);
    sal->post();
    EXPECT_EQ(raw().value("select concat(usercreate,'/',useredit,'/',salaryvalue) from employeesalaries "
                          "where employeeid='E2' and salaryid=2"),
              "clerk//0");
    sal->edit();
    sal->fieldByName(QStringLiteral("salaryvalue"))->setValue(5.0);
    // The user changes between edit() and post(), and boss is the name expected in the table, so
    // the stamp is taken when the row is saved and not when the edit begins.
    options->setcurrentuserid(QStringLiteral("boss"));
    sal->post();
    EXPECT_EQ(raw().value("select useredit from employeesalaries where employeeid='E2' and salaryid=2"), "boss");
    EXPECT_TRUE(messages.isEmpty());
    w.reset();

    // Without the view right no salary is read, whoever is current; without
    // the edit right they are shown read-only.
    setright("060004", "False");
    open(employeedef());
    e = dynamic_cast<tfrmemployeefo *>(w.get());
    gotogroup("GENERAL");
    ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("E2")));
    settle(e->tfieldparamlink2);
    EXPECT_EQ(e->sqlsalaries->recordCount(), 2);
    EXPECT_TRUE(e->sqlsalaries->readOnly());
    EXPECT_FALSE(e->wpayroll->editable());
    w.reset();
    setright("060003", "False");
    open(employeedef());
    e = dynamic_cast<tfrmemployeefo *>(w.get());
    gotogroup("GENERAL");
    ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("E2")));
    settle(e->tfieldparamlink2);
    EXPECT_FALSE(e->sqlsalaries->active() && !e->sqlsalaries->isEmpty());
}

TEST_F(PartyTest, AGuideShowsItsActiveCustomersNameStoresNoNameAndKeepsARenamedRow)
{
    raw().exec("insert into customer (id,name,customergroup,isactive,gainlossreceivableacc) values "
               "('C1','Alice','GENERAL',1,'42.004'),('C2','Bob','GENERAL',0,'42.004')");
    raw().exec("insert into customerguide (id,name,customerid) values ('G1','Guide','C2')");
    w.reset(makemasterform(customerguidedef()));
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QStringLiteral("G1")));
    EXPECT_EQ(text(q, "customername"), "Bob"); // read through the join, active or not

    q->append();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G2"));
    q->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    // Entering a customer id fills the name only for an active customer: C1 gives Alice, and C2
    // empties the name again. The id itself is kept, and the post stores C2 all the same.
    EXPECT_EQ(text(q, "customername"), "Alice");
    q->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C2"));
    EXPECT_EQ(text(q, "customername"), ""); // not active
    q->post();
    EXPECT_EQ(raw().value("select concat(customerid,'/',usercreate) from customerguide where id='G2'"),
              std::string("C2/") + ztest::templateUser());

    // A guide whose id is changed is written under its new id, not lost.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QStringLiteral("G1")));
    q->edit();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G9"));
    q->post();
    // G1 must have gone as well: G1,G2,G9 would mean that the save had added a row where it should
    // have renamed one.
    EXPECT_EQ(raw().value("select group_concat(id order by id) from customerguide"), "G2,G9");
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QStringLiteral("G9")));
    q->remove();
    EXPECT_EQ(raw().value("select group_concat(id order by id) from customerguide"), "G2");
}

} // namespace

namespace {

TEST_F(PartyTest, ACustomerPickedInTheOpenCellReachesTheRowBeforeItIsSaved)
{
    raw().exec("insert into customer (id,name,customergroup,isactive,gainlossreceivableacc) values "
               "('C1','Alice','GENERAL',1,'42.004'),('C2','Bob','GENERAL',1,'42.004')");
    w.reset(makemasterform(customerguidedef()));
    w->resize(900, 400);
    w->show();
    kit::SqlQuery *q = w->detailquery();
    w->wbuttonsdetail->donew();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G1"));
    // Row 0 is taken to be the new guide, and column 3 is the cell whose button fills customerid.
    // A change in the grid's column order has to be followed here.
    const QModelIndex cell = w->wgrid->model()->index(0, 3);
    w->wgrid->setCurrentIndex(cell);
    w->wgrid->edit(cell);
    QApplication::processEvents();
    QToolButton *button = w->wgrid->viewport()->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, [] {
        if (auto *f = qobject_cast<tfrmfindmasterfo *>(QApplication::activeModalWidget())) {
            f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("C2"));
            f->btnok->click();
        }
    });
    button->click();
    QApplication::processEvents();
    // The picker kept the focus from the cell: the id is in the row at once.
    EXPECT_EQ(text(q, "customerid"), "C2");
    EXPECT_EQ(text(q, "customername"), "Bob");
    w->wbuttonsdetail->dosave();
    QApplication::processEvents();
    EXPECT_EQ(raw().value("select customerid from customerguide where id='G1'"), "C2");
    w.reset();
    destroyfinders(); // they hold the connection of this test
}

// Besides its group and detail lists a list report reaches the company
// record and what the window hands it of its own: the customer's default
// salesman and the shared look-up buffers, the employee's salary rows and
// the component names.
TEST_F(PartyTest, TheListReportReachesTheCompanyAndTheWindowsOwnSources)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salesman (id,name,salesmangroup) values ('S9','Sam','GENERAL')");
    raw().exec("insert into customer (id,name,customergroup,defsalesmanid) values ('C9','Cora','GENERAL','S9')");
    raw().exec("insert into employee (id,name,employeegroup) values ('E9','Eve','GENERAL')");
    raw().exec("set foreign_key_checks=1");
    kit::setapppath(zomreltest::stagedPath("/"));
    QTemporaryDir dir;
    struct Case {
        const tmasterdef &(*def)();
        const char *member;
        std::vector<const char *> sources, buffers;
    } cases[] = {{customerdef, "C9", {"dsCompany", "dsSalesman", "dscustomer", "dscustomergroup"},
                  {"lbUsers", "lbReligion", "lbCountry"}},
                 {employeedef, "E9", {"dsCompany", "dsSalaries", "dsemployee"}, {"lbSalaryType"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        open(c.def());
        gotogroup("GENERAL");
        ASSERT_TRUE(members->locate(QStringLiteral("id"), QString::fromLatin1(c.member)));
        EXPECT_TRUE(w->printlist(kelvo::pd_PDF, dir.path() + QStringLiteral("/list.pdf")));
        for (const char *name : c.sources)
            EXPECT_NE(w->TKelvo1->finddatasource(QString::fromLatin1(name)), nullptr) << name;
        for (const char *name : c.buffers)
            EXPECT_NE(w->TKelvo1->findlookupbuffer(QString::fromLatin1(name)), nullptr) << name;
    }
    // The salesman source holds the current customer's default salesman.
    open(customerdef());
    gotogroup("GENERAL");
    ASSERT_TRUE(members->locate(QStringLiteral("id"), QStringLiteral("C9")));
    EXPECT_TRUE(w->printlist(kelvo::pd_PDF, dir.path() + QStringLiteral("/list.pdf")));
    // The report hands out its own kind of source, so the cast is needed to reach the dataset
    // behind it. C9 has S9 as its default salesman, and the name stored for S9 is Sam.
    auto *ds = dynamic_cast<kelvo::tkelvodatasource *>(w->TKelvo1->finddatasource(QStringLiteral("dsSalesman")));
    ASSERT_NE(ds, nullptr);
    ASSERT_TRUE(ds->kitdataset()->active());
    EXPECT_EQ(text(ds->kitdataset(), "name"), "Sam");
}

// The edit confirmation of the options asks on both bars of a party window,
// but only on the customer bar of the customers window.
TEST_F(PartyTest, TheEditConfirmationReachesTheCustomerBarOnly)
{
    ASSERT_NE(options->wconfirmedit, nullptr);
    // The option is set before the windows are built, and the customers window is opened afresh
    // after it is cleared, so the test does not depend on an open window noticing the change.
    options->wconfirmedit->setChecked(true);
    struct Case {
        const tmasterdef &(*def)();
        bool group;
    } cases[] = {{customerdef, false}, {supplierdef, true}, {salesmandef, true}};
    for (const Case &c : cases) {
        open(c.def());
        SCOPED_TRACE(w->def().classname);
        EXPECT_TRUE(w->wbuttonsdetail->dbbuttonoptions() & dbo(dbo_confirmedit));
        // Masking leaves the value of the bit, which need not be 1, so it is turned into a bool
        // before it is compared with the expected flag.
        EXPECT_EQ(bool(w->wbuttonsgroup->dbbuttonoptions() & dbo(dbo_confirmedit)), c.group);
    }
    options->wconfirmedit->setChecked(false);
    open(customerdef());
    EXPECT_FALSE(w->wbuttonsdetail->dbbuttonoptions() & dbo(dbo_confirmedit));
}

} // namespace
