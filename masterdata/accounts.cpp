// The chart of accounts: the account groups (header groups, account type 0,
// hold other groups; the others hold accounts) and the accounts of the
// current group. Category and type are independent of each other and of
// the group once the account exists; whether an account may be deleted is
// the database's decision (the tables that post to it refer to it).
#include "masterdata/accounts.h"

#include "app/productquery.h"

namespace {

using K = tcolkind;

const std::vector<tmasterchoice> categories{
    {0, "str_assets"}, {1, "str_liabilities"}, {2, "str_equities"}, {3, "str_revenues"}, {4, "str_expenses"}};

tmastercolumn choice(const char *field, const char *title, const char *list, bool sortable = true)
{
    tmastercolumn c{field, title, K::lookup};
    c.list = list;
    c.showtext = true;
    c.sortable = sortable;
    return c;
}

const tmastergroup accountgroups{
    {"sqlaccountgroup", "accountgroup", "id",
     "select id,name,parent,accountcategory,accounttype,usercreate,useredit from accountgroup order by id",
     "str_listaccountgroup",
     {{"id", "str_account", K::text, 30},
      {"name", "str_accountname", K::text, 300},
      choice("parent", "str_subfrom", "sqllistheadergroup"),
      choice("accountcategory", "str_accountcategory", "waccountcat"),
      choice("accounttype", "str_accounttype", "sqlaccounttype")},
     "gridgroup"},
    "accountgroup",
    "groupid",
    "accounttype",
    0,
    nullptr,
    true,
    "parent",
    500000,
    {"accountcategory", "accounttype"}};

const tmasterdef coa{"tfrmaccountfo", "frmaccount", "cap_coa", "report/ChartOfAccount", "printcoa",
                     "sqlaccount_AfterPost", "007002", true, true,
                     {"sqlaccount", "account", "id",
                      "select id,name,accountgroup,accountcategory,accounttype,usercreate,useredit from account "
                      "where accountgroup=:groupid order by id",
                      "str_listaccount",
                      {{"id", "str_account", K::text, 30},
                       {"name", "str_accountname", K::text, 300},
                       choice("accountgroup", "str_accountgroup", "sqllistgroup"),
                       choice("accountcategory", "str_accountcategory", "waccountcat", false),
                       choice("accounttype", "str_accounttype", "sqlaccounttype", false)},
                      "griddetail"},
                     &accountgroups,
                     {{"sqllistheadergroup", "select id,name from accountgroup where accounttype=0 order by id"},
                      {"sqllistgroup", "select id,name from accountgroup where accounttype<>0 order by id"}},
                     {{"waccountcat", categories}, {"sqlaccounttype", {}, getaccounttypesql}}};

} // namespace

const tmasterdef &accountdef() { return coa; }
