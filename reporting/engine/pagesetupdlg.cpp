/*
 * Runs the widgets of the printer setup form: it fills the fixed lists and captions once, on
 * construction, and then keeps dependent controls in step while the user edits. Paper choice,
 * orientation and the two size edits all lead to one preview frame, whose size is worked out from
 * the edits. The printer and paper lists and the starting values are loaded from outside. The
 * loading code sets filling meanwhile, so that the orientation handler does not swap the size
 * edits.
 */
#include "reporting/engine/pagesetupdlg.h"

#include "reporting/rules/kelvoengtexts.h"
#include "ui_pagesetupdlg.h"

#include <QHeaderView>

#include <cmath>

tpagesetupdlgfo::tpagesetupdlgfo(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::tpagesetupdlgfo>())
{
    // Has to come first, because it creates the widgets that the rest of the constructor reaches
    // through ui_.
    ui_->setupUi(this);
    ui_->cinfo->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    ui_->cinfo->setColumnWidth(0, 128);
    ui_->cinfo->setColumnWidth(1, 306);
    ui_->cinfo->verticalHeader()->hide();
    // Labels lend their accelerator to their edit.
    const std::pair<QLabel *, QWidget *> buddies[] = {
        {ui_->lprinters, ui_->cprinters},     {ui_->lcopies, ui_->edcopies},
        {ui_->lpapers, ui_->cpapers},         {ui_->lpaperwidth, ui_->cpaperwidth},
        {ui_->lpaperheight, ui_->cpaperheight}, {ui_->lprintercode, ui_->listprintercode},
        {ui_->lcodepage, ui_->listcodepage},
        {ui_->llinesperpage, ui_->wlinesperpage}, {ui_->lleft, ui_->cleft},
        {ui_->lright, ui_->cright},           {ui_->ltop, ui_->ctop},
        {ui_->lbottom, ui_->cbottom},         {ui_->lscalex, ui_->wdpix},
        {ui_->lscaley, ui_->wdpiy}};
    for (const auto &[label, edit] : buddies)
        label->setBuddy(edit);
    ui_->edcopies->setMinimum(0);
    ui_->edcopies->setValue(1);
    // Entries are added in enum order because the code that loads and reads the dialog uses the
    // row number as the printer code. Sorting this list or leaving out an entry would select a
    // different printer code. The code page list below depends on its order in the same way.
    for (int i = rpcEpson; i <= rpcStarSPSeries; ++i)
        ui_->listprintercode->addItem(printercodename(trawprintercommand(i)));
    for (int i = rcpLatin1; i <= rcpCP437; ++i)
        ui_->listcodepage->addItem(codepagename(rawcodepagety(i)));
    // Row 0 is COM1, so the port number is the row plus one.
    for (int i = 1; i <= 9; ++i)
        ui_->wport->addItem(QStringLiteral("COM%1").arg(i));
    // The activated signal comes from a user's choice and not from setCurrentIndex, so loading the
    // list leaves the size edits alone. In the same way textEdited below stays silent on setText.
    connect(ui_->cpapers, &QComboBox::activated, this, [this] { cpapers_onchange(); });
    connect(ui_->crangepage, &QRadioButton::clicked, this, [this] { crangepage_onfocus(); });
    connect(ui_->crangestring, &QLineEdit::textEdited, this, [this] { crangestring_ontextedited(); });
    connect(ui_->clandscape, &QRadioButton::toggled, this, [this] { orientation_onchange(); });
    // valueChanged also fires when code sets a new value, so the preview follows a paper choice
    // without a separate call.
    for (QDoubleSpinBox *e : {ui_->cpaperwidth, ui_->cpaperheight})
        connect(e, &QDoubleSpinBox::valueChanged, this, [this] { updatepaper(); });
    connect(ui_->boolcontpage, &QCheckBox::toggled, this, [this] { boolcontpage_onchange(); });
    connect(ui_->wrs232, &QRadioButton::toggled, this, [this] { wrs232_onchange(); });
    connect(ui_->wcmd, &QRadioButton::toggled, this, [this] { wcmd_onchange(); });
    connect(ui_->btnok, &QPushButton::clicked, this, [this] { btnok_onexecute(); });
    connect(ui_->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    pagesetupdlgfo_oncreate();
}

tpagesetupdlgfo::~tpagesetupdlgfo() = default;

void tpagesetupdlgfo::pagesetupdlgfo_oncreate()
{
    printers.clear();
    papers.clear();
    auto t = [](int i) { return rules::engtext(i); };
    ui_->lprinters->setText(t(274));
    ui_->boolrawmode->setText(t(275));
    ui_->cinfo->setToolTip(t(276));
    ui_->ttabwidget1->setTabText(0, t(277));
    ui_->ttabwidget1->setTabText(1, t(278));
    ui_->ttabwidget1->setTabText(2, t(380));
    ui_->tgroupbox2->setTitle(t(279));
    ui_->callpages->setText(t(280));
    ui_->crangepage->setText(t(281));
    ui_->lcopies->setText(t(282));
    ui_->lpapers->setText(t(283));
    ui_->lpaperwidth->setText(t(284));
    ui_->lpaperheight->setText(t(285));
    ui_->lprintercode->setText(t(286));
    ui_->lcodepage->setText(t(387));
    ui_->boolcontpage->setText(t(287));
    ui_->boolcutpaper->setText(t(289));
    ui_->cdnotopen->setText(t(290));
    ui_->cdopenbefore->setText(t(291));
    ui_->cdopenafter->setText(t(292));
    ui_->llinesperpage->setText(t(376));
    ui_->tgroupbox6->setTitle(t(377));
    ui_->wrj45->setText(t(378));
    ui_->wrs232->setText(t(379));
    ui_->wtextasgraph->setText(t(381));
    ui_->wantialias->setText(t(382));
    ui_->btnok->setText(t(174));
    ui_->btncancel->setText(t(175));
}

void tpagesetupdlgfo::fillinfo(const printerty *p)
{
    // Going to zero rows deletes the items of the printer shown before, so a null printer leaves
    // an empty grid.
    ui_->cinfo->setRowCount(0);
    if (!p)
        return;
    const std::pair<const char *, QString> rows[] = {
        {"Driver Name", QString::fromStdString(p->driver)},
        {"Location", QString::fromStdString(p->location)},
        {"Port Name", QString::fromStdString(p->port)},
        {"Description", QString::fromStdString(p->description)},
        {"Server Name", QString::fromStdString(p->server)},
        {"Share Name", QString::fromStdString(p->share)},
        {"Default Printer", p->isdefault ? QStringLiteral("True") : QStringLiteral("False")},
    };
    ui_->cinfo->setRowCount(7);
    for (int i = 0; i < 7; ++i) {
        // The table takes ownership of the items, so nothing here deletes them.
        ui_->cinfo->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(rows[i].first)));
        ui_->cinfo->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

void tpagesetupdlgfo::cpapers_onchange()
{
    // The row is used as an index into papers, so that list must be replaced together with the
    // combo's entries. Row -1 means that nothing is chosen.
    const int i = ui_->cpapers->currentIndex();
    if (i < 0 || i >= papers.size())
        return;
    // The edits show the page as oriented.
    const bool portrait = ui_->cportrait->isChecked();
    // A paper of 210 x 297 shows as 210 x 297 in portrait and as 297 x 210 in landscape.
    ui_->cpaperwidth->setValue(portrait ? papers[i].width : papers[i].height);
    ui_->cpaperheight->setValue(portrait ? papers[i].height : papers[i].width);
}

void tpagesetupdlgfo::orientation_onchange()
{
    // The loading code sets the edits already oriented, so a swap at that time would turn the page
    // back.
    if (!filling) {
        // The width is kept aside because the next line overwrites it.
        const double w = ui_->cpaperwidth->value();
        ui_->cpaperwidth->setValue(ui_->cpaperheight->value());
        ui_->cpaperheight->setValue(w);
    }
    updatepaper();
}

void tpagesetupdlgfo::crangepage_onfocus()
{
    ui_->crangestring->setFocus();
}

void tpagesetupdlgfo::crangestring_ontextedited()
{
    // Typing selects the range button, and clearing the text goes back to all pages.
    const bool range = !ui_->crangestring->text().isEmpty();
    ui_->crangepage->setChecked(range);
    ui_->callpages->setChecked(!range);
}

void tpagesetupdlgfo::updatepaper()
{
    // The edits hold the page as oriented, so the sample is their halves.
    QFrame *sample = ui_->papersample;
    int w = sample->width(), h = sample->height();
    const double pw = ui_->cpaperwidth->value(), ph = ui_->cpaperheight->value();
    // A zero size keeps the frame's present width or height.
    if (pw > 0)
        w = int(std::nearbyint(pw / 2));
    if (ph > 0)
        h = int(std::nearbyint(ph / 2));
    // Shrink by 1.0, 0.9, 0.8 ... of the current size until it fits.
    const QSize area(242, 154);
    // The factors build on each other. A 297 x 420 page starts at 148 x 210, stays so at 1.0,
    // becomes 133 x 189 at 0.9 and 106 x 151 at 0.8, which fits. Ten steps end at factor 0.1 and
    // bound the loop.
    for (int step = 0; (w > area.width() || h > area.height()) && step < 10; ++step) {
        const double f = 1.0 - 0.1 * step;
        w = int(std::nearbyint(w * f));
        h = int(std::nearbyint(h * f));
    }
    sample->resize(w, h);
}

void tpagesetupdlgfo::boolcontpage_onchange()
{
    // With continuous paper the page length is not sent to the printer, so the line count is
    // locked.
    ui_->wlinesperpage->setReadOnly(ui_->boolcontpage->isChecked());
}

void tpagesetupdlgfo::wrs232_onchange()
{
    ui_->wport->setEnabled(ui_->wrs232->isChecked());
}

void tpagesetupdlgfo::wcmd_onchange()
{
    ui_->wcmdline->setEnabled(ui_->wcmd->isChecked());
}

void tpagesetupdlgfo::btnok_onexecute()
{
    accept();
}
