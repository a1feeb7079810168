#pragma once
// The login window: the connection settings of the local or the hosted
// server, the user's name and password, the company database; it starts
// the session and opens the user's start-up window.
#include "app/childform.h"

#include <memory>

namespace Ui {
class tfrmloginfo;
}
namespace kit {
class StatFile;
}
struct tloginsettings;
struct tloginsession;
class tfrmoptionsfo;

// True after a login through the hosted-server settings.
extern bool hostedconnection;

// Puts a started session into the shared data module as a successful login
// leaves it: the user, its rights, the working date, the company, and the
// user's and company's datasets with the lookups. Throws when the datasets
// do not open (the caller then closes the session).
void applysession(tfrmoptionsfo &options, const tloginsession &session);

class tfrmloginfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmloginfo(QWidget *parent = nullptr);
    ~tfrmloginfo() override;

    void updatelang() override;
    void frmloginfo_onloaded();
    // Returns true when the session started.
    bool btnlogin_onexecute();
    void btncreate_onexecute();
    void btntest_execute();
    void wdatabase_onbeforedropdown();
    void dbhosting_change();
    void showhostingconf_change();
    void closeform() override;
    // The theme chosen in wskin becomes the options' theme and is applied.
    void wskin_ondataentered();
    // The theme hint: its creator and version.
    QString wskin_onshowhint() const;

    tloginsettings settings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void runstartupentry();
    // The focus on the first field that needs input.
    void firstfocus();

    std::unique_ptr<Ui::tfrmloginfo> ui_;
    kit::StatFile *tstatfile1 = nullptr;
    // The server account that creates company databases, when the state
    // file names one (section "createdb", key "adminuser"): the wizard
    // starts with it instead of the company user.
    QString createdbadmin_;
};
