/*
 * Builds two dockable forms: an about box with scrolling program text, theme details and the
 * platform, and a tutorial list that opens files from a folder on disk. Each constructor creates
 * its widgets, lays them out, connects the buttons and ends by calling its own oncreate method,
 * which fills those widgets and so must run last. In the tutorial form a click on a file or on the
 * play button ends in wplay_onexecute, which turns the selected name into a file URL and passes it
 * to a replaceable opener function.
 */
#include "admin/frmabout.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "app/version.h"
#include "kit/qvanimationtext.h"
#include "kit/qvskin.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// The platform the program runs on, as the about box names it.
QString platformname()
{
    // Both parts are asked of the system at run time, so the architecture is that of the machine
    // and can differ from the one the program was built for.
    return QSysInfo::prettyProductName() + QStringLiteral(" ") + QSysInfo::currentCpuArchitecture();
}

} // namespace

tfrmaboutzomrelfo::tfrmaboutzomrelfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmaboutzomrelfo"));
    setcaptionkey(QStringLiteral("lbl_aboutzomrel"));
    tanimtext1 = new kit::tanimtext(this);
    tanimtext1->setObjectName(QStringLiteral("tanimtext1"));
    tanimtext1->setMinimumSize(420, 220);
    // The form is the parent of each label and deletes it, so the pointers kept in the members
    // need no delete.
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    wthemename = label("wthemename");
    wthemeauthor = label("wthemeauthor");
    wthemeversion = label("wthemeversion");
    wos = label("wos");
    btncancel = new QPushButton(QStringLiteral("Close"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto *v = new QVBoxLayout(this);
    // Stretch 1 gives the spare height to the animated text; the rows below keep their natural
    // height.
    v->addWidget(tanimtext1, 1);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Active theme"), wthemename);
    f->addRow(QStringLiteral("Theme creator"), wthemeauthor);
    f->addRow(QStringLiteral("Theme version"), wthemeversion);
    f->addRow(QString(), wos);
    v->addLayout(f);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(btncancel);
    v->addLayout(b);
    connect(btncancel, &QPushButton::clicked, this, &tfrmaboutzomrelfo::btncancel_onexecute);
    bindactionbutton(btncancel, QStringLiteral("actclose"));
    frmaboutzomrelfo_oncreate();
}

QString tfrmaboutzomrelfo::abouttext()
{
    // The parts are joined with a blank line between them, while the single line break inside the
    // first keeps the version directly under the program name.
    const QStringList parts = {
        QStringLiteral("Zomrel\nVersion : ") + schemaversion,
        QStringLiteral("For ") + platformname(),
        productslogan(),
        QStringLiteral("The Zomrel developers"),
        QStringLiteral("Business software for shops and service businesses"),
        QStringLiteral("Manual and updates: see the Help menu"),
    };
    return parts.join(QStringLiteral("\n\n"));
}

void tfrmaboutzomrelfo::frmaboutzomrelfo_oncreate()
{
    wos->setText(platformname());
    tanimtext1->setText(abouttext());
    // Moving upward, one step every 100 ms.
    tanimtext1->setinterval(100000);
    tanimtext1->setanimationtype(4);
    // Without an options form the theme name stays blank, and without a skin instance the author
    // and version labels keep their initial empty text.
    wthemename->setText(frmoptionsfo ? frmoptionsfo->skin() : QString());
    if (const kit::tqvskin *skin = kit::tqvskin::instance()) {
        wthemeauthor->setText(skin->author);
        wthemeversion->setText(skin->version);
    }
}

void tfrmaboutzomrelfo::btncancel_onexecute()
{
    kit::DockForm::closeform(kit::ModalResult::Closed);
}

// --- tutorial ----------------------------------------------------------------

std::function<QString(const QUrl &)> &tfrmtutorialfo::opener()
{
    // The function is created on the first call and returned by reference, so assigning to
    // opener() replaces it for every later call. A replacement must return an empty string on
    // success and otherwise the error text to show.
    static std::function<QString(const QUrl &)> open = [](const QUrl &url) { return opendocument(url); };
    return open;
}

tfrmtutorialfo::tfrmtutorialfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmtutorialfo"));
    setcaptionkey(QStringLiteral("lbl_tutorial"));
    tfilelistview1 = new QListWidget(this);
    tfilelistview1->setObjectName(QStringLiteral("tfilelistview1"));
    tfilelistview1->setSortingEnabled(true);
    tfilelistview1->setViewMode(QListView::ListMode);
    // With top to bottom flow and wrapping, names fill a column in steps of 20 pixels and then
    // start another 200 pixels to the right: a view 100 pixels high holds about five per column.
    tfilelistview1->setGridSize(QSize(200, 20));
    tfilelistview1->setFlow(QListView::TopToBottom);
    tfilelistview1->setWrapping(true);
    tfilelistview1->setToolTip(QStringLiteral("Filename"));
    wplay = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("&Play"), this);
    wplay->setObjectName(QStringLiteral("wplay"));
    btncancel = new QPushButton(QStringLiteral("Close"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(tfilelistview1, 1);
    auto *b = new QHBoxLayout;
    b->addWidget(wplay);
    b->addStretch(1);
    b->addWidget(btncancel);
    v->addLayout(b);
    connect(wplay, &QPushButton::clicked, this, &tfrmtutorialfo::wplay_onexecute);
    // A click opens the file; activation (a double click) is not connected
    // too, or a double click would open it twice.
    connect(tfilelistview1, &QListWidget::itemClicked, this, [this](QListWidgetItem *) { wplay_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, &tfrmtutorialfo::wclose_onexecute);
    bindactionbutton(btncancel, QStringLiteral("actclose"));
    frmtutorialfo_oncreate();
}

QString tfrmtutorialfo::tutorialfolder()
{
    // The path follows the working directory at the time of each call, so that must not change
    // between listing and opening. The closing slash is needed because wplay_onexecute appends the
    // bare file name.
    return QDir::currentPath() + QStringLiteral("/tutorial/");
}

void tfrmtutorialfo::frmtutorialfo_oncreate()
{
    const QString folder = tutorialfolder();
    // An existing folder is left as it is and a missing one is created, so a first run shows an
    // empty list.
    QDir().mkpath(folder);
    tfilelistview1->clear();
    // Subfolders are left out, so each entry is a plain name that can be joined to the folder.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    tfilelistview1->addItems(files);
}

QUrl tfrmtutorialfo::fileurl(const QString &path)
{
    // The path is one argument of the opener, never command syntax; the
    // URL writes a blank as "%20".
    return QUrl::fromLocalFile(path);
}

void tfrmtutorialfo::wplay_onexecute()
{
    QListWidgetItem *item = tfilelistview1->currentItem();
    // Qt tracks the current and the selected item separately, so an item can be current after its
    // selection was removed; both are checked before opening.
    if (!item || !item->isSelected()) {
        showmessagesound(QStringLiteral("Filename not selected!"));
        return;
    }
    const QString error = opener()(fileurl(tutorialfolder() + item->text()));
    if (!error.isEmpty())
        showmessagesound(error, getcaption(QStringLiteral("cap_error")), 1);
}

void tfrmtutorialfo::wclose_onexecute()
{
    kit::DockForm::closeform(kit::ModalResult::Closed);
}
