#pragma once
#include <QString>

// The skin chosen in config/config.sta: the lower-cased value of section
// "skintype" key "value"; "smooth-blue" when the file or the key is
// missing; empty when the file exists without that section.
QString readskinname();
