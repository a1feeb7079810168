#pragma once
// Deleting a saved sales document with everything its saves wrote: lines
// and sub-tables, stock rows, journal lines, down-payment use, giro rows,
// the consignment it sold from, and, when the user agrees, the later
// transactions referring to it (returns, receivable payments, expense
// entries). The documents it consumed are opened again: the orders,
// delivery orders and quotes it took over, with the stock the orders
// reserved and the delivery orders took out written back. Everything runs
// under one save guard: a failure leaves the database as it was.
//
// The rules are methods of tsalesdocmodule (sales/salesdelete.cpp).
#include <QString>
#include <QStringList>

// The later transactions of a document, as its window lists them.
struct tlinkedtransactions {
    QStringList returns;  // sales returns against the document
    QStringList payments; // later receivable payments of it
    QStringList expenses; // later expense entries on it
    bool empty() const { return returns.isEmpty() && payments.isEmpty() && expenses.isEmpty(); }
};
