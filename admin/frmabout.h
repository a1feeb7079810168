#pragma once
// The about box and the tutorial list of the Help menu.
#include "app/childform.h"

#include <QUrl>

class QLabel;
class QListWidget;
class QPushButton;
namespace kit {
class tanimtext;
}

class tfrmaboutzomrelfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmaboutzomrelfo(QWidget *parent = nullptr);

    kit::tanimtext *tanimtext1 = nullptr;
    QLabel *wthemename = nullptr;
    QLabel *wthemeauthor = nullptr;
    QLabel *wthemeversion = nullptr;
    QLabel *wos = nullptr;
    QPushButton *btncancel = nullptr;

    void frmaboutzomrelfo_oncreate();
    void btncancel_onexecute();
    // The moving text: product, version, platform, slogan and maker.
    static QString abouttext();
};

class tfrmtutorialfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmtutorialfo(QWidget *parent = nullptr);

    QListWidget *tfilelistview1 = nullptr;
    QPushButton *wplay = nullptr;
    QPushButton *btncancel = nullptr;

    // "tutorial/" under the working folder, created when missing.
    static QString tutorialfolder();
    void frmtutorialfo_oncreate();
    void wplay_onexecute();
    void wclose_onexecute();
    // The address the selected file is opened by (blanks as "%20").
    static QUrl fileurl(const QString &path);

    // How a file is opened (tests replace it); returns an error text.
    static std::function<QString(const QUrl &)> &opener();
};
