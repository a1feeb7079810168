// Delimited text imported into typed fields: a file is read into rows or
// refused with teximerror. The rows written again read back
// the same. Every entry read as a value of a field of each type is a value
// that field holds (setting it raises nothing), and its text in an export
// reads back to the same value. An import that is refused leaves the
// dataset's rows as they were.
#include "app/langfile.h"
#include "dataentry/csvtext.h"
#include "dataentry/eximdata.h"
#include "fuzzsupport.h"
#include "kit/db/field.h"

#include <QCoreApplication>

#include <cmath>

namespace {

bool samevalue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QCoreApplication>();
    static const bool texts = (loadbuiltinlanguage(), true); // the refusals' texts
    (void)texts;
    using zfuzz::expect;
    if (size < 1)
        return 0;
    const QChar delimiter = delimiterofindex(data[0] % 5);
    const QString codepage = (data[0] & 8) ? QStringLiteral("CP1252") : QStringLiteral("UTF-8");
    const QByteArray bytes = zfuzz::bytes(data + 1, size - 1);
    tcsvtable file;
    try {
        file = parsecsv(decodetextfile(bytes, codepage), delimiter);
    } catch (const teximerror &e) {
        expect(!e.text().isEmpty(), "refusal without a message");
        return 0;
    }
    // written again, the rows read back the same
    QString text = csvline(file.columns, delimiter);
    for (const QStringList &row : file.rows)
        text += csvline(row, delimiter);
    tcsvtable back;
    try {
        back = parsecsv(text, delimiter);
    } catch (const teximerror &e) {
        zfuzz::broken("written rows are refused", e.text().toStdString() + "\n" + text.toStdString());
    }
    expect(back.columns == file.columns && back.rows == file.rows, "written rows read back otherwise",
           text.toStdString());

    static const kit::FieldType types[] = {kit::FieldType::Integer,  kit::FieldType::LargeInt,
                                           kit::FieldType::Float,    kit::FieldType::FixedPoint,
                                           kit::FieldType::Boolean,  kit::FieldType::Date,
                                           kit::FieldType::Time,     kit::FieldType::DateTime,
                                           kit::FieldType::String};
    kit::DataSet ds(QStringLiteral("sqlfuzz"));
    std::vector<kit::Field *> fields;
    for (size_t i = 0; i < std::size(types); ++i)
        fields.push_back(ds.addField(QStringLiteral("f%1").arg(i), types[i], 200));
    ds.open();
    ds.append();
    fields.back()->setValue(QStringLiteral("kept"));
    ds.post();

    int cells = 0;
    for (const QStringList &row : file.rows) {
        for (const QString &entry : row) {
            if (++cells > 64)
                break;
            for (kit::Field *f : fields) {
                QVariant v;
                try {
                    v = eximtextvalue(*f, entry);
                } catch (const teximerror &) {
                    continue;
                }
                QVariant held;
                try {
                    held = f->coerce(v);
                } catch (const kit::DataSetError &e) {
                    zfuzz::broken("an entry read for a field is no value of it",
                                  (entry + QStringLiteral(": ") + e.text()).toStdString());
                }
                const QString out = eximvaluetext(*f, held);
                QVariant again;
                try {
                    again = f->coerce(eximtextvalue(*f, out));
                } catch (const std::exception &e) {
                    zfuzz::broken("an exported value does not read back", out.toStdString() + ": " + e.what());
                }
                expect(samevalue(again, held), "an exported value reads back otherwise",
                       (entry + QStringLiteral(" -> ") + out).toStdString());
            }
        }
    }

    // the whole file into the fields, column c into field c
    std::vector<teximcolumn> columns;
    for (int c = 0; c < file.columns.size() && c < int(fields.size()); ++c)
        columns.push_back({c, c});
    try {
        importdelimited(ds, file, 0, int(file.rows.size()), columns, false);
    } catch (const teximerror &) {
        expect(ds.recordCount() == 1, "a refused import changed the rows");
        ds.first();
        expect(fields.back()->asString() == QStringLiteral("kept"), "a refused import changed a row");
    }
    return 0;
}
