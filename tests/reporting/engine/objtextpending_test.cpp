// Stand-in for the kit's object text reader and writer until they land in
// this branch; removed with the merge.
#include "kit/objtext.h"

namespace kit {
QList<ObjNode> readObjectText(const QString &) { throw ObjTextError("object text reader not available"); }
QString writeObjectText(const QList<ObjNode> &) { throw ObjTextError("object text writer not available"); }
}  // namespace kit
