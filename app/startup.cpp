#include "app/startup.h"

#include "kit/apppath.h"
#include "kit/statdata.h"

#include <QFileInfo>

QString readskinname()
{
    const QString path = kit::apppath() + QStringLiteral("config/config.sta");
    if (!QFileInfo::exists(path))
        return QStringLiteral("smooth-blue");
    kit::StatData data;
    data.load(path);
    if (!data.hasSection(QStringLiteral("skintype")))
        return {};
    return data.section(QStringLiteral("skintype"))
        .readText(QStringLiteral("value"), QStringLiteral("smooth-blue"))
        .toLower();
}
