#pragma once
// The shared data module connected to a fresh company database, with the
// state files in a folder of the test and message boxes answered by the
// test, as the find and selection dialogs need it.
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "support/templatedb.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ztest {

class FinderTest : public CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Fixture rows leave the account columns empty.
        raw().exec("set foreign_key_checks=0");
        kit::SoundPlayer::instance().setenabled(false);
        kit::setapppath(dir.path());
        loadbuiltinlanguage();
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return QMessageBox::Ok;
        });
        options = std::make_unique<tfrmoptionsfo>();
        frmoptionsfo = options.get();
        options->frmoptionsfo_onloaded();
        const auto &p = serverParams();
        options->wmysql.HostName = QString::fromStdString(p.host);
        options->wmysql.port = p.port;
        options->wmysql.UserName = QString::fromStdString(p.user);
        options->wmysql.Password = QString::fromStdString(p.password);
        options->wmysql.DatabaseName = QString::fromStdString(dbname());
        options->wmysql.CharSet = QStringLiteral("utf8");
        options->wmysql.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
        options->wmysql.open();
    }
    void TearDown() override
    {
        cleanup();
        options->wmysql.close();
        frmoptionsfo = nullptr;
        options.reset();
        kit::setdialoghook({});
        kit::setapppath({});
        CompanyDbTest::TearDown();
    }
    // Frees what the test made on the shared module before it goes.
    virtual void cleanup() {}

    void setrights(const QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> &rights)
    {
        options->setuserrights(rights);
    }

    QTemporaryDir dir;
    std::unique_ptr<tfrmoptionsfo> options;
    QStringList messages;
};

// The values of one column of a dataset, in its order.
inline QStringList columnvalues(kit::DataSet *ds, const QString &field)
{
    QStringList out;
    if (!ds->active())
        return out;
    const kit::Bookmark b = ds->bookmark();
    ds->first();
    while (!ds->eof()) {
        out << ds->fieldByName(field)->asString();
        ds->next();
    }
    if (b)
        ds->gotoBookmark(b);
    return out;
}

} // namespace ztest
