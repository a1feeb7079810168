// Numbers typed into grid cells and number editors: a comma or a point is
// the decimal mark on every desktop, typing starts from the unformatted
// value, and a text that does not read is refused with a message, the field
// keeping its value.
#include "kit/application.h"
#include "kit/db/dataset.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/numberbox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

struct Case {
    const char *typed;
    std::optional<double> value; // nullopt: refused, the value stays
};

const Case cases[] = {
    {"3500,5", 3500.5},         {"3500.5", 3500.5},      {"12000,75", 12000.75},
    {"-2e3", -2000},            {"7", 7},                {"1.000,5", std::nullopt},
    {"1,234.50", std::nullopt}, {"3,500,5", std::nullopt}, {"-", std::nullopt},
    {"-99999999999999999999", std::nullopt},
    {"99999999999999999999", std::nullopt}, {"1e15", std::nullopt},
};

constexpr double before = 1234.5678;

// The desktop the program runs on: the C library's and Qt's default locale.
struct Desktop {
    const char *name;
    const char *clocale;
    QLocale qlocale;
};

class TypedNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldc_ = std::setlocale(LC_ALL, nullptr);
        // The program's format hooks read and write through the format
        // engine, here with a grouping edit format as the options offer.
        kit::FieldFormatHooks h;
        h.format = [](const kit::Field &, const QVariant &v, const QString &format, bool) {
            return v.isNull() ? QString() : kit::formatFloat(v.toDouble(), format);
        };
        h.parse = [](const kit::Field &f, const QString &text, const QString &format, QVariant &out) {
            try {
                const std::optional<double> d = kit::parseFloat(text, format);
                out = d ? QVariant(*d) : QVariant();
            } catch (const kit::FormatError &e) {
                throw kit::DataSetError(f.qualifiedName() + QStringLiteral(": ") + e.message());
            }
            return true;
        };
        kit::setFieldFormatHooks(h);
        kit::Application::seterrorhook([this](const QString &text) { shown_ << text; });
        rows.addField(QStringLiteral("price"), kit::FieldType::Float);
        rows.addField(QStringLiteral("amount"), kit::FieldType::FixedPoint);
        rows.open();
        rows.append();
        rows.post();
        for (kit::Field *f : {rows.field(0), rows.field(1)}) {
            f->setDisplayFormat(QStringLiteral("#,##0.00"));
            f->setEditFormat(QStringLiteral("#,##0.00"));
        }
    }
    void TearDown() override
    {
        kit::Application::seterrorhook({});
        kit::setFieldFormatHooks({});
        std::setlocale(LC_ALL, oldc_.c_str());
        QLocale::setDefault(QLocale::c());
    }
    std::vector<Desktop> desktops()
    {
        return {{"point desktop", "C", QLocale::c()},
                {"comma desktop", "id_ID.UTF-8", QLocale(QLocale::Indonesian, QLocale::Indonesia)}};
    }
    void use(const Desktop &d)
    {
        ASSERT_NE(std::setlocale(LC_ALL, d.clocale), nullptr)
            << "the decimal-comma locale " << d.clocale << " is missing (scripts/setup makes it)";
        QLocale::setDefault(d.qlocale);
    }
    void reset(kit::Field *f)
    {
        rows.first();
        rows.edit();
        f->setAsFloat(before);
        rows.post();
    }

    kit::DataSet rows{QStringLiteral("rows")};
    QStringList shown_;
    std::string oldc_;
};

