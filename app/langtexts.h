#pragma once
// The program's visible texts: four tables of keyed texts (captions,
// labels, strings, hints) of the current language, and the language id.
#include <QHash>
#include <QString>

#include <QList>
#include <QPair>

enum class texttable { captions, labels, strings, hints };

// The texts of one language as a text source holds them (in file order).
struct tlangsource {
    QString langid;
    QList<QPair<QString, QString>> tables[4];
};

// Parses the text source format: one text per line, "key=text", where "\n",
// "\t" and "\\" inside a text stand for a line break, a tab and a backslash;
// sections [captions], [labels], [strings], [hints] and [common] (key
// "langid") say where the lines below belong; '#' starts a comment line.
// Throws std::runtime_error naming the line on a malformed line.
tlangsource parselangsource(const QString &text);

class tlangtexts {
public:
    static tlangtexts &instance();

    QString text(texttable table, const QString &key) const;
    void settext(texttable table, const QString &key, const QString &value);
    void clear(texttable table);
    void clearall();
    int count(texttable table) const;

    // The kit's text language: "en" or "id"; empty before the first change.
    QString textlanguage() const { return textlanguage_; }
    void settextlanguage(const QString &id) { textlanguage_ = id; }

    // Loads a text source into the tables; returns its language id.
    QString loadsource(const QString &text);
    void loadtable(texttable table, const QList<QPair<QString, QString>> &rows);

private:
    QHash<QString, QString> tables_[4];
    QString textlanguage_;
};

// Text lookups; an unknown key gives an empty text.
QString getstr(const QString &key);
QString getcaption(const QString &key);
QString getlabel(const QString &key);
QString gethint(const QString &key);
// "transaction/Sales" -> "transaction/Sales-EN.kvo" (or "-ID.kvo").
QString getreportfile(const QString &name);
