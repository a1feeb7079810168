/*
 * Edits the colour fade and the picture of a skin face in a dialog with a marker strip, a stop
 * table and a preview. The table is the one store of the stops: each row keeps its position and
 * colour as item data, and the strip and the preview read them from there. readface loads a face
 * into the widgets, current() gathers the edited state, and applyface writes it back into a
 * caller's face. Changes to the stops end in refresh(), which pins the end stops and repaints.
 * filling_ marks changes made by the code itself, so that the widget handlers do not take them for
 * user input.
 */
#include "app/qvfaceedit.h"

#include "kit/skinstyle.h"
#include "kit/skinwidgets.h"
#include "kit/statdata.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

tqvfaceeditfo *qvfaceeditfo = nullptr;

namespace {

// Turns a stored colour, which may be a code that the skin resolves, into plain 0xRRGGBB. Without
// an active skin a default one resolves it. The mask removes the alpha byte, so 0xFFFF0000 becomes
// 0x00FF0000 and results can be stored as colours again.
QRgb rgbof(quint32 c)
{
    static const kit::tqvskin plain;
    const kit::tqvskin *skin = kit::tqvskin::instance();
    return (skin ? skin : &plain)->resolve(c, Qt::black).rgb() & 0xFFFFFFu;
}

// Mixes each channel on its own: f = 0 gives a, f = 1 gives b. Black and white at 0.5 give 0 +
// round(127.5) = 128 per channel, so 0x808080. The result is a fixed RGB value even when a or b
// was a code that follows the skin.
quint32 blend(quint32 a, quint32 b, double f)
{
    const QRgb x = rgbof(a), y = rgbof(b);
    const auto ch = [f](int p, int q) { return p + int(std::lround((q - p) * f)); };
    return quint32(qRgb(ch(qRed(x), qRed(y)), ch(qGreen(x), qGreen(y)), ch(qBlue(x), qBlue(y)))) & 0xFFFFFFu;
}

// Shared by savefadefile and loadfadefile; changing it makes fade files saved earlier unreadable.
const QString fadesection = QStringLiteral("grid");

} // namespace

// ---------------------------------------------------------------- strip

tfadestrip::tfadestrip(tqvfaceeditfo *editor, QWidget *parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("posedit"));
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change over a marker.
    setMouseTracking(true);
    setMinimumHeight(24);
}

// Gives the table row of the stop whose marker is under the point, or -1. Just the bottom band of
// markerband pixels counts. The first and last stops have no marker because refresh() holds them
// at 0 and 1.
int tfadestrip::markerat(int x, int y) const
{
    if (y < height() - markerband)
        return -1;
    for (int r = 1; r + 1 < editor_->stopcount(); ++r) {
        // The marker takes six pixels: one centred at x = 50 is hit from 47 to 52. Where markers
        // overlap, the lower row wins.
        const int mx = stripleft() + int(std::lround(editor_->stoppos(r) * stripwidth()));
        if (x >= mx - 3 && x <= mx + 2)
            return r;
    }
    return -1;
}

void tfadestrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // current() returns a copy, so it can be changed for painting. The strip always runs left to
    // right, whatever direction is chosen, because a stop's position is read off its x; the
    // picture is dropped so that only the fade shows.
    kit::tfacetemplate f = editor_->current();
    f.fade_direction = kit::gd_right;
    f.image = QImage();
    static const kit::tqvskin plain;
    const kit::tqvskin *skin = kit::tqvskin::instance();
    p.fillRect(rect(), palette().window());
    kit::paintface(&p, QRect(0, 0, width(), height() - markerband), f, skin ? *skin : plain);
    const int focused = editor_->focusedrow();
    p.setRenderHint(QPainter::Antialiasing);
    for (int r = 1; r + 1 < editor_->stopcount(); ++r) {
        // During a drag the table still holds the old position, so the dragged marker is drawn at
        // the mouse's place instead.
        const int mx = dragrow_ == r ? dragx_ : stripleft() + int(std::lround(editor_->stoppos(r) * stripwidth()));
        const int y0 = height() - markerband, y1 = height();
        p.setBrush(r == focused ? QColor(Qt::blue) : QColor(Qt::gray));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(mx - 2, y1), QPoint(mx + 2, y1), QPoint(mx, y0)}));
        // The dragged marker also gets a line up through the fade, showing where the stop would
        // land.
        if (dragrow_ == r) {
            p.setPen(Qt::black);
            p.drawLine(mx, 0, mx, y0);
        }
    }
}

