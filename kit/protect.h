#pragma once
// Secrets kept in files (remembered passwords): encrypted with a key of the
// installation, kept in its own file readable by the owner only (0600) and
// made on first use.
#include <QString>

namespace kit {

// Base64 text of nonce and ciphertext; empty for an empty secret.
QString protecttext(const QString &secret, const QString &keyfile);
// The secret back; empty when the text is empty, damaged or made with
// another key.
QString unprotecttext(const QString &text, const QString &keyfile);

} // namespace kit
