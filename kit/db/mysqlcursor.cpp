/*
 * Runs statements on a tmysqlconnection and turns the columns of their results into QVariant
 * values. A statement goes one of two ways: executeText sends finished text and reads rows as
 * text, while prepare, executePrepared and bindResult go through a MYSQL_STMT with bound buffers;
 * whether stmt_ is set decides the way in the methods that read results. After executing, describe
 * or takeDescription must supply the field definitions before loadField can be used, and each
 * fetch makes one row current. Both ways share the decimal and four-decimal rounding helpers, so a
 * DECIMAL column gives the same value in either. Client-library failures are raised through the
 * connection, which records them.
 */
#include "kit/db/mysqlcursor.h"
#include "kit/db/laterwrites.h"
#include "kit/db/statementhook.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstring>

namespace kit {

namespace {

// The text is passed with its length because column values are not treated as zero-terminated. The
// message quotes the value, as in "'12x' is not a valid integer".
[[noreturn]] void conversionError(const char *p, unsigned long len, const char *what)
{
    throw DatabaseError(QStringLiteral("'") + QString::fromUtf8(p, static_cast<int>(len)) +
                        QStringLiteral("' is not a valid ") + QLatin1String(what));
}

// Reads a whole number that must fill the text completely: "12x" or an empty text raises. A
// leading plus is skipped by hand because std::from_chars does not accept one.
qint64 readInt(const char *p, unsigned long len)
{
    qint64 v = 0;
    const char *b = p, *e = p + len;
    if (b < e && *b == '+')
        ++b;
    auto r = std::from_chars(b, e, v);
    // Values above the signed 64-bit range are read again as unsigned and keep their bit pattern,
    // so "18446744073709551615" comes back as -1. A negative number that is out of range raises,
    // since the unsigned read takes no minus sign.
    if (r.ec == std::errc::result_out_of_range) {
        quint64 u = 0;
        auto r2 = std::from_chars(b, e, u);
        if (r2.ec != std::errc() || r2.ptr != e)
            conversionError(p, len, "integer");
        return static_cast<qint64>(u);
    }
    if (r.ec != std::errc() || r.ptr != e)
        conversionError(p, len, "integer");
    return v;
}

double readFloat(const char *p, unsigned long len)
{
    // The server writes a point; anything that is not a digit, a sign or an
    // exponent letter is taken as the decimal separator.
    char buf[128];
    // The text is copied to a fixed buffer so that its separator can be replaced; 128 characters
    // or more are refused instead of being cut.
    if (len >= sizeof buf)
        conversionError(p, len, "floating point value");
    for (unsigned long i = 0; i < len; ++i) {
        const char c = p[i];
        buf[i] = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' ? c : '.';
    }
    const char *b = buf, *e = buf + len;
    if (b < e && *b == '+')
        ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v);
    // Besides a malformed number this catches a second separator: "1.2.3" stops at the second
    // point, so the end is not reached and the text raises.
    if (r.ec != std::errc() || r.ptr != e)
        conversionError(p, len, "floating point value");
    return v;
}

// Reads count digits at a fixed position. The separators between the parts are not looked at by
// this function, but a text that is too short or has a non-digit inside the part raises.
int part(const char *p, unsigned long len, unsigned long from, unsigned long count)
{
    if (from + count > len)
        conversionError(p, len, "date or time");
    int v = 0;
    for (unsigned long i = from; i < from + count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            conversionError(p, len, "date or time");
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Gives milliseconds from the fraction, cutting and not rounding: ".5" gives 500 and ".123987"
// gives 123. Without a fraction the result is 0.
int millis(const char *p, unsigned long len, unsigned long from)
{
    // optional ".ffffff" after the seconds
    if (from >= len || p[from] != '.')
        return 0;
    int v = 0, digits = 0;
    for (unsigned long i = from + 1; i < len && digits < 3; ++i, ++digits) {
        if (p[i] < '0' || p[i] > '9')
            break;
        v = v * 10 + (p[i] - '0');
    }
    // Pads a short fraction to three digits: ".25" leaves v at 25 after two digits and one more
    // step makes it 250.
    while (digits++ < 3)
        v *= 10;
    return v;
}

QDate readDate(const char *p, unsigned long len)
{
    const int y = part(p, len, 0, 4), m = part(p, len, 5, 2), d = part(p, len, 8, 2);
    // A zero in any of the three parts counts as no date, so "2024-00-10" gives a null QDate
    // without an error, while "2024-02-30" passes here and raises below.
    if (y == 0 || m == 0 || d == 0)
        return QDate(); // the zero date
    QDate date(y, m, d);
    if (!date.isValid())
        conversionError(p, len, "date");
    return date;
}

// Expects HH:MM:SS starting at position at, which lets the same code read a bare time (at 0) and
// the time within a date-time text (at 11).
QTime readTime(const char *p, unsigned long len, unsigned long at)
{
    const int h = part(p, len, at, 2), mi = part(p, len, at + 3, 2), s = part(p, len, at + 6, 2);
    return QTime(h, mi, s, millis(p, len, at + 8));
}

// (From 2^53 / 10000 up a double has no fourth decimal to round, and the
// ten-thousandths would leave a 64-bit integer.)
double roundFixed(double v)
{
    // Below the limit the product stays under 9.0e18, which a signed 64-bit integer (up to about
    // 9.22e18) can hold; larger values are returned unchanged.
    return std::fabs(v) >= 9.0e14 ? v : static_cast<double>(std::llround(v * 10000.0)) / 10000.0;
}

// A decimal text to four decimals from its own digits: the integer part and
// four decimals read exactly as ten-thousandths, the fifth decimal rounding
// the fourth (half away from zero, as the server rounds decimals). Through a double first, a large value's
// fourth decimal would be rounded from a binary neighbour of the text.
// Any character other than a digit, a sign or an exponent letter is the
// decimal separator, as for floating-point texts; a text of another shape
// (an exponent, more than 14 integer digits) is read as a double.
double readFixed(const char *p, unsigned long len)
{
    const char *b = p, *e = p + len;
    bool negative = false;
    if (b < e && (*b == '+' || *b == '-'))
        negative = *b++ == '-';
    // The value is held as a count of ten-thousandths. For "-12.34565" the digits build 123456,
    // the fifth decimal sets roundup, the count becomes 123457 and the result is -12.3457.
    qint64 units = 0;
    int integerdigits = 0, scale = 0;
    bool digits = false, point = false, roundup = false, past = false;
    for (const char *c = b; c < e; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits = true;
            if (!point) {
                // Fourteen integer digits and four decimals make at most 18 digits, which units
                // can hold without overflow. Leading zeros count towards the fourteen as well.
                if (++integerdigits > 14)
                    return roundFixed(readFloat(p, len));
                units = units * 10 + (*c - '0');
            } else if (scale < 4) {
                units = units * 10 + (*c - '0');
                ++scale;
            } else if (!past) {
                // The fifth decimal alone decides the rounding; past makes later digits count for
                // nothing, so 0.000049 becomes 0 and 0.00005 becomes 0.0001.
                roundup = *c >= '5';
                past = true;
            }
        } else if (!point && *c != '+' && *c != '-' && *c != 'e' && *c != 'E') {
            point = true;
        } else {
            return roundFixed(readFloat(p, len)); // raises for a malformed text
        }
    }
    // A text without a digit, such as an empty one or a lone sign, is left to readFloat, which
    // raises for it.
    if (!digits)
        return roundFixed(readFloat(p, len));
    // Fills up missing decimals so that units is in ten-thousandths whatever the text had: "7.5"
    // gives 75 with scale 1 and ends as 75000.
    for (; scale < 4; ++scale)
        units *= 10;
    // The rounding is done on the magnitude, before the sign is applied, which is what makes
    // halves go away from zero for negative values too.
    if (roundup)
        ++units;
    if (units == 0)
        return 0.0;
    return static_cast<double>(negative ? -units : units) / 10000.0;
}

} // namespace

qint64 readColumnInt(const char *p, unsigned long len) { return readInt(p, len); }
double readColumnFloat(const char *p, unsigned long len) { return readFloat(p, len); }
double readColumnFixed(const char *p, unsigned long len) { return readFixed(p, len); }
QDate readColumnDate(const char *p, unsigned long len) { return readDate(p, len); }

// Converts one text-mode column by its field type. A null pointer stands for SQL NULL: out becomes
// an invalid QVariant and the result is false, whereas an empty text still counts as a value. A
// text that does not fit its type raises from the read functions.
bool convertColumnText(const char *p, unsigned long len, const FieldDef &def, QVariant &out)
{
    if (!p) {
        out = QVariant();
        return false;
    }
    switch (def.type) {
    case FieldType::Integer: {
        const qint64 v = readInt(p, len);
        // The QVariant holds an int where the value fits one and a 64-bit integer otherwise, so
        // 4294967295 from an unsigned column is not cut. Callers must be ready for both types.
        if (v >= INT_MIN && v <= INT_MAX)
            out = QVariant(static_cast<int>(v));
        else
            out = QVariant(static_cast<qlonglong>(v));
        break;
    }
    case FieldType::LargeInt:
        out = QVariant(static_cast<qlonglong>(readInt(p, len)));
        break;
    case FieldType::Float:
        out = QVariant(readFloat(p, len));
        break;
    case FieldType::FixedPoint:
        out = QVariant(readFixed(p, len));
        break;
    case FieldType::Date:
        out = QVariant(readDate(p, len));
        break;
    case FieldType::Time:
        out = QVariant(readTime(p, len, 0));
        break;
    case FieldType::DateTime: {
        const QDate d = readDate(p, len);
        // "YYYY-MM-DD HH:MM:SS" is 19 characters with the time from position 11. A shorter text is
        // taken as a date alone and gets midnight.
        const QTime t = len >= 19 ? readTime(p, len, 11) : QTime(0, 0);
        if (d.isValid())
            out = QVariant(QDateTime(d, t));
        else
            out = QVariant(t); // the zero date: only the time of day remains
        break;
    }
    case FieldType::Blob:
        out = QVariant(QByteArray(p, static_cast<int>(len)));
        break;
    case FieldType::Boolean:
        out = QVariant(readInt(p, len) != 0);
        break;
    default:
        out = QVariant(QString::fromUtf8(p, static_cast<int>(len)));
        break;
    }
    return true;
}

// Maps the client library's column data to a field definition. The result depends on f, mbmaxlen
// and memoAsString alone, which is what shape() relies on; whatever else is read here must be
// added there too.
FieldDef describeColumn(const MYSQL_FIELD &f, unsigned mbmaxlen, bool memoAsString)
{
    FieldDef d;
    d.name = QString::fromUtf8(f.name, static_cast<int>(f.name_length));
    d.table = QString::fromUtf8(f.table, static_cast<int>(f.table_length));
    d.orgtable = QString::fromUtf8(f.org_table, static_cast<int>(f.org_table_length));
    d.orgname = QString::fromUtf8(f.org_name, static_cast<int>(f.org_name_length));
    d.flags = f.flags;
    d.mysqltype = static_cast<int>(f.type);
    switch (f.type) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        d.type = FieldType::FixedPoint;
        // The reported length has room for the sign and the point, so a length of 12 gives
        // precision 10. The scale is held to four decimals because readFixed keeps no more.
        d.precision = std::min<int>(static_cast<int>(f.length) - 2, 18);
        d.scale = std::min<int>(static_cast<int>(f.decimals), 4);
        d.size = d.precision;
        break;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
        d.type = FieldType::Integer;
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        d.type = FieldType::Float;
        break;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME:
        d.type = FieldType::DateTime;
        break;
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
        d.type = FieldType::LargeInt;
        break;
    case MYSQL_TYPE_DATE:
        d.type = FieldType::Date;
        break;
    case MYSQL_TYPE_TIME:
        d.type = FieldType::Time;
        break;
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
        d.type = FieldType::String;
        // The server reports the length in bytes for the widest character, so 200 bytes with
        // mbmaxlen 4 give a size of 50 characters. The test for zero avoids a division by zero
        // when the character set information was not filled in.
        d.size = static_cast<int>(mbmaxlen > 0 ? f.length / mbmaxlen : f.length);
        break;
    case MYSQL_TYPE_BLOB:
        // Text and binary columns both arrive with this type and are told apart by their character
        // set number; text becomes a String or a Memo as memoAsString asks.
        if (f.charsetnr == 63) {
            d.type = FieldType::Blob;
        } else if (memoAsString) {
            d.type = FieldType::String;
            d.size = 0;
        } else {
            d.type = FieldType::Memo;
        }
        break;
    default:
        d.type = FieldType::Unknown; // no field for this column
        break;
    }
    return d;
}

