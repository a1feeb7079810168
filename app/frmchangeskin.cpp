/*
 * Shows a dialog that edits a skin in place through a reference. fill() copies the skin into the
 * fields. From there, global and system colours go back as soon as they are entered, element
 * settings when the element editor is accepted, and the font pages only when takefonts() runs
 * during a save. The rows of skinrows() drive the element grid and tell showproperties() which
 * parts of the shared editor apply. A single window is kept and reused, and it is deleted together
 * with its skin.
 */
#include "app/frmchangeskin.h"

#include "app/qvfaceedit.h"
#include "app/qvthemeedit.h"
#include "kit/apppath.h"
#include "kit/qvskin.h"
#include "kit/skinwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using kit::tqvskin;

// The index in this table is also the grid row and the argument of showproperties(), which
// compares it with 3 for the "Button" entry; a row inserted above that one would shift the special
// case to another element. The array size is part of the type, so the declaration has to change
// with the number of entries.
const std::array<tskinrow, 45> &skinrows()
{
    using R = tskinrow;
    // After the caption come the element name, an optional other element that holds the face, the
    // font kind, the button colour index, the tab bar index, and the flags display, statefaces and
    // faceonly. An index of -1 means that the row has no such setting. "Button", for example, has
    // the skin's button font, colour index 0, no tab bar and state faces. The start and end
    // buttons of a scrollbar name the same arrow element, so they share one face while each has
    // its own frame.
    static const std::array<tskinrow, 45> rows = {{
        {"Container", "Container", nullptr, R::framefont, -1, -1, false, false, false},
        {"Edit", "Edit", nullptr, R::framefont, -1, -1, false, false, false},
        {"Boolean edit", "BooleanEdit", nullptr, R::framefont, -1, -1, false, true, false},
        {"Button", "Button", nullptr, R::buttonfont, 0, -1, false, true, false},
        {"Data button", "DataButton", nullptr, R::nofont, 1, -1, false, true, false},
        {"Frame button", "FrameButton", nullptr, R::nofont, 2, -1, false, true, false},
        {"Step button", "StepButton", nullptr, R::nofont, -1, -1, false, true, false},
        {"Toolbar (horizontal)", "Toolbar-Horizontal", nullptr, R::nofont, -1, -1, false, false, false},
        {"Toolbar (horizontal) - item buttons", "Toolbar-Horizontal-Item", nullptr, R::nofont, -1, -1, false, false, true},
        {"Toolbar (vertical)", "Toolbar-Vertical", nullptr, R::nofont, -1, -1, false, false, false},
        {"Toolbar (vertical) - item buttons", "Toolbar-Vertical-Item", nullptr, R::nofont, -1, -1, false, false, true},
        {"Group box", "GroupBox", nullptr, R::framefont, -1, -1, false, false, false},
        {"Main menu", "MainMenu", nullptr, R::nofont, -1, -1, false, false, false},
        {"Main menu - item", "MainMenu-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Main menu - active item", "MainMenu-Item-Active", nullptr, R::nofont, -1, -1, false, false, false},
        {"Main menu - pop-up", "Mainmenu-Popup", nullptr, R::nofont, -1, -1, false, false, false},
        {"Main menu - pop-up - item", "Mainmenu-Popup-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Main menu - pop-up - active item", "Mainmenu-Popup-Item-Active", nullptr, R::nofont, -1, -1, false, false, false},
        {"Pop-up menu", "PopupMenu", nullptr, R::nofont, -1, -1, false, false, false},
        {"Pop-up menu - item", "PopupMenu-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Pop-up menu - active item", "PopupMenu-Item-Active", nullptr, R::nofont, -1, -1, false, false, false},
        {"Scrollbar (horizontal) - start button", "Scrollbar-Horizontal-Start", "Scrollbar-Horizontal-Arrow", R::nofont, -1, -1, false, true, false},
        {"Scrollbar (horizontal) - middle button", "Scrollbar-Horizontal-Button", nullptr, R::nofont, -1, -1, false, true, false},
        {"Scrollbar (horizontal) - end button", "Scrollbar-Horizontal-End", "Scrollbar-Horizontal-Arrow", R::nofont, -1, -1, false, true, false},
        {"Scrollbar (vertical) - start button", "Scrollbar-Vertical-Start", "Scrollbar-Vertical-Arrow", R::nofont, -1, -1, false, true, false},
        {"Scrollbar (vertical) - middle button", "Scrollbar-Vertical-Button", nullptr, R::nofont, -1, -1, false, true, false},
        {"Scrollbar (vertical) - end button", "Scrollbar-Vertical-End", "Scrollbar-Vertical-Arrow", R::nofont, -1, -1, false, true, false},
        {"Tab page", "TabPage", nullptr, R::nofont, -1, -1, false, false, false},
        {"Tab bar (horizontal-top)", "Tabbar-Horizontal-Top", nullptr, R::nofont, -1, kit::tab_top, false, false, false},
        {"Tab bar (horizontal-top) item", "Tabbar-Horizontal-Top-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Tab bar (horizontal-top) active item", "Tabbar-Horizontal-Top-Item-Active", nullptr, R::nofont, -1, -1, false, false, true},
        {"Tab bar (horizontal-bottom)", "Tabbar-Horizontal-Bottom", nullptr, R::nofont, -1, kit::tab_bottom, false, false, false},
        {"Tab bar (horizontal-bottom) item", "Tabbar-Horizontal-Bottom-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Tab bar (horizontal-bottom) active item", "Tabbar-Horizontal-Bottom-Item-Active", nullptr, R::nofont, -1, -1, false, false, true},
        {"Tab bar (vertical-left)", "Tabbar-Vertical-Left", nullptr, R::nofont, -1, kit::tab_left, false, false, false},
        {"Tab bar (vertical-left) item", "Tabbar-Vertical-Left-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Tab bar (vertical-left) active item", "Tabbar-Vertical-Left-Item-Active", nullptr, R::nofont, -1, -1, false, false, true},
        {"Tab bar (vertical-right)", "Tabbar-Vertical-Right", nullptr, R::nofont, -1, kit::tab_right, false, false, false},
        {"Tab bar (vertical-right) item", "Tabbar-Vertical-Right-Item", nullptr, R::nofont, -1, -1, false, false, false},
        {"Tab bar (vertical-right) active item", "Tabbar-Vertical-Right-Item-Active", nullptr, R::nofont, -1, -1, false, false, true},
        {"Grid", "Grid", nullptr, R::framefont, -1, -1, false, false, false},
        {"Grid - data", "Grid-DataCols", nullptr, R::nofont, -1, -1, false, false, false},
        {"Grid - row caption", "Grid-FixCols", nullptr, R::nofont, -1, -1, false, false, false},
        {"Grid - column caption", "Grid-FixRows", nullptr, R::nofont, -1, -1, false, false, false},
        {"Display Widget", "DisplayWidget", nullptr, R::nofont, -1, -1, true, false, false},
    }};
    return rows;
}

