/*
 * Runs the import and export commands of the dialog and wraps that dialog in a component that
 * windows can own. The six commands differ in the range they pass to runimport or runexport.
 * During an import the row hooks call back into virtual methods, where teximform2 lets the
 * component's handlers act before the default append and post.
 */
#include "dataentry/texim.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbtoolstext.h"

#include <QCheckBox>

#include "ui_qvdbexim.h"

tcustomeximform::tcustomeximform(QWidget *parent) : tqvdbeximfo(parent) {}

void tcustomeximform::dobeforerowimport()
{
    // A handler that ran before this may have started the new record itself; appending again would
    // begin a second one.
    if (fdatasource->state() != kit::DataSetState::Insert)
        fdatasource->append();
}

void tcustomeximform::doafterrowimport() { fdatasource->post(); }

bool tcustomeximform::candelete() const
{
    if (!fdatasource || fdatasource->readOnly())
        return false;
    if (deleteright.isEmpty())
        return true;
    return frmoptionsfo && frmoptionsfo->userright(deleteright);
}

void tcustomeximform::runimport(eximrange range)
{
    imported_ = 0;
    if (!fdatasource || !dbimpactive())
        return;
    bool clear = false;
    // Answering no drops just the clearing; the import still goes on. The right is checked after a
    // yes, and a missing one ends the import by exception before anything is written.
    if (ui()->wclear->isChecked() &&
        askyesnosound(dbtoolstext(dbt_confirmclearimport), getcaption(QStringLiteral("cap_warning")), QMessageBox::No,
                      6)) {
        if (!candelete())
            throw teximerror(getstr(QStringLiteral("str_texim_norightclear")));
        clear = true;
    }
    const int rows = static_cast<int>(dbimp().rows.size());
    const int first = range == eximrange::allrows ? 0 : csvcurrentrow();
    // The range is half-open. With 10 rows and current row 3, the current row is 3 to 4, from the
    // current row 3 to 10, and all rows 0 to 10.
    const int last = range == eximrange::currentrow ? std::min(first + 1, rows) : rows;
    teximrowhooks hooks;
    hooks.beforerow = [this](kit::DataSet &) { dobeforerowimport(); };
    hooks.afterrow = [this](kit::DataSet &) { doafterrowimport(); };
    dobeforeexecute();
    // If this throws, the current row stays where it was, imported_ remains 0 and doafterexecute
    // is not called.
    imported_ = importdelimited(*fdatasource, dbimp(), first, last, matchedcolumns(), clear, hooks);
    setcsvcurrentrow(rows); // past the end
    doafterexecute();
}

void tcustomeximform::runexport(eximrange range)
{
    if (!fdatasource)
        return;
    exportdelimited(*fdatasource, ui()->wfilename2->text().trimmed(), exportdelimiter(), exportfields(), range);
}

void tcustomeximform::importcurrentrow() { runimport(eximrange::currentrow); }
void tcustomeximform::importfromcurrentrow() { runimport(eximrange::fromcurrentrow); }
void tcustomeximform::importallrow() { runimport(eximrange::allrows); }
void tcustomeximform::exportcurrentrow() { runexport(eximrange::currentrow); }
void tcustomeximform::exportfromcurrentrow() { runexport(eximrange::fromcurrentrow); }
void tcustomeximform::exportallrow() { runexport(eximrange::allrows); }

teximform2::teximform2(texim *owner, QWidget *parent) : tcustomeximform(parent), owner_(owner) {}

void teximform2::dobeforerowimport()
{
    if (owner_->onbeforerowimport)
        owner_->onbeforerowimport(*this);
    tcustomeximform::dobeforerowimport();
}

void teximform2::doafterrowimport()
{
    // The handler runs before the post, so it can still fill fields of the record.
    if (owner_->onafterrowimport)
        owner_->onafterrowimport(*this);
    tcustomeximform::doafterrowimport();
}

void teximform2::dobeforeexecute()
{
    if (owner_->onbeforeexecute)
        owner_->onbeforeexecute(*this);
}

void teximform2::doafterexecute()
{
    if (owner_->onafterexecute)
        owner_->onafterexecute(*this);
}

texim::texim(QObject *parent) : QObject(parent) {}

texim::~texim() { delete dialog_; }

teximform2 *texim::dialog()
{
    if (!dialog_) {
        // The right and the dataset are copied at this moment; set both on the component before
        // the first call, as later changes do not reach the dialog. It has no parent, so the
        // destructor deletes it.
        dialog_ = new teximform2(this);
        dialog_->deleteright = deleteright;
        dialog_->setdatasource(datasource);
    }
    return dialog_;
}

void texim::execute()
{
    if (!datasource)
        return;
    dialog()->exec();
}

void texim::executeexport()
{
    if (!datasource)
        return;
    dialog()->hideimporttab();
    dialog_->exec();
}
