// The language chosen in the options window while an invoice window is
// open: the options window and the main menu take the new texts at once,
// the report templates follow the language's id, the open invoice window
// keeps its caption until it is closed and opened again; chosen back, the
// menu is English again.
#include "app/langtexts.h"
#include "kit/db/sqlite.h"
#include "kit/widgets/dockform.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class LanguageWalk : public ztest::ProgramWalk {
protected:
    // The language picked in the options window's chooser by the keys: Up
    // or Down in the box until it shows the language (each one passed on
    // the way is loaded as it shows).
    void choose(const char *language)
    {
        QComboBox *box = frmoptionsfo->wlang;
        for (QWidget *page = box; page && page->parentWidget(); page = page->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
                tabs && tabs->indexOf(page) >= 0 && !box->isVisible())
                clicktab(tabs, tabs->indexOf(page));
        ASSERT_TRUE(box->isVisible());
        activate(box);
        box->setFocus();
        const Qt::Key way = box->findText(Q(language)) < box->currentIndex() ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < box->count() && box->currentText() != Q(language); ++i) {
            QTest::keyClick(box, way);
            QApplication::processEvents();
        }
        ASSERT_EQ(s(box->currentText()), language);
    }
    QString menutext(const char *path) const
    {
        QAction *a = main->mainmenu()->find(Q(path));
        return a ? a->text() : QString();
    }
};

TEST_F(LanguageWalk, TheOptionsAndTheMenuChangeAtOnceAnOpenWindowWhenOpenedAgain)
{
    {
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[language]\nvalue=english-standard\n");
    }
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QPointer<tfrmsalestransfo> invoice(w);
    EXPECT_EQ(s(w->windowTitle()), "Sales Invoice");
    EXPECT_EQ(s(menutext("sales|sales")), "Sales");
    EXPECT_EQ(s(getreportfile(Q("transaction/Sales"))), "transaction/Sales-EN.kvo");

    QAction *options = main->mainmenu()->find(Q("general|options"));
    ASSERT_TRUE(options && options->isEnabled());
    options->trigger();
    QApplication::processEvents();
    auto *label = frmoptionsfo->findChild<QLabel *>(Q("lbllanglist"));
    ASSERT_NE(label, nullptr);
    const QString englishlabel = label->text();
    choose("Indonesia");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s(menutext("sales|sales")), "Penjualan");
    EXPECT_NE(s(label->text()), s(englishlabel));
    EXPECT_EQ(s(label->text()), s(getlabel(Q("lbl_langlist"))));
    EXPECT_EQ(s(getreportfile(Q("transaction/Sales"))), "transaction/Sales-ID.kvo");
    ASSERT_TRUE(invoice);
    EXPECT_EQ(s(invoice->windowTitle()), "Sales Invoice"); // the open window keeps its texts

    // closed and opened again, the invoice window is in Indonesian
    answer = QMessageBox::Yes;
    static_cast<kit::DockForm *>(invoice.data())->closeform();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(invoice && invoice->isVisible());
    auto *again = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(s(again->windowTitle()), "Faktur Penjualan");

    // English chosen back
    options->trigger();
    QApplication::processEvents();
    choose("english-standard");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s(menutext("sales|sales")), "Sales");
    EXPECT_EQ(s(label->text()), s(englishlabel));
    EXPECT_EQ(s(getreportfile(Q("transaction/Sales"))), "transaction/Sales-EN.kvo");
}

// A language file whose id is neither "en" nor "id" (an Italian one, here
// the English texts with a word of its own) brings its texts to the menu
// while the report templates stay in the language they were in: Indonesian
// after Indonesia, English after English. Each change gives the keyboard
// button the hint of switching it on, though it is on.
TEST_F(LanguageWalk, ALanguageOfAnotherIdKeepsTheTemplatesOfTheLanguageBefore)
{
    // a lang folder of the walk's own: the shipped two and the Italian one
    const QString lang = appdir.filePath(Q("lang"));
    QFile::remove(lang);
    ASSERT_TRUE(QDir().mkpath(lang));
    const QDir shipped(zomreltest::stagedPath("/lang"));
    for (const QString &f : shipped.entryList({Q("*.lang")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(f), lang + u'/' + f)) << s(f);
    const QString italian = lang + Q("/Italiano.lang");
    ASSERT_TRUE(QFile::copy(shipped.filePath(Q("english-standard.lang")), italian));
    QFile::setPermissions(italian, QFile::ReadOwner | QFile::WriteOwner);
    {
        kit::SqliteDatabase db(italian.toStdString(), kit::SqliteOpenMode::ReadWrite);
        db.execute("update common set langid = 'it'");
        db.execute("update labels set stringvalue = 'Vendite' where id = 'lbl_sales'");
    }
    {
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[language]\nvalue=english-standard\n");
    }
    start();
    ASSERT_FALSE(HasFatalFailure());
    QAction *options = main->mainmenu()->find(Q("general|options"));
    ASSERT_TRUE(options && options->isEnabled());
    options->trigger();
    QApplication::processEvents();
    ASSERT_EQ(frmoptionsfo->wlang->count(), 3);

    // the keyboard button switched on: its hint offers to switch it off
    QToolButton *keyboard = main->btnvkbd;
    ASSERT_TRUE(keyboard && keyboard->isVisible());
    activate(keyboard);
    QTest::mouseClick(keyboard, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s(keyboard->toolTip()), s(gethint(Q("hint_disabledvkbd"))));
    EXPECT_NE(keyboard->toolTip(), gethint(Q("hint_enabledvkbd")));

    // the list is Indonesia, Italiano, english-standard: from English up to
    // Italian, up to Indonesian, down to Italian again, then English
    struct tcase {
        const char *language, *menu, *templates;
    } const cases[] = {{"Italiano", "Vendite", "transaction/Sales-EN.kvo"},
                       {"Indonesia", "Penjualan", "transaction/Sales-ID.kvo"},
                       {"Italiano", "Vendite", "transaction/Sales-ID.kvo"},
                       {"english-standard", "Sales", "transaction/Sales-EN.kvo"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.language);
        choose(c.language);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(s(menutext("sales|sales")), c.menu);
        EXPECT_EQ(s(getreportfile(Q("transaction/Sales"))), c.templates);
        // a language change gives the button the hint of switching on, even
        // while the keyboard is on
        EXPECT_EQ(s(keyboard->toolTip()), s(gethint(Q("hint_enabledvkbd"))));
    }
    EXPECT_TRUE(keyboard->isChecked());
    activate(keyboard);
    QTest::mouseClick(keyboard, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(keyboard->isChecked());
}

} // namespace
