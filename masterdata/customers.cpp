// Customers and customer groups. A new group takes the accounts and rule
// lists of the group current when it was started; a new customer takes its
// group's, the company's country, price level 1 and the open-ended validity.
#include "masterdata/parties.h"
#include "masterdata/partyframe.h"

#include "app/frmoptions.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvolookupbuffers.h"

namespace {

// Describes the customer window as constant data, a group table over a customer table, and hands
// it out through customerdef(). The column helpers build the lists once, while static objects are
// initialised. The bands in the definitions address those columns by position, so the order in
// which the helpers append them is part of the contract. The definition's factory creates
// tfrmcustomerfo, whose constructor in turn needs the definition, which is why the definition is
// declared here and filled in further down. When a report runs, the window adds the salesman query
// and the look-up buffers.
extern const tmasterdef customer;
// A function rather than a variable, so the constructor below can name rules that are defined
// further down.
const tpartyrules &customerrulesref();

// The customer window hands its list report the current customer's default
// salesman and the shared look-up buffers of users, religions and countries.
class tfrmcustomerfo : public tpartyframefo {
public:
    // Runs only through the factory lambda in the definition, so the definition and the rules it
    // refers to are constructed by the time a window is opened.
    tfrmcustomerfo() : tpartyframefo(customer, customerrulesref())
    {
        // Without the options window the query gets neither connection nor transaction, and the
        // window can still be built.
        kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
        sqlSalesman = new kit::SqlQuery(QStringLiteral("sqlSalesman"), conn,
                                        frmoptionsfo ? frmoptionsfo->wtrans : nullptr, this);
        sqlSalesman->setSql(QStringLiteral("select * from salesman where id=:pid"));
        // Gives :pid a value from the start, before the link has delivered a first salesman id.
        sqlSalesman->setParam(QStringLiteral("pid"), QString());
        sqlSalesman->setReadOnly(true);
        // Copies defsalesmanid of the current customer into :pid, so the query follows the
        // customer list without code in this class.
        link_ = new kit::FieldParamLink(this);
        link_->setSource(detailquery(), QStringLiteral("defsalesmanid"));
        link_->setDestination(sqlSalesman, QStringLiteral("pid"));
    }

