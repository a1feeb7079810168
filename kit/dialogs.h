#pragma once
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace kit {

// Modal message and question boxes. A hook can answer them instead of the
// user (tests, scripted runs): it receives the box's kind, text and caption
// and returns the button chosen.
enum class BoxKind { Message, Question, OkCancel, YesNoCancel };

using DialogHook = std::function<QMessageBox::StandardButton(BoxKind, const QString &text, const QString &caption)>;
void setdialoghook(DialogHook hook);

// One OK button; returns QMessageBox::Ok.
// The title of a box shown without a caption of its own (the program's
// title; empty until the program sets it).
void setapplicationtitle(const QString &title);
QString applicationtitle();

QMessageBox::StandardButton messagebox(const QString &text, const QString &caption, QWidget *parent = nullptr);
// Yes and No; `defaultbutton` is Yes, No, or NoButton (no default).
// Closing the box or Escape count as No.
QMessageBox::StandardButton questionbox(const QString &text, const QString &caption,
                                        QMessageBox::StandardButton defaultbutton, QWidget *parent = nullptr);

// Yes, No and Cancel, Yes the default; returns one of them (closing the box
// or Escape is Cancel).
QMessageBox::StandardButton yesnocancelbox(const QString &text, const QString &caption, QWidget *parent = nullptr);

// OK and Cancel, `defaultbutton` (Ok or Cancel) the default; returns Ok or
// Cancel (closing is Cancel).
QMessageBox::StandardButton okcancelbox(const QString &text, const QString &caption, QWidget *parent = nullptr,
                                        QMessageBox::StandardButton defaultbutton = QMessageBox::Ok);

// The save-file box: a file name to write, or an empty text when the user
// cancelled. `filter` is a Qt name filter list ("PDF Files (*.pdf);;All
// files (*)"); a name typed without a suffix gets `defaultsuffix`. A hook can
// answer instead of the user: it receives caption and filter and returns the
// name (empty for cancel).
using SaveFileHook = std::function<QString(const QString &caption, const QString &filter)>;
void setsavefilehook(SaveFileHook hook);
QString savefilename(const QString &caption, const QString &filter, const QString &defaultsuffix = {},
                     QWidget *parent = nullptr);

} // namespace kit