// Storage behind one MYSQL_BIND, for a parameter or a result column. The bind keeps raw addresses
// of these members, so a Column must not move or go away while its bind is in use.
struct tmysqlcursor::Column {
    QByteArray buffer;
    unsigned long length = 0;
    my_bool isnull = 0;
    my_bool error = 0;
    MYSQL_TIME time{};
    qint64 i = 0;
    double f = 0;
};

tmysqlcursor::tmysqlcursor(tmysqlconnection &connection) : connection_(connection) {}

tmysqlcursor::~tmysqlcursor() { release(); }

// Ends the current result but keeps the prepared statement and the field definitions, so the
// statement can be executed again without a new prepare or describe.
void tmysqlcursor::releaseResult()
{
    const auto &api = mysqlapi();
    if (res_) {
        // An unbuffered result must be read to its end before the session
        // takes the next statement.
        if (!(connection_.options & myo_storeresult))
            while (api.mysql_fetch_row(res_)) {
            }
        api.mysql_free_result(res_);
        res_ = nullptr;
    }
    // A call of a stored procedure ends with a status result of its own
    // after the rows.
    if (!stmt_)
        if (MYSQL *h = connection_.handle())
            while (api.mysql_more_results(h) && api.mysql_next_result(h) == 0)
                if (MYSQL_RES *extra = api.mysql_store_result(h))
                    api.mysql_free_result(extra);
    // Both pointed into the result just freed, so they must not outlive it.
    row_ = nullptr;
    lengths_ = nullptr;
    if (stmt_)
        api.mysql_stmt_free_result(stmt_);
}