    // Owned by the window through its Qt parent; nothing here deletes it.
    kit::SqlQuery *sqlSalesman = nullptr;

protected:
    void addreportsources(const std::function<void(const QString &, kit::DataSet *)> &add,
                          kelvo::tkelvolookupbuffers &buffers) override
    {
        // Must come before the query is handed over: a change of customer still waiting in the
        // link would leave the report with the previous customer's salesman.
        link_->flush();
        add(QStringLiteral("dsSalesman"), sqlSalesman);
        // The buffers belong to the options window. Those not created are skipped, and without
        // that window the report gets the salesman query alone.
        if (frmoptionsfo)
            for (kit::LookupBuffer *b : {frmoptionsfo->lbUsers, frmoptionsfo->lbReligion, frmoptionsfo->lbCountry})
                if (b)
                    buffers.add(b);
    }

private:
    // Kept as a member because addreportsources() has to flush it.
    kit::FieldParamLink *link_ = nullptr;
};

using namespace partycols;

// Used by both the group and the customer columns, so the four rules carry the same field names in
// the same order in both tables. Adding one here shifts later columns in both and means correcting
// the bands of both definitions.
std::vector<tmastercolumn> rulecolumns()
{
    using F = tpartyframefo;
    std::vector<tmastercolumn> c{button("salesdiscrules", "str_salesdisc", 200, &F::rulebutton<F::salesdisc>),
                                 button("salesproductrewardrules", "str_reward", 200, &F::rulebutton<F::productreward>),
                                 button("salespointrewardrules", "str_point", 200, &F::rulebutton<F::pointreward>),
                                 button("paymentdiscrules", "str_paymentdisc", 200, &F::rulebutton<F::paymentdisc>)};
    // By reference, since a copy would lose the settings.
    for (tmastercolumn &r : c) {
        r.returnpicks = true; // Return in the empty cell opens the rule picker
        // The suffix tells rules from accounts: str_salesdisc labels both salesdiscrules here and
        // salesdiscacc in accountcolumns().
        r.labelsuffixkey = "str_rule";
    }
    return c;
}

// Five columns shared by groups and customers; the str_postingaccount band of each definition
// counts on exactly these five.
std::vector<tmastercolumn> accountcolumns()
{
    std::vector<tmastercolumn> c{account("receivableacc", "str_receivable"), account("rewardacc", "str_rewardexpense"),
                                 account("downpaymentacc", "str_downpayment"), account("salesdiscacc", "str_salesdisc"),
                                 account("gainlossreceivableacc", "str_gainlossreceivable")};
    for (tmastercolumn &a : c)
        a.labelsuffixkey = "str_account";
    return c;
}

// Positions 0 to 3 are the general fields, 4 to 7 the rules and 8 to 12 the accounts, matching the
// bands {0, 4}, {4, 4} and {8, 5} of customergroups.
std::vector<tmastercolumn> groupcolumns()
{
    std::vector<tmastercolumn> c{text("id", "str_id", 30), text("description", "str_description", 100),
                                 choice("parent", "str_subfrom", "sqllistheadergroup", false),
                                 check("isgroup", "str_group")};
    for (const auto &r : rulecolumns())
        c.push_back(r);
    for (const auto &a : accountcolumns())
        c.push_back(a);
    return c;
}

tmastercolumn terms()
{
    tmastercolumn c = button("termofpayment", "str_topstring", 30, tpartyframefo::termsofpayment);
    c.labelkey = "str_termofpayment";
    return c;
}

tmastercolumn salesmanpicker()
{
    tmastercolumn c = button("defsalesmanid", "str_defaultsalesman", 30, tpartyframefo::defaultsalesman);
    c.returnpicks = true;
    return c;
}

// The order fixes the bands: 3 identity columns at 0, 18 general ones from pricelevel at 3 to
// isactive at 20, 4 rules at 21, 5 accounts at 25 and 7 others from birthdate at 30 to the image
// at 36, 37 in all. A column inserted in the middle moves the start of each later band.
std::vector<tmastercolumn> customercolumns()
{
    // Built apart from the list because its limits, 1 to 7, are set after number() returns.
    tmastercolumn level = number("pricelevel", "str_pricelevel", tcolkind::integer);
    level.minvalue = 1;
    level.maxvalue = 7;
    std::vector<tmastercolumn> c{text("id", "str_id", 30),
                                 text("name", "str_name", 100),
                                 text("address", "str_address", 200),
                                 level,
                                 text("shipto", "str_shipto", 0),
                                 choice("category", "str_type", "wcategory"),
                                 text("contactperson", "str_contactperson", 100),
                                 text("telephone", "str_telephone", 50),
                                 text("faximile", "str_faximile", 50),
                                 text("mobilephone", "str_mobilephone", 50),
                                 text("email", "str_email", 100),
                                 button("website", "str_website", 100, tpartyframefo::website),
                                 choice("country", "str_country", "sqllistcountry"),
                                 text("taxid", "str_taxid", 50),
                                 date("taxiddate", "str_taxiddate"),
                                 check("taxable", "str_taxable"),
                                 terms(),
                                 choice("creditlimittype", "str_creditlimittype", "wcredittype"),
                                 number("creditlimit", "str_creditlimit"),
                                 salesmanpicker(),
                                 check("isactive", "str_active")};
    for (const auto &r : rulecolumns())
        c.push_back(r);
    for (const auto &a : accountcolumns())
        c.push_back(a);
    for (tmastercolumn x : {date("birthdate", "str_birthdate"), choice("sex", "str_sex", "wsex"),
                            choice("religion", "str_religion", "sqllistreligion"),
                            choice("customergroup", "str_group", "sqllistgroup"), date("registerdate", "str_registerdate"),
                            date("activeuntil", "str_activeuntil"), image()})
        c.push_back(x);
    return c;
}

// Each name is a column of both the group and the customer select, which copying from one to the
// other depends on. Stands above customergroups because objects in one file are initialised from
// top to bottom.
const std::vector<const char *> carried{"receivableacc", "rewardacc", "downpaymentacc", "salesdiscacc",
                                        "gainlossreceivableacc", "salesdiscrules", "salesproductrewardrules",
                                        "salespointrewardrules", "paymentdiscrules"};

// The name groupid is the parameter of the customer select below, where it limits the customers to
// one group; renaming it means changing both.
const tmastergroup customergroups{
    {"sqlcustomergroup", "customergroup", "id",
     "select id,description,parent,isgroup,salesdiscrules,salesproductrewardrules,salespointrewardrules,"
     "paymentdiscrules, receivableacc,rewardacc,downpaymentacc,salesdiscacc,gainlossreceivableacc,usercreate,"
     "useredit from customergroup order by id",
     "str_listcustomergroup", groupcolumns(), "gridgroup",
     {{"str_general", 0, 4}, {"str_rules", 4, 4}, {"str_postingaccount", 8, 5}}},
    "customergroup",
    "groupid",
    "isgroup",
    1,
    nullptr,
    true,
    "parent",
    500000,
    carried,
    carried,
    false};

const tpartyrules customerrules{"023001", "CUSTOMER"};

// A new field has to go into the select as well as into customercolumns(). A group's parent and a
// customer's group are chosen from different lists, as the two statements split the groups by
// isgroup. The factory returns a window without a parent.
const tmasterdef customer{
    "tfrmcustomerfo", "frmcustomer", "cap_listofcustomer", "report/ListOfCustomers", "printcustomers",
    "sqlcustomer_AfterPost", "023005", true, true,
    {"sqlcustomer", "customer", "id",
     "select id,name,customergroup,address,shipto,telephone,faximile,mobilephone,category,contactperson,religion,"
     "birthdate,sex,email,website,country,creditlimit,creditlimittype,registerdate,activeuntil,taxid,taxiddate,"
     "taxable,termofpayment,isactive,defsalesmanid,salesdiscrules,salesproductrewardrules,salespointrewardrules,"
     "paymentdiscrules,receivableacc,rewardacc,downpaymentacc,salesdiscacc,gainlossreceivableacc,usercreate,"
     "useredit,pricelevel,image from customer where customergroup=:groupid order by id",
     "str_listcustomer", customercolumns(), "griddetail",
     {{"str_identity", 0, 3}, {"str_general", 3, 18}, {"str_rules", 21, 4}, {"str_postingaccount", 25, 5},
      {"str_others", 30, 7}}},
    &customergroups,
    lists("select id,description from customergroup where isgroup=1 order by id",
          "select id,description from customergroup where isgroup=0 order by id"),
    choices(),
    []() -> tmasterframefo * { return new tfrmcustomerfo; }};

const tpartyrules &customerrulesref() { return customerrules; }

} // namespace

// The reference stays valid for the whole run, but static initialisers in other files must not
// read through it, as their order against this file is not fixed.
const tmasterdef &customerdef() { return customer; }
