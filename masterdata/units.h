#pragma once
#include "app/helpers.h"
#include "masterdata/masterframe.h"

// Units of measure: each unit a number of base units.
const tmasterdef &unitsdef();

class tfrmunitsfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmunitsfo(QWidget *parent = nullptr);

protected:
    void checkbeforepost(kit::DataSet &ds) override;
    void afterapply(kit::DataSet &ds) override;
};

// Whether a unit whose base unit is qtyfrom would, following the base units
// of the list, come back to itself.
bool unitchaincycles(const UnitList &units, const QString &unit, const QString &qtyfrom);

// How many products and document or stock lines name the unit.
struct tunituse {
    qint64 products = 0, lines = 0;
};
tunituse unituse(const QString &unit);
