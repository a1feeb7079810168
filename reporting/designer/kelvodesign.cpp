#include "reporting/designer/kelvodesign.h"

#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/stocktexts.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/frmreportoptions.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelvo {

using rules::engtext;

namespace {

const char *const kFilter = "Kelvo Files (*.kvo);;All Files (*)";

QString numbertext(double v, const QString &format)
{
    // "0.0 mm": one decimal and the unit word.
    const QString unit = format.section(' ', 1);
    return QString::number(v, 'f', 1) + (unit.isEmpty() ? QString() : ' ' + unit);
}

}  // namespace

// ------------------------------------------------------------------ ruler

tdial::tdial(Qt::Orientation o, QWidget *parent) : QWidget(parent), m_orientation(o)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize tdial::sizeHint() const { return m_orientation == Qt::Horizontal ? QSize(100, 20) : QSize(20, 100); }

void tdial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const bool h = m_orientation == Qt::Horizontal;
    const int length = h ? width() : height();
    const int thick = h ? height() : width();
    if (range <= 0 || length <= 0)
        return;
    p.setPen(palette().color(QPalette::WindowText));
    const int lens[3] = {thick, 6, h ? 3 : 4};
    for (int level = 2; level >= 0; --level) {
        const double step = ticks[level];
        if (step <= 0 || length / (range / step) < 3)
            continue;
        const double first = std::ceil(start / step) * step;
        for (double u = first; u <= start + range; u += step) {
            const int at = int(std::lround((u - start) / range * length));
            if (h)
                p.drawLine(at, thick - lens[level], at, thick);
            else
                p.drawLine(thick - lens[level], at, thick, at);
            if (level == 0 && h)
                p.drawText(at + 2, 10, QString::number(std::lround(u)));
        }
    }
    if (!std::isnan(marker)) {
        const int at = int(std::lround((marker - start) / range * length));
        p.setPen(Qt::red);
        if (h)
            p.drawLine(at, 0, at, thick);
        else
            p.drawLine(0, at, thick, at);
    }
}

// ------------------------------------------------------------------ window

