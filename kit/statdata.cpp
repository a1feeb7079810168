/*
 * Converts between state-file text and typed values. parse cuts the text into sections and entries
 * but keeps each value as raw text; a typed reader converts it when asked, and a typed writer
 * makes the text and stores it through put. toText joins the entries again and save carries the
 * bytes to disk. Sections and entries are each held in a vector for order and a hash for lookup,
 * and the two must be changed together. Names given by callers are checked, names found in a file
 * are not.
 */
#include "kit/statdata.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

// Only the ASCII control characters count; 0x80 and above pass as ordinary text.
bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

bool hasControl(const QString &s)
{
    for (QChar c : s)
        if (isControl(c))
            return true;
    return false;
}

// Refuses keys that parse would not give back: "=" would end the key early, a leading space would
// make the line an array element, a leading "[" could make it a section header, and outer spaces
// are trimmed away.
void checkKey(const QString &key)
{
    if (key.isEmpty() || key.contains('=') || hasControl(key) || key.front() == ' ' || key.front() == '['
        || key.back().isSpace() || key.front().isSpace())
        throw std::invalid_argument("invalid state file key \"" + key.toStdString() + "\"");
}

// parse trims the name between the brackets, so a name with outer spaces would come back as a
// different one.
void checkSectionName(const QString &name)
{
    if (name.isEmpty() || hasControl(name) || name.trimmed() != name)
        throw std::invalid_argument("invalid state file section name \"" + name.toStdString() + "\"");
}

QString quoteText(const QString &text)
{
    if (!hasControl(text) && !text.startsWith('"'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out += '"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Two digits are enough, as control characters end at 0x7F: character 1 becomes \x01
            // and 0x7F becomes \x7F.
            if (isControl(c))
                out += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, '0').toUpper();
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The text a value stands for: unquoted when it is a well-formed quoted text.
QString unquoteText(const QString &value)
{
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QString out;
    out.reserve(value.size());
    // Index of the closing quote. An escape that would need this character is incomplete, and the
    // whole value is then returned unchanged, never half decoded.
    const qsizetype end = value.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = value[i];
        if (c == '"')
            return value; // an unescaped quote inside: not ours, take it as it stands
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= end)
            return value;
        switch (value[i].unicode()) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // i stands on the x and both digits must lie before the closing quote. For \x1F they
            // give 1 * 16 + 15 = 31.
            if (i + 2 >= end)
                return value;
            const int h = hexDigit(value[i + 1]), l = hexDigit(value[i + 2]);
            if (h < 0 || l < 0)
                return value;
            out += QChar(h * 16 + l);
            i += 2;
            break;
        }
        default:
            return value;
        }
    }
    return out;
}

// Leaves out untouched on failure, which includes values outside 32 bits such as 2147483648.
bool parseInt32(const QString &s, qint32 &out)
{
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

bool parseReal(const QString &s, double &out)
{
    bool ok = false;
    const double v = s.toDouble(&ok); // QString::toDouble always reads the C locale
    if (ok)
        out = v;
    return ok;
}

// The fewest digits that read back to the same double: 0.1 is written as 0.1, not with its
// 17-digit expansion.
QString realText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

std::string errnoText(int err) { return std::strerror(err); }

[[noreturn]] void writeFailed(const QString &path, int err)
{
    throw StatFileError("Can not write state file \"" + path.toStdString() + "\": " + errnoText(err));
}

} // namespace

QString toHexText(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

bool fromHexText(const QString &text, QByteArray &bytes)
{
    if (text.size() % 2 != 0)
        return false;
    // Decoded into a local array, so bytes keeps its old content when a later digit turns out to
    // be bad. Empty text succeeds and gives zero bytes.
    QByteArray out;
    out.resize(text.size() / 2);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int h = hexDigit(text[2 * i]), l = hexDigit(text[2 * i + 1]);
        if (h < 0 || l < 0)
            return false;
        out[i] = char(h * 16 + l);
    }
    bytes = out;
    return true;
}

// ---------------------------------------------------------------- StatSection

StatSection::StatSection(const QString &name)
    : name_(name)
{
}

QStringList StatSection::keys() const
{
    QStringList out;
    out.reserve(qsizetype(entries_.size()));
    for (const Entry &e : entries_)
        out << e.key;
    return out;
}

void StatSection::remove(const QString &key)
{
    const auto it = index_.constFind(key);
    if (it == index_.constEnd())
        return;
    entries_.erase(entries_.begin() + *it);
    // Every entry behind the removed one has moved down by one, so the stored positions are
    // rebuilt.
    index_.clear();
    for (int i = 0; i < int(entries_.size()); ++i)
        index_.insert(entries_[i].key, i);
}

void StatSection::clear()
{
    entries_.clear();
    index_.clear();
}