namespace {

// The guarded pointer turns null when the window is deleted, whoever deletes it, so the next
// request builds a new one instead of using a dangling pointer.
QPointer<tfrmchangeskinfo> &thewindow()
{
    static QPointer<tfrmchangeskinfo> w;
    return w;
}

// Returns a reference so that showproperties() can both read and write the colour. Index 0 is the
// button and 1 the data button; every other value gives the frame button, also -1, so callers test
// for a negative index first.
quint32 &buttoncolorof(tqvskin &k, int i)
{
    return i == 0 ? k.buttoncolor : i == 1 ? k.databuttoncolor : k.framebuttoncolor;
}

} // namespace

// Builds the widgets and their connections but loads no skin values; fill() has to run before the
// window is shown. The skin is kept by reference and must outlive the window.
tfrmchangeskinfo::tfrmchangeskinfo(tqvskin &skin, QWidget *parent) : QDialog(parent), skin_(skin)
{
    setObjectName(QStringLiteral("frmchangeskinfo"));
    setWindowTitle(QStringLiteral("Theme Configuration"));
    resize(968, 570);
    // frmchangeskinfo_oncreate: the element editor and the face editor.
    themeedit_ = new tqvthemeeditfo(this);
    // The face editor is a child of the element editor, which is a child of this window, so
    // deleting the window frees both.
    faceedit_ = new tqvfaceeditfo(themeedit_);
    themeedit_->faceeditor = faceedit_;
    // Dialogs that the element editor opens go through this window's execdialog, the same way
    // showproperties() opens the editor itself.
    themeedit_->execdialog = [this](QDialog *d) { return execdialog(d); };
    qvthemeeditfo = themeedit_;
    qvfaceeditfo = faceedit_;

    auto *main = new QHBoxLayout;
    auto *elements = new QGroupBox(QStringLiteral("Widget Configuration"));
    auto *el = new QVBoxLayout(elements);
    twidgetgrid1 = new QTableWidget(int(skinrows().size()), 2);
    twidgetgrid1->setObjectName(QStringLiteral("twidgetgrid1"));
    twidgetgrid1->setHorizontalHeaderLabels({QStringLiteral("Widget"), QStringLiteral("Dialog")});
    twidgetgrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    twidgetgrid1->setColumnWidth(1, 50);
    twidgetgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    twidgetgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each button captures its row number, so the grid must keep the order of skinrows(); sorting
    // or moving rows would open the wrong element.
    for (int r = 0; r < int(skinrows().size()); ++r) {
        auto *it = new QTableWidgetItem(QString::fromLatin1(skinrows()[r].caption));
        // Leaving out the editable flag keeps the caption read-only while the row can still be
        // selected.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        twidgetgrid1->setItem(r, 0, it);
        auto *b = new QToolButton;
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, this, [this, r] {
            // Clicking a cell widget need not move the grid's current cell, so the row is made
            // current first and the selection matches the element being edited.
            twidgetgrid1->setCurrentCell(r, 0);
            wdialog_onexecute(r);
        });
        twidgetgrid1->setCellWidget(r, 1, b);
    }
    el->addWidget(twidgetgrid1);
    main->addWidget(elements, 3);

    auto *middle = new QVBoxLayout;
    auto *global = new QGroupBox(QStringLiteral("Global Configuration"));
    auto *gl = new QFormLayout(global);
    wwidgetcolor = new kit::tcoloredit;
    wwidgetcolor->setObjectName(QStringLiteral("wwidgetcolor"));
    wframecolor = new kit::tcoloredit;
    wframecolor->setObjectName(QStringLiteral("wframecolor"));
    wauthor = new QLineEdit;
    wauthor->setObjectName(QStringLiteral("wauthor"));
    wversion = new QLineEdit;
    wversion->setObjectName(QStringLiteral("wversion"));
    gl->addRow(QStringLiteral("Default widget color"), wwidgetcolor);
    gl->addRow(QStringLiteral("Frame caption color"), wframecolor);
    gl->addRow(QStringLiteral("Theme Creator"), wauthor);
    gl->addRow(QStringLiteral("Version/Date Created"), wversion);
    middle->addWidget(global);
    auto *sys = new QGroupBox(QStringLiteral("System Color"));
    auto *sl = new QVBoxLayout(sys);
    wcolors = new QTableWidget(kit::systemcolorcount, 2);
    wcolors->setObjectName(QStringLiteral("wcolors"));
    wcolors->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Color")});
    wcolors->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The row number is the colour index for the name list, for colorentered() and for the reading
    // in fill().
    for (int r = 0; r < kit::systemcolorcount; ++r) {
        auto *it = new QTableWidgetItem(kit::systemcolornames()[r]);
        it->setFlags(Qt::ItemIsEnabled);
        wcolors->setItem(r, 0, it);
        auto *c = new kit::tcoloredit;
        c->setObjectName(QStringLiteral("wsystemcolorv"));
        connect(c, &kit::tcoloredit::dataentered, this, [this, r](quint32 v) { colorentered(r, v); });
        // fill() casts this cell's widget back to tcoloredit without a check, so column 1 must
        // hold that type in every row.
        wcolors->setCellWidget(r, 1, c);
    }
    sl->addWidget(wcolors);
    middle->addWidget(sys, 1);
    main->addLayout(middle, 3);

    auto *rightcol = new QVBoxLayout;
    ttabwidget1 = new QTabWidget;
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    auto *general = new QWidget;
    auto *genl = new QFormLayout(general);
    wcharset = new QLineEdit;
    wcharset->setObjectName(QStringLiteral("wcharset"));
    genl->addRow(QStringLiteral("Character Set"), wcharset);
    ttabwidget1->addTab(general, QStringLiteral("General"));
    const char *const fonttitles[3] = {"Global Font", "Menu Font", "Message Font"};
    const QStringList families = QFontDatabase::families();
    // Page i belongs to fontpages[i] and to skin_.fonts[i] in fill() and takefonts(), so the
    // titles have to stay in the order of the skin's fonts.
    for (int i = 0; i < 3; ++i) {
        // Keeps the object names of the three pages apart: the first page has "wfontname", the
        // next ones "wfontname1" and "wfontname2".
        const QString suffix = i == 0 ? QString() : QString::number(i);
        auto *page = new QWidget;
        auto *fl = new QFormLayout(page);
        tfontpage &p = fontpages[i];
        // A spin box pulls a value into its range. A height of 600 in the skin would show as 500,
        // and takefonts() would write 500 back.
        const auto spin = [&](const char *n, int lo, int hi) {
            auto *s = new QSpinBox;
            s->setObjectName(QString::fromLatin1(n) + suffix);
            s->setRange(lo, hi);
            return s;
        };
        const auto color = [&](const char *n) {
            auto *c = new kit::tcoloredit;
            c->setObjectName(QString::fromLatin1(n) + suffix);
            return c;
        };
        const auto box = [&](const char *n, const char *t) {
            auto *c = new QCheckBox(QString::fromLatin1(t));
            c->setObjectName(QString::fromLatin1(n) + suffix);
            return c;
        };
        p.wfontname = new QComboBox;
        p.wfontname->setObjectName(QStringLiteral("wfontname") + suffix);
        // An editable box can show a font name that is not installed here; in a fixed list
        // setCurrentText() would ignore it, and takefonts() would then store another name.
        p.wfontname->setEditable(true);
        // Lets the user choose no font name at all.
        p.wfontname->addItem(QString());
        p.wfontname->addItems(families);
        p.wfontwidth = spin("wfontwidth", 0, 500);
        p.wfontheight = spin("wfontheight", 0, 500);
        p.wtextcolor = color("wtextcolor");
        p.wtextcolorbg = color("wtextcolorbg");
        p.wshadowcolor = color("wshadowcolor");
        p.wshadowx = spin("wshadowx", -100, 100);
        p.wshadowy = spin("wshadowy", -100, 100);
        p.wglosscolor = color("wglosscolor");
        p.wglossx = spin("wglossx", -100, 100);
        p.wglossy = spin("wglossy", -100, 100);
        p.wbold = box("wbold", "Bold");
        p.witalic = box("witalic", "Italic");
        p.wunderline = box("wunderline", "Underline");
        p.wstrikeout = box("wstrikeout", "Strike out");
        p.wfixed = box("wfixed", "Fixed width");
        fl->addRow(QStringLiteral("Font Name"), p.wfontname);
        fl->addRow(QStringLiteral("Width"), p.wfontwidth);
        fl->addRow(QStringLiteral("Height"), p.wfontheight);
        fl->addRow(QStringLiteral("Text color"), p.wtextcolor);
        fl->addRow(QStringLiteral("Background color"), p.wtextcolorbg);
        fl->addRow(QStringLiteral("Shadow color"), p.wshadowcolor);
        fl->addRow(QStringLiteral("Shadow width"), p.wshadowx);
        fl->addRow(QStringLiteral("Shadow height"), p.wshadowy);
        fl->addRow(QStringLiteral("Gloss color"), p.wglosscolor);
        fl->addRow(QStringLiteral("Gloss width"), p.wglossx);
        fl->addRow(QStringLiteral("Gloss height"), p.wglossy);
        auto *st = new QHBoxLayout;
        for (QCheckBox *b : {p.wbold, p.witalic, p.wunderline, p.wstrikeout, p.wfixed})
            st->addWidget(b);
        fl->addRow(st);
        ttabwidget1->addTab(page, QString::fromLatin1(fonttitles[i]));
    }
    rightcol->addWidget(ttabwidget1, 1);
    auto *pv = new QGroupBox(QStringLiteral("Preview"));
    auto *pvl = new QVBoxLayout(pv);
    auto *tscrollbox1 = new QScrollArea;
    tscrollbox1->setObjectName(QStringLiteral("tscrollbox1"));
    tscrollbox1->setWidgetResizable(true);
    preview = new QWidget;
    // The preview gets its layout before the scroll area takes it over; a layout added afterwards
    // could leave the widget invisible.
    buildpreview(preview);
    tscrollbox1->setWidget(preview);
    pvl->addWidget(tscrollbox1);
    rightcol->addWidget(pv, 2);
    main->addLayout(rightcol, 4);

    auto *v = new QVBoxLayout(this);
    v->addLayout(main, 1);
    auto *buttons = new QHBoxLayout;
    btnsave = new QPushButton(QStringLiteral("&Save"));
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnsaveas = new QPushButton(QStringLiteral("S&ave As..."));
    btnsaveas->setObjectName(QStringLiteral("btnsaveas"));
    btnclose = new QPushButton(QStringLiteral("&Close"));
    btnclose->setObjectName(QStringLiteral("btnclose"));
    buttons->addStretch(1);
    for (QPushButton *b : {btnsave, btnsaveas, btnclose})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(btnsave, &QPushButton::clicked, this, &tfrmchangeskinfo::btnsave_onexecute);
    connect(btnsaveas, &QPushButton::clicked, this, &tfrmchangeskinfo::btnsaveas_onexecute);
    connect(btnclose, &QPushButton::clicked, this, &tfrmchangeskinfo::btnclose_onexecute);
    // The dialog's default button is the preview's second (made so once it is
    // inside the dialog: before, the dialog would take its first button, and
    // Return in a colour field would bring up the first one's message).
    preview->findChild<QPushButton *>(QStringLiteral("tbutton2"))->setDefault(true);
    // The two global colours are written to the skin as they are entered, and updateall() passes
    // the change on at once, without waiting for Save.
    connect(wwidgetcolor, &kit::tcoloredit::dataentered, this, [this](quint32 c) {
        skin_.widgetcolor = c;
        skin_.updateall();
    });
    connect(wframecolor, &kit::tcoloredit::dataentered, this, [this](quint32 c) {
        skin_.captionframecolor = c;
        skin_.updateall();
    });
}

