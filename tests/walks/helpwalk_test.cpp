// The Help menu's about box and tutorial list, through the program: the
// about box comes up over the main window with the version and the
// theme in use and closes by its button; the tutorial window docks with the
// files of the working folder's tutorial folder by name, says so when Play
// is pressed with nothing chosen, and hands a clicked file to the desktop
// as a file URL (the desktop's own viewer is not started by the walk).
#include "admin/frmabout.h"
#include "app/frmoptions.h"
#include "kit/qvanimationtext.h"
#include "tests/walks/programwalk.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class HelpWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(appdir.path()));
    }
    void TearDown() override
    {
        tfrmtutorialfo::opener() = [](const QUrl &) { return QString(); };
        QDir::setCurrent(before);
        ProgramWalk::TearDown();
    }
    QString before;
};

// The about box over the main window: the version, the platform and the
// theme in use, closed by its button. The tutorial folder, missing, is made
// when its window opens, which lists nothing; Play without a file chosen
// says so.
TEST_F(HelpWalk, TheAboutBoxNamesTheVersionAndAMissingTutorialFolderIsMadeEmpty)
{
    start();
    QString text, theme, os;
    bool shown = false, closed = false;
    QObject looking;
    onmodal(
        [&](QWidget &modal) {
            auto *a = qobject_cast<tfrmaboutzomrelfo *>(&modal);
            if (!a)
                return false;
            shown = a->isVisible();
            text = a->tanimtext1->text();
            theme = a->wthemename->text();
            os = a->wos->text();
            QPointer<QWidget> open(a);
            activate(a->btncancel);
            QTest::mouseClick(a->btncancel, Qt::LeftButton);
            QApplication::processEvents();
            closed = !open || !open->isVisible();
            return true;
        },
        100, &looking);
    QAction *about = main->mainmenu()->find(Q("help|about"));
    ASSERT_TRUE(about && about->isEnabled());
    about->trigger();
    settle();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(text.startsWith(Q("Zomrel\nVersion : 4.5.23\n\nFor ") + os + Q("\n\n"))) << s(text);
    EXPECT_FALSE(os.isEmpty());
    EXPECT_EQ(s(theme), s(frmoptionsfo->skin()));

    // the tutorial folder, missing: made, and the list empty
    ASSERT_FALSE(QDir(Q("tutorial")).exists());
    QList<QUrl> opened;
    tfrmtutorialfo::opener() = [&](const QUrl &url) {
        opened << url;
        return QString();
    };
    auto *w = openmenu<tfrmtutorialfo>("help|tutorial");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QDir(Q("tutorial")).exists()) << "the missing folder was not made";
    EXPECT_EQ(w->tfilelistview1->count(), 0);
    messages.clear();
    activate(w->wplay);
    QTest::mouseClick(w->wplay, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{Q("Filename not selected!")});
    EXPECT_TRUE(opened.isEmpty());
    QPointer<tfrmtutorialfo> open(w);
    activate(w->btncancel);
    QTest::mouseClick(w->btncancel, Qt::LeftButton);
    settle();
    EXPECT_TRUE(!open || !open->isVisible());
}

// The files of the tutorial folder, by name; a click on one hands it to the
// desktop as a file URL with "%20" for each blank, and so does Play.
TEST_F(HelpWalk, TheTutorialListOpensTheClickedFileThroughItsURL)
{
    ASSERT_TRUE(QDir().mkpath(Q("tutorial")));
    for (const char *name : {"b lesson two.pdf", "a start.mp4"}) {
        QFile f(Q("tutorial/") + Q(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    start();
    QList<QUrl> opened;
    tfrmtutorialfo::opener() = [&](const QUrl &url) {
        opened << url;
        return QString();
    };
    auto *w = openmenu<tfrmtutorialfo>("help|tutorial");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->tfilelistview1->count(), 2);
    EXPECT_EQ(s(w->tfilelistview1->item(0)->text()), "a start.mp4");
    EXPECT_EQ(s(w->tfilelistview1->item(1)->text()), "b lesson two.pdf");
    ASSERT_TRUE(clickrow(w->tfilelistview1, Q("b lesson two.pdf")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toString(QUrl::FullyEncoded).endsWith(Q("/tutorial/b%20lesson%20two.pdf")))
        << s(opened[0].toString());
    EXPECT_EQ(s(opened[0].toLocalFile()), s(QDir::currentPath() + Q("/tutorial/b lesson two.pdf")));
    // Play on the chosen file opens it again
    QTest::mouseClick(w->wplay, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
