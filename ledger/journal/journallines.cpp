/*
 * Turns bookings into journal lines and stores, changes, approves or removes those lines in
 * journaltrans. tjournalbuilder nets amounts per account; writejournal() inserts lines, and
 * rewritejournal() updates amounts in place when nothing else differs. Writing (unless the header
 * says it is done), approving and removing first hold the dates against the division's last
 * closing, then mark the affected month sums through journalmonths::invalidate(). These are
 * several statements on the caller's connection with no transaction opened here, so they hold
 * together only inside one of the caller's.
 */
#include "ledger/journal/journallines.h"

#include "ledger/journal/journalmonths.h"
#include "app/langtexts.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <cmath>
#include <set>

namespace {

constexpr double halfcent = 0.005;

QByteArray quoted(const kit::tmysqlconnection &c, const QString &text) { return c.quotestatement(text.toUtf8()); }

// 17 significant digits are enough for a double to be read back unchanged.
QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

} // namespace

void tjournalbuilder::add(const QString &account, tside side, double amount)
{
    tsums &s = sums_[account];
    (side == tside::debit ? s.debit : s.credit) += amount;
}

void tjournalbuilder::addsigned(const QString &account, tside side, double amount)
{
    // A debit of -25 becomes a credit of 25, so a negative amount never lowers a side's sum.
    if (amount < 0)
        add(account, side == tside::debit ? tside::credit : tside::debit, -amount);
    else
        add(account, side, amount);
}

// Kept out of the netting: every call gives a line of its own, placed behind the summed ones by
// lines().
void tjournalbuilder::adddirect(const QString &account, tside side, double amount)
{
    tjournalline l;
    l.accountid = account;
    (side == tside::debit ? l.debit : l.credit) = amount;
    direct_.push_back(l);
}

void tjournalbuilder::clear()
{
    sums_.clear();
    direct_.clear();
}

std::vector<tjournalline> tjournalbuilder::lines() const
{
    std::vector<tjournalline> out;
    out.reserve(sums_.size() + direct_.size());
    for (const auto &[account, s] : sums_) {
        // An account ends up with one line on one side: 100 debit and 30 credit give a debit of
        // 70, equal sums give no line.
        const double net = s.debit - s.credit;
        if (net == 0)
            continue;
        tjournalline l;
        l.accountid = account;
        if (net > 0)
            l.debit = net;
        else
            l.credit = -net;
        out.push_back(l);
    }
    out.insert(out.end(), direct_.begin(), direct_.end());
    return out;
}

// The :: is needed here, since inside the class the member hides the free function of the same
// name.
double tjournalbuilder::totaldebit() const { return ::totaldebit(lines()); }
double tjournalbuilder::totalcredit() const { return ::totalcredit(lines()); }
bool tjournalbuilder::balanced() const { return ::balanced(lines()); }

double totaldebit(const std::vector<tjournalline> &lines)
{
    double sum = 0;
    for (const tjournalline &l : lines)
        sum += l.debit;
    return sum;
}

double totalcredit(const std::vector<tjournalline> &lines)
{
    double sum = 0;
    for (const tjournalline &l : lines)
        sum += l.credit;
    return sum;
}

bool balanced(const std::vector<tjournalline> &lines)
{
    // Sums of doubles miss each other in the last bits, so anything under half a cent counts as
    // equal: 0.1 + 0.2 against 0.3 passes, a cent off does not.
    return std::fabs(totaldebit(lines) - totalcredit(lines)) < halfcent;
}

// Closed books

