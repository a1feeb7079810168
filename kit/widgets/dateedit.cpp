/*
 * Keeps a date, a time of day or both behind a line of text. The moment held is date_ and time_;
 * the text is that moment under a display picture, or under an edit picture while the box has the
 * focus. The line edit's modified flag tells two kinds of text apart: unset, the box wrote it from
 * the moment held; set, it was typed, stepped by an arrow key or picked in the calendar and waits
 * for commit. commit reads it through readTyped and passes the result to take, which stores,
 * redraws and signals. The setters go straight to take, without the range check.
 */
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

// One callable shared by all boxes, empty until setDefaultPictures fills it. Being a local static,
// it is built on first use and depends on no start-up order.
std::function<QString(bool, bool)> &defaultpictures()
{
    static std::function<QString(bool, bool)> f;
    return f;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    pick_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick_->setToolTip(QStringLiteral("Calendar"));
    connect(pick_, &QAction::triggered, this, &DateEdit::showCalendar);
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

void DateEdit::setDefaultPictures(std::function<QString(bool display, bool time)> pictures)
{
    // Boxes already showing a text keep it until their next showText.
    defaultpictures() = std::move(pictures);
}

void DateEdit::setKind(Kind kind)
{
    kind_ = kind;
    // A time of day has no calendar.
    pick_->setVisible(kind_ != Kind::Time);
    showText();
}

void DateEdit::setDate(const QDate &date)
{
    // Replaces the day and leaves the time held as it is; an invalid date empties the box but
    // keeps time_.
    take(QDateTime(date.isValid() ? date : QDate(), time_), false);
}

void DateEdit::setDateTime(const QDateTime &value)
{
    take(value.isValid() ? value : QDateTime(QDate(), time_), false);
}

// The one place that stores a new moment. The fields and the text are updated before the signals
// go out, so a slot that asks the box sees the new value. A move from 10:00 to 11:00 on the same
// day emits dateTimeChanged but not dateChanged; the same moment again emits nothing, yet still
// redraws and so clears the modified flag.
void DateEdit::take(const QDateTime &value, bool edited)
{
    const QDate d = value.date().isValid() ? value.date() : QDate();
    // A box of dates alone holds no time of day.
    const QTime t = holdsTime() && value.time().isValid() ? value.time() : time_;
    const bool datechanged = d != date_;
    const bool changed = datechanged || t != time_;
    date_ = d;
    time_ = t;
    showText();
    if (hasFocus() && edited)
        selectAll();
    if (datechanged) {
        emit dateChanged(date_);
        if (edited)
            emit dateEdited(date_);
    }
    if (changed) {
        emit dateTimeChanged(dateTime());
        if (edited)
            emit dateTimeEdited(dateTime());
    }
}

// An invalid bound leaves that side open. The date already held is not checked against the new
// range.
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

// The box's own picture for the asked mode wins, then the program's default, then picture_ even
// for editing, then dd-mm-yyyy. With no default set, a box given just the display picture
// "dd/mm/yy" is thus also typed as dd/mm/yy.
QString DateEdit::datePicture(bool display) const
{
    if (display && !picture_.isEmpty())
        return picture_;
    if (!display && !editpicture_.isEmpty())
        return editpicture_;
    if (const auto &f = defaultpictures()) {
        const QString p = f(display, false);
        if (!p.isEmpty())
            return p;
    }
    return picture_.isEmpty() ? QStringLiteral("dd-mm-yyyy") : picture_;
}

QString DateEdit::timePicture(bool display) const
{
    if (const auto &f = defaultpictures()) {
        const QString p = f(display, true);
        if (!p.isEmpty())
            return p;
    }
    return QStringLiteral("hh:nn:ss");
}

QString DateEdit::displayPicture() const
{
    switch (kind_) {
    case Kind::Date: return datePicture(true);
    case Kind::DateTime: return datePicture(true) + u' ' + timePicture(true);
    case Kind::Time: break;
    }
    return timePicture(true);
}

QString DateEdit::editPicture() const
{
    switch (kind_) {
    case Kind::Date: return datePicture(false);
    case Kind::DateTime: return datePicture(false) + u' ' + timePicture(false);
    case Kind::Time: break;
    }
    return timePicture(false);
}

QString DateEdit::format(const QDateTime &value, bool display) const
{
    const QString picture = display ? displayPicture() : editPicture();
    // Without a date the text is empty for every kind, so a time box also needs a valid day before
    // it shows its time.
    if (!value.date().isValid())
        return QString();
    switch (kind_) {
    case Kind::Date: return formatDateTime(value.date(), picture);
    case Kind::DateTime: return formatDateTime(value, picture);
    case Kind::Time: break;
    }
    return formatDateTime(value.time(), picture);
}

// Rewrites the text from the moment held, so whatever was being typed is dropped. The cleared flag
// marks the text as the box's own, which commit and typedOrHeld rely on.
void DateEdit::showText()
{
    // A box that only shows keeps its display format with the focus too.
    const bool typing = hasFocus() && !isReadOnly();
    setText(format(dateTime(), !typing));
    setModified(false);
}

// Reads the text without storing anything; on false, out is untouched and message says why.
bool DateEdit::readTyped(QDateTime &out, QString &message) const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        // A blank text means no date where that is allowed; otherwise it stands for the moment
        // held, which commit then writes back.
        out = nullable_ ? QDateTime() : dateTime();
        return true;
    }
    try {
        QDateTime v;
        switch (kind_) {
        case Kind::Date: v = QDateTime(parseTypedDate(typed, editPicture()), QTime(0, 0)); break;
        case Kind::DateTime: v = parseTypedDateTime(typed, datePicture(false), timePicture(false)); break;
        case Kind::Time:
            // The time typed on the day the box holds.
            v = QDateTime(date_.isValid() ? date_ : QDate::currentDate(), parseTypedTime(typed, editPicture()));
            break;
        }
        const QDate d = v.date();
        // Both bounds belong to the range, and days alone are compared: any time on the last day
        // passes.
        if ((min_.isValid() && d < min_) || (max_.isValid() && d > max_)) {
            message = QStringLiteral("\"%1\" is not between %2 and %3; type it as %4")
                          .arg(typed, formatDateTime(min_, datePicture(false)),
                               formatDateTime(max_, datePicture(false)), editPicture());
            return false;
        }
        out = v;
        return true;
    } catch (const FormatError &e) {
        message = e.message();
        return false;
    }
}

