/*
 * Builds a zip archive in two buffers that grow side by side. add() appends an entry's header and
 * data to out_ and its directory record, with the offset of that header, to central_; finish()
 * puts the directory behind the entries, closes with the end record and resets the writer. put16()
 * and put32() write the numbers, lowest byte first, so the order of the calls is the layout of the
 * records.
 */
#include "kit/zipwriter.h"

#include <array>
#include <stdexcept>

namespace kit {
namespace {

const std::array<quint32, 256> &crctable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// A raw deflate stream: qCompress gives a 4-byte length, then a zlib stream
// (2-byte header, the deflate data, 4-byte Adler-32).
QByteArray deflate(const QByteArray &data)
{
    const QByteArray z = qCompress(data, 6);
    if (z.size() < 10)
        throw std::runtime_error("deflate failed");
    // Cuts 4 + 2 bytes in front and 4 behind, the 10 tested above.
    return z.mid(6, z.size() - 10);
}

// 1 January 2020, 00:00, in MS-DOS form: a fixed stamp keeps archives of the
// same content identical.
constexpr quint32 kDosTime = 0;
// Years since 1980 from bit 9, the month from bit 5, the day below: 20480 + 32 + 1 = 20513.
constexpr quint32 kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

} // namespace

quint32 crc32(const QByteArray &data)
{
    const auto &t = crctable();
    quint32 c = 0xffffffffu;
    for (char ch : data)
        c = t[(c ^ quint8(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void ZipWriter::add(const QString &name, const QByteArray &data, Method method)
{
    const QByteArray fname = name.toUtf8();
    const QByteArray body = method == Deflated ? deflate(data) : data;
    // Taken over the data as given, not over the deflated body; a reader checks it after
    // unpacking.
    const quint32 crc = crc32(data);
    const qint64 offset = out_.size();
    // Tested before the first byte is written, so a refused entry leaves the writer as it was. 30
    // is the fixed length of the local header without the name.
    if (count_ >= 0xffff || fname.size() > 0xffff || offset + 30 + fname.size() + body.size() > 0xfffffffeLL
        || data.size() > 0xfffffffeLL)
        throw std::length_error("zip archive too large");
    const quint32 flags = 1u << 11;  // names in UTF-8

    put32(out_, 0x04034b50);
    put16(out_, 20);
    put16(out_, flags);
    put16(out_, method);
    put16(out_, kDosTime);
    put16(out_, kDosDate);
    put32(out_, crc);
    put32(out_, quint32(body.size()));
    put32(out_, quint32(data.size()));
    put16(out_, quint32(fname.size()));
    put16(out_, 0);
    out_ += fname;
    out_ += body;

    put32(central_, 0x02014b50);
    put16(central_, 20);
    put16(central_, 20);
    put16(central_, flags);
    put16(central_, method);
    put16(central_, kDosTime);
    put16(central_, kDosDate);
    put32(central_, crc);
    put32(central_, quint32(body.size()));
    put32(central_, quint32(data.size()));
    put16(central_, quint32(fname.size()));
    put16(central_, 0);  // extra
    put16(central_, 0);  // comment
    put16(central_, 0);  // disk
    put16(central_, 0);  // internal attributes
    put32(central_, 0);  // external attributes
    // Has to be the position from before the local header was written, as this is where a reader
    // looks for the entry.
    put32(central_, quint32(offset));
    central_ += fname;
    ++count_;
}

QByteArray ZipWriter::finish()
{
    QByteArray result = std::move(out_);
    const qint64 cdoffset = result.size();
    if (cdoffset + central_.size() > 0xfffffffeLL)
        throw std::length_error("zip archive too large");
    result += central_;
    put32(result, 0x06054b50);
    put16(result, 0);
    put16(result, 0);
    put16(result, quint32(count_));
    put16(result, quint32(count_));
    put32(result, quint32(central_.size()));
    put32(result, quint32(cdoffset));
    put16(result, 0);
    out_.clear();
    central_.clear();
    count_ = 0;
    return result;
}

} // namespace kit
