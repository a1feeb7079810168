#pragma once
// tfrmpdsettingsfo: one screen of the customer pole display as a grid of
// its items (name, text, width, row, column, animated, alignment) with a
// sample of the display's rows and columns that the Test button fills.
#include "pos/engine/polescreen.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class tqvpoledisplay;

class tfrmpdsettingsfo : public QDialog {
    Q_OBJECT
public:
    tfrmpdsettingsfo(tqvpoledisplay &display, const QString &definition, QWidget *parent = nullptr);
    ~tfrmpdsettingsfo() override;

    // The grid turned into a definition; false with `error` when a text
    // holds "," or ";" (they separate the fields and items).
    bool definition(QString &out, QString *error = nullptr) const;
    // Puts the grid on the current screen and shows it in the sample.
    void testscreen();
    QString sampletext() const;

    QTableWidget *wsettings = nullptr;
    QTableWidget *wsample = nullptr;
    QPushButton *btntest = nullptr, *btnok = nullptr, *tbutton2 = nullptr;

private:
    void additem(const tpditem &item);
    tqvpoledisplay &display_;
};

// Edits screen `index` of the display (selected first): on OK the screen
// takes the edited definition; true when it did.
bool editpolescreen(tqvpoledisplay &display, int index, QWidget *parent);
