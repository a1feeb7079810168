/*
 * Turns the text of a TBarcode into a picture in two stages: a symbology method builds a string of
 * pattern characters, and drawtobitmap paints that string from left to right. makepattern first
 * recomputes the module widths, then picks the method by type; patternwidth and the painting loop
 * look the widths up in the same modules_ array, so the widths must be current before either runs.
 * QR codes skip the pattern and are painted from the matrix libqrencode returns. Text that is
 * refused raises BarcodeError before the bitmap is replaced, so the caller's image is then
 * unchanged. A rotation is applied last, to the finished picture.
 */
#include "reporting/engine/barcode.h"

#include "reporting/engine/universalprintertype.h"

#include <QPainter>
#include <QTransform>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// 2 of 5: wide (1) and narrow (0) of the five elements of each digit.
const char *const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

// Code 39: the 43 characters in value order, and their nine elements (bar,
// space, bar, ...), 1 for wide.
const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Entry 43 has no counterpart in kCode39Chars, so a "*" in the data is not found there and cannot
// put a stop into the middle of a symbol.
const char *const kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100" /* start/stop "*" */};

// Full ASCII: the Code 39 pair of each character below 128 ("" = itself).
const char *const kFullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// Code 128: bar and space widths of the values 0..105, and the stop.
const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Code 93: the 47 characters (the four shift characters written "[", "]",
// "{", "}") and their widths.
const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Same order as kCode93Chars. The six widths of an entry start with a bar and end with a space, so
// characters follow each other without a gap.
const char *const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// PostNet: 1 for a full bar.
const char *const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

// Codabar: the characters and their seven elements, 1 for wide.
const char kCodabarChars[] = "0123456789-$:/.+ABCD";
// Same order as kCodabarChars; entries 16 and 17 are "A" and "B", which codecodabar uses as start
// and stop.
const char *const kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                  "1000010", "0100001", "0100100", "0110000", "1001000",
                                  "0001100", "0011000", "1000101", "1010001", "1010100",
                                  "0010101", "0011010", "0101001", "0001011", "0001110"};

// EAN sets as widths (space first for A and B, bar first for C).
const char *const kEanA[10] = {"2605", "1615", "1516", "0805", "0526",
                               "0625", "0508", "0706", "0607", "2506"};
// Each entry is the set C entry read backwards with bars and spaces exchanged: digit 0 is 1-1-2-3
// here and 3-2-1-1 in set C.
const char *const kEanB[10] = {"0517", "0616", "1606", "0535", "1705",
                               "0715", "3505", "1525", "2515", "1507"};
// Bar first, because the centre guard before these digits ends with a space.
const char *const kEanC[10] = {"7150", "6160", "6061", "5350", "5071",
                               "5170", "5053", "5251", "5152", "7051"};
// EAN-13: parity of digits 2-7 by the first digit (1 = set B).
const char *const kEanParity[10] = {"000000", "001011", "001101", "001110", "010011",
                                    "011001", "011100", "010101", "010110", "011010"};

// An empty text counts as not being digits, so requiredigits refuses it too. The encoders rely on
// this test before they use c - '0' as a table index.
bool alldigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Widths 1-4 into the alphabet: spaces at even positions, bars at odd ones
// (counting from 1).
std::string widthstomodules(const char *widths)
{
    // "212222" gives "606161": width 2 is "6" as a bar and "1" as a space. Widths must be 1 to 4,
    // as others would fall outside the pattern alphabet.
    std::string r;
    for (int i = 0; widths[i]; ++i) {
        const int w = widths[i] - '0';
        r += (i % 2 == 0) ? char('0' + w + 4) : char('0' + w - 1);
    }
    return r;
}

// Elements alternating bar and space, starting with a bar, "1" for wide.
std::string elements(const char *widebits)
{
    // "00110" gives "50615". The tables passed in have an odd number of elements, so the result
    // ends with a bar and the caller adds "0" to separate it from the next character.
    std::string r;
    for (int k = 0; widebits[k]; ++k) {
        const bool wide = widebits[k] == '1';
        r += (k % 2 == 0) ? (wide ? '6' : '5') : (wide ? '1' : '0');
    }
    return r;
}

} // namespace