// Returns the cursor to its empty state; it may be called repeatedly. The result goes first,
// because freeing it still needs stmt_ and the connection's handle.
void tmysqlcursor::release()
{
    releaseResult();
    const auto &api = mysqlapi();
    if (meta_) {
        api.mysql_free_result(meta_);
        meta_ = nullptr;
    }
    if (stmt_) {
        api.mysql_stmt_close(stmt_);
        stmt_ = nullptr;
    }
    columns_.clear();
    resultbinds_.clear();
    defs_.clear();
    described_ = false;
}

// Replaces whatever the cursor held, a prepared statement included. The counts are set to -1
// before the call so that a statement that raises leaves no counts of the previous one behind.
void tmysqlcursor::executeText(const QByteArray &sql)
{
    release();
    rowcount_ = -1;
    affected_ = -1;
    MysqlExecResult r = connection_.execute(sql, true);
    // The cursor now owns the result, since execute was asked to hand it over; releaseResult or
    // the end of fetch frees it.
    res_ = r.result;
    affected_ = r.affectedrows;
    insertid_ = r.insertid;
    rowcount_ = res_ ? r.rowcount : 0;
}

void tmysqlcursor::prepare(const QByteArray &sqlIn)
{
    release();
    const auto &api = mysqlapi();
    QByteArray sql = sqlIn.trimmed();
    if (sql.endsWith(';'))
        sql.chop(1);
    // A lost session is replaced before the handle is used, because a statement belongs to the
    // session it was initialised on. The handle is still tested afterwards, as reconnectlost does
    // nothing for a connection that was never opened.
    connection_.reconnectlost();
    connection_.clearError();
    if (!connection_.handle())
        throw DatabaseError(connection_.name() + QStringLiteral(": not connected"));
    sendwaitingwrites(connection_); // a prepared statement goes alone
    beforestatement(connection_, sql);
    stmt_ = api.mysql_stmt_init(connection_.handle());
    if (!stmt_)
        connection_.checkerror(QStringLiteral("Failed to prepare statement: %s"), connection_.handle());
    if (api.mysql_stmt_prepare(stmt_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        try {
            // checkstmterror reads the error from the statement and raises, so the statement can
            // be closed only in the handler. Clearing stmt_ keeps release() from closing it a
            // second time.
            connection_.checkstmterror(QStringLiteral("Failed to prepare statement: %s"), stmt_);
        } catch (...) {
            api.mysql_stmt_close(stmt_);
            stmt_ = nullptr;
            throw;
        }
    }
    paramcount_ = api.mysql_stmt_param_count(stmt_);
    // Null for a statement that returns no columns; executePrepared and fetch use this to tell
    // such statements from queries.
    meta_ = api.mysql_stmt_result_metadata(stmt_);
}

// Runs the prepared statement with one value per placeholder, in order. It can be called again
// with other values; the previous result is released first, since the session cannot start a new
// execution with rows pending.
void tmysqlcursor::executePrepared(const std::vector<Param> &params)
{
    const auto &api = mysqlapi();
    if (!stmt_)
        throw DatabaseError(connection_.name() + QStringLiteral(": statement not prepared"));
    releaseResult();
    rowcount_ = -1;
    affected_ = -1;
    if (params.size() != paramcount_)
        throw DatabaseError(connection_.name() + QStringLiteral(": the statement takes ") +
                            QString::number(paramcount_) + QStringLiteral(" parameters, ") +
                            QString::number(params.size()) + QStringLiteral(" given"));
    // Both vectors get their final size here and are not resized afterwards, because the binds
    // point into data. They live until the function returns, so the addresses are valid during the
    // execute call.
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<Column> data(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        Column &c = data[i];
        const QVariant &v = params[i].value;
        // Covers both an invalid QVariant and a typed one holding null; each is sent as SQL NULL
        // and needs no buffer.
        if (!v.isValid() || v.isNull()) {
            c.isnull = 1;
            b.buffer_type = MYSQL_TYPE_NULL;
            b.is_null = &c.isnull;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::QString:
            c.buffer = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_VAR_STRING;
            break;
        case QMetaType::QByteArray:
            c.buffer = v.toByteArray();
            // Bytes go out as text when the parameter is declared String or Memo, so that the
            // server treats them as characters; otherwise they are sent as binary data.
            b.buffer_type = params[i].type == FieldType::String || params[i].type == FieldType::Memo
                                ? MYSQL_TYPE_VAR_STRING
                                : MYSQL_TYPE_BLOB;
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
            c.i = v.toInt();
            b.buffer_type = MYSQL_TYPE_LONG;
            b.buffer = &c.i; // little-endian: the low four bytes
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        // An unsigned 32-bit value can exceed the signed int range, so it is sent in 64 bits with
        // the larger types.
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
            c.i = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.i;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.f = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.f;
            break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: {
            std::memset(&c.time, 0, sizeof c.time);
            QDate d;
            QTime t;
            if (v.typeId() == QMetaType::QDate) {
                d = v.toDate();
                c.time.time_type = MYSQL_TIMESTAMP_DATE;
            } else if (v.typeId() == QMetaType::QTime) {
                t = v.toTime();
                c.time.time_type = MYSQL_TIMESTAMP_TIME;
            } else {
                d = v.toDateTime().date();
                t = v.toDateTime().time();
                c.time.time_type = MYSQL_TIMESTAMP_DATETIME;
            }
            if (d.isValid()) {
                c.time.year = static_cast<unsigned>(d.year());
                c.time.month = static_cast<unsigned>(d.month());
                c.time.day = static_cast<unsigned>(d.day());
            }
            if (t.isValid()) {
                c.time.hour = static_cast<unsigned>(t.hour());
                c.time.minute = static_cast<unsigned>(t.minute());
                c.time.second = static_cast<unsigned>(t.second());
                // MYSQL_TIME counts microseconds: 250 ms becomes 250000.
                c.time.second_part = static_cast<unsigned long>(t.msec()) * 1000;
            }
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &c.time;
            break;
        }
        default:
            throw DatabaseError(QStringLiteral("Paramtype ") + QLatin1String(v.typeName()) +
                                QStringLiteral(" not supported."));
        }
        // Set after the switch, once the buffer has its final content, because data() and the size
        // must describe the same bytes.
        if (b.buffer_type == MYSQL_TYPE_VAR_STRING || b.buffer_type == MYSQL_TYPE_BLOB) {
            c.length = static_cast<unsigned long>(c.buffer.size());
            b.buffer = c.buffer.data();
            b.buffer_length = c.length;
            b.length = &c.length;
        }
    }
    connection_.clearError();
    if (!binds.empty() && api.mysql_stmt_bind_param(stmt_, binds.data()))
        connection_.checkstmterror(QStringLiteral("Error executing query: %s"), stmt_);
    if (api.mysql_stmt_execute(stmt_) != 0)
        connection_.checkstmterror(QStringLiteral("Error executing query: %s"), stmt_);
    // The buffers are bound before the rows are stored or fetched. Without myo_storeresult the
    // rows stay on the server side and rowcount_ remains -1, as the number is not known until they
    // have been read.
    if (meta_) {
        bindResult();
        if (connection_.options & myo_storeresult) {
            if (api.mysql_stmt_store_result(stmt_) != 0)
                connection_.checkstmterror(QStringLiteral("Error executing query: %s"), stmt_);
            rowcount_ = static_cast<qint64>(api.mysql_stmt_num_rows(stmt_));
        }
    } else {
        rowcount_ = 0;
    }
    affected_ = static_cast<qint64>(api.mysql_stmt_affected_rows(stmt_));
    insertid_ = api.mysql_stmt_insert_id(stmt_);
}

// Builds the field definitions once and returns the kept ones until release() drops them. Raises
// when there is no result to describe.
const std::vector<FieldDef> &tmysqlcursor::describe()
{
    if (described_)
        return defs_;
    const auto &api = mysqlapi();
    MYSQL_RES *r = stmt_ ? meta_ : res_;
    if (!r)
        connection_.checkerror(QStringLiteral("No result from query."), connection_.handle());
    MY_CHARSET_INFO cs{};
    api.mysql_get_character_set_info(connection_.handle(), &cs);
    const unsigned n = api.mysql_num_fields(r);
    defs_.clear();
    autoinc_.clear();
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD *f = api.mysql_fetch_field_direct(r, i);
        FieldDef d = describeColumn(*f, cs.mbmaxlen, memoAsString);
        // Columns of an unhandled type get no field, so field numbers and column numbers can
        // differ: with the second of three columns left out, field 1 has column 2. Use d.column to
        // reach the row data.
        if (d.type == FieldType::Unknown)
            continue;
        d.column = static_cast<int>(i);
        // Keeps the first column that is both primary key and auto-increment; later ones do not
        // replace it.
        if (autoinc_.isEmpty() && d.primaryKey() && d.autoIncrement())
            autoinc_ = d.name;
        defs_.push_back(d);
    }
    described_ = true;
    return defs_;
}

