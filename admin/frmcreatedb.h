#pragma once
// The wizard that creates a company database from a template script:
// connection parameters, the template, the first user.
#include <QDialog>

#include <memory>

namespace Ui {
class tfrmcreatedbfo;
}
namespace kit {
class tmysqlconnection;
}

class tfrmcreatedbfo : public QDialog {
    Q_OBJECT
public:
    // The wizard works on `connection` (the shared one in the program).
    explicit tfrmcreatedbfo(kit::tmysqlconnection &connection, QWidget *parent = nullptr);
    ~tfrmcreatedbfo() override;

    void updatelang();
    void frmcreatedbfo_onloaded();
    void btnconnect_onexecute();
    void btnnext_onexecute();
    void btnprev_onexecute();
    void updatestatus();
    void btnfinish_onexecute();

signals:
    // Connect accepted the name: the login window's database edit takes it.
    void databaseaccepted(const QString &name);
    // The database was created: the login window takes these.
    void databasecreated(const QString &server, int port, const QString &user, const QString &password);

private:
    std::unique_ptr<Ui::tfrmcreatedbfo> ui_;
    kit::tmysqlconnection &wmysql;
};
