/*
 * Checks the captions that dbtoolstext returns, by the current text language and by a language id
 * passed in. The first test changes the language on the shared tlangtexts instance, which is why a
 * scope object restores it after each case. The second passes the id itself and so does not depend
 * on that setting.
 */
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

// The initializer of before runs ahead of the constructor body, so it holds the old language by
// the time the new one is set.
struct LanguageScope {
    QString before = tlangtexts::instance().textlanguage();
    explicit LanguageScope(const QString &id) { tlangtexts::instance().settextlanguage(id); }
    ~LanguageScope() { tlangtexts::instance().settextlanguage(before); }
};

TEST(DbToolsText, FollowsTheTextLanguage)
{
    // An unknown or empty language id and an index just outside either end of the range, -1 or
    // dbtoolstextcount, all yield an empty text.
    struct Case {
        const char *langid;
        int index;
        const char *text;
    } cases[] = {
        {"en", dbt_deleterecord, "Delete this record?"},
        {"en", dbt_confirmation, "Confirmation"},
        {"id", dbt_deleterecord, "Hapus record ini?"},
        {"id", dbt_confirmation, "Konfirmasi"},
        {"en", dbt_first, "First"},
        {"id", dbt_first, "Awal"},
        {"id", dbt_last, "Akhir"},
        {"en", dbt_ok, "&OK"},
        {"en", dbt_fromallletters, "&From all letters"},
        {"id", dbt_findinanotherpage, "Data tidak ditemukan, cari di halaman lain?"},
        {"de", dbt_deleterecord, ""},
        {"", dbt_confirmation, ""},
        {"en", -1, ""},
        {"en", dbtoolstextcount, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.langid) + " " + std::to_string(c.index));
        LanguageScope lang(QString::fromLatin1(c.langid));
        EXPECT_EQ(dbtoolstext(c.index), QString::fromUtf8(c.text));
    }
}

// Every index has a text in both tables, and within one dialog the
// Indonesian captions never share an accelerator key.
TEST(DbToolsText, BothTablesAreComplete)
{
    for (int i = 0; i < dbtoolstextcount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(dbtoolstext(i, "en").isEmpty());
        EXPECT_FALSE(dbtoolstext(i, "id").isEmpty());
        // Either both or neither carry an accelerator.
        EXPECT_EQ(dbtoolstext(i, "en").contains('&'), dbtoolstext(i, "id").contains('&'));
    }
    // Each inner list holds captions of one dialog. dbt_close stands in both, which is fine
    // because keys need to differ only within a dialog.
    const std::vector<std::vector<int>> dialogs = {
        {dbt_findnext, dbt_findprevious, dbt_find, dbt_close, dbt_fieldtofind, dbt_fieldvalue, dbt_casesensitive,
         dbt_partialsearching, dbt_fromfrontonly, dbt_fromallletters},
        {dbt_usefilter, dbt_removefilter, dbt_close, dbt_fieldtofilter, dbt_operand, dbt_fieldvalue1, dbt_fieldvalue2,
         dbt_day, dbt_month, dbt_year},
    };
    for (const char *lang : {"id"}) {
        for (const auto &dialog : dialogs) {
            QSet<QChar> keys;
            for (int i : dialog) {
                const QString t = dbtoolstext(i, lang);
                const qsizetype amp = t.indexOf('&');
                if (amp < 0)
                    continue;
                // Case does not matter for an accelerator, so "&From" and "&from" both count as f.
                // A character must follow the &, since at() may not go past the end.
                const QChar key = t.at(amp + 1).toLower();
                SCOPED_TRACE(std::string(lang) + " " + t.toStdString());
                EXPECT_FALSE(keys.contains(key));
                keys.insert(key);
            }
        }
    }
}

} // namespace
