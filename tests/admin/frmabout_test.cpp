#include "admin/frmabout.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/version.h"
#include "kit/dialogs.h"
#include "kit/qvanimationtext.h"
#include "kit/sound.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AboutBox, NamesTheVersionAndMovesUpward)
{
    loadbuiltinlanguage();
    tfrmaboutzomrelfo about;
    EXPECT_TRUE(tfrmaboutzomrelfo::abouttext().startsWith("Zomrel\nVersion : " + schemaversion));
    EXPECT_TRUE(tfrmaboutzomrelfo::abouttext().contains("\n\nFor " + about.wos->text() + "\n\n"));
    EXPECT_EQ(about.tanimtext1->interval(), 100000);
    EXPECT_EQ(about.tanimtext1->animationtype(), 4);
}

// The tutorial folder under the working folder: created when missing, its
// files listed by name; Play without a choice says so, a name with blanks
// is opened through a URL with "%20".
TEST(Tutorial, ListsTheFolderAndOpensTheChosenFile)
{
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    kit::SoundPlayer::instance().setenabled(false);
    QStringList messages;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Ok;
    });
    QList<QUrl> opened;
    tfrmtutorialfo::opener() = [&](const QUrl &url) {
        opened << url;
        return QString();
    };
    {
        tfrmtutorialfo empty;
        EXPECT_TRUE(QDir(work.path() + "/tutorial").exists());
        EXPECT_EQ(empty.tfilelistview1->count(), 0);
        empty.wplay->click();
        EXPECT_EQ(messages, QStringList{"Filename not selected!"});
    }
    for (const char *name : {"b lesson.pdf", "a start.mp4"}) {
        QFile f(work.path() + "/tutorial/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    tfrmtutorialfo list;
    ASSERT_EQ(list.tfilelistview1->count(), 2);
    EXPECT_EQ(list.tfilelistview1->item(0)->text().toStdString(), "a start.mp4");
    list.tfilelistview1->setCurrentRow(1);
    list.wplay->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toString(QUrl::FullyEncoded).endsWith("/tutorial/b%20lesson.pdf"));
    EXPECT_EQ(opened[0].toLocalFile(), QDir(work.path()).canonicalPath() + "/tutorial/b lesson.pdf");

    tfrmtutorialfo::opener() = [](const QUrl &) { return QString(); };
    kit::setdialoghook({});
    QDir::setCurrent(before);
}

} // namespace
