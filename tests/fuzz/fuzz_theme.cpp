// Theme files (".thm", the state-file format): a theme is read into a skin
// or refused with tskinerror. What a skin read, written as a theme, is
// read by a new skin into the same theme text.
#include "fuzzsupport.h"
#include "kit/qvskin.h"
#include "kit/statdata.h"

#include <QApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zfuzz::application<QApplication>();
    kit::StatData d;
    d.parse(zfuzz::bytes(data, size));
    kit::tqvskin skin;
    try {
        skin.readtheme(d);
    } catch (const kit::tskinerror &) {
        return 0;
    }
    const QByteArray written = skin.themedata().toText();
    kit::StatData back;
    back.parse(written);
    kit::tqvskin again;
    try {
        again.readtheme(back);
    } catch (const kit::tskinerror &e) {
        zfuzz::broken("a theme written from a skin is refused", e.what() + std::string("\n") + written.toStdString());
    }
    zfuzz::expect(again.themedata().toText() == written, "theme written twice differs", written.toStdString());
    return 0;
}
