#include "admin/sqlbackup.h"

#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sqltokens.h"
#include "admin/userrights.h"
#include "admin/upgradesteps.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlscript.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <set>

namespace {

// Rows of one insert statement, rows of one page read from the server.
constexpr int statementrows = 50;
constexpr int pagerows = 1000;
// How long a restore waits for other sessions to let go of the target's tables.
constexpr int replacewaitseconds = 30;

// A result the caller owns, freed with the object.
class tresult {
public:
    explicit tresult(MYSQL_RES *r) : r_(r) {}
    ~tresult()
    {
        if (r_)
            kit::mysqlapi().mysql_free_result(r_);
    }
    tresult(const tresult &) = delete;
    tresult &operator=(const tresult &) = delete;
    MYSQL_RES *get() const { return r_; }

private:
    MYSQL_RES *r_;
};

tresult query(kit::tmysqlconnection &c, const QByteArray &sql)
{
    MYSQL_RES *r = c.execute(sql, true).result;
    if (!r)
        throw kit::DatabaseError(c.name() + QStringLiteral(": no result from query: ") + QString::fromUtf8(sql));
    return tresult(r);
}

// The first column of the first row ("" without a row or for NULL).
QByteArray firstvalue(kit::tmysqlconnection &c, const QByteArray &sql, int column = 0)
{
    const tresult r = query(c, sql);
    MYSQL_ROW row = kit::mysqlapi().mysql_fetch_row(r.get());
    if (!row || int(kit::mysqlapi().mysql_num_fields(r.get())) <= column || !row[column])
        return {};
    const unsigned long *len = kit::mysqlapi().mysql_fetch_lengths(r.get());
    return QByteArray(row[column], int(len[column]));
}

QByteArray ident(const QString &name) { return quoteidentifier(name).toUtf8(); }

// A connection of its own to the server of `c` with the same account; texts
// in full UTF-8, results stored.
std::unique_ptr<kit::tmysqlconnection> ownconnection(const kit::tmysqlconnection &c, const QString &name)
{
    auto o = std::make_unique<kit::tmysqlconnection>(name);
    o->HostName = c.HostName;
    o->port = c.port;
    o->UserName = c.UserName;
    o->Password = c.Password;
    o->DatabaseName = c.DatabaseName;
    o->options = c.options | kit::myo_storeresult | kit::myo_nopreparedstatements;
    o->ssl_key = c.ssl_key;
    o->ssl_cert = c.ssl_cert;
    o->ssl_ca = c.ssl_ca;
    o->ssl_capath = c.ssl_capath;
    o->ssl_cipher = c.ssl_cipher;
    o->CharSet = QStringLiteral("utf8mb4");
    o->open();
    o->setChangeLog(false);
    return o;
}

// The session settings backup and restore agree on: texts escaped with
// backslashes (so a line end in a text never reaches the file as a line
// end), date-times of TIMESTAMP columns in UTC (no hour lost or doubled at a
// change of daylight saving time) and, for loading, a stored 0 in an
// auto-increment column kept as 0.
void agreesession(kit::tmysqlconnection &c, bool loading)
{
    QStringList modes =
        QString::fromUtf8(firstvalue(c, "select @@session.sql_mode")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    modes.removeAll(QStringLiteral("NO_BACKSLASH_ESCAPES"));
    if (loading && !modes.contains(QStringLiteral("NO_AUTO_VALUE_ON_ZERO")))
        modes << QStringLiteral("NO_AUTO_VALUE_ON_ZERO");
    c.execute("SET SESSION sql_mode=" + c.quotestatement(modes.join(QLatin1Char(',')).toUtf8()));
    c.execute("SET SESSION time_zone='+00:00'");
}

QByteArray hexliteral(const char *data, unsigned long length)
{
    return "x'" + QByteArray::fromRawData(data, int(length)).toHex().toUpper() + '\'';
}

// "12.500" -> "12.5", "3.00" -> "3", "-0.10" -> "-0.1"; no rounding.
QByteArray decimaltext(QByteArray t)
{
    if (!t.contains('.') || t.contains('e') || t.contains('E'))
        return t;
    int end = int(t.size());
    while (end > 0 && t.at(end - 1) == '0')
        --end;
    if (end > 0 && t.at(end - 1) == '.')
        --end;
    t.truncate(end);
    return t;
}

QByteArray floattext(const char *data, unsigned long length)
{
    double d = 0;
    const auto read = std::from_chars(data, data + length, d);
    if (read.ec != std::errc() || read.ptr != data + length)
        return QByteArray(data, int(length)); // as the server wrote it
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, int(written.ptr - buf));
}

class tbackupfile {
public:
    // The file holds the company's stored passwords: only its owner may
    // read it, also when it replaces an older one.
    explicit tbackupfile(const QString &name) : file_(name)
    {
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate, owner) || !file_.setPermissions(owner))
            fail();
    }
    void write(const QByteArray &b)
    {
        if (file_.write(b) != b.size())
            fail();
    }
    void close()
    {
        if (!file_.flush())
            fail();
        file_.close();
    }

