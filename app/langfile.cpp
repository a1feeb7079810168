/*
 * Keeps a language's texts in an SQLite file and moves them between that file and the shared
 * tlangtexts object. writelanguagefile turns a parsed source into a database, languagefiles gives
 * the names that changelanguage accepts, and changelanguage reads such a database into memory.
 * loadbuiltinlanguage fills the same tables from a compiled-in text without touching a database.
 * Each path walks the tables by index 0 to 3, so tablenames, tlangsource::tables and the texttable
 * enum must keep the same order.
 */
#include "app/langfile.h"

#include "kit/apppath.h"
#include "kit/db/sqlite.h"

#include <QDir>
#include <QFile>

namespace {

const char *const tablenames[] = {"captions", "labels", "strings", "hints"};
const int textwidths[] = {100, 200, 200, 200};

} // namespace

void writelanguagefile(const QString &path, const tlangsource &src)
{
    // The old file has to go first, because "create table" fails on a table that already exists.
    QFile::remove(path);
    kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::Create);
    kit::SqliteTransaction tr(db);
    for (int i = 0; i < 4; ++i) {
        const std::string t = tablenames[i];
        db.execute("create table " + t + " (id varchar(40) not null primary key, stringvalue varchar(" +
                   std::to_string(textwidths[i]) + "))");
        // Prepared only after its table exists, since SQLite checks a statement against the schema
        // when compiling it. For an id given twice the later text wins.
        auto ins = db.prepare("insert or replace into " + t + " (id, stringvalue) values (:id, :value)");
        for (const auto &[k, v] : src.tables[i]) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            ins.reset();
            ins.bindText(":id", k.toStdString());
            ins.bindText(":value", v.toStdString());
            ins.step();
        }
    }
    db.execute("create table common (langid varchar(10))");
    auto ins = db.prepare("insert into common (langid) values (:id)");
    ins.bindText(":id", src.langid.toStdString());
    ins.step();
    tr.commit();
}

QStringList languagefiles()
{
    QStringList out;
    const QDir dir(kit::apppath() + QStringLiteral("lang"));
    for (const QString &f : dir.entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name))
        out << f.chopped(5);
    return out;
}

QString changelanguage(const QString &name)
{
    const QString path = kit::apppath() + QStringLiteral("lang/") + name + QStringLiteral(".lang");
    if (!QFile::exists(path))
        throw kit::SqliteError(path.toStdString(), "unable to open database file", 14);
    kit::SqliteDatabase db(path.toStdString(), kit::SqliteOpenMode::ReadOnly);
    // a language being saved meanwhile (another station on the same program
    // folder) is waited for, not taken as a broken file
    db.setBusyTimeout(5000);
    auto &texts = tlangtexts::instance();
    for (int i = 0; i < 4; ++i) {
        // The columns are read by position, so id must stay first and stringvalue second in the
        // table definition. Rows are collected completely before loadtable replaces anything.
        auto q = db.prepare(std::string("select * from ") + tablenames[i] + " order by id");
        QList<QPair<QString, QString>> rows;
        while (q.step())
            rows.append({QString::fromStdString(q.columnText(0)), QString::fromStdString(q.columnText(1))});
        texts.loadtable(static_cast<texttable>(i), rows);
    }
    QString langid;
    auto q = db.prepare("select * from common");
    // With no row in common the returned id is empty and the text language stays as it was.
    if (q.step()) {
        langid = QString::fromStdString(q.columnText(0)).toLower();
        // Until a change has set it the text language is not set: the first
        // change gives an id of neither kind "en".
        if (langid == QLatin1String("en") || langid == QLatin1String("id"))
            texts.settextlanguage(langid);
        else if (texts.textlanguage().isEmpty())
            texts.settextlanguage(QStringLiteral("en"));
    }
    return langid;
}

void loadbuiltinlanguage()
{
    // Registers the resource explicitly, which Qt needs when the resource is linked in from a
    // static library.
    Q_INIT_RESOURCE(langsources);
    QFile f(QStringLiteral(":/lang/english-standard.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    auto &texts = tlangtexts::instance();
    texts.clearall();
    const tlangsource src = parselangsource(QString::fromUtf8(f.readAll()));
    for (int i = 0; i < 4; ++i)
        texts.loadtable(static_cast<texttable>(i), src.tables[i]);
    texts.settextlanguage(QStringLiteral("en"));
}
