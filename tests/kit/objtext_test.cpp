/*
 * Checks the reader and writer of a text format for nested objects in both directions:
 * readObjectText turns text into a list of ObjNode trees, writeObjectText turns such a list back
 * into text. One sample page exists twice, as kPageText and as the tree from pageTree(), and the
 * reading, writing and damage tests draw on it. Further tables feed the reader unusual and broken
 * text and the writer trees that cannot be written; both report failure by throwing ObjTextError.
 */
#include "kit/objtext.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using kit::ObjNode;
using kit::ObjProperty;
using kit::ObjValue;

namespace {

// Fills ObjNode by position: name, class, properties, children. The two lists are taken by value
// and moved on, and default to empty for a bare block.
ObjNode node(const QString &name, const QString &cls,
             QList<ObjProperty> props = {}, QList<ObjNode> children = {}) {
  return ObjNode{name, cls, std::move(props), std::move(children)};
}

// A page as the designer stores it, with every kind of value.
const char *const kPageText = R"(object Page1: TxoPage
  PageWidth = 215.9
  PrintOrder = 0
  Tag = $1F
  Left = -8
  Font.Name = 'Arial'
  Caption = 'It''s'#13#10'two lines'
  Hint = 'first part ' +
    'second part'
  Options = [ro_one, ro_two]
  Empty = []
  PrintThisPage = True
  Report_Header_RowValues = <
    item
      Height = 5.5
      Tabulators = <
        item
          Text = 'Total'
        end>
    end
    item
    end>
  Bitmap.Data = {
    0A0B0C
    ff}
  Items.Strings = (
    'one'
    'two'
    (
      1
      2))
  object SimpleReport1: TxoSimpleReport
    Position_Left = 1.0E1
  end
end
)";

// Must be kept in step with kPageText. It shows what reading drops and what it keeps: $1F is just
// the integer 31, the two parts of Hint are one string, and the two binary lines are one run of
// four bytes. The kind of value stays, though: 1.0E1 is the float 10, not an integer, and True is
// an identifier.
ObjNode pageTree() {
  // Collections are built from the inside out. An item is a plain list of properties, so tab is
  // the single item of Tabulators, and the {} beside row1 further down stands for the outer item
  // that has no properties.
  QList<ObjProperty> tab = {{"Text", ObjValue::ofString("Total")}};
  QList<ObjProperty> row1 = {{"Height", ObjValue::ofFloat(5.5)},
                             {"Tabulators", ObjValue::ofCollection({tab})}};
  return node(
      "Page1", "TxoPage",
      {{"PageWidth", ObjValue::ofFloat(215.9)},
       {"PrintOrder", ObjValue::ofInteger(0)},
       {"Tag", ObjValue::ofInteger(31)},
       {"Left", ObjValue::ofInteger(-8)},
       {"Font.Name", ObjValue::ofString("Arial")},
       {"Caption", ObjValue::ofString("It's\r\ntwo lines")},
       {"Hint", ObjValue::ofString("first part second part")},
       {"Options", ObjValue::ofSet({"ro_one", "ro_two"})},
       {"Empty", ObjValue::ofSet({})},
       {"PrintThisPage", ObjValue::ofIdentifier("True")},
       {"Report_Header_RowValues", ObjValue::ofCollection({row1, {}})},
       {"Bitmap.Data", ObjValue::ofBinary(QByteArray("\x0a\x0b\x0c\xff", 4))},
       {"Items.Strings",
        ObjValue::ofList({ObjValue::ofString("one"), ObjValue::ofString("two"),
                          ObjValue::ofList({ObjValue::ofInteger(1),
                                            ObjValue::ofInteger(2)})})}},
      {node("SimpleReport1", "TxoSimpleReport",
            {{"Position_Left", ObjValue::ofFloat(10)}})});
}

} // namespace

TEST(ObjText, ReadsEveryKindOfValueIntoTheTree) {
  const QList<ObjNode> nodes =
      kit::readObjectText(QString::fromUtf8(kPageText));
  // An ASSERT, because the lines below index nodes[0].
  ASSERT_EQ(nodes.size(), 1);
  EXPECT_EQ(nodes[0], pageTree());
  // property() returns a pointer, null for an unknown name, so it is checked before the next line
  // reads through it.
  ASSERT_NE(nodes[0].property("pagewidth"),
            nullptr); // names compare without letter case
  // Compared exactly: the reader has to arrive at the same double the compiler makes of 215.9.
  EXPECT_EQ(nodes[0].property("PAGEWIDTH")->number, 215.9);
  EXPECT_EQ(nodes[0].property("Missing"), nullptr);
}

