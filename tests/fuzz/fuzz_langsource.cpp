// Language text sources (app/lang/*.txt, made into lang/*.lang): a source
// is read into its four tables and language id, or refused with
// std::runtime_error naming the line. What was read, written again as a
// source (escapes "\\", "\n", "\t"), reads back to the same tables.
#include "app/langtexts.h"
#include "fuzzsupport.h"

#include <stdexcept>

namespace {

QString escaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zfuzz::expect;
    tlangsource src;
    try {
        src = parselangsource(QString::fromUtf8(zfuzz::bytes(data, size)));
    } catch (const std::runtime_error &e) {
        expect(QByteArray(e.what()).startsWith("text source line "), "refusal without its line", e.what());
        return 0;
    }
    static const char *names[] = {"captions", "labels", "strings", "hints"};
    QString text = QStringLiteral("[common]\n langid=") + escaped(src.langid) + QLatin1Char('\n');
    for (int t = 0; t < 4; ++t) {
        text += QStringLiteral("[%1]\n").arg(QLatin1String(names[t]));
        for (const auto &[key, value] : src.tables[t]) {
            expect(!key.isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('=')), "key as read",
                   key.toStdString());
            // A carriage return ends a line of the source: no source says one at a text's end.
            if (value.endsWith(QLatin1Char('\r')))
                return 0;
            text += QLatin1Char(' ') + key + QLatin1Char('=') + escaped(value) + QLatin1Char('\n');
        }
    }
    if (src.langid.endsWith(QLatin1Char('\r')))
        return 0;
    tlangsource back;
    try {
        back = parselangsource(text);
    } catch (const std::runtime_error &e) {
        zfuzz::broken("a source written from what was read is refused", e.what() + std::string("\n") + text.toStdString());
    }
    expect(back.langid == src.langid, "language id changes", text.toStdString());
    for (int t = 0; t < 4; ++t)
        expect(back.tables[t] == src.tables[t], "a table changes", text.toStdString());
    return 0;
}