private:
    [[noreturn]] void fail()
    {
        throw kit::DatabaseError(
            QStringLiteral("Can not write the backup file %1: %2").arg(file_.fileName(), file_.errorString()));
    }
    QFile file_;
};

// The rows of `table` as insert statements, page by page.
void writerows(kit::tmysqlconnection &c, tbackupfile &out, const QString &table)
{
    const auto &api = kit::mysqlapi();
    const qint64 total = firstvalue(c, "select count(*) as total from " + ident(table)).toLongLong();
    const qint64 pages = total / pagerows + (total % pagerows > 0 ? 1 : 0);
    if (pages == 0)
        return;
    // Pages in the order of the primary key: without an order the server may
    // read one page by one index and the next by another, and rows would be
    // written twice or not at all.
    QByteArray order;
    for (const QStringList &k : queryrows(c, "show keys from " + ident(table) + " where Key_name='PRIMARY'"))
        order += (order.isEmpty() ? " order by " : ",") + ident(k.value(4));
    // The users' stored passwords are read by no company role: they come
    // from the company's routine and take the column's place.
    QByteArray columns = "*";
    QHash<QString, QString> passwords;
    const bool users = table == QLatin1String("users");
    if (users) {
        passwords = storeduserpasswords(c);
        columns.clear();
        for (const QStringList &col : catalogrows(c, "select column_name from information_schema.columns where "
                                                     "table_schema=database() and table_name='users' "
                                                     "order by ordinal_position",
                                                  QStringLiteral("the columns of table users")))
            columns += (columns.isEmpty() ? "" : ",") +
                       (col.value(0) == QLatin1String("userpassword") ? QByteArray("space(0) as userpassword")
                                                                       : ident(col.value(0)));
    }
    QByteArray line;
    for (qint64 p = 0; p < pages; ++p) {
        const tresult page = query(c, "select " + columns + " from " + ident(table) + order + " limit " +
                                          QByteArray::number(p * pagerows) + ", " + QByteArray::number(pagerows));
        const qint64 count = qint64(api.mysql_num_rows(page.get()));
        if (count == 0)
            continue;
        const unsigned columns = api.mysql_num_fields(page.get());
        const MYSQL_FIELD *fields = api.mysql_fetch_fields(page.get());
        QByteArray header = "insert into " + table.toUtf8() + " (";
        for (unsigned k = 0; k < columns; ++k)
            header += (k ? "," : "") + QByteArray(fields[k].name, int(fields[k].name_length));
        header += ") values \r\n";
        out.write(header);
        int idcolumn = -1, passwordcolumn = -1;
        for (unsigned k = 0; users && k < columns; ++k) {
            const QByteArray name(fields[k].name, int(fields[k].name_length));
            if (name == "id")
                idcolumn = int(k);
            else if (name == "userpassword")
                passwordcolumn = int(k);
        }
        int sinceheader = 0;
        for (qint64 r = 0; r < count; ++r) {
            MYSQL_ROW row = api.mysql_fetch_row(page.get());
            const unsigned long *lengths = api.mysql_fetch_lengths(page.get());
            line = "(";
            for (unsigned k = 0; k < columns; ++k) {
                if (k)
                    line += ',';
                if (int(k) == passwordcolumn && idcolumn >= 0) {
                    const auto stored =
                        passwords.constFind(QString::fromUtf8(row[idcolumn], int(lengths[idcolumn])));
                    const QByteArray value = stored == passwords.constEnd() ? QByteArray() : stored->toUtf8();
                    line += fieldtosqlvalue(c, fields[k], stored == passwords.constEnd() ? nullptr : value.constData(),
                                            static_cast<unsigned long>(value.size()));
                } else
                    line += fieldtosqlvalue(c, fields[k], row[k], lengths[k]);
            }
            line += ')';
            ++sinceheader;
            if (r == count - 1)
                line += ";\r\n";
            else if (sinceheader == statementrows) {
                line += ";\r\n" + header;
                sinceheader = 0;
            } else
                line += ",\r\n";
            out.write(line);
        }
    }
}

