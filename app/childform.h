#pragma once
#include "kit/widgets/dockform.h"

#include <QPointer>

class QAbstractButton;

class tdockform;
// A window variable: the process-wide holder of one window instance. It
// empties itself when the window is freed.
using twindowvar = QPointer<tdockform>;

// The protocol every child window follows: its caption comes from a "cap_"
// key, activating it puts its caption into the main window's title, closing
// it removes its Window-menu entry, and its close command asks first.
class tdockform : public kit::DockForm {
    Q_OBJECT
public:
    explicit tdockform(QWidget *parent = nullptr);

    // The variable this window was opened into (set by showmdichild).
    void setwindowvar(twindowvar *var) { windowvar_ = var; }
    twindowvar *windowvar() const { return windowvar_; }

    // Sets the window's texts from the current language.
    virtual void updatelang();
    // The close command of the window's button bar: asks "str_closeform".
    virtual void closeform();

protected:
    void setcaptionkey(const QString &key);
    // Binds a button to a shared action (actok, actclose, ...): the action's
    // key works anywhere in the window, also while it is shown modally, and
    // clicks the button.
    void bindactionbutton(QAbstractButton *button, const QString &sharedname);
    void onactivate() override;
    void onclose() override;

private:
    twindowvar *windowvar_ = nullptr;
    QString captionkey_;
};
