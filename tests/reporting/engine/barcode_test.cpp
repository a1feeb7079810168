#include "reporting/engine/barcode.h"
#include "reporting/rules/kelvoengtexts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <qrencode.h>

namespace {

// The pattern as modules of one narrow width: "1" for a bar module, "0" for
// a space module (ratio 2 gives wide elements of 2, 3 and 4 modules).
std::string modulebits(const std::string &pattern)
{
    std::string r;
    for (char c : pattern) {
        if (c >= '0' && c <= '3')
            r += std::string(std::size_t(c - '0' + 1), '0');
        else if (c >= '5' && c <= '8')
            r += std::string(std::size_t(c - '5' + 1), '1');
        else if (c >= 'A' && c <= 'D')
            r += std::string(std::size_t(c - 'A' + 1), 's');
    }
    return r;
}

std::string pattern(barcodety type, const std::string &data, bool checksum = false)
{
    TBarcode b;
    b.setBarcodeType(type);
    b.setDataString(data);
    b.setChecksum(checksum);
    return b.makepattern();
}

// The EAN code sets as their published 7-module codes.
const char *const L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                           "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const G[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                           "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const R[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                           "1001110", "1010000", "1000100", "1001000", "1110100"};

} // namespace

TEST(Barcode, EanCheckDigits)
{
    struct Case {
        const char *digits, *check;
    } cases[] = {
        {"590123412345", "7"}, {"400638133393", "1"}, {"9638507", "4"}, {"000000000000", "0"},
        {"12a", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(TBarcode::eancheckdigit(c.digits), c.check);
    }
}

TEST(Barcode, Ean13ModulesAndCheckDigit)
{
    // 5 selects the parity ABBAAB for the digits 9 0 1 2 3 4.
    std::string expected = "101";
    const std::string data = "5901234123457";
    const char *parity = "ABBAAB";
    for (int i = 1; i < 7; ++i)
        expected += parity[i - 1] == 'A' ? L[data[i] - '0'] : G[data[i] - '0'];
    expected += "01010";
    for (int i = 7; i < 13; ++i)
        expected += R[data[i] - '0'];
    expected += "101";
    EXPECT_EQ(modulebits(pattern(bcCodeEAN13, "5901234123457")), expected);
    EXPECT_EQ(modulebits(pattern(bcCodeEAN13, "590123412345", true)), expected);
    EXPECT_EQ(expected.size(), 95u);
}

TEST(Barcode, Ean8Modules)
{
    const std::string data = "96385074";
    std::string expected = "101";
    for (int i = 0; i < 4; ++i)
        expected += L[data[i] - '0'];
    expected += "01010";
    for (int i = 4; i < 8; ++i)
        expected += R[data[i] - '0'];
    expected += "101";
    EXPECT_EQ(modulebits(pattern(bcCodeEAN8, "96385074")), expected);
    EXPECT_EQ(modulebits(pattern(bcCodeEAN8, "9638507", true)), expected);
    EXPECT_EQ(expected.size(), 67u);
}

TEST(Barcode, Code39Modules)
{
    // Published Code 39 codes (wide = 2 modules), narrow gaps between them.
    const std::string star = "100101101101", a = "110101001011", b = "101101001011",
                      l = "101101010011";
    EXPECT_EQ(modulebits(pattern(bcCode39, "A")), star + "0" + a + "0" + star);
    // With the check character: A (10) + B (11) = 21, the L.
    EXPECT_EQ(modulebits(pattern(bcCode39, "AB", true)),
              star + "0" + a + "0" + b + "0" + l + "0" + star);
    // Full ASCII: "a" is "+A".
    EXPECT_EQ(pattern(bcCode39Extended, "a"), pattern(bcCode39, "+A"));
}

TEST(Barcode, Code128Modules)
{
    const std::string startA = "11010000100", startB = "11010010000", startC = "11010011100",
                      stop = "1100011101011";
    // "A" is value 33; the check is (104 + 33) mod 103 = 34.
    EXPECT_EQ(modulebits(pattern(bcCode128B, "A")),
              startB + "10100011000" + "10001011000" + stop);
    // Set A: "A" again 33; check (103 + 33) mod 103 = 33.
    EXPECT_EQ(modulebits(pattern(bcCode128A, "A")),
              startA + "10100011000" + "10100011000" + stop);
    // Set C: 12 34 56; check (105 + 12 + 2 x 34 + 3 x 56) mod 103 = 44.
    const std::string c12 = "10110011100", c34 = "10001011000", c56 = "11100010110",
                      c44 = "10001101110";
    EXPECT_EQ(modulebits(pattern(bcCode128C, "123456")), startC + c12 + c34 + c56 + c44 + stop);
    // The automatic choice takes set C for pairs of digits, else set B.
    EXPECT_EQ(pattern(bcCode128, "123456"), pattern(bcCode128C, "123456"));
    EXPECT_EQ(pattern(bcCode128, "A"), pattern(bcCode128B, "A"));
    // Every symbol character is 11 modules wide.
    const std::string all = modulebits(pattern(bcCode128B, "Zomrel 4.5"));
    EXPECT_EQ(all.size(), 11u * (1 + 10 + 1) + 13u);
}

TEST(Barcode, Code93CheckCharacters)
{
    // TEST93 carries the check characters "+" and "6".
    TBarcode b;
    b.setBarcodeType(bcCode93);
    b.setDataString("TEST93+6");
    const std::string withchecks = b.makepattern();
    // The symbol of TEST93 equals the symbol of TEST93+6 without its own two
    // checks: compare the leading part.
    const std::string p = pattern(bcCode93, "TEST93");
    const std::size_t charlen = 6; // six elements per character
    EXPECT_EQ(p.substr(0, 6 + 8 * charlen), withchecks.substr(0, 6 + 8 * charlen));
    EXPECT_EQ(modulebits(p).size(), 9u * (1 + 6 + 2) + 10u);
}

TEST(Barcode, OtherSymbologies)
{
    // Interleaved 2 of 5 drops an odd last digit.
    EXPECT_EQ(pattern(bcCode_2_5_interleaved, "12345"), pattern(bcCode_2_5_interleaved, "1234"));
    // MSI of 1234 ends with the check digit 4 (0100: narrow, wide, narrow,
    // narrow) before the stop.
    const std::string msi = pattern(bcCodeMSI, "1234");
    EXPECT_EQ(msi.substr(msi.size() - 11), "51605151515");
    // PostNet: two full and three short bars per digit.
    EXPECT_EQ(pattern(bcCodePostNet, "0"), "51" "5151A1A1A1" "5");
    EXPECT_EQ(modulebits(pattern(bcCodeCodabar, "12")).substr(0, 10), "1011001001");
}

TEST(Barcode, ModuleWidthsAndRatio)
{
    TBarcode b;
    b.setModul(0);
    EXPECT_EQ(b.Modul(), 1);
    b.setBarcodeType(bcCode39);
    b.setDataString("A");
    b.setRatio(5);
    b.makepattern();
    EXPECT_EQ(b.Ratio(), 3.0);
    b.setBarcodeType(bcCode128B);
    b.setRatio(5);
    b.makepattern();
    EXPECT_EQ(b.Ratio(), 5.0);
    EXPECT_EQ(b.modules()[1], 5);
    EXPECT_EQ(b.modules()[2], 7);
    EXPECT_EQ(b.modules()[3], 10);
    b.setBarcodeType(bcCode_2_5_matrix);
    b.setRatio(1);
    b.setDataString("1");
    b.makepattern();
    EXPECT_EQ(b.Ratio(), 2.25);
}

TEST(Barcode, TextNoRuleCanMendIsRefused)
{
    struct Case {
        barcodety type;
        const char *data;
        bool checksum;
        const char *message;
    } cases[] = {
        {bcCodeEAN13, "59012341234X", true, "The barcode can't hold this text: \"59012341234X\""},
        {bcCodeEAN13, "12345", false, "The barcode can't hold this text: \"12345\""},
        {bcCode128C, "12345", false, "The barcode can't hold this text: \"12345\""},
        {bcCode_2_5_interleaved, "12-34", false, "The barcode can't hold this text: \"12-34\""},
        {bcCodeMSI, "", false, "The barcode can't hold this text: \"\""},
        {bcCodeCodabar, "12E", false, "The barcode can't hold this text: \"12E\""},
        {bcCode93, "lower", false, "TBarcode:Code93 bad Data <lower>"},
        {bcCodeNone, "1", false, "Wrong barcode type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        TBarcode b;
        b.setBarcodeType(c.type);
        b.setDataString(c.data);
        b.setChecksum(c.checksum);
        QImage img;
        try {
            b.drawtobitmap(QRect(0, 0, 100, 40), img);
            ADD_FAILURE() << "no error";
        } catch (const BarcodeError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Each symbology's own rule for text it cannot hold: the symbol drawn equals
// the one of the text the rule makes of it.
TEST(Barcode, TextOutsideTheSetFollowsTheSymbologysRule)
{
    struct Case {
        barcodety type;
        const char *data, *same;
        bool checksum;
    } cases[] = {
        {bcCode39, "a-Bc", "-B", false},        // unknown characters left out
        {bcCode39, "A?B", "AB", true},          // ... also from the check sum
        {bcCode39Extended, "caf\xe9!", "caf!", false}, // 128 and up dropped
        {bcCode93Extended, "caf\xe9!", "caf!", false},
        {bcCode128B, "tab\there", "tab here", false}, // outside the set: space
        {bcCode128A, "lo", "  ", false},
        {bcCode128B, "x\xe9", "x ", false},
        // A full-length EAN text keeps its last 12 (7) digits and gets the
        // check digit anew.
        {bcCodeEAN13, "5901234123457", "901234123457", true},
        {bcCodeEAN13, "95901234123457", "901234123457", true},
        {bcCodeEAN8, "1234567890", "4567890", true},
        {bcCodeEAN8, "96385074", "6385074", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        const std::string p = pattern(c.type, c.data, c.checksum);
        EXPECT_FALSE(p.empty());
        EXPECT_EQ(p, pattern(c.type, c.same, c.checksum));
    }
    // Twelve digits get the published check digit 7.
    EXPECT_EQ(pattern(bcCodeEAN13, "590123412345", true), pattern(bcCodeEAN13, "5901234123457"));
}

TEST(Barcode, BitmapHasTheSymbolWidthAndTheBars)
{
    TBarcode b;
    b.setBarcodeType(bcCodeEAN13);
    b.setDataString("5901234123457");
    b.setModul(2);
    QImage img;
    b.drawtobitmap(QRect(5, 0, 300, 60), img);
    EXPECT_EQ(img.width(), 95 * 2);
    EXPECT_EQ(img.height(), 60);
    // The first guard: bar, space, bar.
    EXPECT_EQ(img.pixelColor(0, 30), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(3, 30), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 30), QColor(Qt::black));

    // A PostNet short bar reaches 2/5 of the height from the top.
    b.setBarcodeType(bcCodePostNet);
    b.setDataString("0");
    b.setModul(1);
    b.drawtobitmap(QRect(0, 0, 100, 50), img);
    const int shortx = 3 + 3 + 3; // "51" as the start, then "51", "51"
    EXPECT_EQ(img.pixelColor(shortx, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(shortx, 30), QColor(Qt::white));

    // Turned by 90 degrees the picture stands upright.
    b.setBarcodeType(bcCode128B);
    b.setDataString("ROT");
    b.setRotation(90);
    QImage flat;
    TBarcode c = b;
    c.setRotation(0);
    c.drawtobitmap(QRect(0, 0, 10, 30), flat);
    b.drawtobitmap(QRect(0, 0, 10, 30), img);
    EXPECT_EQ(img.size(), flat.size().transposed());
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        img.save(QString::fromLocal8Bit(shots) + "/barcode-rotated.png");
    }
}

TEST(Barcode, QrMatrixIsLibqrencodesWithAQuietZone)
{
    const char *text = "INV/2026/00042 Rp 1.250.000";
    TBarcode b;
    b.setBarcodeType(bcQrCode);
    b.setDataString(text);
    b.setRatio(3);
    QImage img;
    b.drawtobitmap(QRect(0, 0, 10, 10), img);

    QRcode *ref = QRcode_encodeString(text, 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(ref, nullptr);
    const int n = ref->width + 8;
    ASSERT_EQ(img.size(), QSize(n * 3, n * 3));
    int mismatches = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const bool inside = r >= 4 && c >= 4 && r < n - 4 && c < n - 4;
            const bool dark = inside && (ref->data[(r - 4) * ref->width + (c - 4)] & 1);
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    if ((img.pixelColor(c * 3 + dx, r * 3 + dy) == QColor(Qt::black)) != dark)
                        ++mismatches;
        }
    QRcode_free(ref);
    EXPECT_EQ(mismatches, 0);

    // A short text is version 1: 21 modules and the quiet zone, 87 pixels.
    b.setDataString("HELLO");
    b.drawtobitmap(QRect(0, 0, 10, 10), img);
    EXPECT_EQ(img.size(), QSize(87, 87));
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty())
        img.save(QString::fromLocal8Bit(shots) + "/barcode-qr.png");
}

TEST(Barcode, MessagesFollowTheEngineLanguage)
{
    TBarcode b;
    b.setBarcodeType(bcCodeEAN8);
    b.setDataString("12");
    ASSERT_TRUE(rules::setenginelanguage("id"));
    try {
        b.makepattern();
        ADD_FAILURE() << "no error";
    } catch (const BarcodeError &e) {
        EXPECT_EQ(std::string(e.what()), "Barcode tidak dapat memuat teks ini: \"12\"");
    }
    rules::setenginelanguage("en");
}