// Reads a file line by line; a line ends at CR, LF or CR LF.
class tlinereader {
public:
    explicit tlinereader(const QString &name) : file_(name)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw kit::DatabaseError(QStringLiteral("Can not read the file %1: %2").arg(name, file_.errorString()));
    }
    void rewind()
    {
        if (!file_.seek(0))
            fail();
        buf_.clear();
        pos_ = 0;
        eof_ = false;
    }
    // The next line without its end; false when no whole line is left
    // (tail() then holds the text after the last line end).
    bool next(QByteArray &line)
    {
        for (;;) {
            qsizetype i = pos_;
            while (i < buf_.size() && buf_.at(i) != '\r' && buf_.at(i) != '\n')
                ++i;
            // A CR at the end of the buffer may be the first half of CR LF.
            if (i < buf_.size() && (buf_.at(i) == '\n' || i + 1 < buf_.size() || eof_)) {
                line = buf_.mid(pos_, i - pos_);
                pos_ = i + 1;
                if (buf_.at(i) == '\r' && pos_ < buf_.size() && buf_.at(pos_) == '\n')
                    ++pos_;
                return true;
            }
            if (eof_)
                return false;
            fill();
        }
    }
    QByteArray tail() const { return buf_.mid(pos_); }

private:
    void fill()
    {
        buf_.remove(0, pos_);
        pos_ = 0;
        char chunk[1 << 16];
        const qint64 n = file_.read(chunk, sizeof chunk);
        if (n < 0)
            fail();
        if (n == 0)
            eof_ = true;
        buf_.append(chunk, n);
    }
    [[noreturn]] void fail()
    {
        throw kit::DatabaseError(
            QStringLiteral("Can not read the file %1: %2").arg(file_.fileName(), file_.errorString()));
    }
    QFile file_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool eof_ = false;
};

// Whether a text holds anything the server would run (not only blanks and
// comments; text inside an unclosed quote counts).
bool holdscode(const QByteArray &text)
{
    try {
        const kit::SqlScript s = kit::splitSqlScript(std::string_view(text.constData(), size_t(text.size())));
        return !s.statements.empty() || !s.rest.empty();
    } catch (const kit::SqlScriptError &) {
        return true;
    }
}

[[noreturn]] void damaged(const QString &filename, qint64 line)
{
    throw tbackuprefusal(QStringLiteral("str_backupdamaged"), QStringLiteral("%1 (line %2)").arg(filename).arg(line));
}

// The statements of a backup file as the restore runs them: lines are read
// (line ends dropped, empty lines skipped) and joined with nothing between
// them until one ends with ";"; the joined text is cut into statements.
// each(statement, file line on which it begins) runs for every statement in
// order, online(lines read) after every line. A statement that ends inside
// quoted text or a comment, and a file that ends inside a statement, are
// refused as damaged, naming the line where that statement began.
template <class Each, class Online>
void readbackupstatements(tlinereader &in, const QString &filename, Each each, Online online)
{
    QByteArray line, pending;
    // Where each file line begins within the pending text.
    std::vector<std::pair<qsizetype, qint64>> starts;
    auto lineat = [&starts](std::size_t offset) {
        auto it = std::upper_bound(starts.begin(), starts.end(), qsizetype(offset),
                                   [](qsizetype o, const std::pair<qsizetype, qint64> &s) { return o < s.first; });
        return it == starts.begin() ? starts.front().second : std::prev(it)->second;
    };
    qint64 number = 0;
    while (in.next(line)) {
        online(++number);
        if (line.isEmpty())
            continue;
        starts.emplace_back(pending.size(), number);
        pending += line;
        if (!line.endsWith(';'))
            continue;
        kit::SqlScript script;
        try {
            script = kit::splitSqlScript(std::string_view(pending.constData(), size_t(pending.size())));
        } catch (const kit::SqlScriptError &e) {
            damaged(filename, lineat(e.statementOffset()));
        }
        for (const kit::SqlStatement &st : script.statements)
            each(QByteArray::fromStdString(st.text), lineat(st.offset));
        pending.clear();
        starts.clear();
    }
    // A statement that no ";" closes is never run: the file was cut short
    // (or damaged), and loading only what came before would pass a part of
    // the company off as the whole.
    if (holdscode(pending))
        damaged(filename, starts.front().second);
    if (holdscode(in.tail()))
        damaged(filename, number + 1);
}

