/*
 * Finds the data directory on first request and caches it: the program's own directory if it holds
 * config or lang, else the share directory, else a fallback.
 */
#include "kit/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace kit {
namespace {

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: read the link of this process.
    char buf[4096];
    // readlink writes no terminator, so one byte stays free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return QDir::currentPath();
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

QString withSlash(QString p)
{
    // For example, /opt/bin/../share/zomrel becomes /opt/share/zomrel/, while the root keeps its
    // single slash.
    p = QDir::cleanPath(p);
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

QString resolve()
{
    const QString dir = programDir();
    if (QDir(dir + "/config").exists() || QDir(dir + "/lang").exists())
        return withSlash(dir);
    const QString share = dir + "/../share/zomrel";
    if (QDir(share).exists())
        return withSlash(share);
#ifdef ZOMREL_STAGED_DATA_DIR
    return withSlash(QStringLiteral(ZOMREL_STAGED_DATA_DIR));
#else
    return withSlash(dir);
#endif
}

QString &stored()
{
    static QString path;
    return path;
}

} // namespace

QString apppath()
{
    QString &p = stored();
    if (p.isEmpty())
        p = resolve();
    return p;
}

void setapppath(const QString &path)
{
    // An empty path clears the cache, so the next apppath call searches again.
    stored() = path.isEmpty() ? QString() : withSlash(path);
}

} // namespace kit
