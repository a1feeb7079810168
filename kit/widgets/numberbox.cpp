/*
 * Screens keystrokes for a numeric box as they come and puts off the decision on the number
 * itself: validate() only turns away impossible characters, while take() decides when focus leaves
 * or Return is pressed. edited_ says that typing still waits for that decision, and held_ keeps
 * the number from before it, to which take() on a refusal and drop() both return. Text these
 * methods write into the line edit themselves goes in behind a signal blocker, so the spin box
 * does not read it as input.
 */
#include "kit/widgets/numberbox.h"

#include "kit/application.h"
#include "kit/text/format.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <optional>

namespace kit {

NumberBox::NumberBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

NumberBox *NumberBox::whole(QWidget *parent, int least, int greatest)
{
    auto *b = new NumberBox(parent);
    b->setDecimals(0);
    b->setRange(least, greatest);
    return b;
}

QValidator::State NumberBox::validate(QString &input, int &) const
{
    if (input == textFromValue(value()))
        return QValidator::Acceptable;
    const bool fractions = decimals() > 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char16_t c = input[i].unicode();
        if ((c >= u'0' && c <= u'9') || c == u' ' || c == u'+')
            continue;
        if (fractions && (c == u'.' || c == u',' || c == u'e' || c == u'E'))
            continue;
        // A minus after an exponent mark is let in even where the minimum is 0: in "1e-3" it
        // follows the e.
        const bool exponent = fractions && i > 0 && (input[i - 1] == u'e' || input[i - 1] == u'E');
        if (c == u'-' && (minimum() < 0 || exponent))
            continue;
        return QValidator::Invalid;
    }
    try {
        const std::optional<double> v = parseTypedFloat(input);
        if (v && *v >= minimum() && *v <= maximum())
            return QValidator::Acceptable;
    } catch (const FormatError &) {
        // refused with its message when the box is left
    }
    // A number out of range is kept as unfinished, not refused: in a box from 10 to 99 the 5 of 57
    // must get through.
    return QValidator::Intermediate;
}

double NumberBox::valueFromText(const QString &text) const
{
    if (text == textFromValue(value()))
        return value();
    try {
        if (const std::optional<double> v = parseTypedFloat(text))
            return *v;
    } catch (const FormatError &) {
    }
    return value();
}

QString NumberBox::textFromValue(double v) const
{
    QString picture = isGroupSeparatorShown() && !hasFocus() ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals() > 0)
        picture += QLatin1Char('.') + QString(decimals(), QLatin1Char('0'));
    return formatFloat(v, picture);
}

void NumberBox::focusInEvent(QFocusEvent *e)
{
    // Coming back from a menu or a refusal, edited_ is still set: held_ must keep the older number
    // and the typed text must stay.
    if (!edited_) {
        held_ = value();
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(textFromValue(value()));
    }
    QDoubleSpinBox::focusInEvent(e);
}

void NumberBox::focusOutEvent(QFocusEvent *e)
{
    if (edited_) {
        // the keyboard lent to a message or a menu for a while: the typing waits
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
            // QWidget's handler, because the spin box's own would interpret the half-typed text on
            // losing focus.
            QWidget::focusOutEvent(e);
            return;
        }
        QWidget *now = QApplication::focusWidget();
        if (!now || !isVisible() || now->window() != window()) {
            drop();
        } else if (!take()) {
            // back once the focus has settled where it went
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && edited_) {
                    setFocus(Qt::OtherFocusReason);
                    lineEdit()->selectAll();
                }
            });
            return;
        }
    }
    QDoubleSpinBox::focusOutEvent(e);
}

void NumberBox::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && edited_ && !take()) {
        e->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

void NumberBox::hideEvent(QHideEvent *e)
{
    drop();
    QDoubleSpinBox::hideEvent(e);
}

bool NumberBox::take()
{
    const QString typed = lineEdit()->displayText();
    QString refusal;
    std::optional<double> v;
    try {
        v = parseTypedFloat(typed);
    } catch (const FormatError &e) {
        refusal = e.message();
    }
    // v empty without an exception means there was no number to read; that is no refusal, and
    // held_ is set again below.
    if (refusal.isEmpty() && v && (*v < minimum() || *v > maximum())) {
        const QString range = decimals() > 0 ? QStringLiteral("#,##0.") + QString(decimals(), QLatin1Char('#'))
                                             : QStringLiteral("#,##0");
        refusal = QStringLiteral("%1 is not between %2 and %3")
                      .arg(typed.trimmed(), formatFloat(minimum(), range), formatFloat(maximum(), range));
    }
    if (refusal.isEmpty()) {
        edited_ = false;
        setValue(v ? *v : held_);
        // Read back from the box, which rounds to its decimals: 1.239 with two decimals is held as
        // 1.24.
        held_ = value();
        return true;
    }
    // what was taken while the digits were typed goes back
    setValue(held_);
    {
        // setValue() has just rewritten the text, so the refused one goes back in after it;
        // edited_ stays true and the next Return or loss of focus tries again.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typed);
    }
    lineEdit()->selectAll();
    Application::showerror(refusal);
    return false;
}

void NumberBox::drop()
{
    if (!edited_)
        return;
    edited_ = false;
    setValue(held_);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromValue(value()));
}

} // namespace kit
