// SQL highlighting and bracket marking in a plain-text editor.
#include "kit/widgets/syntaxpainter.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

kit::SyntaxDefinition sql()
{
    return {QStringList{QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE")},
            QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("--"), QLatin1Char('\'')};
}

TEST(SyntaxPainter, KeywordsCommentsAndStringsAreTold)
{
    QPlainTextEdit e;
    kit::SyntaxPainter p(sql(), &e);
    e.setPlainText(QStringLiteral("select a /* x\n from */ from t -- note\nwhere s='it''s' and selected=1"));
    const QString text = e.toPlainText();
    auto kind = [&](const char *at, int skip = 0) { return p.kindat(int(text.indexOf(QLatin1String(at), skip))); };
    using K = kit::SyntaxPainter;
    struct Case {
        const char *at;
        K::Kind kind;
    } cases[] = {{"select", K::Keyword}, {"a /*", K::Plain},  {"x\n", K::Comment}, {"from */", K::Comment},
                 {"t --", K::Plain},     {"note", K::Comment}, {"where", K::Keyword}, {"it", K::String},
                 {"and", K::Plain},      {"selected", K::Plain}};
    for (const Case &c : cases)
        EXPECT_EQ(kind(c.at), c.kind) << c.at;
    EXPECT_EQ(kind("from", int(text.indexOf(QLatin1String("*/")))), K::Keyword); // the one after the comment
}

TEST(BracketMarker, MarksThePartnerOfTheBracketAtTheCursor)
{
    QPlainTextEdit e;
    kit::SyntaxPainter p(sql(), &e);
    kit::BracketMarker m(&e, &p);
    e.setPlainText(QStringLiteral("f((a), b) ')' x(\ny)"));
    const QString text = e.toPlainText();
    struct Case {
        int cursor;
        int first, second;
    } cases[] = {
        {1, 1, 8},   // at the outer "(" (the one before is no bracket)
        {2, 1, 8},   // between "((": the one before the cursor
        {5, 2, 4},   // just after ")" of "(a)"
        {9, 1, 8},   // after the last ")"
        {7, -1, -1}, // no bracket at or before the cursor
        {int(text.indexOf(QLatin1Char('\'')) + 1), -1, -1}, // inside a string
        {int(text.indexOf(QStringLiteral("x("))) + 1, 15, 18}, // over a line break
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursor);
        QTextCursor cur = e.textCursor();
        cur.setPosition(c.cursor);
        e.setTextCursor(cur);
        m.check();
        EXPECT_EQ(m.first(), c.first);
        EXPECT_EQ(m.second(), c.second);
        EXPECT_EQ(e.extraSelections().size(), c.first < 0 ? 0 : 2);
    }
}

} // namespace
