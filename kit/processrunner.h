#pragma once
// Starting external programs without a shell: the program and each of its
// arguments are handed to the operating system as they are, so nothing in a
// parameter text is expanded, redirected or chained.

#include <QString>
#include <QStringList>

#include <functional>

namespace kit {

class ProcessRunner {
public:
    // Splits a parameter text into arguments:
    // - blanks (space, tab, line breaks) outside double quotes separate arguments;
    // - a double quote opens or closes a quoted part; blanks inside it belong to
    //   the argument, and quoted and unquoted parts that touch form one argument
    //   (a"b c"d gives ab cd); "" gives an empty argument;
    // - \" is a literal double quote, inside or outside a quoted part; every
    //   other backslash is kept as it stands (C:\dir\file stays as it is);
    // - single quotes and every other character are ordinary text;
    // - a quote left open runs to the end of the text.
    static QStringList splitArguments(const QString &text);

    struct Result {
        bool started = false;
        qint64 pid = 0;
        QString error; // why the program did not start; empty when it started
    };

    // Starts program with arguments and returns without waiting for it.
    // A program without a '/' is looked up in PATH. With passStandardHandles
    // off, the program's standard input, output and error are the null device;
    // with it on, it shares this process's. With withoutWindow on, the
    // program gets no display to open a window on (the display variables are
    // left out of its environment).
    static Result startDetached(const QString &program, const QStringList &arguments,
                                bool passStandardHandles, const QString &workingDirectory = {},
                                bool withoutWindow = false);

    // A program run to its end: its standard input read from a file (none:
    // the null device), its standard output written to a file (none: the
    // null device; appended when appendOutput), its error output collected.
    struct RunOptions {
        QString inputFile;
        QString outputFile;
        bool appendOutput = false;
        int timeoutMs = -1; // -1: no limit
        // Called about every tickMs while the program runs (a progress
        // display), with the program's process id; the limit above still
        // counts from the start.
        std::function<void(qint64 pid)> tick;
        int tickMs = 200;
    };
    struct RunResult {
        bool started = false;
        bool finished = false; // ended by itself before the time limit
        int exitCode = -1;
        QString error;       // why it did not start or finish
        QString errorOutput; // what it wrote to its standard error
        bool ok() const { return started && finished && exitCode == 0; }
    };
    static RunResult run(const QString &program, const QStringList &arguments, const RunOptions &options);
};

} // namespace kit
