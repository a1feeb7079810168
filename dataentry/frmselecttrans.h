#pragma once
// Picking stock transaction kinds: the 22 kinds of stock movement, one or
// (with multiselect) several of them; the choice is the codes in list order
// joined by ";" in wselected ("1;3;99").
#include <QDialog>

#include <vector>

namespace kit {
class StatFile;
}
class QLineEdit;
class QPushButton;
class QTableWidget;

struct ttranskind {
    int code;
    const char *key; // language text of the kind's name
};
// The kinds in list order (1 to 21, then 99).
const std::vector<ttranskind> &stocktransactionkinds();

class tfrmselecttransfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmselecttransfo(QWidget *parent = nullptr);
    ~tfrmselecttransfo() override;

    QTableWidget *wgrid = nullptr; // columns: wbool1 "S", wid, wdescription
    QLineEdit *wselected = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;
    kit::StatFile *tstatfile1 = nullptr; // size and column widths
    bool multiselect = false;

    void updatelang();
    void closeform();
    void frmselecttransfo_onshow();
    // Toggles the tick of a row (multiselect) and rebuilds wselected.
    void toggle(int row);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void collect();
    bool filling_ = false;
};
