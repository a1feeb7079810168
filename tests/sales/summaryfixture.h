#pragma once
// The sales module with the three sales summaries the rule formulas read
// (by supplier, factory and brand) kept in datasets of the test, as the
// shared data module keeps them for the window.
#include "consumefixture.h"

#include <memory>
#include <string>
#include <vector>

namespace ztest {

class SummaryDbTest : public ConsumeDbTest {
protected:
    void configure(tsalescontext &c) override
    {
        ConsumeDbTest::configure(c);
        const std::pair<kit::DataSet **, const char *> lists[] = {
            {&c.suppliersummary, "SupplierID"}, {&c.factorysummary, "FactoryID"}, {&c.brandsummary, "BrandID"}};
        for (const auto &[list, key] : lists) {
            summaries.push_back(std::make_unique<kit::DataSet>(QString::fromLatin1(key)));
            kit::DataSet *ds = summaries.back().get();
            ds->addField(QString::fromLatin1(key), kit::FieldType::String, 30);
            ds->addField(QStringLiteral("SalesTotal"), kit::FieldType::Float);
            ds->open();
            *list = ds;
        }
    }
    void total(int list, const char *id, double value)
    {
        kit::DataSet *ds = summaries.at(list).get();
        ds->append();
        ds->field(0)->setAsString(QString::fromLatin1(id));
        ds->field(1)->setAsFloat(value);
        ds->post();
    }
    // "id:qty:taxbase" of the extra-tax data, then "|" and "id=total" of
    // each summary
    std::string state()
    {
        std::string out;
        kit::DataSet *x = doc->sqlextrataxdata;
        for (x->first(); !x->eof(); x->next())
            out += (out.empty() ? "" : ",") + t(x, "id") + ":" + QString::number(f(x, "qty")).toStdString() + ":" +
                   QString::number(f(x, "taxbase")).toStdString();
        for (const auto &ds : summaries) {
            out += "|";
            for (ds->first(); !ds->eof(); ds->next())
                out += s(ds->field(0)->asString()) + "=" + QString::number(ds->field(1)->asFloat()).toStdString() + " ";
        }
        return out;
    }
    std::vector<std::unique_ptr<kit::DataSet>> summaries;
};

} // namespace ztest