// Fills the preview with ordinary widgets under one vertical layout, which also makes them
// children of box. Apart from the message of the first button they have no function. The
// constructor looks up "tbutton2" by object name after this has run and uses the result without a
// null check, so that name must stay.
void tfrmchangeskinfo::buildpreview(QWidget *box)
{
    auto *l = new QVBoxLayout(box);
    auto *bar = new QMenuBar;
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"));
    file->addMenu(QStringLiteral("&Recent"))->addAction(QStringLiteral("Sample"));
    bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Copy"));
    l->addWidget(bar);
    auto *tb = new QToolBar;
    // The icon name serves as the action's text too, so a button still shows something when the
    // icon theme lacks that icon.
    for (const char *n : {"document-new", "document-open", "document-save", "edit-find"})
        tb->addAction(QIcon::fromTheme(QString::fromLatin1(n)), QString::fromLatin1(n));
    l->addWidget(tb);
    auto *buttons = new QHBoxLayout;
    auto *tbutton1 = new QPushButton(QStringLiteral("&Button 1"));
    tbutton1->setObjectName(QStringLiteral("tbutton1"));
    tbutton1->setToolTip(QStringLiteral("Tooltip 1"));
    auto *tbutton2 = new QPushButton(QStringLiteral("Button 2 (default)"));
    tbutton2->setToolTip(QStringLiteral("Tooltip 2"));
    tbutton2->setObjectName(QStringLiteral("tbutton2"));
    connect(tbutton1, &QPushButton::clicked, this,
            [this] { QMessageBox::information(this, windowTitle(), QStringLiteral("Test message!")); });
    buttons->addWidget(tbutton1);
    buttons->addWidget(tbutton2);
    l->addLayout(buttons);
    auto *edit = new QLineEdit(QStringLiteral("Sample text"));
    l->addWidget(edit);
    auto *memo = new QPlainTextEdit(QStringLiteral("Sample text"));
    memo->setMaximumHeight(50);
    l->addWidget(memo);
    auto *checks = new QHBoxLayout;
    auto *c1 = new QCheckBox(QStringLiteral("Check 1"));
    c1->setChecked(true);
    checks->addWidget(c1);
    checks->addWidget(new QCheckBox(QStringLiteral("Check 2")));
    l->addLayout(checks);
    auto *opt = new QGroupBox(QStringLiteral("Options"));
    // The layout makes both radio buttons children of the group box, and sharing a parent is what
    // makes them exclude each other.
    auto *ol = new QHBoxLayout(opt);
    auto *r1 = new QRadioButton(QStringLiteral("Option 1"));
    r1->setChecked(true);
    ol->addWidget(r1);
    ol->addWidget(new QRadioButton(QStringLiteral("Option 2")));
    l->addWidget(opt);
    auto *grid = new QTableWidget(10, 5);
    // Numbers the cells row by row from 0 to 49; row 2, column 3 shows 2 * 5 + 3 = 13.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
            grid->setItem(r, c, new QTableWidgetItem(QString::number(r * 5 + c)));
    grid->setMinimumHeight(160);
    l->addWidget(grid);
}

