/*
 * Checks the scrambling of passwords into hexadecimal text and the key phrase that belongs to it.
 * Each byte is combined with the key by exclusive or, the key starting again when it runs out, and
 * is written as two lower-case digits; decoding also takes damaged text and still returns a
 * result. The phrase is read from a file in the program folder and then held for the whole
 * process. The fixture therefore gives each test a folder of its own and drops the held phrase
 * before and after it.
 */
#include "app/scramble.h"

#include "kit/apppath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The length is found by the closing zero, so a text passed through here cannot hold a zero byte
// itself.
QByteArray b(const char *t)
{
    return QByteArray(t);
}

} // namespace

TEST(Scramble, KnownVectors)
{
    struct Case {
        const char *name;
        QByteArray key, text, scrambled;
    } cases[] = {
        {"no key: the bytes in hexadecimal", b(""), b("abc"), b("616263")},
        {"byte 79 without key", b(""), b("O"), b("4f")},
        {"one key byte", b("K"), b("a"), b("2a")},
        {"key reused from its first byte", b("ab"), b("aaaa"), b("00030003")},
        {"key longer than the text", b("secret-phrase"), b("pw"), b("0312")},
        {"empty text", b("secret"), b(""), b("")},
        {"high bytes", b("\x01"), b("\xff\x80"), b("fe81")},
        {"zero byte in the result", b("x"), b("x"), b("00")},
    };
    // Traced by hand: "a" is 61 and "K" is 4b in hexadecimal, which gives 2a. With the key "ab"
    // the text "aaaa" gives 61^61 = 00 and 61^62 = 03, then the same again. A key longer than the
    // text is used only as far as the text goes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrambletext(c.key, c.text), c.scrambled);
        EXPECT_EQ(unscrambletext(c.key, c.scrambled), c.text);
    }
}

TEST(Scramble, RoundTripOfEveryByte)
{
    // Built byte by byte because it starts with a zero byte; 256 bytes must give 512 digits.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    for (const QByteArray &key : {b(""), b("k"), b("a 29 character key phrase...")}) {
        SCOPED_TRACE(key.toStdString());
        const QByteArray s = scrambletext(key, all);
        EXPECT_EQ(s.size(), 512);
        EXPECT_EQ(s, s.toLower()); // never upper-case digits
        EXPECT_EQ(unscrambletext(key, s), all);
        EXPECT_EQ(unscrambletext(key, s.toUpper()), all);
    }
}

TEST(Scramble, MalformedInputDecodesWithoutFailing)
{
    struct Case {
        const char *name;
        QByteArray key, scrambled, text;
    } cases[] = {
        {"odd last digit ignored", b(""), b("6162636"), b("abc")},
        {"single digit", b("key"), b("6"), b("")},
        {"invalid pair is a blank", b(""), b("61zz62"), b("a b")},
        {"invalid pair combined with the key", b("\x01\x02"), b("60zz"), b("a\x22")},
        {"half-valid pair is a blank", b(""), b("6g"), b(" ")},
        {"sign is no digit", b(""), b("+1"), b(" ")},
    };
    // A pair that is no number becomes a blank (20) before the key is applied, not after it: with
    // the key bytes 01 02, "60zz" gives 60^01 = "a" and 20^02 = 22. A last digit without a partner
    // is dropped, so a single digit gives an empty text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unscrambletext(c.key, c.scrambled), c.text);
    }
}

TEST(Scramble, PasswordsGoThroughAsUtf8)
{
    const QByteArray key("k3y");
    const QString password = QString::fromUtf8("pässwörd€");
    const QString s = scrambletext(key, password);
    // Two digits for each UTF-8 byte, not for each character: the nine characters here take 13
    // bytes, so 26 digits.
    EXPECT_EQ(s.size(), password.toUtf8().size() * 2);
    EXPECT_EQ(unscrambletext(key, s), password);
    EXPECT_EQ(scrambletext(QByteArray(), QString::fromUtf8("é")), "c3a9");
    // Characters beyond ASCII are not hexadecimal digits.
    EXPECT_EQ(unscrambletext(QByteArray(), QString::fromUtf8("61é6")), "a ");
    // Bytes that are no UTF-8 come back as replacement characters, not as a failure.
    EXPECT_EQ(unscrambletext(QByteArray(), QStringLiteral("ff")), QString(QChar::ReplacementCharacter));
}

class KeyPhraseSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + "/config");
        kit::setapppath(dir.path());
        // Without this a phrase held since an earlier test would be returned and the file in the
        // new folder never read.
        resetPasswordKeyPhrase();
    }
    void TearDown() override
    {
        kit::setapppath({});
        resetPasswordKeyPhrase();
    }
    // Opening for writing empties the file first, so a second call replaces the phrase. A failed
    // ASSERT_TRUE leaves only this helper; the test that called it goes on with the failure
    // recorded.
    void writeKeyFile(const QByteArray &content)
    {
        QFile f(dir.path() + "/" + passwordKeyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(KeyPhraseSetting, EmptyWithoutAnInstallationValue)
{
    EXPECT_TRUE(passwordKeyPhrase().isEmpty());
}

TEST_F(KeyPhraseSetting, ReadOnceFromTheInstallation)
{
    writeKeyFile("installation phrase \r\n");
    // Only the line end is cut off. The blank before it belongs to the phrase and has to stay, or
    // passwords scrambled with it would decode differently.
    EXPECT_EQ(passwordKeyPhrase(), "installation phrase ");
    writeKeyFile("changed");
    // The file has changed, but the held phrase still answers until it is reset.
    EXPECT_EQ(passwordKeyPhrase(), "installation phrase ");
    resetPasswordKeyPhrase();
    EXPECT_EQ(passwordKeyPhrase(), "changed");
}

// The phrase turns every stored password back: whatever mode the owner
// left the file in, it is read and then kept for the owner alone.
TEST_F(KeyPhraseSetting, TheFileIsKeptForItsOwnerAlone)
{
    using P = QFileDevice;
    const P::Permissions owner = P::ReadOwner | P::WriteOwner;
    const struct {
        const char *what;
        P::Permissions mode;
    } cases[] = {{"0644", owner | P::ReadGroup | P::ReadOther},
                 {"0666", owner | P::ReadGroup | P::WriteGroup | P::ReadOther | P::WriteOther},
                 {"0640", owner | P::ReadGroup},
                 {"0600", owner}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round: a phrase still held would answer without opening the file, and its
        // mode would stay as set below.
        resetPasswordKeyPhrase();
        writeKeyFile("owner's phrase\n");
        const QString path = dir.path() + "/" + passwordKeyFile;
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        EXPECT_EQ(passwordKeyPhrase(), "owner's phrase");
        // Qt also reports what the current user may do, in separate User flags that repeat the
        // owner's rights here. They are masked out so that only owner, group and others are
        // compared.
        EXPECT_EQ(QFile::permissions(path) & ~(P::ReadUser | P::WriteUser | P::ExeUser), owner);
    }
}

TEST_F(KeyPhraseSetting, ProgramOverride)
{
    writeKeyFile("from file\n");
    setPasswordKeyPhrase("from program");
    EXPECT_EQ(passwordKeyPhrase(), "from program");
    // An empty phrase set by the program still counts as set, so the file is not asked; only the
    // reset brings the file back into play.
    setPasswordKeyPhrase(QByteArray(""));
    EXPECT_EQ(passwordKeyPhrase(), "");
    resetPasswordKeyPhrase();
    EXPECT_EQ(passwordKeyPhrase(), "from file");
}