void TBarcode::makemodules()
{
    // The clamp is written back to ratio_, so Ratio() returns the clamped value afterwards and a
    // later change of type starts from it. Types not listed use the ratio as it was set.
    switch (type_) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
        ratio_ = std::clamp(ratio_, 2.0, 3.0);
        break;
    case bcCode_2_5_matrix:
        ratio_ = std::clamp(ratio_, 2.25, 3.0);
        break;
    default:
        break;
    }
    modules_[0] = modul_;
    // In the default rounding mode a half goes to the even number: Modul 1 with Ratio 2.5 gives 2,
    // not 3.
    modules_[1] = int(std::nearbyint(modul_ * ratio_));
    // The division drops the fraction: Modul 2 with Ratio 2.5 gives the widths 2, 5, 7 and 10.
    // With Modul 1 and Ratio 2 they are 1, 2, 3 and 4.
    modules_[2] = modules_[1] * 3 / 2;
    modules_[3] = modules_[1] * 2;
}

void TBarcode::cantencode() const
{
    // Names the whole datastring_, even when the caller was working on a text derived from it.
    throw BarcodeError(printertext(pt_cantencode).toStdString() + "\"" + datastring_ + "\"");
}

void TBarcode::requiredigits() const
{
    if (!alldigits(datastring_))
        cantencode();
}

std::string TBarcode::code_2_5_interleaved()
{
    requiredigits();
    std::string data = datastring_;
    if (data.size() % 2)
        data.pop_back(); // an odd last digit cannot be paired
    std::string r = "5050";
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const char *a = kTwoOfFive[data[i] - '0'];
        const char *b = kTwoOfFive[data[i + 1] - '0'];
        // The first digit of a pair sets the five bars and the second the five spaces between
        // them. "12" has the elements 10001 and 01001 and gives "6051505061".
        for (int k = 0; k < 5; ++k) {
            r += a[k] == '1' ? '6' : '5';
            r += b[k] == '1' ? '1' : '0';
        }
    }
    return r + "605";
}

std::string TBarcode::code_2_5_industrial()
{
    requiredigits();
    std::string r = "606050";
    for (char c : datastring_)
        for (int k = 0; k < 5; ++k)
            r += kTwoOfFive[c - '0'][k] == '1' ? "60" : "50";
    return r + "605060";
}

std::string TBarcode::code_2_5_matrix()
{
    requiredigits();
    std::string r = "705050";
    for (char c : datastring_)
        r += elements(kTwoOfFive[c - '0']) + "0";
    return r + "70505";
}

std::string TBarcode::code39(const std::string &data)
{
    auto encode = [](int value) { return elements(kCode39[value]); };
    std::string r = encode(43) + "0";
    int sum = 0;
    for (char c : data) {
        // A character outside the 43 is left out of the symbol.
        const char *p = c ? std::strchr(kCode39Chars, c) : nullptr;
        if (!p)
            continue;
        const int v = int(p - kCode39Chars);
        // Skipped characters do not enter the sum, so the check character matches what is drawn.
        // "AB" sums to 10 + 11 = 21, which is drawn as "L".
        sum += v;
        r += encode(v) + "0";
    }
    if (checksum_)
        r += encode(sum % 43) + "0";
    return r + encode(43);
}

std::string TBarcode::code39extended()
{
    std::string data;
    for (unsigned char c : datastring_) {
        if (c >= 128)
            continue; // no full-ASCII form: dropped
        // One character can become two: "a" is added as "+A", while "A" stays "A". The checksum in
        // code39 is then taken over the expanded text.
        data += kFullAscii[c];
    }
    return code39(data);
}

std::string TBarcode::code128(int set, const std::string &data)
{
    // set 0 = A, 1 = B, 2 = C
    const int start = 103 + set;
    std::vector<int> values;
    if (set == 2) {
        // Set C puts two digits into one value, so an odd count cannot be encoded. Empty text is
        // refused here as well, unlike in the other two sets.
        if (!alldigits(data) || data.size() % 2)
            cantencode();
        for (std::size_t i = 0; i < data.size(); i += 2)
            values.push_back((data[i] - '0') * 10 + data[i + 1] - '0');
    } else {
        // Last character the set takes: values are the distance from the space, which makes "A" 33
        // in both sets.
        const unsigned char last = set == 0 ? '_' : '~';
        for (unsigned char c : data) {
            // A character outside the set is taken as a space (value 0).
            values.push_back(c < ' ' || c > last ? 0 : c - ' ');
        }
    }
    // The start value counts once and each data value is weighted by its position from 1. "AB" in
    // set B gives 104 + 33 + 2 x 34 = 205, and 205 mod 103 = 102 is the check value.
    int sum = start;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += values[i] * int(i + 1);
    std::string r = widthstomodules(kCode128[start]);
    for (int v : values)
        r += widthstomodules(kCode128[v]);
    r += widthstomodules(kCode128[sum % 103]);
    // The stop has seven widths instead of six, so the symbol ends with a bar.
    return r + widthstomodules(kCode128[106]);
}

