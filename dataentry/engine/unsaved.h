#pragma once
#include <vector>

namespace kit {
class DataSet;
}

// Before a new document begins: drops whatever a refused or failed save left
// pending in the caches of the document's datasets (the rollback took it
// out of the database and handed it back to the caches for another
// attempt), so the next save writes the new document only. A header record
// that is being inserted and not yet posted (the bar's append of the new
// document) is the new document's own and stays being inserted.
void discardunsaved(kit::DataSet *header, const std::vector<kit::DataSet *> &details);
