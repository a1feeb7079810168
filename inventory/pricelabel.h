#pragma once
// Price labels through a printer command file, without a window: the
// placeholders a file may use ("|" datasource "." field "|", any letter
// case), the file filled for one label, and the printing of a list of labels
// by a program started with its own argument list (no shell: "[filename]"
// stands for the label file as one argument). The label file lives in a
// private temporary folder that is removed afterwards.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The placeholders of datasources and their fields: "|ds.field|" each.
QStringList labelplaceholders(const std::vector<std::pair<QString, QStringList>> &sources);

// The printer command file filled for one label: the text is split at
// every "|"; a piece that forms a listed placeholder (compared without
// regard to case) becomes value(datasource, field) in 8-bit text, every
// other piece stays as it is; the "|" themselves are left out.
QByteArray filllabel(const QByteArray &templatetext, const QStringList &placeholders,
                     const std::function<QString(const QString &datasource, const QString &field)> &value);

// The program and arguments of a print command: split as the process
// runner splits parameter texts, each "[filename]" in an argument replaced
// by the label file's path (a path with blanks stays one argument).
// Empty program when the command is empty.
struct tlabelcommand {
    QString program;
    QStringList arguments;
};
tlabelcommand labelcommand(const QString &command, const QString &filename);
// The command a new window starts with: the file as a raw job of the
// default printer.
inline const char *defaultlabelcommand() { return "lp -o raw [filename]"; }

struct tlabelprintresult {
    bool ok = true;
    int runs = 0;
    QString error; // why it stopped: an unreadable file, a program that failed
};
// Runs one program, waiting for its end; an empty text when it succeeded,
// else why not. The default runs it through kit::ProcessRunner.
using tlabelrunner = std::function<QString(const tlabelcommand &)>;
tlabelrunner processlabelrunner();
// Prints `rows` labels: reads the printer command file (unreadable: nothing
// runs, the error says why), then for each row the filled text (filled(row,
// template text); empty: the row is skipped) is written to the label file
// and the command run `copies` times. Stops at the first failing run.
tlabelprintresult printlabels(const QString &templatefile, const QString &command, int copies, int rows,
                              const std::function<QByteArray(int row, const QByteArray &templatetext)> &filled,
                              const tlabelrunner &runner = processlabelrunner());
