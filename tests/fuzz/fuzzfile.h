#pragma once
// The input as a file of its own (the readers of SQLite files take a name).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zfuzz {

inline QString writeinput(const QByteArray &bytes, const char *name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile::remove(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace zfuzz
