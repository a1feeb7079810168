// The simple list windows: one table each, edited in place in the grid.
// Their keys are typed by the user and the database's key decides, so the
// frame's empty-key check is off.
#include "masterdata/simplelists.h"

#include "app/balancemodule.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

namespace {

using K = tcolkind;

// Key column of the lists with typed text ids, copied into each definition that uses it; colintid
// below does the same for integer ids. Both stand above the definitions because they are read
// while those are being initialised.
const tmastercolumn colid{"id", "str_id", K::text, 30};

// An emptied number cell of these lists is written as nought.
tmastercolumn nonull(tmastercolumn c)
{
    // Works on a copy taken by value, so a column written in braces can be wrapped in place inside
    // a definition.
    c.nonull = true;
    return c;
}
const tmastercolumn colintid{"id", "str_id", K::integer};

const tmasterdef factories{"tfrmfactoriesfo", "frmfactories", "cap_listoffactories", "report/ListOfFactories",
                           "printusers", "sqlFactories_AfterPost", "016002", false, false,
                           {"sqlfactories", "factories", "id",
                            "select id,name,address,usercreate,useredit from factories order by id",
                            "str_listoffactories",
                            {colid, {"name", "str_name", K::text, 100}, {"address", "str_address", K::text, 200}}}};

const tmasterdef authors{"tfrmauthorsfo", "frmauthors", "cap_listofauthors", "report/ListOfauthors",
                         "printauthors", "sqlauthors_AfterPost", "018002", false, true,
                         {"sqlauthors", "authors", "id",
                          "select id,name,address,usercreate,useredit from authors order by id", "str_listofauthors",
                          {colid, {"name", "str_name", K::text, 100}, {"address", "str_address", K::text, 200}}}};

// Percent carries the bounds -100 and 100. It and inclusive are wrapped in nonull(), so clearing a
// percent stores 0 and not null. tax_code has no text key; its title is the literal at the end,
// with the two zeros only filling the places before it.
const tmasterdef taxes{"tfrmtaxesfo", "frmtaxes", "cap_listoftaxes", "report/ListOfTaxes", "printtaxes",
                       "sqltaxes_AfterPost", "006002", false, true,
                       {"sqltaxes", "taxes", "id",
                        "select id,name,description,percent,inclusive,tax_code,usercreate,useredit from taxes "
                        "order by id",
                        "str_listoftaxes",
                        {colintid,
                         {"name", "str_name", K::text, 20},
                         {"description", "str_description", K::text, 50},
                         nonull({"percent", "str_percent", K::real, 0, -100, 100}),
                         nonull({"inclusive", "str_inclusive", K::check}),
                         {"tax_code", nullptr, K::text, 10, 0, 0, "Kode Pajak"}}}};

const tmasterdef employeelevel{"tfrmemployeelevelfo", "frmemployeelevel", "cap_listofemployeelevel",
                               "report/ListOfemployeelevel", "printemployeelevel", "sqlemployeelevel_AfterPost",
                               "025002", false, true,
                               {"sqlemployeelevel", "employeelevel", "id",
                                "select id,description,usercreate,useredit from employeelevel order by id",
                                "str_listofemployeelevel",
                                {colintid, {"description", "str_description", K::text, 100}}}};

// Has the same shape as salesexpenses below: an integer key, a name, a description and one account
// chosen with the account picker. The account field's name differs, purchaseexpacc here and
// salesexpacc there, and has to match the statement.
const tmasterdef purchaseexpenses{
    "tfrmpurchaseexpensesfo", "frmpurchaseexpenses", "cap_listofpurchaseexpenses", "report/ListOfPurchaseExpenses",
    "printpurchaseexpenses", "sqlpurchaseexpenses_AfterPost", nullptr, false, false,
    {"sqlpurchaseexpenses", "purchaseexpenses", "id",
     "select id,name,description,purchaseexpacc,usercreate,useredit from purchaseexpenses order by id",
     "str_listofpurchaseexpenses",
     {colintid,
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 100},
      {"purchaseexpacc", "str_account", K::accountpicker, 30}}}};

const tmasterdef salesexpenses{
    "tfrmsalesexpensesfo", "frmsalesexpenses", "cap_listofsalesexpenses", "report/ListOfSalesExpenses",
    "printsalesexpenses", "sqlsalesexpenses_AfterPost", nullptr, false, false,
    {"sqlsalesexpenses", "salesexpenses", "id",
     "select id,name,description,salesexpacc,usercreate,useredit from salesexpenses order by id",
     "str_listofsalesexpenses",
     {colintid,
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 100},
      {"salesexpacc", "str_account", K::accountpicker, 30}}}};

const tmasterdef shipments{"tfrmshipmentsfo", "frmshipments", "cap_listofshipments", "report/ListOfShipments",
                           "printshipments", "sqlshipments_AfterPost", nullptr, false, false,
                           {"sqlshipments", "shipments", "id",
                            "select id,name,description,usercreate,useredit from shipments order by id",
                            "str_listofshipments",
                            {colintid,
                             {"name", "str_name", K::text, 50},
                             {"description", "str_description", K::text, 100}}}};

// The types of customer notes; the notes follow a changed id (the
// database's cascade) and keep a type they use from being deleted.
const tmasterdef customernotes{"tfrmcustomernotesfo", "frmcustomernotes", "cap_customernotes",
                               "report/ListOfCustomerNotes", "printproductcustomernotes",
                               "sqlcustomernotes_AfterPost", "049002", false, true,
                               {"sqlcustomernotes", "customernotes", "id",
                                "select id,name,usercreate,useredit from customernotes order by id",
                                "str_customernotes",
                                {{"id", "str_id", K::text, 5}, {"name", "str_name", K::text, 100}}}};