// Copies the skin into all fields. It overwrites whatever the fields held, so font, author or
// version entries not yet saved are lost when it runs again.
void tfrmchangeskinfo::fill()
{
    // While this is set, colorentered() ignores signals from the colour table; otherwise loading a
    // value could write it back and update the skin once for each row.
    filling_ = true;
    wwidgetcolor->setvalue(skin_.widgetcolor);
    wframecolor->setvalue(skin_.captionframecolor);
    for (int r = 0; r < kit::systemcolorcount; ++r)
        static_cast<kit::tcoloredit *>(wcolors->cellWidget(r, 1))->setvalue(skin_.systemcolor(r));
    wauthor->setText(skin_.author);
    wversion->setText(skin_.version);
    for (int i = 0; i < 3; ++i) {
        const kit::tskinfont &f = skin_.fonts[i];
        tfontpage &p = fontpages[i];
        p.wfontname->setCurrentText(f.name);
        p.wfontwidth->setValue(f.width);
        p.wfontheight->setValue(f.height);
        p.wtextcolor->setvalue(f.color);
        p.wtextcolorbg->setvalue(f.colorbackground);
        p.wshadowcolor->setvalue(f.shadow_color);
        p.wshadowx->setValue(f.shadow_shiftx);
        p.wshadowy->setValue(f.shadow_shifty);
        p.wglosscolor->setvalue(f.gloss_color);
        p.wglossx->setValue(f.gloss_shiftx);
        p.wglossy->setValue(f.gloss_shifty);
        // Bold, italic, underline and strike out are names in the style list, whereas fixed width
        // is a flag of its own in the font.
        p.wbold->setChecked(f.style.contains(QLatin1String("fs_bold")));
        p.witalic->setChecked(f.style.contains(QLatin1String("fs_italic")));
        p.wunderline->setChecked(f.style.contains(QLatin1String("fs_underline")));
        p.wstrikeout->setChecked(f.style.contains(QLatin1String("fs_strikeout")));
        p.wfixed->setChecked(f.fixed);
    }
    // One field stands for the character set of all three fonts. It shows the first font's, and
    // takefonts() writes it to each of them.
    wcharset->setText(skin_.fonts[0].charset);
    // Cleared last, after which colours entered by the user reach the skin again.
    filling_ = false;
}

