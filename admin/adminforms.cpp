/*
 * Connects the administration windows to the login and to the main window's table of forms. The
 * login gets a version gate made of two callbacks, one building the upgrade context for a user id
 * and one showing a message with a version text, and a separate check for due repairs. The windows
 * are then entered by name, with a lambda that builds them on request. Nothing is opened here: the
 * callbacks and lambdas run later, when their holders call them.
 */
#include "admin/adminforms.h"

#include "admin/frmchangedate.h"
#include "admin/frmabout.h"
#include "admin/frmupdate.h"
#include "admin/frmapprovement.h"
#include "admin/frmexportdb.h"
#include "admin/frmimportdb.h"
#include "admin/frmlanguage.h"
#include "admin/frmlogtransaction.h"
#include "admin/frmmaintenance.h"
#include "admin/frmreceiveproduct.h"
#include "admin/frmusers.h"
#include "masterdata/masterforms.h"
#include "admin/frmchangepassword.h"
#include "admin/frmlogin.h"
#include "admin/logincore.h"
#include "admin/schemaupgrade.h"
#include "admin/upgradesteps.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "kit/apppath.h"

void registeradminforms()
{
    // The login upgrades an older company database before the company opens.
    setloginversiongate(zadmin::makeloginversiongate(
        [](const QString &userid) {
            zadmin::UpgradeContext c;
            c.userid = userid;
            // An empty text language falls back to "en", so the upgrade context gets a language id
            // even when none is set.
            c.langid = tlangtexts::instance().textlanguage().isEmpty() ? QStringLiteral("en")
                                                                       : tlangtexts::instance().textlanguage();
            // The account finder picks the account, its caption saying what
            // for; closed without one, the step that needs it stops and asks
            // again at the next login.
            c.chooseexchangerateaccount = [] {
                // The finder's caption is borrowed for this one question. It is put back once
                // findmaster returns, whether or not an account was chosen; otherwise this window
                // would go on showing the exchange rate title.
                tfrmfindmasterfo *finder = frmfindaccountfo();
                finder->setWindowTitle(getstr(QStringLiteral("str_gainlossexchangerate")));
                QString account;
                const bool chosen = finder->findmaster(account);
                finder->setWindowTitle(getcaption(QStringLiteral("cap_findaccount")));
                return chosen ? account : QString();
            };
            c.updatelanguagefiles = [](const std::function<QStringList(const QString &)> &statementsfor) {
                // "lang/" is appended without a separator, so kit::apppath() has to end with one.
                zadmin::updatelanguagefolder(kit::apppath() + QStringLiteral("lang/"), statementsfor);
            };
            return c;
        },
        [](const QString &versiontext) {
            showmessagesound(getstr(QStringLiteral("str_dbbeforefinal")).replace(QStringLiteral("%s"), versiontext),
                             {}, 1);
        }));
    setloginrepairsdue([](kit::tmysqlconnection &connection) { return zadmin::repairsdue(connection); });
    // The names are plain text that the compiler does not compare with the class built beside
    // them, so renaming a form means checking its text by hand.
    tmainfo::registerform(QStringLiteral("tfrmloginfo"), [] { return new tfrmloginfo(); });
    tmainfo::registerform(QStringLiteral("tfrmchangepasswordfo"), [] { return new tfrmchangepasswordfo(); });
    tmainfo::registerform(QStringLiteral("tfrmchangedatefo"), [] { return new tfrmchangedatefo(); });
    tmainfo::registerform(QStringLiteral("tfrmupdatefo"), [] { return new tfrmupdatefo(); });
    tmainfo::registerform(QStringLiteral("tfrmaboutzomrelfo"), [] { return new tfrmaboutzomrelfo(); });
    tmainfo::registerform(QStringLiteral("tfrmtutorialfo"), [] { return new tfrmtutorialfo(); });
    // The users, approvement and transaction log windows are built by makemasterform from a
    // definition instead of a class of their own.
    tmainfo::registerform(QStringLiteral("tfrmusersfo"), [] { return makemasterform(usersdef()); });
    tmainfo::registerform(QStringLiteral("tfrmapprovementfo"), [] { return makemasterform(approvementdef()); });
    tmainfo::registerform(QStringLiteral("tfrmlanguagefo"), [] { return new tfrmlanguagefo(); });
    tmainfo::registerform(QStringLiteral("tfrmmaintenancefo"), [] { return new tfrmmaintenancefo(); });
    tmainfo::registerform(QStringLiteral("tfrmreceiveproductfo"), [] { return new tfrmreceiveproductfo(); });
    tmainfo::registerform(QStringLiteral("tfrmlogtransactionfo"), [] { return makemasterform(logtransactiondef()); });
    tmainfo::registerform(QStringLiteral("tfrmexportdbfo"), [] { return new tfrmexportdbfo(); });
    tmainfo::registerform(QStringLiteral("tfrmimportdbfo"), [] { return new tfrmimportdbfo(); });
}
