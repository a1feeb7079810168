// Suppliers and supplier groups: a group hands its five posting accounts to
// new groups and new suppliers; the purchase documents read a supplier's
// accounts and terms of payment from these rows.
#include "masterdata/parties.h"
#include "masterdata/partyframe.h"

namespace {

using namespace partycols;

// Both the group columns and the supplier columns are built from this list, so they show the same
// accounts in the same order. The section tables below count on five entries here:
// {"str_postingaccount", 4, 5} for groups and {"str_postingaccount", 15, 5} for suppliers.
std::vector<tmastercolumn> accountcolumns()
{
    return {account("payableacc", "str_payable"), account("downpaymentacc", "str_downpayment"),
            account("rewardacc", "str_reward"), account("purchasediscacc", "str_purchasedisc"),
            account("gainlosspayableacc", "str_gainlosspayable")};
}

// The four own columns come first, which puts the accounts at positions 4 to 8. A column added
// before them moves the start of the account section.
std::vector<tmastercolumn> groupcolumns()
{
    std::vector<tmastercolumn> c{text("id", "str_id", 30), text("description", "str_description", 100),
                                 choice("parent", "str_subfrom", "sqllistheadergroup", false),
                                 check("isgroup", "str_group")};
    for (const auto &a : accountcolumns())
        c.push_back(a);
    return c;
}

// The sections of the window are cut from this order by position: id to address are 0 to 2,
// category to isactive 3 to 14, the accounts 15 to 19 and birthdate to image 20 to 26. When a
// column is inserted, the starts and counts in the definition have to move with it.
std::vector<tmastercolumn> suppliercolumns()
{
    std::vector<tmastercolumn> c{text("id", "str_id", 30),
                                 text("name", "str_name", 100),
                                 text("address", "str_address", 200),
                                 choice("category", "str_type", "wcategory"),
                                 button("termofpayment", "str_termofpayment", 30, tpartyframefo::termsofpayment),
                                 text("contactperson", "str_contactperson", 100),
                                 text("telephone", "str_telephone", 50),
                                 text("faximile", "str_faximile", 50),
                                 text("mobilephone", "str_mobilephone", 50),
                                 text("email", "str_email", 100),
                                 button("website", "str_website", 100, tpartyframefo::website),
                                 choice("country", "str_country", "sqllistcountry"),
                                 text("taxid", "str_taxid", 50),
                                 number("creditlimit", "str_creditlimit"),
                                 check("isactive", "str_active")};
    // The loop variable is a copy, because the label suffix is set for suppliers only and the
    // group columns go without it.
    for (tmastercolumn a : accountcolumns()) {
        a.labelsuffixkey = "str_account"; // the supplier's own accounts
        c.push_back(a);
    }
    for (tmastercolumn x : {date("birthdate", "str_birthdate"), choice("sex", "str_sex", "wsex"),
                            choice("religion", "str_religion", "sqllistreligion"),
                            choice("suppliergroup", "str_group", "sqllistgroup"), date("registerdate", "str_registerdate"),
                            date("activeuntil", "str_activeuntil"), image()})
        c.push_back(x);
    return c;
}

// Defined ahead of suppliergroups, which is built from it: objects in one source file are
// initialised in the order they are written.
const std::vector<const char *> carried{"payableacc", "rewardacc", "purchasediscacc", "downpaymentacc",
                                        "gainlosspayableacc"};

// The select has to fetch each column that groupcolumns() lists. The name groupid matches the
// :groupid parameter of the supplier query below, so a change of one needs a change of the other.
const tmastergroup suppliergroups{
    {"sqlsuppliergroup", "suppliergroup", "id",
     "select id,description,parent,isgroup,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc,"
     "usercreate,useredit from suppliergroup order by id",
     "str_listsuppliergroup", groupcolumns(), "gridgroup", {{"str_general", 0, 4}, {"str_postingaccount", 4, 5}}},
    "suppliergroup",
    "groupid",
    "isgroup",
    1,
    nullptr,
    false,
    "parent",
    500000,
    carried,
    carried};

const tpartyrules supplierrules{"022001", "SUPPLIER"};

// The lambda can name supplier inside its own initialiser because it runs only when a window is
// asked for, after the object is complete.
const tmasterdef supplier{
    "tfrmsupplierfo", "frmsupplier", "cap_listofsupplier", "report/ListOfSupplier", "printsuppliers",
    "sqlsupplier_AfterPost", "022005", true, true,
    {"sqlsupplier", "supplier", "id",
     "select id,name,suppliergroup,address,telephone,faximile,mobilephone,category,contactperson,religion,birthdate,"
     "sex,email,website,country,creditlimit,registerdate,activeuntil,taxid,isactive,payableacc,downpaymentacc,"
     "rewardacc,purchasediscacc,gainlosspayableacc,termofpayment,usercreate,useredit,image from supplier "
     "where suppliergroup=:groupid order by id",
     "str_listsupplier", suppliercolumns(), "griddetail",
     {{"str_identity", 0, 3}, {"str_general", 3, 12}, {"str_postingaccount", 15, 5}, {"str_others", 20, 7}}},
    &suppliergroups,
    lists("select id,description from suppliergroup where isgroup=1 order by id",
          "select id,description from suppliergroup where isgroup=0 order by id"),
    choices(),
    []() -> tmasterframefo * { return new tpartyframefo(supplier, supplierrules); }};

} // namespace

const tmasterdef &supplierdef() { return supplier; }