void tfrmchangeskinfo::colorentered(int row, quint32 value)
{
    // Values set by fill() come from the skin already and need no way back.
    if (filling_)
        return;
    // Rows 0 to 4 are the frame colours, the others the colour mappings.
    skin_.setsystemcolor(row, value);
    skin_.updateall();
}

// Copies the three font pages into the skin. Both save commands call it before savetheme(),
// because editing a font field changes nothing in the skin by itself.
void tfrmchangeskinfo::takefonts()
{
    for (int i = 0; i < 3; ++i) {
        kit::tskinfont &f = skin_.fonts[i];
        const tfontpage &p = fontpages[i];
        f.name = p.wfontname->currentText();
        f.width = p.wfontwidth->value();
        f.height = p.wfontheight->value();
        f.color = p.wtextcolor->value();
        f.colorbackground = p.wtextcolorbg->value();
        f.shadow_color = p.wshadowcolor->value();
        f.shadow_shiftx = p.wshadowx->value();
        f.shadow_shifty = p.wshadowy->value();
        f.gloss_color = p.wglosscolor->value();
        f.gloss_shiftx = p.wglossx->value();
        f.gloss_shifty = p.wglossy->value();
        const std::pair<QCheckBox *, const char *> bits[] = {
            {p.wbold, "fs_bold"}, {p.witalic, "fs_italic"}, {p.wunderline, "fs_underline"}, {p.wstrikeout, "fs_strikeout"}};
        for (const auto &[b, m] : bits) {
            // Removing the name before adding it keeps it from appearing twice, and style names
            // not in the table survive. With bold and italic ticked, a list of fs_italic and some
            // other name becomes the other name, fs_bold, fs_italic.
            f.style.removeAll(QString::fromLatin1(m));
            if (b->isChecked())
                f.style << QString::fromLatin1(m);
        }
        f.fixed = p.wfixed->isChecked();
        // The single character set field is written to every font, so differing sets in the skin
        // become equal here.
        f.charset = wcharset->text();
    }
}

