/*
 * Takes barcode scans for packing invoices and lists the invoices by packed state. A key press
 * goes through takescankey into the scan box, and Return passes the collected text to scanned,
 * which lets the tpackingcheck object decide, plays the sound for its answer and redraws the
 * window from that object's state. locDetails is just a copy of its lines for the grid, emptied
 * and refilled at every redraw. Both windows borrow the connection and transaction of frmoptionsfo
 * and can still be built without a connection.
 */
#include "inventory/frmpacking.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "kit/sound.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// frmoptionsfo is tested first because it may be null; the short circuit then keeps wmysql from
// being touched.
bool connected() { return frmoptionsfo && frmoptionsfo->wmysql.connected(); }

// Runs a query that must name its one parameter :pid and returns the first field of the first row.
// No connection, an empty id and no matching row all give an empty string, so a caller cannot tell
// them apart.
QString lookup(const QString &sql, const QString &id)
{
    if (!connected() || id.isEmpty())
        return {};
    kit::SqlQuery q(QStringLiteral("sqllookup"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(sql);
    q.setParam(QStringLiteral("pid"), id);
    q.setReadOnly(true);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString();
}

// One variable for each list, at file scope so that both outlive the packing window whose buttons
// pass them to showmdichild.
twindowvar frmunpackedfo, frmpackedfo;

} // namespace

// The order matters: the labels, buttons, locDetails and grid must exist before the event filters
// are installed and before showcounts and showinvoice run, since those use them without null
// checks.
tfrmpackingfo::tfrmpackingfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmpackingfo"));
    setcaptionkey(QStringLiteral("cap_findproduct"));
    // check_ is assigned nowhere else. A window built without a connection therefore keeps it
    // null, and scanned answers refused for as long as that window lives.
    if (connected())
        check_ = std::make_unique<tpackingcheck>(frmoptionsfo->wmysql, *frmoptionsfo->wtrans);

    // Returns the widget with its own type, so that making, naming and assigning it fit in one
    // expression.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    wbarcode = named(new QLineEdit(this), "wbarcode");
    QFont big = wbarcode->font();
    big.setPixelSize(40);
    wbarcode->setFont(big);
    auto *head = new QGridLayout;
    int row = 0;
    // The pairs hold the addresses of the member pointers, so the loop can fill the members in.
    // Labels are laid out two to a grid row: wcustomerid comes sixth, with row at 5, and lands in
    // grid row 2, column 1.
    for (auto [name, label] : {std::pair{"wtransid", &wtransid}, std::pair{"wdate", &wdate}, std::pair{"wtime", &wtime},
                               std::pair{"wdivision", &wdivision}, std::pair{"wshipment", &wshipment},
                               std::pair{"wcustomerid", &wcustomerid}, std::pair{"wcustomername", &wcustomername},
                               std::pair{"wcustomeraddress", &wcustomeraddress}}) {
        *label = named(new QLabel(this), name);
        head->addWidget(*label, row / 2, row % 2);
        ++row;
    }
    wunpacked = named(new QPushButton(this), "wunpacked");
    wpacked = named(new QPushButton(this), "wpacked");
    btncancel = named(new QPushButton(this), "btncancel");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(wunpacked);
    buttons->addWidget(wpacked);
    buttons->addStretch(1);
    buttons->addWidget(btncancel);

    locDetails = new kit::DataSet(QStringLiteral("locDetails"), this);
    locDetails->addField(QStringLiteral("productid"), kit::FieldType::String, 30);
    locDetails->addField(QStringLiteral("productname"), kit::FieldType::String, 100);
    locDetails->addField(QStringLiteral("snproduct"), kit::FieldType::String, 100);
    locDetails->addField(QStringLiteral("expireddate"), kit::FieldType::Date);
    locDetails->addField(QStringLiteral("salesqty"), kit::FieldType::Float);
    locDetails->addField(QStringLiteral("packed"), kit::FieldType::Float);
    locDetails->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    locDetails->open();
    wgrid = named(new kit::DbGrid(this), "wgrid");
    std::vector<kit::GridColumn> cols;
    for (const char *f : {"productid", "productname", "snproduct", "expireddate", "salesqty", "packed", "unit"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        cols.push_back(c);
    }
    wgrid->setDataSet(locDetails, std::move(cols));
    wgrid->setEditable(false);
    // Titles go to columns by position, so this array, the field list above and the count 7 in the
    // loop have to change together.
    const char *titles[] = {"Barcode", "Nama", "SN", "Exp Date", "Qty", "Packed", "Sat"};
    for (int i = 0; i < 7; ++i)
        wgrid->setColumnTitle(i, QString::fromLatin1(titles[i]));
    wgrid->horizontalHeader()->setStretchLastSection(true);

    auto *main = new QVBoxLayout(this);
    main->addWidget(wbarcode);
    main->addLayout(head);
    main->addWidget(wgrid, 1);
    main->addLayout(buttons);

    auto openlist = [](bool packed) {
        if (!mainfo)
            return;
        mainfo->showmdichild([packed] { return static_cast<tdockform *>(new tfrmpackinglistfo(packed)); },
                             packed ? frmpackedfo : frmunpackedfo);
    };
    connect(wunpacked, &QPushButton::clicked, this, [openlist] { openlist(false); });
    connect(wpacked, &QPushButton::clicked, this, [openlist] { openlist(true); });
    connect(btncancel, &QPushButton::clicked, this, [this] { close(); });
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));

    // The grid's viewport is a widget of its own in Qt, so a filter on the grid alone would not
    // see events delivered to the viewport. A focusable widget added to this window needs to be in
    // this list too, or it keeps the scanner's keys.
    for (QWidget *w :
         std::initializer_list<QWidget *>{wbarcode, wgrid, wgrid->viewport(), wunpacked, wpacked, btncancel})
        w->installEventFilter(this);

    // The stored state is read last, when wgrid is registered and already has its columns and
    // titles.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmpacking.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({wgrid});
    tstatfile1->readStat();
    showcounts();
    showinvoice();
    resize(900, 600);
}

