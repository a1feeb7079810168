/*
 * Looks up a fixed interface text by number in one of two parallel tables, one English and one
 * Indonesian. The one-argument form asks the language store for the current text language and
 * passes it to the two-argument form, which checks the index, picks the table and converts the
 * UTF-8 bytes to a QString. Nothing is cached, so a language change shows at the next call, but a
 * caller that keeps the returned string has to ask again.
 */
#include "dataentry/dbtoolstext.h"

#include "app/langtexts.h"

namespace {

// The position in the table is the key: entry n must be the text of the dbtoolstextindex constant
// with value n, so dbt_close = 7 reads "&Close". Inserting or removing a line in the middle would
// shift the texts after it without a compile error. New texts go at the end, together with a new
// constant, a higher dbtoolstextcount and an entry in the Indonesian table. One entry too many
// fails to compile; one too few leaves a null pointer, which fromUtf8 turns into an empty text.
const char *const englishtexts[dbtoolstextcount] = {
    "&OK",                                   // 0
    "Find &Next",                            // 1
    "Find &Previous",                        // 2
    "&Find",                                 // 3
    "Compared field",                        // 4
    "Use Filte&r",                           // 5
    "&Remove Filter",                        // 6
    "&Close",                                // 7
    "Field t&o find",                        // 8
    "Field t&o filter",                      // 9
    "&Operand",                              // 10
    "Field &Value",                          // 11
    "Field Value &1",                        // 12
    "Field Value &2",                        // 13
    "Value is true",                         // 14
    "Data not found!",                       // 15
    "Data not found again!",                 // 16
    "For operand [LIKE] is for data text only, you can use wilcard *, ex : *abc, abc*xyz, abc*, etc.", // 17
    "equal",                                 // 18
    "not equal",                             // 19
    "greater than",                          // 20
    "greater than or equal",                 // 21
    "less than",                             // 22
    "less than or equal",                    // 23
    "like criteria (with wilcards)",         // 24
    "between 2 values",                      // 25
    "&All",                                  // 26
    "&Up",                                   // 27
    "&Down",                                 // 28
    "Find Record",                           // 29
    "Filter Record",                         // 30
    "Confirmation",                          // 31
    "Delete this record?",                   // 32
    "Save changes?",                         // 33
    "Cancel changes?",                       // 34
    "Edit record?",                          // 35
    "&Day",                                  // 36
    "&Month",                                // 37
    "&Year",                                 // 38
    "First",                                 // 39
    "Last",                                  // 40
    "Eksport/Import to CSV",                 // 41
    "CSV Filename",                          // 42
    "&Open",                                 // 43
    "CSV Data",                              // 44
    "Column Matching",                       // 45
    "CSV Column",                            // 46
    "Database Field",                        // 47
    "Import &Active Row",                    // 48
    "Import &All Row",                       // 49
    "Import Fr&om Active Row",               // 50
    "Export &Active Row",                    // 51
    "Export &All Row",                       // 52
    "Export Fr&om Active Row",               // 53
    "De&limiter",                            // 54
    "Columns to be exported",                // 55
    "Export?",                               // 56
    "Data not found, find in another page?", // 57
    "Clear bef&ore import",                  // 58
    "Are you sure to delete all record before import from CSV file?", // 59
    "Search Options",                        // 60
    "Case &sensitive",                       // 61
    "Partial search&ing",                    // 62
    "F&rom front only",                      // 63
    "&From all letters",                     // 64
};

// This table runs in step with the English one, entry by entry. The ampersand marks the letter
// that Qt uses with Alt on buttons and labels, and it is chosen per language: entry 7 is Alt+C as
// "&Close" and Alt+T as "&Tutup". When a text changes, its letter should be compared with the
// other texts shown in the same dialog, because two equal letters make Qt move the focus between
// them instead of pressing the button.
const char *const indonesiantexts[dbtoolstextcount] = {
    "&OK",                                   // 0
    "Cari Se&sudah",                         // 1
    "Cari Se&belum",                         // 2
    "&Cari",                                 // 3
    "Field pembanding",                      // 4
    "Pakai &Filter",                         // 5
    "&Hapus Filter",                         // 6
    "&Tutup",                                // 7
    "Field yang &dicari",                    // 8
    "Field yang &disaring",                  // 9
    "&Operan",                               // 10
    "&Nilai Field",                          // 11
    "Nilai Field &1",                        // 12
    "Nilai Field &2",                        // 13
    "Nilai benar",                           // 14
    "Data tidak ditemukan",                  // 15
    "Data tidak ditemukan lagi!",            // 16
    "Untuk operan [LIKE] adalah untuk data text saja, anda dapat menggunakan wilcard *, seperti : *abc, abc*xyz, abc*, etc.", // 17
    "sama dengan",                           // 18
    "tidak sama dengan",                     // 19
    "lebih besar dari",                      // 20
    "lebih besar atau sama dengan",          // 21
    "lebih kecil dari",                      // 22
    "lebih kecil atau sama dengan",          // 23
    "seperti kriteria (dengan wilcard)",     // 24
    "antara 2 nilai",                        // 25
    "&Semua",                                // 26
    "&Naik",                                 // 27
    "&Turun",                                // 28
    "Mencari Record",                        // 29
    "Menyaring Record",                      // 30
    "Konfirmasi",                            // 31
    "Hapus record ini?",                     // 32
    "Simpan data?",                          // 33
    "Batalkan data?",                        // 34
    "Rubah data?",                           // 35
    "Ha&ri",                                 // 36
    "&Bulan",                                // 37
    "T&ahun",                                // 38
    "Awal",                                  // 39
    "Akhir",                                 // 40
    "Ekspor/Impor ke CSV",                   // 41
    "Nama File CSV",                         // 42
    "&Buka",                                 // 43
    "Data CSV",                              // 44
    "Pasangan Kolom",                        // 45
    "Kolom CSV",                             // 46
    "Field Database",                        // 47
    "Impor Baris &Aktif",                    // 48
    "Impor &Semua Baris",                    // 49
    "Impor Da&ri Baris Aktif",               // 50
    "Ekspor Baris &Aktif",                   // 51
    "Ekspor &Semua Baris",                   // 52
    "Ekspor Da&ri Baris Aktif",              // 53
    "Pe&misah",                              // 54
    "Kolom yang akan diekspor",              // 55
    "Ekspor?",                               // 56
    "Data tidak ditemukan, cari di halaman lain?", // 57
    "Kosongkan seb&elum impor",              // 58
    "Apakah anda yakin akan menghapus data sebelum impor dari file CSV?", // 59
    "Opsi Pencarian",                        // 60
    "Beda huruf &kapital",                   // 61
    "Pencarian seb&agian",                   // 62
    "Da&ri depan saja",                      // 63
    "Dari se&mua huruf",                     // 64
};

} // namespace

// The two languages share one index, so a caller can compare a shown text with both versions, for
// instance dbtoolstext(3, "en") giving "&Find" and dbtoolstext(3, "id") giving "&Cari". The
// ampersand is part of the result and has to be there on both sides of such a comparison.
QString dbtoolstext(int index, const QString &langid)
{
    // Valid indexes run from 0 to dbtoolstextcount - 1, now 64. The test comes before either table
    // is read, so -1 or 65 gives an empty string instead of a read past the array.
    if (index < 0 || index >= dbtoolstextcount)
        return {};
    // The code must match exactly, in lower case: "ID" or "id_ID" falls through to the empty
    // result.
    if (langid == QLatin1String("id"))
        return QString::fromUtf8(indonesiantexts[index]);
    if (langid == QLatin1String("en"))
        return QString::fromUtf8(englishtexts[index]);
    // There is no fallback to English. A caller that wants one has to test for an empty string,
    // which also stands for a bad index.
    return {};
}

// Callers that only show a text use this form. The language is read at each call, so a window has
// to ask for its texts again after a switch.
QString dbtoolstext(int index)
{
    return dbtoolstext(index, tlangtexts::instance().textlanguage());
}