// A grid cell, a real column and a text column over real fields: the
// editor opens on the unformatted value, the typed text is read with either
// mark, and a text that does not read is refused with the grid's message.
TEST_F(TypedNumbers, GridCellsReadEitherMarkAndRefuseOtherTexts)
{
    for (const Desktop &desktop : desktops()) {
        SCOPED_TRACE(desktop.name);
        use(desktop);
        for (const kit::GridColumnKind kind : {kit::GridColumnKind::Real, kit::GridColumnKind::Text}) {
            SCOPED_TRACE(kind == kit::GridColumnKind::Real ? "real column" : "text column");
            kit::DbGrid grid;
            std::vector<kit::GridColumn> cols(2);
            cols[0].field = QStringLiteral("price");
            cols[0].kind = kind;
            cols[1].field = QStringLiteral("amount");
            cols[1].kind = kind;
            grid.setDataSet(&rows, cols);
            QStringList refused;
            QObject::connect(&grid, &kit::DbGrid::entryRefused, [&](const QString &m) { refused << m; });
            grid.resize(400, 150);
            grid.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
            for (int column : {0, 1}) {
                kit::Field *f = rows.field(column);
                for (const Case &c : cases) {
                    SCOPED_TRACE(testing::Message() << f->name().toStdString() << " " << c.typed);
                    reset(f);
                    refused.clear();
                    EXPECT_EQ(s(grid.model()->index(0, column).data().toString()), "1,234.57");
                    const QModelIndex at = grid.model()->index(0, column);
                    grid.setCurrentIndex(at);
                    grid.setFocus();
                    grid.edit(at);
                    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(s(edit->text()), "1234.5678"); // all of it, ungrouped
                    edit->selectAll();
                    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
                    EXPECT_EQ(s(edit->text()), c.typed); // every character of a number is typed
                    QTest::keyClick(edit, Qt::Key_Return);
                    QApplication::processEvents();
                    if (rows.editing())
                        rows.post();
                    if (c.value) {
                        EXPECT_DOUBLE_EQ(f->asFloat(), *c.value);
                        EXPECT_TRUE(refused.isEmpty()) << s(refused.join(u'\n'));
                    } else {
                        EXPECT_DOUBLE_EQ(f->asFloat(), before);
                        ASSERT_EQ(refused.size(), 1);
                        EXPECT_NE(refused[0].indexOf(QStringLiteral("\"%1\" is an invalid float").arg(c.typed)), -1)
                            << s(refused[0]);
                    }
                }
            }
        }
    }
}

// A number editor with grouping formats of its own: focused it shows the
// unformatted value, what is typed is read with either mark, and a text that
// does not read is refused with a message while the field keeps its value.
TEST_F(TypedNumbers, NumberEditorsReadEitherMarkAndRefuseOtherTexts)
{
    for (const Desktop &desktop : desktops()) {
        SCOPED_TRACE(desktop.name);
        use(desktop);
        for (const bool ownformats : {false, true}) {
            SCOPED_TRACE(ownformats ? "the editor's formats" : "the field's formats");
            QWidget window;
            auto *edit = new kit::DbNumberEdit(&window);
            auto *other = new QLineEdit(&window);
            other->move(0, 40);
            if (ownformats) {
                edit->setDisplayFormat(QStringLiteral("#,##0.0"));
                edit->setEditFormat(QStringLiteral("0,0.00"));
            }
            edit->setField(&rows, QStringLiteral("price"));
            window.resize(300, 100);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            kit::Field *f = rows.field(0);
            for (const Case &c : cases) {
                SCOPED_TRACE(c.typed);
                reset(f);
                shown_.clear();
                other->setFocus();
                EXPECT_EQ(s(edit->text()), ownformats ? "1,234.6" : "1,234.57");
                edit->setFocus();
                EXPECT_EQ(s(edit->text()), "1234.5678");
                EXPECT_EQ(s(edit->editText()), "1234.5678");
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(c.typed));
                QTest::keyClick(edit, Qt::Key_Return);
                if (rows.editing())
                    rows.post();
                if (c.value) {
                    EXPECT_DOUBLE_EQ(f->asFloat(), *c.value);
                    EXPECT_TRUE(shown_.isEmpty()) << s(shown_.join(u'\n'));
                } else {
                    EXPECT_DOUBLE_EQ(f->asFloat(), before);
                    ASSERT_EQ(shown_.size(), 1);
                    EXPECT_NE(shown_[0].indexOf(QStringLiteral("\"%1\" is an invalid float").arg(c.typed)), -1)
                        << s(shown_[0]);
                }
            }
        }
    }
}

