/*
 * Builds the theme dialog and moves the frame, face and font settings of a theme element between
 * their structures and the dialog's controls. The getvalues methods fill the controls from an
 * element, and the apply methods write them back into an element or font supplied by the caller.
 * In between, the edited data lives in the widgets, in the face samples and in pieces_, the images
 * of the frame buttons. The "default" boxes stand for a missing structure: a null pointer ticks
 * the box, and a ticked box makes the frame and face apply methods drop the pointer. Faces are
 * edited in the separate dialog faceeditor, which must be set before the Edit Face buttons have
 * any effect.
 */
#include "app/qvthemeedit.h"

#include "app/qvfaceedit.h"
#include "kit/skinwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Starts null, and the constructor does not set it, so the code that creates the dialog has to
// assign it.
tqvthemeeditfo *qvthemeeditfo = nullptr;

namespace {

// The position in this array is the state index used throughout: wstateimg, pieces_, statefaces,
// the tabs and the offset tables in getvaluesframe all count 0 normal, 1 active, 2 mouse over, 3
// clicked, 4 disabled. Reordering the names alone would put the wrong title on a state.
const char *const statenames[5] = {"Normal", "Active", "Mouse Over", "Clicked", "Disabled"};
// The eight pieces run counter-clockwise from the top left corner. The index is also the piece's
// place inside a state's set in the image list, so piece 3 (bottom) of a set that starts at 8 is
// image 11.
const char *const piecenames[8] = {"top_left", "left", "bottom-left", "bottom", "bottom-right", "right", "top-right", "top"};

// The box has no parent yet; adding it to a layout of the dialog hands its ownership to Qt.
// QSpinBox clamps what it is given, so the range also bounds what the apply methods can write:
// 1500 set in a box with the default range becomes 1000.
QSpinBox *spin(const char *name, int lo = -1000, int hi = 1000)
{
    auto *s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    return s;
}

kit::tcoloredit *coloredit(const char *name)
{
    auto *c = new kit::tcoloredit;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QCheckBox *check(const char *name, const char *text)
{
    auto *c = new QCheckBox(QString::fromUtf8(text));
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Treats the string list as a set. Removing the member first means it occurs at most once however
// often the settings are applied, and strings the dialog has no box for stay in the list. A member
// that is on moves to the end: {fso_flat, x} with fso_flat on becomes {x, fso_flat}.
void setoption(QStringList &set, const char *member, bool on)
{
    const QString m = QString::fromLatin1(member);
    set.removeAll(m);
    if (on)
        set << m;
}

} // namespace

// Creates the controls page by page. The toggled signals are connected early, but updateenabled
// uses pages, framegroup, fontpage and the state boxes, so no connected box may be toggled here
// before those exist.
tqvthemeeditfo::tqvthemeeditfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qvthemeeditfo"));
    setWindowTitle(QStringLiteral("Theme Editor"));
    setMinimumSize(560, 409);
    resize(860, 560);
    auto *v = new QVBoxLayout(this);
    auto *boxes = new QHBoxLayout;
    // Ticked means "no structure of its own", the reverse of the usual sense: getvaluesframe ticks
    // this box for a null frame, and wface and wfont follow the same rule. wmultiface is a plain
    // switch, on when the state faces are in use.
    wframe = check("wframe", "Frame default");
    wface = check("wface", "Face default");
    wmultiface = check("wmultiface", "Use Multi Face");
    wfont = check("wfont", "Font default");
    for (QCheckBox *b : {wframe, wface, wmultiface, wfont}) {
        boxes->addWidget(b);
        connect(b, &QCheckBox::toggled, this, &tqvthemeeditfo::updateenabled);
    }
    v->addLayout(boxes);
    pages = new QTabWidget;
    v->addWidget(pages, 1);

    // Frame
    framepage = new QWidget;
    auto *fl = new QHBoxLayout(framepage);
    framegroup = new QGroupBox(QStringLiteral("Standard Frame"));
    auto *sf = new QFormLayout(framegroup);
    wframewidth = spin("wframewidth");
    wcolorclient = coloredit("wcolorclient");
    wcolorframe = coloredit("wcolorframe");
    wlevelo = spin("wlevelo");
    wleveli = spin("wleveli");
    wcolorframeactive = coloredit("wcolorframeactive");
    wcolorlight = coloredit("wcolorlight");
    wcolordkshadow = coloredit("wcolordkshadow");
    wcolorshadow = coloredit("wcolorshadow");
    wcolorhighlight = coloredit("wcolorhighlight");
    wcolorhlwidth = spin("wcolorhlwidth");
    wcolordkwidth = spin("wcolordkwidth");
    sf->addRow(QStringLiteral("Frame width"), wframewidth);
    sf->addRow(QStringLiteral("Client color"), wcolorclient);
    sf->addRow(QStringLiteral("Frame color"), wcolorframe);
    sf->addRow(QStringLiteral("Level outer"), wlevelo);
    sf->addRow(QStringLiteral("Level Inner"), wleveli);
    sf->addRow(QStringLiteral("Active frame color"), wcolorframeactive);
    sf->addRow(QStringLiteral("Light color"), wcolorlight);
    sf->addRow(QStringLiteral("Dark shadow color"), wcolordkshadow);
    sf->addRow(QStringLiteral("Shadow color"), wcolorshadow);
    sf->addRow(QStringLiteral("Highlight color"), wcolorhighlight);
    sf->addRow(QStringLiteral("Width of highlight color"), wcolorhlwidth);
    sf->addRow(QStringLiteral("Width of dark shadow color"), wcolordkwidth);
    fl->addWidget(framegroup);
    auto *right = new QVBoxLayout;
    auto *inner = new QGroupBox(QStringLiteral("Frame Inner"));
    auto *il = new QGridLayout(inner);
    wfileft = spin("wfileft");
    wfitop = spin("wfitop");
    wfiright = spin("wfiright");
    wfibottom = spin("wfibottom");
    il->addWidget(new QLabel(QStringLiteral("Left")), 0, 0);
    il->addWidget(wfileft, 0, 1);
    il->addWidget(new QLabel(QStringLiteral("Top")), 0, 2);
    il->addWidget(wfitop, 0, 3);
    il->addWidget(new QLabel(QStringLiteral("Right")), 1, 0);
    il->addWidget(wfiright, 1, 1);
    il->addWidget(new QLabel(QStringLiteral("Bottom")), 1, 2);
    il->addWidget(wfibottom, 1, 3);
    right->addWidget(inner);
    auto *images = new QGroupBox(QStringLiteral("Frame Images"));
    auto *iml = new QVBoxLayout(images);
    auto *stateboxes = new QGridLayout;
    const char *const boxnames[5] = {"wnormalimg", "wactiveimg", "wmouseimg", "wclickedimg", "wdisabledimg"};
    const char *const boxtexts[5] = {"Normal Image", "Active Image", "Mouse Over Image", "Clicked Image", "Disabled Image"};
    imagepages = new QTabWidget;
    for (int s = 0; s < 5; ++s) {
        wstateimg[s] = check(boxnames[s], boxtexts[s]);
        // Three boxes to a row: state 4 goes to row 1, column 1.
        stateboxes->addWidget(wstateimg[s], s / 3, s % 3);
        connect(wstateimg[s], &QCheckBox::toggled, this, &tqvthemeeditfo::updateenabled);
        auto *page = new QWidget;
        auto *pg = new QGridLayout(page);
        for (int i = 0; i < 8; ++i) {
            auto *b = new QToolButton;
            b->setObjectName(QString::fromLatin1(piecenames[i]));
            b->setToolTip(QString::fromLatin1(piecenames[i]));
            b->setIconSize(QSize(24, 24));
            b->setFixedSize(34, 34);
            piecebuttons_[s][i] = b;
            // The state and piece numbers are captured by value, because the loop variables are
            // gone by the time the button is clicked.
            connect(b, &QToolButton::clicked, this, [this, s, i] { loadpiece(s, i); });
            // Each group of four pieces takes two grid rows, the labels above and the buttons
            // below. Piece 5 has i / 4 * 2 = 2, so its label is in row 2 and its button in row 3,
            // both in column 1.
            pg->addWidget(new QLabel(QString::fromLatin1(piecenames[i])), i / 4 * 2, i % 4);
            pg->addWidget(b, i / 4 * 2 + 1, i % 4);
        }
        imagepages->addTab(page, QString::fromLatin1(statenames[s]));
    }
    iml->addLayout(stateboxes);
    iml->addWidget(imagepages);
    auto *sizes = new QGridLayout;
    wimgwidth = spin("wimgwidth", 0, 1000);
    wimgheight = spin("wimgheight", 0, 1000);
    wimgleft = spin("wimgleft");
    wimgtop = spin("wimgtop");
    wimgright = spin("wimgright");
    wimgbottom = spin("wimgbottom");
    const std::pair<const char *, QSpinBox *> sz[] = {{"Image width", wimgwidth},          {"Image height", wimgheight},
                                                      {"Image left margin", wimgleft},     {"Image top margin", wimgtop},
                                                      {"Image right margin", wimgright},   {"Image bottom margin", wimgbottom}};
    // Two label and box pairs to a row: entry 3, the top margin, has its label in row 1, column 2
    // and its box in column 3.
    for (int i = 0; i < 6; ++i) {
        sizes->addWidget(new QLabel(QString::fromLatin1(sz[i].first)), i / 2, (i % 2) * 2);
        sizes->addWidget(sz[i].second, i / 2, (i % 2) * 2 + 1);
    }
    iml->addLayout(sizes);
    right->addWidget(images);
    auto *opts = new QGroupBox(QStringLiteral("Options"));
    auto *ol = new QGridLayout(opts);
    wflat = check("wflat", "Flat");
    wnomouseanim = check("wnomouseanim", "No mouse animation");
    wnoclickanim = check("wnoclickanim", "No click animation");
    wnofocusanim = check("wnofocusanim", "No focus animation");
    ol->addWidget(wflat, 0, 0);
    ol->addWidget(wnomouseanim, 0, 1);
    ol->addWidget(wnoclickanim, 1, 0);
    ol->addWidget(wnofocusanim, 1, 1);
    right->addWidget(opts);
    fl->addLayout(right, 1);
    pages->addTab(framepage, QStringLiteral("F&rame"));

    // Face
    facepage = new QWidget;
    auto *fcl = new QVBoxLayout(facepage);
    facefix = new kit::tfacesample;
    facefix->setObjectName(QStringLiteral("facefix"));
    auto *btnchangefacefix = new QPushButton(QStringLiteral("Edi&t Face"));
    btnchangefacefix->setObjectName(QStringLiteral("btnchangefacefix"));
    // The sample widget itself holds the face being edited, in its face member. The button passes
    // the widget, so editface can both read the face and repaint the sample.
    connect(btnchangefacefix, &QPushButton::clicked, this, [this] { editface(facefix); });
    fcl->addWidget(facefix, 1);
    fcl->addWidget(btnchangefacefix, 0, Qt::AlignLeft);
    pages->addTab(facepage, QStringLiteral("Fa&ce"));

    // Multi Face
    multifacepage = new QWidget;
    auto *mfl = new QVBoxLayout(multifacepage);
    auto *mftabs = new QTabWidget;
    const char *const samplenames[5] = {"facenormal", "faceactive", "facemouse", "faceclicked", "facedisabled"};
    for (int s = 0; s < 5; ++s) {
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        statefaces[s] = new kit::tfacesample;
        statefaces[s]->setObjectName(QString::fromLatin1(samplenames[s]));
        auto *b = new QPushButton(QStringLiteral("Edi&t Face"));
        connect(b, &QPushButton::clicked, this, [this, s] { editface(statefaces[s]); });
        pl->addWidget(statefaces[s], 1);
        pl->addWidget(b, 0, Qt::AlignLeft);
        mftabs->addTab(page, QString::fromLatin1(statenames[s]));
    }
    mfl->addWidget(mftabs);
    pages->addTab(multifacepage, QStringLiteral("&Multi Face"));

    // Others
    otherspage = new QWidget;
    auto *otl = new QFormLayout(otherspage);
    wbuttoncolor = coloredit("wbuttoncolor");
    wtabshift = spin("wtabshift", -100, 100);
    wtabactivecolor = coloredit("wtabactivecolor");
    wtabcolor = coloredit("wtabcolor");
    wglyphcolor = coloredit("wglyphcolor");
    wglyphcolor->setEnabled(false);
    wdispframecolor = coloredit("wdispframecolor");
    wdispcolor = coloredit("wdispcolor");
    otl->addRow(QStringLiteral("Button color"), wbuttoncolor);
    otl->addRow(QStringLiteral("Active tab shift"), wtabshift);
    otl->addRow(QStringLiteral("Tab active color"), wtabactivecolor);
    otl->addRow(QStringLiteral("Tab color"), wtabcolor);
    otl->addRow(QStringLiteral("Glyph color"), wglyphcolor);
    otl->addRow(QStringLiteral("Display widget frame color"), wdispframecolor);
    otl->addRow(QStringLiteral("Display widget color"), wdispcolor);
    pages->addTab(otherspage, QStringLiteral("&Others"));

    // Font
    fontpage = new QWidget;
    auto *ftl = new QFormLayout(fontpage);
    wfontname = new QComboBox;
    wfontname->setObjectName(QStringLiteral("wfontname"));
    // Editable, so that a theme can name a font that is not installed here: setCurrentText then
    // shows the name as it is, and applyfont writes it back unchanged.
    wfontname->setEditable(true);
    wfontname->addItem(QString());
    wfontname->addItems(QFontDatabase::families());
    wfontwidth = spin("wfontwidth", 0, 500);
    wfontheight = spin("wfontheight", 0, 500);
    wtextcolor = coloredit("wtextcolor");
    wtextcolorbg = coloredit("wtextcolorbg");
    wshadowcolor = coloredit("wshadowcolor");
    wshadowx = spin("wshadowx", -100, 100);
    wshadowy = spin("wshadowy", -100, 100);
    wglosscolor = coloredit("wglosscolor");
    wglossx = spin("wglossx", -100, 100);
    wglossy = spin("wglossy", -100, 100);
    wbold = check("wbold", "Bold");
    witalic = check("witalic", "Italic");
    wunderline = check("wunderline", "Underline");
    wstrikeout = check("wstrikeout", "Strike out");
    wfixed = check("wfixed", "Fixed width");
    wcharset = new QLineEdit;
    wcharset->setObjectName(QStringLiteral("wcharset"));
    ftl->addRow(QStringLiteral("Font Name"), wfontname);
    ftl->addRow(QStringLiteral("Width"), wfontwidth);
    ftl->addRow(QStringLiteral("Height"), wfontheight);
    ftl->addRow(QStringLiteral("Text color"), wtextcolor);
    ftl->addRow(QStringLiteral("Background color"), wtextcolorbg);
    ftl->addRow(QStringLiteral("Shadow color"), wshadowcolor);
    ftl->addRow(QStringLiteral("Shadow Width"), wshadowx);
    ftl->addRow(QStringLiteral("Shadow Height"), wshadowy);
    ftl->addRow(QStringLiteral("Gloss color"), wglosscolor);
    ftl->addRow(QStringLiteral("Gloss Width"), wglossx);
    ftl->addRow(QStringLiteral("Gloss Height"), wglossy);
    auto *styles = new QHBoxLayout;
    for (QCheckBox *b : {wbold, witalic, wunderline, wstrikeout, wfixed})
        styles->addWidget(b);
    ftl->addRow(styles);
    ftl->addRow(QStringLiteral("Character Set"), wcharset);
    pages->addTab(fontpage, QStringLiteral("&Font"));
    pages->addTab(new QWidget, QStringLiteral("&Empty Text"));

    // Neither button writes anything to a theme element. They only end the dialog with accepted or
    // rejected, and the caller decides on that result whether to run the apply methods.
    auto *buttons = new QDialogButtonBox;
    auto *btnok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnok->setObjectName(QStringLiteral("btnok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // No box has been toggled so far, so no signal has set the starting state of the tabs; this
    // call does it once the pages are in place.
    updateenabled();
}

// Derives the enabled state of the groups and tabs from the check boxes. It keeps no state of its
// own, so it can be called at any time after construction, and has to be called again when a box
// is enabled or disabled from code, since that emits no toggled signal.
void tqvthemeeditfo::updateenabled()
{
    framegroup->setEnabled(!wframe->isChecked());
    pages->setTabEnabled(pages->indexOf(facepage), !wface->isChecked());
    // A disabled wmultiface counts as off even when it is ticked, so the caller can shut the page
    // by disabling the box.
    pages->setTabEnabled(pages->indexOf(multifacepage), wmultiface->isChecked() && wmultiface->isEnabled());
    // A disabled wfont normally closes the font page as well; fontalways keeps it open in that
    // case. A ticked wfont closes it whatever fontalways says.
    pages->setTabEnabled(pages->indexOf(fontpage), !wfont->isChecked() && (wfont->isEnabled() || fontalways));
    // A state's tab opens only while its box is ticked, so the user cannot load pieces into a
    // state that applyframe would leave out.
    for (int s = 0; s < 5; ++s)
        imagepages->setTabEnabled(s, wstateimg[s]->isChecked());
}

// The one place that changes a piece together with its button, so that the icon shows what
// applyframe will store. A null image empties the slot and clears the icon.
void tqvthemeeditfo::setpiece(int state, int index, const QImage &img)
{
    pieces_[state][index] = img;
    piecebuttons_[state][index]->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
}

// Cancelling the file dialog or picking a file that cannot be read leaves the present piece as it
// was, because setpiece runs only after a successful load.
void tqvthemeeditfo::loadpiece(int state, int index)
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Load Image File"), QString(),
                                                   QStringLiteral("JPEG (*.jpg);;GIF (*.gif);;PNG (*.png);;BMP (*.bmp)"));
    if (f.isEmpty())
        return;
    QImage img;
    if (img.load(f))
        setpiece(state, index, img);
}

// Hands the face to the face editor; without an editor nothing happens. This is the first half of
// editface, with applyface below as the second.
void tqvthemeeditfo::readface(const kit::tfacetemplate &face)
{
    if (faceeditor)
        faceeditor->readface(face);
}

// Takes the edited face back from the face editor, and leaves the argument unchanged when there is
// no editor. The overload that takes a shared pointer is a different step: it writes the sample of
// the Face page to the theme.
void tqvthemeeditfo::applyface(kit::tfacetemplate &face) const
{
    if (faceeditor)
        faceeditor->applyface(face);
}

// The fixed face and the five state faces share one face editor, so the sample's face has to be
// loaded into it before each run; otherwise it would still show the face edited last. The sample
// changes only when the editor is accepted.
void tqvthemeeditfo::editface(kit::tfacesample *sample)
{
    if (!faceeditor)
        return;
    readface(sample->face);
    if (execdialog(faceeditor) == QDialog::Accepted) {
        applyface(sample->face);
        sample->update();
    }
}

// ---------------------------------------------------------------- frame

void tqvthemeeditfo::getvaluesframe(const kit::telement &e, bool withstatefaces)
{
    // The dialog is reused for one element after another, so the pieces, their icons and the state
    // ticks are cleared first. Pieces left from the previous element could otherwise be saved into
    // this one.
    for (auto &state : pieces_)
        for (QImage &img : state)
            img = QImage();
    for (int s = 0; s < 5; ++s) {
        for (int i = 0; i < 8; ++i)
            setpiece(s, i, QImage());
        wstateimg[s]->setChecked(false);
    }
    wframe->setChecked(!e.frame);
    if (e.frame) {
        const kit::tframetemplate &t = *e.frame;
        wframewidth->setValue(t.framewidth);
        wcolorclient->setvalue(t.colorclient);
        wcolorframe->setvalue(t.colorframe);
        wlevelo->setValue(t.levelo);
        wleveli->setValue(t.leveli);
        wcolorframeactive->setvalue(t.colorframeactive);
        wcolorlight->setvalue(t.colorlight);
        wcolordkshadow->setvalue(t.colordkshadow);
        wcolorshadow->setvalue(t.colorshadow);
        wcolorhighlight->setvalue(t.colorhighlight);
        wcolorhlwidth->setValue(t.colorhlwidth);
        wcolordkwidth->setValue(t.colordkwidth);
        wfileft->setValue(t.framei_left);
        wfitop->setValue(t.framei_top);
        wfiright->setValue(t.framei_right);
        wfibottom->setValue(t.framei_bottom);
        // Option names are compared as text and must match those applyframe passes to setoption,
        // or a setting would be lost on the way through the dialog.
        const auto has = [&t](const char *o) { return t.optionsskin.contains(QLatin1String(o)); };
        wflat->setChecked(has("fso_flat"));
        wnomouseanim->setChecked(has("fso_nomouseanim"));
        wnoclickanim->setChecked(has("fso_noclickanim"));
        wnofocusanim->setChecked(has("fso_nofocusanim"));
        if (t.frameimage_list) {
            const kit::timagelist &l = *t.frameimage_list;
            wimgwidth->setValue(l.width);
            wimgheight->setValue(l.height);
            wimgleft->setValue(t.frameimage_left);
            wimgtop->setValue(t.frameimage_top);
            wimgright->setValue(t.frameimage_right);
            wimgbottom->setValue(t.frameimage_bottom);
            // The sets are looked up on the footing that the normal one starts at 0, which is
            // where applyframe puts it.
            if (t.frameimage_offset == 0) {
                const int offsets[5] = {0, t.frameimage_offsetactive, t.frameimage_offsetmouse,
                                        t.frameimage_offsetclicked, t.frameimage_offsetdisabled};
                for (int s = 0; s < 5; ++s) {
                    // For the states after normal, offset 0 means that the state has no set of its
                    // own, since position 0 belongs to the normal set. A set must also fit whole:
                    // with 24 images an offset of 16 is accepted (16 + 8 = 24), while with 23
                    // images it is skipped.
                    const int off = offsets[s];
                    if ((s > 0 && off == 0) || off + 8 > l.count)
                        continue;
                    for (int i = 0; i < 8; ++i)
                        setpiece(s, i, l.piece(off + i));
                    wstateimg[s]->setChecked(true);
                }
            }
        }
    }
    // State faces already in the frame's face list.
    if (withstatefaces && e.frame && e.frame->frameface_list && !e.frame->frameface_list->isEmpty()) {
        // The faces come from the list held by the frame, not from e.facelist. The box is enabled
        // before the final updateenabled, which would keep the Multi Face page closed for a
        // disabled box. Without such a list the box and the samples stay as they are.
        const kit::tframetemplate &t = *e.frame;
        wmultiface->setEnabled(true);
        wmultiface->setChecked(true);
        const int offsets[5] = {t.frameface_offset, t.frameface_offsetactive, t.frameface_offsetmouse,
                                t.frameface_offsetclicked, t.frameface_offsetdisabled};
        for (int s = 0; s < 5; ++s) {
            statefaces[s]->face = t.frameface_list->value(offsets[s]);
            statefaces[s]->update();
        }
    }
    // setChecked emits toggled only when the value changes, so the tabs are brought up to date
    // here even if every box already had its new value.
    updateenabled();
}

// The counterpart of getvaluesframe. The frame part is written in any case; the face lists of the
// element and its frame are touched only when withstatefaces is set.
void tqvthemeeditfo::applyframe(kit::telement &e, bool withstatefaces) const
{
    if (wframe->isChecked()) {
        e.frame.reset();
    } else {
        // An existing frame is changed in place, which keeps what the dialog has no control for,
        // such as other strings in optionsskin. Whoever else holds this shared pointer sees the
        // changes too.
        if (!e.frame)
            e.frame = std::make_shared<kit::tframetemplate>();
        kit::tframetemplate &t = *e.frame;
        t.framewidth = wframewidth->value();
        t.colorclient = wcolorclient->value();
        t.colorframe = wcolorframe->value();
        t.levelo = wlevelo->value();
        t.leveli = wleveli->value();
        t.colorframeactive = wcolorframeactive->value();
        t.colorlight = wcolorlight->value();
        t.colordkshadow = wcolordkshadow->value();
        t.colorshadow = wcolorshadow->value();
        t.colorhighlight = wcolorhighlight->value();
        t.colorhlwidth = wcolorhlwidth->value();
        t.colordkwidth = wcolordkwidth->value();
        t.framei_left = wfileft->value();
        t.framei_top = wfitop->value();
        t.framei_right = wfiright->value();
        t.framei_bottom = wfibottom->value();
        setoption(t.optionsskin, "fso_flat", wflat->isChecked());
        setoption(t.optionsskin, "fso_nomouseanim", wnomouseanim->isChecked());
        setoption(t.optionsskin, "fso_noclickanim", wnoclickanim->isChecked());
        setoption(t.optionsskin, "fso_nofocusanim", wnofocusanim->isChecked());
        const bool anyimages = wstateimg[0]->isChecked() || wstateimg[1]->isChecked() || wstateimg[2]->isChecked()
                            || wstateimg[3]->isChecked();
        if (anyimages) {
            if (!t.frameimage_list)
                t.frameimage_list = std::make_shared<kit::timagelist>();
            kit::timagelist &l = *t.frameimage_list;
            // The list is emptied and rebuilt from pieces_, into which getvaluesframe has copied
            // the images, so nothing is read from the old list. The object itself stays, and other
            // holders of it get the new images.
            l = kit::timagelist{};
            l.width = wimgwidth->value();
            l.height = wimgheight->value();
            t.frameimage_left = wimgleft->value();
            t.frameimage_top = wimgtop->value();
            t.frameimage_right = wimgright->value();
            t.frameimage_bottom = wimgbottom->value();
            // All offsets go back to 0 first, because the loop sets only those of ticked states. A
            // state that was just unticked would otherwise keep pointing into the rebuilt list.
            t.frameimage_offset = t.frameimage_offsetactive = t.frameimage_offsetclicked = 0;
            t.frameimage_offsetactiveclicked = t.frameimage_offsetmouse = t.frameimage_offsetactivemouse = 0;
            t.frameimage_offsetdisabled = 0;
            // Normal, active, clicked, mouse over, disabled.
            const int order[5] = {0, 1, 3, 2, 4};
            int next = 0;
            for (int s : order) {
                if (!wstateimg[s]->isChecked())
                    continue;
                const int first = next;
                for (int i = 0; i < 8; ++i) {
                    // A local copy, so that the transparent filler for an empty slot goes only
                    // into the list and the slot in the dialog stays empty.
                    QImage img = pieces_[s][i];
                    if (img.isNull() && l.width > 0 && l.height > 0) {
                        img = QImage(l.width, l.height, QImage::Format_ARGB32);
                        img.fill(Qt::transparent);
                    }
                    if (l.width > 0 && l.height > 0)
                        l.setpiece(next, img);
                    // Advances for an empty slot as well. A set has to take eight positions, or
                    // the later pieces and the following sets would shift.
                    ++next;
                }
                l.count = next;
                // The dialog has no separate images for an active element that is clicked or under
                // the mouse, so those two offsets share the clicked and the mouse over set.
                switch (s) {
                case 0: t.frameimage_offset = 0; break;
                case 1: t.frameimage_offsetactive = first; break;
                case 3: t.frameimage_offsetclicked = t.frameimage_offsetactiveclicked = first; break;
                case 2: t.frameimage_offsetmouse = t.frameimage_offsetactivemouse = first; break;
                default: t.frameimage_offsetdisabled = first; break;
                }
            }
        } else {
            t.frameimage_list.reset();
        }
    }
    if (!withstatefaces)
        return;
    // Without state faces both references to the list are dropped, the element's and the frame's.
    // The frame can be null here, when "Frame default" is ticked.
    if (!wmultiface->isChecked()) {
        e.facelist.reset();
        if (e.frame)
            e.frame->frameface_list.reset();
        return;
    }
    if (!e.facelist)
        e.facelist = std::make_shared<kit::tfacelist>();
    // Refilled with the five samples in state order on each call, so the positions 0 to 4 used for
    // the offsets below are fixed.
    e.facelist->clear();
    for (int s = 0; s < 5; ++s)
        e.facelist->append(statefaces[s]->face);
    if (e.frame) {
        kit::tframetemplate &t = *e.frame;
        // The frame and the element share one list object, so a later change through either is
        // seen by both.
        t.frameface_list = e.facelist;
        // The offsets repeat the order of the append loop: normal 0, active 1, mouse over 2,
        // clicked 3, disabled 4. An active element under the mouse uses the active face, unlike
        // the frame images, where it uses the mouse over set.
        t.frameface_offset = t.frameface_offset1 = 0;
        t.frameface_offsetactive = t.frameface_offsetactivemouse = 1;
        t.frameface_offsetmouse = 2;
        t.frameface_offsetclicked = t.frameface_offsetactiveclicked = 3;
        t.frameface_offsetdisabled = 4;
    }
}

// ---------------------------------------------------------------- face, font

void tqvthemeeditfo::getvaluesface(const kit::tfacetemplate *face)
{
    // A null face ticks "Face default" and resets the sample to an empty face, so that the
    // previous element's face does not linger there.
    wface->setChecked(!face);
    facefix->face = face ? *face : kit::tfacetemplate{};
    facefix->update();
    updateenabled();
}

// Stores the sample of the Face page. A ticked "Face default" releases the caller's pointer;
// otherwise an existing face is overwritten in place, which other holders of the pointer also see,
// and a new one is made only for a null pointer.
void tqvthemeeditfo::applyface(std::shared_ptr<kit::tfacetemplate> &face) const
{
    if (wface->isChecked()) {
        face.reset();
        return;
    }
    if (!face)
        face = std::make_shared<kit::tfacetemplate>();
    *face = facefix->face;
}

void tqvthemeeditfo::getvaluesfont(const kit::tskinfont *font)
{
    // A null font ticks "Font default", and the controls are filled from a default tskinfont, so
    // that no values of the font shown before remain.
    wfont->setChecked(!font);
    const kit::tskinfont f = font ? *font : kit::tskinfont{};
    wfontname->setCurrentText(f.name);
    wfontwidth->setValue(f.width);
    wfontheight->setValue(f.height);
    wtextcolor->setvalue(f.color);
    wtextcolorbg->setvalue(f.colorbackground);
    wshadowcolor->setvalue(f.shadow_color);
    wshadowx->setValue(f.shadow_shiftx);
    wshadowy->setValue(f.shadow_shifty);
    wglosscolor->setvalue(f.gloss_color);
    wglossx->setValue(f.gloss_shiftx);
    wglossy->setValue(f.gloss_shifty);
    wbold->setChecked(f.style.contains(QLatin1String("fs_bold")));
    witalic->setChecked(f.style.contains(QLatin1String("fs_italic")));
    wunderline->setChecked(f.style.contains(QLatin1String("fs_underline")));
    wstrikeout->setChecked(f.style.contains(QLatin1String("fs_strikeout")));
    wfixed->setChecked(f.fixed);
    wcharset->setText(f.charset);
    updateenabled();
}

// Writes the controls into a font the caller already has. Unlike the frame and face methods it
// does not look at wfont, so the caller must test "Font default" itself and drop or create the
// font.
void tqvthemeeditfo::applyfont(kit::tskinfont &f) const
{
    f.name = wfontname->currentText();
    f.width = wfontwidth->value();
    f.height = wfontheight->value();
    f.color = wtextcolor->value();
    f.colorbackground = wtextcolorbg->value();
    f.shadow_color = wshadowcolor->value();
    f.shadow_shiftx = wshadowx->value();
    f.shadow_shifty = wshadowy->value();
    f.gloss_color = wglosscolor->value();
    f.gloss_shiftx = wglossx->value();
    f.gloss_shifty = wglossy->value();
    // Only these four names are added or removed; other strings in the style list are kept.
    setoption(f.style, "fs_bold", wbold->isChecked());
    setoption(f.style, "fs_italic", witalic->isChecked());
    setoption(f.style, "fs_underline", wunderline->isChecked());
    setoption(f.style, "fs_strikeout", wstrikeout->isChecked());
    f.fixed = wfixed->isChecked();
    f.charset = wcharset->text();
}
