/*
 * Finds the configured skin name and loads theme files into a skin object handed in by reference.
 * Startup and the options window take the same steps: set the file name, load, then switch the
 * skin on. A load that throws goes through dropskin instead, after which startskin returns the
 * error text and applythemefile shows it.
 */
#include "app/startup.h"

#include "app/frmchangeskin.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/apppath.h"
#include "kit/qvskin.h"
#include "kit/statdata.h"

#include <QFileInfo>

QString readskinname()
{
    const QString path = kit::apppath() + QStringLiteral("config/config.sta");
    if (!QFileInfo::exists(path))
        return QStringLiteral("smooth-blue");
    kit::StatData data;
    data.load(path);
    // The empty name returned here makes startskin leave before it touches the skin.
    if (!data.hasSection(QStringLiteral("skintype")))
        return {};
    return data.section(QStringLiteral("skintype"))
        .readText(QStringLiteral("value"), QStringLiteral("smooth-blue"))
        .toLower();
}

namespace {

QString themeproblem(const QString &file, const std::exception &e)
{
    return QStringLiteral("The theme \"") + QFileInfo(file).completeBaseName()
         + QStringLiteral("\" can not be used, the program keeps its default look.\n\n") + QString::fromUtf8(e.what());
}

// A theme that failed part way leaves nothing of it behind.
void dropskin(kit::tqvskin &skin)
{
    skin.setactive(false);
    skin.resetdefaults();
    skin.updateall();
}

} // namespace

QString startskin(kit::tqvskin &skin, const QString &name)
{
    if (name.isEmpty())
        return {};
    skin.setfilename(kit::apppath() + QStringLiteral("themes/") + name + QStringLiteral(".thm"));
    try {
        skin.loadtheme();
    } catch (const std::exception &e) {
        dropskin(skin);
        return themeproblem(skin.filename(), e);
    }
    skin.setactive(true);
    return {};
}

bool applythemefile(kit::tqvskin &skin, const QString &themefile)
{
    // Off before loading, so the skin is not active while its values are being replaced.
    skin.setactive(false);
    skin.setfilename(themefile);
    try {
        skin.loadtheme();
    } catch (const std::exception &e) {
        dropskin(skin);
        showmessagesound(themeproblem(themefile, e), getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    skin.setactive(true);
    return true;
}

void connectskin(tfrmoptionsfo &options, kit::tqvskin &skin)
{
    // The callbacks hold the skin by reference, so it must outlive them. The result of
    // applythemefile can be dropped, as it has already told the user.
    options.onrevertskin = [&skin] { skin.setactive(false); };
    options.onloadtheme = [&skin](const QString &file) { applythemefile(skin, file); };
    options.onmanagetheme = [&skin] { showchangeskin(skin); };
}
