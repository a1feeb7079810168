// Every shipped report printout filled with the largest figures a rupiah
// shop's books hold: each line amount 9,999,999,999.99, totals up to
// 999,999,999,999.99, whole dates and moments. No cell of any page is cut
// with an ellipsis when the pages are painted.
#include "enginetestutil.h"

#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoglob.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <map>
#include <memory>

#include <gtest/gtest.h>
#include "support/testpaths.h"

namespace {

using namespace enginetest;

// A query whose records are rows kept in memory, whatever its parameter;
// a master-detail report can requery it for every master row.
class FixtureQuery : public kit::SqlQuery
{
public:
    // The statement is never run for rows; it only has to name the parameter, so that a detail
    // query can be given its master's key.
    FixtureQuery(const QString &name, const QString &param) : kit::SqlQuery(name)
    {
        setSql(QStringLiteral("select * from t where k = :") + param);
    }
    // Values stand in the order in which the fields were added, and they have to be in place
    // before the query is opened.
    std::vector<QVariantList> rows;

protected:
    // Runs on each opening, so a requery gives the same rows again. Values beyond the number of
    // fields are ignored, and fields beyond the row's end keep what a new record holds.
    void doOpen() override
    {
        for (const QVariantList &row : rows) {
            Record &r = appendLoaded();
            for (int i = 0; i < row.size() && i < fieldCount(); ++i)
                recordValues(r)[size_t(i)] = row[i];
        }
    }
};

// What a field of a template holds, told by the cell's format and the
// field's name.
enum class Kind { text, amount, quantity, date, moment };

// The tests run in order of precedence, and the first match wins. A field named qty with a format
// starting with # is a quantity, not an amount, because its name is checked first. A field that
// matches nothing is text. The patterns are in lower case and match case exactly.
Kind kindof(const QString &field, const QString &format)
{
    static const QRegularExpression quantity(QStringLiteral(
        "qty|^invin$|^invout$|sumrecorder|sumphysical|reorder|^maximum$|usefullife|^age$|numberof|salesavg|"
        "salesrequirement|^inventorybalance$|^quantity$|^qtyfrom$|^percent$"));
    static const QRegularExpression price(QStringLiteral("^(creditlimit|costprice|salesprice\\d)$"));
    static const QRegularExpression date(QStringLiteral("date$|^adate$|daterequest"));
    static const QRegularExpression moment(QStringLiteral("time"));
    if (quantity.match(field).hasMatch())
        return Kind::quantity;
    if (format.startsWith(u'#') || price.match(field).hasMatch())
        return Kind::amount;
    if (format == QLatin1String("dd-mm-yyyy") || date.match(field).hasMatch())
        return Kind::date;
    if (format.startsWith(QLatin1String("hh")) || moment.match(field).hasMatch())
        return Kind::moment;
    return Kind::text;
}

// Reads the quoted value of a template line, with doubled quotes made single. In "DataField =
// 'qty'" the separator is found at 9, so the value starts at 13 and has 17 - 9 - 5 = 3 characters.
// A line without a complete quoted value gives an empty string.
QString quoted(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1String(" = '"));
    if (at < 0 || !line.endsWith(u'\''))
        return {};
    return line.mid(at + 4, line.size() - at - 5).replace(QLatin1String("''"), QLatin1String("'"));
}

// The datasources a template reads, each with its fields and their kinds,
// filled with rows of the largest figures.
struct Fixture {
    // The ordered map matters: the fields are added to a query and the row values are filled in by
    // walking the same map, so both have the same order.
    std::map<QString, std::map<QString, Kind>> fields; // by datasource, lower case
    std::map<QString, QString> params, keys;           // detail parameter, master key field
    QStringList masters;
    bool sums = false;
    // Each source points to its query and the list points to the sources. Members are destroyed in
    // reverse order, so whatever is pointed to goes last.
    std::vector<std::unique_ptr<FixtureQuery>> queries;
    std::vector<std::unique_ptr<tkelvodatasource>> sources;
    rules::tkelvodatasources list;

