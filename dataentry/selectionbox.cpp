/*
 * Puts a one-line or a multi-line editor, picked once in the constructor, behind one text, one
 * change signal and one focus target.
 */
#include "dataentry/selectionbox.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
constexpr int kmemolines = 3;
}

tselectionbox::tselectionbox(bool multiline, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    QWidget *editor = nullptr;
    if (multiline) {
        memo_ = new QPlainTextEdit(this);
        // An id list has no blanks: it wraps wherever the line is full.
        memo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        memo_->setTabChangesFocus(true);
        const QFontMetrics fm(memo_->font());
        const QMargins m = memo_->contentsMargins();
        // Room for three lines plus the space around them: with a line spacing of 16, a document
        // margin of 4, no contents margins and a frame of 1 this is 48 + 8 + 2 = 58.
        memo_->setFixedHeight(fm.lineSpacing() * kmemolines + 2 * static_cast<int>(memo_->document()->documentMargin()) +
                              m.top() + m.bottom() + 2 * memo_->frameWidth());
        connect(memo_, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(memo_->toPlainText()); });
        editor = memo_;
    } else {
        line_ = new QLineEdit(this);
        connect(line_, &QLineEdit::textChanged, this, &tselectionbox::textChanged);
        editor = line_;
    }
    v->addWidget(editor);
    setFocusProxy(editor);
    setSizePolicy(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

QString tselectionbox::text() const
{
    return memo_ ? memo_->toPlainText() : line_->text();
}

void tselectionbox::setText(const QString &text)
{
    // QPlainTextEdit reports a change even when the same text is set, and drops its cursor
    // position and undo history.
    if (text == this->text())
        return;
    if (memo_)
        memo_->setPlainText(text);
    else
        line_->setText(text);
}
