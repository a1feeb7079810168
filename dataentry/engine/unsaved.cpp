/*
 * Drops the pending changes of the detail datasets, then those of the header, and starts a new
 * header record if one was being inserted.
 */
#include "dataentry/engine/unsaved.h"

#include "kit/db/dataset.h"

void discardunsaved(kit::DataSet *header, const std::vector<kit::DataSet *> &details)
{
    for (kit::DataSet *ds : details) {
        if (!ds || !ds->active())
            continue;
        if (ds->editing())
            ds->cancel();
        ds->cancelUpdates();
    }
    if (!header || !header->active() || !header->updatesPending())
        return;
    // Noted first, because the cancel below ends the insert.
    const bool appended = header->state() == kit::DataSetState::Insert;
    if (header->editing())
        header->cancel();
    header->cancelUpdates();
    if (appended)
        header->append();
}