    // Goes through the template line by line and gathers a cell's properties until the cell's
    // bottom border line closes it. The result depends on the order of lines in the template:
    // source, field and format have to come before that border line.
    explicit Fixture(const QString &text)
    {
        static const QRegularExpression inexpression(QStringLiteral("\\b(ds\\w+)\\.(\\w+)"));
        QString source, field, format, expression;
        for (const QString &raw : text.split(u'\n')) {
            const QString line = raw.trimmed();
            if (line == QLatin1String("item")) {
                source.clear(), field.clear(), format.clear(), expression.clear();
            } else if (line.startsWith(QLatin1String("DataSource = "))) {
                source = quoted(line).toLower();
            } else if (line.startsWith(QLatin1String("DataField = "))) {
                field = quoted(line);
            } else if (line.startsWith(QLatin1String("Format = "))) {
                format = quoted(line);
            } else if (line.startsWith(QLatin1String("Expression = "))) {
                expression = quoted(line);
            } else if (line.startsWith(QLatin1String("Report_Content.Master.DataSource = "))) {
                masters << quoted(line).toLower();
            } else if (line.startsWith(QLatin1String("Report_Content.Master.KeyField = "))) {
                // The key belongs to the master named last, so a master's DataSource line has to
                // come before its KeyField line.
                keys[masters.value(masters.size() - 1)] = quoted(line);
            } else if (line.startsWith(QLatin1String("Report_Content.Detail_Data.DataSource = "))) {
                source = quoted(line).toLower();
            } else if (line.startsWith(QLatin1String("Report_Content.Detail_Data.Param = "))) {
                params[source] = quoted(line);
            } else if (line.startsWith(QLatin1String("SummaryType = st_Sum"))) {
                sums = true;
            } else if (line.startsWith(QLatin1String("Border_Bottom_LineStyle"))) {
                // The cell is entered only now, when its format is known. emplace keeps the first
                // kind found for a field, so a later cell with another format does not change it.
                if (!source.isEmpty() && !field.isEmpty())
                    fields[source].emplace(field, kindof(field, format));
                // A calculated cell names its fields in the expression. An expression such as
                // "dsitems.qty * dsitems.price" yields two fields of dsitems, both judged with the
                // format of this one cell.
                for (auto m = inexpression.globalMatch(expression); m.hasNext();) {
                    const auto hit = m.next();
                    fields[hit.captured(1).toLower()].emplace(hit.captured(2), kindof(hit.captured(2), format));
                }
            }
        }
        // A key field may link master and detail without being printed anywhere, so it is added
        // here. If a cell has already given it a kind, that one stays.
        for (const auto &[master, key] : keys)
            fields[master].emplace(key, Kind::text);
        for (auto &[name, kinds] : fields) {
            auto q = std::make_unique<FixtureQuery>(name, params.count(name) ? params[name] : QStringLiteral("pid"));
            for (const auto &[f, k] : kinds)
                q->addField(f, k == Kind::amount || k == Kind::quantity ? kit::FieldType::Float
                               : k == Kind::date                        ? kit::FieldType::Date
                               : k == Kind::moment                      ? kit::FieldType::DateTime
                                                                        : kit::FieldType::String,
                            40);
            // A hundred lines add up to the largest total; a page of
            // masters then holds one, so that its sums stay within it.
            const int rows = !sums ? 2 : masters.contains(name) ? 1 : 100;
            // A hundred times 9,999,999,999.99 is 999,999,999,999.00, just under the largest
            // total. Without sums two rows per source are enough.
            for (int r = 0; r < rows; ++r) {
                QVariantList row;
                for (const auto &[f, k] : kinds) {
                    switch (k) {
                    case Kind::amount: row << 9999999999.99; break;
                    // A quantity of one keeps a product of quantity and price at the largest line
                    // amount.
                    case Kind::quantity: row << 1.0; break;
                    case Kind::date: row << QDate(2026, 12, 31); break;
                    case Kind::moment: row << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)); break;
                    // The remainder keeps every text at two characters, from A0 to A9, so only
                    // figures and dates put the widths to the test.
                    case Kind::text: row << QStringLiteral("A%1").arg(r % 10); break;
                    }
                }
                q->rows.push_back(row);
            }
            q->open();
            // The source takes the plain pointer before the query moves into its list; moving a
            // unique_ptr leaves the object where it is.
            sources.push_back(std::make_unique<tkelvodatasource>(name, q.get()));
            list.adddatasource(sources.back().get());
            queries.push_back(std::move(q));
        }
    }
};