// The pointer leads into entries_ and is valid only until the next put, remove or clear on this
// section.
const StatSection::Entry *StatSection::find(const QString &key) const
{
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &entries_[*it];
}

// Sets the value and returns the entry with no elements, ready for an array writer to append to.
// An existing key keeps its position. The key is not checked here, since parse must accept what a
// file holds. The reference ends with the next put, which may move the vector.
StatSection::Entry &StatSection::put(const QString &key, const QString &value)
{
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        Entry &e = entries_[*it];
        e.value = value;
        // Without this, the lines of an earlier array would stay below the new value and be
        // written out with it.
        e.elements.clear();
        return e;
    }
    index_.insert(key, int(entries_.size()));
    entries_.push_back(Entry{key, value, {}});
    return entries_.back();
}

QString StatSection::readRaw(const QString &key, const QString &def) const
{
    const Entry *e = find(key);
    return e ? e->value : def;
}

QString StatSection::readText(const QString &key, const QString &def) const
{
    const Entry *e = find(key);
    return e ? unquoteText(e->value) : def;
}

qint32 StatSection::readInt(const QString &key, qint32 def) const
{
    const Entry *e = find(key);
    qint32 v = def;
    return e && parseInt32(e->value, v) ? v : def;
}

qint64 StatSection::readInt64(const QString &key, qint64 def) const
{
    const Entry *e = find(key);
    if (!e)
        return def;
    bool ok = false;
    const qint64 v = e->value.toLongLong(&ok, 10);
    return ok ? v : def;
}

quint32 StatSection::readColor(const QString &key, quint32 def) const
{
    // The default passes through the signed type and back without losing bits: 0xFFFFFFFF becomes
    // -1 and returns as 0xFFFFFFFF.
    return quint32(readInt(key, qint32(def)));
}

bool StatSection::readBool(const QString &key, bool def) const
{
    const Entry *e = find(key);
    if (!e)
        return def;
    // Just the two digits are accepted; a word such as "true" gives the default.
    const QString v = e->value.trimmed();
    if (v == QLatin1String("0"))
        return false;
    if (v == QLatin1String("1"))
        return true;
    return def;
}

double StatSection::readReal(const QString &key, double def) const
{
    const Entry *e = find(key);
    double v = def;
    return e && parseReal(e->value, v) ? v : def;
}