tclosing lastclosing(kit::tmysqlconnection &connection, const QString &division)
{
    tclosing c;
    if (division.isEmpty())
        return c;
    kit::SqlQuery q(QStringLiteral("sqllastclosing"), &connection);
    // The shared lock lasts until the transaction ends and makes the read see the latest committed
    // closing, so others cannot change or delete the one found between this check and the booking
    // that relies on it.
    q.setSql(QStringLiteral("select jtid,jtdate from journalclose where division=:pdivision "
                            "order by jtdate desc,jtid desc limit 1 lock in share mode"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.open();
    if (q.isEmpty())
        return c;
    c.jtid = q.fieldByName(QStringLiteral("jtid"))->asString();
    c.division = division;
    c.through = q.fieldByName(QStringLiteral("jtdate"))->asDate();
    return c;
}

namespace {

// The refusal in the user's language: the division, the closing date, the
// closing journal and the date of the document refused.
QString closedbookstext(const tclosing &closing, const QDate &date)
{
    QString text = getstr(QStringLiteral("str_booksclosedthrough"));
    if (text.isEmpty())
        text = QStringLiteral("The books of division %1 are closed through %2 (closing journal %3); the document is "
                              "dated %4.");
    return text.arg(closing.division, closing.through.toString(QStringLiteral("yyyy-MM-dd")), closing.jtid,
                    date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

tclosedbooks::tclosedbooks(const tclosing &closing, const QDate &date)
    : kit::DatabaseError(closedbookstext(closing, date)), closing_(closing), date_(date)
{
}

void checkopenperiod(kit::tmysqlconnection &connection, const QString &division, const QDate &date,
                     const QString &jtid)
{
    if (division.isEmpty() || !date.isValid())
        return;
    const tclosing c = lastclosing(connection, division);
    // The closing day itself is closed: closed through the 31st refuses the 31st and lets the 1st
    // after it pass. The closing journal is exempt by its jtid, since its own date lies in the
    // period it closes.
    if (c.valid() && c.through.isValid() && date <= c.through && c.jtid != jtid)
        throw tclosedbooks(c, date);
}

namespace {

// The stored lines of a document: per division and account, the earliest date.
struct tstoredspan {
    QString division, account;
    QDate first;
};

std::vector<tstoredspan> storedspans(kit::tmysqlconnection &connection, const QString &jtid)
{
    kit::SqlQuery q(QStringLiteral("sqlstoredperiod"), &connection);
    q.setSql(QStringLiteral("select division,accountid,min(jtdate) as first from journaltrans where jtid=:pid "
                            "group by division,accountid"));
    q.setParam(QStringLiteral("pid"), jtid);
    q.open();
    std::vector<tstoredspan> spans;
    for (q.first(); !q.eof(); q.next())
        spans.push_back({q.fieldByName(QStringLiteral("division"))->asString(),
                         q.fieldByName(QStringLiteral("accountid"))->asString(),
                         q.fieldByName(QStringLiteral("first"))->asDateTime().date()});
    return spans;
}

void earliest(QDate &d, const QDate &candidate)
{
    // A missing date never replaces one; a d not yet set takes the first valid candidate.
    if (candidate.isValid() && (!d.isValid() || candidate < d))
        d = candidate;
}

// Each division's earliest line checked against its closing, once.
void checkspans(kit::tmysqlconnection &connection, const std::vector<tstoredspan> &spans, const QString &jtid)
{
    // The earliest date is enough: if it lies after the closing, so do all later ones.
    std::map<QString, QDate> first;
    for (const tstoredspan &s : spans)
        earliest(first[s.division], s.first);
    for (const auto &[division, date] : first)
        checkopenperiod(connection, division, date, jtid);
}

// Refuses a closed period, then marks the month sums the lines leave for
// recounting (journalmonths.h); false when the document has no lines.
bool leavestored(kit::tmysqlconnection &connection, const QString &jtid)
{
    const std::vector<tstoredspan> spans = storedspans(connection, jtid);
    // Before the marking, so a closed period throws with no month of this document touched.
    checkspans(connection, spans, jtid);
    std::map<QString, QDate> first;
    for (const tstoredspan &s : spans)
        earliest(first[s.account], s.first);
    journalmonths::invalidate(connection, first);
    return !spans.empty();
}

} // namespace

bool checkstoredopen(kit::tmysqlconnection &connection, const QString &jtid)
{
    const std::vector<tstoredspan> spans = storedspans(connection, jtid);
    checkspans(connection, spans, jtid);
    return !spans.empty();
}

// A document that has no lines yet (a first save, a sale posted later) is
// not sent a delete that finds nothing.
qint64 removejournal(kit::tmysqlconnection &connection, const QString &jtid)
{
    // Has to run before the delete: it reads the accounts and dates to mark from the very rows
    // that go.
    if (!leavestored(connection, jtid))
        return 0;
    return connection.execute("delete from journaltrans where jtid=" + quoted(connection, jtid)).affectedrows;
}

qint64 removejournals(kit::tmysqlconnection &connection, const QStringList &jtids)
{
    if (jtids.isEmpty())
        return 0;
    QByteArray in;
    // Every document is checked before the one delete, so a closed one throws while all lines are
    // still there. Those without lines stay off the list; "in ()" would not be valid SQL.
    for (const QString &id : jtids)
        if (leavestored(connection, id))
            in += (in.isEmpty() ? "" : ",") + quoted(connection, id);
    if (in.isEmpty())
        return 0;
    return connection.execute("delete from journaltrans where jtid in (" + in + ')').affectedrows;
}

bool hasjournal(kit::tmysqlconnection &connection, const QString &jtid)
{
    kit::SqlQuery s(QStringLiteral("sqljournaldocument"), &connection);
    s.setSql(QStringLiteral("select count(*) from journaltrans where jtid=:pid"));
    s.setParam(QStringLiteral("pid"), jtid);
    s.open();
    return s.field(0)->asFloat() > 0;
}

namespace {

void checkbalanced(const tjournalheader &h, const std::vector<tjournalline> &lines, tjournalcheck check)
{
    if (check == tjournalcheck::balanced && !balanced(lines))
        throw tunbalancedjournal(QStringLiteral("The journal of %1 does not balance: %2 debit, %3 credit.")
                                     .arg(h.jtid, QString::number(totaldebit(lines), 'f', 2),
                                          QString::number(totalcredit(lines), 'f', 2)));
}

// The same line but for its amounts.
bool samebutamounts(const tjournalline &a, const tjournalline &b)
{
    // Has to cover every per-line field that writejournal() stores besides the amounts; a field
    // left out here would keep its old value in the in-place update.
    return a.accountid == b.accountid && a.own == b.own && a.memo == b.memo && a.approved == b.approved &&
           a.usercreate == b.usercreate && a.useredit == b.useredit;
}

} // namespace

void writejournal(kit::tmysqlconnection &connection, const tjournalheader &h, const std::vector<tjournalline> &lines,
                  tjournalcheck check)
{
    if (lines.empty())
        return;
    checkbalanced(h, lines, check);
    // Without a date nothing can be checked or marked, and the lines are stored with a null
    // jtdate.
    if (h.jtdate.isValid()) {
        if (!h.periodchecked)
            checkopenperiod(connection, h.division, h.jtdate.date(), h.jtid);
        std::map<QString, QDate> first;
        for (const tjournalline &l : lines)
            first.emplace(l.accountid, h.jtdate.date());
        journalmonths::invalidate(connection, first);
    }
    // a document's lines count at once; a manual journal's carry their own state
    QByteArray sql = "insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                     "approved,usercreate,useredit) values ";
    // The row is put together from parts: common1 opens the parenthesis and ends before the memo,
    // common2 runs from the division to the reftransaction, and the users part closes it. What all
    // lines share is quoted once.
    const QByteArray common1 = '(' + quoted(connection, h.jtid) + ',' +
                               (h.jtdate.isValid()
                                    ? quoted(connection, h.jtdate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                    : QByteArray("null")) +
                               ',';
    // Cut before quoting, as a cut afterwards could split an escape or lose the closing quote.
    const QByteArray common2 = ',' + quoted(connection, h.division) + ',' + quoted(connection, h.reftransaction.left(50)) + ',';
    const QByteArray headermemo = quoted(connection, h.memo.left(100));
    const QByteArray headerusers = quoted(connection, h.usercreate) + ',' + quoted(connection, h.useredit) + ')';
    bool first = true;
    for (const tjournalline &l : lines) {
        if (!first)
            sql += ',';
        first = false;
        // An own line with an empty memo falls back to the header's, but its users are taken even
        // when empty.
        const QByteArray memo = l.own && !l.memo.isEmpty() ? quoted(connection, l.memo.left(100)) : headermemo;
        const QByteArray users = l.own ? quoted(connection, l.usercreate) + ',' + quoted(connection, l.useredit) + ')'
                                       : headerusers;
        sql += common1 + memo + ',' + quoted(connection, l.accountid) + ',' + number(l.debit) + ',' +
               number(l.credit) + common2 + (l.own && l.approved == 0 ? "0," : "1,") + users;
    }
    connection.execute(sql);
}

void rewritejournal(kit::tmysqlconnection &connection, const tjournalheader &h,
                    const std::vector<tjournalline> &written, const std::vector<tjournalline> &lines,
                    tjournalcheck check)
{
    // the amounts that differ, by account, while every line is the one
    // written but for them
    bool inplace = written.size() == lines.size();
    std::set<QString> accounts;
    QByteArray debits, credits, in;
    for (size_t i = 0; inplace && i < lines.size(); ++i) {
        const tjournalline &was = written[i], &is = lines[i];
        // An account may occur only once, because the update below tells the rows apart by
        // accountid alone; a second line on it leads to the delete and insert instead.
        inplace = samebutamounts(was, is) && accounts.insert(is.accountid).second;
        if (!inplace || (was.debit == is.debit && was.credit == is.credit))
            continue;
        const QByteArray a = quoted(connection, is.accountid);
        debits += " when " + a + " then " + number(is.debit);
        credits += " when " + a + " then " + number(is.credit);
        in += (in.isEmpty() ? "" : ",") + a;
    }
    // Nothing differs, so no statement is sent and the balance is not looked at either.
    if (inplace && in.isEmpty())
        return;
    checkbalanced(h, lines, check);
    if (inplace) {
        // The list of accounts must go along with the case: without an else it yields null for
        // accounts it does not name, which would wipe the amounts of unchanged lines.
        connection.execute("update journaltrans set debit=case accountid" + debits + " end,credit=case accountid" +
                           credits + " end where jtid=" + quoted(connection, h.jtid) + " and accountid in (" + in +
                           ')');
        return;
    }
    if (!written.empty())
        connection.execute("delete from journaltrans where jtid=" + quoted(connection, h.jtid));
    // the period as checked when the lines were written
    tjournalheader again = h;
    again.periodchecked = true;
    writejournal(connection, again, lines, check);
}

qint64 approvejournal(kit::tmysqlconnection &connection, const QString &jtid, bool approved, const QString &useredit)
{
    // Approval counts as a change to the period like any other: a closed one throws here, and the
    // months are marked before the update. A document without lines is no error and gives 0.
    leavestored(connection, jtid);
    return connection
        .execute("update journaltrans set approved=" + QByteArray(approved ? "1" : "0") +
                 ",useredit=" + quoted(connection, useredit) + " where jtid=" + quoted(connection, jtid))
        .affectedrows;
}
