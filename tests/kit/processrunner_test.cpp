/*
 * Runs real programs to check how ProcessRunner splits a command line, starts detached programs
 * and runs timed ones. A detached child hands back no output, so these tests write a small shell
 * script into a temporary folder, start it with the path of a result file as its first argument,
 * and poll until that file appears. The scripts write to a ".tmp" name and rename it at the end,
 * so a poll never reads half a result.
 */
#include "kit/processrunner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <vector>

using kit::ProcessRunner;

TEST(ProcessRunner, SplitArguments)
{
    struct Case {
        const char *name;
        QString text;
        QStringList args;
    };
    // Quotes group text but do not end an argument: in a"b c"d the blank is kept and the three
    // parts give the single argument ab cd. A backslash is dropped only in front of a double
    // quote, which keeps Windows paths whole.
    const Case cases[] = {
        {"empty", "", {}},
        {"blanks only", "  \t \n", {}},
        {"words", "-a  -b\tc", {"-a", "-b", "c"}},
        {"quoted blanks stay", "\"a; rm -rf x\" next", {"a; rm -rf x", "next"}},
        {"escaped quote", "say \\\"hi\\\"", {"say", "\"hi\""}},
        {"escaped quote inside quotes", "\"say \\\"hi\\\" now\"", {"say \"hi\" now"}},
        {"parts join", "a\"b c\"d", {"ab cd"}},
        {"empty quoted argument", "x \"\" y", {"x", "", "y"}},
        {"single quotes are text", "'a b'", {"'a", "b'"}},
        {"backslashes kept", "C:\\dir\\file.txt \\\\server", {"C:\\dir\\file.txt", "\\\\server"}},
        {"shell characters are text", "$HOME * | > `x` &&", {"$HOME", "*", "|", ">", "`x`", "&&"}},
        {"open quote runs to end", "\"a b", {"a b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcessRunner::splitArguments(c.text), c.args);
    }
}

namespace {

// Writes a shell script into dir that records its arguments; returns its path.
QString writeScript(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath("probe.sh");
    QFile f(path);
    // A null path goes back on failure. Starting an empty program name is reported as not started,
    // so the caller's ASSERT on r.started stops the test.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body);
    // Closing flushes the text and gives up the write handle; Linux can refuse to execute a file
    // that is still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

// Polls every 20 ms for up to ten seconds and returns what the first successful open yields, so
// the writer must make the file appear complete. The timeout marker then shows up in the failed
// comparison.
QByteArray waitForFile(const QString &path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.exists() && f.open(QIODevice::ReadOnly))
            return f.readAll();
        QThread::msleep(20);
    }
    return "<timeout>";
}

} // namespace

TEST(ProcessRunner, ArgumentsReachTheProgramUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each argument after the first ends with a NUL byte; the result appears at once (mv).
    const QString script = writeScript(dir, "out=\"$1\"; shift\n"
                                            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                                            "mv \"$out.tmp\" \"$out\"\n");
    const QString out = dir.filePath("args");
    // The script shifts off the first argument, the result path, and records the other six.
    const QStringList args = QStringList{out} + ProcessRunner::splitArguments(
                                                    "\"a; rm -rf x\" \"say \\\"hi\\\"\" $HOME * \"\" 'q'");
    const auto r = ProcessRunner::startDetached(script, args, false);
    ASSERT_TRUE(r.started) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    // The empty argument shows up as a lone NUL, hence the two in a row after the star. Starting
    // with a QByteArray makes each + append; a bare literal plus a char would move a pointer.
    const QByteArray expected = QByteArray("a; rm -rf x") + '\0' + "say \"hi\"" + '\0' + "$HOME" + '\0' + "*" +
                                '\0' + '\0' + "'q'" + '\0';
    EXPECT_EQ(waitForFile(out), expected);
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

TEST(ProcessRunner, StandardHandlesArePassedOnlyWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // $$ stays the process id of the script's shell even inside $(...). With /proc/self, readlink
    // would report its own output, which is the pipe of the substitution.
    const QString script = writeScript(dir, "out=\"$1\"\n"
                                            "i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2)\n"
                                            "printf '%s\\n%s\\n%s\\n' \"$i\" \"$o\" \"$e\" > \"$out.tmp\"\n"
                                            "mv \"$out.tmp\" \"$out\"\n");
    auto own = [](int fd) {
        char buf[4096];
        // readlink adds no terminating NUL, so the array is built from the returned length.
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), buf, sizeof buf);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    };
    struct Case {
        const char *name;
        bool pass;
        QByteArray expected;
    };
    const Case cases[] = {
        {"not passed", false, "/dev/null\n/dev/null\n/dev/null\n"},
        {"passed", true, own(0) + "\n" + own(1) + "\n" + own(2) + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own file name, or the second wait would at once find the first
        // result.
        const QString out = dir.filePath(QString("fds-%1").arg(c.pass));
        const auto r = ProcessRunner::startDetached(script, {out}, c.pass);
        ASSERT_TRUE(r.started) << r.error.toStdString();
        EXPECT_EQ(waitForFile(out), c.expected);
    }
}

// A program started without a window finds no display to open one on; the
// rest of its environment is the caller's.
TEST(ProcessRunner, AProgramStartedWithoutWindowGetsNoDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ${NAME-unset} without a colon prints "unset" just for a variable that does not exist. One
    // that was merely emptied would print nothing and fail the comparison.
    const QString script = writeScript(dir, "out=\"$1\"\n"
                                            "printf '%s|%s|%s\\n' \"${DISPLAY-unset}\" \"${WAYLAND_DISPLAY-unset}\" "
                                            "\"${ZTEST_KEEP-unset}\" > \"$out.tmp\"\n"
                                            "mv \"$out.tmp\" \"$out\"\n");
    const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "ZTEST_KEEP"};
    // Runs parallel to names. The optional keeps a variable that was not set apart from one that
    // was set to empty text.
    std::vector<std::optional<QByteArray>> saved;
    for (const char *n : names)
        saved.push_back(qEnvironmentVariableIsSet(n) ? std::optional<QByteArray>(qgetenv(n)) : std::nullopt);
    qputenv("DISPLAY", ":97");
    qputenv("WAYLAND_DISPLAY", "wayland-9");
    qputenv("ZTEST_KEEP", "kept");
    struct Case {
        const char *name;
        bool hide;
        QByteArray expected;
    } cases[] = {
        {"with window", false, ":97|wayland-9|kept\n"},
        {"without window", true, "unset|unset|kept\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString("env-%1").arg(c.hide));
        const auto r = ProcessRunner::startDetached(script, {out}, false, {}, c.hide);
        ASSERT_TRUE(r.started) << r.error.toStdString();
        EXPECT_EQ(waitForFile(out), c.expected);
    }
    // The variables belong to the whole test process, so later tests would otherwise see the fake
    // displays.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST(ProcessRunner, ProgramsThatCannotStartAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plain(dir.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char *name;
        QString program;
    };
    // A folder normally carries execute permission too, so the permission bits alone do not tell
    // it from a program.
    const Case cases[] = {
        {"missing path", "/nonexistent/zomrel-no-such-tool"},
        {"missing in PATH", "zomrel-no-such-tool-in-path"},
        {"not executable", dir.filePath("notes.txt")},
        {"folder", dir.path() + "/"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ProcessRunner::startDetached(c.program, {"a"}, true);
        EXPECT_FALSE(r.started);
        EXPECT_FALSE(r.error.isEmpty());
        // contains() is true for an empty text, so the check would prove nothing there.
        if (!c.program.isEmpty()) {
            EXPECT_TRUE(r.error.contains(c.program)) << r.error.toStdString();
        }
    }
}

// A run with a tick calls it while the program runs, and the time limit
// still ends a program that runs too long.
TEST(ProcessRunner, ATickRunsWhileTheProgramRunsAndTheLimitStillHolds)
{
    int ticks = 0;
    kit::ProcessRunner::RunOptions o;
    o.tickMs = 20;
    // ticks is captured by reference, so the reset before the second run reaches the callback
    // already stored in o.
    o.tick = [&](qint64 pid) {
        EXPECT_GT(pid, 0);
        ++ticks;
    };
    auto r = kit::ProcessRunner::run(QStringLiteral("sleep"), {QStringLiteral("0.3")}, o);
    EXPECT_TRUE(r.ok());
    // 300 ms at 20 ms a tick allows about 15 calls; asking for 3 leaves room for a slow machine.
    EXPECT_GE(ticks, 3);

    ticks = 0;
    o.timeoutMs = 150;
    // The limit of 150 ms ends the five second sleep early: the program did start, but it counts
    // neither as finished nor as ok.
    r = kit::ProcessRunner::run(QStringLiteral("sleep"), {QStringLiteral("5")}, o);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(r.ok());
    EXPECT_GE(ticks, 1);
}
