#pragma once
// The document summaries: every sales invoice, sales return, purchase
// invoice or purchase return of a range, one row per document with its
// eight amounts. One statement reads the documents with their sums; each
// detail table is summed per document in a derived table of its own (a
// plain join of lines with payments would count every line once per
// payment). The amount conditions are tested in the program, in the order
// the amounts are worked out: the first one that fails leaves the document
// out.
#include "kit/db/fieldtype.h"
#include "reports/engine/reportsql.h"

#include <vector>

namespace reports {

enum class tsummarykind { sales, salesreturn, purchase, purchasereturn };

// The names of one kind: its family's tables and columns, and which side
// a payment or expense row counts on.
struct tsummaryside {
    tsummarykind kind;
    bool purchase, returns;
};
const tsummaryside &summaryside(tsummarykind kind);

// The statement: the header columns under the names of the kind's local
// dataset, then "sumgross", "sumdisc", "sumtax", "sumexpenses",
// "sumreward", "sumpayment", "sumrewardtax" (each 0 where a document has
// no such rows). An invoice's payments are its own rows and the later
// payments that name it, up to the end of the range, without the rows of
// its returns; a return counts its own rows only.
tsqlandparams docsummarysql(tsummarykind kind, const treportrequest &r);
// The names of the statement's columns, in the order read.
QStringList docsummarycolumns(tsummarykind kind);

struct tsummaryamounts {
    double gross = 0, discount = 0, tax = 0, expenses = 0, reward = 0, payment = 0, rewardtax = 0, net = 0;
};

// Works the net out (gross - discount + tax + expenses + reward tax; the
// reward goods' value and the payments are shown, not added) and tests the
// request's conditions in that order: gross, discount, tax, expenses,
// reward, payment, reward tax, net. False when one fails.
bool summarykeeps(const treportrequest &r, tsummaryamounts &a);

// The fields of a kind's local dataset, in the order the template knows.
struct tsummaryfield {
    const char *name;
    kit::FieldType type;
};
const std::vector<tsummaryfield> &summaryfields(tsummarykind kind);

// The order of the amount conditions' report variables (the reward and
// the reward tax have none).
const std::vector<tconditionkind> &summaryvariableorder();

} // namespace reports
