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
    QString text;                       // String and Identifier
    QByteArray bytes;                   // Binary
    QList<ObjValue> list;               // Set and List
    QList<QList<ObjProperty>> items;    // Collection: the properties of each item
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
};

// A malformed text; the message names the line.
class ObjTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every top-level object block of the text, in file order.
QList<ObjNode> readObjectText(const QString &text);
// Writes the blocks back; reading the result gives the same tree.
QString writeObjectText(const QList<ObjNode> &nodes);

} // namespace kit
