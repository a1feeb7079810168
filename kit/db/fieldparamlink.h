#pragma once
// A master-detail link: the value of a field of the source dataset's
// current record goes into a parameter of the destination query, and the
// query is read again. The update waits the given delay after the last
// change of the source row (a quick walk through the source rows reads the
// destination once, at the end); with no delay, or in immediate mode, it
// runs at once. A pending update is carried out when immediate mode is
// switched on. The destination is not re-read while a record of it is being
// edited or holds changes not yet written: the update waits for them.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

namespace kit {

class DataSet;
class SqlQuery;

class FieldParamLink : public QObject {
    Q_OBJECT
public:
    explicit FieldParamLink(QObject *parent = nullptr);

    void setSource(DataSet *source, const QString &fieldname);
    void setDestination(SqlQuery *destination, const QString &paramname);
    DataSet *source() const { return source_; }
    SqlQuery *destination() const { return dest_; }

    // Delay in microseconds between the last source change and the update.
    void setDelayUs(qint64 us);
    qint64 delayUs() const { return delayus_; }

    // Immediate mode: every source change updates the destination at once.
    void setImmediate(bool on);
    bool immediate() const { return immediate_; }

    // An update is waiting for its delay (or for an edit of the destination).
    bool pending() const { return pending_; }
    // Carries out a waiting update now.
    void flush();
    // Updates the destination now, whether the value changed or not.
    void update();

signals:
    void updated();

private:
    void sourcechanged();
    void schedule();
    QVariant sourcevalue() const;
    QPointer<DataSet> source_;
    QPointer<SqlQuery> dest_;
    QString field_, param_;
    qint64 delayus_ = 0;
    bool immediate_ = false, pending_ = false, applied_ = false;
    QVariant last_;
    QTimer timer_;
};

} // namespace kit
