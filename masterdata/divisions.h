#pragma once
#include "masterdata/masterframe.h"

class tfrmformatstringfo;

// The divisions (a tree of group divisions over the divisions that number
// documents) over the departments of the current division.
const tmasterdef &divisiondef();

class tfrmdivisionfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmdivisionfo(QWidget *parent = nullptr);
    ~tfrmdivisionfo() override;
    void updatelang() override;
    // The numbering-format composer of this window, shared by every format cell.
    tfrmformatstringfo *formatdialog();
    // Runs the composer on a format cell's text; accepted when closed with OK.
    static void composeformat(tmasterframefo &window, QString &value, bool &accepted);

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
    void newdetaildefaults(kit::DataSet &ds) override;

private:
    tfrmformatstringfo *formatdialog_ = nullptr;
};
