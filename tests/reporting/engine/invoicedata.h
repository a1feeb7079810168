// An invoice and its lines in memory, under the datasource names the
// shipped sales template reads.
#pragma once

#include "enginetestutil.h"

#include <QDate>

namespace enginetest {

struct Invoice {
    kit::DataSet sales{QStringLiteral("sqlsales")};
    kit::DataSet detail{QStringLiteral("sqlsalesdetail")};
    tkelvodatasource salessource{QStringLiteral("dssales"), &sales};
    tkelvodatasource detailsource{QStringLiteral("dssalesdetail"), &detail};
    rules::tkelvodatasources sources;

    explicit Invoice(int lines)
    {
        using FT = kit::FieldType;
        for (const char *f : {"salesid", "customername", "customeraddress", "salesmanname", "currency", "notes"})
            sales.addField(QString::fromLatin1(f), FT::String, 100);
        sales.addField(QStringLiteral("salesdate"), FT::Date);
        for (const char *f : {"subtotal", "discount", "tax", "freight", "total"})
            sales.addField(QString::fromLatin1(f), FT::FixedPoint);
        for (const char *f : {"productid", "productname", "unit"})
            detail.addField(QString::fromLatin1(f), FT::String, 100);
        for (const char *f : {"qty", "price", "discount", "subtotal"})
            detail.addField(QString::fromLatin1(f), FT::Float);
        sales.open();
        detail.open();
        double subtotal = 0;
        for (int i = 1; i <= lines; ++i) {
            detail.append();
            detail.fieldByName(QStringLiteral("productid"))->setValue(QStringLiteral("BRG-%1").arg(i, 3, 10, QChar('0')));
            detail.fieldByName(QStringLiteral("productname"))->setValue(QStringLiteral("Ballpoint pen blue %1").arg(i));
            detail.fieldByName(QStringLiteral("unit"))->setValue(QStringLiteral("box"));
            detail.fieldByName(QStringLiteral("qty"))->setValue(2);
            detail.fieldByName(QStringLiteral("price"))->setValue(12500);
            detail.fieldByName(QStringLiteral("discount"))->setValue(0);
            detail.fieldByName(QStringLiteral("subtotal"))->setValue(25000);
            detail.post();
            subtotal += 25000;
        }
        sales.append();
        auto set = [this](const char *f, const QVariant &v) { sales.fieldByName(QString::fromLatin1(f))->setValue(v); };
        set("salesid", QStringLiteral("SI/2024/0042"));
        set("customername", QStringLiteral("PT Maju Jaya"));
        set("customeraddress", QStringLiteral("Jl. Merdeka 17, Bandung"));
        set("salesmanname", QStringLiteral("Budi"));
        set("currency", QStringLiteral("IDR"));
        set("notes", QStringLiteral("Payment within 30 days"));
        set("salesdate", QDate(2024, 3, 5));
        set("subtotal", subtotal);
        set("discount", 5000);
        set("tax", subtotal * 0.11);
        set("freight", 15000);
        set("total", subtotal - 5000 + subtotal * 0.11 + 15000);
        sales.post();
        sources.adddatasource(&salessource);
        sources.adddatasource(&detailsource);
    }
};

}  // namespace enginetest
