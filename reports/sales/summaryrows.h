#pragma once
// The document summaries of both sides: a report row per kind over the
// shared summary statement, the rows kept by the amount conditions.
#include "reports/engine/docsummary.h"
#include "reports/reportframe.h"

namespace kit {
class DataSet;
}

// Copies a row read as texts into the appended row of a local set: each
// field from the column of its name, by the field's type; empty: left null.
void copyrowfields(kit::DataSet &ds, const std::vector<std::pair<const char *, kit::FieldType>> &fields,
                   const QStringList &names, const QStringList &row);
// Fills the local set of a summary with the documents that pass.
void fillsummary(reports::tsummarykind kind, treportrun &run, kit::DataSet &ds);
// A summary row: class, unit, caption, template, local set and source.
treportdef summarydef(reports::tsummarykind kind, const char *classname, const char *unit, const char *caption,
                      const char *reporttemplate, const char *localset, const char *datasource);

const treportdef &repsalessummarydef();
const treportdef &repsalesreturnsummarydef();
const treportdef &reppurchasesummarydef();
const treportdef &reppurchasereturnsummarydef();
// The customer balance (grouped by salesman or by customer), the bill-to
// summary, and the supplier balance.
const treportdef &repcustomerbalancedef();
const treportdef &repbilltosummarydef();
const treportdef &repsupplierbalancedef();
