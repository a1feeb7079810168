#pragma once
// Language files: one SQLite database per language in lang/ with the tables
// captions, labels, strings, hints (id, stringvalue) and common (langid).
#include "app/langtexts.h"

#include <QString>
#include <QStringList>

// Writes a language file from a text source (replacing the file).
void writelanguagefile(const QString &path, const tlangsource &src);

// The names of the language files in apppath()/lang/ (without ".lang").
QStringList languagefiles();

// Opens lang/<name>.lang and loads its four text tables; the kit's text
// language follows its `common`.`langid` when that is "en" or "id" (any
// other id keeps the current one; on the first change of a run it becomes
// "en"). A file that cannot be opened or lacks a table raises the
// database error; the tables loaded before the failure keep their new
// texts. Returns the language id read from the file.
QString changelanguage(const QString &name);

// Loads the English texts built into the program (used when no language
// file can be opened).
void loadbuiltinlanguage();
