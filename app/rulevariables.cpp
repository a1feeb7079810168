#include "app/rulevariables.h"

#include "app/langtexts.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QDateTime>
#include <QHash>

namespace {

const QStringList textvariables = {
    "ProductGroup",   "ProductFactory", "ProductSupplier",  "ProductAuthor",      "ProductWeight",
    "ProductWidth",   "ProductHeight",  "ProductLength",    "CustomerGroup",      "CustomerCountry",
    "SalesmanGroup",  "SalesmanCountry", "ServicedoerGroup", "ServicedoerCountry", "TransactionID"};
const QStringList booleanvariables = {"CustomerTaxable", "SalesmanTaxable", "ServicedoerTaxable"};
const QStringList datetimevariables = {"CustomerBirthDate",    "CustomerRegisterDate", "SalesmanBirthDate",
                                       "SalesmanRegisterDate", "ServicedoerBirthDate", "ServicedoerRegisterDate",
                                       "TransactionDate",      "TransactionTime"};

const QStringList productprices = {"ProductSalesPrice",  "ProductSalesPrice2", "ProductSalesPrice3",
                                   "ProductSalesPrice4", "ProductSalesPrice5", "ProductSalesPrice6",
                                   "ProductSalesPrice7"};

QStringList commissionvariables(const QString &who)
{
    return QStringList{"ProductGroup",      "ProductFactory",  "ProductSupplier", "ProductAuthor",
                       "ProductSalesPrice", "ProductCostPrice", "ProductDiscount", "ProductQuantity",
                       "ProductWeight",     "ProductWidth",    "ProductHeight",   "ProductLength"} +
           QStringList{who + "Group",       who + "Type",    who + "Taxable",     who + "Religion",
                       who + "BirthDate",   who + "Sex",     who + "Country",     who + "CreditLimit",
                       who + "RegisterDate"} +
           QStringList{"SalesReal", "SalesTarget", "SalesTargetQty", "SalesProfit"};
}

const QHash<QString, QStringList> &evaluatorvariables()
{
    static const QHash<QString, QStringList> v = [] {
        QHash<QString, QStringList> m;
        m["wsalesdiscrules"] =
            QStringList{"ProductGroup", "ProductFactory", "ProductSupplier", "ProductAuthor"} + productprices +
            QStringList{"SalesDiscQty1",        "SalesDiscPrice1",    "SalesDiscQty2",       "SalesDiscPrice2",
                        "SalesDiscQty3",        "SalesDiscPrice3",    "ProductCostPrice",    "ProductPurchaseDisc",
                        "ProductPurchaseTax",   "ProductPurchaseNet", "ProductPercentDiscount", "ProductDiscount",
                        "ProductBrutto",        "ProductNetto",       "CustomerGroup",       "CustomerType",
                        "CustomerPriceLevel",   "CustomerTaxable",    "CustomerReligion",    "CustomerBirthDate",
                        "CustomerSex",          "CustomerCountry",    "CustomerCreditLimit", "CustomerRegisterDate",
                        "ProductQuantity",      "ProductUnit",        "SalesBrutto",         "SalesNetto",
                        "TransactionDate",      "TransactionTime",    "TransactionID",       "TransactionNumber",
                        "Salesman",             "ServiceDoer"};
        m["wpaymentdiscrules"] = {"CustomerGroup",   "CustomerType",      "CustomerTaxable", "CustomerReligion",
                                  "CustomerBirthDate", "CustomerSex",     "CustomerCountry", "CustomerCreditLimit",
                                  "CustomerRegisterDate", "SalesBrutto",  "SalesNetto",      "SalesPayment",
                                  "SalesPaymentID",  "TransactionDate",   "TransactionTime", "TransactionID",
                                  "TransactionNumber"};
        m["wsalesproductrewardrules"] =
            QStringList{"ProductGroup", "ProductFactory", "ProductSupplier", "ProductAuthor"} + productprices +
            QStringList{"ProductCostPrice",   "ProductPurchaseDisc", "ProductPurchaseTax",   "ProductPurchaseNet",
                        "ProductBrutto",      "ProductNetto",        "ProductDiscount",      "ProductPercentDiscount",
                        "ProductUnit",        "CustomerGroup",       "CustomerType",         "CustomerPriceLevel",
                        "CustomerTaxable",    "CustomerReligion",    "CustomerBirthDate",    "CustomerSex",
                        "CustomerCountry",    "CustomerCreditLimit", "CustomerRegisterDate", "ProductQuantity",
                        "SalesBrutto",        "SalesNetto",          "TransactionID",        "TransactionNumber"};
        m["wsalespointrewardrules"] =
            QStringList{"ProductGroup", "ProductFactory", "ProductSupplier", "ProductAuthor"} + productprices +
            QStringList{"ProductCostPrice",   "ProductPurchaseDisc",  "ProductPurchaseTax",   "ProductPurchaseNet",
                        "ProductUnit",        "ProductDiscount",      "ProductPercentDiscount", "ProductBrutto",
                        "ProductNetto",       "CustomerGroup",        "CustomerType",         "CustomerTaxable",
                        "CustomerReligion",   "CustomerBirthDate",    "CustomerSex",          "CustomerCountry",
                        "CustomerCreditLimit", "CustomerRegisterDate", "CustomerPoint",       "ProductQuantity",
                        "SalesBrutto",        "SalesNetto",           "TransactionID",        "TransactionNumber"};
        m["wsalesmancommrules"] = commissionvariables("Salesman");
        // The service-doer window's sales page hands gross and net sales to
        // the formulas, so this evaluator knows them too.
        m["wservicedoercommrules"] = commissionvariables("Servicedoer") + QStringList{"SalesBrutto", "SalesNetto"};
        return m;
    }();
    return v;
}

} // namespace

