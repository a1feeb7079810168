#pragma once
// The built-in texts of the data-entry tools: the button bar, its
// confirmation questions and its find, filter and export/import dialogs
// take their texts from these two tables instead of the language files, so
// they work with any language file, also one that lacks their keys.
#include <QString>

// Indexes of the texts (callers pass these constants).
enum dbtoolstextindex : int {
    dbt_ok = 0,
    dbt_findnext = 1,
    dbt_findprevious = 2,
    dbt_find = 3,
    dbt_comparedfield = 4,
    dbt_usefilter = 5,
    dbt_removefilter = 6,
    dbt_close = 7,
    dbt_fieldtofind = 8,
    dbt_fieldtofilter = 9,
    dbt_operand = 10,
    dbt_fieldvalue = 11,
    dbt_fieldvalue1 = 12,
    dbt_fieldvalue2 = 13,
    dbt_valueistrue = 14,
    dbt_datanotfound = 15,
    dbt_datanotfoundagain = 16,
    dbt_likehint = 17,
    dbt_opequal = 18,
    dbt_opnotequal = 19,
    dbt_opgreater = 20,
    dbt_opgreaterequal = 21,
    dbt_opless = 22,
    dbt_oplessequal = 23,
    dbt_oplike = 24,
    dbt_opbetween = 25,
    dbt_all = 26,
    dbt_up = 27,
    dbt_down = 28,
    dbt_findrecord = 29,
    dbt_filterrecord = 30,
    dbt_confirmation = 31,
    dbt_deleterecord = 32,
    dbt_savechanges = 33,
    dbt_cancelchanges = 34,
    dbt_editrecord = 35,
    dbt_day = 36,
    dbt_month = 37,
    dbt_year = 38,
    dbt_first = 39,
    dbt_last = 40,
    dbt_eximcaption = 41,
    dbt_csvfilename = 42,
    dbt_open = 43,
    dbt_csvdata = 44,
    dbt_columnmatching = 45,
    dbt_csvcolumn = 46,
    dbt_databasefield = 47,
    dbt_importactiverow = 48,
    dbt_importallrow = 49,
    dbt_importfromactiverow = 50,
    dbt_exportactiverow = 51,
    dbt_exportallrow = 52,
    dbt_exportfromactiverow = 53,
    dbt_delimiter = 54,
    dbt_columnstoexport = 55,
    dbt_export = 56,
    dbt_findinanotherpage = 57,
    dbt_clearbeforeimport = 58,
    dbt_confirmclearimport = 59,
    dbt_searchoptions = 60,
    dbt_casesensitive = 61,
    dbt_partialsearching = 62,
    dbt_fromfrontonly = 63,
    dbt_fromallletters = 64,
};

constexpr int dbtoolstextcount = 65;

// The text of `index` in the table of the kit's text language: Indonesian
// for "id", English for "en", empty for any other language (and for an
// index outside the table).
QString dbtoolstext(int index);

// The same text in a given language ("en" or "id"), for callers that must
// recognise a text whatever the language.
QString dbtoolstext(int index, const QString &langid);