tkelvodesignfo::tkelvodesignfo(QWidget *parent) : kit::DockForm(parent)
{
    setObjectName(QStringLiteral("kelvodesignfo"));
    setWindowTitle(QStringLiteral("Kelvo Designer"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    tmainmenu1 = new QMenuBar(this);
    top->addWidget(tmainmenu1);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("tdockpanel1"));
    auto *sl = new QHBoxLayout(strip);
    sl->setContentsMargins(0, 0, 0, 0);
    ttoolbar1 = new QToolBar(strip);
    ttoolbar1->setObjectName(QStringLiteral("ttoolbar1"));
    cpage = new QComboBox(strip);
    cpage->setObjectName(QStringLiteral("cpage"));
    cpage->setMinimumContentsLength(10);
    cunit = new QComboBox(strip);
    cunit->setObjectName(QStringLiteral("cunit"));
    cunit->addItems({QStringLiteral("mm"), QStringLiteral("inch")});
    ttoolbar2 = new QToolBar(strip);
    ttoolbar2->setObjectName(QStringLiteral("ttoolbar2"));
    tcomponentpallete1 = new tcomponentpallete(strip);
    tcomponentpallete1->setObjectName(QStringLiteral("tcomponentpallete1"));
    sl->addWidget(ttoolbar1);
    sl->addWidget(cpage);
    sl->addWidget(cunit);
    sl->addWidget(ttoolbar2);
    sl->addWidget(tcomponentpallete1, 1);
    top->addWidget(strip);

    tsplitter1 = new QSplitter(Qt::Horizontal, this);
    tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
    auto *body = new QWidget(tsplitter1);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    dialh = new tdial(Qt::Horizontal, body);
    dialv = new tdial(Qt::Vertical, body);
    reportcont = new QScrollArea(body);
    reportcont->setObjectName(QStringLiteral("reportcont"));
    reportcont->setBackgroundRole(QPalette::Dark);
    cpaper = new tcomponentdesigner;
    cpaper->setObjectName(QStringLiteral("cpaper"));
    cpaper->setgridsizex(6);
    cpaper->setgridsizey(6);
    reportcont->setWidget(cpaper);
    grid->addWidget(dialh, 0, 1);
    grid->addWidget(dialv, 1, 0);
    grid->addWidget(reportcont, 1, 1);
    auto *side = new QWidget(tsplitter1);
    auto *il = new QVBoxLayout(side);
    il->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("<b>Object Inspector</b>"), side);
    title->setAlignment(Qt::AlignCenter);
    inspectorcaption = new QLabel(side);
    tobjectinspector1 = new tobjectinspector(side);
    tobjectinspector1->setObjectName(QStringLiteral("tobjectinspector1"));
    tobjectinspector1->setMinimumWidth(180);
    tobjectinspector1->setdesigner(cpaper);
    il->addWidget(title);
    il->addWidget(inspectorcaption);
    il->addWidget(tobjectinspector1, 1);
    tsplitter1->addWidget(body);
    tsplitter1->addWidget(side);
    tsplitter1->setChildrenCollapsible(false);  // the inspector never vanishes
    tsplitter1->setStretchFactor(0, 3);
    tsplitter1->setStretchFactor(1, 1);
    top->addWidget(tsplitter1, 1);

    auto *bottom = new QWidget(this);
    auto *bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(4, 2, 4, 2);
    xdisp = new QLabel(QStringLiteral("X:"), bottom);
    ydisp = new QLabel(QStringLiteral("Y:"), bottom);
    frepfilename = new QLabel(QStringLiteral("Report File"), bottom);
    for (QLabel *l : {xdisp, ydisp})
        l->setMinimumWidth(110);
    bl->addWidget(xdisp);
    bl->addWidget(ydisp);
    bl->addWidget(frepfilename, 1);
    fbarcodewarning = new QLabel(bottom);
    fbarcodewarning->setObjectName(QStringLiteral("fbarcodewarning"));
    fbarcodewarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    fbarcodewarning->setWordWrap(true);
    bl->addWidget(fbarcodewarning, 2);
    top->addWidget(bottom);

    buildmenus();
    cpaper->popupmenu = tpopupmenu1;
    cpaper->onmouseevent = [this](QEvent::Type t, const QPoint &p) { mousemoved(t, p); };
    connect(cpaper, &tcomponentdesigner::changed, this, [this] {
        tcomponentpallete1->syncselection();  // a placed class is no longer chosen
        bsave->setEnabled(true);
        bsaveas->setEnabled(true);
        checkbarcodes();
    });
    connect(cpaper, &tcomponentdesigner::pageschanged, this, [this] { showpages(); });
    connect(tobjectinspector1, &tobjectinspector::captionchanged, inspectorcaption, &QLabel::setText);
    connect(cpage, &QComboBox::activated, this, [this](int) { selectpage(cpage->currentText()); });
    connect(cunit, &QComboBox::activated, this, [this](int i) { applyunit(i); });
    connect(reportcont->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { dolayout(); });
    connect(reportcont->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { dolayout(); });
    // The rulers span what the scroll box shows: laid out again whenever
    // its view changes size, also after the window was shown.
    reportcont->viewport()->installEventFilter(this);

    // Grid, snap and the layout are kept between runs.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/kelvodesign.sta"));
    tstatfile1->keep(tsplitter1);
    tstatfile1->keep(
        QStringLiteral("kelvodesignfo"),
        [this](const kit::StatSection &s) {
            bgrid->setChecked(s.readBool(QStringLiteral("showgrid"), true));
            bsnap->setChecked(s.readBool(QStringLiteral("snaptogrid"), true));
            cpaper->setshowgrid(bgrid->isChecked());
            cpaper->setsnaptogrid(bsnap->isChecked());
            cpaper->setgridsizex(std::clamp(s.readInt(QStringLiteral("gridsizex"), 6), 2, 30));
            cpaper->setgridsizey(std::clamp(s.readInt(QStringLiteral("gridsizey"), 6), 2, 30));
        },
        [this](kit::StatSection &s) {
            s.writeBool(QStringLiteral("showgrid"), cpaper->showgrid());
            s.writeBool(QStringLiteral("snaptogrid"), cpaper->snaptogrid());
            s.writeInt(QStringLiteral("gridsizex"), cpaper->gridsizex());
            s.writeInt(QStringLiteral("gridsizey"), cpaper->gridsizey());
        },
        this);
    tstatfile1->readStat();

    // Creation: the kit's language again, the texts, the layout, the pages
    // and the report property editors.
    kit::setkitlanguage(kit::kitlanguage());
    setlanguagechecks();
    updatelanguage();
    dolayout();
    showpages();
    registerreportpropeditors();
    bsave->setEnabled(false);
}