void tfadestrip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    // dragrow_ stays -1 unless the press hit a marker; the move, release and paint handlers use it
    // to tell whether a drag is on.
    dragrow_ = markerat(pt.x(), pt.y());
    if (dragrow_ >= 0) {
        dragx_ = pt.x();
        return;
    }
    // Above the marker band a press adds a stop. A press inside the band but beside the markers
    // does nothing.
    if (pt.y() < height() - markerband)
        editor_->addstopat(pt.x());
}

void tfadestrip::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    if (dragrow_ < 0) {
        setCursor(markerat(pt.x(), pt.y()) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // The dragged row is an inner one, so both neighbours exist. They limit the drag and keep the
    // stops in ascending order: with neighbours at 0.25 and 0.75 on a strip 200 wide, the marker
    // moves between 50 and 150 from the left edge.
    const int lo = stripleft() + int(std::lround(editor_->stoppos(dragrow_ - 1) * stripwidth()));
    const int hi = stripleft() + int(std::lround(editor_->stoppos(dragrow_ + 1) * stripwidth()));
    dragx_ = qBound(std::max(lo, stripleft()), pt.x(), std::min(hi, stripleft() + stripwidth()));
    update();
}

void tfadestrip::mouseReleaseEvent(QMouseEvent *)
{
    if (dragrow_ < 0)
        return;
    const int row = dragrow_;
    // The drag is ended before the move is stored, so the repaint that follows draws the marker
    // from its new stored position.
    dragrow_ = -1;
    editor_->movestop(row, dragx_);
}

// ---------------------------------------------------------------- editor

tqvfaceeditfo::tqvfaceeditfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qvfaceeditfo"));
    setWindowTitle(QStringLiteral("Face Editor"));
    setFixedSize(560, 337);
    auto *top = new QHBoxLayout;

    auto *imagebox = new QGroupBox(QStringLiteral("Image"));
    auto *ig = new QGridLayout(imagebox);
    imgface = new QLabel;
    imgface->setObjectName(QStringLiteral("imgface"));
    imgface->setFixedSize(80, 60);
    imgface->setFrameShape(QFrame::Box);
    imgface->setAlignment(Qt::AlignCenter);
    auto *btnload = new QPushButton(QStringLiteral("&Load"));
    auto *btndelete = new QPushButton(QStringLiteral("&Delete"));
    ig->addWidget(imgface, 0, 0, 2, 1);
    ig->addWidget(btnload, 0, 1);
    ig->addWidget(btndelete, 1, 1);
    // Takes the member pointer by reference, so each call below creates the box and sets the
    // member in one go.
    const auto box = [&](QCheckBox *&b, const char *name, const char *text, int row, int col) {
        b = new QCheckBox(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        ig->addWidget(b, row, col);
    };
    box(wtiled, "wtiled", "&Tiled", 2, 0);
    box(wfit, "wfit", "Fit image", 2, 1);
    box(wstretchx, "wstretchx", "Stretch X", 3, 0);
    box(wstretchy, "wstretchy", "Stretch Y", 3, 1);
    box(wgrayed, "wgrayed", "Gray mode", 4, 0);
    box(wmask, "wmask", "Masked", 4, 1);
    box(walphafadeimg, "walphafadeimg", "Alpha fade image", 5, 0);
    box(wcolormasked, "wcolormasked", "Color Masked", 5, 1);
    whorzfaceimg = new QComboBox;
    whorzfaceimg->setObjectName(QStringLiteral("whorzfaceimg"));
    // The order matches the flag arrays in the handler below and in readface, which translate
    // between index and flag.
    whorzfaceimg->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    wvertfaceimg = new QComboBox;
    wvertfaceimg->setObjectName(QStringLiteral("wvertfaceimg"));
    wvertfaceimg->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    ig->addWidget(new QLabel(QStringLiteral("Horizontal Aligment")), 6, 0);
    ig->addWidget(whorzfaceimg, 6, 1);
    ig->addWidget(new QLabel(QStringLiteral("Vertical Aligment")), 7, 0);
    ig->addWidget(wvertfaceimg, 7, 1);

    auto *gradbox = new QGroupBox(QStringLiteral("Gradient"));
    auto *gl = new QGridLayout(gradbox);
    auto *btnloadex = new QPushButton(QStringLiteral("&Load"));
    auto *btnsaveex = new QPushButton(QStringLiteral("&Save"));
    wdirection = new QComboBox;
    wdirection->setObjectName(QStringLiteral("wdirection"));
    // The index itself is stored as the face's fade_direction, so the order of these entries is
    // part of the data and must not change.
    wdirection->addItems({QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Left"), QStringLiteral("Down"),
                          QStringLiteral("None")});
    auto *row0 = new QHBoxLayout;
    row0->addWidget(btnloadex);
    row0->addWidget(btnsaveex);
    row0->addWidget(new QLabel(QStringLiteral("Direction")));
    row0->addWidget(wdirection, 1);
    gl->addLayout(row0, 0, 0, 1, 2);
    // The strip exists before the grid does. Its constructor does not ask the editor for stops;
    // that happens in its paint and mouse events, once the grid is there.
    posedit = new tfadestrip(this);
    gl->addWidget(posedit, 1, 0);
    fadevert = new kit::tfacesample;
    fadevert->setObjectName(QStringLiteral("fadevert"));
    fadevert->setFixedWidth(24);
    gl->addWidget(fadevert, 1, 1, 2, 1);
    grid = new QTableWidget(0, 3);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Position"), QStringLiteral("Color")});
    grid->setColumnWidth(0, 24);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    gl->addWidget(grid, 2, 0);
    auto *rowbtns = new QHBoxLayout;
    auto *btninsert = new QPushButton(QStringLiteral("Insert"));
    auto *btnappend = new QPushButton(QStringLiteral("Append"));
    auto *btndelrow = new QPushButton(QStringLiteral("Delete"));
    for (QPushButton *b : {btninsert, btnappend, btndelrow})
        rowbtns->addWidget(b);
    gl->addLayout(rowbtns, 3, 0, 1, 2);

    top->addWidget(imagebox);
    top->addWidget(gradbox, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    auto *buttons = new QDialogButtonBox;
    auto *btnok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnok->setObjectName(QStringLiteral("btnok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The signals are connected after all widgets exist, because handlers such as refresh() use
    // the grid, the strip and the preview together.
    connect(btnload, &QPushButton::clicked, this, &tqvfaceeditfo::loadimage);
    connect(btndelete, &QPushButton::clicked, this, &tqvfaceeditfo::btnclearimage_onexecute);
    connect(btnloadex, &QPushButton::clicked, this, &tqvfaceeditfo::loadex);
    connect(btnsaveex, &QPushButton::clicked, this, &tqvfaceeditfo::saveex);
    // Inserts before the focused row; with no focus, -1 becomes 0 and the new stop goes first.
    connect(btninsert, &QPushButton::clicked, this, [this] { insertrow(std::max(0, focusedrow())); });
    connect(btnappend, &QPushButton::clicked, this, [this] { insertrow(stopcount()); });
    connect(btndelrow, &QPushButton::clicked, this, [this] {
        if (focusedrow() >= 0)
            deleterow(focusedrow());
    });
    // Not guarded by filling_. readface can trigger it while the old stops are still in the table,
    // but setstops replaces them afterwards and refreshes again.
    connect(wdirection, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    const std::pair<QCheckBox *, const char *> flags[] = {{wtiled, "al_tiled"}, {wfit, "al_fit"},
                                                          {wstretchx, "al_stretchx"}, {wstretchy, "al_stretchy"}};
    // The array is local to the constructor, but each lambda copies the pointer, and the literal
    // it points to lives as long as the program.
    for (const auto &[b, flag] : flags)
        connect(b, &QCheckBox::toggled, this, [this, flag = flag](bool on) {
            if (!filling_)
                setflag(alignment_, flag, on);
        });
    connect(wgrayed, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        // Gray mode is kept in two sets at once. readface sets the box from al_grayed alone, so
        // both must be changed together.
        setflag(alignment_, "al_grayed", on);
        setflag(imageoptions_, "bmo_gray", on);
    });
    connect(wmask, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            setflag(imageoptions_, "bmo_masked", on);
    });
    connect(wcolormasked, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            setflag(imageoptions_, "bmo_colormask", on);
    });
    connect(whorzfaceimg, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_)
            return;
        const char *const h[] = {"al_left", "al_xcentered", "al_right"};
        // Removes the other two flags so that just one horizontal flag stays. Index 1 drops
        // al_left and al_right and adds al_xcentered.
        for (int k = 0; k < 3; ++k)
            setflag(alignment_, h[k], k == i);
    });
    connect(wvertfaceimg, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_)
            return;
        const char *const h[] = {"al_top", "al_ycentered", "al_bottom"};
        for (int k = 0; k < 3; ++k)
            setflag(alignment_, h[k], k == i);
    });
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        // setrow writes to the items too; without this guard its changes would come back here as
        // user input.
        if (filling_)
            return;
        const int r = it->row();
        if (it->column() == 1) {
            bool ok = false;
            const double p = it->text().toDouble(&ok);
            // Text that is not a number puts the stored position back, and 1.7 is stored as 1. The
            // number is read with a decimal point, the same form setrow writes.
            setrow(r, ok ? qBound(0.0, p, 1.0) : stoppos(r), stopcolor(r));
        } else if (it->column() == 2) {
            quint32 c = 0;
            // An unknown colour name restores the colour the row had.
            setrow(r, stoppos(r), kit::colorfromname(it->text(), c) ? c : stopcolor(r));
        }
        // The end rows are pinned again here, so 0.3 typed into the first row returns to 0.
        refresh();
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int col) {
        if (col != 0)
            return;
        const QColor c = QColorDialog::getColor(QColor(rgbof(stopcolor(r))), this);
        // A cancelled dialog returns an invalid colour, and the row keeps its own.
        if (c.isValid()) {
            setrow(r, stoppos(r), c.rgb() & 0xFFFFFFu);
            refresh();
        }
    });
    // The focused stop's marker is blue, so the strip must repaint when the current cell moves.
    connect(grid, &QTableWidget::currentCellChanged, posedit, qOverload<>(&QWidget::update));
}