// The session values a restore changes on its connection, put back after.
class tsessionrestore {
public:
    explicit tsessionrestore(kit::tmysqlconnection &c)
        : c_(c), session_(c.sessionNumber()),
          saved_(firstvalue(c, "select concat_ws(0x09, @@session.sql_mode, @@session.time_zone, "
                               "@@session.foreign_key_checks, @@session.lock_wait_timeout)")
                     .split('\t'))
    {
    }
    ~tsessionrestore()
    {
        if (saved_.size() != 4 || !c_.connected() || c_.sessionNumber() != session_)
            return; // a new session has the server's defaults anyway
        try {
            c_.execute("SET SESSION sql_mode=" + c_.quotestatement(saved_.at(0)) + ", time_zone=" +
                       c_.quotestatement(saved_.at(1)) + ", foreign_key_checks=" + (saved_.at(2) == "0" ? "0" : "1") +
                       ", lock_wait_timeout=" + QByteArray::number(saved_.at(3).toLongLong()));
        } catch (const std::exception &) {
        }
    }
    tsessionrestore(const tsessionrestore &) = delete;
    tsessionrestore &operator=(const tsessionrestore &) = delete;

private:
    kit::tmysqlconnection &c_;
    quint64 session_;
    QList<QByteArray> saved_;
};

} // namespace

tbackuprefusal::tbackuprefusal(const QString &key, const QString &detail)
    : std::runtime_error((key + QLatin1Char(' ') + detail).toStdString()), key_(key), detail_(detail)
{
}

const QStringList &backuptables()
{
    static const QStringList tables =
        QStringLiteral(
            "company accountgroup account religions users userconfigrules usersconfig authorityrequest taxes authors "
            "shipments countries currencies salesdiscrules paymentdiscrules customergroup customer employeegroup "
            "employeelevel employee factories groupid division journal journaltrans journalclose logtransactions "
            "paymenttype suppliergroup supplier departement productbrand units salespointrewardrules "
            "salesproductdiscrules productgroup product productmanagement salesproductrewardrules purchaseexpenses "
            "purchaseorder purchaseorderdetail purchaseorderextratax purchaseorderexpensesdetail purchaseorderpayments "
            "purchaseorderpoint purchaseorderrewarddetail purchaserequisition purchaserequisitiondetail goodsreceipt "
            "goodsreceiptdetail beginbalpurchase purchase purchasedetail purchaseextratax purchaseexpensesdetail "
            "purchasepayments purchasepoint purchaserewarddetail receivablepayment salaries salariesrecord "
            "salesmangroup salesman servicedoergroup servicedoer salesexpenses salesquote salesquotedetail "
            "salesquoterewarddetail salesquoteextratax salesquotepoint salesquoteexpensesdetail salesquotepayments "
            "deliveryorder deliveryorderdetail beginbalsales sales salesdetail salesrewarddetail salesextratax "
            "salespoint salesexpensesdetail salespayments salesmancommrules salesmandetail salesorder "
            "salesorderdetail salesorderextratax salesorderrewarddetail salesorderexpensesdetail salesorderpayments "
            "salesorderpoint servicedoercommrules servicedoerdetail shipping trexpenses trproduct trrevenues "
            "rentproductstatus rentproductgroup rentproduct rentproducttrans customerguide productrentreserv "
            "discountdays holidays suppliergiro customergiro inventory stocklot stockunread salesbalance purchasebalance documentcount journalmonth journalmonthkept payablepayment "
            "payableadjust receivableadjust "
            "inventoryadjust inventoryadjustdetail inventorymoving inventorymovingdetail productpackage "
            "productassemble productassembledetail productdisassemble productdisassembledetail purchaseconsign "
            "purchaseconsigndetail purchaseconsignpayments salesconsign salesconsigndetail inventoryout "
            "inventoryoutdetail version excratehistories customernotes customernote salesmancommperiod "
            "salesmanrecords salesmanrecorddetail salesmancommvar employeesalaries salesmancommvarrecords "
            "customerpoint servicedoercommperiod servicedoerrecords servicedoerrecorddetail servicedoercommvar "
            "servicedoercommvarrecords salarypayments salaryperiod supplierdp customerdp fixedassetgroup fixedasset "
            "depreciationrecords savewitness general_log")
            .split(QLatin1Char(' '));
    return tables;
}

