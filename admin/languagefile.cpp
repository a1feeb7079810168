/*
 * Reads and rewrites the texts and language id of a SQLite language file through one connection
 * held for the object's lifetime. Reads run as plain selects, while each setter wraps its update
 * in its own transaction and checks the changed row count before committing.
 */
#include "admin/languagefile.h"

#include "kit/db/sqlite.h"

#include <stdexcept>

namespace {

const char *tablename(int table)
{
    // SQL can't bind a table name, so it is concatenated; this check limits it to the four fixed
    // names: 3 gives "hints", 4 throws.
    if (table < 0 || table > 3)
        throw std::out_of_range("language table");
    return languagetables[table];
}

} // namespace

const QList<QPair<QString, QString>> &languagecodes()
{
    static const QList<QPair<QString, QString>> codes{
        {"en", "English"}, {"id", "Indonesia"},      {"ru", "Russian"},        {"de", "Deutch"},
        {"fr", "Francais"}, {"es", "Spanish"},       {"uz_cyr", "Uzbek-Cyrillic"}, {"zh", "Chineese"}};
    return codes;
}

tlanguageeditfile::tlanguageeditfile(const QString &path)
    : db_(std::make_unique<kit::SqliteDatabase>(path.toStdString(), kit::SqliteOpenMode::ReadWrite))
{
}

// Defined here because the header only forward-declares SqliteDatabase, and unique_ptr needs the
// complete type to delete it.
tlanguageeditfile::~tlanguageeditfile() = default;

std::vector<tlanguagetext> tlanguageeditfile::texts(int table) const
{
    std::vector<tlanguagetext> out;
    kit::SqliteStatement st = db_->prepare(std::string("select id,stringvalue from ") + tablename(table) +
                                           " order by id");
    while (st.step())
        out.push_back({QString::fromStdString(st.columnText(0)), QString::fromStdString(st.columnText(1))});
    return out;
}

QString tlanguageeditfile::langid() const
{
    kit::SqliteStatement st = db_->prepare("select langid from common");
    // An empty common table gives a null QString, not an error.
    return st.step() ? QString::fromStdString(st.columnText(0)) : QString();
}

void tlanguageeditfile::settext(int table, const QString &id, const QString &text)
{
    kit::SqliteTransaction tr(*db_);
    kit::SqliteStatement st =
        db_->prepare(std::string("update ") + tablename(table) + " set stringvalue=:text where id=:id");
    st.bindText(":text", text.toStdString());
    st.bindText(":id", id.toStdString());
    st.step();
    // SQLite counts matched rows even when the text is unchanged, so zero means the id is absent.
    // Throwing here skips the commit.
    if (db_->changes() == 0)
        throw std::runtime_error("The language file has no text \"" + id.toStdString() + "\".");
    tr.commit();
}

void tlanguageeditfile::setlangid(const QString &code)
{
    kit::SqliteTransaction tr(*db_);
    kit::SqliteStatement st = db_->prepare("update common set langid=:code");
    st.bindText(":code", code.toStdString());
    st.step();
    // The update has no where clause, so zero changes means common is empty and needs its first
    // row.
    if (db_->changes() == 0) {
        kit::SqliteStatement ins = db_->prepare("insert into common (langid) values (:code)");
        ins.bindText(":code", code.toStdString());
        ins.step();
    }
    tr.commit();
}
