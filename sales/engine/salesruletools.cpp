// The rule helpers shared by the sales document and the rental pricing.
#include "sales/engine/salesruletools.h"

#include "sales/engine/fieldvalues.h"

#include <QDateTime>
#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "reporting/rules/kelvoevaluator.h"

namespace {

using namespace salesfields;

// Blanks go both outside and inside the quotes, and one pair of quotes is removed: " \" 12 \" "
// becomes "12".
QString unquoted(QString id)
{
    id = id.trimmed();
    // A lone quote both starts and ends the text; the length test leaves it as it is.
    if (id.size() >= 2 && id.startsWith(u'"') && id.endsWith(u'"'))
        id = id.mid(1, id.size() - 2).trimmed();
    return id;
}

// Only an empty text or exactly "0" counts as zero; "0.0" is an ordinary text.
bool zerotext(const QString &t) { return t.isEmpty() || t == QLatin1String("0"); }

} // namespace

// Order, duplicates and quotes are kept: "1; ;12;1" gives 1, 12, 1.
QStringList ruleids(const QString &list)
{
    QStringList ids;
    for (const QString &part : list.split(u';'))
        if (const QString id = part.trimmed(); !id.isEmpty())
            ids << id;
    return ids;
}

// Ids are compared as text, so "01" does not match "1" here, although find() reads both as 1.
bool ruleinlist(const QString &id, const QString &list)
{
    const QString wanted = unquoted(id);
    if (wanted.isEmpty())
        return false;
    for (const QString &part : list.split(u';'))
        if (unquoted(part) == wanted)
            return true;
    return false;
}

void truletable::load(kit::tmysqlconnection *connection, const QString &sql)
{
    rules_.clear();
    kit::SqlQuery q(QStringLiteral("sqlrules"), connection);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        tsalesrule r;
        r.category = static_cast<int>(num(&q, "category"));
        r.kind = static_cast<int>(num(&q, "kind"));
        r.formula = str(&q, "formula");
        r.productid = str(&q, "productid");
        r.unit = str(&q, "unit");
        r.departement = str(&q, "departement");
        // A repeated id keeps the row read last.
        rules_[static_cast<int>(num(&q, "id"))] = std::move(r);
    }
    // A result without rows also counts as loaded.
    loaded_ = true;
}

// The pointer leads into the map, so it must not be used after load() or clear(). A quoted id is
// no number here and finds nothing.
const tsalesrule *truletable::find(const QString &id) const
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    const auto it = rules_.find(n);
    return it == rules_.end() ? nullptr : &it->second;
}

void addlinerule(tlinerules &r, int kind, const QVariant &result, bool accumulate)
{
    // Set for a skipped kind too.
    r.applied = true;
    switch (kind) {
    case 0:
        // A price replaces the one before it even with accumulate.
        r.price = result.toDouble();
        break;
    case 1: {
        QString text = result.toString().trimmed();
        // Zero texts drop out of a joined text: "5" then "3" gives "5+3", "5" then "0" stays "5",
        // "0" then "3" gives "3".
        if (accumulate && !zerotext(r.text)) {
            if (!zerotext(text))
                r.text += u'+' + text;
        } else
            r.text = text;
        break;
    }
    case 2:
        r.discount = accumulate ? r.discount + result.toDouble() : result.toDouble();
        break;
    default:
        break; // read and skipped
    }
}

QVariant evaluateformula(rules::tkelvoevaluator &e, const QString &formula)
{
    e.setexpression(formula);
    e.evaluate();
    const rules::EvalValue &r = e.evalresult();
    // Tested before the types, so that no value stays distinct from a result of 0.
    if (r.isEmpty() || r.isNull())
        return {};
    if (r.isText())
        return r.toText();
    if (r.isBoolean())
        return r.toBool() ? 1.0 : 0.0;
    return r.toDouble();
}

void setformulavariable(rules::tkelvoevaluator &e, const QString &name, const QVariant &value)
{
    rules::EvalValue v;
    switch (value.typeId()) {
    case QMetaType::QString:
        v = rules::EvalValue::text(value.toString());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // an empty date stays 0, the day the day numbers count from
        v = rules::EvalValue::date(value.toDateTime().isValid() ? kit::dayNumberFromDateTime(value.toDateTime()) : 0);
        break;
    // For example, 06:00 is 21600000 ms, which gives 0.25.
    case QMetaType::QTime:
        // a time of day is the part of a day gone by
        v = rules::EvalValue::date(value.toTime().isValid() ? value.toTime().msecsSinceStartOfDay() / 86400000.0 : 0);
        break;
    // Numbers and booleans come here, and an invalid variant, which becomes 0.
    default:
        v = rules::EvalValue::real(value.toDouble());
        break;
    }
    try {
        e.setvariable(name, v);
    } catch (const std::exception &) {
        // a name this evaluator does not declare
    }
}