QStringList StatSection::readSet(const QString &key, const QStringList &def) const
{
    const Entry *e = find(key);
    if (!e)
        return def;
    const QString v = e->value.trimmed();
    if (v.size() < 2 || !v.startsWith('[') || !v.endsWith(']'))
        return def;
    QStringList out;
    // Splitting the empty inside of "[]" yields one empty string; skipping empties makes that an
    // empty set, and turns "[a, ,b]" into a and b.
    for (const QString &m : v.mid(1, v.size() - 2).split(',')) {
        const QString t = m.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// A count of 0 succeeds with an empty list, so a stored empty array is told apart from a missing
// one, which gives the default. out is set only on success.
bool StatSection::arrayElements(const QString &key, QStringList &out) const
{
    const Entry *e = find(key);
    if (!e)
        return false;
    qint32 n = 0;
    if (!parseInt32(e->value, n) || n < 0 || n > e->elements.size())
        return false;
    out = e->elements.mid(0, n);
    return true;
}

QList<qint32> StatSection::readIntArray(const QString &key, const QList<qint32> &def) const
{
    QStringList lines;
    if (!arrayElements(key, lines))
        return def;
    QList<qint32> out;
    out.reserve(lines.size());
    for (const QString &l : lines) {
        qint32 v = 0;
        // One bad element drops the whole array, so a caller never gets a list with shifted or
        // missing positions.
        if (!parseInt32(l, v))
            return def;
        out << v;
    }
    return out;
}

QList<double> StatSection::readRealArray(const QString &key, const QList<double> &def) const
{
    QStringList lines;
    if (!arrayElements(key, lines))
        return def;
    QList<double> out;
    out.reserve(lines.size());
    for (const QString &l : lines) {
        double v = 0;
        if (!parseReal(l, v))
            return def;
        out << v;
    }
    return out;
}

QStringList StatSection::readTextArray(const QString &key, const QStringList &def) const
{
    QStringList lines;
    if (!arrayElements(key, lines))
        return def;
    for (QString &l : lines)
        l = unquoteText(l);
    return lines;
}

QByteArray StatSection::readBinary(const QString &key, const QByteArray &def, bool *valid) const
{
    // A missing key counts as valid and gives the default. A key with an empty value is valid as
    // well, but gives empty bytes and not the default.
    if (valid)
        *valid = true;
    const Entry *e = find(key);
    if (!e)
        return def;
    QByteArray out;
    if (!fromHexText(e->value.trimmed(), out)) {
        if (valid)
            *valid = false;
        return def;
    }
    return out;
}

QImage StatSection::readImage(const QString &key, const QImage &def, bool *valid) const
{
    bool hexOk = true;
    const QByteArray png = readBinary(key, {}, &hexOk);
    if (valid)
        *valid = hexOk;
    // An empty value is what writeImage stores for a null image. It gives the default while *valid
    // stays true.
    if (!hexOk || png.isEmpty())
        return def;
    QImage img;
    if (!img.loadFromData(png, "PNG")) {
        if (valid)
            *valid = false;
        return def;
    }
    return img;
}

void StatSection::writeText(const QString &key, const QString &value)
{
    checkKey(key);
    put(key, quoteText(value));
}

void StatSection::writeInt(const QString &key, qint32 value)
{
    checkKey(key);
    put(key, QString::number(value));
}

void StatSection::writeInt64(const QString &key, qint64 value)
{
    checkKey(key);
    put(key, QString::number(value));
}

void StatSection::writeColor(const QString &key, quint32 value) { writeInt(key, qint32(value)); }

void StatSection::writeBool(const QString &key, bool value)
{
    checkKey(key);
    put(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void StatSection::writeReal(const QString &key, double value)
{
    checkKey(key);
    put(key, realText(value));
}

void StatSection::writeSet(const QString &key, const QStringList &members)
{
    checkKey(key);
    // readSet splits at commas and trims each part, so such members would not come back unchanged.
    // The check runs before put, so a refused set leaves the old value in place.
    for (const QString &m : members)
        if (m.isEmpty() || m.contains(',') || m.contains('[') || m.contains(']') || hasControl(m)
            || m.trimmed() != m)
            throw std::invalid_argument("invalid set member \"" + m.toStdString() + "\"");
    put(key, '[' + members.join(',') + ']');
}

void StatSection::writeIntArray(const QString &key, const QList<qint32> &values)
{
    checkKey(key);
    // The key line takes the count and the elements follow: {5, -2} is stored as value "2" with
    // elements "5" and "-2".
    Entry &e = put(key, QString::number(values.size()));
    for (qint32 v : values)
        e.elements << QString::number(v);
}

void StatSection::writeRealArray(const QString &key, const QList<double> &values)
{
    checkKey(key);
    Entry &e = put(key, QString::number(values.size()));
    for (double v : values)
        e.elements << realText(v);
}

void StatSection::writeTextArray(const QString &key, const QStringList &values)
{
    checkKey(key);
    Entry &e = put(key, QString::number(values.size()));
    // Each element is quoted by itself. A raw line break inside one would otherwise split it into
    // two lines of the file.
    for (const QString &v : values)
        e.elements << quoteText(v);
}

void StatSection::writeBinary(const QString &key, const QByteArray &bytes)
{
    checkKey(key);
    put(key, toHexText(bytes));
}

void StatSection::writeImage(const QString &key, const QImage &image)
{
    checkKey(key);
    QByteArray png;
    // A null image skips the encoder and is stored as an empty value. An encoding failure throws
    // before put, so the key keeps its earlier picture.
    if (!image.isNull()) {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!image.save(&buf, "PNG"))
            throw std::runtime_error("can not encode the image of state file key \"" + key.toStdString()
                                     + "\" as PNG");
    }
    put(key, toHexText(png));
}

// ------------------------------------------------------------------- StatData

StatData::StatData(const StatData &other) { *this = other; }

StatData &StatData::operator=(const StatData &other)
{
    // Needed because clear() below would empty the source as well when an object is assigned to
    // itself.
    if (this == &other)
        return *this;
    clear();
    for (const auto &s : other.sections_) {
        // Each section is copied into a new object and the index is filled with the new addresses;
        // copying the other index would leave pointers into the other object.
        sections_.push_back(std::make_unique<StatSection>(*s));
        index_.insert(s->name(), sections_.back().get());
    }
    return *this;
}

void StatData::clear()
{
    sections_.clear();
    index_.clear();
}

QStringList StatData::sectionNames() const
{
    QStringList out;
    for (const auto &s : sections_)
        out << s->name();
    return out;
}

const StatSection &StatData::section(const QString &name) const
{
    // One shared empty section answers for all unknown names, so a chain of section and read calls
    // yields the defaults without adding anything.
    static const StatSection empty;
    const auto it = index_.constFind(name);
    return it == index_.constEnd() ? empty : **it;
}

StatSection &StatData::addSection(const QString &name)
{
    checkSectionName(name);
    return sectionForRead(name);
}

// Finds or appends without checking the name, so that odd names in a file raise no exception. The
// sections are allocated singly, so growth of the vector does not move them and references stay
// good.
StatSection &StatData::sectionForRead(const QString &name)
{
    const auto it = index_.constFind(name);
    if (it != index_.constEnd())
        return **it;
    sections_.push_back(std::make_unique<StatSection>(name));
    index_.insert(name, sections_.back().get());
    return *sections_.back();
}

void StatData::removeSection(const QString &name)
{
    const auto it = index_.find(name);
    if (it == index_.end())
        return;
    StatSection *s = *it;
    // The index entry goes first, while its pointer still leads to a live section; erasing from
    // the vector destroys the section.
    index_.erase(it);
    for (auto i = sections_.begin(); i != sections_.end(); ++i)
        if (i->get() == s) {
            sections_.erase(i);
            break;
        }
}

void StatData::parse(const QByteArray &text)
{
    clear();
    // section and last are the state carried from line to line. last points into the section's
    // vector, which put may move, so it is set anew from the result of each put and cleared at
    // each section header.
    StatSection *section = nullptr;
    StatSection::Entry *last = nullptr; // the key the element lines belong to
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1); // a byte order mark left by an editor
    for (QStringView line : QStringView(all).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A blank line is passed over without ending an array. An empty array text is a line with
        // a single space, so it is not blank and reaches the next test.
        if (line.isEmpty())
            continue;
        // Tested before anything else, so an element such as " [x]" or " a=b" is not taken for a
        // section or a key. Just one space is removed; further ones belong to the element.
        if (line.front() == u' ') {
            if (last)
                last->elements << line.mid(1).toString();
            continue;
        }
        const QStringView t = line.trimmed();
        if (line.front() == u'[' && t.endsWith(u']')) {
            const QString name = t.mid(1, t.size() - 2).trimmed().toString();
            // "[]" has no name: the lines below it are skipped until the next named section, not
            // added to the one before.
            section = name.isEmpty() ? nullptr : &sectionForRead(name);
            last = nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The first "=" divides the line: "a=b=c" gives key a and value b=c. A line that starts
        // with "=" has eq 0 and no key.
        const QString key = eq > 0 ? line.left(eq).trimmed().toString() : QString();
        if (!section || key.isEmpty()) {
            last = nullptr; // a damaged line: skipped, and it ends any array
            continue;
        }
        last = &section->put(key, line.mid(eq + 1).toString());
    }
}

bool StatData::load(const QString &path)
{
    // Done before opening, so a failed load does not leave the previous contents behind.
    clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(f.readAll());
    return true;
}

QByteArray StatData::toText() const
{
    QString out;
    // A reader takes one CR before the line end as part of the line end, so
    // a line that ends in CR gets one more.
    auto line = [&out](const QString &text) {
        out += text;
        // A value "a" followed by CR is written as a, CR, CR, LF; parse chops one CR and gets the
        // same value back.
        out += text.endsWith('\r') ? QLatin1String("\r\n") : QLatin1String("\n");
    };
    for (const auto &s : sections_) {
        line('[' + s->name() + ']');
        for (const StatSection::Entry &e : s->entries_) {
            line(e.key + '=' + e.value);
            for (const QString &el : e.elements)
                line(' ' + el);
        }
    }
    return out.toUtf8();
}

void StatData::save(const QString &path) const
{
    const QByteArray bytes = toText();
    const QFileInfo target(path);
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());

    // A fresh name beside the target; O_EXCL so no other file is reused.
    QByteArray tmpName;
    int fd = -1;
    // Only a name that is already taken leads to another try; any other error, such as a missing
    // folder, fails at once. The temporary file lies in the target's folder because rename cannot
    // cross file systems.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpName = QFile::encodeName(target.absolutePath() + "/." + target.fileName() + '.'
                                    + QString::number(QRandomGenerator::global()->generate(), 36) + ".tmp");
        fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            writeFailed(path, errno);
    }
    if (fd < 0)
        writeFailed(path, EEXIST);

    // Takes the error number by value, since close and unlink may overwrite errno. writeFailed
    // throws, so control does not return to the caller of fail.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpName.constData());
        writeFailed(path, err);
    };
    struct stat st;
    if (::stat(finalName.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777); // keep the old file's permissions
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: with
        // 10 bytes left and 4 written, p moves on by 4 and left becomes 6.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    // The data has to be on disk before the rename; otherwise a crash could leave the final name
    // on a file with missing content.
    if (::fsync(fd) != 0)
        fail(errno);
    // A late write error can show up here. The descriptor is not closed a second time, which is
    // why this branch does its own cleanup and does not call fail.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpName.constData());
        writeFailed(path, err);
    }
    // rename replaces the target in one step, so another program opening the path finds either the
    // old file or the complete new one.
    if (::rename(tmpName.constData(), finalName.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpName.constData());
        writeFailed(path, err);
    }
    // Make the rename itself durable; a folder that cannot be synced is no
    // failure of the write, which is complete at this point.
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace kit
