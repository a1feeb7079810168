// The bar's find box, through the program: the product list opened from
// the main menu shows its first group's products; F7 brings the find box,
// its field chosen in its list and the text typed by the keys. A product of
// the group is found at once (F3 in the box). One of another group is asked
// about: No by Escape, and the box says nothing was found (its message
// closed by Return), the list stays where it was; Yes by its button, the
// list goes to that group and product. A text no product holds is told as
// not found after Yes too (its message closed by its OK button). The box
// is closed by Escape and by its Close button, the list left as found.
// The groups' own find box (Ctrl+F7) tells a group it does not find at
// once.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class FindDialogWalk : public ztest::ProgramWalk {
protected:
    // The find box, once it shows: kept in `box`.
    void onfindbox()
    {
        onmodal([this](QWidget &modal) {
            if (modal.objectName() != QLatin1String("qvdbfindfo"))
                return false;
            box = qobject_cast<QDialog *>(&modal);
            activate(box);
            search();
            return true;
        });
    }
    // What the walk does in the find box while it is open.
    std::function<void()> search;
    QPointer<QDialog> box;

    // The box's field list set by the keys to the field `name`.
    void choosefield(const char *name)
    {
        auto *fields = box->findChild<QComboBox *>(Q("fieldslist"));
        ASSERT_NE(fields, nullptr);
        fields->setFocus();
        QTest::keyClick(fields, Qt::Key_Home);
        for (int i = 0; i < fields->count() && fields->currentData().toString() != Q(name); ++i)
            QTest::keyClick(fields, Qt::Key_Down);
        ASSERT_EQ(s(fields->currentData().toString()), name);
    }
    // The text typed over what the box's value held, then F3 (find) or a
    // click on its Find button, the boxes it brings answered by `steps`.
    void find(const char *text, bool button, std::deque<std::function<bool(QWidget &)>> steps)
    {
        QLineEdit *value = box->findChild<QComboBox *>(Q("wfind"))->lineEdit();
        activate(box);
        value->setFocus();
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(value, Q(text));
        script(std::move(steps));
        if (button)
            QTest::mouseClick(box->findChild<QPushButton *>(Q("wfindbtn")), Qt::LeftButton);
        else
            QTest::keyClick(value, Qt::Key_F3);
        QApplication::processEvents();
        activate(box);
    }
    // A step that closes the program's message by Return or its OK button,
    // its text kept in `asked`.
    std::function<bool(QWidget &)> told(bool button)
    {
        return [this, button](QWidget &modal) {
            auto *m = qobject_cast<QMessageBox *>(&modal);
            if (!m)
                return false;
            asked << m->text();
            activate(m);
            if (button)
                QTest::mouseClick(m->button(QMessageBox::Ok), Qt::LeftButton);
            else
                modalkey(*m, Qt::Key_Return);
            return true;
        };
    }
    static std::string current(kit::DbGrid *g, const char *field)
    {
        kit::DataSet *d = g->dataSet();
        return d && d->active() && !d->isEmpty() ? s(d->fieldByName(Q(field))->asString()) : std::string();
    }
};

