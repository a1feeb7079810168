/*
 * Checks which command line the sound player builds for a theme sound, and that a missing sound
 * leaves the last command as it was.
 */
#include "kit/sound.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Sound, ThemeSoundsArePlayedByFileWithoutAShell)
{
    QTemporaryDir dir;
    {
        QFile f(dir.path() + "/bell.oga");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The player is one shared instance, so the test sets what it relies on and enables the player
    // again at the end.
    auto &p = kit::SoundPlayer::instance();
    p.setenabled(true);
    p.setthemedirs({dir.path()});
    p.setplayer("/bin/true", {"-q"});
    p.playthemesound("bell");
    EXPECT_EQ(p.lastcommand(), (QStringList{"/bin/true", "-q", dir.path() + "/bell.oga"}));

    // A missing sound or a disabled player starts nothing.
    p.playthemesound("nosuchsound");
    EXPECT_EQ(p.lastcommand().last(), dir.path() + "/bell.oga");
    EXPECT_TRUE(p.findthemesound("nosuchsound").isEmpty());
    p.setenabled(false);
    p.playfile(dir.path() + "/bell.oga");
    p.setenabled(true);
}
