#include "dataentry/engine/docmodule.h"

#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"

#include <stdexcept>

QString docmoderight(const tdocmode &mode, const char *item)
{
    return QString::fromLatin1(mode.rights.prefix) + QString::fromLatin1(item);
}

// Numbering

tdocnumbering::tdocnumbering(const kit::tmysqlconnection *shared, const char *countercolumn, bool changelog)
    : kind_(countercolumn ? documentkind(QString::fromLatin1(countercolumn)) : nullptr)
{
    // A kind whose numbers the database gives has no counter: it draws none.
    if (!countercolumn)
        return;
    if (!kind_)
        throw std::invalid_argument(std::string("no document counter ") + countercolumn);
    // Without a connection (a test of the rules alone) nothing is drawn.
    if (shared) {
        counters_ = std::make_unique<tdivisioncounter>(*shared);
        counters_->setchangelog(changelog);
    }
}

tdocnumbering::~tdocnumbering() = default;

tdrawnnumber tdocnumbering::draw(const QString &division, int maxlength)
{
    if (!counters_)
        throw std::runtime_error("no connection to draw a number on");
    const tdrawnnumber drawn = counters_->draw(division, *kind_, maxlength);
    held_ = true;
    division_ = division;
    counter_ = drawn.counter;
    return drawn;
}

bool tdocnumbering::giveback()
{
    if (!held_ || division_.isEmpty() || !counters_) {
        held_ = false;
        return false;
    }
    // compared inside the counter's lock: down only while it still is ours
    const bool down = counters_->giveback(division_, *kind_, counter_);
    held_ = false;
    division_.clear();
    return down;
}

void tdocnumbering::adopt(const QString &division, qint64 counter)
{
    if (!counters_ || division.isEmpty() || counter <= 0)
        return;
    held_ = true;
    division_ = division;
    counter_ = counter;
}

void tdocnumbering::kept()
{
    held_ = false;
    division_.clear();
}

QString tdocnumbering::format(const QString &division, qint64 counter)
{
    return counters_ ? counters_->format(division, *kind_, counter) : QString();
}

// The module

tdocmodule::tdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                       tdoccontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::make_shared<tdoccontext>(std::move(context)), parent)
{
}

tdocmodule::tdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                       std::shared_ptr<tdoccontext> context, QObject *parent)
    : QObject(parent), conn_(connection), trans_(transaction), ctxhold_(std::move(context)), ctx_(*ctxhold_),
      mode_(mode), numbering_(connection, mode.countercolumn, ctx_.generallog)
{
}

tdocmodule::~tdocmodule() = default;

QVariant tdocmodule::right(const QString &id) const { return ctx_.right ? ctx_.right(id) : QVariant(); }

QString tdocmodule::documentid() const
{
    kit::DataSet *h = header();
    return h && h->active() ? h->fieldByName(QString::fromLatin1(mode_.family->idcolumn))->asString() : QString();
}

QString tdocmodule::savednumber() const
{
    kit::DataSet *h = header();
    if (!editingsaved_ || !h || !h->active())
        return {};
    const QString old =
        h->fieldByName(QString::fromLatin1(mode_.family->idcolumn))->oldValue().toString().trimmed();
    return old.isEmpty() || old == documentid().trimmed() ? QString() : old;
}

bool tdocmodule::numberexists(const QString &number) const
{
    kit::SqlQuery q(QStringLiteral("sqlcheckid"), conn_, trans_);
    q.setSql(QStringLiteral("select ") + QLatin1String(mode_.family->idcolumn) + QStringLiteral(" from ") +
             QLatin1String(mode_.family->headertable) + QStringLiteral(" where ") +
             QLatin1String(mode_.family->idcolumn) + QStringLiteral("=:pid"));
    q.setParam(QStringLiteral("pid"), number);
    q.open();
    return !q.isEmpty();
}

bool tdocmodule::opendocument(const QString &number)
{
    const tdocfamily &f = *mode_.family;
    kit::SqlQuery *h = header();
    h->close();
    h->setSql(QLatin1String(mode_.listsql) + QStringLiteral(" where ") + QLatin1String(f.idcolumn) +
              QStringLiteral("=:pdocumentid"));
    h->setParam(QStringLiteral("pdocumentid"), number);
    h->open();
    headermoved();
    return !h->isEmpty();
}

tdoclist tdocmodule::doclist() const
{
    return {QLatin1String(mode_.countsql), QLatin1String(mode_.listsql), {}};
}

