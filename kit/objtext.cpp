/*
 * Converts between a text of nested objects and a tree of ObjNode, ObjProperty and ObjValue.
 * Reading goes through Reader, a recursive descent parser: lex() cuts tokens from the text, next()
 * and peek() hand them out, and the read functions build nodes and values from them. Writer walks
 * such a tree and appends to one string. Both sides share the name rules and the depth limit, and
 * both report trouble by throwing ObjTextError, so a caller gets a whole result or none.
 */
#include "kit/objtext.h"

#include <cmath>
#include <limits>

namespace kit {

// The factories set kind and the one field that belongs to it; the other fields stay at their
// defaults, which operator== relies on.
ObjValue ObjValue::ofInteger(qint64 v) {
  ObjValue r;
  r.kind = Integer;
  r.integer = v;
  return r;
}

ObjValue ObjValue::ofFloat(double v) {
  ObjValue r;
  r.kind = Float;
  r.number = v;
  return r;
}

ObjValue ObjValue::ofString(const QString &v) {
  ObjValue r;
  r.kind = String;
  r.text = v;
  return r;
}

ObjValue ObjValue::ofIdentifier(const QString &v) {
  ObjValue r;
  r.kind = Identifier;
  r.text = v;
  return r;
}

ObjValue ObjValue::ofSet(const QStringList &members) {
  ObjValue r;
  r.kind = Set;
  for (const QString &m : members)
    r.list.append(ofIdentifier(m));
  return r;
}

ObjValue ObjValue::ofList(const QList<ObjValue> &values) {
  ObjValue r;
  r.kind = List;
  r.list = values;
  return r;
}

ObjValue ObjValue::ofCollection(const QList<QList<ObjProperty>> &items) {
  ObjValue r;
  r.kind = Collection;
  r.items = items;
  return r;
}

ObjValue ObjValue::ofBinary(const QByteArray &v) {
  ObjValue r;
  r.kind = Binary;
  r.bytes = v;
  return r;
}

// Compares the fields of the other kinds too, so leftovers in a field that a's kind does not use
// make two values differ. A Float holding NaN is unequal to itself.
bool operator==(const ObjValue &a, const ObjValue &b) {
  return a.kind == b.kind && a.integer == b.integer && a.number == b.number &&
         a.text == b.text && a.bytes == b.bytes && a.list == b.list &&
         a.items == b.items;
}

bool operator==(const ObjProperty &a, const ObjProperty &b) {
  return a.name == b.name && a.value == b.value;
}

bool operator==(const ObjNode &a, const ObjNode &b) {
  return a.name == b.name && a.className == b.className &&
         a.properties == b.properties && a.children == b.children;
}

// Ignores case and returns the first match, so a later duplicate is not seen. The pointer leads
// into the caller's list and holds only until that list is changed or destroyed; nullptr means no
// such property.
const ObjValue *findObjProperty(const QList<ObjProperty> &properties,
                                const QString &name) {
  for (const ObjProperty &p : properties)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0)
      return &p.value;
  return nullptr;
}

const ObjValue *ObjNode::property(const QString &propertyName) const {
  return findObjProperty(properties, propertyName);
}

namespace {

// Deeper nesting than this is taken as a damaged text rather than risking the
// stack on it.
constexpr int kMaxDepth = 200;

bool isIdentStart(QChar c) { return c == u'_' || c.isLetter(); }

bool isIdentChar(QChar c) {
  return c == u'_' || c == u'.' || c.isLetterOrNumber();
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
         (c >= u'A' && c <= u'F');
}

// Used by both the reader and the writer, so a name that can be written can also be read. Dots may
// only stand singly between other characters: a.b passes, while .a, a. and a..b fail.
bool isValidIdentifier(const QString &s) {
  if (s.isEmpty() || !isIdentStart(s.front()) || s.back() == u'.')
    return false;
  for (QChar c : s)
    if (!isIdentChar(c))
      return false;
  return !s.contains(QStringLiteral(".."));
}

// --- reading ---------------------------------------------------------------

struct Token {
  enum Type { End, Ident, Number, String, Symbol };
  Type type = End;
  QString text;  // identifier, number as written, symbol character
  QString value; // String: the decoded text
  int line = 1;
};

// Keeps a position and a line number in the text and moves them only forward, except in peek(). It
// holds a reference to the text, so the string must outlive the reader.
class Reader {
public:
  explicit Reader(const QString &text) : s_(text) {
    if (s_.startsWith(QChar(0xFEFF))) // byte order mark of a file read as is
      pos_ = 1;
  }

