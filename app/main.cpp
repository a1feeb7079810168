#include "app/main.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/mainmenu.h"
#include "app/menurights.h"
#include "app/messages.h"
#include "app/version.h"
#include "kit/apppath.h"
#include "kit/qvanimationtext.h"
#include "kit/qvskin.h"
#include "kit/statfile.h"
#include "kit/waitcursor.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/engine/kelvopreviewform.h"

#include <QAction>
#include <QEventLoop>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

QString maintitle;
bool backupdone = false;
bool closingallwindows = false;
bool loggingout = false;
tmainfo *mainfo = nullptr;
twindowvar frmpreviewpanelfo;
twindowvar frmdesignpanelfo;
twindowvar frmloginfo;
twindowvar frmoptionsvar;

namespace {

std::map<QString, tmainfo::tformfactory> &formregistry()
{
    static std::map<QString, tmainfo::tformfactory> r;
    return r;
}

// The Window-menu entry keeps the window's component name here.
const char *const windownameproperty = "zomrelwindowname";


} // namespace

QSize trotatedlabel::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    return {s.height(), s.width()};
}

QSize trotatedlabel::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    return {s.height(), s.width()};
}

void trotatedlabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.translate(0, height());
    p.rotate(-90);
    p.setFont(font());
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}

QString productslogan()
{
    const QString text = getstr(QStringLiteral("str_productslogan"));
    return text.isEmpty() ? QStringLiteral("Zomrel - business management for trade and service") : text;
}

tmainfo::tmainfo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainfo"));
    mainfo = this;
    // The state file goes first so that it is written before the widgets
    // are destroyed.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/zomrel.sta"));
    tstatfile1->setCreatePath(true);
    buildlayout();
    buildmenu();
    tstatfile1->keep({this, tsplitter1, tsplitter2, tsplitter3});
    wcompanyslogan->setstatfile(tstatfile1);
    tstatfile1->keep(
        QStringLiteral("mainfo"),
        [this](const kit::StatSection &sec) {
            QFont f = wcompanyname->font();
            f.setPixelSize(std::max(1, int(sec.readInt(QStringLiteral("companyfontheight"), f.pixelSize()))));
            wcompanyname->setFont(f);
        },
        [this](kit::StatSection &sec) {
            sec.writeInt(QStringLiteral("companyfontheight"), wcompanyname->font().pixelSize());
        },
        this);
    ttimer1 = new QTimer(this);
    ttimer1->setObjectName(QStringLiteral("ttimer1"));
    ttimer1->setInterval(60 * 1000);
    connect(ttimer1, &QTimer::timeout, this, [this] { showtimenow(ttimer1); });
    ttimer1->start();
    if (frmoptionsfo) {
        connect(frmoptionsfo, &tfrmoptionsfo::companychanged, this, &tmainfo::showcompany);
        connect(frmoptionsfo, &tfrmoptionsfo::connectionstatechanged, this, &tmainfo::showconnectionstate);
    }
}

void tmainfo::showconnectionstate(bool reconnected)
{
    // The connection text of the login stays; a lost session is marked
    // after it until a new one replaces it.
    // The marks are texts of the language; marks of the built-in English
    // are recognised too, so a switch of language leaves no old mark behind.
    auto mark = [](const char *key, const char *builtin) {
        const QString t = getstr(QLatin1String(key));
        return QStringLiteral(" - ") + (t.isEmpty() ? QLatin1String(builtin) : t);
    };
    const QString lostmark = mark("str_connectionlost", "connection lost, reconnecting at the next action");
    const QString backmark = mark("str_reconnected", "reconnected");
    QString text = wconninfo->text();
    for (const QString &m : {lostmark, backmark, QStringLiteral(" - connection lost, reconnecting at the next action"),
                             QStringLiteral(" - reconnected")})
        if (text.endsWith(m))
            text.chop(m.size());
    wconninfo->setText(text + (reconnected ? backmark : lostmark));
}

