#pragma once
// The program's texts of one shipped language loaded for a dialog test,
// cleared again at the end.
#include "app/langtexts.h"
#include "support/testpaths.h"

#include <QFile>

namespace ztest {

struct shippedtexts {
    explicit shippedtexts(const char *file)
    {
        QFile f(zomreltest::sourcePath("/app/lang/") + QString::fromLatin1(file));
        if (f.open(QIODevice::ReadOnly))
            tlangtexts::instance().loadsource(QString::fromUtf8(f.readAll()));
    }
    ~shippedtexts() { tlangtexts::instance().clearall(); }
};

} // namespace ztest