bool DateEdit::typedOrHeld(QDateTime &out, QString &message) const
{
    // The text shown for the moment held may leave parts out (a display
    // picture without seconds): the moment itself counts.
    if (!isModified()) {
        out = dateTime();
        return true;
    }
    return readTyped(out, message);
}

// False means a text was refused; true also covers having nothing to store.
bool DateEdit::commit()
{
    if (isReadOnly()) {
        showText();
        return true;
    }
    // The text the box shows for its date is no typing.
    if (!isModified())
        return true;
    QDateTime v;
    QString message;
    if (!readTyped(v, message)) {
        // The held value goes back before the refusal is reported. This clears the modified flag,
        // so an editingFinished raised while the message is up finds nothing typed and does not
        // refuse a second time.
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
    // An emptied box that may be empty keeps no date.
    take(v.isValid() ? v : QDateTime(QDate(), time_), true);
    if (hasFocus())
        selectAll();
    return true;
}

void DateEdit::focusInEvent(QFocusEvent *e)
{
    const bool typing = isModified();
    // A click that brings the focus selects the whole date once the
    // button is up (the press would put the cursor inside it).
    selectonrelease_ = e->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(e);
    // Changes the display picture for the edit picture on entry. Text still being typed is kept,
    // and coming back from a popup or another window is no new entry.
    if (committing_ && !typing && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        showText();
    // The whole date is selected, so the digits typed next replace it.
    selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent *e)
{
    // The base class goes first because it can emit editingFinished: the commit this triggers must
    // read the typed text before the display picture replaces it.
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
    // Holds for one click, so a later click into text being typed places the cursor as usual.
    selectonrelease_ = false;
}

void DateEdit::keyPressEvent(QKeyEvent *e)
{
    // Arrow keys on the numeric keypad carry this modifier and should count like the others.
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
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier && !isReadOnly() &&
        kind_ != Kind::Time) {
        // A day on or back from the date typed (or shown), at its time.
        QDateTime v;
        QString message;
        if (typedOrHeld(v, message)) {
            // An empty box starts at today rather than a day beside it. Otherwise the step crosses
            // months: Up on 28-02-2027 gives 01-03-2027.
            if (!v.isValid())
                v = QDateTime(QDate::currentDate(), time_);
            else
                v = v.addDays(e->key() == Qt::Key_Up ? 1 : -1);
            const QDate d = v.date();
            if ((!min_.isValid() || d >= min_) && (!max_.isValid() || d <= max_))
                setText(format(v, false));
            // setText clears the flag, so it is set again here; without it commit would take the
            // stepped date for the box's own text and never store it.
            setModified(true);
            selectAll();
        }
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QCalendarWidget *DateEdit::calendarWidget()
{
    // Built on first use and owned by the box.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        auto take = [this](const QDate &d) {
            calendar_->hide();
            if (isReadOnly())
                return;
            // The time typed (or held) stays.
            QDateTime typed;
            QString message;
            if (!typedOrHeld(typed, message) || !typed.isValid())
                typed = dateTime();
            setText(format(QDateTime(d, typed.isValid() ? typed.time() : time_), false));
            setModified(true);
            setFocus(Qt::PopupFocusReason);
            // The picked day takes the same way as a typed one, so the range check and the edited
            // signals apply to it too.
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
    if (isReadOnly() || !isEnabled() || kind_ == Kind::Time)
        return;
    QCalendarWidget *c = calendarWidget();
    QDateTime typed;
    QString message;
    QDate d;
    // Opens on the day typed if it reads, else on the day held, else on today.
    if (typedOrHeld(typed, message) && typed.isValid())
        d = typed.date();
    else
        d = date_.isValid() ? date_ : QDate::currentDate();
    // The calendar is limited when both bounds are set; with a single bound, a day beyond it is
    // turned down by commit.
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
