/*
 * Describes the salary types' list as one static definition, built on the first call of
 * salariesdef() and shared by later callers. The kind column names its choices wkind, and the
 * definition ties that name to the list made from the payroll rules' keys.
 */
#include "payroll/frmsalaries.h"

#include "payroll/engine/payrollrules.h"

namespace {

using K = tcolkind;

const std::vector<tmasterchoice> &kinds()
{
    // A key's position becomes the number stored for it, so reordering salarykindkeys() would
    // change the meaning of stored rows. keys is static because the choices are given pointers
    // into its bytes, which must outlive this lambda.
    static const std::vector<tmasterchoice> list = [] {
        std::vector<tmasterchoice> v;
        static std::vector<QByteArray> keys;
        for (const QString &k : payroll::salarykindkeys())
            keys.push_back(k.toLatin1());
        for (size_t i = 0; i < keys.size(); ++i)
            v.push_back({int(i), keys[i].constData()});
        return v;
    }();
    return list;
}

tmastercolumn kindcolumn()
{
    tmastercolumn c{"kind", "str_type", K::lookup};
    c.list = "wkind";
    c.showtext = true;
    c.sortable = false;
    c.defaultvalue = "1";
    return c;
}

tmastercolumn accountcolumn()
{
    tmastercolumn c{"account", "str_account", K::accountpicker, 30};
    c.sortable = false;
    return c;
}

} // namespace

const tmasterdef &salariesdef()
{
    static const tmasterdef def{
        "tfrmsalariesfo", "frmsalaries", "cap_listofsalaries", "report/ListOfsalaries", "printusers",
        "sqlsalaries_AfterPost", "060002", true, true,
        {"sqlsalaries", "salaries", "id",
         "select id,name,description,account,kind,usercreate,useredit from salaries order by id",
         "str_listofsalaries",
         {{"id", "str_id", K::integer},
          {"name", "str_name", K::text, 100},
          {"description", "str_description", K::text, 200},
          accountcolumn(),
          kindcolumn()},
         "wgrid"},
        nullptr,
        {},
        {{"wkind", kinds()}}};
    return def;
}
