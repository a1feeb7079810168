#pragma once
// kit::ZipWriter: writes a zip archive in memory, entry by entry, in the
// order added (formats such as OpenDocument need a given first entry):
//
//   kit::ZipWriter zip;
//   zip.add("mimetype", "application/...", kit::ZipWriter::Stored);
//   zip.add("content.xml", xml);             // deflated
//   QByteArray bytes = zip.finish();
//
// Entries carry a CRC-32 and a fixed modification time; archives above the
// plain zip limits (4 GiB, 65535 entries) are refused with
// std::length_error.

#include <QByteArray>
#include <QString>

namespace kit {

// The CRC-32 of zip, gzip and PNG (polynomial 0xEDB88320).
quint32 crc32(const QByteArray &data);

class ZipWriter {
public:
    enum Method { Stored = 0, Deflated = 8 };

    void add(const QString &name, const QByteArray &data, Method method = Deflated);
    // The archive: the entries and the central directory. The writer is
    // empty again afterwards.
    QByteArray finish();

private:
    QByteArray out_;
    QByteArray central_;
    int count_ = 0;
};

} // namespace kit
