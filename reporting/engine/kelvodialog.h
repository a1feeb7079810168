// The action dialog of a report run: the user picks what the run does
// (design, preview, printer, one of the file outputs) and may change the
// template file name.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

class tkelvodialogfo : public QDialog
{
    Q_OBJECT
public:
    explicit tkelvodialogfo(QWidget *parent = nullptr);

    QComboBox *cactions;
    QGroupBox *tgroupbox1;
    QLabel *cdescription;
    QLineEdit *wfilename;
    QCheckBox *showagain;
    QPushButton *btnsetting;
    QPushButton *btnok;
    QPushButton *btncancel;

    // The selected row (the print destination); -1 for none.
    int selectedaction() const;
    void selectaction(int row);

protected:
    void kelvodialogfo_oncreate();
    virtual void dialogloaded() {}
    void cactions_ondataentered();
};

}  // namespace kelvo
