#pragma once
// The password transform: a password is stored (and used as the database
// account's password) as hexadecimal digits of its bytes combined by
// exclusive-or with a repeating key phrase. Stored passwords of existing
// databases are read with the key phrase they were written with, so the
// transform and the phrase must stay exactly as they are.
//
// The key phrase is a setting of the installation, read through
// passwordKeyPhrase(); it is never shown, logged or written by the program.
#include <QByteArray>
#include <QString>

// Two lower-case hexadecimal digits per byte of text, each byte combined with
// the key phrase's byte at the same position modulo its length (kept as it
// is when the phrase is empty).
QByteArray scrambletext(const QByteArray &keyphrase, const QByteArray &text);

// The reverse: each pair of hexadecimal digits (either case) gives a byte; a
// pair that is not hexadecimal counts as a blank (32); an odd last digit is
// ignored. Never fails.
QByteArray unscrambletext(const QByteArray &keyphrase, const QByteArray &scrambled);

// Passwords as the windows hold them: the text goes through the transform as
// UTF-8, and the reverse is read back as UTF-8 (bytes that are no valid UTF-8
// become U+FFFD). Characters of scrambled outside ASCII are not hexadecimal.
QString scrambletext(const QByteArray &keyphrase, const QString &text);
QString unscrambletext(const QByteArray &keyphrase, const QString &scrambled);

// The stored form holds at most 41 characters (users.userpassword, and the
// account password the routines take), so a password holds at most 20
// bytes of UTF-8. passwordlength() is what counts against that limit.
constexpr int maxpasswordlength = 20;
inline int passwordlength(const QString &typed) { return int(typed.toUtf8().size()); }
inline bool passwordfits(const QString &typed) { return passwordlength(typed) <= maxpasswordlength; }

// The installation's key phrase: the bytes of the file
// <apppath>config/passwordkey (one trailing line break dropped), read once;
// empty when the installation has none. A file that others than its owner
// may read or write is made the owner's alone (mode 0600) when it is read.
// setPasswordKeyPhrase() replaces it
// for the rest of the run; resetPasswordKeyPhrase() reads the file again on
// next use.
QByteArray passwordKeyPhrase();
void setPasswordKeyPhrase(const QByteArray &keyphrase);
void resetPasswordKeyPhrase();

// The file name of the key phrase setting, relative to apppath.
inline constexpr char passwordKeyFile[] = "config/passwordkey";