// Packs everything describeColumn reads into one byte string. Equal strings therefore mean equal
// definitions, and a caller can hand over kept ones through takeDescription instead of describing
// again. Empty without a result.
QByteArray tmysqlcursor::shape() const
{
    const auto &api = mysqlapi();
    MYSQL_RES *r = stmt_ ? meta_ : res_;
    if (!r)
        return {};
    MY_CHARSET_INFO cs{};
    api.mysql_get_character_set_info(connection_.handle(), &cs);
    const unsigned n = api.mysql_num_fields(r);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(16 + n * 64));
    // Numbers are stored as their raw memory bytes, so a shape is comparable within the running
    // program but is no format for storage.
    auto number = [&out](unsigned long v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); };
    auto text = [&](const char *p, unsigned len) {
        // The length in front keeps neighbouring texts apart; without it "ab" and "c" would give
        // the same bytes as "a" and "bc".
        number(len);
        out.append(p, len);
    };
    number(cs.mbmaxlen);
    number(memoAsString ? 1 : 0);
    number(n);
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD *f = api.mysql_fetch_field_direct(r, i);
        number(static_cast<unsigned long>(f->type));
        number(f->flags);
        number(f->length);
        number(f->decimals);
        number(f->charsetnr);
        text(f->name, f->name_length);
        text(f->table, f->table_length);
        text(f->org_table, f->org_table_length);
        text(f->org_name, f->org_name_length);
    }
    return out;
}