// Each expected value is the list of top-level blocks, which is why blank text gives an empty list
// and not an error.
TEST(ObjText, ReadsBlockForms) {
  struct Case {
    const char *name;
    const char *text;
    QList<ObjNode> expected;
  };
  // Some cases turn on a small rule. A word such as end is a property name when an equals sign
  // follows. The minus applies to hex too, so -$10 is -16. A point or exponent makes a float even
  // of a whole number, so 2.0E3 is the float 2000. Code 128512 is one character but takes two
  // UTF-16 units in a QString, and must equal the four UTF-8 bytes it is compared with.
  const Case cases[] = {
      {"empty text", "  \n\n", {}},
      {"two top-level blocks in file order",
       "object Page1: TxoPage\nend\nobject Page2: TxoPage\nend\n",
       {node("Page1", "TxoPage"), node("Page2", "TxoPage")}},
      {"inherited and inline are blocks too, words in any case",
       "INHERITED A: TFoo\n  inline B: TBar\n  END\nEnd",
       {node("A", "TFoo", {}, {node("B", "TBar")})}},
      {"unnamed block",
       "object TFoo\n  X = 1\nend",
       {node("", "TFoo", {{"X", ObjValue::ofInteger(1)}})}},
      {"index of an inherited child is read over",
       "inherited A: TFoo [2]\nend",
       {node("A", "TFoo")}},
      {"words object and end as property names",
       "object A: TFoo\n  end = 1\n  object = x\nend",
       {node("A", "TFoo",
             {{"end", ObjValue::ofInteger(1)},
              {"object", ObjValue::ofIdentifier("x")}})}},
      {"byte order mark, CR LF lines",
       "\xEF\xBB\xBFobject A: TFoo\r\n  S = 'x'\r\nend\r\n",
       {node("A", "TFoo", {{"S", ObjValue::ofString("x")}})}},
      {"character codes alone, in hex, above the basic plane",
       "object A: TFoo\n  S = #9#$41'b'#128512\n  T = ''\nend",
       {node("A", "TFoo",
             {{"S", ObjValue::ofString(QString("\tAb") +
                                       QString::fromUtf8("\xF0\x9F\x98\x80"))},
              {"T", ObjValue::ofString("")}})}},
      {"non-ASCII text as is",
       "object A: TFoo\n  S = 'Rp 1.000 – café'\nend",
       {node(
           "A", "TFoo",
           {{"S", ObjValue::ofString(QString::fromUtf8("Rp 1.000 – café"))}})}},
      {"numbers",
       "object A: TFoo\n  A = -$10\n  B = 2.0E3\n  C = -1.5e-2\n  D = "
       "9223372036854775807\nend",
       {node("A", "TFoo",
             {{"A", ObjValue::ofInteger(-16)},
              {"B", ObjValue::ofFloat(2000)},
              {"C", ObjValue::ofFloat(-0.015)},
              {"D", ObjValue::ofInteger(9223372036854775807LL)}})}},
      {"empty list, collection and binary",
       "object A: TFoo\n  L = ()\n  C = <>\n  B = {}\nend",
       {node("A", "TFoo",
             {{"L", ObjValue::ofList({})},
              {"C", ObjValue::ofCollection({})},
              {"B", ObjValue::ofBinary({})}})}},
      {"dotted identifier value",
       "object A: TFoo\n  DataSource = Form1.dsMain\nend",
       {node("A", "TFoo",
             {{"DataSource", ObjValue::ofIdentifier("Form1.dsMain")}})}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Caught inside the loop, so a case that fails to parse is reported under its name and the
    // remaining cases still run.
    try {
      EXPECT_EQ(kit::readObjectText(QString::fromUtf8(c.text)), c.expected);
    } catch (const kit::ObjTextError &e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(ObjText, WritesTwoSpacesPerLevelAndReadsBackTheSameTree) {
  const ObjNode page = pageTree();
  // The second node has no name, so its header line carries the class alone, without a colon.
  const QString text = kit::writeObjectText({page, node("", "TNonVisual")});
  // The writer has one fixed form per value, so the output differs from kPageText in places: $1F
  // comes out as 31, the split Hint as one string, ff as FF and 1.0E1 as 10.0. What survives a
  // round trip is the tree, not the original spelling.
  const QString expectedStart =
      QStringLiteral("object Page1: TxoPage\n"
                     "  PageWidth = 215.9\n"
                     "  PrintOrder = 0\n"
                     "  Tag = 31\n"
                     "  Left = -8\n"
                     "  Font.Name = 'Arial'\n"
                     "  Caption = 'It''s'#13#10'two lines'\n"
                     "  Hint = 'first part second part'\n"
                     "  Options = [ro_one, ro_two]\n"
                     "  Empty = []\n"
                     "  PrintThisPage = True\n"
                     "  Report_Header_RowValues = <\n"
                     "    item\n"
                     "      Height = 5.5\n"
                     "      Tabulators = <\n"
                     "        item\n"
                     "          Text = 'Total'\n"
                     "        end>\n"
                     "    end\n"
                     "    item\n"
                     "    end>\n"
                     "  Bitmap.Data = {\n"
                     "    0A0B0CFF}\n"
                     "  Items.Strings = (\n"
                     "    'one'\n"
                     "    'two'\n"
                     "    (\n"
                     "      1\n"
                     "      2))\n"
                     "  object SimpleReport1: TxoSimpleReport\n"
                     "    Position_Left = 10.0\n"
                     "  end\n"
                     "end\n"
                     "object TNonVisual\n"
                     "end\n");
  EXPECT_EQ(text, expectedStart);

  // Values whose text form is less obvious survive the round trip.
  QByteArray blob;
  // Gives 100 bytes spread over the whole byte range; the product is cut to eight bits, so i = 37
  // gives 259 and is stored as 3.
  for (int i = 0; i < 100; ++i)
    blob.append(char(i * 7));
  // Values picked for what the text form could lose. Whole must be written with a fraction, or it
  // would return as an integer. Third needs up to 17 significant digits to return as the same
  // double. The magnitude of Min is one more than the largest qint64, so its digits cannot be read
  // as a positive qint64 and then negated.
  const ObjNode odd = node(
      "X", "TFoo",
      {{"Ctl", ObjValue::ofString(QString("\x01'\x7f''") + QChar(0) + "end")},
       {"Only", ObjValue::ofString("\r\n")},
       {"Uni", ObjValue::ofString(QString::fromUtf8("Ünïcødé – 日本 😀"))},
       {"Big", ObjValue::ofFloat(1e300)},
       {"Tiny", ObjValue::ofFloat(-2.5e-300)},
       {"Third", ObjValue::ofFloat(1.0 / 3)},
       {"Whole", ObjValue::ofFloat(-3)},
       {"Min", ObjValue::ofInteger(std::numeric_limits<qint64>::min())},
       {"Blob", ObjValue::ofBinary(blob)},
       {"Nested",
        ObjValue::ofList(
            {ObjValue::ofCollection({{{"A", ObjValue::ofSet({"x"})}}}),
             ObjValue::ofBinary("ab"), ObjValue::ofList({})})}},
      {node("C", "TBar", {}, {node("D", "TBaz")})});
  const QString oddText = kit::writeObjectText({odd});
  // Control characters become codes, and quotes are doubled inside a quoted piece. Character 1
  // gives #1, the single quote gives '''' (two delimiters around a doubled quote), 127 gives #127,
  // the two quotes give '''''', and the zero character gives #0 without ending the string early.
  EXPECT_TRUE(oddText.contains(QStringLiteral("Ctl = #1''''#127''''''#0'end'")))
      << oddText.toStdString();
  // The line break right after #10 shows that no empty quoted piece is added around codes that
  // stand alone.
  EXPECT_TRUE(oddText.contains(QStringLiteral("Only = #13#10\n")));
  EXPECT_TRUE(oddText.contains(QString::fromUtf8("'Ünïcødé – 日本 😀'")));
  EXPECT_EQ(kit::readObjectText(oddText), QList<ObjNode>{odd});
  EXPECT_EQ(kit::readObjectText(text),
            (QList<ObjNode>{page, node("", "TNonVisual")}));
}

TEST(ObjText, DamagedTextIsAnErrorNamingTheLine) {
  struct Case {
    const char *name;
    const char *text;
    int line;
  };
  // The range cases sit just past a limit: 1114111 is the highest Unicode code point,
  // 9223372036854775807 the largest qint64, and the hex number needs more than 64 bits.
  const Case cases[] = {
      {"no object word", "Page1: TxoPage\nend", 1},
      {"missing end", "object A: TFoo\n  X = 1\n", 2},
      {"missing class", "object A:\n", 1},
      {"property without value", "object A: TFoo\n  X =\nend", 3},
      {"property without equals", "object A: TFoo\n  X 1\nend", 2},
      {"unterminated string", "object A: TFoo\n  S = 'abc\nend", 2},
      {"plus without string", "object A: TFoo\n  S = 'abc' +\n  Y = 1\nend", 3},
      {"character code too big", "object A: TFoo\n  S = #1114112\nend", 2},
      {"character code without digits", "object A: TFoo\n  S = #'a'\nend", 2},
      {"set without closing bracket", "object A: TFoo\n  S = [a, b\nend", 3},
      {"set with a string", "object A: TFoo\n  S = [a, 'b']\nend", 2},
      {"list without closing parenthesis",
       "object A: TFoo\n  L = (\n    1\n    2\n", 4},
      {"collection without item",
       "object A: TFoo\n  C = <\n    X = 1\n  end>\nend", 3},
      {"collection item without end",
       "object A: TFoo\n  C = <\n    item\n      X = 1\n    >\nend", 5},
      {"binary with a bad digit", "object A: TFoo\n  B = {\n    0A0G}\nend", 3},
      {"binary with an odd count", "object A: TFoo\n  B = {0A0}\nend", 2},
      {"binary without closing brace", "object A: TFoo\n  B = {\n 0A0B\n", 2},
      {"integer out of range", "object A: TFoo\n  I = 9223372036854775808\nend",
       2},
      {"hex out of range", "object A: TFoo\n  I = $10000000000000000\nend", 2},
      {"number run into a word", "object A: TFoo\n  I = 12abc\nend", 2},
      {"lone minus", "object A: TFoo\n  I = -\nend", 2},
      {"stray character", "object A: TFoo\n  I = 1\n  ;\nend", 3},
      {"name ending in a dot", "object A: TFoo\n  Font. = 1\nend", 2},
      {"text after the last block", "object A: TFoo\nend\nX = 1", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      kit::readObjectText(QString::fromUtf8(c.text));
      ADD_FAILURE() << "read without error";
    } catch (const kit::ObjTextError &e) {
      // Compares the prefix with the line number and leaves the rest of the message free to
      // change.
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
          QStringLiteral("Object text, line %1: ").arg(c.line)))
          << e.what();
    }
  }
}

TEST(ObjText, TruncatedOrScrambledTextNeverCrashes) {
  const QString text = QString::fromUtf8(kPageText);
  int read = 0;
  // Stops one short of the full text, so the intact page is not among the reads counted. An
  // exception of another type is not caught here and fails the test.
  for (qsizetype cut = 0; cut < text.size(); ++cut) {
    try {
      kit::readObjectText(text.left(cut));
      ++read;
    } catch (const kit::ObjTextError &) {
    }
  }
  EXPECT_EQ(read,
            2); // the empty text, and the text without its last line break

  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  QRandomGenerator rng(42);
  // Mostly characters that have a meaning in the format, so a replacement tends to hit the
  // structure and not just the inside of a string.
  const QString noise = QStringLiteral("'#$=:[](),<>{}+ \n0aZ.-");
  for (int round = 0; round < 2000; ++round) {
    // Each round starts from the intact page, so damage does not pile up. Three replaced
    // characters may still leave readable text; therefore both a result and an ObjTextError are
    // accepted.
    QString damaged = text;
    for (int i = 0; i < 3; ++i)
      damaged[rng.bounded(int(damaged.size()))] =
          noise[rng.bounded(int(noise.size()))];
    try {
      kit::readObjectText(damaged);
    } catch (const kit::ObjTextError &) {
    }
  }

  // Nesting 100000 levels deep would exhaust the stack of a reader that recursed without limit,
  // and a stack overflow cannot be caught as an exception. These texts are also never closed, so
  // they have to end in ObjTextError in any case.
  struct Deep {
    const char *name;
    QString text;
  };
  const Deep deep[] = {
      {"lists", "object A: TFoo\n  L = " + QString(100000, u'(')},
      {"objects", QStringLiteral("object A: TFoo\n").repeated(100000)},
      {"collections", "object A: TFoo\n  C = " +
                          QStringLiteral("<item X = ").repeated(100000)},
  };
  for (const Deep &d : deep) {
    SCOPED_TRACE(d.name);
    EXPECT_THROW(kit::readObjectText(d.text), kit::ObjTextError);
  }
}

// Written out, these trees would not read back as they were: 1a, for one, is rejected by the
// reader as a number run into a word, and a string inside a set is an error there too. The writer
// has to throw instead of producing such text.
TEST(ObjText, WriterRefusesWhatHasNoTextForm) {
  struct Case {
    const char *name;
    ObjNode node;
  };
  // The set case fills ObjValue member by member, because ofSet takes bare names and could not put
  // a string value among them.
  const Case cases[] = {
      {"empty class name", node("A", "")},
      {"name with a space", node("A B", "TFoo")},
      {"property name with a quote",
       node("A", "TFoo", {{"X'", ObjValue::ofInteger(1)}})},
      {"identifier value that is a number",
       node("A", "TFoo", {{"X", ObjValue::ofIdentifier("1a")}})},
      {"float not finite",
       node("A", "TFoo",
            {{"X",
              ObjValue::ofFloat(std::numeric_limits<double>::infinity())}})},
      {"string in a set", node("A", "TFoo",
                               {{"X", ObjValue{ObjValue::Set,
                                               0,
                                               0,
                                               {},
                                               {},
                                               {ObjValue::ofString("s")},
                                               {}}}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(kit::writeObjectText({c.node}), kit::ObjTextError);
  }
}
