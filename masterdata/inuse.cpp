/*
 * Tells whether a master row is still named by other rows, from a fixed list of naming tables and
 * columns per master table. The check walks that list in order, runs one small select per entry
 * and stops at the first hit. The frame's delete handler asks it before a row goes and shows the
 * table's name in its message.
 */
#include "masterdata/inuse.h"

#include "kit/db/sqlquery.h"

#include <map>
#include <string>
#include <vector>

const std::vector<tmasteruse> &masteruses(const QString &table)
{
    // Built at the first call and kept from then on. A table that stores a master key has to be
    // entered here, or its rows will not hold back a delete. The lookup is by exact name, upper
    // and lower case included.
    static const std::map<std::string, std::vector<tmasteruse>> uses{
        {"customer",
         {{"sales", "customerid"}, {"salesorder", "customerid"}, {"salesquote", "customerid"},
          {"deliveryorder", "customerid"}, {"salesconsign", "customerid"}, {"receivablepayment", "customerid"},
          {"receivableadjust", "customerid"}, {"customerdp", "customerid"}, {"customergiro", "customerid"},
          {"customerpoint", "customerid"}, {"customernote", "customerid"}, {"customerguide", "customerid"}}},
        {"customergroup", {{"customer", "customergroup"}}},
        {"supplier",
         {{"purchase", "supplierid"}, {"purchaseorder", "supplierid"}, {"purchaserequisition", "supplierid"},
          {"goodsreceipt", "supplierid"}, {"purchaseconsign", "supplierid"}, {"payablepayment", "supplierid"},
          {"payableadjust", "supplierid"}, {"supplierdp", "supplierid"}, {"suppliergiro", "supplierid"},
          {"purchaseconsignpayments", "supplierid"}}},
        {"suppliergroup", {{"supplier", "suppliergroup"}}},
        {"salesman", {{"sales", "salesmanid"}, {"salesmandetail", "salesmanid"}, {"salesmanrecords", "salesmanid"}}},
        {"salesmangroup", {{"salesman", "salesmangroup"}}},
        {"servicedoer",
         {{"salesdetail", "servicedoerid"}, {"servicedoerdetail", "servicedoerid"},
          {"servicedoerrecords", "servicedoerid"}}},
        {"servicedoergroup", {{"servicedoer", "servicedoergroup"}}},
        {"employee",
         {{"employeesalaries", "employeeid"}, {"salariesrecord", "employeeid"}, {"salarypayments", "employeeid"}}},
        {"employeegroup", {{"employee", "employeegroup"}}},
        {"paymenttype",
         {{"salespayments", "paymenttype"}, {"purchasepayments", "paymenttype"}, {"receivablepayment", "paymenttype"},
          {"payablepayment", "paymenttype"}, {"customerdp", "paymenttype"}, {"supplierdp", "paymenttype"},
          {"salarypayments", "paymenttype"}}},
        {"taxes", {{"product", "taxtype"}}},
    };
    // Static, because the function returns a reference: a local empty list would be gone by the
    // time the caller reads it.
    static const std::vector<tmasteruse> none;
    const auto it = uses.find(table.toStdString());
    return it == uses.end() ? none : it->second;
}

QString masterusedby(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction, const QString &table,
                     const QVariant &id)
{
    for (const tmasteruse &u : masteruses(table)) {
        // the names are this file's own; only the key is the row's
        kit::SqlQuery q(QStringLiteral("sqlinuse"), &connection, transaction);
        // For a customer the first statement is "select 1 from sales where customerid=:pid limit
        // 1". One row is enough, as it matters that there is a use and not how many.
        q.setSql(QStringLiteral("select 1 from %1 where %2=:pid limit 1")
                     .arg(QString::fromLatin1(u.table), QString::fromLatin1(u.column)));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (!q.isEmpty())
            return QString::fromLatin1(u.table);
    }
    // The empty text stands for a row without uses and for a table without an entry alike.
    return {};
}