TEST_F(FindDialogWalk, TheFindBoxFindsInTheGroupAsksForTheOthersAndTellsWhatIsNotFound)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|productlist");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w->gridgroup, nullptr);
    ASSERT_EQ(current(w->gridgroup, "id"), "ELEC");
    ASSERT_TRUE(clickrow(w->wgrid, Q("P0007"))) << s(gridrows(w->wgrid));
    const std::string products = value("select count(*) from product");
    realboxes(true);
    const QString notfound = dbtoolstext(dbt_datanotfound), othergroup = getstr(Q("str_findothergroup"));

    std::string found1, found2, found3, found4, group2, group3, group4;
    QStringList asked2, asked3, asked4;
    search = [&] {
        choosefield("name");
        if (HasFatalFailure())
            return;
        // in the group: the lamp, at once
        find("LED", false, {});
        found1 = current(w->wgrid, "id");
        // the coffee, of another group: No by Escape, told it is not found
        asked.clear();
        seen.clear();
        find("Coffee", true, {question(false), told(false)});
        asked2 = asked;
        found2 = current(w->wgrid, "id");
        group2 = current(w->gridgroup, "id");
        // again, Yes by its button: the list goes to it
        asked.clear();
        find("Coffee", false, {question(true)});
        asked3 = asked;
        found3 = current(w->wgrid, "id");
        group3 = current(w->gridgroup, "id");
        // a text no product holds: Yes, then told, closed by its OK button
        asked.clear();
        find("Nothing like this", false, {question(true), told(true)});
        asked4 = asked;
        found4 = current(w->wgrid, "id");
        group4 = current(w->gridgroup, "id");
        modalkey(*box, Qt::Key_Escape);
    };
    onfindbox();
    barkey(w, Qt::Key_F7);
    realboxes(false);
    ASSERT_TRUE(box) << "no find box: " << s(messages.join(u'\n'));
    EXPECT_FALSE(box->isVisible()) << "the find box stayed open after Escape";
    EXPECT_EQ(found1, "P0006");
    EXPECT_EQ(asked2, (QStringList{othergroup, notfound}));
    EXPECT_EQ(group2, "ELEC");
    EXPECT_EQ(found2, "P0006"); // where it was
    EXPECT_EQ(asked3, QStringList{othergroup});
    EXPECT_EQ(group3, "FOOD");
    EXPECT_EQ(found3, "P0005");
    EXPECT_EQ(asked4, (QStringList{othergroup, notfound}));
    EXPECT_EQ(group4, "FOOD");
    EXPECT_EQ(found4, "P0005");
    // the list shows what was found
    activate(w);
    EXPECT_EQ(w->gridgroup->currentIndex().row(), w->gridgroup->dataSet()->currentDisplayRow());
    EXPECT_NE(s(gridrows(w->wgrid)).find("Coffee 200 g"), std::string::npos) << s(gridrows(w->wgrid));
    EXPECT_EQ(current(w->wgrid, "name"), "Coffee 200 g");
    const QModelIndex at = w->wgrid->currentIndex();
    ASSERT_TRUE(at.isValid());
    EXPECT_EQ(at.row(), w->wgrid->dataSet()->currentDisplayRow()) << "the grid does not follow the find";

    // F7 again: the box opens on the field it was left on, and its Close
    // button closes it
    bool closed = false;
    QString field;
    search = [&] {
        field = box->findChild<QComboBox *>(Q("fieldslist"))->currentData().toString();
        QTest::mouseClick(box->findChild<QPushButton *>(Q("closebtn")), Qt::LeftButton);
        closed = !box->isVisible();
    };
    box = nullptr;
    onfindbox();
    barkey(w, Qt::Key_F7);
    ASSERT_TRUE(box) << "no find box";
    EXPECT_TRUE(closed);
    EXPECT_EQ(s(field), "name");
    EXPECT_EQ(current(w->wgrid, "id"), "P0005");

    // Ctrl+F7: the groups' own find box; a group not found is told at
    // once, no other group asked about
    std::string group;
    search = [&] {
        choosefield("name");
        if (HasFatalFailure())
            return;
        asked.clear();
        find("Nothing like this", false, {told(false)});
        group = current(w->gridgroup, "id");
        modalkey(*box, Qt::Key_Escape);
    };
    box = nullptr;
    realboxes(true);
    onfindbox();
    barkey(w, Qt::Key_F7, Qt::ControlModifier);
    realboxes(false);
    ASSERT_TRUE(box) << "no find box for the groups";
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(asked, QStringList{notfound});
    EXPECT_EQ(group, "FOOD");
    EXPECT_EQ(value("select count(*) from product"), products); // a search writes nothing
}

} // namespace
