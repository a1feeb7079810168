#pragma once
// TBarcode: turns a text into a barcode picture. Sixteen linear symbologies
// are built here as a pattern of modules; QR codes come from libqrencode and
// are painted as their module matrix.
//
// Pattern alphabet (one character per module, left to right):
//   "0".."3"  space of width 0..3      "5".."8"  full bar of width 0..3
//   "A".."D"  short bar (2/5 of the height, from the top) of width 0..3
// The four widths: Modul, round(Modul x Ratio), that x 3 div 2, that x 2.
//
// Text a symbology cannot encode raises BarcodeError with a message that
// names the text; nothing is drawn then.

#include "kit/canvas.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

enum barcodety {
    bcCodeNone,
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode128,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcQrCode
};

class BarcodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBarcode {
public:
    TBarcode() = default;

    const std::string &DataString() const { return datastring_; }
    void setDataString(const std::string &text) { datastring_ = text; }
    int Modul() const { return modul_; }
    void setModul(int value) { modul_ = value <= 0 ? 1 : value; }
    double Ratio() const { return ratio_; }
    void setRatio(double value) { ratio_ = value; }
    barcodety BarcodeType() const { return type_; }
    void setBarcodeType(int value) { type_ = barcodety(value); }
    bool Checksum() const { return checksum_; }
    void setChecksum(bool on) { checksum_ = on; }
    double Rotation() const { return rotation_; }
    void setRotation(double degrees) { rotation_ = degrees; }
    kit::colorty BarcodeColor() const { return color_; }
    void setBarcodeColor(kit::colorty color) { color_ = color; }

    // Paints DataString into the bitmap: only the rectangle's height is used;
    // the bitmap becomes the symbol's width (or the QR matrix's size), white
    // with the bars in BarcodeColor. A rotation turns the finished picture
    // counter-clockwise about its centre; the bitmap grows to hold it.
    void drawtobitmap(const QRect &rect, QImage &bitmap);

    // The module pattern of a linear symbology (recomputes the module widths
    // and clamps Ratio first).
    std::string makepattern();
    // The sum of the module widths (characters outside the alphabet count 0).
    int patternwidth(const std::string &pattern) const;
    // The four module widths of the last makemodules.
    const int *modules() const { return modules_; }
    void makemodules();

    // The EAN check digit of a digit text; empty for a non-digit.
    static std::string eancheckdigit(const std::string &digits);
    // The QR module matrix with a quiet zone of 4 modules: row by row, true
    // for a dark module.
    static std::vector<std::vector<bool>> qrmatrix(const std::string &text);

private:
    [[noreturn]] void cantencode() const;
    std::string code_2_5_interleaved();
    std::string code_2_5_industrial();
    std::string code_2_5_matrix();
    std::string code39(const std::string &data);
    std::string code39extended();
    std::string code128(int set, const std::string &data);
    std::string code128auto();
    std::string code93(const std::string &data);
    std::string code93extended();
    std::string codemsi();
    std::string codepostnet();
    std::string codecodabar();
    std::string codeean8();
    std::string codeean13();
    void requiredigits() const;

    std::string datastring_;
    int modul_ = 1;
    double ratio_ = 2.0;
    barcodety type_ = bcCodeEAN13;
    bool checksum_ = false;
    double rotation_ = 0;
    kit::colorty color_ = kit::cl_black;
    int modules_[4] = {1, 2, 3, 4};
};
