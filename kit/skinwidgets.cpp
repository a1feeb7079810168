/*
 * Two editor widgets built on the skin in use. Typed text and the colour dialog both end in
 * value_, which showvalue turns back into text and swatch; dataentered is emitted after that, so a
 * listener finds the field already up to date. The sample widget repaints from its public face
 * member, so whoever changes that member has to call update() as well.
 */
#include "kit/skinwidgets.h"

#include "kit/skinstyle.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace kit {
using namespace skc;

namespace {
// The colour to draw for a stored value, invalid if there is none. Without a skin only values with
// a zero top byte can be shown: 0x001F4E8C gives red 0x1F, green 0x4E, blue 0x8C.
QColor shown(quint32 c)
{
    const tqvskin *skin = tqvskin::instance();
    if (skin)
        return skin->resolve(c, QColor());
    return (c & 0xFF000000u) == 0 ? QColor(QRgb(c)) : QColor();
}
} // namespace

tcoloredit::tcoloredit(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setFixedWidth(28);
    l->addWidget(edit_, 1);
    l->addWidget(button_);
    connect(edit_, &QLineEdit::editingFinished, this, &tcoloredit::textentered);
    connect(button_, &QToolButton::clicked, this, &tcoloredit::choose);
    showvalue();
}

void tcoloredit::setvalue(quint32 c)
{
    value_ = c;
    showvalue();
}

void tcoloredit::showvalue()
{
    edit_->setText(colorname(value_));
    const QColor c = shown(value_);
    QPixmap px(16, 16);
    px.fill(c.isValid() ? c : QColor(Qt::transparent));
    if (!c.isValid()) {
        QPainter p(&px);
        p.setPen(Qt::gray);
        p.drawLine(0, 15, 15, 0);
    }
    button_->setIcon(QIcon(px));
}

void tcoloredit::textentered()
{
    quint32 c = 0;
    if (!colorfromname(edit_->text(), c)) {
        showvalue(); // not a colour: the field keeps its value
        return;
    }
    // editingFinished also arrives when the field merely loses focus, so an unchanged value must
    // not be reported as an entry.
    if (c == value_)
        return;
    value_ = c;
    showvalue();
    emit dataentered(c);
}

void tcoloredit::choose()
{
    const QColor start = shown(value_);
    const QColor c = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), this);
    if (!c.isValid())
        return;
    // rgb() sets the top byte to 0xFF; the mask clears it, so 0xFF1F4E8C is stored as 0x1F4E8C, a
    // plain colour to shown().
    value_ = c.rgb() & 0xFFFFFFu;
    showvalue();
    emit dataentered(value_);
}

tfacesample::tfacesample(QWidget *parent) : QWidget(parent) { setMinimumSize(60, 24); }

void tfacesample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    static const tqvskin plain;
    const tqvskin *skin = tqvskin::instance();
    paintface(&p, rect().adjusted(1, 1, -1, -1), face, skin ? *skin : plain);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kit
