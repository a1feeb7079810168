#pragma once
// The group ids: one row ties together the records of one party in the
// customer, supplier, salesman, service doer and employee lists. Each of
// the five references has its finder; a typed id shows the name of the
// active record it names (none: an empty name, the id kept).
#include "masterdata/masterframe.h"

const tmasterdef &groupiddef();

class tfrmgroupidfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmgroupidfo(QWidget *parent = nullptr);

    // The look-up queries of the five references, in the order of the
    // reference columns (customer, supplier, salesman, service doer, employee).
    kit::SqlQuery *sqlcustomer = nullptr, *sqlsupplierid = nullptr, *sqlsalesmanid = nullptr,
                  *sqlservicedoerid = nullptr, *sqlemployeeid = nullptr;
    // A reference id entered into the row: its name column takes the name
    // of the active record with that id, or is emptied.
    void reference_ondataentered(const QString &field, const QString &id);

    template <int R>
    static void pick(tmasterframefo &window, QString &value, bool &accepted);
};
