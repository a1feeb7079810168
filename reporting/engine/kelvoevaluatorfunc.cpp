/*
 * Gives the expression language its report elements, such as page numbers and cell values of the
 * report in progress. A table describes each element; registerreportelements installs a factory
 * that makes one identifier object per table row for an evaluator. When an expression is
 * evaluated, getvalue finds the report through the parent of the evaluator, takes the template of
 * its current page and asks that for the value. An element that does not suit the kind of template
 * gives a neutral value and raises no error.
 */
#include "reporting/engine/kelvoevaluatorfunc.h"

#include "reporting/engine/kelvogroupreport.h"
#include "reporting/engine/kelvoletterreport.h"
#include "reporting/engine/kelvomultitablereport.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/kelvotreereport.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"

namespace kelvo {

namespace {

using rules::EvalValue;
using rules::HelpRef;

// What an element answers; the table of the element functions.
enum class Elem {
    PageNumber, RecordNumber, MasterNumber, DataNumber, GroupNumber, ReportHeader, ReportFooter, PageHeader,
    PageFooter, ContentHeader, ContentFooter, ContentData, TableHeader, TableFooter, GroupHeader, GroupFooter,
    GroupData, HeaderTreeKey, FooterTreeKey, TreeIndex, TreeFooterValue, TreeMainFooterValue, TreeFooterValue2,
    LetterValue
};

// One row of the element table: params is the number of parameters, help and paramhelp are text
// numbers, with -1 for an element that has no parameter help, and model is the signature handed to
// the identifier.
struct ElemDef {
    const char *name;
    Elem elem;
    int params;
    bool checkints;  // parameters must be of an integer kind
    int help, paramhelp;
    const char *model;
};

// The identifiers keep references to these rows, so the table has to live as long as any evaluator
// does. A new element needs a value in Elem, a row here and a case in getvalue.
const ElemDef kElements[] = {
    {"PageNumber", Elem::PageNumber, 0, false, 90, -1, "PageNumber : integer"},
    {"RecordNumber", Elem::RecordNumber, 0, false, 100, -1, "RecordNumber : integer"},
    {"MasterNumber", Elem::MasterNumber, 0, false, 101, -1, "MasterNumber : integer"},
    {"DataNumber", Elem::DataNumber, 0, false, 102, -1, "DataNumber : integer"},
    {"GroupNumber", Elem::GroupNumber, 1, true, 103, 104, "GroupNumber(Index:integer) : integer"},
    {"ReportHeader", Elem::ReportHeader, 2, true, 70, 71, "ReportHeader(RowIndex:integer, ColIndex:integer):variant"},
    {"ReportFooter", Elem::ReportFooter, 2, true, 72, 73, "ReportFooter(RowIndex:integer, ColIndex:integer):variant"},
    {"PageHeader", Elem::PageHeader, 2, true, 74, 75, "PageHeader(RowIndex:integer, ColIndex:integer):variant"},
    {"PageFooter", Elem::PageFooter, 2, true, 76, 77, "PageFooter(RowIndex:integer, ColIndex:integer):variant"},
    {"ContentHeader", Elem::ContentHeader, 1, true, 78, 79, "ContentHeader(ColIndex:integer):variant"},
    {"ContentFooter", Elem::ContentFooter, 1, true, 80, 81, "ContentFooter(ColIndex:integer):variant"},
    {"ContentData", Elem::ContentData, 1, true, 82, 83, "ContentData(ColIndex:integer):variant"},
    {"TableHeader", Elem::TableHeader, 3, true, 364, 365,
     "TableHeader(TableIndex:integer, RowIndex:integer, ColIndex:integer):variant"},
    {"TableFooter", Elem::TableFooter, 3, true, 366, 367,
     "TableFooter(TableIndex:integer, RowIndex:integer, ColIndex:integer):variant"},
    {"GroupHeader", Elem::GroupHeader, 2, true, 84, 85, "GroupHeader(RowIndex:integer, ColIndex:integer):variant"},
    {"GroupFooter", Elem::GroupFooter, 2, true, 86, 87, "GroupFooter(RowIndex:integer, ColIndex:integer):variant"},
    {"GroupData", Elem::GroupData, 1, true, 88, 89, "GroupData(ColIndex:integer):variant"},
    {"HeaderTreeKey", Elem::HeaderTreeKey, 0, false, 91, -1, "HeaderTreeKey : variant"},
    {"FooterTreeKey", Elem::FooterTreeKey, 0, false, 92, -1, "FooterTreeKey : variant"},
    {"TreeIndex", Elem::TreeIndex, 0, false, 93, -1, "TreeIndex : integer"},
    {"TreeFooterValue", Elem::TreeFooterValue, 3, false, 94, 95,
     "TreeFooterValue(IndexRow:Integer, IndexCol:Integer, IndexTree:Integer): variant"},
    {"TreeMainFooterValue", Elem::TreeMainFooterValue, 3, false, 96, 97,
     "TreeMainFooterValue(IndexRow:Integer, IndexCol:Integer, IndexTree:Integer): variant"},
    {"TreeFooterValue2", Elem::TreeFooterValue2, 2, false, 98, 99,
     "TreeFooterValue2(IndexCol:Integer, IndexTree:Integer): variant"},
    {"LetterValue", Elem::LetterValue, 2, false, 368, 369, "LetterValue(IndexRow:Integer, IndexCol:Integer): variant"},
};

class tidenreportelement : public rules::tidenreport
{
public:
    tidenreportelement(rules::tkelvocustomevaluator *owner, const ElemDef &def)
        : tidenreport(owner, def.name, def.params, def.model, HelpRef::text(def.help),
                      def.paramhelp >= 0 ? HelpRef::text(def.paramhelp) : HelpRef::literal("")),
          m_def(def)
    {
    }