tkelvodesignfo::~tkelvodesignfo()
{
    tstatfile1->writeBeforeDestroy();
    tobjectinspector1->setdesigner(nullptr);
}

void tkelvodesignfo::buildmenus()
{
    auto entry = [this](QMenu *menu, const QString &caption, const QKeySequence &key, auto handler) {
        QAction *a = menu->addAction(caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    QMenu *file = tmainmenu1->addMenu(QStringLiteral("&File"));
    mnufile = file->menuAction();
    mnufilenew = entry(file, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { doreportnew(); });
    mnufileopen = entry(file, QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { doreportopen(); });
    mnufilesave = entry(file, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { doreportsave(); });
    mnufilesaveas = entry(file, QStringLiteral("Save &As"), {}, [this] { doreportsaveas(); });
    file->addSeparator();
    mnufileexit = entry(file, QStringLiteral("E&xit"), {}, [this] { closeform(); });

    QMenu *edit = tmainmenu1->addMenu(QStringLiteral("&Edit"));
    mnuedit = edit->menuAction();
    // The edit keys reach the surface itself; the menu shows them.
    mnucopy = entry(edit, QStringLiteral("&Copy"), {}, [this] { cpaper->copyselection(false); });
    mnucut = entry(edit, QStringLiteral("Cu&t"), {}, [this] { cpaper->cutselection(); });
    mnupaste = entry(edit, QStringLiteral("&Paste"), {}, [this] { cpaper->pasteclipboard(true); });
    mnudelete = entry(edit, QStringLiteral("&Delete"), {}, [this] { cpaper->deleteselection(); });
    mnuundelete = entry(edit, QStringLiteral("&Undelete"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                        [this] { cpaper->undelete(); });
    mnutofront = entry(edit, QStringLiteral("Bring to &Front"), {}, [this] { cpaper->bringselectiontofront(); });
    mnutoback = entry(edit, QStringLiteral("Sen&d to Back"), {}, [this] { cpaper->sendselectiontoback(); });
    for (auto [a, k] : {std::pair{mnucopy, "Ctrl+C"}, std::pair{mnucut, "Ctrl+X"}, std::pair{mnupaste, "Ctrl+V"},
                        std::pair{mnudelete, "Del"}})
        a->setText(a->text() + '\t' + QString::fromLatin1(k));
    tpopupmenu1 = new QMenu(this);
    for (QAction *a : {mnucopy, mnucut, mnupaste, mnudelete, mnuundelete, mnutofront, mnutoback})
        tpopupmenu1->addAction(a);

    QMenu *rep = tmainmenu1->addMenu(QStringLiteral("&Report"));
    mnurep = rep->menuAction();
    mnureppreview =
        entry(rep, QStringLiteral("&Preview"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { doreportpreview(); });
    rep->addSeparator();
    mnurepoptions = entry(rep, QStringLiteral("&Options"), {}, [this] { reportoptions(); });

    QMenu *pages = tmainmenu1->addMenu(QStringLiteral("&Pages"));
    mnupage = pages->menuAction();
    mnupageadd = entry(pages, QStringLiteral("&Add Page"), {}, [this] { donewpage(); });
    mnupagedel = entry(pages, QStringLiteral("&Remove Page"), {}, [this] { deletepage(); });

    QMenu *lang = tmainmenu1->addMenu(QStringLiteral("&Language"));
    mnulang = lang->menuAction();
    mnuen = entry(lang, QStringLiteral("&English"), {}, [this] { langen(); });
    mnuid = entry(lang, QStringLiteral("&Indonesia"), {}, [this] { langid(); });
    mnuen->setCheckable(true);
    mnuid->setCheckable(true);

    QMenu *help = tmainmenu1->addMenu(QStringLiteral("&Help"));
    mnuhelp = help->menuAction();
    mnuhelphelp = entry(help, QStringLiteral("&Help"), QKeySequence(Qt::Key_F1),
                        [this] { kit::messagebox(QStringLiteral("not yet created!"), QString(), this); });
    mnuhelpabout = entry(help, QStringLiteral("&About"), {}, [this] {
        auto *about = new tfrmaboutfo(this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->exec();
    });

    ttoolbar1->addAction(mnufilenew);
    ttoolbar1->addAction(mnufileopen);
    bsave = ttoolbar1->addAction(QStringLiteral("Save"), this, [this] { doreportsave(); });
    bsaveas = ttoolbar1->addAction(QStringLiteral("Save As"), this, [this] { doreportsaveas(); });
    ttoolbar1->addAction(mnureppreview);
    ttoolbar1->addSeparator();
    ttoolbar1->addAction(mnupageadd);
    ttoolbar1->addAction(mnupagedel);

    ttoolbar2->addSeparator();
    bgrid = ttoolbar2->addAction(QStringLiteral("Grid"));
    bgrid->setCheckable(true);
    bgrid->setChecked(true);
    connect(bgrid, &QAction::triggered, this, [this](bool on) { cpaper->setshowgrid(on); });
    bsnap = ttoolbar2->addAction(QStringLiteral("Snap"));
    bsnap->setCheckable(true);
    bsnap->setChecked(true);
    connect(bsnap, &QAction::triggered, this, [this](bool on) { cpaper->setsnaptogrid(on); });
    ttoolbar2->addSeparator();
    for (QAction *a : {mnucopy, mnucut, mnupaste, mnudelete, mnuundelete, mnutofront, mnutoback})
        ttoolbar2->addAction(a);
    QAction *exit = ttoolbar2->addAction(QStringLiteral("Exit"), this, [this] { closeform(); });
    exit->setObjectName(QStringLiteral("bexit"));
}

void tkelvodesignfo::setlanguagechecks()
{
    const QString lang = rules::enginelanguage();
    mnuen->setChecked(lang == QLatin1String("en"));
    mnuid->setChecked(lang == QLatin1String("id"));
}

void tkelvodesignfo::updatelanguage()
{
    const std::pair<QAction *, int> texts[] = {
        {mnufile, 212}, {mnufilenew, 213}, {mnufileopen, 214}, {mnufilesave, 215}, {mnufilesaveas, 216},
        {mnufileexit, 217}, {mnuedit, 328}, {mnurep, 218}, {mnureppreview, 219}, {mnurepoptions, 220},
        {mnupage, 221}, {mnupageadd, 222}, {mnupagedel, 223}, {mnulang, 224}, {mnuhelp, 225},
        {mnuhelphelp, 225}, {mnuhelpabout, 226},
    };
    for (const auto &[a, n] : texts)
        a->setText(engtext(n));
    const std::pair<QAction *, int> edits[] = {{mnucopy, 329},     {mnucut, 330},     {mnupaste, 331},
                                               {mnudelete, 332},   {mnuundelete, 333}, {mnutofront, 334},
                                               {mnutoback, 335}};
    for (const auto &[a, n] : edits) {
        const QString key = a->text().section('\t', 1);
        a->setText(engtext(n) + (key.isEmpty() ? QString() : '\t' + key));
        a->setToolTip(engtext(n + 7));
    }
    tsplitter1->setToolTip(engtext(227));
    mnufilenew->setToolTip(engtext(228));
    mnufileopen->setToolTip(engtext(229));
    bsave->setToolTip(engtext(230));
    bsaveas->setToolTip(engtext(231));
    mnureppreview->setToolTip(engtext(232));
    mnupageadd->setToolTip(engtext(233));
    mnupagedel->setToolTip(engtext(234));
    cpage->setToolTip(engtext(235));
    cunit->setToolTip(engtext(236));
    bgrid->setToolTip(engtext(237));
    bsnap->setToolTip(engtext(238));
    if (QAction *exit = ttoolbar2->findChild<QAction *>(QStringLiteral("bexit")))
        exit->setToolTip(engtext(239));
    // The language items keep their captions in both languages.
    mnuen->setText(QStringLiteral("&English"));
    mnuid->setText(QStringLiteral("&Indonesia"));
}

void tkelvodesignfo::langen()
{
    rules::setenginelanguage(QStringLiteral("en"));
    setlanguagechecks();
    updatelanguage();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->update();
}

void tkelvodesignfo::langid()
{
    rules::setenginelanguage(QStringLiteral("id"));
    setlanguagechecks();
    updatelanguage();
}

void tkelvodesignfo::showEvent(QShowEvent *event)
{
    kit::DockForm::showEvent(event);
    dolayout();
}

bool tkelvodesignfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == reportcont->viewport())
        dolayout();
    return kit::DockForm::eventFilter(watched, event);
}

// ------------------------------------------------------------------ pages

QString tkelvodesignfo::getactivepage() const
{
    TxoPage *p = cpaper->currentpage();
    return p ? p->objectname : QString();
}

void tkelvodesignfo::showpages()
{
    QStringList names;
    tdesignsurface &s = cpaper->surface();
    for (int i = 0; i < s.pagecount(); ++i)
        names << s.page(i)->objectname;
    names.sort(Qt::CaseSensitive);
    // The page shown was deleted: the first page that is left.
    if (!names.contains(currentpagename) && s.pagecount() > 0)
        currentpagename = s.page(0)->objectname;
    cpage->clear();
    cpage->addItems(names);
    cpage->setCurrentText(currentpagename);
    selectpage(currentpagename);
}

void tkelvodesignfo::selectpage(const QString &name)
{
    tdesignsurface &s = cpaper->surface();
    for (int i = 0; i < s.pagecount(); ++i)
        if (s.page(i)->objectname == name) {
            cpaper->setcurrentpage(s.page(i));
            currentpagename = name;
            cpage->setCurrentText(name);
            dolayout();
            return;
        }
    cpaper->setcurrentpage(nullptr);
}

void tkelvodesignfo::deletepage()
{
    tdesignsurface &s = cpaper->surface();
    if (s.pagecount() < 2) {
        kit::messagebox(engtext(296), QString(), this);
        return;
    }
    int index = -1;
    for (int i = 0; i < s.pagecount(); ++i)
        if (s.page(i)->objectname == cpage->currentText())
            index = i;
    if (index < 0)
        return;
    if (kit::questionbox(engtext(323), engtext(324), QMessageBox::NoButton, this) != QMessageBox::Yes)
        return;
    TxoPage *page = s.page(index);
    currentpagename = s.page(index > 0 ? index - 1 : index + 1)->objectname;
    tobjectinspector1->clear();
    cpaper->setcurrentpage(nullptr);
    s.selectcomponent(page, sm_only);
    s.deleteselection();
    tobjectinspector1->forgetcomponent(page);
    showpages();
}

// ------------------------------------------------------------------ units and options

void tkelvodesignfo::checkbarcodes()
{
    QStringList lines;
    tdesignsurface &s = cpaper->surface();
    for (int i = 0; i < s.pagecount(); ++i)
        for (const barcodecutty &c : cutbarcodes(*s.page(i)))
            lines << QStringLiteral("The barcode \"%1\" of %2 is %3 pixels wide, its cell %4: the bars are cut.")
                         .arg(c.text, c.cell)
                         .arg(c.symbolwidth)
                         .arg(c.boxwidth);
    fbarcodewarning->setText(lines.join(u'\n'));
}

double tkelvodesignfo::pixelperunit() const { return cunit->currentIndex() == 1 ? 72.0 : kDefaultPixelPerUnit; }

void tkelvodesignfo::applyunit(int index)
{
    cunit->setCurrentIndex(index);
    tdesignsurface &s = cpaper->surface();
    for (int i = 0; i < s.pagecount(); ++i)
        s.page(i)->setReportUnit(index == 1 ? Inch : Milimeter);
    tobjectinspector1->refreshvalues();
    dolayout();
}

void tkelvodesignfo::reportoptions()
{
    tfrmreportoptionsfo dialog(this);
    dialog.cshowgrid->setChecked(cpaper->showgrid());
    dialog.csnap->setChecked(cpaper->snaptogrid());
    dialog.cgridx->setValue(cpaper->gridsizex());
    dialog.cgridy->setValue(cpaper->gridsizey());
    dialog.cunits->setCurrentIndex(cunit->currentIndex());
    if (dialog.exec() != QDialog::Accepted)
        return;
    cpaper->setshowgrid(dialog.cshowgrid->isChecked());
    cpaper->setsnaptogrid(dialog.csnap->isChecked());
    cpaper->setgridsizex(int(std::nearbyint(dialog.cgridx->value())));
    cpaper->setgridsizey(int(std::nearbyint(dialog.cgridy->value())));
    bgrid->setChecked(cpaper->showgrid());
    bsnap->setChecked(cpaper->snaptogrid());
    applyunit(dialog.cunits->currentIndex());
}

void tkelvodesignfo::mousemoved(QEvent::Type type, const QPoint &pos)
{
    if (type == QEvent::Enter) {
        mouseinside = true;
        return;
    }
    if (type == QEvent::Leave) {
        mouseinside = false;
        xdisp->setText(QStringLiteral("X:"));
        ydisp->setText(QStringLiteral("Y:"));
        dialh->setmarker(std::numeric_limits<double>::quiet_NaN());
        dialv->setmarker(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const double ppu = pixelperunit();
    const double x = pos.x() / ppu, y = pos.y() / ppu;
    xdisp->setText(QStringLiteral("X: ") + numbertext(x, xformat));
    ydisp->setText(QStringLiteral("Y: ") + numbertext(y, xformat));
    dialh->setmarker(x);
    dialv->setmarker(y);
}

bool tkelvodesignfo::closequery(kit::ModalResult &result)
{
    if (!cpaper->surface().modified())
        return kit::DockForm::closequery(result);
    switch (kit::yesnocancelbox(engtext(371), engtext(327), this)) {
    case QMessageBox::Yes:
        doreportsave();
        // A save that failed keeps the window and the changes.
        return !cpaper->surface().modified();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// ================================================================== TKelvoDesigner

TKelvoDesigner::TKelvoDesigner(TKelvo *report, QWidget *parent) : tkelvodesignfo(parent), m_report(report)
{
    cpaper->surface().report = report;
    dolayout();
}

TKelvoDesigner::~TKelvoDesigner() = default;

QString TKelvoDesigner::absolutefile() const
{
    QString path = m_report ? m_report->FileName() : QString();
    if (!path.isEmpty() && !QFileInfo(path).isAbsolute())
        path = QDir::current().absoluteFilePath(path);
    return path;
}

void TKelvoDesigner::linkpages()
{
    tdesignsurface &s = cpaper->surface();
    s.report = m_report;
    for (int i = 0; i < s.pagecount(); ++i)
        s.page(i)->report = m_report;
}

void TKelvoDesigner::showwindow(kit::DockPanel *panel)
{
    if (panel) {
        panel->dock(this);
        panel->showform(this);
        activateWindow();
        cpaper->setFocus();
        return;
    }
    QPointer<TKelvoDesigner> guard(this);
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    QEventLoop loop;
    connect(this, &kit::DockForm::closed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TKelvoDesigner::opendesign(kit::DockPanel *panel)
{
    if (!m_report)
        return false;
    // A class left chosen on a palette would be placed by the first click.
    componentclasses().selectedclass = nullptr;
    tcomponentpallete1->syncselection();
    cunit->setCurrentIndex(m_report->reportunit == Inch ? 1 : 0);
    dolayout();
    const QString path = absolutefile();
    tdesignsurface &s = cpaper->surface();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        try {
            s.loaddesignfile(path);
        } catch (const KelvoError &e) {
            // Reported; the design that was open stays and nothing is shown.
            kit::messagebox(e.message(), windowTitle(), this);
            return false;
        }
        tobjectinspector1->clear();
        currentpagename.clear();
        frepfilename->setText(path);
        linkpages();
        for (int i = 0; i < s.pagecount(); ++i) {
            TxoPage *p = s.page(i);
            if (p->PrintOrder() == 0) {
                m_report->reportunit = p->ReportUnit();
                m_report->pixelperunit = p->PixelPerUnit();
                cunit->setCurrentIndex(m_report->reportunit == Inch ? 1 : 0);
                currentpagename = p->objectname;
            }
        }
        if (currentpagename.isEmpty() && s.pagecount() > 0)
            currentpagename = s.page(0)->objectname;
        showpages();
        bsave->setEnabled(true);
        checkbarcodes();
        if (!s.warnings().isEmpty())
            kit::messagebox(s.warnings().join('\n'), windowTitle(), this);
        showwindow(panel);
        return true;
    }
    if (kit::questionbox(engtext(325) + '\r' + engtext(326), engtext(327), QMessageBox::Yes, this) != QMessageBox::Yes)
        return false;
    if (m_report->FileName().isEmpty())
        m_report->setreportfilename(QStringLiteral("../kelvo1.kvo"));
    frepfilename->setText(m_report->FileName());
    doreportnew();
    showwindow(panel);
    return true;
}

bool TKelvoDesigner::writedesign(const QString &path)
{
    try {
        cpaper->surface().savedesignfile(path);
    } catch (const KelvoError &e) {
        kit::messagebox(e.message(), windowTitle(), this);
        return false;
    }
    bsave->setEnabled(false);
    return true;
}

void TKelvoDesigner::doreportopen()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open Report"), QFileInfo(absolutefile()).path(),
                                                      QString::fromLatin1(kFilter));
    if (name.isEmpty())
        return;
    try {
        cpaper->surface().loaddesignfile(name);
    } catch (const KelvoError &e) {
        kit::messagebox(e.message(), windowTitle(), this);
        return;
    }
    tobjectinspector1->clear();
    linkpages();
    currentpagename = cpaper->surface().pagecount() ? cpaper->surface().page(0)->objectname : QString();
    frepfilename->setText(name);
    showpages();
    bsave->setEnabled(true);
}

void TKelvoDesigner::doreportsave()
{
    if (!m_report)
        return;
    const QString path = absolutefile();
    if (!path.isEmpty()) {
        writedesign(path);
        return;
    }
    const QString name = kit::savefilename(engtext(293), QString::fromLatin1(kFilter), QStringLiteral("kvo"), this);
    if (name.isEmpty())
        return;
    if (writedesign(name)) {
        m_report->setreportfilename(name);
        frepfilename->setText(name);
    }
}

void TKelvoDesigner::doreportsaveas()
{
    const QString name = kit::savefilename(engtext(295), QString::fromLatin1(kFilter), QStringLiteral("kvo"), this);
    if (name.isEmpty())
        return;
    if (writedesign(name))
        frepfilename->setText(name);
}

void TKelvoDesigner::doreportnew()
{
    tobjectinspector1->clear();
    cpaper->setcurrentpage(nullptr);
    cpaper->surface().reportnew();
    linkpages();
    TxoPage *p = cpaper->surface().page(0);
    p->setReportUnit(cunit->currentIndex() == 1 ? Inch : Milimeter);
    currentpagename = p->objectname;
    if (m_report)
        frepfilename->setText(m_report->FileName());
    showpages();
}

void TKelvoDesigner::donewpage()
{
    TxoPage *p = cpaper->surface().newpage();
    p->report = m_report;
    currentpagename = p->objectname;
    showpages();
}

void TKelvoDesigner::doreportpreview()
{
    if (!m_report)
        return;
    // The preview is built from the template file as last saved.
    const printdestinationty before = m_report->PrintDestination;
    m_report->PrintDestination = pd_Preview;
    try {
        m_report->executereport(false);
    } catch (const std::exception &e) {
        const auto *ke = dynamic_cast<const KelvoError *>(&e);
        kit::messagebox(ke ? ke->message() : QString::fromLocal8Bit(e.what()), windowTitle(), this);
    }
    if (m_report)
        m_report->PrintDestination = before;
}

void TKelvoDesigner::dolayout()
{
    if (!m_report)
        return;
    const bool inch = cunit->currentIndex() == 1;
    const double ppu = pixelperunit();
    dialh->setFixedHeight(20);
    dialv->setFixedWidth(20);
    dialh->range = reportcont->viewport()->width() / ppu;
    dialv->range = reportcont->viewport()->height() / ppu;
    dialh->start = reportcont->horizontalScrollBar()->value() / ppu;
    dialv->start = reportcont->verticalScrollBar()->value() / ppu;
    for (tdial *d : {dialh, dialv}) {
        if (inch) {
            d->ticks[0] = 1;
            d->ticks[1] = 0.5;
            d->ticks[2] = 1.0 / 16;
        } else {
            d->ticks[0] = 10;
            d->ticks[1] = 5;
            d->ticks[2] = 1;
        }
        d->update();
    }
    xformat = inch ? QStringLiteral("0.0 inch") : QStringLiteral("0.0 mm");
}

// ================================================================== the design output

namespace {

class DesignLink : public QObject
{
public:
    explicit DesignLink(TKelvo *report) : QObject(report) { setObjectName(QStringLiteral("kelvodesignlink")); }
    ~DesignLink() override { delete form.data(); }
    QPointer<TKelvoDesigner> form;
    QPointer<kit::DockPanel> panel;
};

DesignLink *designlink(const TKelvo &report, bool create)
{
    auto *l = report.findChild<DesignLink *>(QStringLiteral("kelvodesignlink"), Qt::FindDirectChildrenOnly);
    if (!l && create)
        l = new DesignLink(const_cast<TKelvo *>(&report));
    return l;
}

std::function<kit::DockPanel *()> &designpanelprovider()
{
    static std::function<kit::DockPanel *()> p;
    return p;
}

}  // namespace

TKelvoDesigner *reportdesigner(const TKelvo &report)
{
    DesignLink *l = designlink(report, false);
    return l ? l->form.data() : nullptr;
}

void setdesignpanel(TKelvo &report, kit::DockPanel *panel) { designlink(report, true)->panel = panel; }

bool designreport(TKelvo &report)
{
    if (!(report.ReportAction & ra_design)) {
        kit::messagebox(engtext(et_designnotactive), report.DesignCaption);
        return false;
    }
    DesignLink *l = designlink(report, true);
    if (!l->form)
        l->form = new TKelvoDesigner(&report);
    TKelvoDesigner *form = l->form;
    form->setWindowTitle(report.DesignCaption);
    kit::DockPanel *panel = l->panel;
    if (!panel && designpanelprovider())
        panel = designpanelprovider()();
    return form->opendesign(panel);
}

void installdesignoutput(std::function<kit::DockPanel *()> provider)
{
    designpanelprovider() = std::move(provider);
    KelvoOutputs o = kelvooutputs();
    o.design = [](TKelvo &report) { return designreport(report); };
    setkelvooutputs(o);
}

}  // namespace kelvo
