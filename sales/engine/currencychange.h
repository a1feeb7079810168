#pragma once
// Whether a sales document may go over to another currency: not while it
// has lines, whose prices are in the currency they were entered in (their
// amounts would be read as the new currency's). The window then shows
// "str_currencywithlines" and keeps the currency.
#include <QString>

class tsalesdocmodule;

bool maychangecurrency(tsalesdocmodule &doc, const QString &to);
