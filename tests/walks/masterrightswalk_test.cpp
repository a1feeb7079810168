// The chart of accounts, divisions, products and the two reward rule
// windows as a shop keeps them, and as the rights of a clerk shape them:
// each window opened from the main menu after the clerk's own login, rows
// typed cell by cell and saved from the keyboard, and what was stored
// looked at in the database.
#include "app/langtexts.h"
#include "kit/application.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/divisions.h"
#include "masterdata/employees.h"
#include "masterdata/masterframe.h"
#include "masterdata/products.h"
#include "masterdata/selectrules.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class MasterRightsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("clk") + QString::number(::getpid());
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The clerk saved with these rights over a new user's, and logged in.
    void loginclerk(const QHash<QString, QString> &rights)
    {
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    // The first cells of the grid's rows, in order.
    static std::vector<std::string> ids(kit::DbGrid *g)
    {
        std::vector<std::string> out;
        QAbstractItemModel *m = g->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(s(m->index(r, 0).data(Qt::DisplayRole).toString()));
        return out;
    }
    // A group row clicked; the detail list follows it half a second later.
    static bool clickgroup(tmasterframefo *w, const char *id)
    {
        if (!clickrow(w->gridgroup, Q(id)))
            return false;
        QTest::qWait(700);
        return true;
    }
    // A cell of a group grid typed into: F2 is the detail bar's Edit, so
    // the cell is opened by a double click, its text selected, the new
    // typed, Return.
    static bool typegroupcell(kit::DbGrid *grid, int row, const char *field, const QString &text)
    {
        const int column = grid->gridmodel().columnOf(Q(field));
        if (column < 0 || !clickcell(grid, row, column))
            return false;
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor || !grid->isAncestorOf(editor))
            return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    static bool anyeditable(kit::DbGrid *g)
    {
        QAbstractItemModel *m = g->model();
        for (int r = 0; r < std::min(m->rowCount(), 3); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->flags(m->index(r, c)) & Qt::ItemIsEditable)
                    return true;
        return false;
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("clerk 5");
};

// A clerk without the edit right of a window sees its lists and cannot
// start, change or delete a row in either of its grids: F1 and Ctrl+F1
// start nothing, F5 deletes nothing, no cell takes typing, and the tables
// stay as they were.
TEST_F(MasterRightsWalk, WithoutTheirEditRightsTheListsOnlyShow)
{
    start();
    if (HasFatalFailure())
        return;
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(1,'Free bag',0,'1','P0001','BOX','WH')");
    exec("insert into salespointrewardrules (id,description,category,formula) values (1,'A point',1,'1')");
    billiardtables();
    exec("insert into groupid (id,name,customerid,salesmanid) values ('G1','Andi','C0002','S001')");
    const QString no = Q("False");
    loginclerk({{Q("007002"), no}, {Q("003005"), no}, {Q("004005"), no}, {Q("008003"), no}, {Q("014002"), no},
                {Q("015002"), no}, {Q("060002"), no}, {Q("049002"), no}, {Q("057002"), no}, {Q("057004"), no},
                {Q("008007"), no}, {Q("059002"), no}});
    if (HasFatalFailure())
        return;
    struct tcase {
        const char *menu, *group, *tables;
    } cases[] = {
        {"accounting|coa", "11", "(select count(*) from account),(select count(*) from accountgroup)"},
        {"general|division", "HO", "(select count(*) from division),(select count(*) from departement)"},
        {"product|productlist", "FOOD", "(select count(*) from product),(select count(*) from productgroup)"},
        {"general|salesproductrewardrules", nullptr, "(select count(*) from salesproductrewardrules)"},
        {"general|salespointrewardrules", nullptr, "(select count(*) from salespointrewardrules)"},
        // the salary types and the customer note types
        {"payroll|transactiontypeofpayroll", nullptr,
         "(select group_concat(id,name,description,account,kind order by id) from salaries)"},
        {"sales|customernotegroup", nullptr, "(select group_concat(id,name order by id) from customernotes)"},
        // the rent item groups and items, and the item states
        {"rent|rentproducts", "BIL",
         "(select group_concat(id,name,mainunit,defcheckoutstatus order by id) from rentproductgroup),(select "
         "group_concat(id,name,groupid,status order by id) from rentproduct)"},
        {"rent|rentproductstatus", nullptr, "(select group_concat(id,name order by id) from rentproductstatus)"},
        // the stores' prices and the group ids
        {"product|productmanagement", nullptr,
         "(select group_concat(id,salesprice1,salesprice7,salesdiscqty1,salesdisc,maximum order by id) from "
         "productmanagement)"},
        {"general|groupid", nullptr, "(select group_concat(id,name,customerid,salesmanid order by id) from groupid)"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        const std::string fingerprint = std::string("select md5(concat_ws('/',") + c.tables + "))";
        const std::string before = value(fingerprint);
        auto *w = openmenu<tmasterframefo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (c.group) {
            ASSERT_TRUE(clickgroup(w, c.group));
        }
        ASSERT_GT(w->wgrid->model()->rowCount(), 0);
        messages.clear();
        answer = QMessageBox::Yes;
        for (kit::DbGrid *g : {w->gridgroup, w->wgrid}) {
            if (!g)
                continue;
            SCOPED_TRACE(s(g->objectName()));
            EXPECT_FALSE(anyeditable(g));
            ASSERT_TRUE(clickcell(g, 0));
            for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
                barkey(w, Qt::Key_F1, mods);
                EXPECT_EQ(g->dataSet()->state(), kit::DataSetState::Browse);
                barkey(w, Qt::Key_F5, mods);
                if (g->dataSet()->state() != kit::DataSetState::Browse)
                    g->dataSet()->cancel();
            }
        }
        EXPECT_EQ(value(fingerprint), before) << s(messages.join(u'\n'));
        w->close();
        QApplication::processEvents();
    }
}

// A clerk without the purchase right, whose right lists the food group:
// only that group is shown and offered, the four purchase columns are
// hidden; the rice renamed and saved keeps its stored cost price of 60000
// and net purchase of 60000, and a new product typed by the clerk takes
// the table's zero there, the group's accounts and the clerk's stamp.
TEST_F(MasterRightsWalk, WithoutThePurchaseRightThePurchaseFiguresAreNeitherShownNorOverwritten)
{
    start();
    if (HasFatalFailure())
        return;
    loginclerk({{Q("020002"), Q("False")}, {Q("008001"), Q("FOOD")}});
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductfo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(ids(w->gridgroup), std::vector<std::string>{"FOOD"});
    ASSERT_TRUE(clickgroup(w, "FOOD"));
    kit::DbGrid *g = w->wgrid;
    for (const char *f : {"costprice", "purchasedisc", "purchasetax", "netpurchase"})
        EXPECT_TRUE(g->isColumnHidden(g->gridmodel().columnOf(Q(f)))) << f;
    kit::SqlQuery *groups = w->listquery(Q("sqllistgroup"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->recordCount(), 1);

    messages.clear();
    ASSERT_TRUE(clickrow(g, Q("P0001"))) << s(gridrows(g));
    ASSERT_TRUE(typecell(g, g->dataSet()->currentDisplayRow(), "name", Q("Rice 5 kg white")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',name,round(costprice),round(netpurchase),round(salesprice1),useredit) "
                    "from product where id='P0001'"),
              "Rice 5 kg white/60000/60000/72000/" + s(clerk))
        << s(messages.join(u'\n'));

    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = g->dataSet()->currentDisplayRow();
    // the new row starts at nil prices and quantities, as the clerk sees it
    for (const char *f : {"salesprice1", "salesprice7", "salesdiscqty1", "salesdiscprice3"}) {
        const QModelIndex at = g->model()->index(row, g->gridmodel().columnOf(Q(f)));
        EXPECT_EQ(at.data(Qt::EditRole).toString().remove(u'.').remove(u'0'), QString()) << f;
        EXPECT_FALSE(at.data(Qt::EditRole).toString().isEmpty()) << f;
    }
    ASSERT_TRUE(typecell(g, row, "id", Q("P0100")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Sugar 1 kg")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',productgroup,round(costprice),round(netpurchase),round(salesprice1),"
                    "round(salesdiscprice3),round(minimum),round(weight),salesacc,inventoryacc,isactive,usesn,"
                    "salesdisc,usercreate,useredit) from product where id='P0100'"),
              "FOOD/0/0/0/0/0/0/41.001/13.001/1/1/0/" + s(clerk) + "/")
        << s(messages.join(u'\n'));
}

// Note and salary types as the own user keeps them: a note type typed into
// its grid is stored with the user's stamp; its code changed afterwards
// carries the notes that use it along; deleting a type that notes use is
// refused with a word and keeps it. A salary type typed with its kind
// picked by its text is stored under the kind's number (4, allowances).
TEST_F(MasterRightsWalk, NoteTypesCarryTheirNotesAlongAndSalaryTypesStoreTheirKindsNumber)
{
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tmasterframefo>("sales|customernotegroup");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    int row = g->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("CALL")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Phone call")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',name,usercreate,useredit) from customernotes where id='CALL'"),
              "Phone call/" + s(user) + "/")
        << s(messages.join(u'\n'));
    exec("insert into customernote (transdate,transtime,customerid,customernoteid,notes,division) values "
         "(current_date,'10:00:00','C0002','CALL','Asked for the price list','HO')");
    ASSERT_TRUE(clickrow(g, Q("CALL"))) << s(gridrows(g));
    ASSERT_TRUE(typecell(g, g->dataSet()->currentDisplayRow(), "id", Q("TEL")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select customernoteid from customernote"), "TEL") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('/',name,useredit) from customernotes where id='TEL'"), "Phone call/" + s(user));
    messages.clear();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(clickrow(g, Q("TEL")));
    // as the program's own application delivers the key: the database's
    // refusal shown as its message
    kit::Application::seterrorhook([this](const QString &text) { messages << text; });
    kit::Application::guarded([&] {
        barkey(w, Qt::Key_F5);
        return true;
    });
    kit::Application::seterrorhook({});
    EXPECT_TRUE(messages.join(u'|').contains(Q("foreign key"))) << s(messages.join(u'|'));
    EXPECT_TRUE(gridrows(g).contains(Q("TEL:Phone call"))) << s(gridrows(g));
    EXPECT_EQ(value("select count(*) from customernotes where id='TEL'"), "1");
    if (g->dataSet()->state() != kit::DataSetState::Browse)
        g->dataSet()->cancel();
    w->close();
    QApplication::processEvents();

    auto *t = openmenu<tmasterframefo>("payroll|transactiontypeofpayroll");
    ASSERT_NE(t, nullptr) << s(messages.join(u'\n'));
    g = t->wgrid;
    messages.clear();
    barkey(t, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    row = g->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("4")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Tunjangan")));
    ASSERT_TRUE(typecell(g, row, "account", Q("514.001")));
    ASSERT_TRUE(clickcell(g, row, g->gridmodel().columnOf(Q("kind"))));
    const QString allowances = getstr(Q("str_allowances"));
    ASSERT_FALSE(allowances.isEmpty());
    ASSERT_TRUE(typecell(g, row, "kind", Q("4"))); // the list's "4 - Allowances"
    barkey(t, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',name,account,kind,usercreate) from salaries where id=4"),
              "Tunjangan/514.001/4/" + s(user))
        << s(messages.join(u'\n'));
    // the kind shown by its text
    ASSERT_TRUE(clickrow(g, Q("Tunjangan")));
    EXPECT_EQ(s(g->lookupText(g->gridmodel().columnOf(Q("kind")), 4)), s(allowances));
}

// The rice holds 100 at the head office's store and 40 at the branch's
// (the opening stock): the balance page, ticked, lists those two places;
// clearing the rice's active box asks and No keeps it active; the
// product bar's delete is refused with its message and the rice stays.
TEST_F(MasterRightsWalk, AProductWithStockIsNeitherDeactivatedNorDeletedByMistake)
{
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductfo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(w, "FOOD"));
    kit::DbGrid *g = w->wgrid;
    ASSERT_TRUE(clickrow(g, Q("P0001"))) << s(gridrows(g));
    clicktab(w->wpages, 4);
    activate(w);
    w->wcheckstock->setFocus();
    if (!w->wcheckstock->isChecked())
        QTest::keyClick(w->wcheckstock, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(w->wcheckstock->isChecked());
    std::vector<std::string> places;
    QAbstractItemModel *m = w->tdbstringgrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        places.push_back(s(m->index(r, 0).data().toString() + u'/' + m->index(r, 2).data().toString() + u'/' +
                           QString::number(m->index(r, 4).data().toString().remove(u',').toDouble())));
    EXPECT_EQ(places, (std::vector<std::string>{"BR/BRS/40", "HO/WH/100"}));
    clicktab(w->wpages, 0);

    messages.clear();
    answer = QMessageBox::No;
    ASSERT_TRUE(clickrow(g, Q("P0001")));
    typecell(g, g->dataSet()->currentDisplayRow(), "isactive", Q(" "));
    EXPECT_TRUE(messages.contains(getstr(Q("str_inactivenotempty")))) << s(messages.join(u'\n'));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    if (g->dataSet()->state() != kit::DataSetState::Browse)
        barkey(w, Qt::Key_F4);
    EXPECT_EQ(value("select isactive from product where id='P0001'"), "1");

    messages.clear();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(clickrow(g, Q("P0001")));
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(messages.contains(getstr(Q("str_deletenotempty")))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from product where id='P0001'"), "1");
}

// The branch under a group division: a clerk whose right names the branch
// sees the branch and its group, not the head office; whose department
// right names the branch store sees only it under the branch; without the
// right to view departments the list under the branch is empty. A
// department typed under the head office belongs to it and is active.
TEST_F(MasterRightsWalk, DivisionAndDepartmentRightsShapeTheListsAndANewDepartmentIsTheDivisions)
{
    exec("insert into division (id,description,parent,isgroup,exchangerateacc) values ('ALL','All shops','',1,'42.004')");
    exec("update division set parent='ALL' where id='BR'");
    exec("insert into departement (id,name,description,division,isactive) values ('BRX','Branch back','','BR',1)");
    start();
    if (HasFatalFailure())
        return;
    {
        auto *w = openmenu<tfrmdivisionfo>("general|division");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        ASSERT_TRUE(clickgroup(w, "HO"));
        messages.clear();
        barkey(w, Qt::Key_F1);
        kit::DbGrid *d = w->wgrid;
        ASSERT_EQ(d->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = d->dataSet()->currentDisplayRow();
        ASSERT_TRUE(typecell(d, row, "id", Q("WH2")));
        ASSERT_TRUE(typecell(d, row, "name", Q("Back store")));
        barkey(w, Qt::Key_F3);
        EXPECT_EQ(value("select concat_ws('/',division,isactive,usercreate,useredit) from departement where id='WH2'"),
                  "HO/1/" + s(user) + "/")
            << s(messages.join(u'\n'));
        w->close();
        QApplication::processEvents();
    }
    loginclerk({{Q("003001"), Q("BR")}, {Q("004001"), Q("BRS")}});
    if (HasFatalFailure())
        return;
    {
        auto *w = openmenu<tfrmdivisionfo>("general|division");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        EXPECT_EQ(ids(w->gridgroup), (std::vector<std::string>{"ALL", "BR"}));
        ASSERT_TRUE(clickgroup(w, "BR"));
        EXPECT_EQ(ids(w->wgrid), std::vector<std::string>{"BRS"});
        w->close();
        QApplication::processEvents();
    }
    exec("update usersconfig set configvalues='False' where userconfigrulesid='004004' and userid='" + s(clerk) + "'");
    ASSERT_TRUE(relogin(clerk, clerkpw));
    {
        auto *w = openmenu<tfrmdivisionfo>("general|division");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        ASSERT_TRUE(clickgroup(w, "BR"));
        EXPECT_EQ(w->wgrid->model()->rowCount(), 0);
    }
}

// The cash and bank group is of assets (0), type cash and bank (1): an
// account started under it takes its number, category and type; the
// assets header group's account list takes no new row. A header group
// typed in the group grid is offered at once as a parent. The type list
// holds the 31 account types, from header (0) to tax expense (30).
TEST_F(MasterRightsWalk, ANewAccountIsItsGroupsAndAHeaderGroupHoldsNone)
{
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tmasterframefo>("accounting|coa");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *types = w->choicelist(Q("sqlaccounttype"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->recordCount(), 31);
    ASSERT_TRUE(clickgroup(w, "11"));
    kit::DbGrid *g = w->wgrid;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = g->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("11.099")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Petty cash")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',accountgroup,accountcategory,accounttype,usercreate,useredit) from account "
                    "where id='11.099'"),
              "11/0/1/" + s(user) + "/")
        << s(messages.join(u'\n'));

    ASSERT_TRUE(clickgroup(w, "1"));
    barkey(w, Qt::Key_F1);
    EXPECT_EQ(g->dataSet()->state(), kit::DataSetState::Browse);
    EXPECT_FALSE(anyeditable(g));
    ASSERT_TRUE(clickgroup(w, "11"));
    EXPECT_TRUE(anyeditable(g));

    kit::DbGrid *gg = w->gridgroup;
    barkey(w, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(gg->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int grow = gg->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typegroupcell(gg, grow, "id", Q("7")));
    ASSERT_TRUE(typegroupcell(gg, grow, "name", Q("Other items")));
    barkey(w, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(value("select concat_ws('/',accounttype,usercreate) from accountgroup where id='7'"), "0/" + s(user))
        << s(messages.join(u'\n'));
    kit::SqlQuery *parents = w->listquery(Q("sqllistheadergroup"));
    ASSERT_NE(parents, nullptr);
    EXPECT_TRUE(parents->locate(Q("id"), Q("7")));
}

// A user whose department right lists the main store and an inactive back
// store gets only the main store offered for a reward; the rice's unit
// list offers the units made of pieces, its unit group. A reward of one
// box of rice from the main store typed and saved is stored as typed,
// with the user's stamp.
TEST_F(MasterRightsWalk, ARewardRuleIsTypedWithTheUnitsOfItsProductAndTheUsersActiveDepartments)
{
    exec("insert into departement (id,name,description,division,isactive) values ('WH2','Back store','','HO',0)");
    exec("delete from usersconfig where userid='" + s(user) + "' and userconfigrulesid='004001'");
    exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + s(user) + "','004001','WH;WH2')");
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tmasterframefo>("general|salesproductrewardrules");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    auto *depts = w->findChild<kit::SqlQuery *>(Q("sqldepartement"));
    ASSERT_NE(depts, nullptr);
    std::vector<std::string> offered;
    for (depts->first(); !depts->eof(); depts->next())
        offered.push_back(s(depts->fieldByName(Q("id"))->asString()));
    EXPECT_EQ(offered, std::vector<std::string>{"WH"});

    kit::DbGrid *g = w->wgrid;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = g->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("5")));
    ASSERT_TRUE(typecell(g, row, "description", Q("Free box")));
    ASSERT_TRUE(typecell(g, row, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(g, row, "formula", Q("1")));
    auto *units = w->findChild<kit::SqlQuery *>(Q("sqlunits"));
    ASSERT_NE(units, nullptr);
    ASSERT_TRUE(typecell(g, row, "unit", Q("BOX")));
    std::vector<std::string> unitlist;
    for (units->first(); !units->eof(); units->next())
        unitlist.push_back(s(units->fieldByName(Q("unit"))->asString()));
    EXPECT_EQ(unitlist, (std::vector<std::string>{"BOX", "DOZ"}));
    // the branch store is not the user's: not offered, not taken
    typecell(g, row, "departement", Q("BRS"));
    EXPECT_EQ(s(g->dataSet()->fieldByName(Q("departement"))->asString()), "");
    ASSERT_TRUE(typecell(g, row, "departement", Q("WH")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',description,category,formula,productid,unit,departement,usercreate,useredit) "
                    "from salesproductrewardrules where id=5"),
              "Free box/0/1/P0001/BOX/WH/" + s(user) + "/")
        << s(messages.join(u'\n'));
    // a new row has no reward product yet: the units that are made of none
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    unitlist.clear();
    for (units->first(); !units->eof(); units->next())
        unitlist.push_back(s(units->fieldByName(Q("unit"))->asString()));
    EXPECT_EQ(unitlist, (std::vector<std::string>{"HOUR", "KG", "LTR", "PCS"}));
    barkey(w, Qt::Key_F4);
}

// The rice's rule lists on the rules page: the sales discount picker
// offers the product rules only (7, not the transaction rule 9), the
// service-doer commission picker every rule (3 and 4). Rule 7 ticked by
// Space and OK clicked puts "7" into the cell; saved, the rice lists it.
TEST_F(MasterRightsWalk, TheRulePickersOfAProductOfferItsRulesAndWriteTheTickedIds)
{
    exec("insert into salesdiscrules (id,description,category,kind,formula) values (7,'Rice price',0,0,'65000'),"
         "(9,'Whole sale',1,1,'5')");
    exec("insert into servicedoercommrules (id,description,category,formula) values (3,'Per line',0,'1'),"
         "(4,'Per sale',1,'2')");
    exec("update product set salesdiscrules='',servicedoercommrules='' where id='P0001'");
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductfo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(w, "FOOD"));
    clicktab(w->wpages, 1);
    kit::DbGrid *g = w->pagegrids.at(0);
    ASSERT_TRUE(clickrow(g, Q("P0001")) || clickcell(g, g->dataSet()->currentDisplayRow()));
    ASSERT_EQ(s(g->dataSet()->fieldByName(Q("id"))->asString()), "P0001");
    const int row = g->dataSet()->currentDisplayRow();
    // The cell's "..." button clicked; `act` runs on the picker once it shows.
    auto pick = [&](const char *field, const std::function<void(tfrmselectrulesfo &)> &act) {
        const int column = g->gridmodel().columnOf(Q(field));
        ASSERT_GE(column, 0) << field;
        ASSERT_TRUE(clickcell(g, row, column));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
        QApplication::processEvents();
        QToolButton *button = nullptr;
        for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
            if (b->isVisible())
                button = b;
        ASSERT_NE(button, nullptr) << field;
        bool seen = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmselectrulesfo *>(&modal);
            if (!d)
                return false;
            seen = true;
            act(*d);
            return true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(seen) << field;
    };
    std::vector<std::string> offered;
    pick("servicedoercommrules", [&](tfrmselectrulesfo &d) {
        for (const QString &id : d.ids())
            offered.push_back(s(id));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"3", "4"}));
    offered.clear();
    pick("salesdiscrules", [&](tfrmselectrulesfo &d) {
        for (const QString &id : d.ids())
            offered.push_back(s(id));
        activate(&d);
        d.wgrid->setFocus();
        d.wgrid->setCurrentCell(0, 0);
        QTest::keyClick(d.wgrid, Qt::Key_Space);
        QApplication::processEvents();
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    EXPECT_EQ(offered, std::vector<std::string>{"7"});
    EXPECT_EQ(s(g->dataSet()->fieldByName(Q("salesdiscrules"))->asString()), "7");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('/',salesdiscrules,servicedoercommrules) from product where id='P0001'"), "7/")
        << s(messages.join(u'\n'));
}

// A product typed under the food group and saved, its code then typed over
// and saved again: the one stored row carries the new code.
TEST_F(MasterRightsWalk, AProductsCodeTypedOverMovesTheStoredRow)
{
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductfo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(w, "FOOD"));
    kit::DbGrid *g = w->wgrid;
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = g->dataSet()->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("P0200")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Salt 500 g")));
    barkey(w, Qt::Key_F3);

    ASSERT_EQ(value("select count(*) from product where id='P0200'"), "1") << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(g, Q("P0200")));
    ASSERT_TRUE(typecell(g, g->dataSet()->currentDisplayRow(), "id", Q("P0201")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select group_concat(concat(id,'/',name,'/',useredit) order by id) from product where id in "
                    "('P0200','P0201')"),
              "P0201/Salt 500 g/" + s(user))
        << s(messages.join(u'\n'));
    // typed by a user with the purchase right: nil purchase figures
    EXPECT_EQ(value("select concat_ws('/',costprice,purchasedisc,purchasetax,netpurchase) from product where "
                    "id='P0201'"),
              "0/0/0/0");
}

