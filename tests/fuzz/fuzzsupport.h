#pragma once
// Shared by the fuzz targets: a broken property aborts with a message (so
// libFuzzer keeps the input), the input as text, a Qt application.
#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zfuzz {

[[noreturn]] inline void broken(const std::string &what, const std::string &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

inline void expect(bool ok, const std::string &what, const std::string &detail = {})
{
    if (!ok)
        broken(what, detail);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// An application of the given kind, made once, offscreen, and never
// destroyed: at exit Qt's own globals may already be gone.
template <class App>
void application()
{
    static App *app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        app = new App(argc, argv);
    }
}

} // namespace zfuzz