// A number box bound to no field: focused it shows its number ungrouped,
// what is typed is read with either mark, and a text that does not read is
// refused with the reader's message when the box is left by Tab or Return,
// the number it held kept and the refused text left in it, with the focus,
// to be typed over.
TEST_F(TypedNumbers, NumberBoxesReadEitherMarkAndRefuseOtherTextsKeepingThem)
{
    for (const Desktop &desktop : desktops()) {
        SCOPED_TRACE(desktop.name);
        use(desktop);
        QWidget window;
        auto *box = new kit::NumberBox(&window);
        box->setRange(-1e12, 1e12);
        box->setDecimals(4);
        box->setGroupSeparatorShown(true);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.resize(300, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << c.typed << (leave == Qt::Key_Tab ? " Tab" : " Return"));
                other->setFocus();
                box->setValue(before);
                EXPECT_EQ(s(box->text()), "1,234.5678");
                shown_.clear();
                box->setFocus();
                EXPECT_EQ(s(box->text()), "1234.5678");
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QString::fromLatin1(c.typed));
                EXPECT_EQ(s(box->text()), c.typed); // every character of a number is typed
                QTest::keyClick(box, leave);
                QApplication::processEvents();
                if (c.value) {
                    EXPECT_DOUBLE_EQ(box->value(), *c.value);
                    EXPECT_TRUE(shown_.isEmpty()) << s(shown_.join(u'\n'));
                    EXPECT_FALSE(box->typing());
                } else {
                    EXPECT_DOUBLE_EQ(box->value(), before);
                    ASSERT_EQ(shown_.size(), 1);
                    EXPECT_EQ(s(shown_[0]), s(QStringLiteral("\"%1\" is an invalid float").arg(c.typed)));
                    EXPECT_EQ(s(box->text()), c.typed);
                    EXPECT_TRUE(box->hasFocus());
                    EXPECT_TRUE(box->typing());
                    // typed over by nothing: the number held, and no second word
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(box, Qt::Key_Delete);
                    QTest::keyClick(box, leave);
                    QApplication::processEvents();
                    EXPECT_FALSE(box->typing());
                    EXPECT_DOUBLE_EQ(box->value(), before);
                    EXPECT_EQ(shown_.size(), 1);
                }
            }
        }
    }
}

// A box of whole numbers from 0 in a dialog: the keys no such number holds
// are not taken, a number outside its range is refused naming the range,
// Return over a refused text presses no default button, and Escape closes
// the dialog with the box back at the number it held.
TEST_F(TypedNumbers, AWholeNumberBoxTakesNoSignNorMarkAndRefusesWhatIsOutOfRange)
{
    struct WholeCase {
        const char *typed;
        const char *shown; // what the box shows after the typing
        std::optional<int> value; // nullopt: refused with `message`
        const char *message;
    };
    const WholeCase wholes[] = {
        {"abc", "7", 7, nullptr},  {"-5", "5", 5, nullptr},         {"2.5", "25", 25, nullptr},
        {"1e3", "13", 13, nullptr}, {"12345", "12345", std::nullopt, "12345 is not between 0 and 9,999"},
        {"-99999999999999999999", "99999999999999999999", std::nullopt, "\"99999999999999999999\" is an invalid float"},
    };
    QDialog dialog;
    auto *box = kit::NumberBox::whole(&dialog, 0, 9999);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->move(0, 40);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    for (const WholeCase &c : wholes) {
        SCOPED_TRACE(c.typed);
        box->setValue(7);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown_.clear();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(s(box->text()), c.shown);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        if (c.value) {
            EXPECT_EQ(box->intValue(), *c.value);
            EXPECT_TRUE(shown_.isEmpty()) << s(shown_.join(u'\n'));
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            continue;
        }
        EXPECT_EQ(s(shown_.join(u'\n')), c.message);
        EXPECT_TRUE(dialog.isVisible()) << "Return went on to the default button";
        EXPECT_EQ(s(box->text()), c.shown);
        EXPECT_EQ(box->intValue(), 7);
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(box->intValue(), 7);
        EXPECT_FALSE(box->typing());
        EXPECT_EQ(s(box->text()), "7");
    }
}

// The reader itself, on both desktops.
TEST_F(TypedNumbers, TheReaderTakesEitherMarkWhateverTheDesktop)
{
    for (const Desktop &desktop : desktops()) {
        SCOPED_TRACE(desktop.name);
        use(desktop);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            if (c.value) {
                EXPECT_DOUBLE_EQ(*kit::parseTypedFloat(QString::fromLatin1(c.typed)), *c.value);
            } else {
                EXPECT_THROW(kit::parseTypedFloat(QString::fromLatin1(c.typed)), kit::FormatError);
            }
        }
        EXPECT_DOUBLE_EQ(*kit::parseTypedFloat(QStringLiteral("  ,5 ")), 0.5);
        EXPECT_FALSE(kit::parseTypedFloat(QStringLiteral("  ")).has_value());
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("1e")), kit::FormatError);
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("Rp 3.500")), kit::FormatError);
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("12x")), kit::FormatError); // no letter is a mark
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("12 000")), kit::FormatError); // nor a blank
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("1e999")), kit::FormatError);
        // the largest number held as typed, and none larger
        EXPECT_DOUBLE_EQ(*kit::parseTypedFloat(QStringLiteral("-999999999999999")), -999999999999999.0);
        EXPECT_THROW(kit::parseTypedFloat(QStringLiteral("1000000000000000")), kit::FormatError);
    }
}

} // namespace
