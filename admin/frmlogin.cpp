#include "admin/frmlogin.h"
#include "ui_frmlogin.h"

#include "admin/frmcreatedb.h"
#include "admin/logincore.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/menurights.h"
#include "app/messages.h"
#include "app/version.h"
#include "kit/apppath.h"
#include "kit/protect.h"
#include "kit/qvskin.h"
#include "kit/statfile.h"
#include "kit/widgets/dockpanel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool hostedconnection = false;

namespace {

QString keyfile()
{
    return kit::apppath() + QStringLiteral("config/database.key");
}

// Copy and paste of password fields transfer nothing.
bool isclipboardkey(const QKeyEvent *k)
{
    return k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste);
}

} // namespace

tfrmloginfo::tfrmloginfo(QWidget *parent) : tdockform(parent), ui_(std::make_unique<Ui::tfrmloginfo>())
{
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/database.sta"));
    tstatfile1->setCreatePath(true);
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmloginfo"));
    setcaptionkey(QStringLiteral("cap_login"));
    auto &u = *ui_;
    u.youruser->hide();
    u.serverconf->hide();
    for (QLineEdit *e : {u.wpassword, u.wlocalpassword, u.serverpassword}) {
        e->installEventFilter(this);
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }
    u.wdatabase->setEditable(false);
    // A label's "&" marks the key that moves to its field.
    u.lblskin->setBuddy(u.wskin);
    u.lbllang->setBuddy(u.wlang);

    tstatfile1->keep(u.wserver, QStringLiteral("servername"));
    tstatfile1->keep(u.wport, QStringLiteral("port"));
    tstatfile1->keep(u.wuser, QStringLiteral("username"));
    tstatfile1->keep(u.wsavepassword, QStringLiteral("savepassword"));
    tstatfile1->keep(u.dbhosting, QStringLiteral("hostingtype"));
    tstatfile1->keep(u.wlocaluser, QStringLiteral("username2"));
    tstatfile1->keep(u.domain, QStringLiteral("domain"));
    tstatfile1->keep(u.serverport, QStringLiteral("serverport"));
    tstatfile1->keep(u.serverusername, QStringLiteral("serverusername"));
    tstatfile1->keep(u.serverdatabase, QStringLiteral("serverdatabase"));
    // The chosen database, and the passwords in their protected form: the
    // local one only while "Save Password" is ticked.
    tstatfile1->keep(
        QStringLiteral("login"),
        [this](const kit::StatSection &sec) {
            auto &u = *ui_;
            const QString db = sec.readText(QStringLiteral("dbfilename"));
            if (!db.isEmpty()) {
                u.wdatabase->addItem(db);
                u.wdatabase->setCurrentText(db);
            }
            if (u.wsavepassword->isChecked())
                u.wpassword->setText(kit::unprotecttext(sec.readText(QStringLiteral("password")), keyfile()));
            u.serverpassword->setText(kit::unprotecttext(sec.readText(QStringLiteral("serverpassword")), keyfile()));
        },
        [this](kit::StatSection &sec) {
            auto &u = *ui_;
            sec.writeText(QStringLiteral("dbfilename"), u.wdatabase->currentText());
            sec.writeText(QStringLiteral("password"),
                          u.wsavepassword->isChecked() ? kit::protecttext(u.wpassword->text(), keyfile()) : QString());
            sec.writeText(QStringLiteral("serverpassword"), kit::protecttext(u.serverpassword->text(), keyfile()));
        },
        this);

    connect(u.btnlogin, &QPushButton::clicked, this, [this] {
        try {
            btnlogin_onexecute();
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        }
    });
    // Enter anywhere in the window logs in (the shared OK action's key).
    auto *okaction = new QAction(this);
    okaction->setObjectName(QStringLiteral("actok"));
    if (frmoptionsfo)
        bindsharedaction(okaction, frmoptionsfo->actions()->action(QStringLiteral("actok")));
    okaction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    okaction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(okaction);
    connect(okaction, &QAction::triggered, u.btnlogin, &QPushButton::click);
    connect(u.btnclose, &QPushButton::clicked, this, &tfrmloginfo::closeform);
    connect(u.btncreate, &QPushButton::clicked, this, &tfrmloginfo::btncreate_onexecute);
    connect(u.btntest, &QPushButton::clicked, this, [this] {
        try {
            btntest_execute();
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        }
    });
    connect(u.dbhosting, &QCheckBox::toggled, this, &tfrmloginfo::dbhosting_change);
    connect(u.showhostingconf, &QCheckBox::toggled, this, &tfrmloginfo::showhostingconf_change);
    u.wdatabase->installEventFilter(this);

    // Language and theme lists come from the options.
    for (const QString &l : languagefiles())
        u.wlang->addItem(l);
    if (frmoptionsfo)
        u.wlang->setCurrentText(frmoptionsfo->language());
    connect(u.wlang, &QComboBox::activated, this, [this](int) {
        if (!frmoptionsfo)
            return;
        frmoptionsfo->setlanguage(ui_->wlang->currentText());
        frmoptionsfo->loadlanguage();
        if (mainfo)
            mainfo->updatelang();
        updatelang();
    });
    tstatfile1->keep(
        QStringLiteral("createdb"),
        [this](const kit::StatSection &sec) { createdbadmin_ = sec.readText(QStringLiteral("adminuser")); },
        [this](kit::StatSection &sec) {
            if (!createdbadmin_.isEmpty())
                sec.writeText(QStringLiteral("adminuser"), createdbadmin_);
        },
        this);
    // The theme list too (names with their keys), on the options' theme.
    if (frmoptionsfo) {
        for (int i = 0; i < frmoptionsfo->wskin->count(); ++i)
            u.wskin->addItem(frmoptionsfo->wskin->itemText(i), frmoptionsfo->wskin->itemData(i));
        u.wskin->setCurrentIndex(u.wskin->findData(frmoptionsfo->skin()));
    }
    connect(u.wskin, &QComboBox::activated, this, [this](int) { wskin_ondataentered(); });
    u.wskin->setToolTip(wskin_onshowhint());
    tstatfile1->readStat();
    dbhosting_change();
    frmloginfo_onloaded();
}

