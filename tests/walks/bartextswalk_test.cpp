// The button bar's questions in the language of the language file, through
// the program: the options window's language list turned to the Indonesian
// file by the keys, F5 on a brand of the brand list asks "Hapus record
// ini?" under "Konfirmasi"; back on the English file, "Delete this
// record?" under "Confirmation". Each question shown for real and answered
// No by Escape: the brand stays. Yes by its button deletes it.
#include "app/frmoptions.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QMessageBox>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class BarTextsWalk : public ztest::ProgramWalk {
protected:
    // The options window opened from the menu and its language list turned
    // by the keys to `name`.
    void language(const char *name)
    {
        QAction *entry = main->mainmenu()->find(Q("general|options"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
        QComboBox *list = frmoptionsfo->wlang;
        ASSERT_NE(list, nullptr);
        if (!list->isVisible())
            for (QWidget *page = list; page && page->parentWidget(); page = page->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
                    tabs && tabs->indexOf(page) >= 0)
                    clicktab(tabs, tabs->indexOf(page));
        ASSERT_TRUE(list->isVisible());
        activate(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentText() != Q(name); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(s(list->currentText()), name);
    }
    // F5 on the brand `id` of the brand list: the question's text and
    // caption, answered as `yes` says.
    QString askdelete(tmasterframefo *w, const char *id, bool yes)
    {
        QString asked;
        QObject looking;
        onmodal(
            [&](QWidget &modal) {
                auto *box = qobject_cast<QMessageBox *>(&modal);
                if (!box)
                    return false;
                asked = box->text() + u'|' + box->windowTitle();
                answerbox(*box, yes);
                return true;
            },
            100, &looking);
        if (!clickrow(w->wgrid, Q(id))) {
            ADD_FAILURE() << "no brand " << id;
            return {};
        }
        activate(w);
        key(w, Qt::Key_F5);
        settle();
        return asked;
    }
};

TEST_F(BarTextsWalk, TheDeleteQuestionFollowsTheLanguageFile)
{
    start();
    realboxes(true);
    language("Indonesia");
    auto *w = openmenu<tmasterframefo>("product|brands");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(askdelete(w, "NOVA", false)), "Hapus record ini?|Konfirmasi");
    EXPECT_EQ(value("select count(*) from productbrand where id='NOVA'"), "1");
    language("english-standard");
    w = openmenu<tmasterframefo>("product|brands");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s(askdelete(w, "NOVA", false)), "Delete this record?|Confirmation");
    EXPECT_EQ(value("select count(*) from productbrand where id='NOVA'"), "1");
    askdelete(w, "NOVA", true);
    realboxes(false);
    EXPECT_EQ(value("select count(*) from productbrand where id='NOVA'"), "0") << s(messages.join(u'\n'));
}

} // namespace
