#pragma once
// tanimtext: a text that can move across the widget on a timer, to the
// right, to the left, down or up, entering again from the opposite edge once
// it has left the area completely. A double click steps through the
// movements (none, right, left, down, up, none ...).
//
// The text is drawn in the skin colour `color` (cl_default: the palette's
// window text), with `textflags` (Qt alignment flags) inside its rectangle.
// While it moves the widget holds one request for fine timer resolution on
// the application (finetimerrequests()); the request and the timer end when
// the movement stops or the widget is destroyed.
#include <QFont>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace kit {

class StatFile;

enum animtypety { at_none = 0, at_right = 1, at_left = 2, at_down = 3, at_up = 4 };

class tanimtext : public QWidget {
    Q_OBJECT
public:
    explicit tanimtext(QWidget *parent = nullptr);
    ~tanimtext() override;

    QString text() const { return text_; }
    void setText(const QString &t);
    int textflags() const { return textflags_; }
    void settextflags(int flags);
    int animationtype() const { return animationtype_; }
    void setanimationtype(int type);
    // Microseconds between two steps.
    int interval() const { return interval_; }
    void setinterval(int us);
    int delta = 1; // pixels per step
    quint32 color = 0x80000001u; // cl_default

    // Entry of the widget in a state file: "fontheight", "animationtype"
    // and "interval" under the section statvarname.
    QString statvarname;
    int statpriority = 0;
    void setstatfile(StatFile *file);
    void readstat(const class StatSection &s);
    void writestat(class StatSection &s) const;

    // One step of the movement (what the timer runs).
    void step();
    // Where the text is drawn now, and the running position.
    QRect textrect() const { return textrect_; }
    QPoint animpos() const { return QPoint(posx_, posy_); }
    bool timerrunning() const;
    QTimer *timer() const { return timer_; }

    // Requests for fine timer resolution held by moving captions.
    static int finetimerrequests();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    void layout();
    void holdfinetimer(bool on);

    QString text_;
    int textflags_ = Qt::AlignHCenter | Qt::AlignVCenter;
    int animationtype_ = at_none;
    int interval_ = 1000000;
    QRect textrect_;
    int posx_ = 0, posy_ = 0;
    int tw_ = 0, th_ = 0;
    QTimer *timer_ = nullptr;
    bool finetimer_ = false;
};

} // namespace kit
