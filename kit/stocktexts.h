#pragma once
#include "kit/modalresult.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kit {

// The kit's own texts (stock captions, button texts of modal results and the
// question asked before deleting grid rows), per language code. English is
// built in; other languages are registered by the program. The language is
// process-wide.
struct StockTexts {
    // Index 1..90 in the kit's stock caption order; index 0 has no text.
    QStringList captions;
    // Per modal result: the text with its shortcut and the plain text.
    std::function<QString(ModalResult, bool withshortcut)> modalresult;
    // The question before deleting n (>= 1) selected rows.
    std::function<QString(int rows)> deleterows;
};

enum : int {
    sc_cancel = 8, sc_copy = 10, sc_cut = 11, sc_paste = 12, sc_save = 23, sc_open = 24, sc_overwrite = 28,
    sc_warning = 30, sc_error = 31, sc_all = 49, sc_confirmation = 50, sc_deleterecord = 51, sc_close = 53,
    sc_stockcaptioncount = 91
};

void registerstocktexts(const QString &language, const StockTexts &texts);
void unregisterstocktexts(const QString &language);
// Switches the kit's language; an unregistered code falls back to English.
void setkitlanguage(const QString &language);
QString kitlanguage();

QString stockcaption(int index);
QString modalresulttext(ModalResult result, bool withshortcut = true);
QString deleterowsquestion(int rows);

} // namespace kit