void tqvfaceeditfo::setflag(QStringList &set, const char *flag, bool on)
{
    const QString f = QString::fromLatin1(flag);
    // Removing before adding keeps a flag from appearing twice. Flags the dialog has no widget for
    // are not touched.
    set.removeAll(f);
    if (on)
        set << f;
}

int tqvfaceeditfo::stopcount() const { return grid->rowCount(); }

double tqvfaceeditfo::stoppos(int row) const
{
    const QTableWidgetItem *it = grid->item(row, 1);
    // Reads the item data, not the text, which is rounded to three decimals. A row just added to
    // the grid has no items yet and gives 0.
    return it ? it->data(Qt::UserRole).toDouble() : 0.0;
}

quint32 tqvfaceeditfo::stopcolor(int row) const
{
    const QTableWidgetItem *it = grid->item(row, 2);
    return it ? it->data(Qt::UserRole).toUInt() : kit::skc::cl_default;
}

int tqvfaceeditfo::focusedrow() const { return grid->currentRow(); }

void tqvfaceeditfo::setrow(int row, double pos, quint32 color)
{
    // The earlier state is put back at the end instead of false, so a call made while readface is
    // filling does not let the handlers loose too soon.
    const bool was = filling_;
    filling_ = true;
    for (int c = 0; c < 3; ++c)
        if (!grid->item(row, c))
            grid->setItem(row, c, new QTableWidgetItem);
    QTableWidgetItem *sw = grid->item(row, 0);
    // Leaves out the editable flag: the swatch is changed by double-click, not by typing.
    sw->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    sw->setBackground(QColor(rgbof(color)));
    grid->item(row, 1)->setData(Qt::UserRole, pos);
    // For display only: a third shows as 0.333 while the data above keeps the full value.
    grid->item(row, 1)->setText(QString::number(pos, 'f', 3));
    grid->item(row, 2)->setData(Qt::UserRole, color);
    grid->item(row, 2)->setText(kit::colorname(color));
    filling_ = was;
}

