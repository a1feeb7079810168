#pragma once
#include <QString>
#include <QStringList>

namespace kit {

// Asynchronous sounds through a command-line player found on the machine
// (paplay, pw-play, aplay, ...), started without a shell. A new sound cuts
// the previous one short. Without a player, or with sounds switched off,
// nothing is played.
class SoundPlayer {
public:
    static SoundPlayer &instance();

    // Plays a sound file; nothing for an empty name or a missing file.
    void playfile(const QString &file);
    // Plays a named sound of the freedesktop sound theme ("bell",
    // "dialog-warning", ...): the first existing file in the theme folders.
    void playthemesound(const QString &name);

    // Player program and its leading arguments; empty: look one up.
    void setplayer(const QString &program, const QStringList &args = {});
    void setenabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Folders searched for theme sounds.
    void setthemedirs(const QStringList &dirs) { themedirs_ = dirs; }
    QString findthemesound(const QString &name) const;

    // What the last call started (program and arguments); for tests.
    QStringList lastcommand() const { return last_; }

private:
    SoundPlayer();
    bool resolveplayer();

    QString program_;
    QStringList args_;
    bool resolved_ = false;
    bool enabled_ = true;
    QStringList themedirs_;
    QStringList last_;
    qint64 lastpid_ = 0;
};

} // namespace kit
