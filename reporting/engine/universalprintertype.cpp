/*
 * Maps the printer layer's enum values to fixed data: command bytes for raw printers, display
 * names and user messages. The numeric enum values serve directly as table indexes, so the order
 * of the enumerators and of the table rows and columns must change together. The functions keep no
 * state between calls and answer an out-of-range value with an empty or default result instead of
 * raising. Only the message lookup depends on something outside its arguments, the engine's
 * current language.
 */
#include "reporting/engine/universalprintertype.h"

#include "reporting/rules/kelvoengtexts.h"

#include <string_view>

using namespace std::string_view_literals;

namespace {

// One row per entry, one column per command set (Epson ESC/P, Epson TM,
// IBM Proprinter, Star SP).
const std::string_view kCodes[esccount][4] = {
    {"\x1b\x40"sv, "\x1b\x40"sv, ""sv, "\x1b\x40"sv},                                   // 0 init
    {"\x1b\x6b\x30"sv, "\x1b\x21\x01\x1b\x21\x00"sv, "\x1b\x3a"sv, "\x1b\x21\x00"sv},   // 1 roman
    {"\x1b\x6b\x32"sv, "\x1b\x21\x00"sv, "\x1b\x49\x08"sv, ""sv},                       // 2 courier
    {"\x1b\x78\x31"sv, "\x1b\x21\x01"sv, "\x1b\x49\x0a"sv, ""sv},                       // 3 letter quality
    {"\x0f"sv, "\x1b\x21\x01"sv, "\x1b\x0f"sv, ""sv},                                   // 4 condensed
    {"\x1b\x70"sv, "\x1b\x21\x11"sv, "\x1b\x12"sv, "\x1b\x21\x11"sv},                   // 5
    {"\x1b\x77\x31"sv, "\x1b\x21\x20"sv, "\x1b\x77\x31"sv, ""sv},                       // 6 double height on
    {"\x1b\x77\x30"sv, "\x1b\x21\x00"sv, "\x1b\x77\x30"sv, ""sv},                       // 7 double height off
    {"\x1b\x45"sv, "\x1b\x21\x08"sv, "\x1b\x65"sv, ""sv},                               // 8 emphasised on
    {"\x1b\x46"sv, "\x1b\x21\x00"sv, "\x1b\x66"sv, ""sv},                               // 9 emphasised off
    {"\x1b\x34"sv, ""sv, "\x1b\x67"sv, "\x1b\x34"sv},                                   // 10 italic on
    {"\x1b\x35"sv, "\x1b\x35"sv, "\x1b\x68"sv, "\x1b\x35"sv},                           // 11 italic off
    {"\x1b\x2d\x01"sv, "\x1b\x2d\x31"sv, "\x1b\x2d\x31"sv, "\x1b\x2d\x31"sv},           // 12 underline on
    {"\x1b\x2d\x30"sv, "\x1b\x2d\x30"sv, "\x1b\x2d\x30"sv, "\x1b\x2d\x30"sv},           // 13 underline off
    {"\x1b\x67"sv, "\x1b\x67\x01"sv, "\x1b\x5f\x31"sv, "\x1b\x67\x01"sv},               // 14
    {"\x1b\x68"sv, "\x1b\x67\x00"sv, "\x1b\x5f\x30"sv, "\x1b\x67\x00"sv},               // 15
    {"\x1b\x73\x31"sv, ""sv, ""sv, ""sv},                                               // 16
    {"\x1b\x74"sv, ""sv, ""sv, ""sv},                                                   // 17
    {"\x1b\x73\x30"sv, ""sv, ""sv, ""sv},                                               // 18
    {"\x1b\x74"sv, ""sv, ""sv, ""sv},                                                   // 19
    {"\x1b\x70\x00\x64\x64"sv, "\x1b\x70\x00\x64\x64"sv, "\x1b\x70\x00\x64\x64"sv,
     "\x1b\x70\x00\x64\x64"sv},                                                   // 20 drawer kick
    {""sv, "\x1b\x40\x1d\x56\x01"sv, ""sv, "\x1b\x6d\x1b\x40"sv},                       // 21 cut paper
    {"\x0c"sv, "\x0c"sv, "\x0c"sv, "\x0c"sv},                                           // 22 form feed
    {"\x0a"sv, "\x0a"sv, "\x0a"sv, "\x0a"sv},                                           // 23 line feed
    {"\x1b\x6c"sv, ""sv, ""sv, ""sv},                                                   // 24
    {"\x1b\x71"sv, ""sv, ""sv, ""sv},                                                   // 25
    {"\x1b\x43"sv, "\x1b\x43"sv, "\x1b\x43"sv, "\x1b\x43"sv},                           // 26 page length
};

} // namespace

