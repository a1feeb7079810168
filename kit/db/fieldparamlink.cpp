/*
 * Carries the value of one source field into a parameter of a destination query and reopens that
 * query. The signals of the source end in sourcechanged(), which marks an update pending;
 * schedule() then runs flush() directly or through the single-shot timer, and flush() goes on to
 * update() unless the destination is being edited or has unwritten rows. While it waits for an
 * edit, pending_ stays set, and the destination's own stateChanged starts the timer again.
 */
#include "kit/db/fieldparamlink.h"

#include "kit/db/sqlquery.h"

namespace kit {

FieldParamLink::FieldParamLink(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &FieldParamLink::flush);
}

void FieldParamLink::setSource(DataSet *source, const QString &fieldname)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    field_ = fieldname;
    // Forgets that a value was applied, so the new source's first signal updates the destination
    // even if its value equals the old one.
    applied_ = false;
    if (!source)
        return;
    connect(source, &DataSet::currentRowChanged, this, &FieldParamLink::sourcechanged);
    connect(source, &DataSet::opened, this, &FieldParamLink::sourcechanged);
    connect(source, &DataSet::closed, this, &FieldParamLink::sourcechanged);
    connect(source, &DataSet::layoutReset, this, &FieldParamLink::sourcechanged);
    // A posted change of the linked field (a renamed group) or a new row.
    connect(source, &DataSet::stateChanged, this, [this] {
        if (source_ && !source_->editing())
            sourcechanged();
    });
}

void FieldParamLink::setDestination(SqlQuery *destination, const QString &paramname)
{
    if (dest_)
        disconnect(dest_, nullptr, this, nullptr);
    dest_ = destination;
    param_ = paramname;
    applied_ = false;
    if (destination)
        connect(destination, &DataSet::stateChanged, this, [this] {
            // Later, from the event loop: a post applies its row after this signal.
            if (pending_ && dest_ && !dest_->editing() && !timer_.isActive())
                timer_.start(immediate_ ? 0 : static_cast<int>((delayus_ + 999) / 1000));
        });
}

void FieldParamLink::setDelayUs(qint64 us) { delayus_ = us < 0 ? 0 : us; }

void FieldParamLink::setImmediate(bool on)
{
    immediate_ = on;
    if (on && pending_)
        flush();
}

QVariant FieldParamLink::sourcevalue() const
{
    if (!source_ || !source_->active() || source_->isEmpty() || source_->state() == DataSetState::Insert)
        return {};
    const Field *f = source_->findField(field_);
    return f && !f->isNull() ? f->value() : QVariant();
}

void FieldParamLink::sourcechanged()
{
    if (!dest_ || !source_)
        return;
    // A source row being inserted has no value yet: its post brings it.
    if (source_->state() == DataSetState::Insert)
        return;
    const QVariant v = sourcevalue();
    // Equality alone can take a null text and an empty one for the same value, so nullness is
    // compared as well.
    if (applied_ && v == last_ && v.isNull() == last_.isNull() && !pending_)
        return;
    pending_ = true;
    schedule();
}

void FieldParamLink::schedule()
{
    if (immediate_ || delayus_ == 0) {
        flush();
        return;
    }
    // Rounded up to whole milliseconds: 1 µs gives (1 + 999) / 1000 = 1 ms, 1500 µs give 2 ms.
    // Starting a running timer restarts it, so a quick series of changes ends in one update.
    timer_.start(static_cast<int>((delayus_ + 999) / 1000));
}

void FieldParamLink::flush()
{
    timer_.stop();
    if (!pending_ || !dest_)
        return;
    if (dest_->editing())
        return; // runs once the edit is posted or cancelled
    if (dest_->updatesPending()) {
        timer_.start(100); // rows not yet written are never dropped by a re-read
        return;
    }
    update();
}

void FieldParamLink::update()
{
    timer_.stop();
    // Cleared before the query is closed and opened, so a stateChanged arriving meanwhile finds
    // nothing pending.
    pending_ = false;
    if (!dest_)
        return;
    const QVariant v = sourcevalue();
    last_ = v;
    applied_ = true;
    SqlParam &p = dest_->paramByName(param_);
    if (v.isNull())
        p.clear();
    else
        p.setValue(v);
    if (dest_->connection() && dest_->connection()->connected()) {
        if (dest_->active())
            dest_->close();
        dest_->open();
    }
    emit updated();
}

} // namespace kit
