#pragma once
// The users window: the application's users in a grid with the button bar,
// the rights of the current user as a tree below, and copying the rights of
// another user. Saving and deleting go through the users engine, which keeps
// the server accounts and the rows together. Passwords are never shown: the
// password box takes a new one (empty keeps the stored one).
#include "admin/userrights.h"
#include "masterdata/masterframe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

const tmasterdef &usersdef();

class tfrmusersfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmusersfo(QWidget *parent = nullptr);

    void updatelang() override;

    QTreeWidget *grid = nullptr; // the rights: caption, value
    QComboBox *wuserlist = nullptr;
    QPushButton *btncopy = nullptr;
    QCheckBox *whide = nullptr;
    QLineEdit *wpassword = nullptr;

    // The values the tree now shows (right id -> value).
    QHash<QString, QString> rightvalues() const;
    // Sets one right's value in the tree (as typed into its cell) and puts
    // the user row into edit mode.
    void setrightvalue(const QString &id, const QString &value);
    // A double click on a right's value: yes/no rights toggle, others open
    // their picker.
    void rightdoubleclicked(const QString &id);
    // Copies the rights of the user chosen in wuserlist into the tree.
    void btncopy_onexecute();
    void whide_onchange();

    void recordbeforedelete(tqvdbbutton &bar) override;
    void cancelrecord(tqvdbbutton &bar) override;

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
    void afterpost(kit::DataSet &ds) override;

private:
    void loadtree(const QHash<QString, QString> &values);
    void loadcurrent();
    void filluserlist();
    void reload(const QString &id);
    void showpicker(QTreeWidgetItem *item);
    std::vector<trightrule> rules_;
    bool loading_ = false;
};
