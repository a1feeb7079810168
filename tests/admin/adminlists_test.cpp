// The administration lists print through their own templates, in both
// languages, on a company database.
#include "admin/frmapprovement.h"
#include "admin/frmlogtransaction.h"
#include "admin/frmusers.h"
#include "masterdata/masterforms.h"
#include "masterdata/masterframe.h"
#include "support/appfixture.h"
#include "reporting/engine/kelvoreport.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

class AdminListsTest : public ztest::MasterDbTest {};

TEST_F(AdminListsTest, EachListPrintsThroughItsTemplateInBothLanguages)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    // The definitions drive the whole test: the same steps run on the class name and template name
    // that each one carries, so another list is covered by adding its definition here.
    for (const tmasterdef *d : {&usersdef(), &approvementdef(), &logtransactiondef()}) {
        SCOPED_TRACE(d->classname);
        for (const char *suffix : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + QString::fromLatin1(d->reporttemplate) +
                                      QString::fromLatin1(suffix)))
                << d->reporttemplate << suffix;
        // The language is set before the form is built, so a form made for the previous language
        // is not reused.
        for (const char *lang : {"en", "id"}) {
            SCOPED_TRACE(lang);
            tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
            std::unique_ptr<tmasterframefo> w(makemasterform(*d));
            const QString pdf = appdir.path() + QStringLiteral("/list-") + QString::fromLatin1(lang) +
                                QStringLiteral(".pdf");
            // The file name holds the language but not the list, so the second list would find the
            // PDF of the first. Without the removal, a print that wrote nothing could still pass
            // the page count.
            QFile::remove(pdf);
            EXPECT_TRUE(w->printlist(kelvo::pd_PDF, pdf));
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {pdf});
            ASSERT_TRUE(info.waitForFinished(30000));
            static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
            const auto m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
            ASSERT_TRUE(m.hasMatch()) << "no PDF written";
            EXPECT_GE(m.captured(1).toInt(), 1);
        }
    }
    // The language belongs to a shared instance that outlives this test, so it goes back to
    // English for the tests that run after it in the same process.
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

} // namespace
