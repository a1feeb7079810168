#pragma once
// The logged-in user changes their own password.
#include "app/childform.h"

#include <memory>

namespace Ui {
class tfrmchangepasswordfo;
}

class tfrmchangepasswordfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmchangepasswordfo(QWidget *parent = nullptr);
    ~tfrmchangepasswordfo() override;
    void updatelang() override;
    void woldpassword_ondataentered();
    // Returns true when the password was changed.
    bool btnok_onexecute();

private:
    std::unique_ptr<Ui::tfrmchangepasswordfo> ui_;
};
