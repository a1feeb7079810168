#pragma once
// Return in an empty id box of a document header opens its finder.
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <functional>
#include <utility>

// Return in an empty id box that can be typed into opens its finder.
class treturnfinder : public QObject {
public:
    treturnfinder(QLineEdit *edit, std::function<void()> open)
        : QObject(edit), edit_(edit), open_(std::move(open))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() != Qt::NoModifier ||
            edit_->isReadOnly() || !edit_->text().trimmed().isEmpty())
            return false;
        open_();
        return true;
    }

private:
    QLineEdit *edit_;
    std::function<void()> open_;
};
