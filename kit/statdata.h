#pragma once
// The state-file text: what every ".sta" and ".thm" file holds.
//
//   [section]
//   key=value
//   arraykey=3
//    element 0
//    element 1
//    element 2
//
// - A section starts with a line "[" name "]"; the lines after it up to the
//   next section belong to it. Sections are looked up by name, keys by name
//   within their section; order does not matter to the reader. The writer
//   keeps the order in which sections and keys were first written.
// - A value line is the key, "=" and the value. The key is taken without the
//   spaces around it; the value is everything after the first "=", spaces
//   included. A line that begins with a space is an array element (below),
//   never a key.
// - Integers and colours: signed decimal text of a 32-bit value (a colour is
//   its 32 bits read as a signed number, so 0x80000001 is -2147483647).
//   64-bit integers: signed decimal. Booleans: "0" or "1". Reals: decimal with
//   a "." whatever the locale, the shortest text that reads back exactly.
// - Texts: the text as it stands. A text that holds a control character
//   (a line break, a tab, ...) or begins with '"' is written between double
//   quotes with the escapes \\ \" \n \r \t and \xHH for the other control
//   characters. On reading, a value that begins and ends with '"' and holds
//   only those escapes is unquoted; any other value is the text as it stands.
//   Plain texts, Windows paths with backslashes included, stay unchanged.
// - Sets: "[" member names joined by "," without spaces "]"; "[]" is empty.
// - Arrays: the key line holds the number of elements; one line per element
//   follows, a space and the element (integers, reals or texts as above).
//   A count that does not read, fewer element lines than the count, or an
//   element that does not read gives the array's default as a whole; element
//   lines beyond the count are ignored.
// - Binary values and images: upper-case hexadecimal text, two digits per
//   byte, no separators; images are stored as PNG.
// - The file is UTF-8 with "\n" line ends ("\r\n" is read as well).
//
// Damage never stops a reader: lines that fit none of the forms above (and
// value lines before the first section) are skipped; a value that does not
// read as the asked type gives the caller's default. A repeated section
// continues the first one; a repeated key replaces the earlier value.
// Writing goes to a temporary file in the same folder that is flushed to disk
// and renamed over the target, so the file is always either old or new.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kit {

// A state file that could not be written; the text names the file.
class StatFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StatSection {
public:
    explicit StatSection(const QString &name = {});

    const QString &name() const { return name_; }
    bool contains(const QString &key) const { return index_.contains(key); }
    bool isEmpty() const { return entries_.empty(); }
    QStringList keys() const;
    void remove(const QString &key);
    void clear();

    // Readers: the default when the key is missing or its value does not read.
    QString readText(const QString &key, const QString &def = {}) const;
    qint32 readInt(const QString &key, qint32 def = 0) const;
    qint64 readInt64(const QString &key, qint64 def = 0) const;
    quint32 readColor(const QString &key, quint32 def) const;
    bool readBool(const QString &key, bool def = false) const;
    double readReal(const QString &key, double def = 0) const;
    QStringList readSet(const QString &key, const QStringList &def = {}) const;
    QList<qint32> readIntArray(const QString &key, const QList<qint32> &def = {}) const;
    QList<double> readRealArray(const QString &key, const QList<double> &def = {}) const;
    QStringList readTextArray(const QString &key, const QStringList &def = {}) const;
    // *valid (when given) is false when the key is present but its text is
    // not hexadecimal, or, for images, not a PNG picture; callers that must
    // refuse such a file raise their own error.
    QByteArray readBinary(const QString &key, const QByteArray &def = {}, bool *valid = nullptr) const;
    QImage readImage(const QString &key, const QImage &def = {}, bool *valid = nullptr) const;
    // The value text as it stands in the file (no unquoting); def when missing.
    QString readRaw(const QString &key, const QString &def = {}) const;

    // Writers: replace the value of an existing key in place, else append.
    // A key must be non-empty, without "=" or control characters, and not
    // begin with a space or "["; otherwise std::invalid_argument.
    void writeText(const QString &key, const QString &value);
    void writeInt(const QString &key, qint32 value);
    void writeInt64(const QString &key, qint64 value);
    void writeColor(const QString &key, quint32 value);
    void writeBool(const QString &key, bool value);
    void writeReal(const QString &key, double value);
    // Members must be non-empty, without ",", "]", "[" or control characters.
    void writeSet(const QString &key, const QStringList &members);
    void writeIntArray(const QString &key, const QList<qint32> &values);
    void writeRealArray(const QString &key, const QList<double> &values);
    void writeTextArray(const QString &key, const QStringList &values);
    void writeBinary(const QString &key, const QByteArray &bytes);
    // An image that cannot be encoded raises std::runtime_error.
    void writeImage(const QString &key, const QImage &image);

private:
    friend class StatData;
    struct Entry {
        QString key;
        QString value;
        QStringList elements; // the lines after the key line, leading space removed
    };
    const Entry *find(const QString &key) const;
    Entry &put(const QString &key, const QString &value);
    // The first `count` element lines when the value is a count and enough
    // lines follow; false otherwise.
    bool arrayElements(const QString &key, QStringList &out) const;

    QString name_;
    std::vector<Entry> entries_;
    QHash<QString, int> index_;
};

class StatData {
public:
    StatData() = default;
    StatData(const StatData &other);
    StatData &operator=(const StatData &other);
    StatData(StatData &&) noexcept = default;
    StatData &operator=(StatData &&) noexcept = default;

    // Replaces the contents with the file's. A missing or unreadable file
    // leaves the data empty and returns false; damaged lines are skipped.
    bool load(const QString &path);
    // Replaces the contents with the given text.
    void parse(const QByteArray &text);
    QByteArray toText() const;
    // Writes the file atomically (see above); the folder must exist.
    // Raises StatFileError naming the file; the old file is then untouched.
    void save(const QString &path) const;

    bool isEmpty() const { return sections_.empty(); }
    void clear();
    bool hasSection(const QString &name) const { return index_.contains(name); }
    QStringList sectionNames() const;
    // The named section; an empty one when it does not exist.
    const StatSection &section(const QString &name) const;
    // The named section, appended when it does not exist. A name must be
    // non-empty, without control characters or surrounding spaces, else
    // std::invalid_argument. The reference stays valid until the section is
    // removed or the data cleared, reloaded or assigned.
    StatSection &addSection(const QString &name);
    void removeSection(const QString &name);

private:
    StatSection &sectionForRead(const QString &name);
    std::vector<std::unique_ptr<StatSection>> sections_;
    QHash<QString, StatSection *> index_;
};

// Upper-case hexadecimal text of bytes, and back (false on odd length or a
// character that is not a hexadecimal digit).
QString toHexText(const QByteArray &bytes);
bool fromHexText(const QString &text, QByteArray &bytes);

} // namespace kit
