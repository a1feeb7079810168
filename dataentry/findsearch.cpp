/*
 * Turns a search text and options into query parts: a LIKE condition, its bound value and a limit.
 */
#include "dataentry/findsearch.h"

QString findpattern(const QString &findtext, const tfindoptions &options)
{
    QString p = findtext;
    // With partial and all, a\b becomes %a\\b%; with neither, just a\\b.
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    if (options.partial) {
        if (options.all)
            p.prepend(QLatin1Char('%'));
        p.append(QLatin1Char('%'));
    }
    return p;
}

QString findcondition(const QString &column, const tfindoptions &options)
{
    return column + (options.casesensitive ? QStringLiteral(" like binary :") : QStringLiteral(" like :")) +
           findparamname();
}

QString findlimit(int limit)
{
    return limit > 0 ? QStringLiteral(" limit ") + QString::number(limit) : QString();
}
