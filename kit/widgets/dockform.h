#pragma once
#include "kit/modalresult.h"

#include <QWidget>

namespace kit {

// A window that lives as a tab of a DockPanel (or on its own). Closing goes
// through closeform(): the window may refuse (closequery), then onclose()
// runs, the window hides and, when freeonclose() is set (the default), it
// is deleted once control returns to the event loop.
class DockForm : public QWidget {
    Q_OBJECT
public:
    explicit DockForm(QWidget *parent = nullptr);

    // Asks the window to close. Returns false when it refused.
    bool closeform(ModalResult result = ModalResult::Closed);
    ModalResult modalresult() const { return modalresult_; }
    bool freeonclose() const { return freeonclose_; }
    void setfreeonclose(bool on) { freeonclose_ = on; }
    bool isclosed() const { return closed_; }

signals:
    void activated();
    void closed();

protected:
    // Return false to keep the window open.
    virtual bool closequery(ModalResult &result);
    // Runs after the window agreed to close, before it hides.
    virtual void onclose() {}
    // Runs when the window becomes the active tab or window.
    virtual void onactivate() {}

    void closeEvent(QCloseEvent *e) override;

private:
    friend class DockPanel;
    void notifyactivated();

    ModalResult modalresult_ = ModalResult::None;
    bool freeonclose_ = true;
    bool closed_ = false;
    bool closing_ = false;
};

} // namespace kit
