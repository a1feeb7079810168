/*
 * Plays sounds by starting a detached command-line program, one process per sound. A theme name is
 * first turned into a file path, then playfile checks the switch, the file and the player before
 * it ends the previous process and starts the next. The player is looked up at the first sound
 * that needs it and the outcome is kept in program_, args_ and resolved_.
 */
#include "kit/sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace kit {

SoundPlayer &SoundPlayer::instance()
{
    static SoundPlayer p;
    return p;
}

SoundPlayer::SoundPlayer()
    : themedirs_{QStringLiteral("/usr/share/sounds/freedesktop/stereo"),
                 QStringLiteral("/usr/share/sounds/Yaru/stereo"),
                 QStringLiteral("/usr/share/sounds/ubuntu/stereo")}
{
}

// An empty program clears resolved_, so the next sound searches again; a given one is used without
// checking that it exists.
void SoundPlayer::setplayer(const QString &program, const QStringList &args)
{
    program_ = program;
    args_ = args;
    resolved_ = !program.isEmpty();
}

bool SoundPlayer::resolveplayer()
{
    // A failed search is remembered too: resolved_ is true with program_ empty, and later sounds
    // return here without searching the path again.
    if (resolved_)
        return !program_.isEmpty();
    resolved_ = true;
    struct Candidate {
        const char *program;
        QStringList args;
    };
    // Tried in this order, the first one found wins. The arguments come before the file name.
    const Candidate candidates[] = {
        {"pw-play", {}},
        {"paplay", {}},
        {"aplay", {QStringLiteral("-q")}},
        {"ffplay", {QStringLiteral("-nodisp"), QStringLiteral("-autoexit"), QStringLiteral("-loglevel"),
                    QStringLiteral("quiet")}},
    };
    for (const auto &c : candidates) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
        if (!found.isEmpty()) {
            program_ = found;
            args_ = c.args;
            return true;
        }
    }
    return false;
}

QString SoundPlayer::findthemesound(const QString &name) const
{
    for (const QString &dir : themedirs_) {
        // The folder outranks the extension: a .wav in the first folder is taken before an .oga in
        // the second.
        for (const char *ext : {".oga", ".ogg", ".wav"}) {
            const QString f = dir + '/' + name + QLatin1String(ext);
            if (QFileInfo::exists(f))
                return f;
        }
    }
    return {};
}

void SoundPlayer::playfile(const QString &file)
{
    if (!enabled_ || file.isEmpty() || !QFileInfo::exists(file) || !resolveplayer())
        return;
    // Zero means there is nothing to stop; kill() with pid 0 would signal this program's own
    // process group.
    if (lastpid_ > 0)
        ::kill(static_cast<pid_t>(lastpid_), SIGTERM);
    QStringList args = args_;
    args << file;
    last_ = QStringList{program_} + args;
    qint64 pid = 0;
    if (QProcess::startDetached(program_, args, QString(), &pid))
        lastpid_ = pid;
    else
        lastpid_ = 0;
}

void SoundPlayer::playthemesound(const QString &name)
{
    if (!enabled_)
        return;
    playfile(findthemesound(name));
}

} // namespace kit
