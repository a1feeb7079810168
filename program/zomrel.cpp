// The program body: skin choice, start-up sound, the shared data module,
// the main window and the event loop.
#include "admin/adminforms.h"
#include "admin/frmlogin.h"
#include "admin/logincore.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "app/startup.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/application.h"
#include "kit/dialogs.h"
#include "kit/qvskin.h"
#include "kit/statfile.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/products.h"
#include "masterdata/ruleframe.h"
#include "sales/inputqtybarcode.h"
#include "sales/forms/salesforms.h"
#include "pos/frmsalespos.h"
#include "finance/financeforms.h"
#include "inventory/inventoryforms.h"
#include "purchasing/purchaseforms.h"
#include "consignment/consignforms.h"
#include "reports/reportframe.h"
#include "payroll/payrollforms.h"
#include "rental/rentalforms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// --check-login: the start is walked up to the login window, which prints
// what it shows and ends the program (the run command's unattended check).
void checkloginwindow(QApplication &app)
{
    auto *since = new QElapsedTimer;
    since->start();
    auto *poll = new QTimer(&app);
    auto check = [&app, poll, since] {
        if (!poll->isActive())
            return;
        auto *login = qobject_cast<tfrmloginfo *>(frmloginfo.data());
        if (login && login->isVisible()) {
            const tloginsettings s = login->settings();
            std::printf("login window: server=%s port=%d user=%s database=%s\n", qPrintable(s.server), s.port,
                        qPrintable(s.user), qPrintable(s.database));
            std::fflush(stdout);
            app.exit(0);
        } else if (since->elapsed() > 30000) {
            std::fprintf(stderr, "no login window after 30 s\n");
            app.exit(1);
        } else {
            return;
        }
        poll->stop();
        delete since;
    };
    QObject::connect(poll, &QTimer::timeout, &app, check);
    poll->start(50);
    // The window is shown while the start runs: the first pass of the event
    // loop finds it, so the line tells when the login window came.
    QTimer::singleShot(0, poll, check);
}

} // namespace

int main(int argc, char **argv)
{
    kit::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zomrel"));
    kit::setapplicationtitle(QStringLiteral("Zomrel"));

    const QString skin = readskinname();
    playsoundalias(7);
    // The one skin, made before any window and freed after the event loop.
    kit::tqvskin skincontroller;
    kit::tqvskin::setinstance(&skincontroller);
    const QString skinproblem = startskin(skincontroller, skin);

    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    options.tstatfile1->readStat();
    options.loadlanguage();
    options.frmoptionsfo_oncreate();
    options.frmoptionsfo_onloaded();
    options.setskin(skin);
    connectskin(options, skincontroller);
    createfinders(); // the shared find dialogs, before any login
    registerdbbuttondialogs();
    registerkeyboard();
    registerinputqtykeypad(); // the document windows of the other layers open the sales keypad

    registeradminforms();
    registermasterforms();
    registerruleforms();
    registerproductforms();
    registerpartyforms();
    registersalesforms();
    registerposforms();
    registerinventoryforms();
    registerpurchaseforms();
    registerconsignmentforms();
    registerfinanceforms();
    registerreportforms();
    registerrentalforms();
    registerpayrollforms();
    tmainfo *w = new tmainfo;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->mainfo_onloaded();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
    if (!skinproblem.isEmpty())
        QTimer::singleShot(0, w, [skinproblem] { showmessagesound(skinproblem, getcaption(QStringLiteral("cap_error")), 1); });
    if (QCoreApplication::arguments().contains(QStringLiteral("--check-login")))
        checkloginwindow(app);
    const int rc = app.exec();
    frmoptionsfo = nullptr;
    return rc;
}