// The definitions must belong to a result of the same shape: loadField uses their column numbers
// and types without testing them against the result.
void tmysqlcursor::takeDescription(const std::vector<FieldDef> &defs, const QString &autoinc)
{
    defs_ = defs;
    autoinc_ = autoinc;
    described_ = true;
}

void tmysqlcursor::bindResult()
{
    const auto &api = mysqlapi();
    const unsigned n = api.mysql_num_fields(meta_);
    columns_.clear();
    resultbinds_.assign(n, MYSQL_BIND{});
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD *f = api.mysql_fetch_field_direct(meta_, i);
        // Allocated one by one so that the addresses given to the bind stay valid while columns_
        // grows; moving the pointer into the vector does not move the Column.
        auto c = std::make_unique<Column>();
        MYSQL_BIND &b = resultbinds_[i];
        std::memset(&b, 0, sizeof b);
        b.is_null = &c->isnull;
        b.length = &c->length;
        b.error = &c->error;
        switch (f->type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
            // The client library widens the smaller integer types to 64 bits, so loadField can
            // read c.i for all of them. The unsigned flag makes it widen without a sign.
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c->i;
            b.is_unsigned = (f->flags & UNSIGNED_FLAG) ? 1 : 0;
            break;
        // (decimals come as their text, read as in text mode: see readFixed)
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c->f;
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_TIME:
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            b.buffer_type = f->type;
            b.buffer = &c->time;
            break;
        case MYSQL_TYPE_BLOB:
            b.buffer_type = MYSQL_TYPE_BLOB; // no buffer: read column by column
            break;
        default:
            // A column of length 200 gets 201 bytes. Above 4096 the buffer stays small, and
            // loadField fetches a longer value again at its full size.
            c->buffer.resize(static_cast<int>(std::min<unsigned long>(f->length, 4096) + 1));
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c->buffer.data();
            b.buffer_length = static_cast<unsigned long>(c->buffer.size());
            break;
        }
        columns_.push_back(std::move(c));
    }
    if (api.mysql_stmt_bind_result(stmt_, resultbinds_.data()))
        connection_.checkstmterror(QStringLiteral("Failed to bind result: %s"), stmt_);
}

