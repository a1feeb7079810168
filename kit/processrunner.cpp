#include "kit/processrunner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace kit {

QStringList ProcessRunner::splitArguments(const QString &text)
{
    QStringList args;
    QString current;
    bool inArgument = false; // something (even an empty quoted part) has been seen
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'"') {
            current += u'"';
            inArgument = true;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')) {
            if (inArgument) {
                args << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        args << current;
    return args;
}

ProcessRunner::Result ProcessRunner::startDetached(const QString &program, const QStringList &arguments,
                                                   bool passStandardHandles, const QString &workingDirectory,
                                                   bool withoutWindow)
{
    Result r;
    if (program.trimmed().isEmpty()) {
        r.error = QStringLiteral("No program is given.");
        return r;
    }
    QString path = program;
    if (!program.contains(u'/')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            r.error = QStringLiteral("The program \"%1\" was not found.").arg(program);
            return r;
        }
    } else {
        const QFileInfo fi(program);
        if (!fi.exists()) {
            r.error = QStringLiteral("The program \"%1\" was not found.").arg(program);
            return r;
        }
        if (!fi.isFile() || !fi.isExecutable()) {
            r.error = QStringLiteral("The file \"%1\" is not a program that can be run.").arg(program);
            return r;
        }
    }

    QProcess p;
    p.setProgram(path);
    p.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    if (!passStandardHandles) {
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
    }
    if (withoutWindow) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
    }
    if (!p.startDetached(&r.pid)) {
        const QString why = p.errorString();
        r.error = why.isEmpty() ? QStringLiteral("The program \"%1\" could not be started.").arg(program)
                                : QStringLiteral("The program \"%1\" could not be started: %2").arg(program, why);
        return r;
    }
    r.started = true;
    return r;
}

ProcessRunner::RunResult ProcessRunner::run(const QString &program, const QStringList &arguments,
                                            const RunOptions &options)
{
    RunResult r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(options.inputFile.isEmpty() ? QProcess::nullDevice() : options.inputFile);
    p.setStandardOutputFile(options.outputFile.isEmpty() ? QProcess::nullDevice() : options.outputFile,
                            options.appendOutput ? QIODevice::Append : QIODevice::Truncate);
    p.start();
    if (!p.waitForStarted()) {
        r.error = p.errorString();
        return r;
    }
    r.started = true;
    if (options.tick) {
        QElapsedTimer clock;
        clock.start();
        const int step = std::max(1, options.tickMs);
        for (;;) {
            int wait = step;
            if (options.timeoutMs >= 0)
                wait = int(std::min<qint64>(step, std::max<qint64>(0, options.timeoutMs - clock.elapsed())));
            if (p.waitForFinished(wait)) {
                r.finished = true;
                break;
            }
            if (p.state() == QProcess::NotRunning || (options.timeoutMs >= 0 && clock.elapsed() >= options.timeoutMs))
                break;
            options.tick(p.processId());
        }
    } else
        r.finished = p.waitForFinished(options.timeoutMs);
    if (!r.finished) {
        r.error = p.errorString();
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() != QProcess::NormalExit)
        r.error = p.errorString();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errorOutput = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace kit
