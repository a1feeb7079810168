#pragma once
// Changes the company's working date.
#include "app/childform.h"

#include <memory>

namespace Ui {
class tfrmchangedatefo;
}

class tfrmchangedatefo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmchangedatefo(QWidget *parent = nullptr);
    ~tfrmchangedatefo() override;
    void updatelang() override;
    // Returns true when the date was stored.
    bool btnok_onexecute();
    void btncancel_onexecute();

private:
    std::unique_ptr<Ui::tfrmchangedatefo> ui_;
};