bool tdocmodule::drawnumber(const QString &division)
{
    kit::DataSet *h = header();
    kit::Field *id = h->fieldByName(QString::fromLatin1(mode_.family->idcolumn));
    try {
        id->setValue(numbering_.draw(division, id->size()).number);
    } catch (const std::exception &e) {
        id->setValue(QString()); // nothing was drawn: no number
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool tdocmodule::givebacknumber()
{
    const bool held = numbering_.held();
    numbering_.giveback();
    if (held) {
        kit::DataSet *h = header();
        if (h && h->editing())
            h->fieldByName(QString::fromLatin1(mode_.family->idcolumn))->setValue(QString());
    }
    return held;
}

// Audit rows

void tdocmodule::writelogrow(LogAction action, const QStringList &values, const LogStatementRunner &run)
{
    const QString summary =
        documentLogSummary(QString::fromLatin1(mode_.logwindow), action, documentid(), values);
    const LogRow row = makeLogRow(ctx_.userid, summary, mode_.logcode);
    if (run)
        writeLogRow(row, run);
    else
        writeLogRow(row, conn_, trans_);
}

bool tdocmodule::writeeditlog(const QStringList &values)
{
    if (!mode_.logsedits || mode_.logcode == 0 || savefailed_)
        return false;
    writelogrow(LogAction::Edit, values);
    return true;
}

// Save and delete

void tdocmodule::tell(const QString &key, const QString &detail)
{
    emit refused(key, detail);
    if (ctx_.tell)
        ctx_.tell(key, detail);
}

void tdocmodule::notice(const QString &key)
{
    emit noticed(key);
    if (ctx_.notify)
        ctx_.notify(key);
}

bool tdocmodule::refuse(const QStringList &keys, const QString &detail, const QString &focus)
{
    result_.keys = keys;
    result_.detail = detail;
    result_.focus = focus;
    return false;
}

bool tdocmodule::markheaderprinted(kit::SqlQuery *header, bool &stamping)
{
    if (!header->active() || header->isEmpty() || header->editing())
        return false;
    kit::Field *printed = header->findField(QStringLiteral("printed"));
    if (!printed || printed->asInteger() != 0)
        return false;
    stamping = true;
    try {
        header->edit();
        header->findField(QStringLiteral("printed"))->setValue(1);
        header->post();
        header->applyUpdates();
    } catch (...) {
        stamping = false;
        throw;
    }
    stamping = false;
    if (trans_)
        trans_->commitRetaining();
    return true;
}

void tdocmodule::step(const char *name)
{
    if (savestep)
        savestep(name);
}

bool tdocmodule::save()
{
    // a try before this one waited for a commit of the caller's that never
    // came (the caller's guard failed and the caller runs the save again)
    if (endpending_)
        endjoinedsave(false);
    kit::SaveRetry retry(*conn_);
    for (;;) {
        result_ = {};
        bool ready = false;
        try {
            ready = beforesave();
        } catch (const kit::DatabaseError &e) {
            // a read before the transaction lost its connection: nothing
            // written, the entries stay for another attempt
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        if (!ready) {
            savefailed_ = true;
            afterfailedsave();
            return false;
        }
        // A document without a number is never written (a refused draw
        // leaves none).
        if (documentid().trimmed().isEmpty()) {
            refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
            savefailed_ = true;
            afterfailedsave();
            return false;
        }
        retry.begin();
        bool committing = false, committed = false, joined = false;
        try {
            kit::SaveGuard guard(*trans_);
            joined = guard.joined();
            step("start");
            if (savechecks() && saveheader() && savelines() && savestock() && savepostings() && saveothers() &&
                saveaudit() && writewitness()) {
                step("commit");
                committing = true;
                guard.commit();
                committed = true;
                aftercommit(joined);
            }
            // a refusal leaves the guard to roll back
        } catch (const kit::DatabaseError &e) {
            if (committed) {
                // saved; what came after the commit failed
                savedbutlost(e, false);
            } else if (committing && !joined && lostconnection(e) && storedafterloss()) {
                // the commit went through; its answer was lost with the connection
                committed = true;
                savedbutlost(e, true);
                aftercommit(false);
            } else if (retry.again(e)) {
                afterfailedsave(); // the try's own state; the caches hold the entries again
                continue;
            } else {
                refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            }
        } catch (const std::exception &e) {
            if (committed)
                throw;
            const QStringList keys = otherfailure(e);
            if (keys.isEmpty())
                throw;
            refuse(keys, QString::fromUtf8(e.what()));
        }
        if (!committed) {
            savefailed_ = true;
            afterfailedsave();
            return false;
        }
        if (joined && callercommits_) {
            // the caller's commit decides: till then the document is as entered
            endpending_ = true;
            return true;
        }
        break;
    }
    savecommitted();
    return true;
}

void tdocmodule::savecommitted()
{
    numbering_.kept();
    savefailed_ = false;
    editingsaved_ = false;
    try {
        aftersave();
    } catch (const kit::DatabaseError &e) {
        // saved; reading it again failed (the next action reconnects)
        savedbutlost(e, false);
    }
}

void tdocmodule::endjoinedsave(bool committed, bool lost)
{
    if (!committed) {
        // the caller's guard rolled back, whether this module's save ran or
        // not: the document is as it was before the save, a new one still
        // new, its number still held
        endpending_ = false;
        savefailed_ = true;
        afterfailedsave();
        return;
    }
    if (!endpending_)
        return;
    endpending_ = false;
    if (lost) {
        result_ = {};
        result_.keys = QStringList{QStringLiteral("str_savedconnectionlost")};
        rereadstored();
    }
    savecommitted();
}

bool tdocmodule::lostconnection(const std::exception &e) const { return connectionlost(e, *conn_); }

bool tdocmodule::writewitness()
{
    // A saved document edited leaves nothing new that tells whether its
    // commit went through; a token of this save, written with it, does.
    witness_.clear();
    if (editingsaved_)
        witness_.write(*conn_, trans_);
    return true;
}

bool tdocmodule::editcommitted() { return witness_.committed(*conn_); }

bool tdocmodule::storedafterloss()
{
    if (editingsaved_)
        return editcommitted();
    try {
        conn_->reconnectlost();
        // A new document's number is its own: its header is there only
        // when the commit went through.
        return numberexists(documentid());
    } catch (const std::exception &) {
        return false; // the server is still away: not known to be saved
    }
}

void tdocmodule::savedbutlost(const std::exception &e, bool reread)
{
    result_ = {};
    if (lostconnection(e))
        result_.keys = QStringList{QStringLiteral("str_savedconnectionlost")};
    result_.detail = QString::fromUtf8(e.what());
    if (reread)
        rereadstored();
}

void tdocmodule::rereadstored()
{
    // The rollback after the lost answer handed the written changes back to
    // the caches; the document is read again as the server has it, so a
    // second save cannot write it twice.
    const QString id = documentid();
    try {
        conn_->reconnectlost();
        for (kit::DataSet *d : details())
            if (d && d->active()) {
                if (d->editing())
                    d->cancel();
                d->cancelUpdates();
            }
        kit::DataSet *h = header();
        if (h->editing())
            h->cancel();
        h->cancelUpdates();
        openlist();
        if (!h->locate(QString::fromLatin1(mode_.family->idcolumn), id))
            opendocument(id);
        else
            headermoved();
    } catch (const std::exception &) {
        // still away: the next action reconnects and reads the list again
    }
}

void tdocmodule::deletelines(const QString &id)
{
    const tdocfamily &f = *mode_.family;
    for (const char *table : {f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable,
                              f.expensetable}) {
        if (!table)
            continue;
        kit::SqlQuery q(QStringLiteral("sqldelete"), conn_, trans_);
        q.setSql(QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where ") +
                 QLatin1String(f.detailidcolumn) + QStringLiteral("=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.execSql();
    }
}

bool tdocmodule::deletedocument(const QStringList &values)
{
    result_ = {};
    kit::DataSet *h = header();
    if (!h->active() || h->isEmpty() || (h->editing() && !mode_.deleteswhileediting))
        return false;
    const QString id = documentid();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        bool committing = false, joined = false;
        try {
            kit::SaveGuard guard(*trans_);
            joined = guard.joined();
            step("start");
            if (!deletechecks()) {
                afterdelete(false);
                return false; // the guard rolls back what the checks read
            }
            if (mode_.logcode != 0)
                writelogrow(LogAction::Delete, values, logrunner());
            tstockledger(*conn_).removedocument(id);
            removejournal(*conn_, id);
            deletelines(id);
            if (!deletechecksafter()) {
                afterdelete(false);
                return false;
            }
            deleteheader(id);
            step("commit");
            committing = true;
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (committing && !joined && lostconnection(e) && deletedafterloss(id)) {
                // the commit went through; its answer was lost with the connection
                result_.keys = QStringList{QStringLiteral("str_deletedconnectionlost")};
                result_.detail = QString::fromUtf8(e.what());
                break;
            }
            if (retry.again(e)) {
                // the header's removal came back to its cache: the record
                // as read, current again, is removed once more
                h->cancelUpdates();
                h->locate(QString::fromLatin1(mode_.family->idcolumn), id);
                continue;
            }
            // the document stays, shown as it was
            h->cancelUpdates();
            h->locate(QString::fromLatin1(mode_.family->idcolumn), id);
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            afterdelete(false);
            return false;
        }
        break;
    }
    editingsaved_ = false;
    try {
        afterdelete(true);
    } catch (const kit::DatabaseError &e) {
        // deleted; what follows it failed (the next action reconnects)
        if (lostconnection(e))
            result_.keys = QStringList{QStringLiteral("str_deletedconnectionlost")};
        result_.detail = QString::fromUtf8(e.what());
    }
    return true;
}

bool tdocmodule::deletedafterloss(const QString &id)
{
    try {
        conn_->reconnectlost();
        return !numberexists(id);
    } catch (const std::exception &) {
        return false;
    }
}

void tdocmodule::deleteheader(const QString &)
{
    kit::DataSet *h = header();
    h->remove();
    h->applyUpdates();
}

// The rows

std::vector<const tdocmode *> &docmodes()
{
    static std::vector<const tdocmode *> modes;
    return modes;
}

void registerdocmode(const tdocmode &mode)
{
    std::vector<const tdocmode *> &all = docmodes();
    for (const tdocmode *m : all)
        if (m == &mode)
            return;
    all.push_back(&mode);
}
