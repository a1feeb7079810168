#pragma once
// The update window: the program's version beside the newest one the
// maker's update service names, and the change histories.
#include "app/childform.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
namespace kit {
class HttpClient;
class StatFile;
}
class tupdatecheck;

class tfrmupdatefo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmupdatefo(QWidget *parent = nullptr);
    ~tfrmupdatefo() override;

    QLabel *wversion1 = nullptr;
    QLabel *wversion2 = nullptr;
    QLabel *wdate = nullptr;
    QPushButton *tbutton1 = nullptr;
    QPushButton *tbutton2 = nullptr;
    QTableWidget *twidgetgrid1 = nullptr;
    QPushButton *btncancel = nullptr;

    void frmupdatefo_onloaded();
    void tbutton1_onexecute();
    void tbutton2_onexecute();
    void btncancel_onexecute();

    // The service's base address, kept in "./config/frmupdate.sta".
    QString baseaddress() const { return baseaddress_; }
    void setbaseaddress(const QString &a) { baseaddress_ = a; }

    // Makes the window's HTTP client (tests hand in their own).
    static std::function<std::unique_ptr<kit::HttpClient>()> &httpclientfactory();

protected:
    void onclose() override;

private:
    void showrecords(const QList<QStringList> &records);
    tupdatecheck &check();

    kit::StatFile *tstatfile1 = nullptr;
    QString baseaddress_;
    std::unique_ptr<kit::HttpClient> http_;
    std::unique_ptr<tupdatecheck> check_;
};
