/*
 * Tries the format composer dialog in both directions: a format such as INV-%0:6.6d is taken apart
 * into prefix and digit count, or built from them and applied to a sample number. The tests fill
 * the dialog's widgets directly, call its methods or click its test button, and read the outcome
 * from the widgets again. MessageCatcher collects the message boxes of the second test, so that
 * warnings can be counted.
 */
#include "dataentry/frmformatstring.h"
#include "kit/dialogs.h"
#include "support/screenshot.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

struct MessageCatcher {
    QStringList texts;
    MessageCatcher()
    {
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            texts << text;
            return QMessageBox::Ok;
        });
    }
    // The hook points at this object, so it is removed together with it.
    ~MessageCatcher() { kit::setdialoghook({}); }
};

} // namespace

TEST(FormatComposer, DecodesTheFormatIntoPrefixAndDigits)
{
    struct Case {
        const char *format;
        const char *prefix;
        int digits;
    } cases[] = {
        {"INV-%0:6.6d", "INV-", 6}, {"%0:4.4d", "", 4},
        {"A.B-%0:5.5d", "A.B-", 5}, {"NOPERCENT", "", 9}, // the digit count stays as it was
        {"%s%s%n", "", 9},                                // nothing to read: shown as typed
        {"X-%0:.3d", "X-", 9},                            // no digits before the full stop: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        tfrmformatstringfo d;
        // 9 is no digit count of any format below, so finding it afterwards proves that decoding
        // left the value alone.
        d.wdigitcount->setValue(9);
        d.wresult->setText(QString::fromLatin1(c.format));
        d.wresulttest->setText(QStringLiteral("old"));
        d.decodeformat();
        EXPECT_EQ(d.wprefix->text(), QString::fromLatin1(c.prefix));
        EXPECT_EQ(d.wdigitcount->value(), c.digits);
        EXPECT_EQ(d.wresult->text(), QString::fromLatin1(c.format));
    }
    tfrmformatstringfo d;
    // Letters where the digit count belongs raise an exception, unlike a missing count, which is
    // passed over.
    d.wresult->setText(QStringLiteral("X-%0:ab.cd"));
    EXPECT_ANY_THROW(d.decodeformat());
}

TEST(FormatComposer, BuildsTheFormatAndTriesItOnTheSample)
{
    MessageCatcher messages;
    tfrmformatstringfo d;
    // The limit for the result: 24 letters and 6 digits make 30 and pass, 40 and 6 make 46 and
    // bring a warning.
    d.wmaxstring->setValue(30);
    d.wprefix->setText(QStringLiteral("INV-"));
    d.wdigitcount->setValue(6);
    d.setformatstring();
    EXPECT_EQ(d.wresult->text(), QStringLiteral("INV-%0:6.6d"));
    d.worder->setValue(42);
    d.btntest->click();
    EXPECT_EQ(d.wresulttest->text(), QStringLiteral("INV-000042"));
    EXPECT_TRUE(messages.texts.isEmpty());
    d.show();
    ztest::screenshot(&d, QStringLiteral("frmformatstring"));

    d.wprefix->setText(QString(24, u'P')); // 30 characters, as many as the field holds: no warning
    d.setformatstring();
    d.btntest->click();
    EXPECT_EQ(d.wresulttest->text().size(), 30);
    EXPECT_TRUE(messages.texts.isEmpty());

    d.wprefix->setText(QString(40, u'P'));
    d.setformatstring();
    d.btntest->click();
    EXPECT_EQ(d.wresulttest->text().size(), 46);
    EXPECT_EQ(messages.texts.size(), 1); // too long: warned, not blocked

    // A format that cannot be applied empties the result and is named in the message, but stays in
    // its field.
    d.wresult->setText(QStringLiteral("%s%s%n"));
    d.btntest->click();
    EXPECT_EQ(d.wresulttest->text(), QString());
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts.last().contains(QStringLiteral("%s%s%n")));
    EXPECT_EQ(d.wresult->text(), QStringLiteral("%s%s%n"));
}