QByteArray fieldtosqlvalue(const kit::tmysqlconnection &c, const MYSQL_FIELD &field, const char *data,
                           unsigned long length)
{
    if (!data)
        return QByteArrayLiteral("NULL");
    switch (field.type) {
    case MYSQL_TYPE_NULL:
        return QByteArrayLiteral("NULL");
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return QByteArray(data, int(length));
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return decimaltext(QByteArray(data, int(length)));
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return floattext(data, length);
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return '\'' + QByteArray(data, int(length)) + '\'';
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return hexliteral(data, length);
    default:
        break;
    }
    // Character and byte strings, texts and blobs: bytes when the column's
    // character set is binary.
    if (field.charsetnr == 63)
        return hexliteral(data, length);
    return c.quotestatement(QByteArray::fromRawData(data, int(length)));
}

QString backupstatementproblem(QByteArrayView statement)
{
    const tsqltokens read = sqltokens(statement);
    if (!read.problem.isEmpty())
        return QStringLiteral("a statement that cannot be read: ") + QString::fromUtf8(read.problem);
    const std::vector<tsqltoken> &t = read.tokens;
    if (t.empty())
        return QStringLiteral("an empty statement");
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].issymbol(';'))
            return QStringLiteral("more than one statement");
        if (t[k].issymbol('.'))
            return QStringLiteral("a qualified name");
        if (t[k].isword("SELECT"))
            return QStringLiteral("a sub-query");
    }
    const size_t n = t.size();
    auto symbol = [&t, n](size_t k, char c) { return k < n && t[k].issymbol(c); };
    // The table a statement names at k, when it is one of a backup.
    auto table = [&t, n](size_t k) -> QString {
        if (k >= n || !t[k].isname())
            return QStringLiteral("a statement a backup does not hold");
        const QString name = QString::fromUtf8(t[k].text);
        if (!backuptables().contains(name))
            return QStringLiteral("no table of a backup: ") + name;
        return {};
    };
    if (t[0].isword("CREATE") && n > 1 && t[1].isword("TABLE")) {
        if (QString p = table(2); !p.isEmpty())
            return p;
        if (!symbol(3, '('))
            return QStringLiteral("a create statement without its columns");
        size_t k = 3;
        for (int depth = 0; k < n; ++k) {
            if (t[k].issymbol('('))
                ++depth;
            else if (t[k].issymbol(')') && --depth == 0)
                break;
        }
        if (k >= n)
            return QStringLiteral("a create statement without its columns");
        // The table options: "name=value" pairs as the server writes them,
        // on this server's own storage and in its own folders.
        for (++k; k < n; ++k) {
            const tsqltoken &o = t[k];
            if (o.kind == tsqltokenkind::symbol && !o.issymbol('=') && !o.issymbol(','))
                return QStringLiteral("a table option a backup does not hold: ") + QString::fromUtf8(o.text);
            if (o.isword("DIRECTORY") || o.isword("CONNECTION") || o.isword("UNION"))
                return QStringLiteral("a table option a backup does not hold: ") + QString::fromUtf8(o.text);
            if (o.isword("ENGINE")) {
                const size_t v = symbol(k + 1, '=') ? k + 2 : k + 1;
                if (v >= n || !(t[v].isword("InnoDB") || t[v].isword("Aria") || t[v].isword("MyISAM")))
                    return QStringLiteral("a table option a backup does not hold: ENGINE");
            }
        }
        return {};
    }
    if (t[0].isword("INSERT") && n > 1 && t[1].isword("INTO")) {
        if (QString p = table(2); !p.isEmpty())
            return p;
        const QString rows = QStringLiteral("an insert of anything but rows of values");
        // The column list.
        size_t k = 3;
        if (!symbol(k++, '('))
            return QStringLiteral("an insert without its column list");
        for (;;) {
            if (k >= n || !t[k++].isname())
                return QStringLiteral("an insert without its column list");
            if (!symbol(k, ','))
                break;
            ++k;
        }
        if (!symbol(k++, ')') || k >= n || !t[k++].isword("VALUES"))
            return rows;
        // One value: NULL, a number with or without its sign, quoted text
        // or bytes as x'..'.
        auto value = [&](size_t &k) {
            const bool sign = symbol(k, '-') || symbol(k, '+');
            if (sign)
                ++k;
            if (k >= n)
                return false;
            const tsqltoken &v = t[k];
            if (v.kind == tsqltokenkind::number) {
                ++k;
                return true;
            }
            if (sign)
                return false;
            if (v.isword("NULL") || (v.kind == tsqltokenkind::text && v.text.startsWith('\''))) {
                ++k;
                return true;
            }
            if (v.isword("x") && k + 1 < n) {
                const tsqltoken &b = t[k + 1];
                if (b.kind == tsqltokenkind::text && b.at == v.at + 1 && b.text.startsWith('\'') &&
                    std::all_of(b.text.begin() + 1, b.text.end() - 1,
                                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
                    k += 2;
                    return true;
                }
            }
            return false;
        };
        // Rows of values, separated by ",".
        for (;;) {
            if (!symbol(k++, '('))
                return rows;
            for (;;) {
                if (!value(k))
                    return rows;
                if (!symbol(k, ','))
                    break;
                ++k;
            }
            if (!symbol(k++, ')'))
                return rows;
            if (k == n)
                return {};
            if (!symbol(k++, ','))
                return rows;
        }
    }
    return QStringLiteral("a statement a backup does not hold");
}