  QList<ObjNode> readAll() {
    QList<ObjNode> nodes;
    for (;;) {
      const Token t = next();
      if (t.type == Token::End)
        return nodes;
      if (!isObjectKeyword(t))
        fail(t.line,
             QStringLiteral("'object' expected, found %1").arg(describe(t)));
      nodes.append(readObject(0));
    }
  }

private:
  [[noreturn]] static void fail(int line, const QString &what) {
    throw ObjTextError(QStringLiteral("Object text, line %1: %2")
                           .arg(line)
                           .arg(what)
                           .toStdString());
  }

  static QString describe(const Token &t) {
    switch (t.type) {
    case Token::End:
      return QStringLiteral("the end of the text");
    case Token::String:
      return QStringLiteral("a string");
    default:
      return QLatin1Char('\'') + t.text + QLatin1Char('\'');
    }
  }

  static bool isWord(const Token &t, const char *word) {
    return t.type == Token::Ident &&
           t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }

  static bool isSymbol(const Token &t, char c) {
    return t.type == Token::Symbol && t.text.size() == 1 &&
           t.text[0] == QLatin1Char(c);
  }

  static bool isObjectKeyword(const Token &t) {
    return isWord(t, "object") || isWord(t, "inherited") || isWord(t, "inline");
  }

  void skipSpace() {
    while (pos_ < s_.size()) {
      const QChar c = s_[pos_];
      if (c == u'\n')
        ++line_;
      else if (!c.isSpace())
        return;
      ++pos_;
    }
  }

  // Reads a token, then puts the position and both line counters back, so next() gives the same
  // token again. Bad input ahead throws here already, and a string is decoded twice.
  Token peek() {
    const qsizetype p = pos_;
    const int l = line_;
    const int last = lastLine_;
    Token t = next();
    pos_ = p;
    line_ = l;
    lastLine_ = last;
    return t;
  }

  // lastLine_ is set once the token is cut, before the white space that follows it is skipped, so
  // an unexpected end is reported there and not after trailing blank lines.
  Token next() {
    Token t = lex();
    lastLine_ = line_;
    return t;
  }

  Token lex() {
    skipSpace();
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) {
      t.line = lastLine_; // the end is reported on the last line with text
      return t;
    }
    const QChar c = s_[pos_];
    if (isIdentStart(c)) {
      const qsizetype start = pos_;
      while (pos_ < s_.size() && isIdentChar(s_[pos_]))
        ++pos_;
      t.type = Token::Ident;
      t.text = s_.mid(start, pos_ - start);
      if (!isValidIdentifier(t.text))
        fail(t.line, QStringLiteral("invalid name '%1'").arg(t.text));
      return t;
    }
    // A minus belongs to a number only directly before a digit or $; elsewhere it is an unexpected
    // character. Numbers take no leading plus, as + joins strings.
    if (c.isDigit() || c == u'$' ||
        (c == u'-' && pos_ + 1 < s_.size() &&
         (s_[pos_ + 1].isDigit() || s_[pos_ + 1] == u'$'))) {
      t.type = Token::Number;
      t.text = readNumberText();
      return t;
    }
    if (c == u'\'' || c == u'#') {
      t.type = Token::String;
      t.value = readStringParts();
      return t;
    }
    static const QString symbols = QStringLiteral("=:[](),<>{}+");
    if (symbols.contains(c)) {
      ++pos_;
      t.type = Token::Symbol;
      t.text = c;
      return t;
    }
    fail(line_, QStringLiteral("unexpected character '%1'").arg(c));
  }