// Works in two halves around the modal editor: first it loads the row's settings and enables the
// matching fields, then, if the user accepts, it writes back under the same conditions. A setting
// added to one half needs its counterpart in the other. The editor is reused for every row, so
// fields that a row does not use have to be disabled or cleared too.
void tfrmchangeskinfo::showproperties(int row)
{
    if (row < 0 || row >= int(skinrows().size()))
        return;
    const tskinrow &r = skinrows()[row];
    tqvthemeeditfo &ed = *themeedit_;
    kit::telement &e = skin_.element(QString::fromLatin1(r.element));
    // The face can belong to another element than the frame: for "Scrollbar (horizontal) - start
    // button" the frame comes from Scrollbar-Horizontal-Start and the face from
    // Scrollbar-Horizontal-Arrow.
    kit::telement *facesource = r.faceelement ? &skin_.element(QString::fromLatin1(r.faceelement)) : &e;

    // Reset, then enable what the row edits.
    ed.pages->setTabEnabled(ed.pages->indexOf(ed.framepage), !r.faceonly);
    ed.wmultiface->setChecked(false);
    // Row 3 is "Button", so the multi-face box is available there alone, although other rows have
    // state faces as well.
    ed.wmultiface->setEnabled(r.statefaces && row == 3);
    ed.wtabshift->setEnabled(r.tabbar >= 0);
    ed.wtabcolor->setEnabled(r.tabbar >= 0);
    ed.wtabactivecolor->setEnabled(r.tabbar >= 0);
    ed.wdispcolor->setEnabled(r.display);
    ed.wdispframecolor->setEnabled(r.display);
    ed.wbuttoncolor->setEnabled(r.buttoncolor >= 0);
    // A tick in this box means that the element has no font of its own. Only rows with a frame
    // font offer that choice.
    ed.wfont->setEnabled(r.font == tskinrow::framefont);
    ed.fontalways = r.font == tskinrow::buttonfont;
    ed.wframe->setEnabled(!r.faceonly);

    // A row that edits only a face loads an empty element, so the frame page does not keep the
    // values of the row edited before.
    if (r.faceonly) {
        kit::telement none;
        ed.getvaluesframe(none, false);
    } else {
        ed.getvaluesframe(e, r.statefaces);
    }
    ed.getvaluesface(facesource->face.get());
    if (r.font == tskinrow::buttonfont) {
        ed.getvaluesfont(&skin_.buttonfont);
        // The button font is stored directly in the skin and cannot be absent, so the box is
        // cleared.
        ed.wfont->setChecked(false);
    } else if (r.font == tskinrow::framefont) {
        // Null is passed when the element has no frame or its frame has no font; the frame is
        // tested first because the font is reached through it.
        ed.getvaluesfont(e.frame && e.frame->font ? &*e.frame->font : nullptr);
    } else {
        ed.getvaluesfont(nullptr);
    }
    // The test keeps -1 away from buttoncolorof(), which would take it for the frame button.
    if (r.buttoncolor >= 0)
        ed.wbuttoncolor->setvalue(buttoncolorof(skin_, r.buttoncolor));
    // The index selects the bar's entry in the skin: the "Tab bar (vertical-left)" row reads the
    // entry at kit::tab_left.
    if (r.tabbar >= 0) {
        ed.wtabshift->setValue(skin_.tabs[r.tabbar].shift);
        ed.wtabcolor->setvalue(skin_.tabs[r.tabbar].color);
        ed.wtabactivecolor->setvalue(skin_.tabs[r.tabbar].coloractive);
    }
    if (r.display) {
        ed.wdispcolor->setvalue(skin_.dispcolor);
        ed.wdispframecolor->setvalue(skin_.dispcaptionframecolor);
    }
    // Comes after all values and flags have been loaded, so the enabled state is worked out from
    // this row and not from the last one.
    ed.updateenabled();
    // On any other result the write-back below is skipped.
    if (execdialog(&ed) != QDialog::Accepted)
        return;

    // Goes before the font step, which tests e.frame as it stands after the edit; without a frame
    // there is nowhere to keep a frame font.
    if (!r.faceonly)
        ed.applyframe(e, r.statefaces);
    ed.applyface(facesource->face);
    if (r.font == tskinrow::buttonfont) {
        ed.applyfont(skin_.buttonfont);
    } else if (r.font == tskinrow::framefont && e.frame) {
        if (ed.wfont->isChecked()) {
            // Ticked: the element gives up its own font.
            e.frame->font.reset();
        } else {
            // applyfont() writes into an existing font, so an element that had none first gets one
            // with default values.
            if (!e.frame->font)
                e.frame->font = kit::tskinfont{};
            ed.applyfont(*e.frame->font);
        }
    }
    // Assigns through the returned reference straight into the skin's colour member.
    if (r.buttoncolor >= 0)
        buttoncolorof(skin_, r.buttoncolor) = ed.wbuttoncolor->value();
    if (r.tabbar >= 0) {
        skin_.tabs[r.tabbar].shift = ed.wtabshift->value();
        skin_.tabs[r.tabbar].color = ed.wtabcolor->value();
        skin_.tabs[r.tabbar].coloractive = ed.wtabactivecolor->value();
    }
    if (r.display) {
        skin_.dispcolor = ed.wdispcolor->value();
        skin_.dispcaptionframecolor = ed.wdispframecolor->value();
    }
}