void backupdatabase(const kit::tmysqlconnection &c, const tbackupoptions &o, const tbackupprogress &progress)
{
    if (o.filename.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_filenotempty"));
    const std::unique_ptr<kit::tmysqlconnection> own = ownconnection(c, QStringLiteral("wbackup"));
    agreesession(*own, false);
    own->execute("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    own->execute("START TRANSACTION WITH CONSISTENT SNAPSHOT");
    std::set<QString> present;
    for (const QStringList &r : queryrows(*own, "show full tables where table_type='BASE TABLE'"))
        present.insert(r.value(0));

    tbackupfile out(o.filename);
    if (progress)
        progress(0);
    const QStringList &tables = backuptables();
    for (int i = 0; i < tables.size(); ++i) {
        const QString &t = tables.at(i);
        if (present.count(t)) {
            out.write(firstvalue(*own, "show create table " + ident(t), 1) + ";\r\n");
            const bool leftout = (t == QLatin1String("general_log") && !o.generallogrows) ||
                                 (t == QLatin1String("logtransactions") && !o.logtransactionrows);
            if (!leftout)
                writerows(*own, out, t);
        }
        if (progress)
            progress(double(i + 1) / double(tables.size()));
    }
    out.close();
    own->execute("COMMIT");
}

void restoredatabase(kit::tmysqlconnection &c, const QString &filename, const QString &database, bool replace,
                     const tbackupprogress &progress)
{
    if (filename.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_filenotempty"));
    if (database.trimmed().isEmpty())
        throw tbackuprefusal(QStringLiteral("str_restoredbmsg"));
    checkdatabasename(database);
    tlinereader in(filename);
    const bool exists = databaseexists(c, database);
    if (exists && !replace)
        throw tbackuprefusal(QStringLiteral("str_dbexistsempty"), database);

    // The first pass counts the lines, for the progress, and checks every
    // statement: nothing runs unless the whole file holds only what a
    // backup writes.
    auto check = [&filename](const QByteArray &statement, qint64 line) {
        const QString problem = backupstatementproblem(statement);
        if (!problem.isEmpty())
            throw tbackuprefusal(QStringLiteral("str_backupstatement"),
                                 QStringLiteral("%1 (line %2): %3\n%4")
                                     .arg(filename)
                                     .arg(line)
                                     .arg(problem, QString::fromUtf8(statement.left(200))));
    };
    qint64 lines = 0;
    readbackupstatements(in, filename, check, [&lines](qint64 n) { lines = n; });
    in.rewind();

    const kit::ChangeLogOff logoff(c);

    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch(), 36) +
                          QString::number(QCoreApplication::applicationPid(), 36);
    const QString scratch = QStringLiteral("zrestore_") + stamp;
    const QString old = QStringLiteral("zreplaced_") + stamp;
    const QString previous = c.DatabaseName;
    auto drop = [&c](const QString &db) {
        try {
            c.execute("drop database if exists " + ident(db));
        } catch (const std::exception &) {
        }
    };
    c.execute("create database " + ident(scratch) + " default character set utf8mb4");
    QString made; // a database made for the replacement, until the rename
    try {
        tsessionrestore session(c);
        c.execute("use " + ident(scratch));
        c.execute("SET NAMES utf8mb4"); // the file is UTF-8, whatever the caller's connection speaks
        agreesession(c, true);
        c.execute("SET SESSION foreign_key_checks=0");
        // Another session that has the target's tables open in a transaction
        // (a workstation logged in to it) holds up the replacement: after a
        // while the restore gives up with the server's error rather than
        // freezing the window.
        c.execute("SET SESSION lock_wait_timeout=" + QByteArray::number(replacewaitseconds));
        if (progress)
            progress(0);
        double shown = 0;
        readbackupstatements(
            in, filename,
            [&](const QByteArray &statement, qint64 line) {
                check(statement, line); // the file may have changed since the first pass
                c.execute(statement);
            },
            [&](qint64 read) {
                if (progress && lines > 0) {
                    const double share = double(std::min(read, lines)) / double(lines);
                    if (share - shown >= 0.001 || read == lines) {
                        shown = share;
                        progress(share);
                    }
                }
            });
        // the amounts kept with the documents, from the rows restored
        zadmin::addkeptbalances(c, true);
        zadmin::addkeptcounts(c, true);
        zadmin::addjournalmonths(c, true);
        // the table of the accounts the company made, for a company's users
        // (a backup holds none: the routines mark them again once the
        // restored company is taken in)
        if (!queryrows(c, "show tables like 'users'").empty())
            zadmin::addcompanyaccounts(c);

        // The loaded tables take the target's place in one statement.
        QStringList moves;
        auto move = [&moves](const QString &from, const QString &to, const QString &table) {
            moves << quoteidentifier(from) + QLatin1Char('.') + quoteidentifier(table) + QStringLiteral(" to ") +
                         quoteidentifier(to) + QLatin1Char('.') + quoteidentifier(table);
        };
        const QByteArray basetables = " where table_type='BASE TABLE'";
        if (exists) {
            c.execute("create database " + ident(old));
            made = old;
            for (const QStringList &t : queryrows(c, "show full tables from " + ident(database) + basetables))
                move(database, old, t.value(0));
        } else {
            c.execute("create database " + ident(database) + " default character set utf8mb4");
            made = database;
        }
        for (const QStringList &t : queryrows(c, "show full tables from " + ident(scratch) + basetables))
            move(scratch, database, t.value(0));
        if (!moves.isEmpty())
            c.execute("rename table " + moves.join(QStringLiteral(", ")).toUtf8());
        made.clear(); // from here on the target is the restored one
        c.execute("use " + ident(database));
        c.DatabaseName = database;
        if (exists)
            drop(old);
        drop(scratch);
    } catch (...) {
        // Before the rename nothing of the target has changed: what was made
        // for it (an empty new database, or the empty one for its old
        // tables) goes with the scratch database.
        if (!made.isEmpty())
            drop(made);
        drop(scratch);
        try {
            if (c.connected() && !previous.isEmpty())
                c.execute("use " + ident(previous));
        } catch (const std::exception &) {
        }
        throw;
    }
    if (progress)
        progress(1);
}
