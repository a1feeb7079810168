/*
 * Exercises the kit's process-wide text lookup: built-in English first, then a language registered
 * as "xx" that has only some of the texts. Registering, selecting and unregistering are separate
 * steps, and a text the selected language lacks is read from English.
 */
#include "kit/stocktexts.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>

namespace {

// Registration and selection outlive a test case, so the destructor undoes both, even when the
// case ends early.
struct LanguageGuard {
    ~LanguageGuard()
    {
        kit::unregisterstocktexts("xx");
        kit::setkitlanguage("en");
    }
};

TEST(StockTexts, EnglishIsBuiltInAndOtherLanguagesFallBackToIt)
{
    LanguageGuard guard;
    EXPECT_EQ(kit::stockcaption(kit::sc_cancel), "&Cancel");
    // 0 and the count lie just outside the caption ids and give an empty text.
    EXPECT_EQ(kit::stockcaption(0), "");
    EXPECT_EQ(kit::stockcaption(kit::sc_stockcaptioncount), "");
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::Yes), "&Yes");
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::Yes, false), "Yes");
    EXPECT_EQ(kit::deleterowsquestion(1), "Delete selected row?");
    EXPECT_EQ(kit::deleterowsquestion(4), "Delete 4 selected rows?");

    kit::StockTexts xx;
    xx.captions = QStringList(kit::sc_stockcaptioncount, "x");
    // Empty for all but Ok, so No below falls back to "&No".
    xx.modalresult = [](kit::ModalResult r, bool) { return r == kit::ModalResult::Ok ? "Okay" : ""; };
    xx.deleterows = [](int n) { return QString("del %1").arg(n); };
    kit::registerstocktexts("xx", xx);
    EXPECT_EQ(kit::stockcaption(kit::sc_cancel), "&Cancel") << "registering does not switch";
    kit::setkitlanguage("xx");
    EXPECT_EQ(kit::stockcaption(kit::sc_cancel), "x");
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::Ok), "Okay");
    EXPECT_EQ(kit::modalresulttext(kit::ModalResult::No), "&No") << "a missing text falls back to English";
    EXPECT_EQ(kit::deleterowsquestion(2), "del 2");
    // Removes the texts but leaves "xx" selected; the guard later unregisters it a second time.
    kit::unregisterstocktexts("xx");
    EXPECT_EQ(kit::kitlanguage(), "xx");
    EXPECT_EQ(kit::stockcaption(kit::sc_cancel), "&Cancel") << "an unknown language reads English";
}

} // namespace
