// State files (".sta", ".thm"): whatever the text, reading it and writing it
// back gives a text that reads and writes back to itself, and every value
// read as a text, written anew, reads back the same (quotes and escapes).
// Numbers read from a value write back to the same number.
#include "fuzzsupport.h"
#include "kit/statdata.h"

#include <cmath>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zfuzz::expect;
    kit::StatData first;
    first.parse(zfuzz::bytes(data, size));
    const QByteArray written = first.toText();
    kit::StatData again;
    again.parse(written);
    expect(again.toText() == written, "state text written twice differs", written.toStdString());

    int checked = 0; // the values of a long file: the first ones
    for (const QString &name : first.sectionNames()) {
        const kit::StatSection &s = first.section(name);
        for (const QString &key : s.keys()) {
            if (++checked > 64)
                return 0;
            const QString text = s.readText(key);
            kit::StatData one;
            try {
                one.addSection(name).writeText(key, text);
            } catch (const std::invalid_argument &) {
                continue; // a name the writer does not take
            }
            kit::StatData back;
            back.parse(one.toText());
            expect(back.section(name).readText(key) == text, "text value does not read back",
                   (name + QLatin1Char('/') + key + QLatin1Char('=') + text).toStdString());

            const double real = s.readReal(key, 0.5);
            kit::StatData r;
            r.addSection(name).writeReal(key, real);
            kit::StatData rb;
            rb.parse(r.toText());
            const double realback = rb.section(name).readReal(key, 0.25);
            expect(realback == real || (std::isnan(real) && std::isnan(realback)), "real value does not read back",
                   QString::number(real, 'g', 17).toStdString());
            const qint64 big = s.readInt64(key, 7);
            kit::StatData b;
            b.addSection(name).writeInt64(key, big);
            kit::StatData bb;
            bb.parse(b.toText());
            expect(bb.section(name).readInt64(key, 8) == big, "integer value does not read back");
        }
    }
    return 0;
}
