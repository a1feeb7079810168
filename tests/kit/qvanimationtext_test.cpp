/*
 * Drives the moving caption widget without waiting for its timer: the tests call step() or send
 * mouse events directly and then compare position, text rectangle, flags and timer state. The
 * widget holds a timer and a request for fine timer resolution while it moves, and the count of
 * those requests is static, shared by the widgets of the process. A last test carries the settings
 * through a stat file from one widget to another.
 */
#include "kit/qvanimationtext.h"
#include "kit/statdata.h"
#include "kit/statfile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using kit::tanimtext;

// The known size keeps the way to a wrap short; the caller owns the widget and can destroy it
// while it moves.
std::unique_ptr<tanimtext> caption(const QString &text, int w = 200, int h = 40)
{
    auto t = std::make_unique<tanimtext>();
    t->resize(w, h);
    t->setText(text);
    return t;
}

TEST(AnimText, TimerAndResolutionRequestEndWithTheWidget)
{
    // The counter is shared by the process, so the test compares with its value at the start and
    // not with zero.
    const int before = tanimtext::finetimerrequests();
    auto t = caption(QStringLiteral("moving"));
    EXPECT_FALSE(t->timerrunning());
    t->setanimationtype(kit::at_right);
    EXPECT_TRUE(t->timerrunning());
    EXPECT_EQ(tanimtext::finetimerrequests(), before + 1);
    // Moving on to another direction keeps the one request.
    t->setanimationtype(kit::at_up);
    EXPECT_EQ(tanimtext::finetimerrequests(), before + 1);
    // A QPointer turns null when its object is destroyed, which shows that the timer went with the
    // widget.
    QPointer<QTimer> timer = t->timer();
    t.reset(); // destroyed while moving
    EXPECT_TRUE(timer.isNull());
    EXPECT_EQ(tanimtext::finetimerrequests(), before);

    auto u = caption(QStringLiteral("x"));
    u->setanimationtype(kit::at_left);
    u->setanimationtype(kit::at_none);
    EXPECT_FALSE(u->timerrunning());
    EXPECT_EQ(tanimtext::finetimerrequests(), before);
}

TEST(AnimText, StepsWrapAroundPerDirection)
{
    struct Case {
        int type;
        const char *text;
        int delta;
    } cases[] = {{kit::at_right, "abc", 7}, {kit::at_left, "abc", 5}, {kit::at_down, "abc", 3},
                 {kit::at_up, "abc", 4}, {kit::at_left, "", 9}};
    for (const Case &c : cases) {
        auto t = caption(QString::fromLatin1(c.text));
        t->delta = c.delta;
        t->setanimationtype(c.type);
        // animpos() marks the edge of the text that leads the way. Moving right it is the right
        // edge, so the text starts tw further left; moving left it is the left edge. Moving down
        // it is the bottom edge, moving up the top one.
        const QRect area = t->contentsRect();
        const int tw = t->textrect().width(), th = QFontMetrics(t->font()).height();
        const QPoint start = t->animpos();
        bool wrapped = false;
        // 400 just bounds a text that never wraps. Crossing 200 pixels by 5 takes 40 steps, plus
        // those for the text's own width.
        for (int i = 0; i < 400 && !wrapped; ++i) {
            const QPoint before = t->animpos();
            t->step();
            const QPoint after = t->animpos();
            // The rectangle belongs to the position before the step, so it is compared with before
            // and not with after.
            const QRect r = t->textrect();
            switch (c.type) {
            case kit::at_right:
                EXPECT_EQ(r.x(), before.x() - tw);
                // Back at the left border, the text lies just outside the area. With an area from
                // 0 to 199 and a text 20 wide, the wrap may come only once the next position would
                // pass 220.
                wrapped = after.x() == area.x();
                if (!wrapped)
                    EXPECT_EQ(after.x(), before.x() + c.delta);
                else
                    EXPECT_GT(before.x() + c.delta, area.right() + 1 + tw); // left the area completely
                break;
            case kit::at_left:
                EXPECT_EQ(r.x(), before.x());
                wrapped = after.x() == area.x() + area.width();
                if (wrapped)
                    EXPECT_LT(before.x() - c.delta + tw, area.x());
                break;
            case kit::at_down:
                EXPECT_EQ(r.y(), before.y() - th);
                wrapped = after.y() == area.y();
                break;
            case kit::at_up:
                wrapped = after.y() == area.y() + area.height();
                if (wrapped)
                    EXPECT_LT(before.y() - c.delta, area.y() - th);
                break;
            }
        }
        EXPECT_TRUE(wrapped) << "type " << c.type << " text \"" << c.text << "\"";
        (void)start;
    }
}

TEST(AnimText, TypeChangesDoubleClicksAndCentring)
{
    auto t = caption(QStringLiteral("hello"));
    t->settextflags(Qt::AlignLeft | Qt::AlignVCenter);
    t->setanimationtype(kit::at_left);
    for (int i = 0; i < 5; ++i)
        t->step();
    // Remembered after five steps, since a restart would show only if the text has left its
    // starting position.
    const QPoint moved = t->animpos();
    t->setanimationtype(kit::at_left); // the same type again: nothing restarts
    EXPECT_EQ(t->animpos(), moved);
    // Stopping centres the text horizontally from then on.
    t->setanimationtype(kit::at_none);
    EXPECT_TRUE(t->textflags() & Qt::AlignHCenter);
    // A resting text gets the whole contents area as its rectangle and is placed in it by its
    // flags.
    EXPECT_EQ(t->textrect(), t->contentsRect());
    t->setanimationtype(kit::at_down);
    EXPECT_TRUE(t->textflags() & Qt::AlignHCenter);
    // Five double clicks come back to the type they started from.
    t->show();
    const QPointF at(10, 10);
    // sendEvent delivers at once, so no event loop is needed. The type moves on by one with each
    // double click and there are five, so the sixth click goes from at_down to at_up.
    for (int i = 0; i < 5; ++i) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, t->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.get(), &dbl);
    }
    EXPECT_EQ(t->animationtype(), kit::at_down);
    QMouseEvent one(QEvent::MouseButtonDblClick, at, t->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.get(), &one);
    EXPECT_EQ(t->animationtype(), kit::at_up);
}

TEST(AnimText, StoredSettingsStartTheAnimation)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/main.sta");
    {
        // This block ends before the reading starts, so the second widget can get the values only
        // from the file. The widget is declared after the StatFile and is therefore destroyed
        // before it.
        kit::StatFile sf(nullptr, file);
        auto t = caption(QStringLiteral("slogan"));
        t->setObjectName(QStringLiteral("wcompanyslogan"));
        t->setstatfile(&sf);
        QFont f = t->font();
        f.setPixelSize(22);
        t->setFont(f);
        t->setinterval(50000);
        t->setanimationtype(kit::at_up);
        sf.writeStat();
    }
    kit::StatFile sf(nullptr, file);
    auto t = caption(QStringLiteral("slogan"));
    t->setObjectName(QStringLiteral("wcompanyslogan"));
    t->setstatfile(&sf);
    // The widget must be attached to the StatFile by now, or it would take no part in the reading.
    sf.readStat();
    EXPECT_EQ(t->animationtype(), kit::at_up);
    EXPECT_TRUE(t->timerrunning());
    EXPECT_EQ(t->interval(), 50000);
    // QTimer counts in milliseconds, the widget's interval in thousandths of that: 50000 becomes
    // 50.
    EXPECT_EQ(t->timer()->interval(), 50);
    EXPECT_EQ(t->font().pixelSize(), 22);
}

} // namespace
