// Report template files (".kvo"): a text is read into report pages or
// refused with KelvoError ("Error : ..."). What was read is written as a
// template; that text reads again and is written back unchanged, and every
// length of it gives a pixel count at any scale (no overflow).
#include "fuzzsupport.h"
#include "kit/dialogs.h"
#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvoreport.h"

#include <QApplication>

using namespace kelvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QApplication>();
    // A class the registry does not know is shown in a message box: answered at once.
    kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Ok; });
    const QString text = QString::fromUtf8(zfuzz::bytes(data, size));
    QString written;
    {
        TKelvo kelvo;
        try {
            if (!kelvo.loadreporttext(text))
                return 0;
        } catch (const KelvoError &e) {
            zfuzz::expect(e.message().startsWith(QStringLiteral("Error : ")), "refusal without its prefix",
                          e.message().toStdString());
            return 0;
        }
        written = kelvo.reporttext();
        // every length turned into pixels at another scale
        for (TxoPage *p : kelvo.allpages())
            p->setPixelPerUnit(p->PixelPerUnit() * 2);
    }
    TKelvo again;
    try {
        zfuzz::expect(again.loadreporttext(written), "a written template has no page", written.toStdString());
    } catch (const KelvoError &e) {
        zfuzz::broken("a written template is refused", e.message().toStdString() + "\n" + written.toStdString());
    }
    const QString twice = again.reporttext();
    zfuzz::expect(twice == written, "template written twice differs",
                  written.toStdString() + "\n=====\n" + twice.toStdString());
    return 0;
}
