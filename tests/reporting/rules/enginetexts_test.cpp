// The engine's English and Indonesian texts and the language switch.
#include "reporting/rules/kelvoengtexts.h"
#include "tests/reporting/rules/rulestestutil.h"

#include <gtest/gtest.h>

using namespace rules;

namespace {
// The selected language is held by the engine and not by an object of the test. The destructor
// therefore puts English back on each way out of the test, also when a failed ASSERT_TRUE leaves
// it early, so that tests running later still read English messages.
struct LanguageGuard {
    ~LanguageGuard() { setenginelanguage("en"); }
};
}  // namespace

TEST(EngineTexts, LanguagesAndSwitching)
{
    LanguageGuard guard;
    EXPECT_EQ(enginelanguage(), "en");
    const struct {
        int index;
        const char *en;
        const char *id;
    } cases[] = {
        {0, "Line too long", "Baris sangat panjang"},
        {3, "Division by zero", "Pembagian dengan nol "},
        {7, "Unknown identifier: ", "Persamaan tidak dikenal: "},
        {125, "Type conversion error", "Type conversion error"},
        {5, "Type conversion error", "Konversi type salah"},
        {189, "Syntax is correct!", "Rumus benar!"},
        {322, "Class of report component not found : ", "Class dari komponen report tidak ditemukan : "},
        {136, "Condition is a boolean expression, if it's true the \n first parameter is executed, else the second is executed",
         "Condition is a boolean expression, if it's true the \n first parameter is executed, else the second is executed"},
        {381, "Print text as &graphic", "Print teks sebagai &gambar"},
    };
    // Each row switches the language twice, so a text is looked up anew after every switch. Rows
    // 125 and 5 read alike in English and differ in Indonesian, where 125 keeps its English text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(setenginelanguage("en"));
        EXPECT_EQ(engtext(c.index).toStdString(), c.en);
        ASSERT_TRUE(setenginelanguage("id"));
        EXPECT_EQ(engtext(c.index).toStdString(), c.id);
    }
    // A language without a list keeps the one selected before.
    EXPECT_FALSE(setenginelanguage("fr"));
    // The loop ended with "id", so that is what the refused "fr" must leave. An index beyond the
    // texts, such as 9999, gives an empty text and no error.
    EXPECT_EQ(enginelanguage(), "id");
    EXPECT_EQ(engtext(4), "Perintah salah");
    EXPECT_EQ(engtext(9999), "");
    // Messages follow the language at the moment they are made.
    EXPECT_EQ(rulestest::evalError("1+abc").section("\r\n", 0, 0), "Persamaan tidak dikenal: abc 'abc'");
    setenginelanguage("en");
    EXPECT_EQ(rulestest::evalError("1+abc").section("\r\n", 0, 0), "Unknown identifier: abc 'abc'");
}
