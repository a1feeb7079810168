#pragma once
// Editing a language file: its texts per table, in id order, and its
// language id. Only texts and the id change; keys are never added, renamed
// or removed. Every change is written and committed at once.
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace kit {
class SqliteDatabase;
}

// The four text tables, in page order, and the longest text of each.
inline constexpr const char *languagetables[4] = {"captions", "labels", "strings", "hints"};
inline constexpr int languagetextmax[4] = {100, 200, 200, 200};

// The language ids the editor offers, with their names.
const QList<QPair<QString, QString>> &languagecodes();

struct tlanguagetext {
    QString id, text;
};

class tlanguageeditfile {
public:
    // Opens an existing file for reading and writing (raises the SQLite error).
    explicit tlanguageeditfile(const QString &path);
    ~tlanguageeditfile();

    std::vector<tlanguagetext> texts(int table) const;
    QString langid() const;
    // Replaces the text of an existing key; raises when the key is not in
    // the table (nothing is written then).
    void settext(int table, const QString &id, const QString &text);
    void setlangid(const QString &code);

private:
    std::unique_ptr<kit::SqliteDatabase> db_;
};
