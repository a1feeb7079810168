// Salesmen and service doers, the twin windows of the people who earn
// commission: a group hands its commission rules and accounts to new
// groups and new members. The commission rule list of either picker is read
// again at every use, so a rule added meanwhile is offered.
#include "masterdata/parties.h"
#include "masterdata/partyframe.h"

namespace {

using namespace partycols;

using Picker = void (*)(tmasterframefo &, QString &, bool &);
// The template argument fixes the picker at compile time and leaves a plain function with Picker's
// signature. That lets both windows share the column builders below, which take the handler as a
// parameter.
constexpr Picker salesmanrules = &tpartyframefo::rulebutton<tpartyframefo::salesmancomm>;
constexpr Picker servicedoerrules = &tpartyframefo::rulebutton<tpartyframefo::servicedoercomm>;

// The order counts, because the group grids' bands address columns by position: 0 to 3 run from id
// to isgroup, 4 is the commission rule, 5 and 6 are the accounts. A column put in between has to
// move the band numbers in both group definitions.
std::vector<tmastercolumn> groupcolumns(Picker rules)
{
    return {text("id", "str_id", 30),
            text("description", "str_description", 100),
            choice("parent", "str_subfrom", "sqllistheadergroup", false),
            check("isgroup", "str_group"),
            button("commisionrules", "str_commision", 200, rules),
            account("payablecommacc", "str_receivable"),
            account("expensecommacc", "str_expenses")};
}

// groupfield is the member table's own group field, salesmangroup or servicedoergroup. creditlimit
// has to equal the flag given to memberbands() and match the select statement, since only the
// salesman statement returns that field.
std::vector<tmastercolumn> membercolumns(const char *groupfield, Picker rules, bool creditlimit)
{
    std::vector<tmastercolumn> c{text("id", "str_id", 30),
                                 text("name", "str_name", 100),
                                 text("address", "str_address", 200),
                                 choice("category", "str_type", "wcategory"),
                                 text("contactperson", "str_contactperson", 100),
                                 text("telephone", "str_telephone", 50),
                                 text("faximile", "str_faximile", 50),
                                 text("mobilephone", "str_mobilephone", 50),
                                 text("email", "str_email", 100),
                                 button("website", "str_website", 100, tpartyframefo::website),
                                 choice("country", "str_country", "sqllistcountry")};
    // Pushed between country and isactive, so the credit limit lands at position 11, inside the
    // general band, and the columns after it move up by one.
    if (creditlimit)
        c.push_back(number("creditlimit", "str_creditlimit"));
    for (tmastercolumn x :
         {check("isactive", "str_active"), button("commisionrules", "str_commision", 200, rules),
          account("payablecommacc", "str_receivable"), account("expensecommacc", "str_expenses"),
          date("birthdate", "str_birthdate"), choice("sex", "str_sex", "wsex"),
          choice("religion", "str_religion", "sqllistreligion"), choice(groupfield, "str_group", "sqllistgroup"),
          date("registerdate", "str_registerdate"), date("activeuntil", "str_activeuntil"), image()})
        c.push_back(x);
    return c;
}

// Identity, general (with the credit limit where members have one), the
// commission rule, the two accounts and the rest.
std::vector<tmasterband> memberbands(bool creditlimit)
{
    // The eight columns from category to country plus isactive make 9; the credit limit makes 10.
    // The later bands build on this: without a limit the rule is at 12, the accounts at 13 and 14
    // and the last seven at 15 to 21; with one, each moves up by one.
    const int general = creditlimit ? 10 : 9;
    return {{"str_identity", 0, 3},
            {"str_general", 3, general},
            {"str_rules", 3 + general, 1},
            {"str_postingaccount", 4 + general, 2},
            {"str_others", 6 + general, 7}};
}

// These are field names, so the group table and the member table have to spell them alike. Defined
// above the groups because the objects of one file are initialised in order of definition and both
// groups read it.
const std::vector<const char *> carried{"commisionrules", "payablecommacc", "expensecommacc"};

const tmastergroup salesmangroups{
    {"sqlsalesmangroup", "salesmangroup", "id",
     "select id,description,parent,isgroup,commisionrules,payablecommacc,expensecommacc,usercreate,useredit "
     "from salesmangroup order by id",
     "str_listsalesmangroup", groupcolumns(salesmanrules), "gridgroup",
     {{"str_general", 0, 4}, {"str_rules", 4, 1}, {"str_postingaccount", 5, 2}}},
    "salesmangroup", "groupid", "isgroup", 1, nullptr, false, "parent", 500000, carried, carried};

const tmastergroup servicedoergroups{
    {"sqlservicedoergroup", "servicedoergroup", "id",
     "select id,description,parent,isgroup,commisionrules,payablecommacc,expensecommacc,usercreate,useredit "
     "from servicedoergroup order by id",
     "str_listservicedoergroup", groupcolumns(servicedoerrules), "gridgroup",
     {{"str_general", 0, 4}, {"str_rules", 4, 1}, {"str_postingaccount", 5, 2}}},
    "servicedoergroup", "groupid", "isgroup", 1, nullptr, false, "parent", 500000, carried, carried};

const tpartyrules salesmanrules_{"027001", "SALESMAN"};
const tpartyrules servicedoerrules_{"026001", "SERVICE DOER"};

// The member statement reads one group at a time through :groupid. The two list statements split
// the group table on isgroup, so a group is offered by one or the other. The lambda may name
// salesman inside its own initialiser because its body runs only when a frame is made.
const tmasterdef salesman{
    "tfrmsalesmanfo", "frmsalesman", "cap_listofsalesman", "report/ListOfSalesmans", "printsalesmans",
    "sqlsalesman_AfterPost", "027005", true, true,
    {"sqlsalesman", "salesman", "id",
     "select id,name,salesmangroup,address,telephone,faximile,mobilephone,category,contactperson,religion,birthdate,"
     "sex,email,website,country,creditlimit,registerdate,activeuntil,isactive,commisionrules,payablecommacc,"
     "expensecommacc,usercreate,useredit,image from salesman where salesmangroup=:groupid order by id",
     "str_listsalesman", membercolumns("salesmangroup", salesmanrules, true), "griddetail",
     memberbands(true)},
    &salesmangroups,
    lists("select id,description from salesmangroup where isgroup=1 order by id",
          "select id,description from salesmangroup where isgroup=0 order by id"),
    choices(),
    []() -> tmasterframefo * { return new tpartyframefo(salesman, salesmanrules_); }};

// Differs from salesman in having no credit limit: the statement leaves the field out and both
// builders get false. Changing one of the three alone would set the bands or the fields against
// the columns.
const tmasterdef servicedoer{
    "tfrmservicedoerfo", "frmservicedoer", "cap_listofservicedoer", "report/ListOfServiceDoers", "printservicedoers",
    "sqlservicedoer_AfterPost", "026005", true, true,
    {"sqlservicedoer", "servicedoer", "id",
     "select id,name,servicedoergroup,address,telephone,faximile,mobilephone,category,contactperson,religion,"
     "birthdate,sex,email,website,country,registerdate,activeuntil,isactive,commisionrules,payablecommacc,"
     "expensecommacc,usercreate,useredit,image from servicedoer where servicedoergroup=:groupid order by id",
     "str_listservicedoer", membercolumns("servicedoergroup", servicedoerrules, false),
     "griddetail", memberbands(false)},
    &servicedoergroups,
    lists("select id,description from servicedoergroup where isgroup=1 order by id",
          "select id,description from servicedoergroup where isgroup=0 order by id"),
    choices(),
    []() -> tmasterframefo * { return new tpartyframefo(servicedoer, servicedoerrules_); }};

} // namespace

// Filled during program start, so another file's static initialiser must not read it: the order
// between files is not fixed.
const tmasterdef &salesmandef() { return salesman; }
const tmasterdef &servicedoerdef() { return servicedoer; }
