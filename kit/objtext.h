#pragma once
// The kit's object text: the readable form of a tree of streamed objects, as
// report templates and the designer's clipboard store it.
//
//   object Page1: TxoPage
//     PageWidth = 215.9
//     Font.Name = 'Arial'
//     Options = [ro_one, ro_two]
//     Report_Header_RowValues = <
//       item
//         Tabulators = < ... >
//       end>
//     Bitmap.Data = {0A0B0C}
//     Items.Strings = ('one' 'two')
//     object SimpleReport1: TxoSimpleReport
//     end
//   end
//
// The reader builds a plain tree (ObjNode); mapping the tree onto real objects
// and their published properties is the property system's work, not the
// reader's.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kit {

struct ObjProperty;

// One property value as it stands in the text.
struct ObjValue {
  enum Kind {
    Integer,    // 12, -3, $1F (hexadecimal)
    Float,      // 1.5, 2.0E3
    String,     // 'text' with '' for a quote and #13 style character codes
    Identifier, // True, False, nil, cl_black, ha_Center, a component name
    Set,        // [a, b]; items are identifiers in `list`
    List,       // ( v1 v2 ... ); items in `list`
    Collection, // < item ... end item ... end >; items in `items`
    Binary      // { hexadecimal }
  };
  Kind kind = Integer;
  qint64 integer = 0;
  double number = 0;
  QString text;                    // String and Identifier
  QByteArray bytes;                // Binary
  QList<ObjValue> list;            // Set and List
  QList<QList<ObjProperty>> items; // Collection: the properties of each item

  static ObjValue ofInteger(qint64 v);
  static ObjValue ofFloat(double v);
  static ObjValue ofString(const QString &v);
  static ObjValue ofIdentifier(const QString &v);
  static ObjValue ofSet(const QStringList &members);
  static ObjValue ofList(const QList<ObjValue> &values);
  static ObjValue ofCollection(const QList<QList<ObjProperty>> &items);
  static ObjValue ofBinary(const QByteArray &v);
};

struct ObjProperty {
  QString name; // dotted for nested properties: "Font.Name"
  ObjValue value;
};

struct ObjNode {
  QString name;      // object name, may be empty
  QString className; // as written in the file
  QList<ObjProperty> properties;
  QList<ObjNode> children;

  // The value of the named property (names compare without regard to
  // letter case, as the streaming does), or null.
  const ObjValue *property(const QString &propertyName) const;
};

// Equal trees: same names, kinds and values (floats compared exactly).
bool operator==(const ObjValue &a, const ObjValue &b);
bool operator==(const ObjProperty &a, const ObjProperty &b);
bool operator==(const ObjNode &a, const ObjNode &b);

// The same look-up over a property list (a collection item).
const ObjValue *findObjProperty(const QList<ObjProperty> &properties,
                                const QString &name);

// A malformed text; the message names the line.
class ObjTextError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads every top-level object block of the text, in file order. Blocks may
// also open with "inherited" or "inline" instead of "object"; a block without
// a name reads "object ClassName". Throws ObjTextError for a malformed or
// truncated text.
QList<ObjNode> readObjectText(const QString &text);
// Writes the blocks back, two spaces of indentation per level; reading the
// result gives the same tree. Throws ObjTextError for a tree that has no text
// form (a name that is no identifier, a float that is not finite).
QString writeObjectText(const QList<ObjNode> &nodes);

} // namespace kit
