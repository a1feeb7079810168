// Helpers of the expression-language tests: a readable form of a value, an
// in-memory dataset, and one-line evaluation.
#pragma once

#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluator.h"

#include <string>
#include <vector>

namespace rulestest {

// Kind code and payload (doubles to 15 digits), e.g. "20:42", "5:2.5", "256:abc".
inline std::string describe(const rules::EvalValue &v)
{
    using rules::EvalKind;
    QString payload;
    // Empty and Null leave the payload blank, so they differ only by the code in front of the
    // colon.
    switch (v.kind()) {
    case EvalKind::Empty:
    case EvalKind::Null: break;
    case EvalKind::Single:
    case EvalKind::Double:
    // Fifteen digits drop the noise of the last bits: 0.1 + 0.2 reads 0.3, not
    // 0.30000000000000004.
    case EvalKind::Date: payload = QString::number(v.rawDouble(), 'g', 15); break;
    case EvalKind::Boolean: payload = v.rawBool() ? "true" : "false"; break;
    case EvalKind::Text:
    case EvalKind::WideText: payload = v.rawText(); break;
    case EvalKind::ByteArray: payload = QString::fromLatin1(v.rawBytes().toHex()); break;
    case EvalKind::UInt64: payload = QString::number(v.rawUInt()); break;
    default: payload = QString::number(v.rawInt()); break;
    }
    // With the code in front, values of different kinds compare unequal even when their payloads
    // read the same, as an integer 2 and a real 2 do.
    return std::to_string(v.code()) + ":" + payload.toStdString();
}

// The result, or "error:" and the report's first line.
inline rules::EvalValue evalOnce(const QString &expr)
{
    // The evaluator is new for each call, so no variable or data source is set, and an EvalError
    // goes on to the caller.
    rules::tkelvoevaluator ev;
    ev.setexpression(expr);
    ev.evaluate();
    return ev.evalresult();
}

inline QString evalErrorWith(rules::tkelvocustomevaluator &ev, const QString &expr)
{
    ev.setexpression(expr);
    try {
        ev.evaluate();
    } catch (const rules::EvalError &e) {
        return e.message();
    }
    // This marker lets a test that expects an error fail by comparison when the expression
    // succeeds.
    return QStringLiteral("(no error)");
}

inline QString evalError(const QString &expr)
{
    rules::tkelvoevaluator ev;
    return evalErrorWith(ev, expr);
}

class MemoryDataset : public rules::EvalDataset
{
public:
    std::vector<QString> fields;
    std::vector<std::vector<rules::EvalValue>> rows;
    int current = 0;

    int fieldCount() const override { return int(fields.size()); }
    QString fieldName(int f) const override { return fields[size_t(f)]; }
    rules::EvalValue fieldValue(int f) const override
    {
        // An empty dataset gives null here. Otherwise current must be a valid row, since neither
        // this method nor setCurrentRecord checks it.
        return rows.empty() ? rules::EvalValue::null() : rows[size_t(current)][size_t(f)];
    }
    int recordCount() const override { return int(rows.size()); }
    rules::EvalValue recordValue(int r, int f) const override { return rows[size_t(r)][size_t(f)]; }
    void setCurrentRecord(int r) override { current = r; }
};

class MemoryDataSource : public rules::EvalDataSource, public MemoryDataset
{
public:
    MemoryDataSource(QString name, std::vector<QString> f, std::vector<std::vector<rules::EvalValue>> r)
        : m_name(std::move(name))
    {
        // These members belong to a base class, so the initializer list cannot name them.
        fields = std::move(f);
        rows = std::move(r);
    }
    QString name() const override { return m_name; }
    // The object is its own dataset, so the pointer is good only as long as the source lives. The
    // cast is needed because the method is const but the caller may move the current record.
    rules::EvalDataset *dataset() const override { return const_cast<MemoryDataSource *>(this); }

private:
    QString m_name;
};

}  // namespace rulestest
