/*
 * Fills a printer command template once per label and hands each result to an external program
 * through a file. The template is treated as bytes cut at every bar, so text outside the
 * placeholders passes through unchanged apart from the bars. One label file is rewritten for each
 * row, so the program must have read it by the time the runner returns. The first failure ends the
 * whole job, and the result keeps the number of runs that succeeded before it.
 */
#include "inventory/pricelabel.h"

#include "kit/processrunner.h"
#include "reporting/engine/universalprinter.h"

#include <QFile>
#include <QTemporaryDir>

QStringList labelplaceholders(const std::vector<std::pair<QString, QStringList>> &sources)
{
    QStringList out;
    for (const auto &[source, fields] : sources)
        for (const QString &f : fields)
            out << QStringLiteral("|") + source + QLatin1Char('.') + f + QStringLiteral("|");
    return out;
}

QByteArray filllabel(const QByteArray &templatetext, const QStringList &placeholders,
                     const std::function<QString(const QString &, const QString &)> &value)
{
    // Same order as placeholders, so an index found here also leads to the original spelling.
    QStringList upper;
    for (const QString &p : placeholders)
        upper << p.toUpper();
    QByteArray out;
    for (const QByteArray &piece : templatetext.split('|')) {
        const QString name = QString::fromLatin1(piece);
        // The split took the bars away, so they are put back for the comparison: with |ds.price|
        // listed, A|DS.Price|B falls into three pieces and the middle one matches.
        const int at = upper.indexOf(QStringLiteral("|") + name.toUpper() + QStringLiteral("|"));
        if (at < 0 || name.isEmpty()) {
            out += piece;
            continue;
        }
        // The datasource and field as the list names them.
        const QString listed = placeholders.at(at).mid(1, placeholders.at(at).size() - 2);
        // The first dot divides, so a field name may contain a dot but a datasource name may not.
        const int dot = listed.indexOf(QLatin1Char('.'));
        out += QByteArray::fromStdString(tuniversalprinter::rawtext(value(listed.left(dot), listed.mid(dot + 1))));
    }
    return out;
}

tlabelcommand labelcommand(const QString &command, const QString &filename)
{
    QStringList parts = kit::ProcessRunner::splitArguments(command);
    tlabelcommand c;
    if (parts.isEmpty())
        return c;
    for (QString &p : parts)
        p.replace(QStringLiteral("[filename]"), filename, Qt::CaseInsensitive);
    c.program = parts.takeFirst();
    c.arguments = parts;
    return c;
}

tlabelrunner processlabelrunner()
{
    return [](const tlabelcommand &c) -> QString {
        kit::ProcessRunner::RunOptions options;
        options.timeoutMs = 120000;
        const kit::ProcessRunner::RunResult r = kit::ProcessRunner::run(c.program, c.arguments, options);
        if (r.ok())
            return {};
        // The reasons are tried in turn down to the exit code, because an empty text would count
        // as success.
        if (!r.error.isEmpty())
            return r.error;
        return r.errorOutput.trimmed().isEmpty() ? QStringLiteral("exit code %1").arg(r.exitCode)
                                                 : r.errorOutput.trimmed();
    };
}

tlabelprintresult printlabels(const QString &templatefile, const QString &command, int copies, int rows,
                              const std::function<QByteArray(int, const QByteArray &)> &filled,
                              const tlabelrunner &runner)
{
    tlabelprintresult r;
    QFile file(templatefile);
    if (templatefile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        r.ok = false;
        r.error = file.errorString();
        return r;
    }
    const QByteArray templatetext = file.readAll();
    file.close();
    QTemporaryDir work; // private to this user, removed with everything in it
    if (!work.isValid()) {
        r.ok = false;
        r.error = work.errorString();
        return r;
    }
    const QString labelfile = work.filePath(QStringLiteral("label.prn"));
    const tlabelcommand cmd = labelcommand(command, labelfile);
    if (cmd.program.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("no print command");
        return r;
    }
    for (int row = 0; row < rows; ++row) {
        const QByteArray out = filled(row, templatetext);
        if (out.isEmpty())
            continue;
        QFile label(labelfile);
        // Truncating keeps the tail of a longer label before it out of a shorter one.
        if (!label.open(QIODevice::WriteOnly | QIODevice::Truncate) || label.write(out) != out.size()) {
            r.ok = false;
            r.error = label.errorString();
            return r;
        }
        // Closed before the runs, so that buffered bytes are in the file when the program opens
        // it.
        label.close();
        for (int copy = 0; copy < copies; ++copy) {
            const QString failed = runner(cmd);
            if (!failed.isEmpty()) {
                r.ok = false;
                r.error = failed;
                return r;
            }
            ++r.runs;
        }
    }
    return r;
}
