#include "kit/widgets/dateedit.h"

#include "kit/application.h"
#include "kit/text/format.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace kit {

namespace {

std::function<QString(bool)> &defaultpictures()
{
    static std::function<QString(bool)> f;
    return f;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Calendar"));
    connect(pick, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (committing_)
            commit();
    });
    showText();
}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : DateEdit(parent)
{
    setDate(date);
}

void DateEdit::setDefaultPictures(std::function<QString(bool display)> pictures)
{
    defaultpictures() = std::move(pictures);
}

void DateEdit::setDate(const QDate &date)
{
    const QDate d = date.isValid() ? date : QDate();
    const bool changed = d != date_;
    date_ = d;
    showText();
    if (changed)
        emit dateChanged(date_);
}

void DateEdit::setDateRange(const QDate &lo, const QDate &hi)
{
    min_ = lo;
    max_ = hi;
}

void DateEdit::setPictureFormat(const QString &picture)
{
    picture_ = picture;
    showText();
}

void DateEdit::setEditPictureFormat(const QString &picture)
{
    editpicture_ = picture;
    showText();
}

QString DateEdit::displayPicture() const
{
    if (!picture_.isEmpty())
        return picture_;
    if (const auto &f = defaultpictures()) {
        const QString p = f(true);
        if (!p.isEmpty())
            return p;
    }
    return QStringLiteral("dd-mm-yyyy");
}

QString DateEdit::editPicture() const
{
    if (!editpicture_.isEmpty())
        return editpicture_;
    if (const auto &f = defaultpictures()) {
        const QString p = f(false);
        if (!p.isEmpty())
            return p;
    }
    return picture_.isEmpty() ? QStringLiteral("dd-mm-yyyy") : picture_;
}

void DateEdit::showText()
{
    // A box that only shows keeps its display format with the focus too.
    const bool typing = hasFocus() && !isReadOnly();
    setText(date_.isValid() ? formatDateTime(date_, typing ? editPicture() : displayPicture()) : QString());
    setModified(false);
}

bool DateEdit::readTyped(QDate &out, QString &message) const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        out = nullable_ ? QDate() : date_;
        return true;
    }
    try {
        const QDate d = parseTypedDate(typed, editPicture());
        if ((min_.isValid() && d < min_) || (max_.isValid() && d > max_)) {
            message = QStringLiteral("\"%1\" is not between %2 and %3; type it as %4")
                          .arg(typed, formatDateTime(min_, editPicture()), formatDateTime(max_, editPicture()),
                               editPicture());
            return false;
        }
        out = d;
        return true;
    } catch (const FormatError &e) {
        message = e.message();
        return false;
    }
}

bool DateEdit::commit()
{
    if (isReadOnly()) {
        showText();
        return true;
    }
    // The text the box shows for its date is no typing.
    if (!isModified())
        return true;
    QDate d;
    QString message;
    if (!readTyped(d, message)) {
        showText();
        if (hasFocus())
            selectAll();
        emit refused(message);
        if (onrefuse)
            onrefuse(message);
        else
            Application::showerror(message);
        return false;
    }
    const bool changed = d != date_;
    date_ = d;
    showText();
    if (hasFocus())
        selectAll();
    if (changed) {
        emit dateChanged(date_);
        emit dateEdited(date_);
    }
    return true;
}

void DateEdit::focusInEvent(QFocusEvent *e)
{
    const bool typing = isModified();
    // A click that brings the focus selects the whole date once the
    // button is up (the press would put the cursor inside it).
    selectonrelease_ = e->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(e);
    if (committing_ && !typing && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        showText();
    // The whole date is selected, so the digits typed next replace it.
    selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (committing_ && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason && !isModified())
        showText();
}

void DateEdit::mousePressEvent(QMouseEvent *e)
{
    // A click into a date not being typed over selects it whole, also when
    // the box had the focus already (Tab put it there).
    if (!isModified() && e->button() == Qt::LeftButton)
        selectonrelease_ = true;
    QLineEdit::mousePressEvent(e);
    if (selectonrelease_)
        selectAll();
}

void DateEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (selectonrelease_)
        selectAll();
    selectonrelease_ = false;
}

void DateEdit::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Down && mods == Qt::AltModifier) || (e->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    // Return on a date refused stays in the box: the key goes no further
    // (to a dialog's default button, which would take the date kept).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && committing_ && !commit()) {
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier && !isReadOnly()) {
        // A day on or back from the date typed (or shown).
        QDate d;
        QString message;
        if (readTyped(d, message)) {
            if (!d.isValid())
                d = QDate::currentDate();
            else
                d = d.addDays(e->key() == Qt::Key_Up ? 1 : -1);
            if ((!min_.isValid() || d >= min_) && (!max_.isValid() || d <= max_))
                setText(formatDateTime(d, editPicture()));
            setModified(true);
            selectAll();
        }
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QCalendarWidget *DateEdit::calendarWidget()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        auto take = [this](const QDate &d) {
            calendar_->hide();
            if (isReadOnly())
                return;
            setText(formatDateTime(d, editPicture()));
            setModified(true);
            setFocus(Qt::PopupFocusReason);
            if (committing_)
                commit();
        };
        connect(calendar_, &QCalendarWidget::clicked, this, take);
        connect(calendar_, &QCalendarWidget::activated, this, take);
    }
    return calendar_;
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    QCalendarWidget *c = calendarWidget();
    QDate d;
    QString message;
    if (!readTyped(d, message) || !d.isValid())
        d = date_.isValid() ? date_ : QDate::currentDate();
    if (min_.isValid() && max_.isValid())
        c->setDateRange(min_, max_);
    c->setSelectedDate(d);
    c->setCurrentPage(d.year(), d.month());
    c->adjustSize();
    c->move(mapToGlobal(QPoint(0, height())));
    c->show();
    c->setFocus(Qt::PopupFocusReason);
}

} // namespace kit