// Runs updateall() once after the editor closes, also when it was cancelled; showproperties()
// itself leaves that call to its caller.
void tfrmchangeskinfo::wdialog_onexecute(int row)
{
    showproperties(row);
    skin_.updateall();
}

// Puts the fields into the skin first, since savetheme() works on the skin and not on the dialog.
// If writing raises, the message is shown and the dialog stays open with the new values still in
// the skin, so the user can try again. Only success closes it with an accepted result.
void tfrmchangeskinfo::btnsave_onexecute()
{
    skin_.author = wauthor->text();
    skin_.version = wversion->text();
    takefonts();
    try {
        skin_.savetheme();
    } catch (const std::exception &e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    skin_.updateall();
    accept();
}

void tfrmchangeskinfo::btnsaveas_onexecute()
{
    QString name = skin_.filename();
    bool ok = false;
    // When asksaveas is set, it takes the place of the input box: it changes name through the
    // argument and returns whether the user agreed.
    if (asksaveas) {
        ok = asksaveas(name);
    } else {
        name = QInputDialog::getText(this, QStringLiteral("Save as..."), QStringLiteral("Save this theme as : "),
                                     QLineEdit::Normal, name, &ok);
    }
    name = name.trimmed();
    // Cancelling, a name of blanks only and the skin's present file name all end here, before
    // anything is changed or written.
    if (!ok || name.isEmpty() || name == skin_.filename())
        return;
    // A bare name is a theme of the program's theme folder.
    if (!name.contains('/')) {
        // "blue" becomes "blue.thm" in the themes folder, while "blue.v2" already has a suffix and
        // keeps it. A name with a slash skips this block and is used as typed.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".thm");
        name = kit::apppath() + QStringLiteral("themes/") + name;
    }
    takefonts();
    const QString before = skin_.filename();
    // The new file name has to be in the skin before savetheme(), which takes no name. The old one
    // is kept so that a failed save can put it back; after a successful one the skin goes on under
    // the new name and the dialog stays open.
    skin_.setfilename(name);
    try {
        skin_.savetheme();
    } catch (const std::exception &e) {
        skin_.setfilename(before);
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Only ends the dialog. Colours entered and elements accepted before this are in the skin already
// and are not taken back.
void tfrmchangeskinfo::btnclose_onexecute() { reject(); }

// Returns the one window, building it on first use or when it belongs to another skin. The values
// are not loaded here; showchangeskin() does that.
tfrmchangeskinfo *changeskinwindow(tqvskin &skin)
{
    QPointer<tfrmchangeskinfo> &w = thewindow();
    // A window is bound to its skin by reference and cannot be pointed at another one, so it is
    // deleted and built anew.
    if (w && &w->skin() != &skin) {
        delete w;
        w = nullptr;
    }
    if (!w) {
        // The window has no parent that would delete it, so its end is tied to the skin in the
        // next step.
        w = new tfrmchangeskinfo(skin);
        // The window must not outlive the skin it refers to. If it is gone by then, the guarded
        // pointer gives null, and deleting null does nothing.
        QObject::connect(&skin, &QObject::destroyed, [] { delete thewindow().data(); });
    }
    return w;
}

void showchangeskin(tqvskin &skin)
{
    tfrmchangeskinfo *w = changeskinwindow(skin);
    // Needed on each showing, because a reused window still holds the fields of its last use while
    // the skin may have changed.
    w->fill();
    w->execdialog(w);
}