// A product group is deleted from its bar without a look at the stock of
// the product its list stands on: the lamp (168 in stock) moved into a
// group of its own, the group deleted with Ctrl+F5 and Yes; the lamp
// stays.
TEST_F(MasterRightsWalk, AGroupIsDeletedWithoutTheStockCheckOfItsProducts)
{
    exec("insert into productgroup (id,name,parent,isgroup) values ('TMP','Lamps','',0)");
    exec("update product set productgroup='TMP' where id='P0006'");
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductfo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(w, "TMP"));
    ASSERT_EQ(ids(w->wgrid), std::vector<std::string>{"P0006"});
    messages.clear();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(clickrow(w->gridgroup, Q("TMP")));
    barkey(w, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_FALSE(messages.contains(getstr(Q("str_deletenotempty")))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from productgroup where id='TMP'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from product where id='P0006'"), "1");
}

// A row typed new with only its code and name, saved, then corrected in
// one cell and saved again: the correction is stored, whatever columns the
// new row left to the table's defaults. For the chart's groups and
// accounts, a department, a product, both kinds of reward rule and both
// kinds of commission rule.
TEST_F(MasterRightsWalk, ANewRowSavedCanBeCorrectedAndSavedAgain)
{
    start();
    if (HasFatalFailure())
        return;
    struct tcase {
        const char *menu, *group;
        bool groupgrid; // the row is typed into the group grid (Ctrl keys)
        const char *id, *namefield, *check;
        // a column the new row left to the table, typed afterwards
        const char *leftfield = nullptr, *leftcheck = nullptr;
    } cases[] = {
        {"accounting|coa", "11", true, "Z8", "name", "select name from accountgroup where id='Z8'"},
        {"accounting|coa", "11", false, "11.098", "name", "select name from account where id='11.098'"},
        {"general|division", "HO", false, "WH3", "name", "select name from departement where id='WH3'", "description",
         "select description from departement where id='WH3'"},
        {"product|productlist", "FOOD", false, "P0300", "name", "select name from product where id='P0300'"},
        {"general|salesproductrewardrules", nullptr, false, "6", "description",
         "select description from salesproductrewardrules where id=6"},
        {"general|salespointrewardrules", nullptr, false, "6", "description",
         "select description from salespointrewardrules where id=6", "displayname",
         "select displayname from salespointrewardrules where id=6"},
        // the commission rule entries, hidden in the menu until the rights show them
        {"general|salescommisionrules", nullptr, false, "6", "description",
         "select description from salesmancommrules where id=6", "displayname",
         "select displayname from salesmancommrules where id=6"},
        {"general|servicedoercommisionrules", nullptr, false, "6", "description",
         "select description from servicedoercommrules where id=6"},
    };
    answer = QMessageBox::Yes;
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.groupgrid ? " group" : ""));
        auto *w = openmenu<tmasterframefo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (c.group) {
            ASSERT_TRUE(clickgroup(w, c.group));
        }
        kit::DbGrid *g = c.groupgrid ? w->gridgroup : w->wgrid;
        const Qt::KeyboardModifiers mods = c.groupgrid ? Qt::ControlModifier : Qt::NoModifier;
        auto cell = [&](int row, const char *field, const QString &text) {
            return c.groupgrid ? typegroupcell(g, row, field, text) : typecell(g, row, field, text);
        };
        messages.clear();
        barkey(w, Qt::Key_F1, mods);
        ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = g->dataSet()->currentDisplayRow();
        ASSERT_TRUE(cell(row, "id", Q(c.id)));
        ASSERT_TRUE(cell(row, c.namefield, Q("First")));
        barkey(w, Qt::Key_F3, mods);
        ASSERT_EQ(value(c.check), "First") << s(messages.join(u'\n'));
        try {
            ASSERT_TRUE(clickrow(g, Q(c.id)));
            ASSERT_TRUE(cell(g->dataSet()->currentDisplayRow(), c.namefield, Q("Second")));
            barkey(w, Qt::Key_F3, mods);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what(); // the program shows it as the database's error
            if (g->dataSet()->state() != kit::DataSetState::Browse)
                g->dataSet()->cancel();
        }
        EXPECT_EQ(value(c.check), "Second") << s(messages.join(u'\n'));
        if (c.leftfield) {
            ASSERT_TRUE(clickrow(g, Q(c.id)));
            ASSERT_TRUE(cell(g->dataSet()->currentDisplayRow(), c.leftfield, Q("Third")));
            barkey(w, Qt::Key_F3, mods);
            EXPECT_EQ(value(c.leftcheck), "Third") << s(messages.join(u'\n'));
        }
        w->close();
        QApplication::processEvents();
    }
}

