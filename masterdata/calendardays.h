/*
 * Edits two tables of dates and carries each written change into the rule evaluator, through the
 * pair of add and remove functions that a window is constructed with.
 */
#pragma once
#include "masterdata/masterframe.h"

// Holidays and discount days: the days the rule formulas test.
const tmasterdef &holidaysdef();
const tmasterdef &discountdaysdef();

class tfrmcalendardaysfo : public tmasterframefo {
    Q_OBJECT
public:
    tfrmcalendardaysfo(const tmasterdef &def, void (*add)(double), void (*remove)(double),
                       QWidget *parent = nullptr);

protected:
    // Notes the old and new day before the write; afterapply acts on them after it.
    void checkbeforepost(kit::DataSet &ds) override;
    void afterapply(kit::DataSet &ds) override;

private:
    void (*add_)(double);
    void (*remove_)(double);
    enum class pending { none, post, remove } pending_ = pending::none;
    QVariant olddate_, newdate_;
};
