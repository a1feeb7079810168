#pragma once
#include "masterdata/masterframe.h"

// The customer guides: named people tied to at most one customer. The list
// shows the tied customer's name; a typed customer id shows the name of the
// active customer it names at once.
class tfrmcustomerguidefo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmcustomerguidefo(QWidget *parent = nullptr);

    kit::SqlQuery *sqlcustomer = nullptr; // an active customer by id
    // A customer id entered into the row: the name column shows the active
    // customer's name, or is emptied when none has that id.
    void wcustomerid_ondataentered(const QString &id);
    // The customer finder on the cell's text.
    static void pickcustomer(tmasterframefo &window, QString &value, bool &accepted);
};