    // Parameters are checked first, then the report is looked up, and last the value is fetched
    // according to the element. Templates are told apart with dynamic_cast, which also gives null
    // for a null template, so a missing template and one of another kind take the same path.
    EvalValue getvalue() override
    {
        // Elements without this flag skip the test for an integer kind and rely on the conversion
        // in p alone.
        if (m_def.checkints) {
            for (int i = 0; i < m_def.params; ++i)
                if (!rules::isintegervalue(param(i)))
                    throw rules::tevalnamedexception(rules::engtext(rules::et_typeconversion), identname);
        }
        // The evaluator must be a child of the TKelvo component. Without such a parent there is no
        // report to ask, and the result is null, or -1 for TreeIndex.
        auto *report = owner ? qobject_cast<TKelvo *>(owner->parent()) : nullptr;
        if (!report)
            return m_def.elem == Elem::TreeIndex ? EvalValue::int32(-1) : EvalValue::null();
        auto p = [this](int i) { return int(param(i).toInt64()); };
        // No active page is a different state from a page without a template: the counters answer
        // -1 for the first and 0 for the second.
        const bool nopage = report->activepage < 0;
        TxoPage *page = report->currentpage();
        TxoReportTemplate *tmpl = page ? page->currenttemplate() : nullptr;
        EvalValue out;
        switch (m_def.elem) {
        case Elem::PageNumber: return EvalValue::int32(report->pagenumber);
        case Elem::RecordNumber: return EvalValue::int32(nopage ? -1 : tmpl ? tmpl->RecordNumber() : 0);
        case Elem::DataNumber: return EvalValue::int32(nopage ? -1 : tmpl ? tmpl->DataNumber() : 0);
        case Elem::MasterNumber: return EvalValue::int32(nopage ? -1 : tmpl ? tmpl->MasterNumber() : 0);
        case Elem::GroupNumber: {
            // With an active page, a template that has no groups gives 0. The index parameter is
            // converted only when there is a group report to receive it.
            auto *group = dynamic_cast<TxoGroupReport *>(tmpl);
            return EvalValue::int32(nopage ? -1 : group ? group->groupnumber(p(0)) : 0);
        }
        // The report itself resolves the band cells. Here and in the cases below, out keeps its
        // default value if the called method does not set it.
        case Elem::ReportHeader: report->getbandvalue(band_reportheader, p(0), p(1), out); return out;
        case Elem::ReportFooter: report->getbandvalue(band_reportfooter, p(0), p(1), out); return out;
        case Elem::PageHeader: report->getbandvalue(band_pageheader, p(0), p(1), out); return out;
        case Elem::PageFooter: report->getbandvalue(band_pagefooter, p(0), p(1), out); return out;
        // The first argument selects the part of the content: 0 for the header, 1 for the footer
        // and 2 for the data.
        case Elem::ContentHeader: report->getcontentvalue(0, p(0), out); return out;
        case Elem::ContentFooter: report->getcontentvalue(1, p(0), out); return out;
        case Elem::ContentData: report->getcontentvalue(2, p(0), out); return out;
        case Elem::LetterValue: {
            // Both indexes are converted before the page test, so a parameter that cannot be
            // converted shows up even when no page is active.
            const int row = p(0), col = p(1);
            if (nopage)
                return EvalValue::wideText(QString());
            if (auto *letter = dynamic_cast<TxoLetterReport *>(tmpl))
                letter->lettervalue(row, col, out);
            return out;
        }
        case Elem::TreeIndex: {
            auto *tree = dynamic_cast<TxoTreeReport *>(tmpl);
            return EvalValue::int32(nopage ? -1 : tree ? tree->treeindex() : 0);
        }
        case Elem::HeaderTreeKey:
        case Elem::FooterTreeKey:
        case Elem::TreeFooterValue:
        case Elem::TreeMainFooterValue:
        case Elem::TreeFooterValue2:
            // The tree elements share one lookup. With no active page the pointer is forced to
            // null, and control falls through to the neutral results after the block.
            if (auto *tree = nopage ? nullptr : dynamic_cast<TxoTreeReport *>(tmpl)) {
                switch (m_def.elem) {
                case Elem::HeaderTreeKey: return tree->headertreekey();
                case Elem::FooterTreeKey: return tree->footertreekey();
                // The first argument selects the kind of footer value: 0, 1 or 2 for the three
                // elements in turn.
                case Elem::TreeFooterValue: tree->treefootervalue(0, p(0), p(1), p(2), out); return out;
                case Elem::TreeMainFooterValue: tree->treefootervalue(1, p(0), p(1), p(2), out); return out;
                // This is TreeFooterValue2, which has no row parameter: a fixed 0 takes that
                // place, so its p(0) is the column and p(1) the tree index.
                default: tree->treefootervalue(2, 0, p(0), p(1), out); return out;
                }
            }
            for (int i = 0; i < m_def.params; ++i)
                (void)p(i);  // converted like the others, as a check of the value
            // An empty text stands for no active page, a default value for a page whose template
            // is not a tree.
            return nopage ? EvalValue::wideText(QString()) : EvalValue();
        case Elem::TableHeader:
        case Elem::TableFooter:
            // The three parameters are table, row and column, in that order. They are converted
            // only if the template is a multi-table report.
            if (auto *multi = nopage ? nullptr : dynamic_cast<TxoMultiTableReport *>(tmpl)) {
                if (m_def.elem == Elem::TableHeader)
                    multi->tableheadervalue(p(0), p(1), p(2), out);
                else
                    multi->tablefootervalue(p(0), p(1), p(2), out);
                return out;
            }
            return {};
        case Elem::GroupHeader:
        case Elem::GroupFooter:
        case Elem::GroupData:
            // No active page and a template of another kind both end in the default value below.
            if (auto *group = nopage ? nullptr : dynamic_cast<TxoGroupReport *>(tmpl)) {
                if (m_def.elem == Elem::GroupHeader)
                    group->groupheadervalue(p(0), p(1), out);
                else if (m_def.elem == Elem::GroupFooter)
                    group->groupfootervalue(p(0), p(1), out);
                else
                    group->groupdatavalue(p(0), out);
                return out;
            }
            return {};  // another kind of report
        }
        return {};
    }

private:
    const ElemDef &m_def;
};

// Runs once for each evaluator that asks for the elements. The list receives ownership of the new
// identifiers, while each of them refers back to its owner.
void createelements(rules::tkelvocustomevaluator *owner, rules::tkelvocustomevaluator::BuiltinList &builtins)
{
    for (const ElemDef &d : kElements)
        builtins.emplace_back(QString::fromLatin1(d.name), std::make_unique<tidenreportelement>(owner, d));
}

}  // namespace

void registerreportelements()
{
    // The flag makes repeated calls harmless when several report components are created. It is a
    // plain static, set without a lock.
    static bool done = false;
    if (done)
        return;
    done = true;
    rules::tkelvocustomevaluator::setreportelementfactory(&createelements);
}

}  // namespace kelvo
