// The six rule windows: sales discount, payment discount, salesman and
// service-doer commission, product reward and point reward rules. Each is a
// row of the rule frame; a subclass carries only a window's own handlers.
#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "masterdata/ruleframe.h"

#include <QComboBox>
#include <QDate>
#include <QTime>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

#include <deque>
#include <string>

namespace {

using K = tcolkind;
using S = tsamplekind;

// These builders return a new column at each call, so a window can adjust its own copy without
// changing another window's list. Each one names the table field first and the text key of its
// title second.
tmastercolumn ruleid() { return {"id", "str_id", K::integer}; }
tmastercolumn ruledescription() { return {"description", "str_name", K::text, 100}; }
tmastercolumn ruledisplayname() { return {"displayname", "str_displayname", K::text, 20}; }
// Only the id, name and display name sort by their titles.
tmastercolumn unsorted(tmastercolumn c)
{
    // The column comes in by value, so the flag is set on a copy that is handed back; that lets
    // the builders below wrap a temporary directly in their return statement.
    c.sortable = false;
    return c;
}
tmastercolumn rulecategory() { return unsorted({"category", "str_category", K::lookup}); }
tmastercolumn rulekind() { return unsorted({"kind", "str_kind", K::lookup}); }
// returnpicks: Return in the empty cell opens the Expression Creator.
tmastercolumn ruleformula(bool returnpicks = false)
{
    tmastercolumn c = unsorted({"formula", "str_formula", K::text});
    // The discount, point reward and base callers that pass nothing keep this off. The payment
    // discount, the two commission windows and the product reward window pass true.
    c.returnpicks = returnpicks;
    return c;
}

// The product page fields every product lookup fills (lookup 0).
std::vector<tsamplefield> productfields()
{
    // The last name in a row is the column read from the product statement, so each statement used
    // with this list must select productgroup, supplier, factory, author, salesdisc, costprice and
    // salesprice1. The quantity has lookup -1 and a null column, so no product fills it; the sales
    // discount window reads it when it works out a price.
    return {
        {"wprodgroup", "wproduct", "lbl_group", nullptr, S::text, "ProductGroup", 0, "productgroup"},
        {"wprodsupplier", "wproduct", "lbl_supplier", nullptr, S::text, "ProductSupplier", 0, "supplier"},
        {"wprodfactory", "wproduct", "lbl_factory", nullptr, S::text, "ProductFactory", 0, "factory"},
        {"wprodauthor", "wproduct", "lbl_author", nullptr, S::text, "ProductAuthor", 0, "author"},
        {"wprodsalesdisc", "wproduct", "lbl_salesdisc", nullptr, S::text, "ProductDiscount", 0, "salesdisc"},
        {"wprodcostprice", "wproduct", "lbl_costprice", nullptr, S::number, "ProductCostPrice", 0, "costprice"},
        {"wprodsalesprice", "wproduct", "lbl_salesprice", nullptr, S::number, "ProductSalesPrice", 0, "salesprice1"},
        {"wprodamtsalesdisc", "wproduct", "lbl_discount", nullptr, S::number, "ProductDiscount"},
        {"wprodqty", "wproduct", "lbl_productqty", nullptr, S::number, "ProductQuantity", -1, nullptr, true, 1},
    };
}

// A person page (customer, salesman or service doer) filled by lookup 1.
std::vector<tsamplefield> personfields(const char *page, const char *who, bool creditlimit, bool taxable,
                                       const char *groupfield, const char *typefield, const char *groupcolumn)
{
    // The variable names live for the run, like the rows that point at them.
    static std::deque<std::string> names;
    // Builds a variable name from the person and an ending, "Customer" and "Group" giving
    // "CustomerGroup". The returned pointer stays good because a deque does not move its elements
    // on push_back; in a vector, growth would move the strings and could leave earlier pointers
    // dangling.
    auto var = [who](const char *ending) {
        names.push_back(std::string(who) + ending);
        return names.back().c_str();
    };
    std::vector<tsamplefield> f;
    // Lookup 1 is fixed here because the product lookup comes first in the windows with two
    // lookups. A window whose person lookup stands elsewhere has to rewrite the number afterwards,
    // as the payment discount row does.
    auto add = [&](const char *name, const char *label, S kind, const char *variable, const char *column) {
        f.push_back({name, page, label, nullptr, kind, variable, 1, column});
    };
    // The group and type fields take their names from the caller because the windows name them
    // differently. The variable names depend on the person alone, so both customer variants feed
    // CustomerGroup and CustomerType.
    add(groupfield, "lbl_group", S::text, var("Group"), groupcolumn);
    add(typefield, "lbl_type", S::persontype, var("Type"), "category");
    // The two flags have to agree with the person's SQL statement: the service doer statement
    // selects neither creditlimit nor taxable, and the salesman statement selects creditlimit but
    // not taxable.
    if (creditlimit)
        add("wlimitcredit", "lbl_creditlimit", S::signednumber, var("CreditLimit"), "creditlimit");
    add("wcountry", "lbl_country", S::country, var("Country"), "country");
    add("wbirthdate", "lbl_birthdate", S::date, var("BirthDate"), "birthdate");
    add("wregisterdate", "lbl_registerdate", S::date, var("RegisterDate"), "registerdate");
    add("wreligy", "lbl_religion", S::religion, var("Religion"), "religion");
    add("wsex", "lbl_sex", S::sex, var("Sex"), "sex");
    if (taxable)
        add("wtaxable", "lbl_taxable", S::check, var("Taxable"), "taxable");
    return f;
}

std::vector<tsamplefield> salesfields()
{
    // These two amounts name no lookup column, so picking a product or a person does not supply
    // them.
    return {{"wsalesbrutto", "wsales", "lbl_salesbrutto", nullptr, S::number, "SalesBrutto"},
            {"wsalesnetto", "wsales", "lbl_salesnetto", nullptr, S::number, "SalesNetto"}};
}

template <typename... V>
std::vector<tsamplefield> join(V... parts)
{
    // The fold over the comma operator runs from left to right, so the fields keep the order of
    // the arguments. An empty part adds nothing, which the reward rows use for their optional
    // fields.
    std::vector<tsamplefield> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

tsamplelookup productlookup(const char *sql, bool returnfinder)
{
    // The field names, the finder and the query name are the same for each window with a product;
    // the statement and the Return behaviour are what differ. Callers put this entry first in
    // their lookups, since productfields() refers to it as lookup 0.
    return {"wproductid", "wproductname", "lbl_productid", "lbl_productname", tmasterfind::product, "sqlproduct",
            sql, true, returnfinder};
}

// Rules of category 1 (transaction rules) cannot give a sales price: kind 0
// becomes 1, whether the kind or the category is changed.
class tfrmsalesdiscrulesfo : public trulewindowfo {
public:
    using trulewindowfo::trulewindowfo;

protected:
    void preparecolumns(std::vector<kit::GridColumn> &cols) override
    {
        // Starting at 3 relies on id, description and display name being the first three columns
        // of the row definition. Here the loop reaches category, kind and formula; a column
        // inserted ahead of them would shift which ones keep their local index.
        for (size_t i = 3; i < cols.size(); ++i)
            cols[i].localindex = -1;
    }
    void preparerulewindow() override
    {
        // The date and time are taken once, when the window is prepared, so the sample values do
        // not follow the clock while the window stays open.
        setsample(QStringLiteral("wdate"), QDate::currentDate());
        setsample(QStringLiteral("wtime"), QTime::currentTime());
    }
    void afterruleopen() override
    {
        // Both handlers need both fields, and each captures a pointer to the other one, so neither
        // is installed when a field is absent from the statement.
        kit::Field *category = detailquery()->findField(QStringLiteral("category"));
        kit::Field *kind = detailquery()->findField(QStringLiteral("kind"));
        if (!category || !kind)
            return;
        // This handler corrects the value on its way into the field. With category 1, an entered
        // kind 0 is turned into 1, while 0 passes unchanged under another category.
        kind->onsetvalue = [category](kit::Field &, QVariant &value, bool &) {
            if (category->asInteger() == 1 && value.toInt() == 0)
                value = 1;
        };
        // The other direction: kind 0 was valid until the category became 1, so the kind is moved
        // to 1 at that moment. A kind other than 0 is kept.
        category->onchange = [kind](kit::Field &f) {
            if (f.asInteger() == 1 && kind->asInteger() == 0)
                kind->setValue(1);
        };
    }
    void checkbeforepost(kit::DataSet &ds) override
    {
        // The same rule is applied once more to the row about to be posted, whatever way its
        // values got there. It looks the fields up in the given data set instead of relying on the
        // handlers set at opening.
        kit::Field *category = ds.findField(QStringLiteral("category"));
        kit::Field *kind = ds.findField(QStringLiteral("kind"));
        if (category && kind && category->asInteger() == 1 && kind->asInteger() == 0)
            kind->setValue(1);
        // The base checks run after the correction, so they see the kind that will be stored.
        trulewindowfo::checkbeforepost(ds);
    }
    void afterfill(int lookup, bool found) override
    {
        // Lookup 0 is the product and lookup 1 the customer, in the order of the lookups in this
        // window's row. Either fill can change the sales price, because the price depends on the
        // product's levels and on the customer's price level.
        kit::SqlQuery *product = lookupquery(0);
        kit::SqlQuery *customer = lookupquery(1);
        // A lookup query counts only when it is open and holds a row. An open query without rows
        // is treated like no product at all.
        const bool withproduct = product && product->active() && !product->isEmpty();
        if (lookup == 0) {
            // The quantity breaks go to their variables from the fields.
            const char *vars[] = {"SalesDiscQty1",   "SalesDiscQty2",   "SalesDiscQty3",
                                  "SalesDiscPrice1", "SalesDiscPrice2", "SalesDiscPrice3"};
            // These are sample field names, not table columns. They run parallel to the variable
            // names above, so both arrays must keep the same order and length. The sample fields
            // themselves carry a null variable, which is why the six variables are set by hand
            // here.
            const char *fields[] = {"priceqty1",      "priceqty2",      "priceqty3",
                                    "priceqtyprice1", "priceqtyprice2", "priceqtyprice3"};
            // A product that was not found sets all six variables to zero, so a formula does not
            // go on using the quantity breaks of the product before it.
            for (int i = 0; i < 6; ++i)
                sampler()->setvariable(QString::fromLatin1(vars[i]),
                                       found ? rules::EvalValue::real(samplevalue(QString::fromLatin1(fields[i])))
                                             : rules::EvalValue::int32(0));
        }
        // Without a product there is nothing to price. A customer that was not found also stops
        // here, which leaves the displayed sales price as it was.
        if (!withproduct || (lookup == 1 && !found))
            return;
        const bool withcustomer = customer && customer->active() && !customer->isEmpty();
        // After a product fill with no customer chosen the price is left alone, since the fill
        // itself has put salesprice1 there. With a customer, or after a customer fill, the price
        // is worked out again for the level.
        if (lookup == 1 || withcustomer) {
            // All fields of the product row are passed on under their column names, so the price
            // function can see the seven price levels and the three quantity breaks. A column
            // dropped from the product statement would be missing from this map too.
            QVariantMap row;
            for (kit::Field *f : product->fields())
                row.insert(f->name(), f->value());
            // The level comes from the customer row, so this window's customer statement must
            // select pricelevel; the statement shared by the reward windows does not. If no
            // customer row is at hand, level 1 is used.
            const int level = withcustomer ? customer->fieldByName(QStringLiteral("pricelevel"))->asInteger() : 1;
            setsample(QStringLiteral("wprodsalesprice"),
                      getsalesprice(row, level, samplevalue(QStringLiteral("wprodqty"))));
        }
    }
    void updatelang() override
    {
        // The base class goes first, because the loop then replaces the label texts. The three
        // breaks share one text key per kind, so the number has to be appended here, for example
        // "1" to the first minimum quantity.
        trulewindowfo::updatelang();
        for (int i = 1; i <= 3; ++i) {
            if (QLabel *l = samplelabel(QStringLiteral("priceqty%1").arg(i)))
                l->setText(getstr(QStringLiteral("str_minqty")) + QStringLiteral(" %1").arg(i));
            if (QLabel *l = samplelabel(QStringLiteral("priceqtyprice%1").arg(i)))
                l->setText(getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i));
        }
    }
};

// The payment type of the sales page: only a pick sets SalesPaymentID.
class tfrmpaymentdiscrulesfo : public trulewindowfo {
public:
    using trulewindowfo::trulewindowfo;
    QComboBox *wpayment = nullptr;
    kit::SqlQuery *sqlpayments = nullptr;

protected:
    void preparerulewindow() override
    {
        // Without the options form the query is built with no connection and no transaction. Such
        // a query is legal to hold but not to open, and the check when the rules are opened relies
        // on that.
        sqlpayments = new kit::SqlQuery(QStringLiteral("sqlpayments"), frmoptionsfo ? &frmoptionsfo->wmysql : nullptr,
                                        frmoptionsfo ? frmoptionsfo->wtrans : nullptr, this);
        sqlpayments->setSql(QStringLiteral("select\nid,\nname\nfrom paymenttype\norder by id"));
        sqlpayments->setReadOnly(true);
        QFormLayout *form = pageform(QStringLiteral("wsales"));
        wpayment = new QComboBox(this);
        wpayment->setObjectName(QStringLiteral("wpayment"));
        paymentlabel_ = new QLabel(this);
        // If the sales page has no form, the label and the box still exist as children of the
        // window. The handlers that use them later therefore need no check for the page.
        if (form)
            form->addRow(paymentlabel_, wpayment);
        // Qt emits activated for a choice made by the user, not for changes made by code.
        // Clearing, filling and resetting the box on opening therefore leaves SalesPaymentID
        // untouched.
        connect(wpayment, &QComboBox::activated, this, [this](int index) {
            if (index >= 0)
                sampler()->setvariable(QStringLiteral("SalesPaymentID"),
                                       rules::EvalValue::int32(wpayment->itemData(index).toInt()));
        });
    }
    void afterruleopen() override
    {
        // The box is emptied before the connection is checked, so a window without a connection
        // shows an empty list, not the payment types of an earlier opening.
        wpayment->clear();
        if (!sqlpayments->connection() || !sqlpayments->connection()->connected())
            return;
        // Rules can be opened more than once in the life of the window; a query that is already
        // active is read again so that the list follows the table.
        sqlpayments->active() ? sqlpayments->refresh() : sqlpayments->open();
        // The name is shown and the id travels as item data, which is what the handler above turns
        // into the variable. The list order is that of the ids.
        for (sqlpayments->first(); !sqlpayments->eof(); sqlpayments->next())
            wpayment->addItem(sqlpayments->fieldByName(QStringLiteral("name"))->asString(),
                              sqlpayments->fieldByName(QStringLiteral("id"))->asInteger());
        // Adding the first item to an empty combo box makes it current. Index -1 takes that away,
        // so the box does not show a payment type that nobody picked.
        wpayment->setCurrentIndex(-1);
    }
    void updatelang() override
    {
        trulewindowfo::updatelang();
        if (paymentlabel_)
            paymentlabel_->setText(getlabel(QStringLiteral("lbl_payment")));
    }

private:
    QLabel *paymentlabel_ = nullptr;
};

// The reward product, its unit and the department it is given from.
class tfrmsalesproductrewardrulesfo : public trulewindowfo {
public:
    using trulewindowfo::trulewindowfo;
    kit::SqlQuery *sqlunits = nullptr;
    kit::SqlQuery *sqldepartement = nullptr;
    kit::SqlQuery *sqlrewardproduct = nullptr;

