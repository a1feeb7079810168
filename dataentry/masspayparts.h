#pragma once
// What the windows that pay many rows at once lay out alike: the payment
// box beside the window's own choices, the row of buttons, the list and the
// count and sum under it. Each window keeps its choices, the list's columns
// and what the buttons do.
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVariant;
class QWidget;
namespace kit {
class SqlQuery;
}

struct tmasspayparts {
    QPushButton *btnprocess = nullptr, *btnprint = nullptr, *btnsave = nullptr, *btncancel = nullptr,
                *btncheckall = nullptr, *btnuncheckall = nullptr;
    QTableWidget *wgrid = nullptr; // five columns, whole rows selected
    QLineEdit *wcount = nullptr, *wsumbalance = nullptr;
};

// The payment box ("gbpayment"); its widgets are made with it as parent and
// put in by masspayrow().
QGroupBox *masspaybox(QWidget *owner);
// A widget of the payment box in a row of its own, named, beside its label
// ("lbl" + its name).
void masspayrow(QGroupBox *box, QWidget *widget, const char *name, int row);
// The buttons, the list and its footer under the choices in top, all laid
// out in owner; printing and saving wait for a processed list.
tmasspayparts masspaylayout(QWidget *owner, QGridLayout *top);
// The texts of the shared parts in the user's language: the payment box's
// title and labels, the total's label, the buttons.
void masspaytexts(QWidget *owner, const tmasspayparts &parts);
// A choice box filled from an open query: the shown column's text, the key
// column's value as the item's data.
void fillchoices(QComboBox *box, kit::SqlQuery *q, const char *key, const char *shown);
// The item whose data is the value (as text first) made current; none
// found changes nothing.
void choosedata(QComboBox *box, const QVariant &value);
