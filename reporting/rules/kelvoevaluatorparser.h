// The lexer of the expression language: a forward-only scanner over the
// 8-bit (UTF-8) form of an expression, read through a fixed window of 4096
// bytes, with a line counter for error messages.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rules {

class tmseevalparser
{
public:
    enum Token : uint8_t {
        to_eof = 0,
        to_symbol = 1,
        to_string = 2,
        to_integer = 3,
        to_float = 4,
        to_operator = 5,
        to_widestring = 6,
    };
    static constexpr int windowsize = 4096;

    tmseevalparser();

    // Starts on a new text and reads the first token.
    void settext(const QByteArray &text);
    int nexttoken();
    int token() const { return m_token; }

    QByteArray tokenstring() const;
    QString tokentext() const { return QString::fromUtf8(tokenstring()); }
    double tokenfloat() const;    // raises EvalConversionError for a malformed number
    int64_t tokenint() const;     // likewise
    QString tokenwidestring() const;
    int sourcepos() const { return m_origin + m_tokenptr; }
    char floattype() const { return m_floattype; }
    int sourceline = 1;

    [[noreturn]] void parsererror(const QString &message) const;

private:
    void readbuffer();
    void skipblanks();
    void scanstring();

    QByteArray m_source;
    int m_streampos = 0;  // read position in m_source (the stream)
    int m_origin = 0;
    char m_buffer[windowsize];
    int m_fill = 0;
    int m_srcptr = 0;
    int m_srcend = 0;
    int m_tokenptr = 0;
    int m_stringend = 0;
    char m_savedbyte = 0;
    uint8_t m_token = to_eof;
    char m_floattype = 0;
    bool m_bracketed = false;
    QString m_wide;
};

}  // namespace rules
