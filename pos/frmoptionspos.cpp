/*
 * The widgets show a set of options, and the dialog turns them into an options record and back. At
 * construction the lists are filled, the texts set, the state file read into the widgets and the
 * user's rights laid over them, in that order; at destruction the widgets are written back to the
 * file. Customer and salesman codes are looked up in the database, and a customer found also fills
 * in the salesman and the shipping address. Changes to the pole display's page go to the display
 * at once, without waiting for the dialog to close. The display, both queries and the callbacks
 * may be missing and are tested before use.
 */
#include "pos/frmoptionspos.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/frmfindmaster.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "kit/widgets/shortcuteditor.h"
#include "pos/engine/poledisplay.h"
#include "pos/frmpdsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Without the program's options the result is an invalid QVariant, which reads as empty text, 0 or
// false, so callers need no test of their own.
QVariant right(const char *id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant(); }

// The first text is the mask that is stored, the second is merely shown beside it in the list.
const char *const masks[][2] = {
    {"DDIIIIISPPPPC", "EAN-13"}, {"DDIIIISPPPPPC", "EAN-13"}, {"DDIIIIIIPPPPC", "EAN-13"},
    {"DDIIIIIPDDDPC", "EAN-13"}, {"DDIIIIPPPPPPC", "EAN-13"}, {"DDIIIPPPDDDPC", "EAN-13"},
    {"DDIIIIIwWWWWC", "EAN-13"}, {"DDIIIIIIWWWWC", "EAN-13"}, {"DDIIIISWWWWWC", "EAN-13"},
    {"DDIIPPPPPPPPC", "EAN-13"}, {"DDIPPPPPPPPPC", "EAN-13"}, {"DDIIIItWWWWWC", "EAN-13"},
    {"DDIIIIITWWWWC", "EAN-13"}, {"DDIIIIWWWWWPPPPPPC", "12 of 5"}, {"DDIIIIUUUUUPPPPPPC", "12 of 5"},
};

// A count of rows or columns: every key is taken into the box, and what is
// left there is checked when the box is left or Return is pressed; what is
// no whole number within the range (letters, a minus, too many, nothing)
// is told and the count stays as it was.
class tcountbox : public QSpinBox {
public:
    explicit tcountbox(QWidget *parent) : QSpinBox(parent)
    {
        setKeyboardTracking(false); // the count changes when the box is left, not at every key
    }

protected:
    // Bad text is called Intermediate and not Invalid, since the spin box would refuse the key for
    // Invalid. With a range of 1 to 8, "12" can be typed and is judged later by check.
    QValidator::State validate(QString &text, int &) const override
    {
        return counttext(text) ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // The check comes before the base class, which would put unfinished text right by itself and
    // leave nothing to tell the user.
    void focusOutEvent(QFocusEvent *e) override
    {
        check();
        QSpinBox::focusOutEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // As with leaving the box, the check has to see the text before the base class interprets
        // it.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            check();
        QSpinBox::keyPressEvent(e);
    }

private:
    // toInt takes a leading plus, so that is refused separately; a minus falls to the minimum. For
    // 1 to 8, " 4 " passes while "+4", "-4", "9" and an empty text do not.
    bool counttext(const QString &text) const
    {
        bool ok = false;
        const QString t = text.trimmed();
        const int n = t.toInt(&ok, 10);
        return ok && !t.startsWith(u'+') && n >= minimum() && n <= maximum();
    }
    void check()
    {
        if (counttext(lineEdit()->text()))
            return;
        // With keyboard tracking off and bad text in the box, value() is still the last good
        // count. The text is restored before the message: should the message take the focus, the
        // check that follows finds a good text and tells nothing twice.
        const int was = value();
        lineEdit()->setText(textFromValue(was));
        showmessagesound(getstr(QStringLiteral("str_countrange")).arg(minimum()).arg(maximum()), {}, 1);
    }
};

} // namespace

