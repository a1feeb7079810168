#pragma once
// Delimited text files as the export and import dialog writes and reads
// them: one record per row, the first row holding the column names,
// entries joined by a delimiter. An entry holding the delimiter, a double
// quote or a line break is enclosed in double quotes with each quote
// written twice, so any text comes back as it went out.
//
// Reading is strict: a file that is not text (control characters outside
// quoted entries), a quoted entry that is not
// closed or a row whose number of entries differs from the first row is
// refused with the number of the row (the first row is row 1, as a
// spreadsheet counts them).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// A refused file or value; the text is meant for the user.
class teximerror : public std::runtime_error {
public:
    explicit teximerror(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// "Row 4 of the file: " + what.
QString csvrowerror(int row, const QString &what);

// Delimiters of the dialog's choices: tab, ";", ",", "-", "|".
QChar delimiterofindex(int index);

// One entry as written: quoted when it holds the delimiter, a double
// quote, a control character other than tab (CR, LF, form feed, ESC ...),
// or begins with a blank (which a reader skips).
QString csventry(const QString &value, QChar delimiter);
// The entries joined by the delimiter, ended by CR LF; a row of one empty
// entry is written as "" so that it is not an empty line.
QString csvline(const QStringList &entries, QChar delimiter);

// The text of a file in a code page: "UTF-8" (a leading byte-order mark
// is dropped) or any code page the system's iconv knows ("CP1252",
// "ISO-8859-1", "CP437" ...). A byte sequence that is not valid in the
// code page refuses the file with the row where it was found. Control
// characters are left to parsecsv, which knows the entries' quoting.
QString decodetextfile(const QByteArray &bytes, const QString &codepage);

// The code pages offered for import files, UTF-8 first.
QStringList importcodepages();

struct tcsvtable {
    QStringList columns;            // the first row
    std::vector<QStringList> rows;  // the rows after it
    std::vector<int> rownumbers;    // the file row of each (the first row is 1)
};

// Parses a text into rows. Blanks before an entry are skipped; a quoted
// entry runs to the quote that is followed by the delimiter, a line break
// or the end of the text, a doubled quote inside stands for one, and line
// breaks inside it belong to the entry. Empty lines are skipped (a line of
// "" is a row of one empty entry). A control character other than tab (a
// NUL among them) outside a quoted entry refuses the text naming the row
// that holds it.
tcsvtable parsecsv(const QString &text, QChar delimiter);

// Reads and parses a file; a file that cannot be read is refused naming it.
tcsvtable readcsvfile(const QString &filename, QChar delimiter, const QString &codepage);