void tmainfo::showcompany()
{
    // The company's name at the left and its motto at the top; the
    // program's own slogan while no company is open.
    const QString name = frmoptionsfo ? frmoptionsfo->companyname() : QString();
    wcompanyname->setText(name);
    wcompanyname->update();
    wcompanyslogan->setText(frmoptionsfo ? frmoptionsfo->captiontext() : productslogan());
}

tmainfo::~tmainfo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
    // The shared data module outlives the main window: take it out first.
    if (frmoptionsfo && frmoptionsfo->parentWidget()) {
        const int i = wmaincont->indexOf(frmoptionsfo);
        if (i >= 0)
            wmaincont->removeTab(i);
        frmoptionsfo->hide();
        frmoptionsfo->setParent(nullptr);
    }
    if (mainfo == this)
        mainfo = nullptr;
    // Previews and designs opened after this window is gone no longer go to
    // its panels.
    if (savedoutputs_) {
        kelvo::installpreviewoutput({});
        kelvo::installdesignoutput({});
        kelvo::setkelvooutputs(*savedoutputs_);
    }
}

void tmainfo::buildlayout()
{
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    tsplitter2 = new QSplitter(Qt::Vertical, central);
    tsplitter2->setObjectName(QStringLiteral("tsplitter2"));
    tsplitter2->setHandleWidth(2);

    auto *tsimplewidget2 = new QWidget;
    tsimplewidget2->setObjectName(QStringLiteral("tsimplewidget2"));
    auto *top = new QHBoxLayout(tsimplewidget2);
    top->setContentsMargins(0, 0, 0, 0);
    tsplitter3 = new QSplitter(Qt::Horizontal);
    tsplitter3->setObjectName(QStringLiteral("tsplitter3"));
    tsplitter3->setHandleWidth(2);
    wcompanylogo = new QLabel;
    wcompanylogo->setObjectName(QStringLiteral("wcompanylogo"));
    wcompanylogo->setAlignment(Qt::AlignCenter);
    wcompanylogo->setFixedWidth(61);
    // The moving slogan: bold, 22 pixels, in the theme's header colour,
    // left alone by the skin's faces and frames.
    wcompanyslogan = new kit::tanimtext;
    wcompanyslogan->setObjectName(QStringLiteral("wcompanyslogan"));
    QFont sf = wcompanyslogan->font();
    sf.setBold(true);
    sf.setPixelSize(22);
    wcompanyslogan->setFont(sf);
    wcompanyslogan->color = kit::skc::cl_user0 + 4;
    wcompanyslogan->setProperty("optionsskin", QStringList{QStringLiteral("osk_noskin"), QStringLiteral("osk_noframe")});
    wcompanyslogan->setinterval(sloganintervalus_);
    wcompanyslogan->setanimationtype(slogananimtype_);
    tsplitter3->addWidget(wcompanylogo);
    tsplitter3->addWidget(wcompanyslogan);
    tsplitter3->setStretchFactor(1, 1);
    top->addWidget(tsplitter3);
    tsimplewidget2->setMinimumHeight(31);

    auto *tsimplewidget1 = new QWidget;
    tsimplewidget1->setObjectName(QStringLiteral("tsimplewidget1"));
    auto *mid = new QHBoxLayout(tsimplewidget1);
    mid->setContentsMargins(0, 0, 0, 0);
    tsplitter1 = new QSplitter(Qt::Horizontal);
    tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
    tsplitter1->setHandleWidth(3);
    wcompanyname = new trotatedlabel;
    wcompanyname->setObjectName(QStringLiteral("wcompanyname"));
    QFont nf = wcompanyname->font();
    nf.setBold(true);
    nf.setPixelSize(24);
    wcompanyname->setFont(nf);
    wcompanyname->setMinimumWidth(28);
    wmaincont = new kit::DockPanel;
    wmaincont->setObjectName(QStringLiteral("wmaincont"));
    tsplitter1->addWidget(wcompanyname);
    tsplitter1->addWidget(wmaincont);
    tsplitter1->setStretchFactor(1, 1);
    mid->addWidget(tsplitter1);

    tsplitter2->addWidget(tsimplewidget2);
    tsplitter2->addWidget(tsimplewidget1);
    tsplitter2->setStretchFactor(0, 0);
    tsplitter2->setStretchFactor(1, 1);
    tsplitter2->setSizes({31, 10000});
    tsplitter1->setSizes({28, 10000});
    v->addWidget(tsplitter2, 1);

    wstatusbar = new QWidget(central);
    wstatusbar->setObjectName(QStringLiteral("wstatusbar"));
    wstatusbar->setFixedHeight(23);
    auto *sb = new QHBoxLayout(wstatusbar);
    sb->setContentsMargins(4, 0, 4, 0);
    wconninfo = new QLabel;
    wconninfo->setObjectName(QStringLiteral("wconninfo"));
    wdate = new QLabel;
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = new QLabel;
    wtime->setObjectName(QStringLiteral("wtime"));
    btnvkbd = new QToolButton;
    btnvkbd->setObjectName(QStringLiteral("btnvkbd"));
    btnvkbd->setText(QStringLiteral("⌨"));
    btnvkbd->setCheckable(true);
    sb->addWidget(wconninfo, 1);
    sb->addWidget(wdate);
    sb->addWidget(wtime);
    sb->addWidget(btnvkbd);
    connect(btnvkbd, &QToolButton::clicked, this, [this] { btnvkbd_onexecute(btnvkbd); });
    v->addWidget(wstatusbar);

    setCentralWidget(central);

    connect(tsplitter1, &QSplitter::splitterMoved, this, [this] { tsplitter1_onupdatelayout(); });
    connect(tsplitter3, &QSplitter::splitterMoved, this, [this] { tsplitter1_onupdatelayout(); });
    connect(tsplitter2, &QSplitter::splitterMoved, this, [this] { tsplitter2_onupdatelayout(); });
}