void tqvfaceeditfo::setstops(const QList<double> &pos, const QList<qint32> &colors)
{
    // Emptying the table first drops the old items, so no row keeps earlier data.
    grid->setRowCount(0);
    grid->setRowCount(int(pos.size()));
    // When there are fewer colours than positions the last colour repeats: three positions with
    // two colours give the third row the second colour. With no colours at all each stop gets 0;
    // surplus colours are ignored.
    for (int i = 0; i < pos.size(); ++i)
        setrow(i, pos[i], quint32(colors.value(i, colors.isEmpty() ? 0 : colors.back())));
    refresh();
}

void tqvfaceeditfo::refresh()
{
    const int n = stopcount();
    if (n > 0) {
        // The fade has to span the whole range, so the first stop is set to 0 and the last to 1
        // whatever they held. A single stop is put at 0.
        setrow(0, 0.0, stopcolor(0));
        if (n > 1)
            setrow(n - 1, 1.0, stopcolor(n - 1));
    }
    fadevert->face = current();
    // The sample shows the fade running downwards and without the picture, whatever the dialog's
    // direction is.
    fadevert->face.fade_direction = kit::gd_down;
    fadevert->face.image = QImage();
    fadevert->update();
    posedit->update();
}

// Builds a new face from the widgets and members. Its options hold at most the alpha fade flag, so
// they must not replace the options of an existing face; applyface handles that one flag by
// itself.
kit::tfacetemplate tqvfaceeditfo::current() const
{
    kit::tfacetemplate f;
    for (int r = 0; r < stopcount(); ++r) {
        f.fade_pos << stoppos(r);
        // The cast keeps the bit pattern, and setstops casts back, so a colour code using the top
        // bit survives the round trip.
        f.fade_color << qint32(stopcolor(r));
    }
    f.fade_direction = wdirection->currentIndex();
    f.image = image_;
    f.image_alignment = alignment_;
    f.image_options = imageoptions_;
    if (walphafadeimg->isChecked())
        f.options << QStringLiteral("fao_alphafadeimage");
    return f;
}