tvariablekind rulevariablekind(const QString &name)
{
    if (textvariables.contains(name))
        return tvariablekind::text;
    if (booleanvariables.contains(name))
        return tvariablekind::boolean;
    if (datetimevariables.contains(name))
        return tvariablekind::datetime;
    return tvariablekind::number;
}

QString rulevariabledescription(const QString &name)
{
    static const QHash<QString, QString> keys = {{"CustomerPriceLevel", "hint_customerlevel"},
                                                 {"Salesman", "hint_salesmanid"},
                                                 {"ServiceDoer", "hint_servicedoerid"},
                                                 {"SalesPayment", "hint_payment"},
                                                 {"SalesPaymentID", "hint_paymentid"}};
    static const QStringList undescribed = {"SalesDiscQty1",       "SalesDiscQty2",      "SalesDiscQty3",
                                            "SalesDiscPrice1",     "SalesDiscPrice2",    "SalesDiscPrice3",
                                            "ProductPurchaseDisc", "ProductPurchaseTax", "ProductPurchaseNet",
                                            "ProductBrutto",       "ProductNetto"};
    if (undescribed.contains(name))
        return {};
    if (name == QLatin1String("ProductUnit"))
        return QStringLiteral("Product unit");
    if (name == QLatin1String("SalesProfit"))
        return getstr(QStringLiteral("str_profit"));
    if (name.startsWith(QLatin1String("ProductSalesPrice")) && name.size() == 18)
        return gethint(QStringLiteral("hint_productsalesprice")) + QLatin1Char(' ') + name.right(1);
    const auto it = keys.constFind(name);
    return gethint(it != keys.constEnd() ? it.value() : QStringLiteral("hint_") + name.toLower());
}

QStringList rulevariables(const QString &evaluator)
{
    return evaluatorvariables().value(evaluator);
}

void declarerulevariables(rules::tkelvoevaluator &e, const QString &evaluator)
{
    for (const QString &name : rulevariables(evaluator)) {
        rules::EvalValue initial;
        switch (rulevariablekind(name)) {
        case tvariablekind::text:
            initial = rules::EvalValue::text(QString());
            break;
        case tvariablekind::boolean:
            initial = rules::EvalValue::boolean(false);
            break;
        case tvariablekind::datetime:
            initial = rules::EvalValue::date(kit::dayNumberFromDateTime(QDateTime::currentDateTime()));
            break;
        case tvariablekind::number:
            initial = rules::EvalValue::real(0);
            break;
        }
        e.addvariable(name, initial, {}, rulevariabledescription(name));
    }
}