std::string TBarcode::code128auto()
{
    // Digits in pairs take the denser set C; any other text set B.
    if (alldigits(datastring_) && datastring_.size() % 2 == 0)
        return code128(2, datastring_);
    return code128(1, datastring_);
}

std::string TBarcode::code93(const std::string &data)
{
    std::vector<int> values;
    for (char c : data) {
        // The zero test is needed because strchr would find the terminator, whose position 47 lies
        // past the end of kCode93.
        const char *p = c ? std::strchr(kCode93Chars, c) : nullptr;
        if (!p)
            throw BarcodeError("TBarcode:Code93 bad Data <" + datastring_ + ">");
        values.push_back(int(p - kCode93Chars));
    }
    auto check = [](const std::vector<int> &v, int maxweight) {
        int sum = 0, weight = 1;
        // Weights run from the right, starting at 1 and returning to 1 after maxweight.
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            sum += *it * weight;
            weight = weight == maxweight ? 1 : weight + 1;
        }
        return sum % 47;
    };
    // The order matters: the second check character covers the first. "AB" (10, 11) gives 11 + 2 x
    // 10 = 31, then 31 + 2 x 11 + 3 x 10 = 83, and 83 mod 47 = 36.
    const int c = check(values, 20);
    values.push_back(c);
    const int k = check(values, 15);
    values.push_back(k);
    std::string r = widthstomodules("111141");
    for (int v : values)
        r += widthstomodules(kCode93[v]);
    // The stop is the start character with one more bar to close the last space.
    return r + widthstomodules("1111411");
}

std::string TBarcode::code93extended()
{
    std::string data;
    for (unsigned char c : datastring_) {
        if (c >= 128)
            continue; // no full-ASCII form: dropped
        // Code 93 has these characters itself, so they take one place, where kFullAscii would
        // spell "+" as "/K". strchr accepts the zero character too, hence the test for 0 below,
        // which sends it on to its pair "%U".
        const bool direct = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                            std::strchr("-. $/+%", c) != nullptr;
        if (direct && c != 0) {
            data += char(c);
            continue;
        }
        std::string pair = kFullAscii[c];
        switch (pair[0]) {
        case '$': pair[0] = '['; break;
        case '%': pair[0] = ']'; break;
        case '/': pair[0] = '{'; break;
        case '+': pair[0] = '}'; break;
        default: break;
        }
        data += pair;
    }
    return code93(data);
}

std::string TBarcode::codemsi()
{
    requiredigits();
    std::string r = "60";
    // Four bits, highest first: a 1 is a wide bar and narrow space, a 0 the reverse. Digit 1 gives
    // "51515160".
    auto digit = [&r](int d) {
        for (int bit = 3; bit >= 0; --bit)
            r += (d >> bit) & 1 ? "60" : "51";
    };
    for (char c : datastring_)
        digit(c - '0');
    // From the rightmost digit, every second digit forms a number that is
    // doubled; its digit sum and the other digits give the check digit.
    std::string doubled;
    int others = 0;
    const int n = int(datastring_.size());
    for (int i = 0; i < n; ++i) {
        // Counted from the right end, so the rightmost digit always belongs to the doubled number.
        // "1234" puts "24" into doubled and 1 + 3 = 4 into others.
        if ((n - 1 - i) % 2 == 0)
            doubled += datastring_[i];
        else
            others += datastring_[i] - '0';
    }
    std::string twice;
    {
        // Doubled digit by digit as text, so the length of the data cannot overflow an integer.
        int carry = 0;
        for (auto it = doubled.rbegin(); it != doubled.rend(); ++it) {
            const int v = (*it - '0') * 2 + carry;
            twice.insert(twice.begin(), char('0' + v % 10));
            carry = v / 10;
        }
        // A carry left at the end becomes a new leading digit: "6" doubles to "12".
        if (carry)
            twice.insert(twice.begin(), char('0' + carry));
    }
    int s = others;
    for (char c : twice)
        s += c - '0';
    // For "1234" the sum is 4 + 4 + 8 = 16 and the check digit 4. The outer remainder turns 10
    // into 0 when the sum is a multiple of ten.
    digit((10 - s % 10) % 10);
    return r + "515";
}

