#pragma once

// Small pieces the purchase windows share for their header boxes.

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <utility>

// A key handler of one editor.
class tkeyfilter : public QObject {
public:
    tkeyfilter(QObject *parent, std::function<bool(QKeyEvent *)> onkey) : QObject(parent), onkey_(std::move(onkey)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::KeyPress && onkey_(static_cast<QKeyEvent *>(e));
    }

private:
    std::function<bool(QKeyEvent *)> onkey_;
};

// An editor with its finder button ("...", named `name`) beside it, in one
// box made on `parent`.
inline QWidget *finderbox(QWidget *parent, QWidget *editor, QToolButton *&button, const char *name)
{
    auto *box = new QWidget(parent);
    auto *bh = new QHBoxLayout(box);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(1);
    button = new QToolButton(box);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    bh->addWidget(editor, 1);
    bh->addWidget(button);
    return box;
}
