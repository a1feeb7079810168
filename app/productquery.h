#pragma once
// The product statement every document, processing and report window reads
// products through, the factor between two units of measure and the fixed
// account types of the chart of accounts. The shared data module keeps the
// lists these read (the product types, the units, the company record); the
// functions take them as arguments so they can be used and tested on their
// own.
#include "app/helpers.h"

#include <QString>

#include <array>

namespace kit {
class DataSet;
class tmysqlconnection;
} // namespace kit

// The product SELECT. producttypes is the product-type list (fields `id`
// and `name`), whose names become the CASE branches of `categoryname`,
// written as literals escaped by connection; its current record is kept.
// showpicture is the company record's showpicturetransaction: the picture
// column comes last when on. With withwhere the statement ends with a
// condition on the parameter ":pid" (matching the alias too with byalias);
// joined gives the form with the names of group, supplier, factory, brand,
// tax and author.
QString getproductsql(const kit::tmysqlconnection &connection, kit::DataSet &producttypes, bool showpicture,
                      bool withwhere, bool byalias, bool joined);

// Factor from one unit to another over the open company's units: 1 for the
// same code, quantity(from) / quantity(to), 0 for a code without a row or a
// unit of quantity 0. Each unit holds its quantity of its family's base unit
// directly, so no chain is followed.
double getunitratio(const UnitList &units, const QString &fromunit, const QString &tounit);

// One account type: its code and the message keys of its name and category
// (no category for the header type).
struct AccountType {
    int code;
    const char *namekey;
    const char *categorykey;
};
constexpr int accounttypecount = 31;
const std::array<AccountType, accounttypecount> &accounttypes();

// Appends the 31 account types to list, whose first three fields take the
// code, the name and the category in the current language. The list is not
// emptied first. A list with fewer than three fields, or fields of the
// wrong kind, raises kit::DataSetError.
void getaccounttypesql(kit::DataSet &list);
