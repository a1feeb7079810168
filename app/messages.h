#pragma once
// Message boxes and system sounds that every window uses.
#include <QMessageBox>
#include <QString>

class QWidget;

// Sound indices: 0 none, 1 default, 2 asterisk, 3 exclamation, 4 exit,
// 5 critical stop, 6 question, 7 start-up, 8 welcome.
void playsoundalias(int index);
void playsoundfile(const QString &file);

// Plays the sound, then shows the text with one OK button.
QMessageBox::StandardButton showmessagesound(const QString &text, const QString &caption = {}, int sound = 1);
// Plays the sound, then asks Yes/No; true exactly when Yes was chosen.
// defaultbutton: QMessageBox::Yes, QMessageBox::No, or QMessageBox::Cancel
// (no button is the default).
bool askyesnosound(const QString &text, const QString &caption, QMessageBox::StandardButton defaultbutton,
                   int sound = 6, const QString &extra = {});
