// The language editor over two language files: texts change in the file
// (keys never), the id is written at once, the list switches the language,
// and an edited text is in use after the window closed.
#include "admin/frmlanguage.h"
#include "admin/languagefile.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "support/testpaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Parses a language's text source from the source tree. A file that cannot be opened marks the
// test as failed, but the function still returns what an empty text gives.
tlangsource source(const char *file)
{
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return parselangsource(QString::fromUtf8(f.readAll()));
}

// Works on two language files written afresh into a temporary folder, so edits never reach the
// sources they are made from.
class LanguageEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything that looks for files by the application's path. QTemporaryDir
        // gives its path without a closing slash, so one is added.
        kit::setapppath(dir.path() + QStringLiteral("/"));
        QDir().mkpath(dir.path() + QStringLiteral("/lang"));
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
        writelanguagefile(path("english-standard"), source("english-standard.txt"));
        writelanguagefile(path("Indonesia"), source("Indonesia.txt"));
        kit::SoundPlayer::instance().setenabled(false);
        // Answers Yes at once, so no box can hold the test up waiting for a click.
        kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Yes; });
    }
    void TearDown() override
    {
        kit::setdialoghook({});
        kit::setapppath({});
        // The texts in use are shared by the whole process; without this the edited ones would
        // stay for the tests that follow.
        loadbuiltinlanguage();
    }
    QString path(const char *name) const { return dir.path() + "/lang/" + name + ".lang"; }
    QTemporaryDir dir;
};

TEST_F(LanguageEditorTest, OnlyExistingTextsChangeAndTheIdIsWritten)
{
    tlanguageeditfile f(path("english-standard"));
    const auto before = f.texts(2);
    ASSERT_FALSE(before.empty());
    f.settext(2, QStringLiteral("str_closeform"), QStringLiteral("Close it? 'really'"));
    // A known group with an unknown key, then an unknown group with a known key: either must throw
    // instead of adding an entry.
    EXPECT_THROW(f.settext(2, QStringLiteral("str_nosuchkey"), QStringLiteral("x")), std::exception);
    EXPECT_THROW(f.settext(7, QStringLiteral("str_closeform"), QStringLiteral("x")), std::exception);
    f.setlangid(QStringLiteral("de"));
    // Opened while f is still alive, so what it reads was written by the calls themselves and not
    // on closing.
    tlanguageeditfile again(path("english-standard"));
    const auto after = again.texts(2);
    ASSERT_EQ(after.size(), before.size()); // no key added
    for (const auto &t : after)
        if (t.id == QLatin1String("str_closeform"))
            EXPECT_EQ(t.text, QStringLiteral("Close it? 'really'"));
    EXPECT_EQ(again.langid(), QStringLiteral("de"));
}

TEST_F(LanguageEditorTest, AnEditedTextIsUsedAfterCloseAndTheListSwitchesTheLanguage)
{
    tfrmoptionsfo options;
    // The global points at a local object from here on and must be cleared before that object
    // goes, which the last line of the test does.
    frmoptionsfo = &options;
    options.setlanguage(QStringLiteral("english-standard"));
    options.loadlanguage();
    {
        tfrmlanguagefo w;
        EXPECT_EQ(w.wlang->count(), 2);
        EXPECT_EQ(w.wlang->currentText(), QStringLiteral("english-standard"));
        // Page 2 goes with datasets[2], the texts whose keys begin with str_.
        w.ttabwidget1->setCurrentIndex(2);
        kit::DataSet *strings = w.datasets[2];
        // Moves the data set to the row as well as finding it; the edit below changes the current
        // row.
        ASSERT_TRUE(strings->locate(QStringLiteral("id"), QStringLiteral("str_closeform")));
        // The key can't be edited in the grid, as the program looks its texts up by it.
        EXPECT_TRUE(strings->fieldByName(QStringLiteral("id"))->readOnly());
        w.wbuttonsdetail->doedit();
        strings->fieldByName(QStringLiteral("stringvalue"))->setAsString(QStringLiteral("Shut this window?"));
        w.wbuttonsdetail->dosave();
        // Not yet in use: texts change when the language is read again.
        EXPECT_NE(getstr(QStringLiteral("str_closeform")), QStringLiteral("Shut this window?"));

        // The other file: its texts in the grids, the window in its language.
        w.wlang->setCurrentIndex(w.wlang->findText(QStringLiteral("Indonesia")));
        w.wlang_ondataentered();
        // Taken from the window again, not through the pointer above, so the check does not rely
        // on the old data set outliving the switch.
        ASSERT_TRUE(w.datasets[2]->locate(QStringLiteral("id"), QStringLiteral("str_closeform")));
        // The grid's text comes from the file and getstr from the language in use; they agree only
        // if both have switched.
        EXPECT_EQ(w.datasets[2]->fieldByName(QStringLiteral("stringvalue"))->asString(),
                  getstr(QStringLiteral("str_closeform")));
        EXPECT_EQ(w.ttabwidget1->tabText(0), getlabel(QStringLiteral("lbl_captions")));
        // Back to the edited language before closing, since the last check reads its text.
        w.wlang->setCurrentIndex(w.wlang->findText(QStringLiteral("english-standard")));
        w.wlang_ondataentered();
        w.close();
    }
    EXPECT_EQ(getstr(QStringLiteral("str_closeform")), QStringLiteral("Shut this window?"));
    frmoptionsfo = nullptr;
}

} // namespace
