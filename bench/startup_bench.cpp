// Start to the login window: the program is run with --check-login (as the
// start-up test runs it, in a folder of its own with a copy of the shipped
// data) and timed from the start of the process to the line it prints when
// its login window is shown. Runs alternate with nothing else; the median
// and the fastest of the runs are printed (aim: below 200 ms).
//   build/bench/startup_bench [runs]   (ZOMREL_PROGRAM names another build of the program)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString program = qEnvironmentVariableIsEmpty("ZOMREL_PROGRAM") ? build + QStringLiteral("/bin/zomrel")
                                                                           : qEnvironmentVariable("ZOMREL_PROGRAM");
    const QString data = build + QStringLiteral("/data");
    QTemporaryDir work;
    // a copy of the program beside a copy of its data uses that data
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), data + QStringLiteral("/."), program, work.path()});
    if (!copy.waitForFinished() || copy.exitCode() != 0) {
        std::fprintf(stderr, "cannot copy %s and its data\n", qPrintable(program));
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        QElapsedTimer t;
        t.start();
        p.start(work.path() + QStringLiteral("/zomrel"), {QStringLiteral("--check-login")});
        QByteArray out;
        double at = -1;
        while (p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            if (out.contains("login window:")) {
                at = double(t.nsecsElapsed()) / 1e6;
                break;
            }
        }
        p.waitForFinished(30000);
        if (at < 0) {
            std::fprintf(stderr, "no login window: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        ms.push_back(at);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start to login window over %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", runs,
                ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