    // The reward product's finder lists service products while it is
    // open for this window; the finder's switch is set back afterwards.
    bool findrewardproduct(QString &text)
    {
        // A false result reaches the grid button as not accepted. This happens when there is no
        // product finder, when no runner is set or when the runner itself returns false.
        tfrmfindmasterfo *f = frmfindproductfo();
        if (!f)
            return false;
        // The product finder is shared, so its setting is remembered and touched only if it was
        // off. If service products were listed already, they stay listed after this call.
        const bool before = f->showservice();
        if (!before)
            f->setshowservice(true);
        const bool ok = runfinder && runfinder(f, text);
        if (!before)
            f->setshowservice(false);
        return ok;
    }
    // The unit list offers the units of the current row's reward product.
    void refreshunits()
    {
        // The queries may have been created without a connection, so this is tested before either
        // one is opened. The rest of the method assumes an open connection.
        if (!sqlunits->connection() || !sqlunits->connection()->connected())
            return;
        // The group stays empty when there is no product field, when the rule query is closed or
        // when the product id is unknown. The empty value is still bound below, so the list does
        // not keep the units of the previous row's product.
        QString group;
        if (kit::Field *p = detailquery()->findField(QStringLiteral("productid")); p && detailquery()->active()) {
            // The query is closed around each read so that the new id is bound to a closed
            // statement and no result stays open between rows.
            sqlrewardproduct->close();
            sqlrewardproduct->setParam(QStringLiteral("pid"), p->asString());
            sqlrewardproduct->open();
            if (!sqlrewardproduct->isEmpty())
                group = sqlrewardproduct->fieldByName(QStringLiteral("groupunit"))->asString();
            sqlrewardproduct->close();
        }
        // This runs on each scroll, so the list is read again only when the group differs. Moving
        // between two rows whose products share a base unit leaves the open list as it is.
        if (sqlunits->active() && sqlunits->paramValue(QStringLiteral("punit")).toString() == group)
            return;
        sqlunits->close();
        sqlunits->setParam(QStringLiteral("punit"), group);
        sqlunits->open();
    }

protected:
    void preparecolumns(std::vector<kit::GridColumn> &cols) override
    {
        // Here the columns from index 3 on are category, productid, formula, unit and departement.
        // As in the discount window, the cut depends on the first three columns keeping their
        // places.
        for (size_t i = 3; i < cols.size(); ++i)
            cols[i].localindex = -1;
        kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
        kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
        // The queries are created in this method because the unit and department columns need
        // their pointers right away. They are opened later, once the rules have been opened, and
        // belong to the window as its children.
        sqlunits = new kit::SqlQuery(QStringLiteral("sqlunits"), conn, trans, this);
        sqlunits->setSql(QStringLiteral("select unit,description from units where qtyfrom=:punit order by unit"));
        sqlunits->setReadOnly(true);
        sqldepartement = new kit::SqlQuery(QStringLiteral("sqldepartement"), conn, trans, this);
        // No statement is set yet, because its text depends on the user's list of departments,
        // which is read when the rules are opened.
        sqldepartement->setReadOnly(true);
        sqlrewardproduct = new kit::SqlQuery(QStringLiteral("sqlproduct"), conn, trans, this);
        sqlrewardproduct->setSql(QStringLiteral("select groupunit from product where id=:pid"));
        sqlrewardproduct->setReadOnly(true);
        // Columns are matched by field name, so their order in the reward row may change without
        // breaking the finder button or the two lists.
        for (kit::GridColumn &c : cols) {
            if (c.field == QLatin1String("productid")) {
                c.kind = kit::GridColumnKind::Button;
                c.onbutton = [this](QString &value, bool &accepted) { accepted = findrewardproduct(value); };
            } else if (c.field == QLatin1String("unit")) {
                c.kind = kit::GridColumnKind::Lookup;
                c.lookup = sqlunits;
            } else if (c.field == QLatin1String("departement")) {
                c.kind = kit::GridColumnKind::Lookup;
                c.lookup = sqldepartement;
            }
        }
        // Set last, since refreshunits() uses sqlunits and sqlrewardproduct without a null check
        // and both must exist before the first scroll.
        detailquery()->AfterScroll = [this](kit::DataSet &) { refreshunits(); };
    }
    void afterruleopen() override
    {
        // The departments the user's right lists, each a bound value.
        const QString allowed = frmoptionsfo ? frmoptionsfo->getuserconfig(QStringLiteral("004001")).toString()
                                             : QString();
        // Empty entries and blanks around an id are dropped: " 10;;20 " gives the two ids "10" and
        // "20".
        QStringList ids;
        for (const QString &id : allowed.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!id.trimmed().isEmpty())
                ids << id.trimmed();
        QString sql = QStringLiteral("select id,name from departement where isactive=1");
        // One numbered placeholder is made per id, so two ids add " and id in (:d0,:d1)". The ids
        // never become part of the statement text, whatever characters they contain.
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral(":d%1").arg(i);
        // With no ids the condition is left out, so an empty right lists all active departments.
        // An "in ()" without values would not be valid SQL.
        if (!ids.isEmpty())
            sql += QStringLiteral(" and id in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        sql += QStringLiteral(" order by id");
        // The statement may differ from the one of the last opening, so the query is closed before
        // the text changes. The values are bound after the text is set, with the same numbering as
        // the placeholders.
        sqldepartement->close();
        sqldepartement->setSql(sql);
        for (int i = 0; i < ids.size(); ++i)
            sqldepartement->setParam(QStringLiteral("d%1").arg(i), ids.at(i));
        if (sqldepartement->connection() && sqldepartement->connection()->connected())
            sqldepartement->open();
        // The unit list is brought in line with the row that is current after opening; later moves
        // are handled by the scroll handler.
        refreshunits();
        // Changing the product within a row does not scroll, so the unit list needs this second
        // trigger. Otherwise it would still offer units of the product that was replaced.
        if (kit::Field *p = detailquery()->findField(QStringLiteral("productid")))
            p->onchange = [this](kit::Field &) { refreshunits(); };
    }
    void updatelang() override
    {
        trulewindowfo::updatelang();
        // In this window the formula gives a quantity, so its title joins two texts. It is set
        // after the base class has run, and again at each language change.
        if (kit::Field *f = detailquery()->findField(QStringLiteral("formula")))
            f->setDisplayLabel(getstr(QStringLiteral("str_quantity")) + QStringLiteral(" (") +
                               getstr(QStringLiteral("str_formula")) + QLatin1Char(')'));
    }
};

template <typename W>
trulewindowfo *make(const truledef &d)
{
    // Gives each window class a plain function with one common signature, so that a row can hold
    // its address. The window is only constructed here; createrulewindow() performs the second
    // step.
    return new W(d);
}

// Has all seven price levels and the three quantity breaks, because the discount window passes the
// whole row to the price calculation. The other product statements need salesprice1 alone.
const char *const productsql_sd =
    "select name,salesprice1,salesprice2,salesprice3,salesprice4,salesprice5,salesprice6,salesprice7,"
    "salesdiscqty1,salesdiscprice1,salesdiscqty2,salesdiscprice2,salesdiscqty3,salesdiscprice3,"
    "salesdisc,costprice,supplier,factory,author,productgroup from product where id=:pid";
const char *const productsql_reward =
    "select name,salesprice1,salesdisc,costprice,supplier,factory,author,productgroup,groupunit from product "
    "where id=:pid";
const char *const productsql_point =
    "select name,salesprice1,salesdisc,costprice,supplier,factory,author,productgroup from product where id=:pid";
// The four size and weight columns at the end are there for measurefields(), which only the
// commission windows use.
const char *const productsql_comm =
    "select name,salesprice1,salesdisc,costprice,supplier,factory,author,productgroup,weight,dwidth,dheight,dlength "
    "from product where id=:pid";
const char *const customersql_reward = "select name,category,religion,sex,birthdate,registerdate,taxable,country,"
                                       "creditlimit,customergroup from customer where id=:pid";

std::vector<tsamplefield> customerfields(const char *group = "wcustgroup", const char *type = "wcusttype")
{
    // Both flags are on, so a customer statement used with these fields must select creditlimit
    // and taxable. The defaults are the names used by the discount and reward windows; the payment
    // window passes its own.
    return personfields("wcustomer", "Customer", true, true, group, type, "customergroup");
}

std::vector<tsamplefield> measurefields()
{
    // The captions are given as fixed text in place of a text key, so the key is null in these
    // rows.
    return {{"wprodweight", "wproduct", nullptr, "Berat Produk", S::number, "ProductWeight", 0, "weight", true},
            {"wprodwidth", "wproduct", nullptr, "Lebar", S::number, "ProductWidth", 0, "dwidth"},
            {"wprodheight", "wproduct", nullptr, "Tinggi", S::number, "ProductHeight", 0, "dheight", true},
            {"wprodlength", "wproduct", nullptr, "Panjang", S::number, "ProductLength", 0, "dlength", true}};
}

// The order of the two lookups is a rule: the fields refer to the product as 0 and the customer as
// 1, and the window's fill handler uses the same numbers. The customer statement adds pricelevel,
// which that handler reads.
const truledef salesdisc{
    {"tfrmsalesdiscrulesfo", "frmsalesdiscrules", "cap_listofsalesdiscrules", "report/ListOfSalesDiscRules",
     "printsalesdiscrules", "sqlsalesdiscrules_AfterPost", "011002", false, true,
     {"sqlsalesdiscrules", "salesdiscrules", "id",
      "select id,description,displayname,category,kind,formula,usercreate,useredit from salesdiscrules order by id",
      "str_listofsalesdiscrules",
      {ruleid(), ruledescription(), ruledisplayname(), rulecategory(), rulekind(), ruleformula()}}},
    "wsalesdiscrules",
    true,
    "sqlsalesruleskind",
    {{"wproduct", "str_product"}, {"wcustomer", "str_customer"}, {"wsales", "str_sales"}, {"wothers", "str_others"}},
    {productlookup(productsql_sd, false),
     {"wcustomerid", "wcustname", "lbl_customerid", "lbl_customername", tmasterfind::customer, "sqlcustomer",
      "select name,category,religion,sex,birthdate,registerdate,taxable,country,creditlimit,customergroup,pricelevel "
      "from customer where id=:pid",
      false, false}},
    join(productfields(),
         std::vector<tsamplefield>{
             {"productbrutto", "wproduct", nullptr, "Penjualan Kotor", S::number, "ProductBrutto"},
             {"productnetto", "wproduct", nullptr, "Penjualan Bersih", S::number, "ProductNetto"},
             {"priceqty1", "wproduct", "str_minqty", nullptr, S::number, nullptr, 0, "salesdiscqty1"},
             {"priceqty2", "wproduct", "str_minqty", nullptr, S::number, nullptr, 0, "salesdiscqty2"},
             {"priceqty3", "wproduct", "str_minqty", nullptr, S::number, nullptr, 0, "salesdiscqty3"},
             {"priceqtyprice1", "wproduct", "str_salesprice", nullptr, S::number, nullptr, 0, "salesdiscprice1"},
             {"priceqtyprice2", "wproduct", "str_salesprice", nullptr, S::number, nullptr, 0, "salesdiscprice2"},
             {"priceqtyprice3", "wproduct", "str_salesprice", nullptr, S::number, nullptr, 0, "salesdiscprice3"}},
         customerfields(),
         std::vector<tsamplefield>{
             {"wpricelevel", "wcustomer", "lbl_pricelevel", nullptr, S::integer, "CustomerPriceLevel"}},
         salesfields(),
         std::vector<tsamplefield>{
             {"wdate", "wsales", "lbl_date", nullptr, S::date, "TransactionDate"},
             {"wtime", "wsales", "lbl_time", nullptr, S::time, "TransactionTime"},
             {"wtransid", "wsales", "lbl_transid", nullptr, S::text, "TransactionID"},
             {"wtransno", "wsales", "lbl_transnumber", nullptr, S::integer, "TransactionNumber"},
             {"wsalesman", "wothers", "lbl_salesman", nullptr, S::finder, "Salesman", -1, nullptr, true, 0,
              tmasterfind::salesman},
             {"wservicedoer", "wothers", "lbl_servicedoer", nullptr, S::finder, "ServiceDoer", -1, nullptr, true, 0,
              tmasterfind::servicedoer}}),
    nullptr,
    &make<tfrmsalesdiscrulesfo>};

// This table has no category, so neither the statement nor the columns name one. The only lookup
// is the customer, which makes its number 0 here and not 1 as in the windows with a product.
const truledef paymentdisc{
    {"tfrmpaymentdiscrulesfo", "frmpaymentdiscrules", "cap_listofpaymentdiscrules", "report/ListOfpaymentdiscrules",
     "printpaymentdiscrules", "sqlpaymentdiscrules_AfterPost", "015101", false, true,
     {"sqlpaymentdiscrules", "paymentdiscrules", "id",
      "select id,description,displayname,formula,kind,usercreate,useredit from paymentdiscrules order by id",
      "str_listofpaymentdiscrules",
      {ruleid(), ruledescription(), ruledisplayname(), rulekind(), ruleformula(true)}}},
    "wpaymentdiscrules",
    false,
    "sqlpaymentdisckind",
    {{"wcustomer", "lbl_customer"}, {"wsales", "str_sales"}},
    {{"wcustomerid", "wcustomername", "lbl_customerid", "lbl_customername", tmasterfind::customer, "sqlcustomer",
      "select name,category,religion,sex,birthdate,registerdate,country,creditlimit,customergroup,taxable from "
      "customer where id=:pid",
      false, true}},
    [] {
        // The customer lookup is this window's only one (lookup 0).
        std::vector<tsamplefield> f = customerfields("wcustomergroup", "wcustomertype");
        // personfields() numbers its fields for lookup 1, which does not exist in this row.
        // Without the change the customer's values would not be tied to the one lookup there is.
        for (tsamplefield &x : f)
            x.lookup = 0;
        return join(f, salesfields());
    }(),
    nullptr,
    &make<tfrmpaymentdiscrulesfo>};

// Builds both commission rows from one pattern, so a change to the shared structure reaches both.
// Each choice on the flag must stay consistent with the others: table, statement, person fields
// and lookup belong together.
truledef commission(bool salesman)
{
    const char *table = salesman ? "salesmancommrules" : "servicedoercommrules";
    // The salesman gets a credit limit and the service doer does not, matching the columns of the
    // two statements further down.
    std::vector<tsamplefield> person =
        salesman ? personfields("wsalesman", "Salesman", true, false, "wsalesmangroup", "wsalesmantype", "salesmangroup")
                 : personfields("wservicedoer", "Servicedoer", false, false, "wservicedoergroup",
                                "wservicedoertype", "servicedoergroup");
    // Salesman formulas work with the real and target sales, while service doer formulas use the
    // gross and net amounts shared with other windows.
    std::vector<tsamplefield> sales =
        salesman ? std::vector<tsamplefield>{{"wsalesreal", "wsales", "lbl_salesreal", nullptr, S::number, "SalesReal"},
                                             {"wsalestarget", "wsales", "lbl_salestarget", nullptr, S::number,
                                              "SalesTarget"}}
                 : salesfields();
    return truledef{
        {salesman ? "tfrmsalesmancommrulesfo" : "tfrmservicedoercommrulesfo",
         salesman ? "frmsalesmancommrules" : "frmservicedoercommrules",
         salesman ? "cap_listofsalesmancommrules" : "cap_listofservicedoercommrules",
         salesman ? "report/ListOfSalesmanCommRules" : "report/ListOfserviceDoerCommRules",
         salesman ? "printsalesmancommrules" : "printservicedoercommrules",
         salesman ? "sqlsalesmancommrules_AfterPost" : "sqlservicedoercommrules_AfterPost",
         salesman ? "012002" : "013002",
         false,
         true,
         {salesman ? "sqlsalesmancommrules" : "sqlservicedoercommrules", table, "id",
          salesman ? "select id,description,displayname,category,formula,usercreate,useredit from salesmancommrules "
                     "order by id"
                   : "select id,description,displayname,category,formula,usercreate,useredit from "
                     "servicedoercommrules order by id",
          salesman ? "str_listofsalesmancommrules" : "str_listofservicedoercommrules",
          {ruleid(), ruledescription(), ruledisplayname(), rulecategory(), ruleformula(true)}}},
        salesman ? "wsalesmancommrules" : "wservicedoercommrules",
        true,
        nullptr,
        {{"wproduct", "str_product"},
         {salesman ? "wsalesman" : "wservicedoer", salesman ? "lbl_salesman" : "str_servicedoer"},
         {"wsales", "str_sales"}},
        {productlookup(productsql_comm, true),
         salesman ? tsamplelookup{"wsalesmanid", "wsalesmanname", "lbl_salesmanid", "lbl_salesmanname",
                                  tmasterfind::salesman, "sqlSalesman",
                                  "select name,category,religion,sex,birthdate,registerdate,country,creditlimit,"
                                  "salesmangroup from salesman where id=:pid",
                                  false, true}
                  : tsamplelookup{"wservicedoerid", "wservicedoername", "lbl_servicedoerid", "lbl_servicedoername",
                                  tmasterfind::servicedoer, "sqlservicedoer",
                                  "select name,category,religion,sex,birthdate,registerdate,country,servicedoergroup "
                                  "from servicedoer where id=:pid",
                                  false, true}},
        join(productfields(), measurefields(), person, sales),
        salesman ? "salesmancommvar" : "servicedoercommvar",
        &make<trulewindowfo>};
}

// These rows are built once and then referred to by address, so they must stay single objects that
// live as long as the program.
const truledef salesmancomm = commission(true);
const truledef servicedoercomm = commission(false);

// Builds the product reward row for true and the point reward row for false. The differences are
// the extra columns, two amounts on the product page, the product statement and the window class.
truledef reward(bool product)
{
    // Stays empty for product rewards, and join() then adds nothing for it. Point rewards get the
    // gross and net amount of the product as further sample values.
    std::vector<tsamplefield> extra;
    if (!product)
        extra = {{"productbrutto", "wproduct", "lbl_salesbrutto", nullptr, S::number, "ProductBrutto"},
                 {"productnetto", "wproduct", "lbl_salesnetto", nullptr, S::number, "ProductNetto"}};
    // The first four columns are common to both windows. The names added below for product rewards
    // are the ones the window class looks for when it attaches its button and lists, so they must
    // be changed in both places.
    std::vector<tmastercolumn> cols{ruleid(), ruledescription(), ruledisplayname(), rulecategory()};
    if (product) {
        cols.push_back(unsorted({"productid", "str_reward", K::text, 30}));
        cols.push_back(ruleformula(true));
        cols.push_back(unsorted({"unit", "str_unit", K::text, 10}));
        cols.push_back(unsorted({"departement", "str_departement", K::text, 10}));
    } else {
        cols.push_back(ruleformula());
    }
    return truledef{
        {product ? "tfrmsalesproductrewardrulesfo" : "tfrmsalespointrewardrulesfo",
         product ? "frmsalesproductrewardrules" : "frmsalespointrewardrules",
         product ? "cap_listofsalesproductrewardrules" : "cap_listofsalespointrewardrules",
         product ? "report/ListOfSalesProductRewardRules" : "report/ListOfSalesPointRewardRules",
         product ? "printsalesproductrewardrules" : "printsalespointrewardrules",
         product ? "sqlsalesproductrewardrules_AfterPost" : "sqlsalespointrewardrules_AfterPost",
         product ? "014002" : "015002",
         false,
         true,
         {product ? "sqlsalesproductrewardrules" : "sqlsalespointrewardrules",
          product ? "salesproductrewardrules" : "salespointrewardrules", "id",
          product ? "select id,description,displayname,category,formula,productid,unit,departement,usercreate,useredit "
                    "from salesproductrewardrules order by id"
                  : "select id,description,displayname,category,formula,usercreate,useredit from salespointrewardrules "
                    "order by id",
          product ? "str_listofsalesproductrewardrules" : "str_listofsalespointrewardrules", cols}},
        product ? "wsalesproductrewardrules" : "wsalespointrewardrules",
        true,
        nullptr,
        {{"wproduct", "str_product"}, {"wcustomer", "str_customer"}, {"wsales", "str_sales"}},
        {productlookup(product ? productsql_reward : productsql_point, product),
         {"wcustomerid", "wcustname", "lbl_customerid", "lbl_customername", tmasterfind::customer, "sqlcustomer",
          customersql_reward, false, product}},
        join(productfields(), extra, customerfields(), salesfields()),
        nullptr,
        product ? &make<tfrmsalesproductrewardrulesfo> : &make<trulewindowfo>};
}

const truledef productreward = reward(true);
const truledef pointreward = reward(false);

} // namespace

const std::vector<const truledef *> &ruledefs()
{
    // The vector holds addresses, not copies, so findruledef() can compare them. The rows are
    // filled during the static initialization of this unit; code that runs earlier than that, in
    // another unit's initializer, must not read them.
    static const std::vector<const truledef *> rows{&salesdisc,    &paymentdisc,   &salesmancomm,
                                                    &servicedoercomm, &productreward, &pointreward};
    return rows;
}

const truledef *findruledef(const tmasterdef &master)
{
    // The comparison is by address, not by name or content. The caller has to pass the master that
    // sits inside one of the listed rows; a copy with equal values gives null.
    for (const truledef *d : ruledefs())
        if (&d->master == &master)
            return d;
    return nullptr;
}

trulewindowfo *createrulewindow(const truledef &def)
{
    // A row without its own maker gets the plain rule window. The new window has no parent, so the
    // caller takes charge of it.
    trulewindowfo *w = def.make ? def.make(def) : new trulewindowfo(def);
    // Creation is a separate step after construction because virtual calls made from a base
    // constructor would not reach the handlers of the subclass.
    w->create();
    return w;
}

void registerruleforms()
{
    // Registration stores only a way to make each window; nothing is built until the function is
    // called. The lambda keeps the row's pointer by value, which stays valid because the rows are
    // static, whereas a reference to the loop variable would not.
    for (const truledef *d : ruledefs())
        tmainfo::registerform(QString::fromLatin1(d->master.classname),
                              [d] { return static_cast<tdockform *>(createrulewindow(*d)); });
}
