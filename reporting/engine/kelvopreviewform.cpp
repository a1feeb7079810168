/*
 * Builds the preview window around a tpreview and connects it to a report component. Page commands
 * from menu, buttons, wheel and scroll keys set the page field; its change shows the page and
 * applies the zoom box's factor. previewreport() is the way in: it has the report built if needed,
 * fetches or makes the report's one window, hands it the page list and docks it in a panel or runs
 * it modally. A hidden child object of the report remembers window and panel. The output commands
 * call back into the report, within the rights in its ReportAction.
 */
#include "reporting/engine/kelvopreviewform.h"

#include "kit/dialogs.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kelvo {

namespace {

using rules::engtext;

// The index is the tag of a zoom menu item, so the order must match the `zooms` table in the
// constructor. The zoom box has no 175 % entry; it goes by its text and not by this index.
const double kZoomFactors[] = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

QAction *addaction(QWidget *shortcutowner, QMenu *menu, const QString &name, const QString &caption,
                   const QKeySequence &key = {})
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Several previews may be open: a key acts in the one that has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context looks at the widgets an action was added to. Added to the window,
        // the key works wherever the focus is inside it; with the menu alone it would depend on
        // the menu having the focus.
        shortcutowner->addAction(a);
    }
    menu->addAction(a);
    return a;
}

QAction *addbutton(QToolBar *bar, const QString &name, const QString &text, const QIcon &icon = {})
{
    auto *a = bar->addAction(icon, text);
    a->setObjectName(name);
    return a;
}

// SP_CustomBase serves as the mark for "no fallback". A button whose theme icon is missing then
// gets a null icon and shows its text.
QIcon themeicon(const char *name, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
{
    QIcon i = QIcon::fromTheme(QString::fromLatin1(name));
    if (i.isNull() && fallback != QStyle::SP_CustomBase)
        i = QApplication::style()->standardIcon(fallback);
    return i;
}

}  // namespace

// Gives 0 for an index outside the table, which callers take as "leave the zoom alone".
double zoomfactor(int index)
{
    return index >= 0 && index < int(std::size(kZoomFactors)) ? kZoomFactors[index] : 0;
}

// "125 %" loses its percent sign, is trimmed to "125" and gives 1.25. Text that is no number, zero
// or a negative number gives 0, which the caller ignores.
double zoomentryfactor(const QString &entry)
{
    QString t = entry;
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = t.trimmed().toDouble(&ok);
    return ok && percent > 0 ? percent / 100.0 : 0;
}

// ------------------------------------------------------------ the window