// The state is written in this destructor because wgrid still exists here; Qt deletes the child
// widgets later, in the base class destructor.
tfrmpackingfo::~tfrmpackingfo() { tstatfile1->writeBeforeDestroy(); }

// True means the key was used as scanner input and must go no further; false leaves it to the
// widget that has the focus. Return and Enter are tested separately because their text is not
// printable.
bool tfrmpackingfo::takescankey(QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const QString text = key.text();
    if (!enter && (text.isEmpty() || !text.at(0).isPrint()))
        return false; // moving about the grid, Tab, Escape: theirs
    // Shift is not in the mask, so shifted characters still count as part of a code, while Ctrl,
    // Alt and Meta combinations stay with the widgets.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (enter) {
        const QString scan = wbarcode->text();
        // The text is copied first and the box emptied before scanned runs, so the next scan
        // starts from an empty box whatever the answer to this one.
        wbarcode->clear();
        scanned(scan);
    } else {
        // insert adds at the cursor and replaces a selection, so characters arriving one key at a
        // time build up the code, which setText would overwrite.
        wbarcode->insert(text);
    }
    return true;
}

bool tfrmpackingfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto &key = *static_cast<QKeyEvent *>(event);
        // the scan box types its own characters; Return ends a scan anywhere
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // Characters typed in wbarcode itself are left to it, or they would go through insert here
        // instead of its own editing. On any other filtered widget they are taken: with the focus
        // on wpacked, a space goes into the scan box and does not press the button, and neither
        // does Return.
        if ((watched != wbarcode || enter) && takescankey(key))
            return true;
    }
    return tdockform::eventFilter(watched, event);
}

