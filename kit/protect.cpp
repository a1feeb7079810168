#include "kit/protect.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <stdexcept>

namespace kit {
namespace {

QByteArray loadkey(const QString &keyfile, bool create)
{
    if (sodium_init() < 0)
        throw std::runtime_error("the encryption library cannot start");
    QFile f(keyfile);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        if (!create)
            return {};
        f.close();
    }
    if (!create)
        return {};
    QByteArray key(crypto_secretbox_KEYBYTES, 0);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QDir().mkpath(QFileInfo(keyfile).absolutePath());
    const QString tmp = keyfile + QStringLiteral(".tmp");
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the key file " + keyfile.toStdString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    out.close();
    QFile::remove(keyfile);
    if (!QFile::rename(tmp, keyfile))
        throw std::runtime_error("cannot write the key file " + keyfile.toStdString());
    return key;
}

} // namespace

QString protecttext(const QString &secret, const QString &keyfile)
{
    if (secret.isEmpty())
        return {};
    const QByteArray key = loadkey(keyfile, true);
    const QByteArray plain = secret.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), 0);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.data()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.data()));
    return QString::fromLatin1(out.toBase64());
}

QString unprotecttext(const QString &text, const QString &keyfile)
{
    if (text.isEmpty())
        return {};
    const QByteArray key = loadkey(keyfile, false);
    const QByteArray in = QByteArray::fromBase64(text.toLatin1());
    if (key.isEmpty() || in.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    QByteArray plain(in.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), 0);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(in.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key.data())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace kit
