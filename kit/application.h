#pragma once
// The program's application object. An error that nothing on its way
// caught (a database refusal raised inside a button's action, say) ends the
// event it came from and is shown to the user as its message, instead of
// ending the program; the silent abort ends the event without a word.
#include <QApplication>

#include <functional>

namespace kit {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an uncaught error's text (a message box by default; tests hook it).
    using ErrorHook = std::function<void(const QString &text)>;
    static void seterrorhook(ErrorHook hook);
    // Reports an error the way notify does; for code that catches at its own
    // top level (timers, queued calls).
    static void showerror(const QString &text);
    // Runs one delivery the way notify does: an escaping error is reported
    // and the delivery counts as not handled.
    static bool guarded(const std::function<bool()> &deliver);
};

} // namespace kit