// Reached by keys that come to the window itself, for example when no filtered widget has the
// focus.
void tfrmpackingfo::keyPressEvent(QKeyEvent *event)
{
    if (!takescankey(*event))
        tdockform::keyPressEvent(event);
}

void tfrmpackingfo::showcounts()
{
    // Without a connection the two buttons keep whatever caption they had.
    if (!connected())
        return;
    wunpacked->setText(QString::number(tpackingcheck::countinvoices(frmoptionsfo->wmysql, frmoptionsfo->wtrans, false)));
    wpacked->setText(QString::number(tpackingcheck::countinvoices(frmoptionsfo->wmysql, frmoptionsfo->wtrans, true)));
}

tpackingsound tfrmpackingfo::scanned(const QString &text)
{
    if (!check_)
        return tpackingsound::refused;
    // The mode is read before scan, which may change it. While an invoice number is awaited, the
    // text is shown in wtransid at once, so the packer sees what was read even when it is refused.
    const bool wasinvoice = check_->mode() == tpackingcheck::tmode::invoice;
    if (wasinvoice)
        wtransid->setText(text);
    const tpackingsound sound = check_->scan(text);
    const QString file = packingsoundfile(sound);
    // played records the relative name; the program's path is added only for the player.
    played << file;
    kit::SoundPlayer::instance().playfile(kit::apppath() + file);
    // The other answers skip the two counting calls.
    if (sound == tpackingsound::finished)
        showcounts();
    showinvoice();
    return sound;
}