void tfrmloginfo::wskin_ondataentered()
{
    auto &u = *ui_;
    if (!frmoptionsfo)
        return;
    frmoptionsfo->setskin(u.wskin->currentData().toString());
    frmoptionsfo->btnopentheme_onexecute();
    update();
    u.tgroupbox1->update();
    u.wskin->setToolTip(wskin_onshowhint());
}

QString tfrmloginfo::wskin_onshowhint() const
{
    const kit::tqvskin *skin = kit::tqvskin::instance();
    return QStringLiteral("Theme creator: ") + (skin ? skin->author : QString()) + QStringLiteral("\nVersion: ")
         + (skin ? skin->version : QString());
}

tfrmloginfo::~tfrmloginfo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
}

void tfrmloginfo::updatelang()
{
    tdockform::updatelang();
    auto &u = *ui_;
    u.tgroupbox1->setTitle(getstr(QStringLiteral("str_connparam")));
    u.lblserver->setText(getlabel(QStringLiteral("lbl_hostname")));
    u.lbluser->setText(getlabel(QStringLiteral("lbl_username")));
    u.lbllocaluser->setText(getlabel(QStringLiteral("lbl_username")));
    u.lblpassword->setText(getlabel(QStringLiteral("lbl_password")));
    u.lbllocalpassword->setText(getlabel(QStringLiteral("lbl_password")));
    u.lbldatabase->setText(getlabel(QStringLiteral("lbl_database")));
    u.lblserverdatabase->setText(getlabel(QStringLiteral("lbl_database")));
    u.lblport->setText(getlabel(QStringLiteral("lbl_port")));
    u.lblserverport->setText(getlabel(QStringLiteral("lbl_port")));
    u.lblserverusername->setText(getlabel(QStringLiteral("lbl_username")));
    u.lblserverpassword->setText(getlabel(QStringLiteral("lbl_password")));
    u.lbldomain->setText(getlabel(QStringLiteral("lbl_domain")));
    u.btncreate->setText(getlabel(QStringLiteral("lbl_createdb")));
    u.btncreate->setToolTip(gethint(QStringLiteral("hint_createdb")));
    u.lblskin->setText(getlabel(QStringLiteral("lbl_selecttheme")));
    u.lbllang->setText(getlabel(QStringLiteral("lbl_langlist")));
    u.wsavepassword->setText(getlabel(QStringLiteral("lbl_savepassword")));
    u.dbhosting->setText(getlabel(QStringLiteral("lbl_dbhosting")));
    u.youruser->setTitle(getlabel(QStringLiteral("lbl_youruser")));
    u.showhostingconf->setText(getlabel(QStringLiteral("lbl_showhostingconf")));
    u.serverconf->setTitle(getlabel(QStringLiteral("lbl_serverconf")));
    u.btntest->setText(getlabel(QStringLiteral("lbl_testconnection")));
    u.connresult->setText(getlabel(QStringLiteral("lbl_serverconnected")));
    u.btnlogin->setText(getlabel(QStringLiteral("lbl_login")));
    u.btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

void tfrmloginfo::frmloginfo_onloaded()
{
    auto &u = *ui_;
    updatelang();
    u.wversion->setText(QStringLiteral("Version ") + schemaversion);
    firstfocus();
}

void tfrmloginfo::showEvent(QShowEvent *event)
{
    tdockform::showEvent(event);
    // Shown at start and after each logout: the focus goes where the
    // user types next (the password when the name is there), not to the
    // window's first field.
    firstfocus();
}

void tfrmloginfo::firstfocus()
{
    auto &u = *ui_;
    if (u.dbhosting->isChecked())
        return;
    if (u.wserver->text().isEmpty())
        u.wserver->setFocus();
    else if (u.wport->value() <= 0)
        u.wport->setFocus();
    else if (!u.wuser->text().isEmpty())
        u.wpassword->setFocus();
    else
        u.wuser->setFocus();
}

void applysession(tfrmoptionsfo &options, const tloginsession &session)
{
    hostedconnection = session.hosted;
    QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> rights;
    for (auto it = session.rights.cbegin(); it != session.rights.cend(); ++it)
        rights.insert(it.key(), {static_cast<tfrmoptionsfo::rightkind>(it.value().first), it.value().second});
    options.setcurrentuserid(session.userid);
    options.setuserrights(rights);
    options.setcompanycurrentdate(session.companycurrentdate);
    options.setcompany(session.companyname, session.companymotto);
    options.opensessiondatasets(session.userid);
}

tloginsettings tfrmloginfo::settings() const
{
    const auto &u = *ui_;
    tloginsettings s;
    s.hosting = u.dbhosting->isChecked();
    s.server = u.wserver->text();
    s.port = u.wport->value();
    s.user = u.wuser->text();
    s.password = u.wpassword->text();
    s.database = u.wdatabase->currentText();
    s.localuser = u.wlocaluser->text();
    s.localpassword = u.wlocalpassword->text();
    s.domain = u.domain->text();
    s.serverport = u.serverport->value();
    s.serverusername = u.serverusername->text();
    s.serverpassword = u.serverpassword->text();
    s.serverdatabase = u.serverdatabase->text();
    return s;
}

bool tfrmloginfo::btnlogin_onexecute()
{
    if (!frmoptionsfo)
        return false;
    tloginsession session;
    try {
        session = startsession(frmoptionsfo->wmysql, settings());
    } catch (const tloginrefusal &r) {
        showmessagesound(getstr(r.key()), {}, 1);
        if (r.key() == QLatin1String("str_dbempty"))
            ui_->wdatabase->setFocus();
        return false;
    }
    for (const QString &key : session.notices)
        showmessagesound(getstr(key), {}, 1);
    if (!session.accountsupgrade.leftalone.isEmpty())
        showmessagesound(getstr(QStringLiteral("str_accountsleftalone")) + session.accountsupgrade.leftalone.join(QStringLiteral(", ")), {}, 1);
    try {
        applysession(*frmoptionsfo, session);
        if (mainfo && mainfo->mainmenu())
            applyoptionsrights(*mainfo->mainmenu(), *frmoptionsfo);
    } catch (const std::exception &e) {
        // Without its company row and lookups the session cannot work: the
        // login ends here, the window stays open and nobody is logged in.
        frmoptionsfo->closesession();
        if (mainfo && mainfo->mainmenu())
            disableallmenu(*mainfo->mainmenu());
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    if (mainfo) {
        mainfo->notloggedin = false;
        mainfo->showtimenow(nullptr);
        mainfo->wconninfo->setText(session.connectiontext);
        mainfo->wconninfo->setToolTip(session.connectionhint);
    }
    runstartupentry();
    if (mainfo && mainfo->mainmenu())
        if (QAction *login = mainfo->mainmenu()->find(QStringLiteral("general|login")))
            login->setEnabled(false);
    kit::DockForm::closeform(kit::ModalResult::Ok);
    return true;
}

void tfrmloginfo::runstartupentry()
{
    if (!frmoptionsfo || !mainfo || !mainfo->mainmenu())
        return;
    const QString path = frmoptionsfo->getuserconfig(QStringLiteral("001002")).toString();
    if (path.isEmpty() || path == QLatin1String("false"))
        return;
    if (QAction *a = mainfo->mainmenu()->find(path))
        if (a->isEnabled() && !a->menu())
            a->trigger();
}

void tfrmloginfo::btncreate_onexecute()
{
    if (!frmoptionsfo)
        return;
    tfrmcreatedbfo wizard(frmoptionsfo->wmysql, window());
    auto &u = *ui_;
    wizard.findChild<QLineEdit *>(QStringLiteral("wserver"))->setText(u.wserver->text());
    wizard.findChild<QSpinBox *>(QStringLiteral("wport"))->setValue(u.wport->value());
    // A company user may not create databases: when the settings name the
    // server's administrator account, the wizard starts with that one and
    // an empty password (the login's password belongs to another account).
    if (createdbadmin_.isEmpty()) {
        wizard.findChild<QLineEdit *>(QStringLiteral("wuser"))->setText(u.wuser->text());
        wizard.findChild<QLineEdit *>(QStringLiteral("wpassword"))->setText(u.wpassword->text());
    } else {
        wizard.findChild<QLineEdit *>(QStringLiteral("wuser"))->setText(createdbadmin_);
    }
    connect(&wizard, &tfrmcreatedbfo::databaseaccepted, this, [this](const QString &name) {
        ui_->wdatabase->addItem(name);
        ui_->wdatabase->setCurrentText(name);
    });
    connect(&wizard, &tfrmcreatedbfo::databasecreated, this,
            [this](const QString &server, int port, const QString &user, const QString &password) {
                ui_->wserver->setText(server);
                ui_->wport->setValue(port);
                ui_->wuser->setText(user);
                ui_->wpassword->setText(password);
            });
    // The login window steps aside while the wizard is open and comes back
    // however the wizard closes.
    kit::DockPanel *panel = mainfo && mainfo->wmaincont && mainfo->wmaincont->isdocked(this) ? mainfo->wmaincont
                                                                                              : nullptr;
    if (panel)
        panel->hideform(this);
    hide();
    wizard.exec();
    show();
    if (panel)
        panel->showform(this);
    activateWindow();
}

void tfrmloginfo::btntest_execute()
{
    auto &u = *ui_;
    u.connresult->setChecked(false);
    const tloginsettings s = settings();
    connecthosted(frmoptionsfo->wmysql, s);
    u.connresult->setChecked(true);
}

void tfrmloginfo::wdatabase_onbeforedropdown()
{
    if (!frmoptionsfo)
        return;
    const QString current = ui_->wdatabase->currentText();
    QStringList names;
    try {
        names = listdatabases(frmoptionsfo->wmysql, settings());
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    if (names.isEmpty())
        return;
    ui_->wdatabase->clear();
    ui_->wdatabase->addItems(names);
    ui_->wdatabase->setCurrentText(current);
}

void tfrmloginfo::dbhosting_change()
{
    ui_->tgroupbox1->setVisible(!ui_->dbhosting->isChecked());
    ui_->youruser->setVisible(ui_->dbhosting->isChecked());
}

void tfrmloginfo::showhostingconf_change()
{
    ui_->serverconf->setVisible(ui_->showhostingconf->isChecked());
}

void tfrmloginfo::closeform()
{
    tdockform::closeform();
}

bool tfrmloginfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched) &&
        isclipboardkey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == ui_->wdatabase && event->type() == QEvent::MouseButtonPress)
        wdatabase_onbeforedropdown();
    return tdockform::eventFilter(watched, event);
}
