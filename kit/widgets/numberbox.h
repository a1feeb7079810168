#pragma once
// A number box bound to no field: a spin box that reads what is typed as a
// grid cell or a number editor does (parseTypedFloat: a comma or a point as
// the decimal mark, nothing of 10^15 or more), shown through the format
// engine's settings.
//
// - A key that can be no part of its number is not taken: a letter, a sign
//   where the box holds nothing below zero, a mark or an exponent in a box
//   of whole numbers.
// - Focused it shows its number without grouping, to be typed over.
// - A text that does not read as a number (too long a run of digits, two
//   marks) or reads as one outside the box's range is refused when the box
//   is left or Return is pressed in it: the message says why (the reader's
//   own, "\"%s\" is an invalid float"), the box goes back to the number it
//   held before the typing, and the refused text stays in it, selected, with
//   the focus, to be typed over. Return then goes no further (a dialog's
//   default button is not pressed).
// - The typing is dropped, with nothing said, when the window closes or
//   the box is hidden; a message or a menu taking the keyboard for a while
//   leaves it as it is.
#include <QDoubleSpinBox>

namespace kit {

class NumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr);
    // A box of whole numbers (no decimals) between least and greatest.
    static NumberBox *whole(QWidget *parent, int least, int greatest);

    // The number as an integer (for a box of whole numbers).
    int intValue() const { return qRound(value()); }
    // True while the box holds a typed text it has not taken yet (refused,
    // or not left since it was typed).
    bool typing() const { return edited_; }

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &) const override {} // nothing is mended behind the user's back

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // The typed text taken as the box's number; false when it is refused.
    bool take();
    void drop();
    double held_ = 0;
    bool edited_ = false;
};

} // namespace kit