  // Only finds where the number ends; numberValue() converts it. A lone $ passes here and fails
  // there.
  QString readNumberText() {
    const qsizetype start = pos_;
    if (s_[pos_] == u'-')
      ++pos_;
    if (pos_ < s_.size() && s_[pos_] == u'$') {
      ++pos_;
      while (pos_ < s_.size() && isHexDigit(s_[pos_]))
        ++pos_;
    } else {
      auto digits = [this] {
        while (pos_ < s_.size() && s_[pos_].isDigit())
          ++pos_;
      };
      digits();
      if (pos_ < s_.size() && s_[pos_] == u'.') {
        ++pos_;
        digits();
      }
      if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
        ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-'))
          ++pos_;
        digits();
      }
    }
    // A name character right after the number is refused instead of starting a new token, so 12ab
    // and 1.2.3 are errors. The message shows the text up to that character, here 12a.
    if (pos_ < s_.size() && isIdentChar(s_[pos_]))
      fail(line_, QStringLiteral("invalid number '%1'")
                      .arg(s_.mid(start, pos_ - start + 1)));
    return s_.mid(start, pos_ - start);
  }

  // A run of quoted parts and #NN character codes written without space
  // between them: 'a'#13#10'b'.
  QString readStringParts() {
    QString out;
    while (pos_ < s_.size()) {
      const QChar c = s_[pos_];
      if (c == u'\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= s_.size() || s_[pos_] == u'\n' || s_[pos_] == u'\r')
            fail(line_, QStringLiteral("unterminated string"));
          if (s_[pos_] == u'\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
              out += u'\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += s_[pos_++];
        }
      } else if (c == u'#') {
        ++pos_;
        const qsizetype start = pos_;
        bool hex = false;
        if (pos_ < s_.size() && s_[pos_] == u'$') {
          hex = true;
          ++pos_;
        }
        const qsizetype digitsStart = pos_;
        while (pos_ < s_.size() &&
               (hex ? isHexDigit(s_[pos_]) : s_[pos_].isDigit()))
          ++pos_;
        bool ok = false;
        const uint code =
            s_.mid(digitsStart, pos_ - digitsStart).toUInt(&ok, hex ? 16 : 10);
        // ok is false for an empty run of digits and on overflow, so a # alone is refused too. The
        // bound is the last Unicode code point.
        if (!ok || code > 0x10FFFF)
          fail(line_, QStringLiteral("invalid character code '#%1'")
                          .arg(s_.mid(start, pos_ - start)));
        // A QChar holds 16 bits, so #128512 becomes a surrogate pair, two characters in the
        // QString. Codes up to 65535 go in as single units, halves of a pair included.
        if (code > 0xFFFF) {
          const char32_t u = code;
          out += QString::fromUcs4(&u, 1);
        } else {
          out += QChar(char16_t(code));
        }
      } else {
        break;
      }
    }
    return out;
  }

  void expectSymbol(char c) {
    const Token t = next();
    if (!isSymbol(t, c))
      fail(t.line, QStringLiteral("'%1' expected, found %2")
                       .arg(QLatin1Char(c))
                       .arg(describe(t)));
  }

  // Depth counts objects, lists and collections together, starting at 0 for a top-level object.
  // Depth 200 still passes, 201 throws.
  void enter(int depth, int line) {
    if (depth > kMaxDepth)
      fail(line, QStringLiteral("nested too deeply"));
  }

  // After the opening word: [Name ':'] ClassName, then the body up to "end".
  ObjNode readObject(int depth) {
    ObjNode node;
    Token t = next();
    enter(depth, t.line);
    // The name is optional: "object A: B" names the node, while "object : B" and "object B" leave
    // the name empty. Only the token after the first word tells a name from a class, hence the
    // peek() below.
    if (isSymbol(t, ':')) {
      t = next(); // unnamed, written "object : Class"
    } else if (t.type == Token::Ident && isSymbol(peek(), ':')) {
      node.name = t.text;
      next();
      t = next();
    }
    if (t.type != Token::Ident)
      fail(t.line,
           QStringLiteral("class name expected, found %1").arg(describe(t)));
    node.className = t.text;
    if (isSymbol(peek(), '[')) { // index of an inherited child: not kept
      next();
      const Token index = next();
      if (index.type != Token::Number)
        fail(index.line,
             QStringLiteral("number expected, found %1").arg(describe(index)));
      expectSymbol(']');
    }
    for (;;) {
      t = next();
      if (t.type != Token::Ident)
        fail(t.line, QStringLiteral("property or 'end' expected, found %1")
                         .arg(describe(t)));
      // The = is tested before the words, so a property may be called end or object: "end = 1"
      // does not close the object.
      if (isSymbol(peek(), '=')) {
        next();
        node.properties.append({t.text, readValue(depth + 1)});
      } else if (isWord(t, "end")) {
        return node;
      } else if (isObjectKeyword(t)) {
        // Properties may follow children in the text; the two go to separate lists, so their order
        // relative to each other is lost.
        node.children.append(readObject(depth + 1));
      } else {
        fail(t.line, QStringLiteral("'=' expected after '%1'").arg(t.text));
      }
    }
  }

  ObjValue readValue(int depth) {
    const Token t = next();
    enter(depth, t.line);
    switch (t.type) {
    case Token::End:
      fail(t.line, QStringLiteral("value expected, found the end of the text"));
    case Token::Ident:
      return ObjValue::ofIdentifier(t.text);
    case Token::Number:
      return numberValue(t);
    case Token::String: {
      QString text = t.value;
      // A long string may be split: 'ab' + 'cd' gives one value, abcd. The loop has to peek, since
      // the token after the string may belong to the next property.
      while (isSymbol(peek(), '+')) {
        next();
        const Token more = next();
        if (more.type != Token::String)
          fail(more.line, QStringLiteral("string expected after '+', found %1")
                              .arg(describe(more)));
        text += more.value;
      }
      return ObjValue::ofString(text);
    }
    case Token::Symbol:
      break;
    }
    if (isSymbol(t, '['))
      return readSet();
    if (isSymbol(t, '('))
      return readList(depth);
    if (isSymbol(t, '<'))
      return readCollection(depth);
    if (isSymbol(t, '{'))
      return readBinary(t.line);
    fail(t.line, QStringLiteral("value expected, found %1").arg(describe(t)));
  }

  static ObjValue numberValue(const Token &t) {
    QString s = t.text;
    const bool negative = s.startsWith(u'-');
    if (negative)
      s.remove(0, 1);
    bool ok = false;
    // Hex comes before the float test, because e is also a hex digit: $1E is 30, not an exponent.
    if (s.startsWith(u'$')) {
      const quint64 u = s.mid(1).toULongLong(&ok, 16);
      // $FFFFFFFFFFFFFFFF and the like stand for the negative 64-bit values
      if (ok && !negative)
        return ObjValue::ofInteger(qint64(u));
      // The magnitude must fit in a qint64, so that negating it cannot overflow: -$10 gives -16,
      // but -$FFFFFFFFFFFFFFFF falls through to the error.
      if (ok && u <= quint64(std::numeric_limits<qint64>::max()))
        return ObjValue::ofInteger(-qint64(u));
    } else if (s.contains(u'.') || s.contains(u'e') || s.contains(u'E')) {
      const double d = t.text.toDouble(&ok);
      if (ok && std::isfinite(d))
        return ObjValue::ofFloat(d);
    } else {
      // Parses the text with its sign, so the lowest 64-bit value works. A decimal integer out of
      // range is an error; it does not become a float.
      const qint64 v = t.text.toLongLong(&ok);
      if (ok)
        return ObjValue::ofInteger(v);
    }
    fail(t.line, QStringLiteral("invalid number '%1'").arg(t.text));
  }

  // Members are names or numbers with commas between them. [] is an empty set, but a comma must be
  // followed by a member, so [a,] fails at the bracket.
  ObjValue readSet() {
    ObjValue v;
    v.kind = ObjValue::Set;
    Token t = next();
    if (isSymbol(t, ']'))
      return v;
    for (;;) {
      if (t.type == Token::Ident)
        v.list.append(ObjValue::ofIdentifier(t.text));
      else if (t.type == Token::Number)
        v.list.append(numberValue(t));
      else
        fail(t.line,
             QStringLiteral("set member expected, found %1").arg(describe(t)));
      t = next();
      if (isSymbol(t, ']'))
        return v;
      if (!isSymbol(t, ','))
        fail(t.line,
             QStringLiteral("',' or ']' expected, found %1").arg(describe(t)));
      t = next();
    }
  }

  // Values follow one another without commas; a comma would be refused as a value. White space
  // matters between strings: ('a' 'b') holds two values, ('a''b') holds one, a'b.
  ObjValue readList(int depth) {
    ObjValue v;
    v.kind = ObjValue::List;
    for (;;) {
      if (isSymbol(peek(), ')')) {
        next();
        return v;
      }
      v.list.append(readValue(depth + 1));
    }
  }

  // Reads groups from item to end until the closing >. A group is a bare list of properties
  // without name or class, so it cannot hold child objects; an empty group still adds an entry.
  ObjValue readCollection(int depth) {
    ObjValue v;
    v.kind = ObjValue::Collection;
    for (;;) {
      Token t = next();
      if (isSymbol(t, '>'))
        return v;
      if (!isWord(t, "item"))
        fail(t.line, QStringLiteral("'item' or '>' expected, found %1")
                         .arg(describe(t)));
      QList<ObjProperty> item;
      for (;;) {
        t = next();
        if (t.type != Token::Ident)
          fail(t.line, QStringLiteral("property or 'end' expected, found %1")
                           .arg(describe(t)));
        if (isSymbol(peek(), '=')) {
          next();
          item.append({t.text, readValue(depth + 1)});
        } else if (isWord(t, "end")) {
          break;
        } else {
          fail(t.line, QStringLiteral("'=' expected after '%1'").arg(t.text));
        }
      }
      v.items.append(item);
    }
  }

  // Works on characters instead of tokens, because lex() would refuse digits such as 0A1B as an
  // invalid number, and so it counts lines itself. White space may fall anywhere, even between the
  // two digits of a byte. The line passed in is that of the opening brace.
  ObjValue readBinary(int line) {
    QString hex;
    for (;;) {
      if (pos_ >= s_.size())
        fail(line, QStringLiteral("binary data without '}'"));
      const QChar c = s_[pos_++];
      if (c == u'}')
        break;
      if (c == u'\n')
        ++line_;
      else if (isHexDigit(c))
        hex += c;
      else if (!c.isSpace())
        fail(line_,
             QStringLiteral("invalid character '%1' in binary data").arg(c));
    }
    if (hex.size() % 2 != 0)
      fail(line, QStringLiteral("binary data with an odd number of digits"));
    return ObjValue::ofBinary(QByteArray::fromHex(hex.toLatin1()));
  }

  const QString &s_;
  qsizetype pos_ = 0;
  int line_ = 1;
  int lastLine_ = 1;
};

