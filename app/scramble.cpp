#include "app/scramble.h"

#include "kit/apppath.h"

#include <QFile>

#include <optional>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QByteArray> &overridden()
{
    static std::optional<QByteArray> phrase;
    return phrase;
}

QByteArray readKeyFile()
{
    QFile f(kit::apppath() + QLatin1String(passwordKeyFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The phrase turns every stored password back into the password: the
    // file is for its owner alone (mode 0600).
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.permissions() & others)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray phrase = f.readAll();
    if (phrase.endsWith("\r\n"))
        phrase.chop(2);
    else if (phrase.endsWith('\n'))
        phrase.chop(1);
    return phrase;
}

} // namespace

QByteArray scrambletext(const QByteArray &keyphrase, const QByteArray &text)
{
    static const char digits[] = "0123456789abcdef";
    const qsizetype k = keyphrase.size();
    QByteArray result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text.at(i));
        if (k > 0)
            b ^= static_cast<unsigned char>(keyphrase.at(i % k));
        result.append(digits[b >> 4]);
        result.append(digits[b & 0x0f]);
    }
    return result;
}

QByteArray unscrambletext(const QByteArray &keyphrase, const QByteArray &scrambled)
{
    const qsizetype k = keyphrase.size();
    const qsizetype n = scrambled.size() / 2;
    QByteArray result;
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexDigit(scrambled.at(2 * i));
        const int lo = hexDigit(scrambled.at(2 * i + 1));
        auto b = static_cast<unsigned char>(hi < 0 || lo < 0 ? 32 : hi * 16 + lo);
        if (k > 0)
            b ^= static_cast<unsigned char>(keyphrase.at(i % k));
        result.append(static_cast<char>(b));
    }
    return result;
}

QString scrambletext(const QByteArray &keyphrase, const QString &text)
{
    return QString::fromLatin1(scrambletext(keyphrase, text.toUtf8()));
}

QString unscrambletext(const QByteArray &keyphrase, const QString &scrambled)
{
    // Keep one byte per character so that pairs stay aligned; anything
    // outside ASCII becomes a byte that is no hexadecimal digit.
    QByteArray bytes;
    bytes.reserve(scrambled.size());
    for (const QChar c : scrambled)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '\x7f');
    return QString::fromUtf8(unscrambletext(keyphrase, bytes));
}

QByteArray passwordKeyPhrase()
{
    std::optional<QByteArray> &phrase = overridden();
    if (!phrase)
        phrase = readKeyFile();
    return *phrase;
}

void setPasswordKeyPhrase(const QByteArray &keyphrase)
{
    overridden() = keyphrase;
}

void resetPasswordKeyPhrase()
{
    overridden().reset();
}