// Makes the next row current and returns true, or returns false at the end or without a result. A
// failure raises.
bool tmysqlcursor::fetch()
{
    const auto &api = mysqlapi();
    if (stmt_) {
        if (!meta_)
            return false;
        const int rc = api.mysql_stmt_fetch(stmt_);
        // Truncation is no failure here: a value larger than its buffer still has its real length
        // in c.length, and loadField reads it again.
        if (rc == 0 || rc == MYSQL_DATA_TRUNCATED)
            return true;
        if (rc == MYSQL_NO_DATA) {
            api.mysql_stmt_free_result(stmt_);
            return false;
        }
        connection_.checkstmterror(QStringLiteral("Error fetching row data: %s"), stmt_);
    }
    if (!res_)
        return false;
    row_ = api.mysql_fetch_row(res_);
    if (!row_) {
        // A result read row by row ends early when the server fails on the
        // way (a deadlock, a lost session): that is an error, not the end.
        const bool failed = !(connection_.options & myo_storeresult) && connection_.handle() &&
                            api.mysql_errno(connection_.handle()) != 0;
        // The result is freed before the error is raised, and res_ is cleared on both paths, so a
        // later release() does not free it twice.
        api.mysql_free_result(res_); // the session's error stays for checkerror
        if (failed) {
            res_ = nullptr;
            lengths_ = nullptr;
            connection_.checkerror(QStringLiteral("Error fetching row data: %s"), connection_.handle());
        }
        res_ = nullptr;
        lengths_ = nullptr;
        return false;
    }
    // Lengths belong to the current row and must be taken anew after each one; they also allow
    // values with zero bytes inside.
    lengths_ = api.mysql_fetch_lengths(res_);
    return true;
}

