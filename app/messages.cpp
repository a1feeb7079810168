/*
 * Plays a theme sound by index or a sound file, and puts a sound in front of the kit's message and
 * question boxes. Both box functions go through playsoundalias, so an index outside 1 to 8 simply
 * gives a silent box.
 */
#include "app/messages.h"

#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"

namespace {

// The theme sounds that stand in for the system sounds of each index.
const char *const soundnames[] = {
    nullptr,           // 0 none
    "bell",            // 1 default beep
    "dialog-information", // 2 asterisk
    "dialog-warning",  // 3 exclamation
    "service-logout",  // 4 exit
    "dialog-error",    // 5 critical stop
    "window-question", // 6 question
    "service-login",   // 7 start-up
    "complete",        // 8 welcome
};

} // namespace

void playsoundalias(int index)
{
    // Index 0 has a null name in the table, so it must return here along with anything past the
    // last entry.
    if (index < 1 || index > 8)
        return;
    kit::SoundPlayer::instance().playthemesound(QString::fromLatin1(soundnames[index]));
}

void playsoundfile(const QString &file)
{
    if (file.isEmpty())
        return;
    QString path = file;
    // A relative name is joined straight to kit::apppath(), with no separator added.
    if (!path.startsWith('/'))
        path = kit::apppath() + path;
    kit::SoundPlayer::instance().playfile(path);
}

QMessageBox::StandardButton showmessagesound(const QString &text, const QString &caption, int sound)
{
    playsoundalias(sound);
    return kit::messagebox(text, caption);
}

bool askyesnosound(const QString &text, const QString &caption, QMessageBox::StandardButton defaultbutton,
                   int sound, const QString &)
{
    playsoundalias(sound);
    // Cancel, or any other button, becomes NoButton here.
    const QMessageBox::StandardButton def =
        (defaultbutton == QMessageBox::Yes || defaultbutton == QMessageBox::No) ? defaultbutton
                                                                                : QMessageBox::NoButton;
    return kit::questionbox(text, caption, def) == QMessageBox::Yes;
}
