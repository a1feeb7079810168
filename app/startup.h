#pragma once
#include <QString>

// The skin chosen in config/config.sta: the lower-cased value of section
// "skintype" key "value"; "smooth-blue" when the file or the key is
// missing; empty when the file exists without that section.
QString readskinname();

namespace kit {
class tqvskin;
}
class tfrmoptionsfo;

// Loads the configured theme into the skin and switches the skin on (the
// program body does this before any window exists). An empty name leaves
// the skin off. A theme that cannot be read (damaged file, a bad picture)
// leaves the skin off with its first values, so the program starts with
// the default look; the text returned then tells the user what happened
// (empty when all went well).
QString startskin(kit::tqvskin &skin, const QString &name);

// Loads a theme file chosen in the options or on the login window into the
// skin and switches it on. On failure the skin stays off with its first
// values and the user is told why; false then.
bool applythemefile(kit::tqvskin &skin, const QString &themefile);

// Hooks the skin into the options window's theme buttons.
void connectskin(tfrmoptionsfo &options, kit::tqvskin &skin);
