#pragma once
// Business rules of a sales document: rows of the rule tables, formulas
// run on the shared evaluators, named in ";"-separated lists of rule ids
// on products and customers. The helpers that need no window are in
// sales/engine/salesruletools.h; the document module runs them
// (sales/salesrules.cpp).
#include "sales/engine/salesruletools.h"

// The four rule tables, read on first use.
struct tsalesrulebook {
    truletable salesdisc, paymentdisc, productreward, pointreward;
    void clear();
};