// Sets the default and the sortable flag together. A null value leaves the column without a
// default, which is how expenseacc below uses it merely to switch sorting off; defexpense gets
// both, a default of "0" and no sorting.
tmastercolumn withdefault(tmastercolumn c, const char *value, bool sortable = true)
{
    c.defaultvalue = value;
    c.sortable = sortable;
    return c;
}

// The list name "wkind" has to match the name of the choice list at the end of the paymenttype
// definition. The default "0" is that list's first entry, str_cash, so a new type starts as cash.
tmastercolumn paymentkind()
{
    tmastercolumn c{"kind", "str_kind", K::lookup};
    c.list = "wkind";
    c.showtext = true;
    c.defaultvalue = "0";
    return c;
}

// Declared ahead to break a circle: the definition stores this function's address, the function
// creates the frame class, and the class constructor needs the definition.
tmasterframefo *newpaymenttypes();

// The bands count columns by position: 0 to 3 run from id to kind, 4 to 6 are the three accounts,
// and defexpense at 7 lies outside both. Adding a column before it means adjusting these numbers.
// The kind numbers are stored in the table and checkbeforepost() tests for 4, str_downpayment, so
// they cannot be renumbered freely.
const tmasterdef paymenttype{
    "tfrmpaymenttypefo", "frmpaymenttype", "cap_listofpaymenttype", "report/ListOfpaymenttype", "printpaymenttype",
    "sqlpaymenttype_AfterPost", "009005", false, true,
    {"sqlpaymenttype", "paymenttype", "id",
     "select id,name,description,paymentacc,cashdiscacc,expenseacc,defexpense,kind,usercreate,useredit from "
     "paymenttype order by id",
     "str_listofpaymenttype",
     {colintid,
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 100},
      paymentkind(),
      {"paymentacc", "str_payment", K::accountpicker, 30},
      {"cashdiscacc", "str_paymentdiscount", K::accountpicker, 30},
      withdefault({"expenseacc", "str_paymentcharge", K::accountpicker, 30}, nullptr, false),
      withdefault({"defexpense", "str_defpaymentexpense", K::real, 0, -100, 100}, "0", false)},
     nullptr,
     // The default charge has no heading above it.
     {{"str_general", 0, 4}, {"str_postingaccount", 4, 3}}},
    nullptr,
    {},
    {{"wkind", {{0, "str_cash"}, {1, "str_cheque"}, {2, "str_bank"}, {3, "str_giro"}, {4, "str_downpayment"}}}},
    newpaymenttypes};

// A down-payment type books the money itself on its account; the parties'
// down-payment accounts take the other side, so they cannot be its account.
class tfrmpaymenttypefo : public tmasterframefo {
public:
    tfrmpaymenttypefo() : tmasterframefo(paymenttype) {}

protected:
    // Refuses a down-payment type whose account is already a party's down-payment account. It
    // looks the typed account up in the database and, on a hit, shows a warning and aborts the
    // post; returning normally lets the post go on.
    void checkbeforepost(kit::DataSet &ds) override
    {
        // findField() is used so that a dataset without one of these fields leads to a null test
        // below and the check is skipped.
        kit::Field *kind = ds.findField(QStringLiteral("kind"));
        kit::Field *account = ds.findField(QStringLiteral("paymentacc"));
        // The tests run from left to right, so the pointers are proven before they are used. A
        // bank type (kind 2) or an account of blanks returns here without a query; only kind 4
        // with an account goes on.
        if (!frmoptionsfo || !kind || !account || kind->asInteger() != 4 || account->asString().trimmed().isEmpty())
            return;
        // A local query on the shared connection and transaction, gone when the check ends. It
        // leaves the dataset being posted untouched.
        kit::SqlQuery q(QStringLiteral("sqlpartydpaccount"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
        q.setSql(partydownpaymentaccountsql());
        // Trimmed just as in the test above, so blanks typed around an account number do not hide
        // a match.
        q.setParam(QStringLiteral("pacc"), account->asString().trimmed());
        q.open();
        // The first result column is read as a number: 0 means that no party uses the account and
        // the post continues, 1 or more stops it.
        if (q.field(0)->asFloat() > 0) {
            // Shown before the abort, so the user learns which account was refused and why the row
            // was not saved.
            showmessagesound(getstr(QStringLiteral("str_dpaccountisparty")) + account->asString().trimmed(),
                             getcaption(QStringLiteral("cap_warning")), 1);
            kit::abortAction(); // nothing saved; the row keeps what was typed
        }
    }
};

// Placed after the class because new needs its complete type. The frame is made without a parent,
// so the caller has to see to its lifetime.
tmasterframefo *newpaymenttypes() { return new tfrmpaymenttypefo; }

} // namespace

// Gathers the definitions by address, without copying them. A new list also has to be entered here
// to reach callers that go through this function.
const std::vector<const tmasterdef *> &simplelistdefs()
{
    static const std::vector<const tmasterdef *> rows{&factories,        &authors,       &taxes,    &employeelevel,
                                                      &purchaseexpenses, &salesexpenses, &shipments,
                                                      &paymenttype,      &customernotes};
    return rows;
}
