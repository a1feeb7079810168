// The main window and a master-data window under each shipped theme: the
// themes look different, and text stays readable on its background. With
// ZOMREL_SCREENSHOTS set the windows are written there as pictures.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/startup.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/qvskin.h"
#include "masterdata/masterforms.h"
#include "masterdata/masterframe.h"
#include "support/screenshot.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Relative luminance as WCAG defines it: a channel of 0 to 255 is scaled to 0..1, taken out of its
// sRGB curve and weighted, green most. Black gives 0 and white gives 1.
double luminance(const QColor &c)
{
    const auto ch = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
}

// Sorting the two luminances makes the order of the arguments irrelevant, and the added 0.05 keeps
// black from dividing by zero. Black on white gives 1.05 / 0.05 = 21, two equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class SkinShots : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        ztest::CompanyDbTest::SetUp();
        QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        kit::setapppath(appdir.path() + QStringLiteral("/"));
        QDir().mkpath(appdir.path() + QStringLiteral("/themes"));
        for (const char *t : {"smooth-blue", "sandstone"})
            QFile::copy(zomreltest::stagedPath("/themes/") + QString::fromLatin1(t) + QStringLiteral(".thm"),
                        appdir.path() + QStringLiteral("/themes/") + QString::fromLatin1(t) + QStringLiteral(".thm"));
        // Boxes that go through this hook are answered Yes, so no modal dialog waits for a user
        // during the run.
        kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Yes; });
        registermasterforms();
    }
    void TearDown() override
    {
        // The hook and the application path live outside the fixture. They are emptied here, or a
        // later test in the same process would still see them, the path pointing into a deleted
        // directory.
        kit::setdialoghook({});
        kit::setapppath({});
        ztest::CompanyDbTest::TearDown();
    }
    QTemporaryDir appdir;
};

TEST_F(SkinShots, MainAndMasterWindowsUnderTwoThemes)
{
    QList<QImage> mains, masters;
    for (const char *theme : {"smooth-blue", "sandstone"}) {
        SCOPED_TRACE(theme);
        kit::tqvskin skin;
        // The skin is registered by address but lives for one pass of the loop, so it is switched
        // off and unregistered at the end of the pass, before it is destroyed.
        kit::tqvskin::setinstance(&skin);
        ASSERT_EQ(s(startskin(skin, QString::fromLatin1(theme))), "");
        // Text on its background, in the palette the theme gives.
        const QPalette p = QApplication::palette();
        // 7 and 4.5 are the WCAG contrast ratios for normal text at the levels AAA and AA.
        EXPECT_GE(contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 4.5);
        EXPECT_GE(contrast(skin.resolve(kit::skc::cl_user0 + 4, Qt::black), p.color(QPalette::Window)), 4.5);
        {
            tfrmoptionsfo options;
            // The global pointer gets a stack object and is cleared while that object still
            // exists. The inner block ends first, so the main window is destroyed while the
            // options can still be reached through the pointer.
            frmoptionsfo = &options;
            options.frmoptionsfo_oncreate();
            const auto &sp = ztest::serverParams();
            options.wmysql.HostName = QString::fromStdString(sp.host);
            options.wmysql.port = sp.port;
            options.wmysql.UserName = QString::fromStdString(sp.user);
            options.wmysql.Password = QString::fromStdString(sp.password);
            options.wmysql.DatabaseName = QString::fromStdString(dbname());
            options.wmysql.open();
            options.opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
            options.setcurrentuserid(QString::fromLatin1(ztest::templateUser()));
            {
                tmainfo w;
                w.mainfo_onloaded();
                w.resize(1000, 640);
                w.show();
                const tmasterdef *def = masterdefs().front();
                // Gives the master window some rows to show. They are deleted at the end of the
                // pass, because the second theme inserts the same three ids again.
                for (const char *id : {"01", "02", "03"})
                    raw().exec(std::string("insert into ") + def->detail.table + " (id, " + def->detail.columns.at(1).field
                               + ") values ('" + id + "', 'Sample " + id + "')");
                twindowvar var;
                w.showmdichild(
                    [def] {
                        auto *m = new tmasterframefo(*def);
                        m->create();
                        return m;
                    },
                    var);
                ASSERT_TRUE(var);
                // Lets pending layout and paint events run before the windows are grabbed.
                QApplication::processEvents();
                ztest::screenshot(&w, QStringLiteral("main-") + QString::fromLatin1(theme));
                ztest::screenshot(var.data(), QStringLiteral("master-") + QString::fromLatin1(theme));
                mains << w.grab().toImage();
                masters << var->grab().toImage();
                static_cast<kit::DockForm *>(var.data())->closeform(kit::ModalResult::Closed);
                delete var.data();
            }
            frmoptionsfo = nullptr;
        }
        raw().exec(std::string("delete from ") + masterdefs().front()->detail.table + " where id in ('01','02','03')");
        skin.setactive(false);
        kit::tqvskin::setinstance(nullptr);
    }
    // Two pictures must be there before index 1 is read. Both lists grow in the same pass, so
    // checking one covers the other; the images are then compared by their pixels.
    ASSERT_EQ(mains.size(), 2);
    EXPECT_NE(mains[0], mains[1]);
    EXPECT_NE(masters[0], masters[1]);
}

} // namespace
