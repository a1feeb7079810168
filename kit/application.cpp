/*
 * Runs event deliveries inside a catch-all, so an escaping exception becomes a message and an
 * unhandled event. The text goes to the hook when one is set, otherwise to a queued message box.
 */
#include "kit/application.h"

#include "kit/combowheel.h"
#include "kit/db/field.h"
#include "kit/dialogs.h"
#include "kit/modalfocus.h"

#include <QTimer>

namespace kit {

namespace {
Application::ErrorHook &errorhook()
{
    // Built on first use, so a hook can be set before the application object exists.
    static Application::ErrorHook hook;
    return hook;
}
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    guardcombowheel();
    guardmodalfocus();
}

void Application::seterrorhook(ErrorHook hook) { errorhook() = std::move(hook); }

void Application::showerror(const QString &text)
{
    if (errorhook()) {
        errorhook()(text);
        return;
    }
    // Shown once the event that failed has unwound, never inside a paint or
    // a half-delivered input event.
    QTimer::singleShot(0, [text] { messagebox(text, applicationtitle()); });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    return guarded([&] { return QApplication::notify(receiver, event); });
}

bool Application::guarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const SilentAbort &) {
        // This handler stands first so the abort stays silent even if its type derives from
        // std::exception.
        return false;
    } catch (const std::exception &e) {
        showerror(QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        showerror(QStringLiteral("Unknown error"));
        return false;
    }
}

} // namespace kit
