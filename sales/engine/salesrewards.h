#pragma once
// Reward goods and points of a sales document: the work list the reward
// rules fill, merged by reward product, departement and unit. The rule run
// itself is a method of the document module (sales/salesrewards.cpp).
#include <QString>

#include <vector>

struct trewardwork {
    QString productid, departement, unit;
    double amount = 0;
};

// Adds an amount of a reward product: to the row of the same product,
// departement and unit, else as a new row at the end.
void addreward(std::vector<trewardwork> &work, const QString &productid, const QString &departement,
               const QString &unit, double amount);