// Takes the server's column number, not a field number, and works for text-mode results. NULL and
// the absence of a current row both give a null QByteArray.
QByteArray tmysqlcursor::columnText(int column) const
{
    if (!row_ || !row_[column])
        return QByteArray();
    return QByteArray(row_[column], static_cast<int>(lengths_[column]));
}

// Converts one field of the current row, so it needs a preceding fetch that returned true and a
// description. Returns false for SQL NULL, like convertColumnText.
bool tmysqlcursor::loadField(int field, QVariant &out)
{
    const FieldDef &d = defs_[static_cast<size_t>(field)];
    if (!stmt_)
        return convertColumnText(row_[d.column], lengths_[d.column], d, out);
    Column &c = *columns_[static_cast<size_t>(d.column)];
    if (c.isnull) {
        out = QVariant();
        return false;
    }
    const MYSQL_BIND &rb = resultbinds_[static_cast<size_t>(d.column)];
    switch (d.type) {
    case FieldType::Integer:
        if (c.i >= INT_MIN && c.i <= INT_MAX)
            out = QVariant(static_cast<int>(c.i));
        else
            out = QVariant(static_cast<qlonglong>(c.i));
        return true;
    case FieldType::LargeInt:
        out = QVariant(static_cast<qlonglong>(c.i));
        return true;
    case FieldType::Float:
        out = QVariant(c.f);
        return true;
    case FieldType::FixedPoint:
        if (rb.buffer_type == MYSQL_TYPE_STRING)
            out = QVariant(readFixed(c.buffer.constData(),
                                     std::min(c.length, static_cast<unsigned long>(c.buffer.size()))));
        else
            out = QVariant(roundFixed(c.f));
        return true;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        const MYSQL_TIME &t = c.time;
        // Follows the text mode: a zero in year, month or day gives no date, and a date-time is
        // then reduced to its time of day.
        const QDate date = t.year && t.month && t.day
                               ? QDate(static_cast<int>(t.year), static_cast<int>(t.month),
                                       static_cast<int>(t.day))
                               : QDate();
        const QTime time(static_cast<int>(t.hour), static_cast<int>(t.minute),
                         static_cast<int>(t.second), static_cast<int>(t.second_part / 1000));
        if (d.type == FieldType::Date)
            out = QVariant(date);
        else if (d.type == FieldType::Time)
            out = QVariant(time);
        else if (date.isValid())
            out = QVariant(QDateTime(date, time));
        else
            out = QVariant(time);
        return true;
    }
    default:
        break;
    }
    // texts and blobs: read whole when the bound buffer was too small
    QByteArray bytes;
    // A value shorter than the buffer arrived whole: with 201 bytes, lengths up to 200 are taken
    // directly. Blobs have no buffer and always go the other way.
    if (rb.buffer && c.length < static_cast<unsigned long>(c.buffer.size())) {
        bytes = QByteArray(c.buffer.constData(), static_cast<int>(c.length));
    } else {
        // fetch left the full length in c.length, so one call for this column from offset 0 gets
        // the whole value. For a length of zero there is nothing to fetch and the call is skipped.
        bytes.resize(static_cast<int>(c.length));
        MYSQL_BIND b;
        std::memset(&b, 0, sizeof b);
        unsigned long len = 0;
        b.buffer_type = rb.buffer_type;
        b.buffer = bytes.data();
        b.buffer_length = c.length;
        b.length = &len;
        if (c.length > 0 &&
            mysqlapi().mysql_stmt_fetch_column(stmt_, &b, static_cast<unsigned>(d.column), 0) != 0)
            connection_.checkstmterror(QStringLiteral("Error fetching row data: %s"), stmt_);
    }
    if (d.type == FieldType::Blob)
        out = QVariant(bytes);
    else
        out = QVariant(QString::fromUtf8(bytes));
    return true;
}

