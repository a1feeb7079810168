#pragma once
// The language editor: the texts of the current language file on four
// pages (captions, labels, strings, hints), its language id and the choice
// of the current language. Keys are shown to nobody and never change; a
// posted text is written to the file at once and takes effect when the
// window closes or the language is switched.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"

#include <memory>

class QComboBox;
class QTabWidget;
class tqvdbbutton;
class tlanguageeditfile;
namespace kit {
class DataSet;
class DbGrid;
class StatFile;
}

class tfrmlanguagefo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrmlanguagefo(QWidget *parent = nullptr);
    ~tfrmlanguagefo() override;

    void updatelang() override;
    // Shows the current language and opens its file.
    void frmlanguagefo_onloaded();
    // Switches the program's language to the one chosen in wlang.
    void wlang_ondataentered();
    void wintlang_ondataentered();
    void ttabwidget1_onactivepagechanged();
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    void editrecord(tqvdbbutton &) override;

    tqvdbbutton *wbuttonsdetail = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    kit::DbGrid *grids[4] = {};
    kit::DataSet *datasets[4] = {};
    QComboBox *wintlang = nullptr;
    QComboBox *wlang = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

protected:
    void onclose() override;

private:
    void opendatasets();
    std::unique_ptr<tlanguageeditfile> file_;
    bool filling_ = false;
};