// The parties, rules and small lists under a clerk without their edit
// rights: each list shows its rows, no cell takes typing, F1 and Ctrl+F1
// start nothing and F5 deletes nothing. Without the salary view right the
// employee's salary grid is empty though the employee has a salary row;
// with the view right alone it shows the row and takes no typing.
TEST_F(MasterRightsWalk, WithoutTheirEditRightsThePartiesRulesAndSmallListsOnlyShow)
{
    start();
    if (HasFatalFailure())
        return;
    exec("insert into salesdiscrules (id,description,category,kind,formula) values (1,'Ten off',0,1,'10')");
    exec("insert into paymentdiscrules (id,description,kind,formula) values (1,'Early',0,'2')");
    exec("insert into salesmancommrules (id,description,category,formula) values (1,'Per line',0,'1')");
    exec("insert into servicedoercommrules (id,description,category,formula) values (1,'Per line',0,'1')");
    exec("insert into holidays (adate,description) values ('2026-08-17','Independence')");
    exec("insert into discountdays (adate,description) values ('2026-12-12','Sale day')");
    exec("insert into customerguide (id,name,customerid) values ('G1','Guide one','C0002')");
    exec("insert into authors (id,name) values ('A1','An author')");
    exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E001',1,4500000)");
    const QString no = Q("False");
    loginclerk({{Q("022005"), no}, {Q("023005"), no}, {Q("024005"), no}, {Q("026005"), no}, {Q("027005"), no},
                {Q("011002"), no}, {Q("015101"), no}, {Q("009005"), no}, {Q("006002"), no}, {Q("019002"), no},
                {Q("058002"), no}, {Q("016002"), no}, {Q("018002"), no}, {Q("025002"), no}, {Q("060003"), no},
                {Q("060004"), no}, {Q("012002"), no}, {Q("013002"), no}});
    if (HasFatalFailure())
        return;
    struct tcase {
        const char *menu, *group, *tables;
    } cases[] = {
        {"purchase|supplier", "GENERAL", "(select count(*) from supplier),(select count(*) from suppliergroup)"},
        {"sales|customer", "GENERAL", "(select count(*) from customer),(select count(*) from customergroup)"},
        {"purchase|employees", "GENERAL",
         "(select count(*) from employee),(select count(*) from employeegroup),(select count(*) from employeesalaries)"},
        {"sales|salesman", "GENERAL", "(select count(*) from salesman),(select count(*) from salesmangroup)"},
        {"sales|servicedoer", "GENERAL", "(select count(*) from servicedoer),(select count(*) from servicedoergroup)"},
        {"general|salesdiscrules", nullptr, "(select count(*) from salesdiscrules)"},
        {"general|paymentdiscrules", nullptr, "(select count(*) from paymentdiscrules)"},
        {"general|salescommisionrules", nullptr, "(select count(*) from salesmancommrules)"},
        {"general|servicedoercommisionrules", nullptr, "(select count(*) from servicedoercommrules)"},
        {"general|payments", nullptr, "(select count(*) from paymenttype)"},
        {"general|tax", nullptr, "(select count(*) from taxes)"},
        {"general|discountdays", nullptr, "(select count(*) from discountdays)"},
        {"payroll|holidays", nullptr, "(select count(*) from holidays)"},
        {"sales|customerguide", nullptr, "(select count(*) from customerguide)"},
        {"product|factories", nullptr, "(select count(*) from factories)"},
        {"product|authors", nullptr, "(select count(*) from authors)"},
        {"product|brands", nullptr, "(select group_concat(id,name order by id) from productbrand)"},
        {"payroll|employeelevel", nullptr, "(select count(*) from employeelevel)"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        const std::string fingerprint = std::string("select md5(concat_ws('/',") + c.tables + "))";
        const std::string before = value(fingerprint);
        auto *w = openmenu<tmasterframefo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (c.group) {
            ASSERT_TRUE(clickgroup(w, c.group));
        }
        ASSERT_GT(w->wgrid->model()->rowCount(), 0);
        messages.clear();
        answer = QMessageBox::Yes;
        for (kit::DbGrid *g : {w->gridgroup, w->wgrid}) {
            if (!g)
                continue;
            SCOPED_TRACE(s(g->objectName()));
            EXPECT_FALSE(anyeditable(g));
            ASSERT_TRUE(clickcell(g, 0));
            for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
                barkey(w, Qt::Key_F1, mods);
                EXPECT_EQ(g->dataSet()->state(), kit::DataSetState::Browse);
                barkey(w, Qt::Key_F5, mods);
                if (g->dataSet()->state() != kit::DataSetState::Browse)
                    g->dataSet()->cancel();
            }
        }
        if (auto *e = qobject_cast<tfrmemployeefo *>(w)) {
            ASSERT_TRUE(clickrow(w->wgrid, Q("E001")));
            QTest::qWait(700);
            EXPECT_EQ(e->wpayroll->model()->rowCount(), 0);
        }
        EXPECT_EQ(value(fingerprint), before) << s(messages.join(u'\n'));
        w->close();
        QApplication::processEvents();
    }

    // the salary view right alone: the row shown, not typed into
    exec("update usersconfig set configvalues='True' where userid='" + s(clerk) + "' and userconfigrulesid='060003'");
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    auto *e = openmenu<tfrmemployeefo>("purchase|employees");
    ASSERT_NE(e, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(e, "GENERAL"));
    ASSERT_TRUE(clickrow(e->wgrid, Q("E001")));
    QTest::qWait(700);
    ASSERT_EQ(e->wpayroll->model()->rowCount(), 1);
    EXPECT_FALSE(anyeditable(e->wpayroll));
    EXPECT_EQ(s(e->wpayroll->model()->index(0, 1).data().toString().remove(u',').remove(u'.')).substr(0, 7), "4500000");
}