void tfrmpackingfo::showinvoice()
{
    // Controls stay disabled while the rows are replaced, so the grid does not follow each removal
    // and append. enableControls has to be reached on both paths, which is why it stands before
    // the early return.
    locDetails->disableControls();
    while (!locDetails->isEmpty()) {
        locDetails->first();
        locDetails->remove();
    }
    const bool open = check_ && check_->mode() == tpackingcheck::tmode::product;
    if (open)
        for (const tpackingline &l : check_->lines()) {
            locDetails->append();
            locDetails->fieldByName(QStringLiteral("productid"))->setAsString(l.productid);
            locDetails->fieldByName(QStringLiteral("productname"))->setAsString(l.productname);
            locDetails->fieldByName(QStringLiteral("snproduct"))->setAsString(l.snproduct);
            // A line without a valid date leaves the field unset.
            if (l.expireddate.isValid())
                locDetails->fieldByName(QStringLiteral("expireddate"))->setValue(l.expireddate);
            locDetails->fieldByName(QStringLiteral("salesqty"))->setValue(l.salesqty);
            locDetails->fieldByName(QStringLiteral("packed"))->setValue(l.packed);
            locDetails->fieldByName(QStringLiteral("unit"))->setAsString(l.unit);
            locDetails->post();
        }
    if (open && check_->currentline() >= 0)
        locDetails->setRecNo(check_->currentline() + 1);
    locDetails->enableControls();
    if (!open) {
        // wtransid is not in this list, so the last scanned number stays readable when no invoice
        // is open. The return also guards the code below, which uses check_ without a test.
        for (QLabel *l : {wdate, wtime, wdivision, wshipment, wcustomerid, wcustomername, wcustomeraddress})
            l->clear();
        return;
    }
    wtransid->setText(check_->salesid());
    // The division is named whatever divisions the packer's rights list:
    // the invoice is packed all the same, and its division is no secret.
    kit::SqlQuery q(QStringLiteral("sqlsales"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    // The left joins keep the sales row when its division or shipment is missing. concat_ws skips
    // null parts, so a shipment with a name and a null description shows the name without a
    // trailing blank.
    q.setSql(QStringLiteral("select s.salesdate,s.salestime,d.description,concat_ws(' ',h.name,h.description) "
                            "from sales s left join division d on d.id=s.division left join shipments h "
                            "on h.id=s.shipment where s.salesid=:pid"));
    q.setParam(QStringLiteral("pid"), check_->salesid());
    q.setReadOnly(true);
    q.open();
    if (!q.isEmpty()) {
        // in the shared display formats, as the window's other dates
        wdate->setText(q.field(0)->displayText());
        wtime->setText(q.field(1)->displayText());
        wdivision->setText(q.field(2)->asString());
        wshipment->setText(q.field(3)->asString());
    }
    wcustomerid->setText(check_->customerid());
    wcustomername->setText(lookup(QStringLiteral("select name from customer where id=:pid"), check_->customerid()));
    wcustomeraddress->setText(
        lookup(QStringLiteral("select address from customer where id=:pid"), check_->customerid()));
}

tfrmpackinglistfo::tfrmpackinglistfo(bool packed, QWidget *parent) : tdockform(parent)
{
    setObjectName(packed ? QStringLiteral("frmpackedfo") : QStringLiteral("frmunpackedfo"));
    setWindowTitle(packed ? QStringLiteral("Sudah Dipacking") : QStringLiteral("Belum Dipacking"));
    // Without frmoptionsfo the query gets null pointers and is never opened; the list window then
    // comes up empty.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    query = new kit::SqlQuery(packed ? QStringLiteral("sqlpacked") : QStringLiteral("sqlunpacked"), conn,
                              frmoptionsfo ? frmoptionsfo->wtrans : nullptr, this);
    query->setSql(QStringLiteral("select a.salesid,a.salesdate,b.name as customername,c.name as shipmentname "
                                 "from sales a left join customer b on b.id=a.customerid left join shipments c "
                                 "on c.id=a.shipment where a.packed=") +
                  (packed ? QStringLiteral("1 order by a.salesid") : QStringLiteral("0 order by a.salesdate desc")));
    query->setReadOnly(true);
    query->addIndex({QStringLiteral("salesid"), {QStringLiteral("salesid")}, false});
    query->addIndex({QStringLiteral("salesdate"), {QStringLiteral("salesdate")}, false});
    if (connected())
        query->open();
    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    std::vector<kit::GridColumn> cols;
    int index = 0;
    for (const char *f : {"salesid", "salesdate", "customername", "shipmentname"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        // localindex refers to the indexes added to the query above, in the same order: salesid is
        // 0 and salesdate 1. The two joined names have no index, so they get -1 and cannot be
        // sorted.
        c.localindex = index < 2 ? index : -1;
        c.sortable = index < 2;
        ++index;
        cols.push_back(c);
    }
    wgrid->setDataSet(query, std::move(cols));
    wgrid->setEditable(false);
    const char *titles[] = {"str_salesid", "str_date", "str_customer", "str_shipment"};
    for (int i = 0; i < 4; ++i)
        wgrid->setColumnTitle(i, getstr(QString::fromLatin1(titles[i])));
    auto *main = new QVBoxLayout(this);
    auto *caption = new QLabel(windowTitle(), this);
    caption->setAlignment(Qt::AlignCenter);
    main->addWidget(caption);
    main->addWidget(wgrid, 1);
    // a bar with only its close button, which asks before closing
    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions());
    wbuttonsdetail->setorientation(dbtHorizontal);
    wbuttonsdetail->setpagevisible(false);
    wbuttonsdetail->setvisiblebuttons({dbb_close});
    wbuttonsdetail->setenablebuttons({dbb_close});
    // The bar's close button ends in closeform, so closing takes the window's own route.
    wbuttonsdetail->events_close_onafterexecute = [this](tqvdbbutton &) { closeform(); };
    main->addWidget(wbuttonsdetail);
    tstatfile1 = new kit::StatFile(this, packed ? QStringLiteral("./config/frmpacked.sta")
                                                : QStringLiteral("./config/frmunpacked.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({wgrid});
    tstatfile1->readStat();
    resize(600, 400);
}

tfrmpackinglistfo::~tfrmpackinglistfo() { tstatfile1->writeBeforeDestroy(); }