std::string TBarcode::codepostnet()
{
    requiredigits();
    std::string r = "51";
    for (char c : datastring_)
        for (int k = 0; k < 5; ++k) {
            // The height carries the digit, not the width: all bars are narrow and all spaces
            // wide. Digit 1 (00011) gives "A1A1A15151".
            r += kPostNet[c - '0'][k] == '1' ? '5' : 'A';
            r += '1';
        }
    return r + "5";
}

std::string TBarcode::codecodabar()
{
    auto encode = [](int value) { return elements(kCodabar[value]); };
    std::string r = encode(16) + "0";
    if (datastring_.empty())
        cantencode();
    for (char c : datastring_) {
        // The text may itself contain A to D. The zero test keeps strchr from returning the
        // terminator, which has no entry in kCodabar.
        const char *p = c ? std::strchr(kCodabarChars, c) : nullptr;
        if (!p)
            cantencode();
        r += encode(int(p - kCodabarChars)) + "0";
    }
    return r + encode(17);
}

std::string TBarcode::eancheckdigit(const std::string &digits)
{
    if (!alldigits(digits))
        return {};
    int sum = 0;
    // The weights 3 and 1 alternate from the right, so the same code serves both EAN lengths.
    // "1234567" sums to 60, and the outer remainder makes its check digit 0 rather than 10.
    bool three = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * (three ? 3 : 1);
        three = !three;
    }
    return std::string(1, char('0' + (10 - sum % 10) % 10));
}

std::string TBarcode::eandigits(std::size_t length) const
{
    // With the check digit to add, shorter data is filled with leading zeros.
    std::string data = datastring_;
    if (!alldigits(data))
        cantencode();
    if (checksum_) {
        // Zeros in front, then the last length-1 digits are kept: a text
        // that already carries its check digit gets it computed anew.
        data = std::string(length - 1, '0') + data;
        data = data.substr(data.size() - (length - 1));
        data += eancheckdigit(data);
    }
    // Without the checksum option the text must already have the full length, and its last digit
    // is drawn as given.
    if (data.size() != length)
        cantencode();
    return data;
}

std::string TBarcode::codeean8()
{
    const std::string data = eandigits(8);
    std::string r = "505";
    // Set A begins with a space and ends with a bar, which fits between the bars that end the left
    // guard and the space that begins the centre guard.
    for (int i = 0; i < 4; ++i)
        r += kEanA[data[i] - '0'];
    r += "05050";
    for (int i = 4; i < 8; ++i)
        r += kEanC[data[i] - '0'];
    return r + "505";
}

std::string TBarcode::codeean13()
{
    const std::string data = eandigits(13);
    // The first digit gets no bars of its own; it is expressed by the choice of set A or B for the
    // next six. A leading 5 gives 011001, so digits 3, 4 and 7 use set B.
    const char *parity = kEanParity[data[0] - '0'];
    std::string r = "505";
    for (int i = 1; i < 7; ++i)
        r += parity[i - 1] == '1' ? kEanB[data[i] - '0'] : kEanA[data[i] - '0'];
    r += "05050";
    for (int i = 7; i < 13; ++i)
        r += kEanC[data[i] - '0'];
    return r + "505";
}

std::string TBarcode::makepattern()
{
    // Must come first: the pattern holds width numbers, and patternwidth and the painting turn
    // them into pixels through modules_.
    makemodules();
    switch (type_) {
    case bcCode_2_5_interleaved: return code_2_5_interleaved();
    case bcCode_2_5_industrial: return code_2_5_industrial();
    case bcCode_2_5_matrix: return code_2_5_matrix();
    case bcCode39: return code39(datastring_);
    case bcCode39Extended: return code39extended();
    case bcCode128A: return code128(0, datastring_);
    case bcCode128B: return code128(1, datastring_);
    case bcCode128C: return code128(2, datastring_);
    case bcCode128: return code128auto();
    case bcCode93: return code93(datastring_);
    case bcCode93Extended: return code93extended();
    case bcCodeMSI: return codemsi();
    case bcCodePostNet: return codepostnet();
    case bcCodeCodabar: return codecodabar();
    case bcCodeEAN8: return codeean8();
    case bcCodeEAN13: return codeean13();
    // Reached for bcCodeNone and also for bcQrCode, which has no linear pattern.
    default: throw BarcodeError("Wrong barcode type");
    }
}