// A rent item group started by Ctrl+F1 in its grid bills by the minute
// with its left-over in minutes, no rounding, a day from 00:00 to 23:59, a
// multiplier of 1 and check-out to the paused state. Its remaining unit
// stays finer than its main unit (each picked in its cell's list): with the
// remaining unit "hour", the main unit "hour" makes it "minute"; "day"
// keeps "hour"; "minute" makes it "minute". Saved by Ctrl+F3; an item started by F1 in it is of that group
// and free.
TEST_F(MasterRightsWalk, ANewRentGroupStartsAtItsDefaultsAndKeepsItsRemainingUnitFinerThanItsMainUnit)
{
    start();
    if (HasFatalFailure())
        return;
    billiardtables();
    auto *w = openmenu<tmasterframefo>("rent|rentproducts");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *g = w->gridgroup->dataSet();
    messages.clear();
    barkey(w, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(g->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    auto f = [g](const char *name) { return s(g->fieldByName(Q(name))->asString()); };
    EXPECT_EQ(f("mainunit") + "|" + f("remainingunit") + "|" + f("roundmethod") + "|" + f("roundlimit") + "|" +
                  f("defcheckoutstatus"),
              "0|0|0|0|2");
    EXPECT_EQ(g->fieldByName(Q("limitstart"))->asTime(), QTime(0, 0));
    EXPECT_EQ(g->fieldByName(Q("limitend"))->asTime(), QTime(23, 59));
    EXPECT_EQ(g->fieldByName(Q("multiplier"))->asFloat(), 1);
    const int row = g->currentDisplayRow();
    ASSERT_TRUE(typegroupcell(w->gridgroup, row, "id", Q("POOL")));
    ASSERT_TRUE(typegroupcell(w->gridgroup, row, "name", Q("Pool tables")));
    // a unit picked in the cell's list: opened by a double click, Home,
    // Down to its place (0 minute, 1 hour, 2 day), Return
    auto pick = [&](const char *field, int unit) {
        const int column = w->gridgroup->gridmodel().columnOf(Q(field));
        if (column < 0 || !clickcell(w->gridgroup, row, column))
            return false;
        QTest::mouseDClick(w->gridgroup->viewport(), Qt::LeftButton, {},
                           w->gridgroup->visualRect(w->gridgroup->model()->index(row, column)).center());
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor || !w->gridgroup->isAncestorOf(editor))
            return false;
        QTest::keyClick(editor, Qt::Key_Home);
        for (int i = 0; i < unit; ++i)
            QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    };
    const int minute = 0, hour = 1, day = 2;
    struct tstep {
        const char *field;
        int typed;
        int main, remaining;
    };
    const tstep steps[] = {{"remainingunit", hour, 0, 1}, {"mainunit", hour, 1, 0}, {"remainingunit", hour, 1, 1},
                           {"mainunit", day, 2, 1},       {"mainunit", minute, 0, 0}};
    for (const tstep &st : steps) {
        SCOPED_TRACE(std::string(st.field) + " " + std::to_string(st.typed));
        ASSERT_TRUE(pick(st.field, st.typed));
        EXPECT_EQ(g->fieldByName(Q("mainunit"))->asInteger(), st.main);
        EXPECT_EQ(g->fieldByName(Q("remainingunit"))->asInteger(), st.remaining);
    }
    ASSERT_TRUE(pick("mainunit", hour));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(value("select concat(mainunit,'|',remainingunit,'|',roundmethod,'|',0e0+roundlimit,'|',limitstart,'|',"
                    "limitend,'|',0e0+multiplier,'|',defcheckoutstatus) from rentproductgroup where id='POOL'"),
              "1|0|0|0|00:00:00|23:59:00|1|2")
        << s(messages.join(u'\n'));
    ASSERT_TRUE(clickgroup(w, "POOL"));
    barkey(w, Qt::Key_F1);
    kit::DataSet *d = w->wgrid->dataSet();
    ASSERT_EQ(d->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    EXPECT_EQ(s(d->fieldByName(Q("groupid"))->asString()), "POOL");
    EXPECT_EQ(d->fieldByName(Q("status"))->asInteger(), 0);
    key(w, Qt::Key_Escape); // the new item dropped
}

} // namespace