tkelvopreviewfo::tkelvopreviewfo(QWidget *parent) : kit::DockForm(parent)
{
    setObjectName(QStringLiteral("kelvopreviewfo"));
    setWindowTitle(QStringLiteral("Kelvo Preview"));
    resize(672, 468);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    tmainmenu1 = new QMenuBar(this);
    tmainmenu1->setObjectName(QStringLiteral("tmainmenu1"));
    // Keeps the menu bar inside the window. On a platform with one global menu bar it would
    // otherwise leave the form, which may be docked in a panel.
    tmainmenu1->setNativeMenuBar(false);
    top->setMenuBar(tmainmenu1);

    mnurep = tmainmenu1->addMenu(QStringLiteral("&Report"));
    mnurep->setObjectName(QStringLiteral("mnurep"));
    mnurepprint = addaction(this, mnurep, QStringLiteral("mnurepprint"), QStringLiteral("&Print"),
                            QKeySequence(Qt::CTRL | Qt::Key_P));
    mnureptext = addaction(this, mnurep, QStringLiteral("mnureptext"), QStringLiteral("Save to Text"));
    mnureppostscript =
        addaction(this, mnurep, QStringLiteral("mnureppostscript"), QStringLiteral("&Save to PostScript"));
    mnureppdf = addaction(this, mnurep, QStringLiteral("mnureppdf"), QStringLiteral("Save to PD&F"));
    mnurephtml = addaction(this, mnurep, QStringLiteral("mnurephtml"), QStringLiteral("Save to &HTML"));
    mnurepexcel = addaction(this, mnurep, QStringLiteral("mnurepexcel"), QStringLiteral("Save to Excel"));
    mnurepopenoffice =
        addaction(this, mnurep, QStringLiteral("mnurepopenoffice"), QStringLiteral("Save to OpenOffice"));
    mnureppng = addaction(this, mnurep, QStringLiteral("mnureppng"), QStringLiteral("Save to PNG"));
    mnurep->addSeparator();
    mnurepexit = addaction(this, mnurep, QStringLiteral("mnurepexit"), QStringLiteral("E&xit"));

    mnupage = tmainmenu1->addMenu(QStringLiteral("&Pages"));
    mnupage->setObjectName(QStringLiteral("mnupage"));
    mnupagefirst = addaction(this, mnupage, QStringLiteral("mnupagefirst"), QStringLiteral("&First"),
                             QKeySequence(Qt::CTRL | Qt::Key_Home));
    mnupageprev = addaction(this, mnupage, QStringLiteral("mnupageprev"), QStringLiteral("&Previous"),
                            QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    mnupagegoto = addaction(this, mnupage, QStringLiteral("mnupagegoto"), QStringLiteral("&Go to..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    mnupagenext = addaction(this, mnupage, QStringLiteral("mnupagenext"), QStringLiteral("&Next"),
                            QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    mnupagelast = addaction(this, mnupage, QStringLiteral("mnupagelast"), QStringLiteral("&Last"),
                            QKeySequence(Qt::CTRL | Qt::Key_End));

    mnuzoom = tmainmenu1->addMenu(QStringLiteral("&Zoom"));
    mnuzoom->setObjectName(QStringLiteral("mnuzoom"));
    const struct {
        const char *caption;
        QKeySequence key;
    } zooms[] = {
        {"&50 %", QKeySequence(Qt::CTRL | Qt::Key_1)}, {"&75 %", QKeySequence(Qt::CTRL | Qt::Key_7)},
        {"&100 %", QKeySequence(Qt::CTRL | Qt::Key_0)}, {"1&25 %", {}},
        {"15&0 %", {}},                                 {"175 %", {}},
        {"200 %", QKeySequence(Qt::CTRL | Qt::Key_2)},
    };
    // The tag is captured by value, so each item keeps its own index: the item "1&25 %" has tag 3
    // and zoomfactor(3) is 1.25.
    for (int tag = 0; tag < int(std::size(zooms)); ++tag) {
        QAction *a = addaction(this, mnuzoom, QStringLiteral("mnuzoom%1").arg(tag),
                               QString::fromLatin1(zooms[tag].caption), zooms[tag].key);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { zoomexecute(tag); });
        mnuzoomitems << a;
    }

    mnufind = tmainmenu1->addMenu(QStringLiteral("&Find"));
    mnufind->setObjectName(QStringLiteral("mnufind"));
    mnufindtext = addaction(this, mnufind, QStringLiteral("mnufindtext"), QStringLiteral("&Text in pages"),
                            QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuhelp = tmainmenu1->addMenu(QStringLiteral("&Help"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    mnuhelphelp = addaction(this, mnuhelp, QStringLiteral("mnuhelphelp"), QStringLiteral("&Help"));
    mnuhelpabout = addaction(this, mnuhelp, QStringLiteral("mnuhelpabout"), QStringLiteral("&About"));

    // The tool area: paging, page number and total, zoom, then the outputs.
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(2, 2, 2, 2);
    ttoolbar1 = new QToolBar(this);
    ttoolbar1->setObjectName(QStringLiteral("ttoolbar1"));
    ttoolbar1->setIconSize(QSize(16, 16));
    QAction *bfirst = addbutton(ttoolbar1, QStringLiteral("btnfirst"), QStringLiteral("|<"),
                                themeicon("go-first", QStyle::SP_MediaSkipBackward));
    QAction *bprior = addbutton(ttoolbar1, QStringLiteral("btnprior"), QStringLiteral("<"),
                                themeicon("go-previous", QStyle::SP_ArrowLeft));
    QAction *bnext = addbutton(ttoolbar1, QStringLiteral("btnnext"), QStringLiteral(">"),
                               themeicon("go-next", QStyle::SP_ArrowRight));
    QAction *blast = addbutton(ttoolbar1, QStringLiteral("btnlast"), QStringLiteral(">|"),
                               themeicon("go-last", QStyle::SP_MediaSkipForward));
    tools->addWidget(ttoolbar1);

    auto *pagelabel = new QLabel(QStringLiteral("Page"), this);
    cpage = new QSpinBox(this);
    cpage->setObjectName(QStringLiteral("cpage"));
    // A range of 1 to 1 keeps the field on a valid page number until a report sets the real count.
    cpage->setRange(1, 1);
    pagelabel->setBuddy(cpage);
    auto *fromlabel = new QLabel(QStringLiteral("From"), this);
    callpage = new QSpinBox(this);
    callpage->setObjectName(QStringLiteral("callpage"));
    callpage->setRange(1, 1);
    // A display field: no typing, no arrows, no focus. It is also where the page total is kept,
    // since the scroll rule reads it to see whether a next page exists.
    callpage->setReadOnly(true);
    callpage->setButtonSymbols(QAbstractSpinBox::NoButtons);
    callpage->setFocusPolicy(Qt::NoFocus);
    cbzoom = new QComboBox(this);
    cbzoom->setObjectName(QStringLiteral("cbzoom"));
    cbzoom->addItems({QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 %"), QStringLiteral("125 %"),
                      QStringLiteral("150 %"), QStringLiteral("200 %")});
    // Index 3 is "125 %", while a new tpreview stands at 1.0. The first report opened brings the
    // two together, as the page field's handler applies the box's factor.
    cbzoom->setCurrentIndex(3);
    tools->addWidget(pagelabel);
    tools->addWidget(cpage);
    tools->addWidget(fromlabel);
    tools->addWidget(callpage);
    tools->addSpacing(6);
    tools->addWidget(cbzoom);

    ttoolbar2 = new QToolBar(this);
    ttoolbar2->setObjectName(QStringLiteral("ttoolbar2"));
    ttoolbar2->setIconSize(QSize(16, 16));
    // The position of these buttons matters: bindwindowcommands() ties the first seven to their
    // outputs by index, and updatelang() gives tooltips by index. A button put in between moves
    // both assignments.
    addbutton(ttoolbar2, QStringLiteral("btnprint"), QStringLiteral("Print"), themeicon("document-print"));
    addbutton(ttoolbar2, QStringLiteral("btntext"), QStringLiteral("CSV"), themeicon("text-x-generic"));
    addbutton(ttoolbar2, QStringLiteral("btnpostscript"), QStringLiteral("PS"));
    addbutton(ttoolbar2, QStringLiteral("btnpdf"), QStringLiteral("PDF"));
    addbutton(ttoolbar2, QStringLiteral("btnhtml"), QStringLiteral("HTML"));
    addbutton(ttoolbar2, QStringLiteral("btnexcel"), QStringLiteral("XLS"));
    addbutton(ttoolbar2, QStringLiteral("btnopenoffice"), QStringLiteral("ODS"));
    QAction *bfind = addbutton(ttoolbar2, QStringLiteral("btnfind"), QStringLiteral("Find"),
                               themeicon("edit-find", QStyle::SP_FileDialogContentsView));
    QAction *bclose = addbutton(ttoolbar2, QStringLiteral("btnclose"), QStringLiteral("Close"),
                                themeicon("window-close", QStyle::SP_DialogCloseButton));
    tools->addSpacing(6);
    tools->addWidget(ttoolbar2);
    tools->addStretch(1);
    top->addLayout(tools);

    tscrollbox1 = new QScrollArea(this);
    tscrollbox1->setObjectName(QStringLiteral("tscrollbox1"));
    // The preview sizes itself to the zoomed page. A resizable widget would be stretched to the
    // view and the scroll range would no longer fit the page.
    tscrollbox1->setWidgetResizable(false);
    tscrollbox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tscrollbox1->setBackgroundRole(QPalette::Dark);
    // Made without a parent, because setWidget() below gives it to the scroll area, which then
    // owns it.
    tpreview1 = new tpreview;
    tpreview1->setObjectName(QStringLiteral("tpreview1"));
    tpreview1->setframewidth(1);
    tscrollbox1->setWidget(tpreview1);
    top->addWidget(tscrollbox1, 1);
    // Wheel events arrive at the viewport or at the bar, depending on where the pointer is, so
    // both are watched.
    tscrollbox1->viewport()->installEventFilter(this);
    tscrollbox1->verticalScrollBar()->installEventFilter(this);
    // The scroll bar's steps (the page and arrow keys of the scroll box,
    // the bar's own buttons and its track) follow the same rule as the
    // wheel: at the end of a page they turn to the neighbouring one. The
    // step still moves the bar afterwards, to where the rule put it.
    connect(tscrollbox1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        int direction = 0;
        if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd)
            direction = 1;
        else if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
            direction = -1;
        QScrollBar *bar = tscrollbox1->verticalScrollBar();
        if (direction != 0 && tscrollbox1_onbeforeevent(direction))
            bar->setSliderPosition(bar->value());
    });

    // The two callbacks keep page field and preview in step: the first follows a page change made
    // by the preview itself, as in a text search, the second starts a new page list.
    tpreview1->onpagereposition = [this](tpreview &) { tpreview1_onpagereposition(); };
    tpreview1->onfileopened = [this](tpreview &) { tpreview1_onfileopened(); };
    connect(bfirst, &QAction::triggered, this, &tkelvopreviewfo::btnfirst_onexecute);
    connect(bprior, &QAction::triggered, this, &tkelvopreviewfo::btnprior_onexecute);
    connect(bnext, &QAction::triggered, this, &tkelvopreviewfo::btnnext_onexecute);
    connect(blast, &QAction::triggered, this, &tkelvopreviewfo::btnlast_onexecute);
    connect(mnupagefirst, &QAction::triggered, this, &tkelvopreviewfo::btnfirst_onexecute);
    connect(mnupageprev, &QAction::triggered, this, &tkelvopreviewfo::btnprior_onexecute);
    connect(mnupagegoto, &QAction::triggered, this, &tkelvopreviewfo::mnugotoexecute);
    connect(mnupagenext, &QAction::triggered, this, &tkelvopreviewfo::btnnext_onexecute);
    connect(mnupagelast, &QAction::triggered, this, &tkelvopreviewfo::btnlast_onexecute);
    // The hub of all paging: buttons, menu, the go-to dialog and the scroll rule just set the
    // field, and this signal does the rest.
    connect(cpage, &QSpinBox::valueChanged, this, &tkelvopreviewfo::cpage_onchange);
    // activated comes from a choice by the user, and also when the current entry is picked again.
    // That way the box's zoom can be restored after another one was set from the menu.
    connect(cbzoom, &QComboBox::activated, this, &tkelvopreviewfo::btnzoom_onexecute);
    connect(bfind, &QAction::triggered, this, &tkelvopreviewfo::btnfind_onexecute);
    connect(mnufindtext, &QAction::triggered, this, &tkelvopreviewfo::btnfind_onexecute);
    connect(bclose, &QAction::triggered, this, &tkelvopreviewfo::mnuexitexec);
    connect(mnurepexit, &QAction::triggered, this, &tkelvopreviewfo::mnuexitexec);
    connect(mnuhelphelp, &QAction::triggered, this, &tkelvopreviewfo::mnuhelpexec);
    connect(mnuhelpabout, &QAction::triggered, this, &tkelvopreviewfo::mnuaboutexec);
    // Escape closes the preview, as it closes the program's other windows.
    auto *escape = new QAction(this);
    escape->setObjectName(QStringLiteral("actclose"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &tkelvopreviewfo::mnuexitexec);

    // The engine texts of the program's language.
    rules::setenginelanguage(rules::enginelanguage());
    // Comes last because it writes to the menus, actions, fields and toolbars made above.
    updatelang();
}

// Replaces the captions given in the constructor with engine texts. Items not named here keep the
// caption they were built with.
void tkelvopreviewfo::updatelang()
{
    mnurep->setTitle(engtext(218));
    mnurepprint->setText(engtext(240));
    mnureptext->setText(engtext(243));
    mnureppostscript->setText(engtext(241));
    mnureppdf->setText(engtext(242));
    mnurepexit->setText(engtext(217));
    mnupage->setTitle(engtext(221));
    mnupagefirst->setText(engtext(244));
    mnupageprev->setText(engtext(245));
    mnupagegoto->setText(engtext(246));
    mnupagenext->setText(engtext(247));
    mnupagelast->setText(engtext(248));
    mnuzoom->setTitle(engtext(249));
    mnufind->setTitle(engtext(250));
    mnufindtext->setText(engtext(251));
    mnuhelp->setTitle(engtext(225));
    mnuhelphelp->setText(engtext(225));
    mnuhelpabout->setText(engtext(226));
    cpage->setToolTip(engtext(256));
    callpage->setToolTip(engtext(257));
    cbzoom->setToolTip(engtext(258));
    const QList<QAction *> b1 = ttoolbar1->actions();
    // The four page buttons take consecutive texts: first 252, previous 253, next 254, last 255.
    for (int i = 0; i < 4 && i < b1.size(); ++i)
        b1[i]->setToolTip(engtext(252 + i));
    const QList<QAction *> b2 = ttoolbar2->actions();
    // One text number per button of the second toolbar, in button order: index 0 (Print) takes
    // 259, index 7 (Find) 267 and index 8 (Close) 239.
    const int hints[] = {259, 260, 261, 262, 263, 264, 265, 267, 239};
    for (int i = 0; i < int(std::size(hints)) && i < b2.size(); ++i)
        b2[i]->setToolTip(engtext(hints[i]));
}

void tkelvopreviewfo::setpagetotal(int total)
{
    // The maximum is raised before the value, because a spin box cuts a value above its maximum:
    // with the old maximum of 1, a total of 12 would show as 1. An empty report counts as one
    // page.
    callpage->setMaximum(std::max(1, total));
    callpage->setValue(std::max(1, total));
}

void tkelvopreviewfo::tpreview1_onfileopened()
{
    const int count = tpreview1->pagecount();
    if (count < 1)
        return;  // the page field keeps its value
    // Lowering the maximum can cut the current value and so fire cpage_onchange() by itself. From
    // page 5 with a new count of 3 the field goes to 3 first and then to 1 below.
    cpage->setMaximum(count);
    // The spin box sends no signal when the value stays the same, so for a field already on 1 the
    // handler has to be called directly.
    if (cpage->value() != 1)
        cpage->setValue(1);
    else
        cpage_onchange();  // the first page again, at the zoom box's zoom
}

void tkelvopreviewfo::cpage_onchange()
{
    if (cpage->value() <= 0)
        return;
    // The field counts from 1, the preview from 0. The preview's callback then sets the field to
    // the number it already shows, which sends no signal, so the exchange ends there.
    tpreview1->setactivepage(cpage->value() - 1);
    // A page turn applies the zoom box's factor again, also when the zoom was last set from the
    // menu. It hides the highlight too, so whoever wants one must show it after the turn.
    btnzoom_onexecute();
}

// Setting the field runs cpage_onchange(), whose setactivepage() call returns at once, as the page
// is already active; what remains of it is the zoom.
void tkelvopreviewfo::tpreview1_onpagereposition() { cpage->setValue(tpreview1->activepage() + 1); }

void tkelvopreviewfo::btnfirst_onexecute()
{
    if (cpage->value() != cpage->minimum())
        cpage->setValue(cpage->minimum());
}

void tkelvopreviewfo::btnlast_onexecute()
{
    if (cpage->value() != cpage->maximum())
        cpage->setValue(cpage->maximum());
}

void tkelvopreviewfo::btnprior_onexecute()
{
    // On page 1 the test 0 >= 1 fails and nothing happens. The limits come from the field, whose
    // maximum is set when a page list opens.
    if (cpage->value() - 1 >= cpage->minimum())
        cpage->setValue(cpage->value() - 1);
}

void tkelvopreviewfo::btnnext_onexecute()
{
    if (cpage->value() + 1 <= cpage->maximum())
        cpage->setValue(cpage->value() + 1);
}

void tkelvopreviewfo::mnugotoexecute()
{
    bool ok = false;
    // The dialog accepts numbers within the field's range, so the result can be set without
    // another check; `ok` is false when the user cancels.
    const int page = QInputDialog::getInt(this, QStringLiteral("Goto Page"), QStringLiteral("Goto page : "), 1,
                                          cpage->minimum(), cpage->maximum(), 1, &ok);
    if (ok && page > 0)
        cpage->setValue(page);
}

void tkelvopreviewfo::btnzoom_onexecute()
{
    // The entries set the factor their text names.
    const double f = zoomentryfactor(cbzoom->currentText());
    if (f > 0)
        tpreview1->setzoom(f);
}

// Sets the preview's zoom directly and leaves the zoom box as it is.
void tkelvopreviewfo::zoomexecute(int index)
{
    const double f = zoomfactor(index);
    if (f > 0)
        tpreview1->setzoom(f);
}

void tkelvopreviewfo::btnfind_onexecute() { tpreview1->findinpages(); }

// Goes through closeform() so that the form's closed signal can reach previewreport(), which waits
// for it when there is no panel.
void tkelvopreviewfo::mnuexitexec() { closeform(kit::ModalResult::Closed); }

void tkelvopreviewfo::mnuhelpexec() { kit::messagebox(QStringLiteral("Help not yet created!"), windowTitle(), this); }

void tkelvopreviewfo::mnuaboutexec()
{
    tfrmaboutfo about(this);
    about.exec();
}

// Turns the page when a step starts at the very end of the bar in that direction, and returns true
// if it did. On page 2 of 3 with the bar at its bottom, one step down shows page 3 from its top. A
// page that fits the view has equal minimum and maximum, so each step turns a page.
bool tkelvopreviewfo::tscrollbox1_onbeforeevent(int direction)
{
    QScrollBar *bar = tscrollbox1->verticalScrollBar();
    if (direction < 0 && bar->value() == bar->minimum() && cpage->value() > 1) {
        btnprior_onexecute();
        // The maximum is read after the page turn, because the previous page may have another
        // height and so another scroll range.
        bar->setValue(bar->maximum());  // the previous page from its bottom
        return true;
    }
    // The total comes from callpage, so setpagetotal() has to run for each report before scrolling
    // can reach its later pages.
    if (direction > 0 && bar->value() == bar->maximum() && cpage->value() < callpage->value()) {
        btnnext_onexecute();
        bar->setValue(bar->minimum());  // the next page from its top
        return true;
    }
    return false;
}

bool tkelvopreviewfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel
        && (watched == tscrollbox1->viewport() || watched == tscrollbox1->verticalScrollBar())) {
        auto *w = static_cast<QWheelEvent *>(event);
        // A positive delta means the wheel was turned up, away from the user, which is direction
        // -1. A purely horizontal movement gives 0 and is passed on.
        const int dy = w->angleDelta().y();
        // Returning true swallows the event after a page turn; otherwise the scroll area would
        // also scroll the page that has just been placed. With Ctrl held the wheel does not turn
        // pages.
        if (dy != 0 && !(w->modifiers() & Qt::ControlModifier) && tscrollbox1_onbeforeevent(dy > 0 ? -1 : 1))
            return true;
    }
    return kit::DockForm::eventFilter(watched, event);
}

// --------------------------------------------------------------- about box

tfrmaboutfo::tfrmaboutfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmaboutfo"));
    setWindowTitle(QStringLiteral("About Kelvo"));
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *picture = new QLabel(this);
    // A standard icon of the current style, so the box needs no image file of its own.
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    head->addWidget(picture);
    auto *title = new QLabel(QStringLiteral("<b>Kelvo</b><br>Report engine"), this);
    head->addWidget(title, 1);
    top->addLayout(head);
    auto *tabs = new QTabWidget(this);
    const struct {
        const char *page;
        const char *text;
    } pages[] = {
        {"About", "Kelvo builds reports from report template files and the data of the program's windows, "
                  "and shows, prints or saves them."},
        {"Contributors", "The developers of the program."},
        {"Special Thanks", "Everyone who tested the reports and told us what was wrong."},
        {"Licence", "Kelvo is part of the program and is used under the program's licence."},
    };
    for (const auto &p : pages) {
        auto *text = new QPlainTextEdit(QString::fromLatin1(p.text), tabs);
        text->setReadOnly(true);
        tabs->addTab(text, QString::fromLatin1(p.page));
    }
    top->addWidget(tabs, 1);
    top->addWidget(new QLabel(QStringLiteral("Version 1.1.7"), this));
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    // Accepting the dialog ends the exec() in mnuaboutexec(), where the box lives on the stack.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch(1);
    buttons->addWidget(close);
    top->addLayout(buttons);
    resize(400, 300);
}

// ------------------------------------------------------ the component's window

namespace {

// Lives as a child of its report component: holds the component's preview
// window (freed with the component unless it was closed before) and its
// preview panel.
class PreviewLink : public QObject
{
public:
    // Being a child of the report ties its lifetime to the component. link() looks for exactly
    // this object name, so the two must stay the same.
    explicit PreviewLink(TKelvo *report) : QObject(report) { setObjectName(QStringLiteral("kelvopreviewlink")); }
    // The pointer is null when the window is already gone, and deleting null does nothing. The
    // panel below is just referred to and not deleted here.
    ~PreviewLink() override { delete form.data(); }
    QPointer<TPreviewForm> form;
    QPointer<kit::DockPanel> panel;
};

// Looks among the report's direct children alone, so an object of that name deeper in the tree is
// not taken. With `create` false the result may be null.
PreviewLink *link(const TKelvo &report, bool create)
{
    auto *l = report.findChild<PreviewLink *>(QStringLiteral("kelvopreviewlink"), Qt::FindDirectChildrenOnly);
    // A child needs a non-const parent, hence the cast. The callers that pass true hold a
    // non-const report.
    if (!l && create)
        l = new PreviewLink(const_cast<TKelvo *>(&report));
    return l;
}

std::function<kit::DockPanel *()> &panelprovider()
{
    // One provider for the whole program, made on first use, so the order in which units are
    // initialised does not matter. It is empty until installpreviewoutput() fills it.
    static std::function<kit::DockPanel *()> p;
    return p;
}

// Errors of an output reach the user once, where the command began.
template <class F> bool runoutput(QWidget *parent, F &&f)
{
    try {
        // An exception must not leave a slot, as Qt does not support that. After a caught one the
        // user has seen the message and the result is false.
        return f();
    } catch (const KelvoError &e) {
        kit::messagebox(e.message(), parent->windowTitle(), parent);
    } catch (const std::exception &e) {
        kit::messagebox(QString::fromUtf8(e.what()), parent->windowTitle(), parent);
    }
    return false;
}

}  // namespace

// The report is not owned. PreviewLink deletes the form when the report goes, so m_report does not
// outlive its object while the link holds the form.
TPreviewForm::TPreviewForm(TKelvo *report, QWidget *parent) : tkelvopreviewfo(parent), m_report(report)
{
    bindwindowcommands();
}

// Ties a menu item and, where there is one, a toolbar button to the same output. The number is the
// button's position in ttoolbar2; -1 marks an output with a menu item alone.
void TPreviewForm::bindwindowcommands()
{
    const QList<QAction *> b = ttoolbar2->actions();
    const struct {
        QAction *item;
        int button;
        int destination;
    } bindings[] = {
        {mnurepprint, 0, pd_Printer},  {mnureptext, 1, pd_Text},  {mnureppostscript, 2, pd_PostScript},
        {mnureppdf, 3, pd_PDF},        {mnurephtml, 4, pd_HTML},  {mnurepexcel, 5, pd_Excel},
        {mnurepopenoffice, 6, pd_OpenOffice}, {mnureppng, -1, pd_PNG},
    };
    for (const auto &bd : bindings) {
        const int d = bd.destination;
        // The destination is captured by value, because the table and the loop variable are gone
        // by the time the command runs.
        auto run = [this, d] { d == pd_Printer ? printreport() : savetofile(d); };
        // Printing and saving follow the rights the window gave the
        // component, as a run started without the preview does.
        const bool allowed = d == pd_Printer ? bool(m_report->ReportAction & ra_print)
                                             : d == pd_Text || (m_report->ReportAction & ra_save);
        // With ra_print set and ra_save not, Print and the text output are enabled and the other
        // files are disabled. The state is set once, when the window is made, and is not refreshed
        // when a later run reuses it.
        for (QAction *a : {bd.item, bd.button >= 0 && bd.button < b.size() ? b[bd.button] : nullptr}) {
            if (!a)
                continue;
            connect(a, &QAction::triggered, this, run);
            a->setEnabled(allowed);
        }
    }
}

bool TPreviewForm::printreport()
{
    // Tested again at the time of the command, since the report's rights may have changed after
    // the window was made.
    if (!(m_report->ReportAction & ra_print))
        return false;
    return runoutput(this, [this] { return m_report->printtoprinter(true); });
}

bool TPreviewForm::savetofile(int destination)
{
    const auto d = printdestinationty(destination);
    // The text output needs no save right, which matches how its menu item is enabled in
    // bindwindowcommands().
    if (d != pd_Text && !(m_report->ReportAction & ra_save))
        return false;
    // The component asks for a file name when it has none.
    return runoutput(this, [this, d] { return m_report->savetofile(d); });
}

// Null when the report has not been previewed yet or when its window has been destroyed.
TPreviewForm *previewform(const TKelvo &report)
{
    PreviewLink *l = link(report, false);
    return l ? l->form.data() : nullptr;
}

// Creates the link if needed, so a panel can be set before the first preview. The report refers to
// the panel weakly: once the panel is destroyed, previewpanel() gives null.
void setpreviewpanel(TKelvo &report, kit::DockPanel *panel) { link(report, true)->panel = panel; }

kit::DockPanel *previewpanel(const TKelvo &report)
{
    PreviewLink *l = link(report, false);
    return l ? l->panel.data() : nullptr;
}

// May run twice for one command. A report not yet built is sent off to build and re-enters here,
// this time with built() true, and then shows its pages.
bool previewreport(TKelvo &report)
{
    if (!(report.ReportAction & ra_preview)) {
        kit::messagebox(engtext(et_previewnotactive), report.PreviewCaption);
        return false;
    }
    // Set before the build starts, so that the run knows its destination is the preview.
    report.PrintDestination = pd_Preview;
    if (!report.built())
        return report.loadandrunreport();  // builds and comes back here
    PreviewLink *l = link(report, true);
    // One preview a report: a later run shows its pages in the preview of
    // the run before rather than in a new tab beside it.
    if (!l->form)
        l->form = new TPreviewForm(&report);
    TPreviewForm *form = l->form;
    form->setWindowTitle(report.PreviewCaption);
    // The total goes first: setpages() calls back into the window and sets the page field, and the
    // window should know the report's size by then.
    form->setpagetotal(report.metapagecount());
    // The window gets the address of the report's own page store and not a copy, so the store has
    // to stay in place while the preview shows it.
    form->tpreview1->setpages(&report.metapages());
    form->tpreview1->setVisible(true);
    // A panel set for this report comes before the one of the program-wide provider, which is
    // asked anew for each preview.
    kit::DockPanel *panel = l->panel;
    if (!panel && panelprovider())
        panel = panelprovider()();
    if (panel) {
        // With a panel the function returns at once and the window stays open as a tab; without
        // one it returns after the window is closed.
        panel->dock(form);
        panel->showform(form);
        form->activateWindow();
        // The scroll box gets the focus, so the page and arrow keys work without a click first.
        form->tscrollbox1->setFocus();
        return true;
    }
    // No panel: a modal window, back when it is closed.
    QPointer<TPreviewForm> guard(form);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    QEventLoop loop;
    // Closing the window ends the wait, and so does its destruction, for example when the report
    // is deleted meanwhile; without the second connection the loop would go on for good. Neither
    // form nor report is used after it.
    QObject::connect(form, &kit::DockForm::closed, &loop, &QEventLoop::quit);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

// Makes previewreport() the preview output of the engine. A second call replaces the provider of
// the first.
void installpreviewoutput(std::function<kit::DockPanel *()> provider)
{
    panelprovider() = std::move(provider);
    // The present set of outputs is read, changed in one place and written back, so the other
    // outputs already installed are kept.
    KelvoOutputs o = kelvooutputs();
    o.preview = [](TKelvo &report) { return previewreport(report); };
    setkelvooutputs(o);
}

}  // namespace kelvo