namespace {

// Commands of the main window itself, by handler name (lower case).
using tcommand = std::function<void(tmainfo *)>;
const std::map<QString, tcommand> &builtincommands()
{
    static const std::map<QString, tcommand> c = {
        {QStringLiteral("showlogout"), [](tmainfo *w) { w->showlogout(); }},
        {QStringLiteral("formexit"), [](tmainfo *w) { w->formexit(); }},
        {QStringLiteral("closeactivewindow"), [](tmainfo *w) { w->closeactivewindow(); }},
        {QStringLiteral("closeallwindow"), [](tmainfo *w) { w->closeallwindow(); }},
        {QStringLiteral("changeshortcuts"),
         [](tmainfo *) {
             if (frmoptionsfo)
                 frmoptionsfo->changeshortcuts();
         }},
        {QStringLiteral("showhelp"), [](tmainfo *w) { w->showhelp(); }},
    };
    return c;
}

QSet<QString> availablehandlers()
{
    QSet<QString> h;
    for (const auto &[name, fn] : builtincommands())
        h.insert(name);
    if (tmainfo::hasform(QStringLiteral("tfrmloginfo")))
        h.insert(QStringLiteral("showlogin"));
    for (const tmenuentry &e : mainmenuentries())
        if (e.opensWindow() && tmainfo::hasform(e.windowclass))
            h.insert(e.handler.toLower());
    return h;
}

} // namespace

twindowvar &windowvariable(const QString &name)
{
    static std::map<QString, twindowvar> vars;
    return vars[name];
}

namespace {
QHash<QString, int> &modes()
{
    static QHash<QString, int> m;
    return m;
}
} // namespace

int windowmode(const QString &name)
{
    return modes().value(name);
}

void setwindowmode(const QString &name, int value)
{
    modes()[name] = value;
}