// A painter's canvas that keeps every text it draws with an ellipsis.
class EllipsisCatcher : public QPainterCanvas
{
public:
    using QPainterCanvas::QPainterCanvas;
    QStringList cut;
    void drawString(const QPointF &baseline, const QString &text) override
    {
        // The painted text is the evidence: a cell too narrow for its content is drawn with this
        // character at the cut. The text is still passed on, so the canvas paints as usual.
        if (text.contains(QChar(0x2026)))
            cut << text;
        QPainterCanvas::drawString(baseline, text);
    }
};

TEST(ShippedPrintouts, LargestAmountsTotalsAndDatesPrintWhole)
{
    const QDir dir(zomreltest::sourcePath("/data/report"));
    const QStringList files = dir.entryList({QStringLiteral("*.kvo")}, QDir::Files);
    // Guards against a wrong or nearly empty folder, with which the loop would pass without having
    // looked at much.
    ASSERT_GT(files.size(), 200);
    const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS");
    // Serves only as a surface to paint on. It is not cleared between pages, since the texts are
    // examined and not the pixels.
    QImage image(1200, 1200, QImage::Format_ARGB32);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Fixture fixture(QString::fromUtf8(f.readAll()));
        // The language is a setting of the whole engine and follows the file's name, so it is
        // returned to English after the loop.
        rules::setenginelanguage(name.endsWith(QLatin1String("-ID.kvo")) ? QStringLiteral("id") : QStringLiteral("en"));
        TKelvo kelvo;
        kelvo.setDataSources(&fixture.list);
        // The windows' report variables: the balances at their largest,
        // a running balance's opening such that it stays within a total.
        for (const auto &[variable, amount] : std::initializer_list<std::pair<const char *, double>>{
                 {"BeginningBalance", 900000000000.0},
                 {"EndingBalance", 999999999999.99},
                 {"BeginningBalanceCash", 999999999999.99},
                 {"EndingBalanceCash", 999999999999.99}})
            kelvo.setreportvariable(QString::fromLatin1(variable), rules::EvalValue::real(amount));
        const double day = datetimetoreal(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        for (const char *variable : {"FromDate", "ToDate", "AsOfDate"})
            kelvo.setreportvariable(QString::fromLatin1(variable), rules::EvalValue::date(day));
        for (const char *variable : {"Currency", "Division", "companyname"})
            kelvo.setreportvariable(QString::fromLatin1(variable), rules::EvalValue::text(QStringLiteral("IDR")));
        kelvo.PrintDestination = pd_Text;
        SaveAnswer cancel; // no file: the pages are looked at in the store
        // Loading comes after the sources and variables are set, and the run itself follows. Its
        // result is not checked, because the cancelled save makes it false although the pages are
        // built.
        kelvo.setreportfilename(dir.filePath(name));
        kelvo.executereport(false);
        ASSERT_GT(kelvo.metapagecount(), 0);
        QStringList cut;
        for (int i = 0; i < kelvo.metapagecount(); ++i) {
            // A new painter for every page starts with fresh settings, so no font or clipping
            // carries over from the page before.
            QPainter painter(&image);
            EllipsisCatcher canvas(painter);
            paintmetapage(canvas, i, 1.0, kelvo.metapages());
            cut << canvas.cut;
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1String(" | ")).toStdString();
        // Pictures are written only when the environment variable names a folder, and then only
        // for the first page of each printout.
        if (!shots.isEmpty())
            renderpageimage(kelvo.metapages(), 0, 1.5).save(QString::fromLocal8Bit(shots) + u'/' + name + ".png");
    }
    rules::setenginelanguage(QStringLiteral("en"));
}

} // namespace
