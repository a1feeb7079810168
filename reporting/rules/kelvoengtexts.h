// The engine's own texts in English ("en") and Indonesian ("id"): one list
// per language, the same index naming the same text in both.
#pragma once

#include <QString>
#include <QStringList>

namespace rules {

// Engine texts used by name in the code.
enum EngText {
    et_linetoolong = 0,
    et_expected = 1,
    et_cannotsetexpression = 2,
    et_divisionbyzero = 3,
    et_syntaxerror = 4,
    et_typeconversion = 5,
    et_invalidoperation = 6,
    et_unknownidentifier = 7,
    et_leftsideassign = 8,
    et_parenthesis = 9,
    et_cannotsetfunction = 24,
    et_cannotsetreport = 25,
    et_cannotsetconstant = 26,
    et_cannotsetfield = 27,
    et_nohelp = 29,
    et_noparams = 30,
    et_nomodel = 31,
    et_trueconstant = 32,
    et_falseconstant = 33,
    et_databasefield = 34,
    et_null = 106,
    et_typeconversion2 = 125,
    et_reportfilename = 1728,
};

// The text of the given index in the current language; an index the table
// does not hold gives an empty text.
QString engtext(int index);

// Makes the list of the given language code current; a code without a list
// leaves the current one (English right after start). Returns whether the
// code has a list.
bool setenginelanguage(const QString &code);
QString enginelanguage();

// Registers (or replaces) the list of a language code.
void registerenginetexts(const QString &code, const QStringList &texts);

}  // namespace rules