void tqvfaceeditfo::addstopat(int x)
{
    // A stop can only be added between two others, so missing ends are created first, both in the
    // colour of the single stop, or white when there is none.
    if (stopcount() < 2) {
        const quint32 c = stopcount() ? stopcolor(0) : quint32(0xFFFFFF);
        grid->setRowCount(2);
        setrow(0, 0.0, c);
        setrow(1, 1.0, c);
    }
    // The place among the markers (counting the first stop).
    int k = 0;
    // Finds the last inner stop left of x. With stops 0, 0.25, 0.75 and 1 on a strip 200 wide, x
    // at 100 from the left edge passes the marker at 50 but not the one at 150, so k = 1 and the
    // new row is 2, at position 0.5.
    for (int r = 1; r + 1 < stopcount(); ++r)
        if (posedit->stripleft() + std::lround(stoppos(r) * posedit->stripwidth()) < x)
            k = r;
    const int row = k + 1;
    const double lo = stoppos(row - 1), hi = stoppos(row);
    const int w = posedit->stripwidth();
    // A strip without width would divide by zero, so the position falls back to 0 and is then
    // bound to the neighbours.
    double pos = w > 0 ? double(x - posedit->stripleft()) / w : 0.0;
    pos = qBound(lo, pos, hi);
    // Two neighbours at the same position leave no distance to divide by; the left colour is used
    // then.
    const double f = hi != lo ? (pos - lo) / (hi - lo) : 0.0;
    // The colour is mixed before the row is inserted, since afterwards the right neighbour sits
    // one row further down. The new stop takes the colour the fade already had at that point.
    const quint32 c = blend(stopcolor(row - 1), stopcolor(row), f);
    grid->insertRow(row);
    setrow(row, pos, c);
    grid->setCurrentCell(row, 1);
    refresh();
    grid->setFocus();
}

void tqvfaceeditfo::movestop(int row, int x)
{
    // The end stops can not be moved, and this check also ensures that both neighbours read below
    // exist.
    if (row <= 0 || row + 1 >= stopcount())
        return;
    const int w = posedit->stripwidth();
    double pos = w > 0 ? double(x - posedit->stripleft()) / w : 0.0;
    // The drag was limited in rounded pixels; this limits it again by the exact stored positions,
    // so rounding can not put a stop past its neighbour.
    pos = qBound(stoppos(row - 1), pos, stoppos(row + 1));
    setrow(row, pos, stopcolor(row));
    grid->setCurrentCell(row, 1);
    refresh();
}