int TBarcode::patternwidth(const std::string &pattern) const
{
    int w = 0;
    // Must sort the characters just as the loop in drawtobitmap does, since the bitmap is made
    // exactly this wide.
    for (char c : pattern) {
        if (c >= '0' && c <= '3')
            w += modules_[c - '0'];
        else if (c >= '5' && c <= '8')
            w += modules_[c - '5'];
        else if (c >= 'A' && c <= 'D')
            w += modules_[c - 'A'];
    }
    return w;
}

std::vector<std::vector<bool>> TBarcode::qrmatrix(const std::string &text)
{
    // Version 0 lets the library choose the smallest size that holds the text, at the lowest error
    // correction level. The smart pointer releases the code on each way out.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!code) {
        throw BarcodeError(printertext(pt_cantencode).toStdString() + "\"" + text + "\"");
    }
    constexpr int quiet = 4;
    const int w = code->width;
    const int n = w + 2 * quiet;
    std::vector<std::vector<bool>> m(std::size_t(n), std::vector<bool>(std::size_t(n), false));
    // The lowest bit of a library byte is the colour, 1 for dark; the other bits are masked off. A
    // symbol of 21 modules gives a matrix of 29, with the border left light.
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c)
            m[std::size_t(r + quiet)][std::size_t(c + quiet)] = code->data[r * w + c] & 1;
    return m;
}

void TBarcode::drawtobitmap(const QRect &rect, QImage &bitmap)
{
    int red, green, blue;
    kit::colorToRgb(color_, red, green, blue);
    const QColor dark(red, green, blue);

    if (type_ == bcQrCode) {
        // For QR codes the ratio is the pixel size of a module, and neither Modul nor the
        // rectangle is used. Ratio 2 paints a matrix of 29 modules as 58 x 58 pixels.
        int p = int(std::nearbyint(ratio_));
        if (p <= 0)
            p = 1;
        // The text as the cell gave it (8-bit), taken as UTF-8.
        const auto m = qrmatrix(QString::fromLatin1(datastring_.c_str()).toUtf8().toStdString());
        const int n = int(m.size());
        bitmap = QImage(n * p, n * p, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (m[std::size_t(r)][std::size_t(c)])
                    painter.fillRect(c * p, r * p, p, p, dark);
        painter.end();
    } else {
        // setBarcodeType casts whatever integer it is given, so values outside the enumeration are
        // possible here.
        if (type_ <= bcCodeNone || type_ > bcQrCode)
            throw BarcodeError("Wrong barcode type");
        // The pattern comes before the bitmap because it decides the width, and because it may
        // throw.
        const std::string pattern = makepattern();
        const int height = std::max(rect.height(), 1);
        bitmap = QImage(std::max(patternwidth(pattern), 1), height, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        int x = 0;
        for (char c : pattern) {
            int w;
            bool bar, shortbar = false;
            if (c >= '0' && c <= '3') {
                w = modules_[c - '0'];
                bar = false;
            } else if (c >= '5' && c <= '8') {
                w = modules_[c - '5'];
                bar = true;
            } else if (c >= 'A' && c <= 'D') {
                w = modules_[c - 'A'];
                bar = shortbar = true;
            } else {
                // The builders above emit no such character; if one does appear, the pattern is
                // written over the picture and painting stops.
                painter.setPen(Qt::black);
                painter.drawText(0, painter.fontMetrics().ascent(),
                                 QStringLiteral("Wrong barcode type :") +
                                     QString::fromStdString(pattern));
                break;
            }
            // Spaces just move x on over the white ground. A short bar in a bitmap 50 high is 20
            // high.
            if (bar)
                painter.fillRect(x, 0, w, shortbar ? height * 2 / 5 : height, dark);
            x += w;
        }
        painter.end();
    }
    if (rotation_ != 0) {
        QTransform t;
        // Qt turns clockwise for positive angles because y points down, hence the minus sign.
        t.rotate(-rotation_);
        const QRect bounds = t.mapRect(QRect(QPoint(0, 0), bitmap.size()));
        QImage out(bounds.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        // The steps take effect from the last to the first: the symbol's centre moves to the
        // origin, the symbol is turned, then moved to the centre of the new image. A 100 x 40
        // symbol turned by 90 degrees fills a 40 x 100 image.
        painter.setTransform(QTransform::fromTranslate(out.width() / 2.0, out.height() / 2.0)
                                 .rotate(-rotation_)
                                 .translate(-bitmap.width() / 2.0, -bitmap.height() / 2.0),
                             false);
        painter.drawImage(0, 0, bitmap);
        painter.end();
        bitmap = out;
    }
}
