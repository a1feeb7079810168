/*
 * Shows the program's own version beside the newest one an update service reports, and lists
 * change histories on request. The service's base address comes from the window's stat file, and
 * without it no request is made. Once the window is up, a zero-delay timer fetches the newest
 * version; the two history buttons fetch records later and put them in the grid. All requests
 * share one HTTP client and one checker, built on first use and dropped when the window closes.
 */
#include "admin/frmupdate.h"

#include "admin/updatecheck.h"
#include "app/messages.h"
#include "app/version.h"
#include "kit/httpclient.h"
#include "kit/statfile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// The factory is a function-local static handed out by reference, so assigning to the result
// replaces it for later calls. A window that already holds its client keeps that one until it
// closes.
std::function<std::unique_ptr<kit::HttpClient>()> &tfrmupdatefo::httpclientfactory()
{
    static std::function<std::unique_ptr<kit::HttpClient>()> make = [] {
        return std::make_unique<kit::HttpClient>();
    };
    return make;
}

tfrmupdatefo::tfrmupdatefo(QWidget *parent) : tdockform(parent)
{
    // This window's texts are its own, the same in every language.
    setObjectName(QStringLiteral("frmupdatefo"));
    setWindowTitle(QStringLiteral("Check Updates"));
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmupdate.sta"));
    tstatfile1->setCreatePath(true);
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        // the service's answer is shown as the text it is, never as markup
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    wversion1 = label("wversion1");
    wversion2 = label("wversion2");
    wdate = label("wdate");
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    tbutton1 = button("tbutton1", "View current histories");
    tbutton2 = button("tbutton2", "View all histories");
    btncancel = button("btncancel", "Close");
    twidgetgrid1 = new QTableWidget(0, 2, this);
    twidgetgrid1->setObjectName(QStringLiteral("twidgetgrid1"));
    twidgetgrid1->setHorizontalHeaderLabels({QStringLiteral("Version"), QStringLiteral("Changes")});
    twidgetgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twidgetgrid1->setWordWrap(true);
    // Rows of their own height, so multi-line change texts show whole.
    twidgetgrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    twidgetgrid1->horizontalHeader()->setStretchLastSection(true);
    twidgetgrid1->verticalHeader()->hide();

    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Your version"), wversion1);
    f->addRow(QStringLiteral("Current version"), wversion2);
    f->addRow(QStringLiteral("Date update"), wdate);
    v->addLayout(f);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tbutton1);
    buttons->addWidget(tbutton2);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addWidget(twidgetgrid1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btncancel);
    v->addLayout(bottom);
    resize(620, 440);

    connect(tbutton1, &QPushButton::clicked, this, &tfrmupdatefo::tbutton1_onexecute);
    connect(tbutton2, &QPushButton::clicked, this, &tfrmupdatefo::tbutton2_onexecute);
    connect(btncancel, &QPushButton::clicked, this, &tfrmupdatefo::btncancel_onexecute);
    bindactionbutton(btncancel, QStringLiteral("actclose"));

    // The address is registered as a pair of reader and writer, and this has to come before
    // readStat(), which fills baseaddress_ in time for the timer's first request.
    tstatfile1->keep(
        QStringLiteral("service"),
        [this](const kit::StatSection &sec) { baseaddress_ = sec.readText(QStringLiteral("baseaddress")); },
        [this](kit::StatSection &sec) { sec.writeText(QStringLiteral("baseaddress"), baseaddress_); }, this);
    tstatfile1->readStat();
    // The versions are asked for once the window is on the screen.
    QTimer::singleShot(0, this, &tfrmupdatefo::frmupdatefo_onloaded);
}

tfrmupdatefo::~tfrmupdatefo()
{
    // The writer registered in the constructor reads baseaddress_. Members are destroyed before
    // QObject deletes the child objects, so the values are written here, while the address still
    // exists.
    tstatfile1->writeBeforeDestroy();
}

tupdatecheck &tfrmupdatefo::check()
{
    // The client has to exist first, because the checker is constructed on a reference to it. The
    // limit of 1 << 20 is 1,048,576 bytes.
    if (!http_) {
        http_ = httpclientfactory()();
        // A version record or the histories of every version run to a few
        // kilobytes; anything near a megabyte is no answer of the service.
        http_->maxbytes = 1 << 20;
    }
    if (!check_)
        check_ = std::make_unique<tupdatecheck>(*http_, baseaddress_, [](const QString &reason) {
            showmessagesound(reason, {}, 1);
        });
    return *check_;
}

void tfrmupdatefo::frmupdatefo_onloaded()
{
    wversion1->setText(schemaversion);
    if (baseaddress_.isEmpty()) {
        showmessagesound(QStringLiteral("The address of the update service is not set: put it as \"baseaddress\" "
                                        "in the section [service] of config/frmupdate.sta."),
                         {}, 1);
        return;
    }
    // An empty optional means no version was obtained; both labels then stay blank and only the
    // message tells the user.
    const std::optional<tupdateversion> v = check().newestversion();
    if (!v) {
        showmessagesound(QStringLiteral("You need internet connection to check updates!"), {}, 1);
        return;
    }
    wversion2->setText(v->version);
    wdate->setText(v->date);
}

void tfrmupdatefo::showrecords(const QList<QStringList> &records)
{
    twidgetgrid1->setRowCount(0);
    for (const QStringList &r : records) {
        const int row = twidgetgrid1->rowCount();
        twidgetgrid1->insertRow(row);
        // value() gives an empty string for an index the record lacks, so a record with one entry
        // makes a row with a blank second cell.
        twidgetgrid1->setItem(row, 0, new QTableWidgetItem(r.value(0)));
        twidgetgrid1->setItem(row, 1, new QTableWidgetItem(r.value(1)));
    }
}

void tfrmupdatefo::tbutton1_onexecute()
{
    if (baseaddress_.isEmpty())
        return;
    // The version asked for is the text of the newest-version label, which is empty until the
    // service has answered. When no records come back, the grid keeps the rows it had.
    if (const auto records = check().versionhistory(wversion2->text()))
        showrecords(*records);
}

void tfrmupdatefo::tbutton2_onexecute()
{
    if (baseaddress_.isEmpty())
        return;
    if (const auto records = check().allhistories())
        showrecords(*records);
}

void tfrmupdatefo::btncancel_onexecute()
{
    kit::DockForm::closeform(kit::ModalResult::Closed);
}

void tfrmupdatefo::onclose()
{
    // The HTTP client lives while the window is open.
    check_.reset();
    http_.reset();
    tdockform::onclose();
}
