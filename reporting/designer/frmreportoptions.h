// The designer's options dialog: grid display, snapping, grid size and the
// measure unit, edited on copies and applied only on OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;

namespace kelvo {

class tfrmreportoptionsfo : public QDialog
{
    Q_OBJECT
public:
    explicit tfrmreportoptionsfo(QWidget *parent = nullptr);

    QTabWidget *ttabwidget1;
    QCheckBox *cshowgrid;
    QCheckBox *csnap;
    QDoubleSpinBox *cgridx;
    QDoubleSpinBox *cgridy;
    QComboBox *cunits;
    QPushButton *btnok;
    QPushButton *btncancel;
};

}  // namespace kelvo