void tqvfaceeditfo::insertrow(int row)
{
    const int n = stopcount();
    // The row may equal the count, which means appending.
    row = qBound(0, row, n);
    double pos;
    quint32 c;
    if (n == 0) {
        pos = 0;
        c = 0xFFFFFF;
    } else if (row == 0) {
        // The new stop takes the start and the former first stop stays at 0 behind it, unless it
        // was the only one: then it becomes the last and refresh() moves it to 1.
        pos = 0;
        c = stopcolor(0);
    } else if (row == n) {
        pos = 1;
        c = stopcolor(n - 1);
    } else {
        // Between two stops the new one goes halfway, in the colour halfway between theirs: 0.25
        // and 0.75 give 0.5.
        pos = (stoppos(row - 1) + stoppos(row)) / 2.0;
        c = blend(stopcolor(row - 1), stopcolor(row), 0.5);
    }
    grid->insertRow(row);
    setrow(row, pos, c);
    grid->setCurrentCell(row, 1);
    refresh();
}

void tqvfaceeditfo::deleterow(int row)
{
    if (row < 0 || row >= stopcount())
        return;
    grid->removeRow(row);
    // Deleting an end moves its neighbour there: without the first of 0, 0.4 and 1, the stop at
    // 0.4 becomes the start and is set to 0.
    refresh();
}

void tqvfaceeditfo::showimage()
{
    // Only the label gets the scaled copy; image_ keeps its full size for applyface.
    imgface->setPixmap(image_.isNull() ? QPixmap()
                                       : QPixmap::fromImage(image_.scaled(imgface->size(), Qt::KeepAspectRatio)));
}

void tqvfaceeditfo::readface(const kit::tfacetemplate &face)
{
    // Setting the boxes and lists below emits their change signals. With this on, the handlers
    // leave the flag sets alone while they are being read.
    filling_ = true;
    // A direction outside 0 to 4 is brought to the nearest end, so 7 shows as None and is written
    // back as 4.
    wdirection->setCurrentIndex(qBound(0, face.fade_direction, 4));
    image_ = face.image;
    alignment_ = face.image_alignment;
    imageoptions_ = face.image_options;
    const auto has = [](const QStringList &s, const char *f) { return s.contains(QLatin1String(f)); };
    wtiled->setChecked(has(alignment_, "al_tiled"));
    wfit->setChecked(has(alignment_, "al_fit"));
    wstretchx->setChecked(has(alignment_, "al_stretchx"));
    wstretchy->setChecked(has(alignment_, "al_stretchy"));
    wgrayed->setChecked(has(alignment_, "al_grayed"));
    wmask->setChecked(has(imageoptions_, "bmo_masked"));
    wcolormasked->setChecked(has(imageoptions_, "bmo_colormask"));
    walphafadeimg->setChecked(has(face.options, "fao_alphafadeimage"));
    const char *const h[] = {"al_left", "al_xcentered", "al_right"};
    // If a face carries several horizontal flags, the first in this order is shown.
    for (int k = 0; k < 3; ++k)
        if (has(alignment_, h[k])) {
            whorzfaceimg->setCurrentIndex(k);
            break;
        }
    const char *const vv[] = {"al_top", "al_ycentered", "al_bottom"};
    for (int k = 0; k < 3; ++k)
        if (has(alignment_, vv[k])) {
            wvertfaceimg->setCurrentIndex(k);
            break;
        }
    filling_ = false;
    showimage();
    // The stops come last, so the refresh inside setstops already sees the new direction, picture
    // and flags.
    setstops(face.fade_pos, face.fade_color);
}

void tqvfaceeditfo::applyface(kit::tfacetemplate &face) const
{
    const kit::tfacetemplate f = current();
    face.fade_direction = f.fade_direction;
    face.fade_pos = f.fade_pos;
    face.fade_color = f.fade_color;
    // Without a picture the image is cleared, but the face's own alignment and image options stay
    // as they were.
    if (!image_.isNull()) {
        face.image = image_;
        face.image_alignment = alignment_;
        face.image_options = imageoptions_;
    } else {
        face.image = QImage();
    }
    // Only this option is taken out and set again; the face's other options are kept.
    face.options.removeAll(QStringLiteral("fao_alphafadeimage"));
    if (walphafadeimg->isChecked())
        face.options << QStringLiteral("fao_alphafadeimage");
}

