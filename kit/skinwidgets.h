#pragma once
// Small widgets of the skin editors: a colour field that takes the kit's
// colour names ("cl_text", "$1F4E8C", or a signed number) with a swatch
// button opening the colour chooser, and a sample that paints a face.
#include "kit/qvskin.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kit {

class tcoloredit : public QWidget {
    Q_OBJECT
public:
    explicit tcoloredit(QWidget *parent = nullptr);
    quint32 value() const { return value_; }
    // Shows the value; emits no signal.
    void setvalue(quint32 c);
    QLineEdit *edit() const { return edit_; }
    QToolButton *button() const { return button_; }

signals:
    // The user entered another colour.
    void dataentered(quint32 value);

private:
    void showvalue();
    void textentered();
    void choose();
    QLineEdit *edit_;
    QToolButton *button_;
    quint32 value_ = skc::cl_default;
};

class tfacesample : public QWidget {
    Q_OBJECT
public:
    explicit tfacesample(QWidget *parent = nullptr);
    tfacetemplate face;
    QSize sizeHint() const override { return {120, 48}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace kit
