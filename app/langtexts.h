#pragma once
// The program's visible texts: four tables of keyed texts (captions,
// labels, strings, hints) of the current language, and the language id.
#include <QHash>
#include <QString>

enum class texttable { captions, labels, strings, hints };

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

    // Parses the text source format (see data/lang/*.txt) into the tables;
    // returns the language id of its [common] section ("" when none).
    // Throws std::runtime_error naming the line on a malformed line.
    QString loadsource(const QString &text);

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