void tqvfaceeditfo::savefadefile(const QString &path) const
{
    // Stores the stops and the table's column widths. Direction, picture and flags are not part of
    // a fade file.
    kit::StatData d;
    kit::StatSection &s = d.addSection(fadesection);
    QList<double> pos;
    QList<qint32> col;
    for (int r = 0; r < stopcount(); ++r) {
        pos << stoppos(r);
        col << qint32(stopcolor(r));
    }
    s.writeRealArray(QStringLiteral("pos"), pos);
    s.writeIntArray(QStringLiteral("color"), col);
    QList<qint32> widths;
    for (int c = 0; c < grid->columnCount(); ++c)
        widths << grid->columnWidth(c);
    s.writeIntArray(QStringLiteral("widths"), widths);
    d.save(path);
}

// Checks the whole file before touching the table, so a file that is refused leaves the editor
// unchanged. Positions 0, 0.7, 0.5 are refused, while equal neighbours pass; the negated range
// test also catches NaN, for which every comparison is false.
void tqvfaceeditfo::loadfadefile(const QString &path)
{
    kit::StatData d;
    if (!d.load(path))
        throw kit::tskinerror(("The face file \"" + path + "\" can not be read").toStdString());
    const kit::StatSection &s = d.section(fadesection);
    const QList<double> pos = s.readRealArray(QStringLiteral("pos"));
    const QList<qint32> col = s.readIntArray(QStringLiteral("color"));
    if (!d.hasSection(fadesection) || pos.isEmpty())
        throw kit::tskinerror(("The face file \"" + path + "\" holds no stops").toStdString());
    // The file comes from outside: a stop lies from 0 to 1, each at or
    // after the one before.
    for (qsizetype i = 0; i < pos.size(); ++i)
        if (!(pos[i] >= 0 && pos[i] <= 1) || (i > 0 && pos[i] < pos[i - 1]))
            throw kit::tskinerror(("The face file \"" + path + "\" holds a stop out of place: " +
                                   QString::number(pos[i]))
                                      .toStdString());
    const QList<qint32> widths = s.readIntArray(QStringLiteral("widths"));
    // Widths are optional and may be fewer or more than the columns. Zero or less is skipped, as
    // it would hide a column.
    for (int c = 0; c < widths.size() && c < grid->columnCount(); ++c)
        if (widths[c] > 0)
            grid->setColumnWidth(c, widths[c]);
    setstops(pos, col); // direction and picture stay as they are
}

void tqvfaceeditfo::saveex()
{
    QFileDialog dlg(this, QStringLiteral("Save Fade File"), lastfolder_,
                    QStringLiteral("Fade Files (*.fad);;All Files (*)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "blue" is saved as "blue.fad".
    dlg.setDefaultSuffix(QStringLiteral("fad"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // The folder is shared by the save, load and picture dialogs, so each opens where the last one
    // ended.
    lastfolder_ = dlg.directory().absolutePath();
    try {
        savefadefile(dlg.selectedFiles().front());
    } catch (const std::exception &e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void tqvfaceeditfo::loadex()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Load Fade File"), lastfolder_,
                                                   QStringLiteral("Fade Files (*.fad);;All Files (*)"));
    if (f.isEmpty())
        return;
    lastfolder_ = QFileInfo(f).absolutePath();
    try {
        loadfadefile(f);
    } catch (const std::exception &e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void tqvfaceeditfo::loadimage()
{
    const QString f = QFileDialog::getOpenFileName(
        this, QStringLiteral("Load Image File"), lastfolder_,
        QStringLiteral("JPEG (*.jpg);;GIF (*.gif);;PNG (*.png);;BMP (*.bmp)"), nullptr);
    if (f.isEmpty())
        return;
    lastfolder_ = QFileInfo(f).absolutePath();
    // Loaded into a local image first, so a file that can not be read leaves the present picture
    // in place.
    QImage img;
    if (!img.load(f)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("\"") + f + QStringLiteral("\" is not a picture."));
        return;
    }
    image_ = img;
    // No refresh() is needed, since the strip and the preview both leave the picture out.
    showimage();
}

void tqvfaceeditfo::btnclearimage_onexecute()
{
    // The alignment and image flags are kept, so a picture loaded next uses them again.
    image_ = QImage();
    showimage();
}