// The display and the two queries are held as plain pointers, and null is allowed for each. The
// queries are walked here to fill the lists, which leaves them standing at their end.
tfrmoptionsposfo::tfrmoptionsposfo(tqvpoledisplay *display, kit::SqlQuery *divisions, kit::SqlQuery *shipments,
                                   QWidget *parent)
    : QDialog(parent), display_(display), divisions_(divisions), shipments_(shipments)
{
    setObjectName(QStringLiteral("frmoptionsposfo"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    ttabwidget1->setUsesScrollButtons(false); // the dialog is as wide as its five tabs
    v->addWidget(ttabwidget1);
    auto check = [this](QWidget *page, const char *name) {
        auto *c = new QCheckBox(page);
        c->setObjectName(L(name));
        return c;
    };
    auto edit = [](QWidget *page, const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(L(name));
        return e;
    };
    // updatelang finds the labels by these object names; a label renamed here and not there stays
    // without text.
    auto label = [](QWidget *page, const char *name) {
        auto *l = new QLabel(page);
        l->setObjectName(L(name));
        return l;
    };

    auto *general = new QWidget(ttabwidget1);
    general->setObjectName(QStringLiteral("wgeneral"));
    auto *gf = new QFormLayout(general);
    wdivision = new QComboBox(general);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wshipment = new QComboBox(general);
    wshipment->setObjectName(QStringLiteral("wshipment"));
    wshipto = edit(general, "wshipto");
    gf->addRow(label(general, "lbldivision"), wdivision);
    gf->addRow(label(general, "lblshipment"), wshipment);
    gf->addRow(label(general, "lblshipto"), wshipto);
    wautosave = check(general, "wautosave");
    wautoprint = check(general, "wautoprint");
    wautonew = check(general, "wautonew");
    wposted = check(general, "wposted");
    auto *whintposted = label(general, "whintposted");
    whintposted->setWordWrap(true);
    wprintreport = check(general, "wprintreport");
    wgridreadonly = check(general, "wgridreadonly");
    wshowstock = check(general, "wshowstock");
    for (QWidget *w : std::initializer_list<QWidget *>{wautosave, wautoprint, wautonew, wposted, whintposted,
                                                       wprintreport, wgridreadonly, wshowstock})
        gf->addRow(w);
    ttabwidget1->addTab(general, {});

    auto *customer = new QWidget(ttabwidget1);
    customer->setObjectName(QStringLiteral("wcustomer"));
    auto *cf = new QFormLayout(customer);
    wcustomerid = edit(customer, "wcustomerid");
    cf->addRow(label(customer, "lblcustomerid"), wcustomerid);
    // For boxes that show what a lookup found: they can neither be typed in nor reached by the
    // keyboard. It refers to `edit` above and so can be used only inside the constructor.
    auto shownonly = [&edit](QWidget *page, QFormLayout *f, const char *name, const char *lbl) {
        QLineEdit *e = edit(page, name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *l = new QLabel(page);
        l->setObjectName(L(lbl));
        f->addRow(l, e);
        return e;
    };
    wcustomername = shownonly(customer, cf, "wcustomername", "lblcustomername");
    wcustomeraddress = shownonly(customer, cf, "wcustomeraddress", "lblcustomeraddress");
    wsntaxid = shownonly(customer, cf, "wsntaxid", "lblsntaxid");
    wcreditlimit = shownonly(customer, cf, "wcreditlimit", "lblcreditlimit");
    wtaxprint = check(customer, "wtaxprint");
    cf->addRow(wtaxprint);
    ttabwidget1->addTab(customer, {});

    auto *salesman = new QWidget(ttabwidget1);
    salesman->setObjectName(QStringLiteral("wsalesman"));
    auto *sf = new QFormLayout(salesman);
    wsalesmanid = edit(salesman, "wsalesmanid");
    sf->addRow(label(salesman, "lblsalesmanid"), wsalesmanid);
    wsalesmanname = shownonly(salesman, sf, "wsalesmanname", "lblsalesmanname");
    wsalesmanaddress = shownonly(salesman, sf, "wsalesmanaddress", "lblsalesmanaddress");
    ttabwidget1->addTab(salesman, {});

    auto *barcode = new QWidget(ttabwidget1);
    barcode->setObjectName(QStringLiteral("ttabpage1"));
    auto *bf = new QFormLayout(barcode);
    wbarcodefrm = new QComboBox(barcode);
    wbarcodefrm->setObjectName(QStringLiteral("wbarcodefrm"));
    wbarcodefrm->setEditable(true);
    // a mask's letters differ by case ("w" is not "W"): a typed mask is
    // never completed into a listed one of other case
    wbarcodefrm->completer()->setCaseSensitivity(Qt::CaseSensitive);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    wbarcodefrm->setFont(fixed);
    // The visible text is mask and kind together, the item's data is the mask alone. options()
    // returns the data, so the kind does not get into the stored mask.
    for (const auto &m : masks)
        wbarcodefrm->addItem(L(m[0]) + QStringLiteral("  ") + L(m[1]), L(m[0]));
    bf->addRow(label(barcode, "lblbarcodefrm"), wbarcodefrm);
    ttabwidget1->addTab(barcode, {});

    auto *pd = new QWidget(ttabwidget1);
    pd->setObjectName(QStringLiteral("wtabpd"));
    auto *pg = new QGridLayout(pd);
    wpdtype = new QComboBox(pd);
    wpdtype->setObjectName(QStringLiteral("wpdtype"));
    // The position is the stored type and is cast to the display's own type in pdtypechanged; the
    // order must not change. Position 1 is the one that shows the serial port.
    wpdtype->addItems({QStringLiteral("None"), QStringLiteral("RS232"), QStringLiteral("Posiflex USB")});
    wcommport = new QComboBox(pd);
    wcommport->setObjectName(QStringLiteral("wcommport"));
    // COM1 to COM9 have the positions 0 to 8, the range that setoptions accepts.
    for (int i = 1; i <= 9; ++i)
        wcommport->addItem(QStringLiteral("COM%1").arg(i));
    wpddevice = edit(pd, "wpddevice");
    wpddevice->setPlaceholderText(QStringLiteral("/dev/ttyS0"));
    wrow = new tcountbox(pd);
    wrow->setObjectName(QStringLiteral("wrow"));
    wrow->setRange(1, 8);
    wcol = new tcountbox(pd);
    wcol->setObjectName(QStringLiteral("wcol"));
    wcol->setRange(1, 80);
    pg->addWidget(label(pd, "lblpdtype"), 0, 0);
    pg->addWidget(wpdtype, 0, 1);
    pg->addWidget(label(pd, "lblcommport"), 1, 0);
    pg->addWidget(wcommport, 1, 1);
    pg->addWidget(label(pd, "lblpddevice"), 2, 0);
    pg->addWidget(wpddevice, 2, 1);
    pg->addWidget(label(pd, "lblrow"), 3, 0);
    pg->addWidget(wrow, 3, 1);
    pg->addWidget(label(pd, "lblcol"), 4, 0);
    pg->addWidget(wcol, 4, 1);
    // The buttons are named btnpd1 to btnpd5, while the index handed to the display runs from 0 to
    // 4.
    for (int i = 0; i < 5; ++i) {
        btnpd[i] = new QPushButton(pd);
        btnpd[i]->setObjectName(QStringLiteral("btnpd%1").arg(i + 1));
        pg->addWidget(btnpd[i], 5 + i, 0, 1, 2);
        connect(btnpd[i], &QPushButton::clicked, this, [this, i] {
            if (!display_)
                return;
            // The port is closed and the screen selected before its editor opens on the display.
            display_->closeport();
            display_->setindexvalue(i);
            editpolescreen(*display_, i, this);
        });
    }
    ttabwidget1->addTab(pd, {});

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(L(name));
        // Without this a button of the row could become the dialog's default one, and Return in a
        // code box would press it as well as open the finder.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnshortcut = button("btnshortcut");
    btnopencd = button("btnopencd");
    btndesign = button("btndesign");
    woptions = button("woptions");
    buttons->addStretch(1);
    btncancel = button("btncancel");
    v->addLayout(buttons);
    connect(btnshortcut, &QPushButton::clicked, this, &tfrmoptionsposfo::changeshortcuts);
    connect(btnopencd, &QPushButton::clicked, this, [this] {
        if (opendrawer)
            opendrawer();
    });
    // the program's own options in place of this dialog, as the main menu
    // opens them; a user whose rights keep the menu's entry shut is told,
    // and this dialog stays
    connect(woptions, &QPushButton::clicked, this, [this] {
        // A QPointer, as the entry belongs to the main menu and may be deleted before the timer
        // below fires; it then reads as null.
        QPointer<QAction> entry =
            mainfo && mainfo->mainmenu() ? mainfo->mainmenu()->find(QStringLiteral("general|options")) : nullptr;
        if (!entry || !entry->isEnabled()) {
            showmessagesound(getstr(QStringLiteral("str_accessdenied")), {}, 1);
            return;
        }
        hide();
        // The entry is triggered once control is back in the event loop, after this click has been
        // dealt with. The function holds the entry and not the dialog, so it also works when the
        // dialog is gone by then, and it tests the entry again.
        QTimer::singleShot(0, [entry] {
            if (entry && entry->isEnabled())
                entry->trigger();
        });
    });
    connect(btndesign, &QPushButton::clicked, this, [this] {
        hide();
        if (printreport)
            printreport();
    });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    // the pole display follows its page at once
    connect(wpdtype, &QComboBox::currentIndexChanged, this, &tfrmoptionsposfo::pdtypechanged);
    // The list's position is passed on, so COM1 is 0; with nothing chosen it is -1.
    connect(wcommport, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (display_)
            display_->setport(i);
    });
    connect(wpddevice, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (display_)
            display_->setdevicefile(t.trimmed());
    });
    connect(wrow, &QSpinBox::valueChanged, this, [this](int n) {
        if (display_)
            display_->setrows(n);
    });
    connect(wcol, &QSpinBox::valueChanged, this, [this](int n) {
        if (display_)
            display_->setcolumns(n);
    });

    // Return in an empty code box opens its finder; a code left is looked
    // up, and one that names nobody is told (the salesman's box keeps the
    // focus, the customer's lets it go on).
    const std::pair<QLineEdit *, tmasterfind> finders[] = {{wcustomerid, tmasterfind::customer},
                                                           {wsalesmanid, tmasterfind::salesman}};
    for (const auto &[box, kind] : finders)
        connect(box, &QLineEdit::returnPressed, this, [box, kind] {
            // A filled box is left to editingFinished, which Return emits too and which does the
            // lookup.
            if (!box->text().trimmed().isEmpty())
                return;
            QString chosen;
            // When the finder gives no choice the box stays empty. setText does not emit
            // editingFinished by itself, so the code is not looked up at this point.
            if (tfrmfindmasterfo *f = masterfinder(kind); f && f->findmaster(chosen)) {
                box->setFocus();
                box->setText(chosen);
                box->selectAll();
            }
        });
    // The lookup stands first in the condition, so the shown fields are brought up to date even
    // when the dialog is hidden; being hidden just keeps the message away.
    connect(wcustomerid, &QLineEdit::editingFinished, this, [this] {
        if (!customerentered() && isVisible() && !wcustomerid->text().trimmed().isEmpty())
            showmessagesound(wcustomerid->text().trimmed() + getstr(QStringLiteral("str_notfound")), {}, 1);
    });
    connect(wsalesmanid, &QLineEdit::editingFinished, this, [this] {
        // Here too the lookup comes first and runs whatever the other two tests say.
        if (salesmanentered() || !isVisible() || wsalesmanid->text().trimmed().isEmpty())
            return;
        showmessagesound(wsalesmanid->text().trimmed() + getstr(QStringLiteral("str_notfound")), {}, 1);
        wsalesmanid->setFocus();
    });

    // Every entry of posactions gets an action under its name. updatelang and changeshortcuts go
    // through the same list and use the action without testing for null, so this must come before
    // them.
    for (const tposaction &a : posactions()) {
        auto *act = new QAction(this);
        act->setObjectName(L(a.name));
        act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        actions_[L(a.name)] = act;
    }

    if (divisions_ && divisions_->active())
        for (divisions_->first(); !divisions_->eof(); divisions_->next())
            wdivision->addItem(divisions_->fieldByName(QStringLiteral("description"))->asString(),
                               divisions_->fieldByName(QStringLiteral("id"))->asString());
    // The empty entry with id -1 stands for no shipment. It has to be the first, as setoptions
    // falls back to position 0 for an id it does not find.
    wshipment->addItem(QString(), -1);
    if (shipments_ && shipments_->active())
        for (shipments_->first(); !shipments_->eof(); shipments_->next())
            wshipment->addItem(shipments_->fieldByName(QStringLiteral("name"))->asString(),
                               shipments_->fieldByName(QStringLiteral("id"))->asInteger());
    // The order counts: reading the state needs the lists and actions made above, and the rights
    // come last so that they win over what the file kept.
    updatelang();
    readstate();
    applyrights();
}

tfrmoptionsposfo::~tfrmoptionsposfo()
{
    // An exception leaving a destructor would end the program, so a failed write ends as a warning
    // and the options of this session are not kept.
    try {
        writestate();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

QString tfrmoptionsposfo::statefile() const { return kit::apppath() + QStringLiteral("config/frmoptionspos.sta"); }

void tfrmoptionsposfo::readstate()
{
    kit::StatData data;
    data.load(statefile());
    tposoptions o;
    o.read(data);
    setoptions(o);
}

void tfrmoptionsposfo::writestate()
{
    kit::StatData data;
    data.load(statefile()); // what others keep in the file stays
    options().write(data);
    // The file's directory is created when it is missing, before anything is saved into it.
    QDir().mkpath(QFileInfo(statefile()).absolutePath());
    data.save(statefile());
}

// Puts a record into the widgets. The record is kept as well, because options() starts from it.
// The code boxes get just their texts here: the names beside them change when customerentered or
// salesmanentered runs.
void tfrmoptionsposfo::setoptions(const tposoptions &o)
{
    held_ = o;
    const int d = wdivision->findData(o.division);
    // A division that is not in the list leaves the present choice alone, unlike a shipment, which
    // falls back to the empty entry.
    if (d >= 0)
        wdivision->setCurrentIndex(d);
    const int s = wshipment->findData(o.shipment);
    wshipment->setCurrentIndex(s >= 0 ? s : 0);
    wshipto->setText(o.shipto);
    wautosave->setChecked(o.autosave);
    wautoprint->setChecked(o.autoprint);
    wautonew->setChecked(o.autonew);
    wposted->setChecked(o.posted);
    wprintreport->setChecked(o.printreport);
    wgridreadonly->setChecked(o.gridreadonly);
    wshowstock->setChecked(o.showstock);
    wtaxprint->setChecked(o.taxprint);
    wcustomerid->setText(o.customerid);
    wsalesmanid->setText(o.salesmanid);
    // The choice is cleared first and the mask then set as free text, so a mask that is not listed
    // is shown as it is and no listed one stays chosen.
    wbarcodefrm->setCurrentIndex(-1);
    wbarcodefrm->setEditText(o.barcodefrm);
    // A type out of range is moved to the nearest end, 7 to 2 and -1 to 0; a port out of range
    // instead leaves nothing chosen.
    wpdtype->setCurrentIndex(qBound(0, o.pdtype, 2));
    wcommport->setCurrentIndex(o.commport >= 0 && o.commport <= 8 ? o.commport : -1);
    wpddevice->setText(o.pddevice);
    wrow->setValue(o.rows);
    wcol->setValue(o.cols);
    // The portable form of a key sequence does not depend on language or platform; options()
    // writes the same form.
    for (auto &[name, act] : actions_)
        act->setShortcut(QKeySequence(o.shortcut(name), QKeySequence::PortableText));
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
    // port box and the display would then not follow.
    pdtypechanged();
}

// Starts from the record last set, so whatever has no widget here passes through unchanged.
tposoptions tfrmoptionsposfo::options() const
{
    tposoptions o = held_;
    o.division = wdivision->currentData().toString();
    // With no divisions in the list there is nothing to choose from, and the held division is
    // returned so that saving does not wipe it out.
    if (o.division.isEmpty() && wdivision->count() == 0)
        o.division = held_.division;
    o.shipment = wshipment->currentData().isValid() ? wshipment->currentData().toInt() : -1;
    o.shipto = wshipto->text();
    o.autosave = wautosave->isChecked();
    o.autoprint = wautoprint->isChecked();
    o.autonew = wautonew->isChecked();
    o.posted = wposted->isChecked();
    o.printreport = wprintreport->isChecked();
    o.gridreadonly = wgridreadonly->isChecked();
    o.showstock = wshowstock->isChecked();
    o.taxprint = wtaxprint->isChecked();
    o.customerid = wcustomerid->text().trimmed();
    o.salesmanid = wsalesmanid->text().trimmed();
    // An entry picked from the list matches by its full text: "DDIIIIISPPPPC  EAN-13" gives
    // "DDIIIIISPPPPC". A mask typed alone matches no entry and is taken as typed, less the spaces
    // around it.
    const int i = wbarcodefrm->findText(wbarcodefrm->currentText());
    o.barcodefrm = i >= 0 ? wbarcodefrm->itemData(i).toString() : wbarcodefrm->currentText().trimmed();
    o.pdtype = wpdtype->currentIndex();
    o.commport = wcommport->currentIndex();
    o.pddevice = wpddevice->text().trimmed();
    o.rows = wrow->value();
    o.cols = wcol->value();
    // Rebuilt from the actions, so a shortcut taken away is stored as empty text and names without
    // an action drop out.
    o.shortcuts.clear();
    for (const auto &[name, act] : actions_)
        o.shortcuts[name] = act->shortcut().toString(QKeySequence::PortableText);
    return o;
}

// Lays the user's rights over the options just read. Division, customer and salesman follow the
// rights, whereas the shipment's right fills in only where none was chosen.
void tfrmoptionsposfo::applyrights()
{
    // the first division of the right is the default one; a division the
    // user may not use is not in the list and is not taken (the division
    // kept, else the first he may use, stays chosen), so that a new sale
    // never starts in one
    const QString division = right("003002").toString().section(u';', 0, 0).trimmed();
    const int d = wdivision->findData(division);
    // A division missing from the list is noted in the held record alone, where it counts if the
    // list is empty.
    if (d >= 0)
        wdivision->setCurrentIndex(d);
    else if (!division.isEmpty())
        held_.division = division;
    const bool locked = right("003003").toBool();
    wdivision->setEnabled(!locked);
    wdivision->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    // setText runs no lookup, so customerentered is called by hand to fill the fields beside the
    // code.
    wcustomerid->setText(right("023002").toString());
    customerentered();
    // Comes after the customer, whose lookup may have set a salesman of its own; the right's value
    // replaces that one.
    wsalesmanid->setText(right("027002").toString());
    salesmanentered();
    // Below 0 is the empty entry, so a shipment restored from the file is left as it is.
    if (wshipment->currentData().toInt() < 0) {
        const int s = wshipment->findData(right("010001").toInt());
        if (s >= 0)
            wshipment->setCurrentIndex(s);
    }
}

namespace {

// The row of `table` with the id `code` (nothing when there is no database).
std::unique_ptr<kit::SqlQuery> lookup(const char *name, const QString &sql, const QString &code)
{
    // No options, an empty code and an id not found all give null. Otherwise the caller owns the
    // open query, which has at least one row.
    if (!frmoptionsfo || code.isEmpty())
        return {};
    auto q = std::make_unique<kit::SqlQuery>(L(name), &frmoptionsfo->wmysql);
    q->setSql(sql);
    q->setParam(QStringLiteral("pid"), code);
    q->open();
    if (q->isEmpty())
        return {};
    return q;
}

QString fieldtext(kit::SqlQuery &q, const char *field) { return q.fieldByName(L(field))->asString(); }

} // namespace

// False means a code that names nobody; an empty box is true, so it brings no message. A customer
// found also overwrites the salesman and, if he has one, the shipping address.
bool tfrmoptionsposfo::customerentered()
{
    // what is shown is always the customer the box names: nobody for an
    // emptied box or a code that names nobody
    for (QLineEdit *e : {wcustomername, wcustomeraddress, wsntaxid})
        e->clear();
    const QString code = wcustomerid->text().trimmed();
    if (code.isEmpty()) {
        // The credit limit is set to a formatted zero instead of being cleared with the other
        // fields.
        wcreditlimit->setText(tdocframefo::displayreal(0));
        return true;
    }
    const auto q = lookup("sqlcustomer",
                          QStringLiteral("select name,address,taxid,creditlimit,defsalesmanid,shipto from customer "
                                         "where id=:pid"),
                          code);
    if (!q) {
        wcreditlimit->setText(tdocframefo::displayreal(0));
        return false;
    }
    wcustomername->setText(fieldtext(*q, "name"));
    wcustomeraddress->setText(fieldtext(*q, "address"));
    wsntaxid->setText(fieldtext(*q, "taxid"));
    // a new sale starts in the company's currency
    wcreditlimit->setText(tdocframefo::displayreal(q->fieldByName(QStringLiteral("creditlimit"))->asFloat()));
    const QString salesman = fieldtext(*q, "defsalesmanid").trimmed();
    // A customer without a salesman of his own gets the one of the user's right, so the previous
    // customer's does not stay behind.
    wsalesmanid->setText(salesman.isEmpty() ? right("027002").toString() : salesman);
    salesmanentered();
    const QString shipto = fieldtext(*q, "shipto");
    // A customer without a shipping address leaves the text of the box as it was.
    if (!shipto.trimmed().isEmpty())
        wshipto->setText(shipto);
    return true;
}

// Answers as customerentered does: true for an empty box or a salesman found, false for an unknown
// code. The shown fields are cleared first, so a failed lookup leaves nobody's name there.
bool tfrmoptionsposfo::salesmanentered()
{
    const QString code = wsalesmanid->text().trimmed();
    wsalesmanname->clear();
    wsalesmanaddress->clear();
    if (code.isEmpty())
        return true;
    const auto q = lookup("sqlsalesman", QStringLiteral("select name,address from salesman where id=:pid"), code);
    if (!q)
        return false;
    wsalesmanname->setText(fieldtext(*q, "name"));
    wsalesmanaddress->setText(fieldtext(*q, "address"));
    return true;
}

void tfrmoptionsposfo::pdtypechanged()
{
    wcommport->setVisible(wpdtype->currentIndex() == 1);
    // With nothing chosen the index is -1; the bound turns it into 0 before the cast.
    if (display_)
        display_->setpoledisplaytype(pdtypety(qBound(0, wpdtype->currentIndex(), 2)));
}

// Null for a name that has no action.
QAction *tfrmoptionsposfo::action(const char *name) const
{
    auto it = actions_.find(L(name));
    return it == actions_.end() ? nullptr : it->second;
}

// The editor works on the actions themselves but changes them only through apply after OK. From
// there options() picks the new keys up, and the next write of the state stores them.
void tfrmoptionsposfo::changeshortcuts()
{
    QList<kit::ShortcutEditor::Item> items;
    for (const tposaction &a : posactions())
        items.append({getcaption(QStringLiteral("cap_salespos")), action(a.name)->text(), action(a.name)});
    kit::ShortcutEditor editor(items, this);
    editor.setcolumntitles(getlabel(QStringLiteral("lbl_shortcutaction")), getlabel(QStringLiteral("lbl_shortcutkey")));
    if (editor.exec() == QDialog::Accepted)
        editor.apply();
}

// Can be called again for another language, as it sets texts and leaves choices alone. It needs
// the actions, so the constructor calls it after making them.
void tfrmoptionsposfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_options")));
    // In the order in which the pages were added. The loop runs over the pages, so a sixth page
    // needs a sixth key here.
    const char *tabs[] = {"lbl_general", "lbl_customer", "lbl_salesman", "lbl_barcodedecoder", "lbl_poledisplay"};
    for (int i = 0; i < ttabwidget1->count(); ++i)
        ttabwidget1->setTabText(i, getlabel(L(tabs[i])));
    auto text = [this](const char *name, const QString &t) {
        // Labels are looked up by object name, and a name that is not found is passed over.
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    text("lbldivision", getlabel(QStringLiteral("lbl_division")));
    text("lblshipment", getlabel(QStringLiteral("lbl_shipment")));
    text("lblshipto", getlabel(QStringLiteral("lbl_shipto")));
    text("lblcustomerid", getlabel(QStringLiteral("lbl_id")));
    text("lblsalesmanid", getlabel(QStringLiteral("lbl_id")));
    for (const char *l : {"lblcustomername", "lblsalesmanname"})
        text(l, getlabel(QStringLiteral("lbl_name")));
    for (const char *l : {"lblcustomeraddress", "lblsalesmanaddress"})
        text(l, getlabel(QStringLiteral("lbl_address")));
    text("lblsntaxid", getlabel(QStringLiteral("lbl_taxid")));
    text("lblcreditlimit", getlabel(QStringLiteral("lbl_creditlimit")));
    text("lblbarcodefrm", getlabel(QStringLiteral("lbl_barcodeformat")));
    text("lblpdtype", getlabel(QStringLiteral("lbl_poledisptype")));
    text("lblcommport", getlabel(QStringLiteral("lbl_serialport")));
    text("lblpddevice", getlabel(QStringLiteral("lbl_devicefile")));
    text("lblrow", getlabel(QStringLiteral("lbl_rowcount")));
    text("lblcol", getlabel(QStringLiteral("lbl_colcount")));
    text("whintposted", gethint(QStringLiteral("hint_posted")));
    wautosave->setText(getlabel(QStringLiteral("lbl_autosavepos")));
    wautoprint->setText(getlabel(QStringLiteral("lbl_autoprintpos")));
    wautonew->setText(getlabel(QStringLiteral("lbl_autonewpos")));
    wposted->setText(getlabel(QStringLiteral("lbl_postedopt")));
    wprintreport->setText(getlabel(QStringLiteral("lbl_printpaymentsummary")));
    wgridreadonly->setText(getlabel(QStringLiteral("lbl_allowgridinput")));
    wshowstock->setText(getlabel(QStringLiteral("lbl_allowstockbalance")));
    wtaxprint->setText(getlabel(QStringLiteral("lbl_printtax")));
    // The first button, at index 0, takes lbl_setting1, in step with its object name btnpd1.
    for (int i = 0; i < 5; ++i)
        btnpd[i]->setText(getlabel(QStringLiteral("lbl_setting%1").arg(i + 1)));
    btnshortcut->setText(getlabel(QStringLiteral("lbl_changeshortcut")));
    btnopencd->setText(getlabel(QStringLiteral("lbl_opendrawer")));
    btndesign->setText(getlabel(QStringLiteral("lbl_paymentsummary")));
    woptions->setText(getlabel(QStringLiteral("lbl_generaloptions")));
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    // The key's prefix decides where the text comes from: "lbl_" keys are labels, the others plain
    // strings. changeshortcuts shows these texts as the names of the actions.
    for (const tposaction &a : posactions())
        action(a.name)->setText(L(a.textkey).startsWith(QLatin1String("lbl_")) ? getlabel(L(a.textkey)) : getstr(L(a.textkey)));
}
