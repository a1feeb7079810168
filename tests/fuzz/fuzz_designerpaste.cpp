// Pasting object text into the report designer (what the clipboard holds
// may come from anywhere): the text is taken into the design, or refused
// with KelvoError and the design stays as it was. A design after a paste is
// written as a template that reads back and writes back unchanged.
#include "fuzzsupport.h"
#include "kit/dialogs.h"
#include "reporting/designer/compdesigner.h"
#include "reporting/engine/kelvoclasses.h"

#include <QApplication>

using namespace kelvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QApplication>();
    kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Ok; });
    const QString text = QString::fromUtf8(zfuzz::bytes(data, size));
    // the first byte chooses where the text goes: into the page or onto the surface
    const bool intopage = size > 0 && (data[0] & 1);
    tdesignsurface surface;
    surface.reportnew();
    const QString before = surface.designtext();
    try {
        surface.pasteobjecttext(text, intopage ? surface.page(0) : nullptr);
    } catch (const KelvoError &e) {
        zfuzz::expect(surface.designtext() == before, "a refused paste changed the design",
                      e.message().toStdString());
        return 0;
    }
    const QString written = surface.designtext();
    tdesignsurface again;
    try {
        again.loaddesigntext(written);
    } catch (const KelvoError &e) {
        zfuzz::broken("the design after a paste does not read back", e.message().toStdString() + "\n" +
                                                                          written.toStdString());
    }
    zfuzz::expect(again.designtext() == written, "design written twice differs",
                  written.toStdString() + "\n=====\n" + again.designtext().toStdString());
    return 0;
}