void tmainfo::buildmenu()
{
    tmainmenu1 = new MainMenu(
        menuBar(), availablehandlers(), [](const QString &key) { return getlabel(key); },
        [this](const tmenuentry &e) { runmenuentry(e); }, this);
    // A tool that cannot be started is told by its program's name rather
    // than passed over in silence: the user would otherwise wait on it.
    tmainmenu1->setToolFailed([](const QString &message) {
        showmessagesound(message, getcaption(QStringLiteral("cap_error")), 1);
    });
    if (QAction *w = tmainmenu1->find(QStringLiteral("window")))
        windowmenu = w->menu();
}

void tmainfo::runmenuentry(const tmenuentry &e)
{
    const QString handler = e.handler.toLower();
    const auto cmd = builtincommands().find(handler);
    if (cmd != builtincommands().end()) {
        cmd->second(this);
        return;
    }
    if (handler == QLatin1String("showlogin")) {
        showlogin();
        return;
    }
    if (!e.opensWindow())
        return;
    const auto it = formregistry().find(e.windowclass);
    if (it == formregistry().end())
        return;
    if (!e.modename.isEmpty())
        setwindowmode(e.modename, e.modevalue);
    if (e.modal) {
        // Created anew on every use and shown modally, centred on the main window.
        QPointer<tdockform> form = it->second();
        form->setParent(this, Qt::Dialog);
        form->setWindowModality(Qt::ApplicationModal);
        form->adjustSize();
        form->move(geometry().center() - form->rect().center());
        QEventLoop loop;
        connect(form.data(), &kit::DockForm::closed, &loop, &QEventLoop::quit);
        connect(form.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        form->show();
        loop.exec();
        return;
    }
    if (e.setsconsignsold)
        setwindowmode(QStringLiteral("inputconsignsold"), 1);
    twindowvar &var = windowvariable(e.variable);
    try {
        showmdichild(it->second, var);
    } catch (...) {
        if (e.setsconsignsold)
            setwindowmode(QStringLiteral("inputconsignsold"), 0);
        throw;
    }
    if (e.setsconsignsold)
        setwindowmode(QStringLiteral("inputconsignsold"), 0);
}

void tmainfo::registerform(const QString &classname, tformfactory create)
{
    formregistry()[classname] = std::move(create);
}

tmainfo::tformfactory tmainfo::formfactory(const QString &classname)
{
    const auto it = formregistry().find(classname);
    return it == formregistry().end() ? tformfactory() : it->second;
}

bool tmainfo::hasform(const QString &classname)
{
    return formregistry().count(classname) != 0;
}

void tmainfo::mainfo_onloaded()
{
    tstatfile1->readStat();
    // Sizes saved from a window that was never laid out are of no use.
    auto usable = [](QSplitter *sp) {
        const QList<int> sizes = sp->sizes();
        return !sizes.isEmpty() && !sizes.contains(0);
    };
    if (!usable(tsplitter1))
        tsplitter1->setSizes({28, 10000});
    if (!usable(tsplitter2))
        tsplitter2->setSizes({31, 10000});
    if (!usable(tsplitter3))
        tsplitter3->setSizes({61, 10000});
    notloggedin = true;
    closingallwindows = false;
    backupdone = false;
    sloganheight_ = wcompanyslogan->height();
    companynamewidth_ = wcompanyname->width();
    setworkingdate(now().date());
    wtime->setText(now().time().toString(QStringLiteral("HH:mm")));
    maintitle = QStringLiteral("Zomrel V") + schemaversion;
    setWindowTitle(maintitle);
    wcompanyslogan->setText(productslogan());
    const int fps = frmoptionsfo ? frmoptionsfo->fps() : 30;
    setsloganintervalus(static_cast<int>(std::lround(1000000.0 / fps)));
    // The direction is the one the state file gave back (the last one the
    // user chose, by a double click or in the options); only the options'
    // own change applies theirs.
    slogananimtype_ = wcompanyslogan->animationtype();
    updatelang();
    // Until a login no rights-controlled entry can be used.
    disableallmenu(*tmainmenu1);
    showmdichild<tfrmpreviewpanelfo>(frmpreviewpanelfo);
    showmdichild<tfrmdesignpanelfo>(frmdesignpanelfo);
    for (twindowvar *var : {&frmpreviewpanelfo, &frmdesignpanelfo}) {
        auto *p = qobject_cast<treportpanelfo *>(var->data());
        if (!p)
            continue;
        wmaincont->hideform(p);
        // A panel whose last preview or designer window closed leaves no
        // empty tab.
        connect(p->tdockpanel1, &kit::DockPanel::emptied, this, [this, var]() {
            if (*var)
                wmaincont->hideform(var->data());
        });
    }
    // Report previews dock into the preview panel, which comes to the front.
    if (!savedoutputs_)
        savedoutputs_ = std::make_unique<kelvo::KelvoOutputs>(kelvo::kelvooutputs());
    kelvo::installpreviewoutput([this]() -> kit::DockPanel * {
        showmdichild<tfrmpreviewpanelfo>(frmpreviewpanelfo);
        auto *panel = qobject_cast<tfrmpreviewpanelfo *>(frmpreviewpanelfo.data());
        return panel ? panel->tdockpanel1 : nullptr;
    });
    // The report designer docks into the designer panel the same way.
    kelvo::installdesignoutput([this]() -> kit::DockPanel * {
        showmdichild<tfrmdesignpanelfo>(frmdesignpanelfo);
        auto *panel = qobject_cast<tfrmdesignpanelfo *>(frmdesignpanelfo.data());
        return panel ? panel->tdockpanel1 : nullptr;
    });
    updatetools();
    showlogin();
}

void tmainfo::updatetools(QObject *)
{
    if (frmoptionsfo)
        tmainmenu1->updatetools(frmoptionsfo->toolrows());
}

void tmainfo::setworkingdate(const QDate &d)
{
    workingdate_ = d;
    wdate->setText(d.toString(QStringLiteral("dd-MM-yyyy")));
}

void tmainfo::showmdichild(const tformfactory &create, twindowvar &var)
{
    kit::WaitCursor wait;
    bool created = false;
    if (!(frmoptionsfo && var.data() == frmoptionsfo)) {
        const QList<kit::DockForm *> docked = wmaincont->dockedforms();
        if (!var || !docked.contains(var.data())) {
            tdockform *form = create();
            form->hide();
            var = form;
            form->setwindowvar(&var);
            created = true;
        }
    }
    if (!var)
        return;
    wmaincont->dock(var.data());
    if (created && !var->objectName().isEmpty())
        addwindowitem(var.data());
    var->show();
    wmaincont->showform(var.data());
}

void tmainfo::addwindowitem(tdockform *form)
{
    auto *entry = new QAction(form->windowTitle(), windowmenu);
    entry->setProperty(windownameproperty, form->objectName());
    connect(entry, &QAction::triggered, this, [this, entry] {
        QTimer::singleShot(0, this, [this, entry] { doshowform(entry); });
    });
    windowmenu->addAction(entry);
}

void tmainfo::doshowform(QObject *sender)
{
    if (!sender)
        return;
    const QString name = sender->property(windownameproperty).toString();
    for (kit::DockForm *f : wmaincont->dockedforms()) {
        if (f->objectName() == name) {
            wmaincont->showform(f);
            return;
        }
    }
}

void tmainfo::removewindowitemof(const QString &name)
{
    bool afterlist = false;
    for (QAction *a : windowmenu->actions()) {
        if (!afterlist) {
            afterlist = a->objectName() == QLatin1String("windowlist");
            continue;
        }
        if (a->property(windownameproperty).toString() == name) {
            windowmenu->removeAction(a);
            a->deleteLater();
            break;
        }
    }
    setWindowTitle(maintitle);
}

void removewindowitem(const twindowvar &var)
{
    if (!var || !mainfo)
        return;
    mainfo->removewindowitemof(var->objectName());
}

void tmainfo::closeactivewindow(QObject *)
{
    if (auto *f = qobject_cast<kit::DockForm *>(wmaincont->currentWidget()))
        f->closeform(kit::ModalResult::Closed);
}

bool tmainfo::closeallwindow(QObject *)
{
    closingallwindows = true;
    bool allclosed = true;
    const QList<kit::DockForm *> docked = wmaincont->dockedforms();
    for (auto it = docked.crbegin(); it != docked.crend(); ++it)
        if (!(*it)->closeform(kit::ModalResult::Closed))
            allclosed = false;
    setWindowTitle(maintitle);
    closingallwindows = false;
    return allclosed;
}

void tmainfo::freeallwindow(QObject *)
{
    const QList<kit::DockForm *> docked = wmaincont->dockedforms();
    for (auto it = docked.crbegin(); it != docked.crend(); ++it) {
        (*it)->deleteLater();
        (*it)->closeform(kit::ModalResult::Closed);
    }
}

void tmainfo::showtimenow(QObject *sender)
{
    const QDateTime t = now();
    wtime->setText(t.time().toString(QStringLiteral("HH:mm")));
    if (t.time().hour() == 0 || !sender) {
        QDate d = t.date();
        if (frmoptionsfo && frmoptionsfo->userright(QStringLiteral("001003")) &&
            frmoptionsfo->companycurrentdate().isValid())
            d = frmoptionsfo->companycurrentdate();
        setworkingdate(d);
    }
}

void tmainfo::showlogin(QObject *)
{
    const auto it = formregistry().find(QStringLiteral("tfrmloginfo"));
    if (it != formregistry().end())
        showmdichild(it->second, frmloginfo);
}

void tmainfo::showlogout(QObject *)
{
    if (!askyesnosound(getstr(QStringLiteral("str_logout")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::No, 6))
        return;
    // The windows are asked to close as the user closes them (a held sale
    // or an entry asks first), but a till prints no day summary for a
    // cashier who only logs out. A window that stays open keeps the user
    // logged in: nothing it holds is lost with the session.
    loggingout = true;
    bool allclosed = true;
    const QList<kit::DockForm *> docked = wmaincont->dockedforms();
    for (auto it = docked.crbegin(); it != docked.crend(); ++it)
        if (!(*it)->closeform(kit::ModalResult::Closed))
            allclosed = false;
    loggingout = false;
    if (!allclosed)
        return;
    if (frmoptionsfo && frmoptionsfo->isconnected()) {
        try {
            frmoptionsfo->writeauditrow(QStringLiteral("LOGOUT"), 32);
        } catch (const std::exception &) {
            // Logging out goes on without its audit row.
        }
    }
    if (frmoptionsfo)
        frmoptionsfo->closesession();
    // The connection is gone: its display says so.
    wconninfo->clear();
    wconninfo->setToolTip(QString());
    // The rights are gone: the rights-controlled entries go off again.
    disableallmenu(*tmainmenu1);
    showlogin();
}

// The manual is looked for in the program's folder, not in the working
// folder of the process (which is another one when the program is started
// from elsewhere), and a missing one is told by its path here, as no
// command interpreter stands between the program and the desktop's opener.
void tmainfo::showhelp(QObject *)
{
    const QString message =
        opendocument(manualurl(kit::apppath(), tlangtexts::instance().textlanguage()));
    if (!message.isEmpty())
        showmessagesound(message, getcaption(QStringLiteral("cap_error")), 1);
}

void tmainfo::formexit(QObject *)
{
    close();
}

void tmainfo::updatelang(QObject *)
{
    if (tmainmenu1)
        tmainmenu1->updatelang();
    btnvkbd->setToolTip(gethint(QStringLiteral("hint_enabledvkbd")));
}

void tmainfo::btnvkbd_onexecute(QObject *)
{
    keyboardon_ = !keyboardon_;
    if (keyboardon_) {
        btnvkbd->setChecked(true);
        btnvkbd->setToolTip(gethint(QStringLiteral("hint_disabledvkbd")));
        if (keyboardhook().show)
            keyboardhook().show();
    } else {
        btnvkbd->setChecked(false);
        btnvkbd->setToolTip(gethint(QStringLiteral("hint_enabledvkbd")));
        if (keyboardhook().free)
            keyboardhook().free();
    }
}

namespace {
tkeyboardhook &keyboardhookslot()
{
    static tkeyboardhook hook;
    return hook;
}
} // namespace

void setkeyboardhook(tkeyboardhook hook) { keyboardhookslot() = std::move(hook); }
const tkeyboardhook &keyboardhook() { return keyboardhookslot(); }

bool tmainfo::mainfo_onclosequery()
{
    if (notloggedin)
        return true;
    if (!backupdone && frmoptionsfo && frmoptionsfo->userright(QStringLiteral("001013"))) {
        if (askyesnosound(getstr(QStringLiteral("str_askbackupdb")), getcaption(QStringLiteral("cap_confirmation")),
                          QMessageBox::No, 6)) {
            const auto it = formregistry().find(QStringLiteral("tfrmmaintenancefo"));
            if (it != formregistry().end()) {
                static twindowvar frmmaintenancefo;
                showmdichild(it->second, frmmaintenancefo);
            }
            return false;
        }
    }
    // A window that refused to close (a document still being entered, its
    // cancel declined) keeps the program open: closing it anyway would drop
    // what the user has just chosen to keep.
    if (!closeallwindow())
        return false;
    if (!askyesnosound(getstr(QStringLiteral("str_closeapp")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::No, 6))
        return false;
    if (frmoptionsfo && frmoptionsfo->isconnected()) {
        try {
            frmoptionsfo->writeauditrow(QStringLiteral("LOGOUT"), 32);
        } catch (const std::exception &) {
            // Closing goes on without its audit row.
        }
    }
    return true;
}

void tmainfo::closeEvent(QCloseEvent *e)
{
    // Before the close query: a visible options window is closed first.
    if (frmoptionsfo && frmoptionsfo->isVisible())
        frmoptionsfo->kit::DockForm::closeform(kit::ModalResult::Closed);
    if (mainfo_onclosequery())
        e->accept();
    else
        e->ignore();
}

void tmainfo::tsplitter1_onupdatelayout()
{
    const int w = wcompanyname->width();
    if (companynamewidth_ > 0 && w > 0 && w != companynamewidth_) {
        QFont f = wcompanyname->font();
        const int px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSize();
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(px) * w / companynamewidth_))));
        wcompanyname->setFont(f);
        companynamewidth_ = w;
    }
}

void tmainfo::setsloganintervalus(int us)
{
    sloganintervalus_ = us;
    wcompanyslogan->setinterval(us);
}

void tmainfo::setslogananimtype(int type)
{
    slogananimtype_ = type;
    wcompanyslogan->setanimationtype(type);
}

void tmainfo::tsplitter2_onupdatelayout()
{
    const int h = wcompanyslogan->height();
    if (sloganheight_ > 0 && h > 0 && h != sloganheight_) {
        QFont f = wcompanyslogan->font();
        const int px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSize();
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(px) * h / sloganheight_))));
        wcompanyslogan->setFont(f);
        sloganheight_ = h;
    }
}

treportpanelfo::treportpanelfo(const char *objectname, const char *captionkey, QWidget *parent)
    : tdockform(parent)
{
    setObjectName(QLatin1String(objectname));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tdockpanel1 = new kit::DockPanel(this);
    tdockpanel1->setObjectName(QStringLiteral("tdockpanel1"));
    l->addWidget(tdockpanel1);
    setcaptionkey(QLatin1String(captionkey));
}
