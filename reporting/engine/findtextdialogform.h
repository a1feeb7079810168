// The find dialog of the report preview: the text to look for, case and
// whole-word options and the page range, with the texts searched before.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kelvo {

// What the preview asks for and gets back.
struct findtextrequest {
    QString text;
    bool caseinsensitive = true;
    bool wholeword = false;
    bool allpages = true;
    QStringList history;
};

class tfindtextdialogfo : public QDialog
{
    Q_OBJECT
public:
    explicit tfindtextdialogfo(QWidget *parent = nullptr);

    QGroupBox *tgroupbox1;  // "Text to find"
    QComboBox *findtext;
    QCheckBox *casesensitive;
    QCheckBox *wholeword;
    QGroupBox *tgroupbox2;  // "Page Range"
    QRadioButton *currentpage;
    QRadioButton *allpage;
    QPushButton *tbutton2;
    QPushButton *cancel;

    // The controls from a request, and a request from the controls.
    void setrequest(const findtextrequest &request);
    void getrequest(findtextrequest &request) const;

protected:
    void done(int result) override;
};

// Shows the dialog for the request; true when it ended with OK (the request
// then holds the user's entries), false otherwise (the request is left
// alone).
bool findtextdialog(findtextrequest &request, QWidget *parent = nullptr);

// Answers the dialog instead of the user (tests, scripted runs); an empty
// hook shows the dialog.
using FindTextDialogHook = std::function<bool(findtextrequest &request)>;
void setfindtextdialoghook(FindTextDialogHook hook);

}  // namespace kelvo
