#include "kit/qvanimationtext.h"

#include "kit/qvskin.h"
#include "kit/statfile.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace kit {
using namespace skc;
namespace {
int &finecount()
{
    static int n = 0;
    return n;
}
} // namespace

tanimtext::tanimtext(QWidget *parent) : QWidget(parent)
{
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &tanimtext::step);
    layout();
}

tanimtext::~tanimtext()
{
    // A moving caption gives back its timer and its resolution request.
    holdfinetimer(false);
    delete timer_;
    timer_ = nullptr;
}

int tanimtext::finetimerrequests() { return finecount(); }

bool tanimtext::timerrunning() const { return timer_ && timer_->isActive(); }

void tanimtext::holdfinetimer(bool on)
{
    if (on == finetimer_)
        return;
    finetimer_ = on;
    finecount() += on ? 1 : -1;
    if (timer_)
        timer_->setTimerType(on ? Qt::PreciseTimer : Qt::CoarseTimer);
}

void tanimtext::setText(const QString &t)
{
    text_ = t;
    layout();
    update();
}

void tanimtext::settextflags(int flags)
{
    if (flags == textflags_)
        return;
    textflags_ = flags;
    layout();
    update();
}

void tanimtext::setinterval(int us)
{
    if (us == interval_)
        return;
    interval_ = us;
    // The timer counts milliseconds: at least one.
    timer_->setInterval(std::max(1, us / 1000));
}

void tanimtext::setanimationtype(int type)
{
    if (type == animationtype_)
        return;
    const QRect r = contentsRect();
    switch (type) {
    case at_none:
        timer_->stop();
        holdfinetimer(false);
        posx_ = r.x();
        posy_ = r.y();
        break;
    case at_right:
    case at_left:
    case at_down:
    case at_up:
        posx_ = type == at_left ? r.x() + r.width() : r.x();
        posy_ = type == at_up ? r.y() + r.height() : r.y();
        holdfinetimer(true);
        timer_->setInterval(std::max(1, interval_ / 1000));
        timer_->start();
        break;
    default:
        break;
    }
    animationtype_ = type;
    layout();
}

void tanimtext::layout()
{
    const QRect r = contentsRect();
    const QFontMetrics fm(font());
    const QRect ext = fm.boundingRect(QRect(0, 0, 100000, 100000), textflags_ & ~(Qt::AlignHCenter | Qt::AlignVCenter), text_);
    tw_ = text_.isEmpty() ? 0 : ext.width();
    th_ = text_.isEmpty() ? 0 : ext.height();
    switch (animationtype_) {
    case at_right:
    case at_left:
        textrect_ = QRect(posx_, r.y() + (r.height() - th_) / 2, tw_, th_);
        break;
    case at_down:
    case at_up:
        textrect_ = QRect(posx_, posy_, r.width(), th_);
        break;
    default:
        if (!(textflags_ & Qt::AlignHCenter))
            textflags_ |= Qt::AlignHCenter;
        textrect_ = r;
        break;
    }
    update();
}

void tanimtext::step()
{
    const QRect r = contentsRect();
    switch (animationtype_) {
    case at_right:
        // Moving sideways the text stays centred in the height.
        textrect_ = QRect(posx_ - tw_, r.y() + (r.height() - th_) / 2, tw_, th_);
        posx_ += delta;
        if (posx_ > r.x() + r.width() + tw_)
            posx_ = r.x();
        break;
    case at_left:
        textrect_ = QRect(posx_, r.y() + (r.height() - th_) / 2, tw_, th_);
        posx_ -= delta;
        if (posx_ + tw_ < r.x())
            posx_ = r.x() + r.width();
        break;
    case at_down:
        textrect_ = QRect(posx_, posy_ - th_, r.width(), th_);
        posy_ += delta;
        if (posy_ > r.y() + r.height() + th_)
            posy_ = r.y();
        break;
    case at_up:
        textrect_ = QRect(posx_, posy_, r.width(), th_);
        posy_ -= delta;
        if (posy_ < r.y() - th_)
            posy_ = r.y() + r.height();
        break;
    default:
        break;
    }
    update();
}

void tanimtext::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor c = palette().color(QPalette::WindowText);
    if (const tqvskin *skin = tqvskin::instance(); skin && skin->active())
        c = skin->resolve(color, c);
    p.setPen(c);
    p.setFont(font());
    p.drawText(textrect_, textflags_, text_);
}

void tanimtext::resizeEvent(QResizeEvent *)
{
    layout();
}

void tanimtext::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        layout();
    QWidget::changeEvent(e);
}

void tanimtext::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && contentsRect().contains(e->position().toPoint()))
        setanimationtype(animationtype_ >= at_up ? at_none : animationtype_ + 1);
    QWidget::mouseDoubleClickEvent(e);
}

void tanimtext::readstat(const StatSection &s)
{
    QFont f = font();
    const int h = s.readInt(QStringLiteral("fontheight"), f.pixelSize() > 0 ? f.pixelSize() : f.pointSize());
    if (h > 0 && h != f.pixelSize()) {
        f.setPixelSize(h);
        setFont(f);
    }
    setinterval(s.readInt(QStringLiteral("interval"), interval_));
    setanimationtype(s.readInt(QStringLiteral("animationtype"), animationtype_));
}

void tanimtext::writestat(StatSection &s) const
{
    const QFont f = font();
    s.writeInt(QStringLiteral("fontheight"), f.pixelSize() > 0 ? f.pixelSize() : f.pointSize());
    s.writeInt(QStringLiteral("animationtype"), animationtype_);
    s.writeInt(QStringLiteral("interval"), interval_);
}

void tanimtext::setstatfile(StatFile *file)
{
    if (!file)
        return;
    file->keep(
        statvarname.isEmpty() ? objectName() : statvarname, [this](const StatSection &s) { readstat(s); },
        [this](StatSection &s) { writestat(s); }, this, statpriority);
}

} // namespace kit
