#pragma once
// Taking earlier documents over into a sales document: the quotes of an
// order, the sales orders or delivery orders of an invoice, the consignment
// of a consignment-sold input. The header values, lines, reward lines,
// extra taxes, expenses, down payments and points of the earlier documents
// are copied into the document's datasets, where they can still be edited;
// the save marks the earlier documents used.
//
// The rules are methods of tsalesdocmodule (sales/salestakeover.cpp); the
// remainder and merge arithmetic they use is the documents' shared one
// (dataentry/engine/takeoverlines.h), which purchasing takes over with too.
#include "dataentry/engine/takeoverlines.h"

enum class ttakeoverstatus {
    done,
    notfound,    // no source header: nothing copied, nothing said
    notaccepted, // a down payment of the source is not accepted yet: "str_dpnotaccepted"
    used,        // the source is used by another document: "str_documentused", naming it
};

