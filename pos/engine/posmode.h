#pragma once
// The cashier's sale: a mode row of the sales documents (the sales family,
// kind 0, rights "053", numbers from the division's "salesidno", audit code
// 10) for a window without a button bar, and the module it makes: the
// sales document module with what a cashier's sale adds to it, the presets
// of a new sale from the point-of-sale options, a typed number checked
// before it is taken and again at the save, and `posted` set from the
// options.
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"

#include <QString>

const tsalesmode &salesposmode();
// Registers the row with the document engine (once).
void registerposmodes();

// The presets a new sale takes from the point-of-sale options.
struct tposdefaults {
    QString division;
    QString customerid;
    QString salesmanid;
    int shipment = -1; // -1: the user's right "010001"
    bool taxprint = false;
    bool posted = true; // stock and journal at the save; false: stored for a posting run
};

class tsalesposmodule : public tsalesdocmodule {
    Q_OBJECT
public:
    tsalesposmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context,
                    QObject *parent = nullptr);

    void setdefaults(const tposdefaults &d) { defaults_ = d; }
    const tposdefaults &defaults() const { return defaults_; }

    // The header appended with the sales presets and the cashier's.
    void newdocument();
    // The sale just appended gets its division and, with right "053018",
    // its number from the division's counter; false with message() when
    // the division is not the user's or the counter failed (the header is
    // then cancelled: no sale is open).
    bool startsale();
    // Both: a new sale as the cashier's F1 starts it.
    bool newsale();
    // The cashier's presets on the header in entry (also after a sale is held).
    void setdefaultvalue();
    // A number typed for a new sale (without right "053018"): refused when
    // empty ("str_transidempty") or used already ("str_transidexists").
    tentry entertypednumber(const QString &number);
    // The divisions the user may use (right "003001"; empty: all).
    bool divisionallowed(const QString &division) const;

    // The audit row's values after the id: the customer and the total.
    QStringList auditvalues() override;

protected:
    bool savechecks() override;
    // off: the sale is stored with `posted` 0, its stock and journal left
    // to the posting run
    bool postsatsave() const override { return defaults_.posted; }

private:
    tposdefaults defaults_;
};