// Lists a table's indexes, each with its fields in the order the server reports them.
std::vector<IndexDef> tableIndexes(tmysqlconnection &connection, const QString &table)
{
    QString quoted = table;
    // A backtick inside a quoted name must be doubled, so a`b is sent as `a``b`; otherwise it
    // would end the name early.
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    tmysqlcursor cur(connection);
    cur.executeText(("show index from `" + quoted + "`").toUtf8());
    const auto &defs = cur.describe();
    int keyname = -1, nonunique = -1, column = -1;
    // The columns are found by name, ignoring case, so the code does not depend on their position
    // in the answer.
    for (const auto &d : defs) {
        if (d.name.compare(QLatin1String("Key_name"), Qt::CaseInsensitive) == 0)
            keyname = d.column;
        else if (d.name.compare(QLatin1String("Non_unique"), Qt::CaseInsensitive) == 0)
            nonunique = d.column;
        else if (d.name.compare(QLatin1String("Column_name"), Qt::CaseInsensitive) == 0)
            column = d.column;
    }
    std::vector<IndexDef> out;
    while (cur.fetch()) {
        const QString name = QString::fromUtf8(cur.columnText(keyname)).trimmed();
        // The server sends one row per indexed column, with the rows of an index together. A new
        // name starts a new entry; an index over two columns gives two rows and one entry with two
        // fields.
        if (out.empty() || out.back().name != name) {
            IndexDef def;
            def.name = name;
            def.primary = name == QLatin1String("PRIMARY");
            def.unique = cur.columnText(nonunique).trimmed() == "0";
            out.push_back(def);
        }
        out.back().fields << QString::fromUtf8(cur.columnText(column)).trimmed();
    }
    return out;
}

} // namespace kit