// --- writing ---------------------------------------------------------------

// Bytes of binary data per line, as the streaming writes them.
constexpr int kBytesPerLine = 32;

[[noreturn]] void failWrite(const QString &what) {
  throw ObjTextError(QStringLiteral("Object text: %1").arg(what).toStdString());
}

// Leaves the quotes for control characters and opens them again afterwards, since the reader
// refuses a line break inside quotes: a, CR, LF, b becomes 'a'#13#10'b'. Quotes are doubled, and
// characters above 127 are written as they are.
QString quoted(const QString &s) {
  if (s.isEmpty())
    return QStringLiteral("''");
  QString out;
  bool open = false;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u < 32 || u == 127) {
      if (open) {
        out += u'\'';
        open = false;
      }
      out += u'#' + QString::number(u);
    } else {
      if (!open) {
        out += u'\'';
        open = true;
      }
      out += c;
      if (c == u'\'')
        out += c;
    }
  }
  if (open)
    out += u'\'';
  return out;
}

QString floatText(double d) {
  if (!std::isfinite(d))
    failWrite(QStringLiteral("a float that is not finite cannot be written"));
  QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
  if (!s.contains(u'.') && !s.contains(u'e'))
    s += QStringLiteral(".0");
  return s;
}

// The writer passes all names through here, since a name with a space in it, say, would give a
// text that readObjectText() refuses.
QString identifier(const QString &s, const char *what) {
  if (!isValidIdentifier(s))
    failWrite(QStringLiteral("invalid %1 '%2'").arg(QLatin1String(what), s));
  return s;
}