esclistty printercodes(trawprintercommand code)
{
    // Value-initialised to 27 empty strings, so a command set outside 0 to 3 returns a full-sized
    // table that sends nothing, and callers can still index every entry.
    esclistty list{};
    const int set = int(code);
    if (set < 0 || set > 3)
        return list;
    // The copy goes by the view's length, not up to a zero byte, so codes with embedded zeros stay
    // whole: entry 20 keeps all 5 bytes although its third is 0. For rpcIBM (column 2) entry 0
    // comes out empty and entry 22 as the single byte 0x0c.
    for (int i = 0; i < esccount; ++i)
        list[i] = std::string(kCodes[i][set]);
    return list;
}

QString codepagename(rawcodepagety page)
{
    // Any value other than rcpCP437 gets the Latin-1 name.
    return page == rcpCP437 ? QStringLiteral("PC 437") : QStringLiteral("Latin-1 (ISO 8859-1)");
}

std::string codepagecommand(trawprintercommand code, rawcodepagety page)
{
    // Tested before the command set, so every other page gives an empty command whatever the
    // printer.
    if (page != rcpCP437)
        return {};
    switch (code) {
    case rpcEpson:
        return std::string("\x1b\x74\x01", 3);
    case rpcEpsonTMSeries:
        // The explicit length 3 is needed because the last byte is 0: built from the bare literal,
        // the string would end after two bytes and lose the table number.
        return std::string("\x1b\x74\x00", 3);
    case rpcIBM:
    case rpcStarSPSeries:
        break;
    }
    return {};
}

QString printercodename(trawprintercommand code)
{
    switch (code) {
    case rpcEpson:
        return QStringLiteral("Epson (ESC/ESC/P2)");
    case rpcEpsonTMSeries:
        return QStringLiteral("Epson TM Series");
    case rpcIBM:
        return QStringLiteral("IBM");
    case rpcStarSPSeries:
        return QStringLiteral("Star SP Series");
    }
    // Reached only by a value that is none of the four enumerators, for instance one cast from an
    // unchecked int.
    return {};
}

QString printertext(printertextty which)
{
    // Indexed by printertextty, as is the Indonesian list: a new message needs a text at the same
    // position in both. Texts ending in a space are prefixes to which the caller adds a name or
    // reason.
    static const char *const english[] = {
        "No printer is installed.",
        "Can't write the file ",
        "No serial port is chosen for the cash drawer.",
        "Can't run the cash drawer command: ",
        "The printer does not exist: ",
        "The barcode can't hold this text: ",
        "Can't open the serial port ",
        "The page selection can't be read: ",
        "No page of the report is in the page selection: ",
    };
    static const char *const indonesian[] = {
        "Tidak ada printer yang terpasang.",
        "File tidak dapat ditulis: ",
        "Port serial untuk cash drawer belum dipilih.",
        "Perintah cash drawer tidak dapat dijalankan: ",
        "Printer tidak ada: ",
        "Barcode tidak dapat memuat teks ini: ",
        "Port serial tidak dapat dibuka: ",
        "Pilihan halaman tidak dapat dibaca: ",
        "Tidak ada halaman laporan dalam pilihan halaman: ",
    };
    const int i = int(which);
    // The bound is the last enumerator, 8 for nine texts. A message added after pt_nopages gives
    // an empty string until this test names the new last one.
    if (i < 0 || i > int(pt_nopages))
        return {};
    // Read afresh on each call, so a language change shows in the next message. The match is
    // exact: "ID" or any other code gives English.
    const bool id = rules::enginelanguage() == QLatin1String("id");
    return QString::fromUtf8(id ? indonesian[i] : english[i]);
}
