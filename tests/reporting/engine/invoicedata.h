// An invoice and its lines in memory, under the datasource names the
// shipped sales template reads.
#pragma once

#include "enginetestutil.h"

#include <QDate>

namespace enginetest {

// Builds a small sales invoice in memory, so that a report template can run on datasets filled in
// code. The constructor defines the fields, opens the datasets, fills them and adds up the totals
// on the way, then lists the five datasources in sources. Each datasource holds the address of a
// dataset in the same object, and sources is given the addresses of the datasources, so an Invoice
// must stay where it was built while a report uses it. The datasets are declared first because
// members are destroyed in reverse order, so they outlive what points to them. setcompany can
// change the company name later, and variables hands the stored totals to a component.
struct Invoice {
    kit::DataSet sales{QStringLiteral("sqlsales")};
    kit::DataSet detail{QStringLiteral("sqlsalesdetail")};
    kit::DataSet customer{QStringLiteral("sqlcustomer")};
    kit::DataSet salesman{QStringLiteral("sqlsalesman")};
    kit::DataSet company{QStringLiteral("sqlcompany")};
    tkelvodatasource salessource{QStringLiteral("dssales"), &sales};
    tkelvodatasource detailsource{QStringLiteral("dssalesdetail"), &detail};
    tkelvodatasource customersource{QStringLiteral("dscustomer"), &customer};
    tkelvodatasource salesmansource{QStringLiteral("dssalesman"), &salesman};
    tkelvodatasource companysource{QStringLiteral("dscompany"), &company};
    rules::tkelvodatasources sources;
    // The document's totals, as the sales window gives them to its report.
    double subtotal = 0, discount = 5000, tax = 0, expenses = 15000, total = 0;

    explicit Invoice(int lines)
    {
        using FT = kit::FieldType;
        for (const char *f : {"salesid", "currtrans", "memo", "taxprintid"})
            sales.addField(QString::fromLatin1(f), FT::String, 100);
        sales.addField(QStringLiteral("salesdate"), FT::Date);
        for (const char *f : {"name", "address", "taxid"})
            customer.addField(QString::fromLatin1(f), FT::String, 100);
        salesman.addField(QStringLiteral("name"), FT::String, 100);
        for (const char *f : {"name", "address", "telephone"})
            company.addField(QString::fromLatin1(f), FT::String, 100);
        for (const char *f : {"productid", "productname", "unit"})
            detail.addField(QString::fromLatin1(f), FT::String, 100);
        for (const char *f : {"salesqty", "price", "valuedisc", "netamount"})
            detail.addField(QString::fromLatin1(f), FT::Float);
        // The fields are all defined by now; the records below are appended to open datasets.
        for (kit::DataSet *ds : {&sales, &detail, &customer, &salesman, &company})
            ds->open();
        for (int i = 1; i <= lines; ++i) {
            detail.append();
            // The number is padded to three digits: 1 gives BRG-001, 12 gives BRG-012.
            detail.fieldByName(QStringLiteral("productid"))->setValue(QStringLiteral("BRG-%1").arg(i, 3, 10, QChar('0')));
            detail.fieldByName(QStringLiteral("productname"))->setValue(QStringLiteral("Ballpoint pen blue %1").arg(i));
            detail.fieldByName(QStringLiteral("unit"))->setValue(QStringLiteral("box"));
            detail.fieldByName(QStringLiteral("salesqty"))->setValue(2);
            detail.fieldByName(QStringLiteral("price"))->setValue(12500);
            detail.fieldByName(QStringLiteral("valuedisc"))->setValue(0);
            detail.fieldByName(QStringLiteral("netamount"))->setValue(25000);
            detail.post();
            // Keep this equal to the line's netamount, 2 x 12500 less a valuedisc of 0, or the
            // totals no longer match the rows.
            subtotal += 25000;
        }
        // The tax is taken on the subtotal before the discount. Two lines: subtotal 50000, tax
        // 5500, total 50000 - 5000 + 5500 + 15000 = 65500.
        tax = subtotal * 0.11;
        total = subtotal - discount + tax + expenses;
        sales.append();
        // Writes to the current record of sales, so it is called only between append and post.
        auto set = [this](const char *f, const QVariant &v) { sales.fieldByName(QString::fromLatin1(f))->setValue(v); };
        set("salesid", QStringLiteral("SI/2024/0042"));
        set("currtrans", QStringLiteral("IDR"));
        set("memo", QStringLiteral("Payment within 30 days"));
        set("salesdate", QDate(2024, 3, 5));
        sales.post();
        customer.append();
        customer.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("PT Maju Jaya"));
        customer.fieldByName(QStringLiteral("address"))->setValue(QStringLiteral("Jl. Merdeka 17, Bandung"));
        customer.post();
        salesman.append();
        salesman.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("Budi"));
        salesman.post();
        setcompany(QStringLiteral("Toko Sumber Rejeki"));
        for (tkelvodatasource *s : {&salessource, &detailsource, &customersource, &salesmansource, &companysource})
            sources.adddatasource(s);
    }
    void setcompany(const QString &name)
    {
        // The constructor's call finds no record and appends one; a later call edits that record,
        // so company keeps a single row.
        if (company.isEmpty())
            company.append();
        else
            company.edit();
        company.fieldByName(QStringLiteral("name"))->setValue(name);
        company.fieldByName(QStringLiteral("address"))->setValue(QStringLiteral("Jl. Asia Afrika 8"));
        company.fieldByName(QStringLiteral("telephone"))->setValue(QStringLiteral("022-123456"));
        company.post();
    }
    // The totals as report variables of a component that prints the invoice.
    void variables(TKelvo &kelvo) const
    {
        const auto num = [&kelvo](const char *name, double v) {
            kelvo.setreportvariable(QString::fromLatin1(name), rules::EvalValue::real(v));
        };
        num("ProductBrutto", subtotal);
        // Matches the valuedisc of 0 on each detail line; the 5000 discount belongs to the whole
        // transaction.
        num("ProductDiscount", 0);
        num("TransactionDiscountValue", discount);
        num("ProductTax", tax);
        num("ExpenseTotal", expenses);
        num("TransactionNetto", total);
    }
};

}  // namespace enginetest