class Writer {
public:
  QString out;

  void object(const ObjNode &n, int level) {
    if (level > kMaxDepth)
      failWrite(QStringLiteral("objects nested too deeply"));
    const QString pad(level * 2, u' ');
    out += pad + QStringLiteral("object ");
    if (!n.name.isEmpty())
      out += identifier(n.name, "object name") + QStringLiteral(": ");
    out += identifier(n.className, "class name") + u'\n';
    properties(n.properties, level + 1);
    for (const ObjNode &c : n.children)
      object(c, level + 1);
    out += pad + QStringLiteral("end\n");
  }

private:
  void properties(const QList<ObjProperty> &props, int level) {
    const QString pad(level * 2, u' ');
    for (const ObjProperty &p : props) {
      out += pad + identifier(p.name, "property name") + QStringLiteral(" = ");
      value(p.value, level);
      out += u'\n';
    }
  }

  // Writes the value from the current position; lines it adds are indented
  // one level below `level`, the level of the line it starts on.
  void value(const ObjValue &v, int level) {
    if (level > kMaxDepth)
      failWrite(QStringLiteral("values nested too deeply"));
    const QString inner((level + 1) * 2, u' ');
    switch (v.kind) {
    case ObjValue::Integer:
      out += QString::number(v.integer);
      return;
    case ObjValue::Float:
      out += floatText(v.number);
      return;
    case ObjValue::String:
      out += quoted(v.text);
      return;
    case ObjValue::Identifier:
      out += identifier(v.text, "identifier");
      return;
    case ObjValue::Set: {
      out += u'[';
      for (qsizetype i = 0; i < v.list.size(); ++i) {
        const ObjValue &m = v.list[i];
        if (i > 0)
          out += QStringLiteral(", ");
        if (m.kind == ObjValue::Identifier)
          out += identifier(m.text, "set member");
        else if (m.kind == ObjValue::Integer)
          out += QString::number(m.integer);
        else
          failWrite(
              QStringLiteral("a set holds identifiers and integers only"));
      }
      out += u']';
      return;
    }
    case ObjValue::List:
      out += u'(';
      for (const ObjValue &m : v.list) {
        out += u'\n' + inner;
        value(m, level + 1);
      }
      out += u')';
      return;
    case ObjValue::Collection:
      out += u'<';
      for (const QList<ObjProperty> &item : v.items) {
        out += u'\n' + inner + QStringLiteral("item\n");
        // Two levels deeper than the collection's line: one for item and end, one for the
        // properties. At level 1, item is indented by 4 spaces and its properties by 6.
        properties(item, level + 2);
        out += inner + QStringLiteral("end");
      }
      out += u'>';
      return;
    case ObjValue::Binary: {
      out += u'{';
      const QByteArray hex = v.bytes.toHex().toUpper();
      // Two hex digits stand for one byte, so the step is 64 digits: 40 bytes give a line of 64
      // and one of 16. No bytes give {}.
      for (qsizetype i = 0; i < hex.size(); i += kBytesPerLine * 2)
        out +=
            u'\n' + inner + QString::fromLatin1(hex.mid(i, kBytesPerLine * 2));
      out += u'}';
      return;
    }
    }
    failWrite(QStringLiteral("unknown value kind"));
  }
};

} // namespace

QList<ObjNode> readObjectText(const QString &text) {
  return Reader(text).readAll();
}

// What the reader drops does not return: inherited and inline come back as object, the index is
// gone, and $FF is written as 255. An empty list gives an empty text.
QString writeObjectText(const QList<ObjNode> &nodes) {
  Writer w;
  for (const ObjNode &n : nodes)
    w.object(n, 0);
  return w.out;
}

} // namespace kit
