// The report designer through the program, as a user changes a report of
// the shop: the customer balance's Process, "Design Report" chosen in the
// report's dialog, the title cell typed into the object inspector by keys
// and the report moved on its page by keys, saved with Ctrl+S, the
// designer closed and opened again on the saved template, and the report
// printed to a PDF file and read back. What the inspector cannot take (no
// number, a length past any page, an empty box) is refused with its
// message and changes nothing. A clerk without the design right gets the
// engine's refusal and no designer.
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/compdesignintf.h"
#include "reporting/designer/frmreportoptions.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reporting/rules/frmevaldialog.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reports/reportframe.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <map>
#include <set>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DesignerWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("dsg") + QString::number(::getpid());
        // The designer writes the templates beside the program: this
        // program's own copy of them, not the staged folder.
        const QString reports = appdir.filePath(QStringLiteral("report"));
        const QString staged = QFile::symLinkTarget(reports);
        ASSERT_FALSE(staged.isEmpty());
        ASSERT_TRUE(QFile::remove(reports));
        ASSERT_TRUE(QDir().mkpath(reports));
        for (const QString &f : QDir(staged).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(staged + u'/' + f, reports + u'/' + f)) << s(f);
        // three invoices: Toko Makmur owes 700,000 and 200,000, Hotel
        // Sejahtera 730,000 less 230,000 paid
        const std::string u = "'" + s(user) + "'";
        struct Invoice {
            const char *id, *customer, *product;
            int qty, price, paid;
        } const invoices[] = {
            {"I/SI-W00001", "C0002", "P0001", 10, 70000, 0},
            {"I/SI-W00002", "C0003", "P0002", 20, 36500, 230000},
            {"I/SI-W00003", "C0002", "P0002", 5, 40000, 0},
        };
        for (const Invoice &i : invoices) {
            const std::string id = std::string("'") + i.id + "'", net = std::to_string(i.qty * i.price);
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + id + "," + id +
                 ",curdate()-interval 3 day,'10:00:00',0,'" + i.customer + "','" + i.customer + "',30,'IDR',1,1,'HO',"
                 "0,1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval 3 "
                 "day+interval 10 hour," + id + "," + id + ",'" + i.product + "'," + std::to_string(i.qty) +
                 ",0,'PCS'," + std::to_string(i.price) + "," + net + ",0,0,0,0," + net + ",'WH')");
            if (i.paid > 0)
                exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,currtrans,ratedefault,"
                     "rateused) values (curdate()-interval 3 day+interval 10 hour," + id + "," + id + "," +
                     std::to_string(i.paid) + ",1,'IDR',1,1)");
        }
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString templatefile() const { return appdir.filePath(QStringLiteral("report/CustomerBalance-EN.kvo")); }
    static QString readall(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // What the drop-down of the inspector's row at `path` offers (its value
    // cell clicked); the edit left with Escape.
    QStringList offered(kelvo::tobjectinspector *in, const QStringList &path)
    {
        QStringList out;
        QComboBox *box = nullptr;
        const auto shown = [&] {
            for (QComboBox *c : in->viewport()->findChildren<QComboBox *>(QStringLiteral("value")))
                if (c->isVisible())
                    box = c;
            return box != nullptr;
        };
        QTreeWidgetItem *r = inspectorrow(in, path);
        if (!r)
            return out;
        // (a deep row is reached by a click on its value, which opens its
        // box already; a click that ends the edit of another row opens none:
        // a second click opens it)
        for (int click = 0; click < 2 && !shown(); ++click) {
            if (!(r = in->findrow(path)))
                break;
            in->scrollToItem(r);
            QRect cell = in->visualItemRect(r);
            cell.setLeft(in->header()->sectionViewportPosition(1));
            cell.setWidth(in->header()->sectionSize(1));
            cell &= in->viewport()->rect(); // the part of the value shown
            activate(in);
            QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, cell.center());
            QApplication::processEvents();
            (void)QTest::qWaitFor(shown, 1000);
        }
        if (!box) {
            ADD_FAILURE() << "no drop-down on " << s(path.join(u'/'));
            return out;
        }
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        return out;
    }
    treportframefo *balancewindow()
    {
        openmenu<treportframefo>("sales|reports|repcustomerbalance");
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == "repcustomerbalance")
                return r;
        return nullptr;
    }
    // Process (F7), "Design Report" chosen in the report's dialog by keys
    // and OK clicked; whether the entry was there.
    bool design(treportframefo *w, const char *entry = "Design Report")
    {
        bool chosen = false, answered = false;
        onmodal([&](QWidget &modal) {
            if (!chooseaction(modal, entry, &chosen))
                return false;
            auto *ok = modal.findChild<QPushButton *>(QStringLiteral("btnok"));
            QTest::mouseClick(ok, Qt::LeftButton);
            answered = true;
            return true;
        });
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
        for (int i = 0; i < 100 && !answered; ++i)
            QTest::qWait(30);
        QApplication::processEvents();
        EXPECT_TRUE(answered) << "no report dialog";
        return chosen;
    }
    // A row of the object inspector reached as the user reaches it: each
    // row on the way clicked and opened with the Right key.
    static QTreeWidgetItem *inspectorrow(QTreeWidget *tree, const QStringList &path)
    {
        // The inspector fills itself again a moment after a value is taken
        // (later on a loaded machine): the way is walked again until it
        // leads to the row.
        QString missing;
        for (int tries = 0; tries < 50; ++tries) {
            if (QTreeWidgetItem *row = walkto(tree, path, missing))
                return row;
            QTest::qWait(100);
        }
        ADD_FAILURE() << "no row " << s(missing) << " in " << s(path.join(u'/'));
        return nullptr;
    }
    static QTreeWidgetItem *walkto(QTreeWidget *tree, const QStringList &path, QString &missing)
    {
        // The rows on the way, found again by their names after every click
        // and key: the inspector may have filled itself again meanwhile, and
        // a row held from before would be gone.
        auto at = [tree, &path, &missing](qsizetype depth) -> QTreeWidgetItem * {
            QTreeWidgetItem *row = nullptr;
            for (qsizetype k = 0; k <= depth; ++k) {
                QTreeWidgetItem *found = nullptr;
                const int n = row ? row->childCount() : tree->topLevelItemCount();
                for (int i = 0; i < n && !found; ++i) {
                    QTreeWidgetItem *r = row ? row->child(i) : tree->topLevelItem(i);
                    if (r->text(0) == path[k])
                        found = r;
                }
                if (!found) {
                    missing = path[k];
                    return nullptr;
                }
                row = found;
            }
            return row;
        };
        for (qsizetype k = 0; k < path.size(); ++k) {
            activate(tree);
            QTreeWidgetItem *found = at(k);
            if (!found)
                return nullptr;
            tree->scrollToItem(found);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
            if (k + 1 < path.size()) {
                if (!(found = at(k)))
                    return nullptr;
                // a row left open when the inspector was filled again
                // shows its rows once closed and opened
                if (found->isExpanded() && found->childCount() == 0)
                    QTest::keyClick(tree, Qt::Key_Left);
                QTest::keyClick(tree, Qt::Key_Right);
                QApplication::processEvents();
            }
        }
        return at(path.size() - 1);
    }
    // The value of the inspector's row typed over (its box's text
    // selected, the value typed, Return).
    static void typevalue(QTreeWidget *tree, QTreeWidgetItem *row, const QString &text)
    {
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        QRect cell = tree->visualItemRect(row);
        cell.setLeft(tree->header()->sectionViewportPosition(1));
        cell.setWidth(tree->header()->sectionSize(1));
        activate(tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        // the row's value box, under the click: its text box clicked
        const QList<QWidget *> boxes = tree->viewport()->findChildren<QWidget *>(QStringLiteral("value"));
        ASSERT_FALSE(boxes.isEmpty()) << "no value box";
        QWidget *editor = boxes.back();
        if (!qobject_cast<QLineEdit *>(editor))
            if (auto *line = editor->findChild<QLineEdit *>())
                editor = line;
        ASSERT_TRUE(editor->isVisible());
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(5, editor->height() / 2));
        QApplication::processEvents();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // the inspector fills itself again after a value is taken
        QTest::qWait(100);
    }
    // The inspector's row at `path` typed over with `text`; no message, and
    // the row shows `taken` (the text itself when none is given).
    void settext(kelvo::tobjectinspector *inspector, const QStringList &path, const QString &text,
                 const QString &taken = QString())
    {
        SCOPED_TRACE(s(path.join(u'/')));
        messages.clear();
        QTreeWidgetItem *row = inspectorrow(inspector, path);
        ASSERT_NE(row, nullptr);
        typevalue(inspector, row, text);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        row = inspector->findrow(path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(s(inspector->shownvalue(row)), s(taken.isNull() ? text : taken));
    }
    // The palette's entry for `cls` clicked (through the palette's » menu
    // when the palette is too narrow to show it), then a click on the page.
    static void placefrompalette(kelvo::TKelvoDesigner *d, const char *cls)
    {
        QAction *entry = nullptr;
        for (QAction *a : d->tcomponentpallete1->actions())
            if (a->toolTip() == QLatin1String(cls))
                entry = a;
        ASSERT_NE(entry, nullptr);
        QWidget *button = d->tcomponentpallete1->widgetForAction(entry);
        ASSERT_NE(button, nullptr);
        if (button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // the palette is narrower than its buttons: its » opens a menu of
            // the rest, where the entry is clicked
            auto *more = d->tcomponentpallete1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            ASSERT_TRUE(more && more->isVisible());
            bool picked = false;
            QObject step; // the retries end with this step
            std::function<void(int)> pick = [&](int tries) {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (menu && !menu->actionGeometry(entry).isEmpty()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                    picked = true;
                } else if (tries > 0) {
                    QTimer::singleShot(30, &step, [&pick, tries] { pick(tries - 1); });
                } else if (QWidget *popup = QApplication::activePopupWidget()) {
                    popup->close();
                }
            };
            QTimer::singleShot(30, &step, [&pick] { pick(100); });
            activate(more);
            QTest::mouseClick(more, Qt::LeftButton);
            for (int i = 0; i < 100 && !picked; ++i)
                QTest::qWait(30);
            ASSERT_TRUE(picked) << "no menu after the palette's »";
        }
        QApplication::processEvents();
        ASSERT_TRUE(entry->isChecked());
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(40, 40));
        QApplication::processEvents();
    }
    QString clerk, clerkpw = QStringLiteral("Dsg#2026pw");
};

const QStringList kTitle{QStringLiteral("Report"),     QStringLiteral("Header"), QStringLiteral("RowValues"),
                         QStringLiteral("1"),          QStringLiteral("Tabulators"), QStringLiteral("items"),
                         QStringLiteral("0"),          QStringLiteral("Text")};

TEST_F(DesignerWalk, ATemplateChangedInTheDesignerIsSavedOpenedAgainAndPrinted)
{
    start();
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString before = readall(templatefile());
    ASSERT_TRUE(before.contains(QStringLiteral("Text = 'CUSTOMER BALANCE BY SALESMAN'")));

    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(w->tdockpanel1->isdocked(d));
    EXPECT_EQ(d->frepfilename->text(), templatefile());
    shot("walk-designer-opened");

    // the report template clicked on its page
    kelvo::TxoReportTemplate *t = d->cpaper->currentpage()->templateat(0);
    ASSERT_NE(t, nullptr);
    const int x = t->rect.x, y = t->rect.y;
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(x + 200, y + 150));
    QApplication::processEvents();
    ASSERT_EQ(d->cpaper->surface().selection().count(), 1);
    // Ctrl+Right five times: five pixels to the right, no snapping
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(d->cpaper, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(t->rect.x, x + 5);
    EXPECT_EQ(t->rect.y, y);

    kelvo::tobjectinspector *inspector = d->tobjectinspector1;
    // what the boxes cannot take: refused with its message, nothing changed
    struct Bad {
        QStringList path;
        const char *typed, *message;
    };
    const Bad bad[] = {
        {{QStringLiteral("bounds"), QStringLiteral("x")}, "abc", "Invalid value 'abc'."},
        {{QStringLiteral("bounds"), QStringLiteral("x")}, "", "Invalid value ''."},
        {{QStringLiteral("Report"), QStringLiteral("Header"), QStringLiteral("Height")}, "-1e12",
         "Invalid property value: TxoSimpleReport.Report_Header_Height"},
        {{QStringLiteral("Report"), QStringLiteral("Header"), QStringLiteral("Height")}, "ten",
         "\"ten\" is an invalid float"},
    };
    const QString open = d->cpaper->surface().designtext();
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        QTreeWidgetItem *row = inspectorrow(inspector, b.path);
        ASSERT_NE(row, nullptr);
        const QString shown = inspector->shownvalue(row);
        typevalue(inspector, row, Q(b.typed));
        EXPECT_EQ(s(messages.join(u'|')), b.message);
        row = inspector->findrow(b.path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(s(inspector->shownvalue(row)), s(shown));
        EXPECT_EQ(d->cpaper->surface().designtext(), open);
    }

    // the title typed into its cell's Text
    messages.clear();
    QTreeWidgetItem *title = inspectorrow(inspector, kTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(s(inspector->shownvalue(title)), "CUSTOMER BALANCE BY SALESMAN");
    typevalue(inspector, title, QStringLiteral("BALANCES OF THE WALK"));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    shot("walk-designer-changed");

    // Ctrl+S writes the template beside the program
    EXPECT_TRUE(d->bsave->isEnabled());
    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(d->bsave->isEnabled());
    const QString saved = readall(templatefile());
    EXPECT_TRUE(saved.contains(QStringLiteral("Text = 'BALANCES OF THE WALK'")));
    EXPECT_FALSE(saved.contains(QStringLiteral("CUSTOMER BALANCE BY SALESMAN")));
    EXPECT_TRUE(saved.contains(QStringLiteral("bounds_x = %1\n").arg(x + 5))) << s(saved.left(300));

    // File, Exit: the designer goes, nothing asked (it is saved)
    messages.clear();
    QPointer<kelvo::TKelvoDesigner> gone(d);
    d->mnufileexit->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_TRUE(!gone || !gone->isVisible());

    // opened again: the saved template, the title as typed
    ASSERT_TRUE(design(w));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    t = d->cpaper->currentpage()->templateat(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect.x, x + 5);
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(x + 205, y + 150));
    QApplication::processEvents();
    title = inspectorrow(d->tobjectinspector1, kTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(s(d->tobjectinspector1->shownvalue(title)), "BALANCES OF THE WALK");

    // moved once more and left unsaved: Exit asks, No lets the change go
    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(t->rect.x, x + 6);
    messages.clear();
    answer = QMessageBox::No;
    d->mnufileexit->trigger();
    QApplication::processEvents();
    answer = QMessageBox::Yes;
    EXPECT_EQ(s(messages.join(u'|')), "Save changes?");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(readall(templatefile()), saved);
    // the next design run starts from the file again
    ASSERT_TRUE(design(w));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(d->cpaper->currentpage()->templateat(0)->rect.x, x + 5);
    messages.clear();
    d->mnufileexit->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));

    // printed: the new title over the invoice owed
    const QString text = printtopdf(QStringLiteral("walk-designed-balance"), [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    EXPECT_TRUE(text.contains(QStringLiteral("BALANCES OF THE WALK"))) << s(text);
    EXPECT_FALSE(text.contains(QStringLiteral("CUSTOMER BALANCE BY SALESMAN"))) << s(text);
    EXPECT_TRUE(text.contains(QStringLiteral("I/SI-W00001"))) << s(text);
    EXPECT_TRUE(text.contains(QStringLiteral("700,000"))) << s(text);
}

// The file name box of the report's dialog: it shows the template's name;
// another name typed there (left with Tab) is the report's at once, in the
// template's folder, even when the dialog is then cancelled (the window
// names its own template again at its next run). Designing a template that
// is not there asks whether to make a new report: No opens nothing; Yes
// opens the designer on one new page, named Page1, with the file's name,
// and Ctrl+S writes it there.
TEST_F(DesignerWalk, ANameTypedInTheDialogIsTheReportsAtOnceAndAMissingOneIsMadeOnYes)
{
    start();
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString other = appdir.filePath(QStringLiteral("report/WalkBalance.kvo"));
    ASSERT_FALSE(QFile::exists(other));
    // F7; `act` run on the dialog, after the name its box shows is kept
    QString shown;
    auto f7 = [&](const std::function<void(QWidget &)> &act) {
        bool seen = false;
        shown.clear();
        onmodal([&](QWidget &modal) {
            auto *box = modal.findChild<QLineEdit *>(QStringLiteral("wfilename"));
            if (!box || !modal.findChild<QComboBox *>(QStringLiteral("cactions")))
                return false;
            shown = box->text();
            seen = true;
            act(modal);
            return true;
        }, 100, w);
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
        for (int i = 0; i < 100 && !seen; ++i)
            QTest::qWait(30);
        settle();
        EXPECT_TRUE(seen) << "no report dialog";
    };
    f7([&](QWidget &modal) {
        auto *box = modal.findChild<QLineEdit *>(QStringLiteral("wfilename"));
        activate(&modal);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("WalkBalance.kvo"));
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btncancel")), Qt::LeftButton);
    });
    EXPECT_EQ(s(shown), "CustomerBalance-EN.kvo");
    EXPECT_EQ(s(w->TKelvo1->FileName()), s(other));
    EXPECT_EQ(kelvo::reportdesigner(*w->TKelvo1), nullptr);
    EXPECT_FALSE(QFile::exists(other));
    f7([&](QWidget &modal) {
        activate(&modal);
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btncancel")), Qt::LeftButton);
    });
    EXPECT_EQ(s(shown), "CustomerBalance-EN.kvo");

    // the template gone from the program's folder
    ASSERT_TRUE(QFile::remove(templatefile()));

    // designed: not there, asked; No opens nothing
    answer = QMessageBox::No;
    messages.clear();
    bool chosen = false;
    auto designit = [&](QWidget &modal) {
        ASSERT_TRUE(chooseaction(modal, "Design Report", &chosen) && chosen);
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
    };
    f7(designit);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Report file not found!\rCreate new report?")});
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    EXPECT_TRUE(!d || !d->isVisible());
    EXPECT_FALSE(QFile::exists(templatefile()));

    // Yes: a new report of one page, saved to the name by Ctrl+S
    answer = QMessageBox::Yes;
    messages.clear();
    f7(designit);
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(d->frepfilename->text()), s(templatefile()));
    ASSERT_EQ(d->cpaper->surface().pagecount(), 1);
    EXPECT_EQ(s(d->cpaper->surface().page(0)->objectname), "Page1");
    EXPECT_EQ(d->cpaper->surface().page(0)->templatecount(), 0);
    shot("walk-designer-new-report");
    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(templatefile())) << s(messages.join(u'\n'));
    const QString saved = readall(templatefile());
    EXPECT_TRUE(saved.contains(QStringLiteral("Page1"))) << s(saved.left(300));
    EXPECT_FALSE(saved.contains(QStringLiteral("CUSTOMER BALANCE BY SALESMAN")));
    EXPECT_FALSE(d->bsave->isEnabled());
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(DesignerWalk, AClerkWithoutTheDesignRightGetsNoDesigner)
{
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("021001"), QStringLiteral("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString before = readall(templatefile());
    messages.clear();
    design(w);
    EXPECT_EQ(kelvo::reportdesigner(*w->TKelvo1), nullptr);
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("Report Designer is not activated!"))) << s(messages.join(u'|'));
    EXPECT_EQ(readall(templatefile()), before);
    // the same clerk still prints it
    const QString text = printtopdf(QStringLiteral("walk-clerk-balance"), [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    EXPECT_TRUE(text.contains(QStringLiteral("CUSTOMER BALANCE BY SALESMAN"))) << s(text);
}

// Report, Options in the designer, answered by keys: what the grid boxes
// cannot take (letters, a size past 30 or under 2) is refused by the
// boxes; Escape leaves everything as it was, even the unit; OK sets the
// grid, its toolbar button and the pages' unit, which the saved template
// keeps.
TEST_F(DesignerWalk, TheOptionsDialogSetsTheGridAndTheUnitOnlyOnOk)
{
    start();
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoPage *page = d->cpaper->currentpage();
    ASSERT_EQ(page->ReportUnit(), kelvo::Milimeter);
    ASSERT_TRUE(d->cpaper->showgrid());
    ASSERT_TRUE(d->bgrid->isChecked());
    const int gx = d->cpaper->gridsizex(), gy = d->cpaper->gridsizey();

    // the dialog's boxes typed into; Escape or OK at the end
    struct Typed {
        QString x, y;
        int shownx, showny;
        bool ok;
    };
    const auto options = [&](const Typed &t) {
        bool done = false;
        onmodal([&](QWidget &modal) {
            auto *o = qobject_cast<kelvo::tfrmreportoptionsfo *>(&modal);
            if (!o)
                return false;
            activate(o);
            QTest::mouseClick(o->cshowgrid, Qt::LeftButton, {}, QPoint(5, o->cshowgrid->height() / 2));
            for (auto [box, text] : {std::pair{o->cgridx, t.x}, std::pair{o->cgridy, t.y}}) {
                QLineEdit *e = box->findChild<QLineEdit *>();
                QTest::mouseClick(e, Qt::LeftButton);
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(e, text);
                QTest::keyClick(e, Qt::Key_Tab);
            }
            EXPECT_EQ(o->cgridx->value(), t.shownx) << s(t.x);
            EXPECT_EQ(o->cgridy->value(), t.showny) << s(t.y);
            o->cunits->setFocus();
            QTest::keyClick(o->cunits, Qt::Key_Down);
            EXPECT_EQ(s(o->cunits->currentText()), "inch");
            if (t.ok)
                QTest::mouseClick(o->btnok, Qt::LeftButton);
            else
                QTest::keyClick(o->cunits, Qt::Key_Escape);
            done = true;
            return true;
        });
        d->mnurepoptions->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(done) << "no options dialog";
    };
    // a size past 30 keeps its first digit; letters are not taken
    options({QStringLiteral("45"), QStringLiteral("abc"), 4, gy, false});
    EXPECT_TRUE(d->cpaper->showgrid());
    EXPECT_TRUE(d->bgrid->isChecked());
    EXPECT_EQ(d->cpaper->gridsizex(), gx);
    EXPECT_EQ(d->cpaper->gridsizey(), gy);
    EXPECT_EQ(d->cunit->currentIndex(), 0);
    EXPECT_EQ(page->ReportUnit(), kelvo::Milimeter);

    // under 2 the box goes back to the size it had
    options({QStringLiteral("25"), QStringLiteral("1"), 25, gy, true});
    EXPECT_FALSE(d->cpaper->showgrid());
    EXPECT_FALSE(d->bgrid->isChecked()) << "the toolbar button follows";
    EXPECT_EQ(d->cpaper->gridsizex(), 25);
    EXPECT_EQ(d->cpaper->gridsizey(), gy);
    EXPECT_EQ(d->cunit->currentIndex(), 1);
    EXPECT_EQ(page->ReportUnit(), kelvo::Inch);

    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(readall(templatefile()).contains(QStringLiteral("ReportUnit = Inch"))) << s(readall(templatefile()).left(300));
    d->mnufileexit->trigger();
    QApplication::processEvents();
}

// The designer's Language menu by the user: Indonesia turns the engine's
// own texts Indonesian (the designer's menus, its question on leaving
// unsaved work, the report's action dialog), English turns them back.
TEST_F(DesignerWalk, TheDesignersLanguageMenuTurnsTheEngineTextsIndonesianAndBack)
{
    start();
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    // (the walks after this one start in English whatever happens here)
    struct English {
        ~English() { rules::setenginelanguage(QStringLiteral("en")); }
    } english;

    const auto leaveunsaved = [&](kelvo::TKelvoDesigner *dd) {
        activate(dd->cpaper);
        QTest::mouseClick(dd->cpaper, Qt::LeftButton, {},
                          QPoint(dd->cpaper->currentpage()->templateat(0)->rect.x + 200, 150));
        QTest::keyClick(dd->cpaper, Qt::Key_Right, Qt::ControlModifier);
        messages.clear();
        answer = QMessageBox::No;
        dd->mnufileexit->trigger();
        QApplication::processEvents();
        answer = QMessageBox::Yes;
        return messages.join(u'|');
    };
    d->mnuid->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(d->mnuid->isChecked());
    EXPECT_FALSE(d->mnuen->isChecked());
    EXPECT_EQ(s(d->mnurepoptions->text()), "&Pilihan");
    EXPECT_EQ(s(leaveunsaved(d)), "Simpan perubahan?");

    // the action dialog names its entries in Indonesian now
    ASSERT_TRUE(design(w, "Desain Report"));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    EXPECT_TRUE(d->mnuid->isChecked());
    d->mnuen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s(d->mnurepoptions->text()), "&Options");
    EXPECT_EQ(s(leaveunsaved(d)), "Save changes?");
    ASSERT_TRUE(design(w, "Design Report"));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible());
    d->mnufileexit->trigger();
    QApplication::processEvents();
}

}  // namespace

namespace {

QStringList P(std::initializer_list<const char *> parts)
{
    QStringList out{QStringLiteral("Report"), QStringLiteral("Content")};
    for (const char *p : parts)
        out << QString::fromLatin1(p);
    return out;
}

// A group report made in the designer: the shipped report deleted, a
// group report taken from the palette and put on the page by a click, its
// rows and cells typed into the object inspector (the invoices grouped by
// customer, each group's header naming it and its footer summing the
// balances), saved and printed. Worked by hand: Toko Makmur 700,000 and
// 200,000 make 900,000; Hotel Sejahtera 730,000 less 230,000 paid, 500,000.
TEST_F(DesignerWalk, AGroupReportMadeInTheDesignerSumsEachCustomersBalances)
{
    start();
    treportframefo *w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoPage *page = d->cpaper->currentpage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->templatecount(), 1);

    // the shipped report clicked and deleted
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(page->templateat(0)->rect.x + 200, 150));
    QTest::keyClick(d->cpaper, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(page->templatecount(), 0);

    // the palette's group report, then a click on the page
    placefrompalette(d, "TxoGroupReport");
    ASSERT_EQ(page->templatecount(), 1);
    kelvo::TxoReportTemplate *t = page->templateat(0);
    EXPECT_EQ(t->classinfo().name, QStringLiteral("TxoGroupReport"));

    kelvo::tobjectinspector *in = d->tobjectinspector1;
    settext(in, {QStringLiteral("bounds"), QStringLiteral("cx")}, QStringLiteral("600"));
    settext(in, {QStringLiteral("bounds"), QStringLiteral("cy")}, QStringLiteral("400"));
    // the data row: the invoice and its balance, grouped by the customer's name
    settext(in, P({"GroupData", "Data", "DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, P({"GroupData", "Data", "items"}), QStringLiteral("2"));
    settext(in, P({"GroupData", "Data", "items", "0", "DataField"}), QStringLiteral("salesid"));
    settext(in, P({"GroupData", "Data", "items", "1", "DataField"}), QStringLiteral("balance"));
    settext(in, P({"GroupData", "Data", "items", "1", "Position"}), QStringLiteral("60"));
    settext(in, P({"GroupData", "Data", "items", "1", "Format"}), QStringLiteral("#,##0.00"));
    settext(in, P({"GroupData", "Data", "GroupFields"}), QStringLiteral("1"));
    settext(in, P({"GroupData", "Data", "GroupFields", "0", "GroupField"}), QStringLiteral("customername"));
    // the group's header names the customer
    settext(in, P({"GroupHeader"}), QStringLiteral("1"));
    settext(in, P({"GroupHeader", "0", "Tabulators", "DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, P({"GroupHeader", "0", "Tabulators", "items"}), QStringLiteral("1"));
    settext(in, P({"GroupHeader", "0", "Tabulators", "items", "0", "DataField"}), QStringLiteral("customername"));
    settext(in, P({"GroupHeader", "0", "Tabulators", "items", "0", "Width"}), QStringLiteral("80"));
    // its footer sums the balances
    settext(in, P({"GroupFooter"}), QStringLiteral("1"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items"}), QStringLiteral("2"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items", "0", "Text"}), QStringLiteral("Owed"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items", "1", "DataField"}), QStringLiteral("balance"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items", "1", "Position"}), QStringLiteral("60"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items", "1", "Format"}), QStringLiteral("#,##0.00"));
    settext(in, P({"GroupFooter", "0", "Tabulators", "items", "1", "SummaryType"}), QStringLiteral("st_Sum"));
    shot("walk-designer-group");

    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(d->bsave->isEnabled()) << s(messages.join(u'\n'));
    const QString saved = readall(templatefile());
    EXPECT_TRUE(saved.contains(QStringLiteral(": TxoGroupReport"))) << s(saved.left(400));
    EXPECT_TRUE(saved.contains(QStringLiteral("GroupField = 'customername'")));
    d->mnufileexit->trigger();
    QApplication::processEvents();

    // (the window's default grouping, by salesman, is the template
    // designed; the invoices have none and come customer by customer)
    const QString text = printtopdf(QStringLiteral("walk-designed-groups"), [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    const QString flat = text.simplified();
    EXPECT_TRUE(flat.contains(QStringLiteral("Toko Makmur I/SI-W00001 700,000.00 I/SI-W00003 200,000.00 Owed 900,000.00")))
        << s(text);
    EXPECT_TRUE(flat.contains(QStringLiteral("Hotel Sejahtera I/SI-W00002 500,000.00 Owed 500,000.00"))) << s(text);
}

}  // namespace

namespace {

QStringList R(std::initializer_list<const char *> parts)
{
    QStringList out{QStringLiteral("Report")};
    for (const char *p : parts)
        out << QString::fromLatin1(p);
    return out;
}

// The customer balance's template replaced in the designer by a report of
// another kind: the shipped one clicked and deleted, `cls` taken from the
// palette and put on the page by a click, and sized by the inspector.
class ReportKindsWalk : public DesignerWalk {
protected:
    kelvo::TKelvoDesigner *newreport(const char *cls)
    {
        start();
        w = balancewindow();
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w || !design(w))
            return nullptr;
        kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
        EXPECT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
        if (!d)
            return nullptr;
        kelvo::TxoPage *page = d->cpaper->currentpage();
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(page->templateat(0)->rect.x + 200, 150));
        QTest::keyClick(d->cpaper, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(page->templatecount(), 0);
        placefrompalette(d, cls);
        if (page->templatecount() != 1 || page->templateat(0)->classinfo().name != QLatin1String(cls)) {
            ADD_FAILURE() << "no " << cls << " placed";
            return nullptr;
        }
        settext(d->tobjectinspector1, {QStringLiteral("bounds"), QStringLiteral("cx")}, QStringLiteral("600"));
        settext(d->tobjectinspector1, {QStringLiteral("bounds"), QStringLiteral("cy")}, QStringLiteral("400"));
        return d;
    }
    // Ctrl+S, then File, Exit; whether the template file holds `holds`.
    void saveandclose(kelvo::TKelvoDesigner *d, const QString &holds)
    {
        activate(d->cpaper);
        QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(d->bsave->isEnabled()) << s(messages.join(u'\n'));
        EXPECT_TRUE(readall(templatefile()).contains(holds)) << s(readall(templatefile()).left(600));
        d->mnufileexit->trigger();
        QApplication::processEvents();
    }
    // What the inspector's row at `path` is refused: each typed text
    // refused with its message, the value shown and the design unchanged.
    void refused(kelvo::TKelvoDesigner *d, const QStringList &path,
                 std::initializer_list<std::pair<const char *, const char *>> typed)
    {
        kelvo::tobjectinspector *in = d->tobjectinspector1;
        for (const auto &[text, message] : typed) {
            SCOPED_TRACE(s(path.join(u'/')) + " <- " + text);
            const QString open = d->cpaper->surface().designtext();
            messages.clear();
            QTreeWidgetItem *row = inspectorrow(in, path);
            ASSERT_NE(row, nullptr);
            const QString shown = in->shownvalue(row);
            typevalue(in, row, Q(text));
            EXPECT_EQ(s(messages.join(u'|')), message);
            row = in->findrow(path);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(s(in->shownvalue(row)), s(shown));
            EXPECT_TRUE(d->cpaper->surface().designtext() == open) << "the design changed";
        }
    }
    // The inspector's row at `path` typed over by the keys in the value box
    // that opens on it (the visible one under the row), then Return; what
    // was said, and what the row shows afterwards.
    std::pair<std::string, std::string> typeinto(kelvo::tobjectinspector *in, const QStringList &path,
                                                 const QString &text)
    {
        messages.clear();
        QTreeWidgetItem *r = inspectorrow(in, path);
        if (!r)
            return {"no row", ""};
        in->scrollToItem(r);
        QRect cell = in->visualItemRect(r);
        cell.setLeft(in->header()->sectionViewportPosition(1));
        cell.setWidth(in->header()->sectionSize(1) / 2);
        activate(in);
        QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        // a click that ends the edit of another row opens none: a second
        // click opens it
        QLineEdit *edit = nullptr;
        for (int click = 0; click < 2 && !edit; ++click) {
            if (click > 0) {
                QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, cell.center());
                QApplication::processEvents();
            }
            QTest::qWaitFor(
            [&] {
                for (QWidget *v : in->viewport()->findChildren<QWidget *>(QStringLiteral("value"))) {
                    auto *line = qobject_cast<QLineEdit *>(v);
                    if (!line)
                        line = v->findChild<QLineEdit *>();
                    const QRect at(v->mapTo(in->viewport(), QPoint()), v->size());
                    if (line && line->isVisible() && at.intersects(in->visualItemRect(r).adjusted(0, -2, 0, 2)))
                        edit = line;
                }
                return edit != nullptr;
            },
            1000);
        }
        if (!edit)
            return {"no value box", ""};
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::qWait(100);
        QTreeWidgetItem *after = in->findrow(path);
        return {s(messages.join(u'|')), after ? s(in->shownvalue(after)) : std::string("gone")};
    }
    QStringList printpages(const char *name)
    {
        return printtopdf(QString::fromLatin1(name), [&] {
                   activate(w);
                   w->setFocus();
                   key(w, Qt::Key_F7);
               })
            .split(u'\f', Qt::SkipEmptyParts);
    }
    treportframefo *w = nullptr;
};

// A sheet of labels, two across and one down, one invoice a label: the
// three invoices of the fixture (in the window's order W00001, W00003,
// W00002) fill page 1 with two labels side by side and page 2 with one.
// Balances by hand: 10 x 70,000 = 700,000; 5 x 40,000 = 200,000;
// 20 x 36,500 - 230,000 = 500,000.
TEST_F(ReportKindsWalk, ALabelSheetHoldsTwoInvoicesAcrossAndTheThirdOnTheNextPage)
{
    kelvo::TKelvoDesigner *d = newreport("TxoLabelReport");
    ASSERT_NE(d, nullptr);
    // the palette offers the eight kinds, in their order, and no page
    QStringList kinds;
    for (QAction *a : d->tcomponentpallete1->actions())
        if (!a->toolTip().isEmpty())
            kinds << a->toolTip();
    EXPECT_EQ(s(kinds.join(u' ')), "TxoSimpleReport TxoMasterDetailReport TxoMultiTableReport TxoGroupReport "
                                   "TxoTreeReport TxoChartReport TxoLetterReport TxoLabelReport");
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    // a grid of more than a sheet can be made of is refused as the
    // template file refuses it; one of no labels holds one
    for (const char *grid : {"Colums", "Rows"}) {
        const std::string bad = std::string("Invalid property value: TxoLabelContent.") + grid;
        for (const char *none : {"0", "-1"})
            settext(in, R({"Content", grid}), Q(none), QStringLiteral("1"));
        refused(d, R({"Content", grid}),
                {{"abc", "Invalid value 'abc'."},
                 {"", "Invalid value ''."},
                 {"1001", bad.c_str()},
                 {"2000000000", bad.c_str()},
                 {"99999999999999999999", "Invalid value '99999999999999999999'."}});
    }
    refused(d, R({"Content", "Labels", "PaperWidth"}),
            {{"abc", "\"abc\" is an invalid float"},
             {"", "\"\" is an invalid float"},
             {"1e12", "Invalid property value: TxoLabelPaper.PaperWidth"}});
    refused(d, R({"Content", "HorizontalMargin"}),
            {{"-1e12", "Invalid property value: TxoLabelContent.HorizontalMargin"}});
    settext(in, R({"Content", "Colums"}), QStringLiteral("2"));
    settext(in, R({"Content", "Rows"}), QStringLiteral("1"));
    settext(in, R({"Content", "Labels", "PaperWidth"}), QStringLiteral("90"));
    settext(in, R({"Content", "Labels", "PaperHeight"}), QStringLiteral("20"));
    settext(in, R({"Content", "Labels", "items"}), QStringLiteral("1"));
    const auto L = [](std::initializer_list<const char *> p) {
        QStringList out = R({"Content", "Labels", "items", "0", "Tabulators"});
        for (const char *x : p)
            out << Q(x);
        return out;
    };
    settext(in, L({"DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, L({"items"}), QStringLiteral("2"));
    settext(in, L({"items", "0", "DataField"}), QStringLiteral("salesid"));
    settext(in, L({"items", "1", "DataField"}), QStringLiteral("balance"));
    settext(in, L({"items", "1", "Position"}), QStringLiteral("40"));
    settext(in, L({"items", "1", "Format"}), QStringLiteral("#,##0.00"));
    shot("walk-designer-labels");
    saveandclose(d, QStringLiteral(": TxoLabelReport"));

    const QStringList pages = printpages("walk-designed-labels");
    ASSERT_EQ(pages.size(), 2) << s(pages.join(u'|'));
    EXPECT_TRUE(pages[0].simplified().contains(QStringLiteral("I/SI-W00001 700,000.00 I/SI-W00003 200,000.00")))
        << s(pages[0]);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("W00002")));
    EXPECT_EQ(s(pages[1].simplified()), "I/SI-W00002 500,000.00");
}

// The palette's buttons name their kinds (the palette shows no pictures);
// the kinds with an icon of their own (simple, group, tree and chart
// reports) each keep a different one, the rest (master-detail, multi-table,
// letter and label reports) the default one.
TEST_F(ReportKindsWalk, ThePalettesKindsWithoutAnIconOfTheirOwnShowTheDefaultOne)
{
    kelvo::TKelvoDesigner *d = newreport("TxoLabelReport");
    ASSERT_NE(d, nullptr);
    QStringList shown;
    std::map<QString, int> icon;
    const kelvo::tcomponentclasslist &list = kelvo::componentclasses();
    for (QAction *a : d->tcomponentpallete1->actions()) {
        if (a->toolTip().isEmpty())
            continue;
        shown << a->text();
        const auto *cls = reinterpret_cast<const kelvo::ClassInfo *>(a->data().value<quintptr>());
        ASSERT_GE(list.classindex(cls), 0) << s(a->toolTip());
        icon[a->toolTip()] = list.classitem(list.classindex(cls))->icon;
    }
    EXPECT_EQ(s(shown.join(u' ')), "Simple MasterDetail MultiTable Group Tree Chart Letter Label");
    for (const char *none : {"TxoMasterDetailReport", "TxoMultiTableReport", "TxoLetterReport", "TxoLabelReport"})
        EXPECT_EQ(icon[Q(none)], 0) << none;
    std::set<int> own;
    for (const char *c : {"TxoSimpleReport", "TxoGroupReport", "TxoTreeReport", "TxoChartReport"}) {
        EXPECT_GT(icon[Q(c)], 0) << c;
        own.insert(icon[Q(c)]);
    }
    EXPECT_EQ(own.size(), 4u);
}

// A letter of three rows of 10 mm in a block of 25 mm: 10 mm is round(28.35)
// = 28 pixels, the block round(70.87) = 71, so the rows end at 28, 56 and
// 84: the first two print and the third, past the block, does not. The row
// bound to the invoices shows the first of them, W00001 of Toko Makmur
// (10 x 70,000 = 700,000).
TEST_F(ReportKindsWalk, ALetterPrintsTheRowsThatEndInsideItsBlockOnTheFirstRecord)
{
    kelvo::TKelvoDesigner *d = newreport("TxoLetterReport");
    ASSERT_NE(d, nullptr);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    refused(d, R({"Content", "HeightContent"}),
            {{"abc", "\"abc\" is an invalid float"},
             {"", "\"\" is an invalid float"},
             {"1e12", "Invalid property value: TxoLetterContent.HeightContent"},
             {"-1e12", "Invalid property value: TxoLetterContent.HeightContent"}});
    settext(in, R({"Content", "HeightContent"}), QStringLiteral("25"));
    settext(in, R({"Content", "LetterContent"}), QStringLiteral("3"));
    const auto row = [](const char *n, std::initializer_list<const char *> p) {
        QStringList out = R({"Content", "LetterContent", n, "Tabulators"});
        for (const char *x : p)
            out << Q(x);
        return out;
    };
    const struct {
        const char *n, *text;
    } rows[] = {{"0", "Dear customer,"}, {"1", nullptr}, {"2", "Below the block"}};
    for (const auto &r : rows) {
        settext(in, row(r.n, {"Height"}), QStringLiteral("10"));
        if (r.text) {
            settext(in, row(r.n, {"items"}), QStringLiteral("1"));
            settext(in, row(r.n, {"items", "0", "Text"}), Q(r.text));
            settext(in, row(r.n, {"items", "0", "Width"}), QStringLiteral("100"));
            continue;
        }
        settext(in, row(r.n, {"DataSource"}), QStringLiteral("dscustomerBalance"));
        settext(in, row(r.n, {"items"}), QStringLiteral("3"));
        settext(in, row(r.n, {"items", "0", "DataField"}), QStringLiteral("customername"));
        settext(in, row(r.n, {"items", "1", "DataField"}), QStringLiteral("salesid"));
        settext(in, row(r.n, {"items", "1", "Position"}), QStringLiteral("50"));
        settext(in, row(r.n, {"items", "2", "DataField"}), QStringLiteral("balance"));
        settext(in, row(r.n, {"items", "2", "Position"}), QStringLiteral("90"));
        settext(in, row(r.n, {"items", "2", "Format"}), QStringLiteral("#,##0.00"));
    }
    shot("walk-designer-letter");
    saveandclose(d, QStringLiteral(": TxoLetterReport"));

    const QStringList pages = printpages("walk-designed-letter");
    ASSERT_EQ(pages.size(), 1) << s(pages.join(u'|'));
    EXPECT_EQ(s(pages[0].simplified()), "Dear customer, Toko Makmur I/SI-W00001 700,000.00");
}

// A bar chart of the three invoices' balances, made in the designer and
// printed: one bar an invoice in the window's order (W00001, W00003,
// W00002), its value over it, and the Y axis cut into ten steps of the
// range 0 to 700,000 (70,000, 140,000 ... 700,000).
TEST_F(ReportKindsWalk, ABarChartOfTheBalancesIsPrintedWithItsValuesAndTenStepsOfTheRange)
{
    kelvo::TKelvoDesigner *d = newreport("TxoChartReport");
    ASSERT_NE(d, nullptr);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    // a legend band or a shadow deeper than any page's pixels is refused
    // as the template file refuses it; none (0 or less) draws none
    refused(d, R({"Chart", "Legend", "Size"}),
            {{"abc", "Invalid value 'abc'."},
             {"", "Invalid value ''."},
             {"2147483647", "Invalid property value: TxoChartContent.Legend_Size"},
             {"-2147483648", "Invalid property value: TxoChartContent.Legend_Size"}});
    refused(d, R({"Chart", "Shadow", "Depth"}),
            {{"4294967296", "Invalid property value: TxoChartContent.Shadow_Depth"}});
    settext(in, R({"Chart", "DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, R({"Chart", "X", "ValueDB", "DataField"}), QStringLiteral("salesid"));
    settext(in, R({"Chart", "Y", "ValuesDB"}), QStringLiteral("1"));
    settext(in, R({"Chart", "Y", "ValuesDB", "0", "Values", "DataField"}), QStringLiteral("balance"));
    settext(in, R({"Chart", "Y", "ValuesDB", "0", "Values", "Format"}), QStringLiteral("#,##0"));
    settext(in, R({"Chart", "Y", "ValuesDB", "0", "Values", "LabelLegend"}), QStringLiteral("Owed"));
    settext(in, R({"Chart", "Y", "AxisLabel", "Format"}), QStringLiteral("#,##0"));
    settext(in, R({"Chart", "ChartCaption"}), QStringLiteral("Balances of the walk"));
    shot("walk-designer-chart");
    saveandclose(d, QStringLiteral(": TxoChartReport"));

    const QStringList pages = printpages("walk-designed-chart");
    ASSERT_EQ(pages.size(), 1) << s(pages.join(u'|'));
    const QString flat = pages[0].simplified();
    for (const char *t : {"Balances of the walk", "I/SI-W00001", "I/SI-W00003", "I/SI-W00002", "Owed", "Axis X",
                          "Axis Y", "70,000", "350,000", "700,000", "200,000", "500,000"})
        EXPECT_TRUE(flat.contains(Q(t))) << t << "\n" << s(pages[0]);
}

// The same chart previewed (Process, "Preview" chosen): a click on the chart
// turns it from bars to lines, to a pie and back to bars, each shown at
// once; the preview's zoom of 125 % is the chart's too (a click inside the
// zoomed chart past the unzoomed one turns it, and so does one on its first
// or last pixel), and a click beside, below or right of it turns nothing.
TEST_F(ReportKindsWalk, AClickOnTheChartInThePreviewTurnsItToTheNextKind)
{
    kelvo::TKelvoDesigner *d = newreport("TxoChartReport");
    ASSERT_NE(d, nullptr);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    settext(in, R({"Chart", "DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, R({"Chart", "X", "ValueDB", "DataField"}), QStringLiteral("salesid"));
    settext(in, R({"Chart", "Y", "ValuesDB"}), QStringLiteral("1"));
    settext(in, R({"Chart", "Y", "ValuesDB", "0", "Values", "DataField"}), QStringLiteral("balance"));
    saveandclose(d, QStringLiteral(": TxoChartReport"));

    bool chosen = false;
    onmodal([&](QWidget &modal) {
        if (!chooseaction(modal, "Preview", &chosen))
            return false;
        QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
        return true;
    });
    activate(w);
    w->setFocus();
    key(w, Qt::Key_F7);
    settle();
    ASSERT_TRUE(chosen);
    kelvo::TPreviewForm *p = kelvo::previewform(*w->TKelvo1);
    ASSERT_TRUE(p && p->isVisible()) << s(messages.join(u'\n'));
    kelvo::tpreview *v = p->tpreview1;
    ASSERT_TRUE(v->pages() && !v->pages()->empty());
    const kelvo::tmetapage &page = v->pages()->front();
    ASSERT_TRUE(page.chart) << "no chart on the page";
    ASSERT_DOUBLE_EQ(v->zoom(), 1.25);
    const kelvo::RectI c = page.chartrect;
    ASSERT_GT(c.cx, 20);
    ASSERT_GT(c.cy, 20);
    // points of the widget: the page inside its frame of one pixel
    const int f = v->framewidth();
    const QPoint inner(f + int((c.x + c.cx * 0.5) * 1.25), f + int((c.y + c.cy * 0.5) * 1.25));
    const QPoint zoomedonly(f + int((c.x + c.cx * 0.97) * 1.25), f + int((c.y + c.cy * 0.97) * 1.25));
    ASSERT_FALSE(QRect(f + c.x, f + c.y, c.cx, c.cy).contains(zoomedonly));
    const QPoint beside(f + int((c.x + c.cx) * 1.25) + 4, f + int((c.y + c.cy * 0.5) * 1.25));
    ASSERT_LT(beside.x(), v->width());
    ASSERT_EQ(v->entryat(beside), nullptr) << "a text beside the chart";
    // the zoomed chart's last pixel, and the one below it (its rectangle
    // times 1.25, each rounded to the nearest, halves to the even)
    const auto zoomed = [](int n) { return int(std::nearbyint(n * 1.25)); };
    const QPoint lastpixel(f + zoomed(c.x) + zoomed(c.cx) - 1, f + zoomed(c.y) + zoomed(c.cy) - 1);
    const QPoint below = lastpixel + QPoint(0, 1), right = lastpixel + QPoint(1, 0);
    const QPoint firstpixel(f + zoomed(c.x), f + zoomed(c.y));
    for (QPoint at : {below, right})
        ASSERT_EQ(v->entryat(at), nullptr) << "a text next to the chart";
    const auto click = [&](QPoint at) {
        p->tscrollbox1->ensureVisible(at.x(), at.y(), 10, 10);
        QApplication::processEvents();
        QTest::mouseClick(v, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return v->grab().toImage();
    };
    p->tscrollbox1->ensureVisible(inner.x(), inner.y(), 10, 10);
    QApplication::processEvents();
    const QImage bars = v->grab().toImage();
    ztest::screenshot(p, QStringLiteral("walk-preview-chart-bars"));
    const struct {
        const char *name;
        QPoint at;
        kelvo::chartty kind;
    } clicks[] = {
        {"in the chart: lines", inner, kelvo::ctLine},
        {"beside the chart: still lines", beside, kelvo::ctLine},
        {"in the zoomed chart only: a pie", zoomedonly, kelvo::ctPie},
        {"on its last pixel: bars again", lastpixel, kelvo::ctBar},
        {"below it: still bars", below, kelvo::ctBar},
        {"right of it: still bars", right, kelvo::ctBar},
        {"on its first pixel: lines", firstpixel, kelvo::ctLine},
        {"in the chart: a pie", inner, kelvo::ctPie},
        {"in the chart: bars", inner, kelvo::ctBar},
    };
    QImage last = bars;
    for (const auto &k : clicks) {
        SCOPED_TRACE(k.name);
        const kelvo::chartty was = page.chart->ChartType;
        const QImage now = click(k.at);
        EXPECT_EQ(page.chart->ChartType, k.kind);
        if (k.kind != was)
            EXPECT_NE(now, last) << "the chart not drawn anew";
        else
            EXPECT_EQ(now, last) << "drawn otherwise";
        ztest::screenshot(p, QStringLiteral("walk-preview-chart-%1").arg(int(k.kind)));
        last = now;
    }
    EXPECT_EQ(last, bars) << "the bars drawn as they were at first";
}

// A cell's expression written in the Expression Creator, opened by the
// "..." of the cell's Expression row: the balance field picked from "Database
// Fields" by a click and Return, " * 2" typed after it, the syntax
// checked, OK. Cancel after typing leaves the expression as it was; a
// syntax error is said and keeps the dialog open. Printed on the first
// invoice: 2 x 700,000 = 1,400,000.
TEST_F(ReportKindsWalk, AnExpressionWrittenInTheExpressionCreatorIsPrinted)
{
    kelvo::TKelvoDesigner *d = newreport("TxoLetterReport");
    ASSERT_NE(d, nullptr);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    settext(in, R({"Content", "HeightContent"}), QStringLiteral("25"));
    settext(in, R({"Content", "LetterContent"}), QStringLiteral("1"));
    const auto row = [](std::initializer_list<const char *> p) {
        QStringList out = R({"Content", "LetterContent", "0", "Tabulators"});
        for (const char *x : p)
            out << Q(x);
        return out;
    };
    settext(in, row({"DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, row({"items"}), QStringLiteral("1"));
    settext(in, row({"items", "0", "Format"}), QStringLiteral("#,##0.00"));
    const QStringList expression = row({"items", "0", "Expression"});

    // the dialog, once up: `typed` typed at the end of its text, the
    // syntax checked (what it said kept), then OK or Cancel
    const auto creator = [&](bool pick, const QString &typed, bool ok, QString *checked) {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *e = qobject_cast<rules::tfrmevaldialogfo *>(&modal);
            if (!e)
                return false;
            shown = true;
            activate(e);
            if (pick) {
                QTableWidget *cat = e->LCategory;
                EXPECT_EQ(s(cat->item(0, 0)->text()), "Database Fields");
                QTest::mouseClick(cat->viewport(), Qt::LeftButton, {}, cat->visualItemRect(cat->item(0, 0)).center());
                QTableWidget *items = e->LItems;
                QTableWidgetItem *field = nullptr;
                for (int i = 0; i < items->rowCount() && !field; ++i)
                    if (items->item(i, 0)->text().endsWith(QStringLiteral("balance")))
                        field = items->item(i, 0);
                if (!field) {
                    ADD_FAILURE() << "no balance field";
                    e->reject();
                    return true;
                }
                QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(field).center());
                QTest::keyClick(items, Qt::Key_Return);
            }
            QTest::mouseClick(e->textedit->viewport(), Qt::LeftButton);
            QTest::keyClick(e->textedit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(e->textedit, typed);
            messages.clear();
            QTest::mouseClick(e->bchecksyn, Qt::LeftButton);
            *checked = messages.join(u'|');
            EXPECT_TRUE(e->isVisible());
            QTest::mouseClick(ok ? e->bok : e->bcancel, Qt::LeftButton);
            return true;
        });
        // the row's value cell clicked, then its "..." button
        QTreeWidgetItem *r = inspectorrow(in, expression);
        if (!r)
            return;
        QRect cell = in->visualItemRect(r);
        cell.setLeft(in->header()->sectionViewportPosition(1));
        cell.setWidth(in->header()->sectionSize(1));
        activate(in);
        QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QToolButton *more = nullptr;
        for (QToolButton *b : in->viewport()->findChildren<QToolButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("..."))
                more = b;
        if (!more) {
            ADD_FAILURE() << "no ... button on the Expression row";
            return;
        }
        QTest::mouseClick(more, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown) << "no Expression Creator";
    };
    QString said;
    creator(true, QStringLiteral(" * 2"), false, &said);
    EXPECT_EQ(s(said), "Syntax is correct!");
    EXPECT_EQ(s(in->shownvalue(in->findrow(expression))), "") << "Cancel keeps the expression";
    creator(true, QStringLiteral(" *"), true, &said);
    // (the report's evaluator keeps its errors to itself: the dialog can
    // only say that the check failed)
    EXPECT_EQ(s(said), "Syntax error");
    const QString field = in->shownvalue(in->findrow(expression)).chopped(2);
    EXPECT_TRUE(field.endsWith(QStringLiteral("balance"))) << s(field);
    creator(false, QStringLiteral(" 2"), true, &said);
    EXPECT_EQ(s(said), "Syntax is correct!");
    EXPECT_EQ(s(in->shownvalue(in->findrow(expression))), s(field + QStringLiteral(" * 2")));
    saveandclose(d, QStringLiteral("Expression = '") + field + QStringLiteral(" * 2'"));

    const QStringList pages = printpages("walk-designed-expression");
    ASSERT_EQ(pages.size(), 1) << s(pages.join(u'|'));
    EXPECT_EQ(s(pages[0].simplified()), "1,400,000.00");
}

// A letter whose first cell draws the first invoice's number as a Code 39
// barcode and whose second prints it as text: the page holds the number
// once, as text, and the bars as a picture (looked at in its PNG).
TEST_F(ReportKindsWalk, ABarcodeCellPrintsItsBarsInPlaceOfItsText)
{
    kelvo::TKelvoDesigner *d = newreport("TxoLetterReport");
    ASSERT_NE(d, nullptr);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    settext(in, R({"Content", "HeightContent"}), QStringLiteral("25"));
    settext(in, R({"Content", "LetterContent"}), QStringLiteral("1"));
    const auto row = [](std::initializer_list<const char *> p) {
        QStringList out = R({"Content", "LetterContent", "0", "Tabulators"});
        for (const char *x : p)
            out << Q(x);
        return out;
    };
    settext(in, row({"Height"}), QStringLiteral("15"));
    // the drop-downs of the row's data source and of a cell's format
    EXPECT_EQ(s(offered(in, row({"DataSource"})).join(u',')), "dsCompany,dscustomerBalance");
    settext(in, row({"DataSource"}), QStringLiteral("dscustomerBalance"));
    settext(in, row({"items"}), QStringLiteral("2"));
    const QStringList formats = offered(in, row({"items", "0", "Format"}));
    EXPECT_EQ(formats.size(), 25) << s(formats.join(u','));
    EXPECT_EQ(s(formats.value(0)), "0");
    EXPECT_EQ(s(formats.value(3)), "#,##0.00");
    EXPECT_EQ(s(formats.value(24)), "h:n:s a/p");
    settext(in, row({"items", "0", "DataField"}), QStringLiteral("salesid"));
    settext(in, row({"items", "0", "Width"}), QStringLiteral("70"));
    // a module or a ratio past any page is refused as the template file
    // refuses it (the painter's sums of them would pass an int)
    refused(d, row({"items", "0", "Barcode", "Modul"}),
            {{"abc", "Invalid value 'abc'."},
             {"", "Invalid value ''."},
             {"1001", "Invalid property value: TxoTabulatorItem.Barcode_Modul"},
             {"2000000000", "Invalid property value: TxoTabulatorItem.Barcode_Modul"}});
    refused(d, row({"items", "0", "Barcode", "Ratio"}),
            {{"abc", "\"abc\" is an invalid float"},
             {"", "\"\" is an invalid float"},
             {"1000.5", "Invalid property value: TxoTabulatorItem.Barcode_Ratio"},
             {"1e12", "Invalid property value: TxoTabulatorItem.Barcode_Ratio"}});
    settext(in, row({"items", "0", "Barcode", "Type"}), QStringLiteral("bcCode39"));
    settext(in, row({"items", "1", "DataField"}), QStringLiteral("salesid"));
    settext(in, row({"items", "1", "Position"}), QStringLiteral("80"));
    saveandclose(d, QStringLiteral("Barcode_Type = bcCode39"));

    const QStringList pages = printpages("walk-designed-barcode");
    ASSERT_EQ(pages.size(), 1) << s(pages.join(u'|'));
    EXPECT_EQ(s(pages[0].simplified()), "I/SI-W00001");
}

// The title cell of the customer balance, each of its scalar rows typed
// into by keys in the inspector: a Boolean taken in any case ("true" is
// True); a whole number in decimal, "$" hexadecimal, "%" binary, "&" octal
// and "#" decimal (12, 14, 8, 11), letters refused; a colour by its name
// or "$" and six digits, a name of no colour refused; an alignment by its
// name in any case, a name of none not written; the text options as a set
// typed in another order with blanks (shown in their order), the brackets
// alone for none, a name of no option refused; an option's own row is
// switched on by "True" only; a real with its "." and refused with a
// comma; a text with "[t" for its tab; the report's name refused when it
// begins with a digit. Saved (Ctrl+S) and opened again: every row shows
// what was typed. The title's row of cells made three long and one again:
// going back to one asks whether the two may go.
TEST_F(ReportKindsWalk, TheTitleCellsRowsTakeWhatTheirKindReadsAndAreSavedAsTyped)
{
    start();
    w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoReportTemplate *t = d->cpaper->currentpage()->templateat(0);
    ASSERT_NE(t, nullptr);
    const QPoint on(t->rect.x + 200, t->rect.y + 150);
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, on);
    QApplication::processEvents();
    ASSERT_EQ(d->cpaper->surface().selection().count(), 1);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const QStringList cell = kTitle.mid(0, kTitle.size() - 1);
    auto at = [&](std::initializer_list<const char *> rest) {
        QStringList p = cell;
        for (const char *r : rest)
            p << Q(r);
        return p;
    };
    struct Taken {
        QStringList path;
        const char *typed, *shown;
    };
    const Taken taken[] = {
        {at({"Font", "Size"}), "$C", "12"},
        {at({"Font", "Size"}), "%1110", "14"},
        {at({"Font", "Size"}), "&10", "8"},
        {at({"Font", "Size"}), "#11", "11"},
        {at({"Font", "Bold"}), "true", "True"},
        {at({"Font", "Color"}), "CL_RED", "cl_red"},
        {at({"Font", "Color"}), "$123456", "$123456"},
        {at({"Alignment", "Horizontal"}), "HA_CENTER", "ha_Center"},
        {at({"TextOptions"}), " [ to_Flip , to_WordBreak ] ", "[to_WordBreak,to_Flip]"},
        {at({"TextOptions"}), "[]", "[]"},
        {at({"TextOptions", "to_Vertical"}), "True", "True"},
        {at({"Width"}), "123.25", "123.25"},
        {at({"Text"}), "TOTAL[tOWED", "TOTAL[tOWED"},
    };
    for (const Taken &k : taken) {
        SCOPED_TRACE(s(k.path.join(u'/')) + " <- " + k.typed);
        EXPECT_EQ(typeinto(in, k.path, Q(k.typed)), std::make_pair(std::string(), std::string(k.shown)));
    }
    // "true" on an option's own row is not "True": the option goes off
    EXPECT_EQ(typeinto(in, at({"TextOptions", "to_Vertical"}), Q("true")), std::make_pair(std::string(), std::string("False")));
    EXPECT_EQ(typeinto(in, at({"TextOptions", "to_Vertical"}), Q("True")), std::make_pair(std::string(), std::string("True")));
    // refused with its message, the row as it was
    const Taken bad[] = {
        {at({"Font", "Size"}), "ten", "Invalid value 'ten'."},
        {at({"Font", "Color"}), "cl_pinkish", "Invalid colour 'cl_pinkish'."},
        {at({"TextOptions"}), "[to_WordBreak,to_Bold]", "Invalid set item: 'to_Bold'"},
        {at({"Width"}), "1,5", "\"1,5\" is an invalid float"},
        {{Q("Name")}, "1Report", "Invalid component name '1Report'."},
        // a name of no alignment is not written, and nothing is said
        {at({"Alignment", "Horizontal"}), "ha_Middle", ""},
    };
    for (const Taken &k : bad) {
        SCOPED_TRACE(s(k.path.join(u'/')) + " <- " + k.typed);
        const QString open = d->cpaper->surface().designtext();
        QTreeWidgetItem *row = inspectorrow(in, k.path);
        ASSERT_NE(row, nullptr);
        const std::string shown = s(in->shownvalue(row));
        EXPECT_EQ(typeinto(in, k.path, Q(k.typed)), std::make_pair(std::string(k.shown), shown));
        EXPECT_TRUE(d->cpaper->surface().designtext() == open) << "the design changed";
    }
    EXPECT_EQ(in->editorof(in->findrow(at({"Text"})))->getvalue().toString(), Q("TOTAL\tOWED"));
    // the row's cells: three, no question; back to one, asked first:
    // Cancel keeps the three, OK lets the two go
    const QStringList items = kTitle.mid(0, kTitle.size() - 2);
    ASSERT_EQ(typeinto(in, items, Q("3")), std::make_pair(std::string(), std::string("3")));
    answer = QMessageBox::Cancel;
    EXPECT_EQ(typeinto(in, items, Q("1")), std::make_pair(std::string("Do you wish to delete items 1 to 2?"),
                                                          std::string("3")));
    answer = QMessageBox::Ok;
    EXPECT_EQ(typeinto(in, items, Q("1")), std::make_pair(std::string("Do you wish to delete items 1 to 2?"),
                                                          std::string("1")));
    answer = QMessageBox::Yes;
    EXPECT_EQ(typeinto(in, items, Q("1")), std::make_pair(std::string(), std::string("1")));

    saveandclose(d, QStringLiteral("OWED"));
    ASSERT_TRUE(design(w));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, on);
    QApplication::processEvents();
    in = d->tobjectinspector1;
    const std::pair<QStringList, const char *> kept[] = {
        {at({"Font", "Bold"}), "True"},          {at({"Font", "Size"}), "11"},
        {at({"Font", "Color"}), "$123456"},      {at({"Alignment", "Horizontal"}), "ha_Center"},
        {at({"TextOptions"}), "[to_Vertical]"}, {at({"Width"}), "123.25"},
        {at({"Text"}), "TOTAL[tOWED"},
    };
    for (const auto &[path, shown] : kept) {
        SCOPED_TRACE(s(path.join(u'/')));
        QTreeWidgetItem *row = inspectorrow(in, path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(s(in->shownvalue(row)), shown);
    }
    d->mnufileexit->trigger();
    QApplication::processEvents();
}

// The title row's cells worked by their item menu and by dragging, in
// the inspector of the customer balance: three cells typed A, B, C; on
// cell 1 (right button) "Insert Item" puts a new empty cell before B; on
// cell 3 (the Menu key) "Append Item" one after C; "Delete Item" on the new
// cell 1 asks with the row's value, No keeps all five, Yes lets it go, and
// so for the last; "Copy" of A, A then typed over as Z, "Paste" on C gives
// A (the copy, not the cell as it is now); Escape on an open menu changes
// nothing. Cell 2 dragged onto cell 0 goes to the front, cell 0 dragged onto
// cell 2 to the end; a drag ended by Escape moves nothing. "Append Item" on
// the list's own row adds one at the end, and the first cell deleted.
// Saved: the file holds the cells in that order.
TEST_F(ReportKindsWalk, TheTitleRowsCellsAreInsertedDeletedCopiedAndDraggedByTheirMenu)
{
    start();
    w = balancewindow();
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoReportTemplate *t = d->cpaper->currentpage()->templateat(0);
    ASSERT_NE(t, nullptr);
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(t->rect.x + 200, t->rect.y + 150));
    QApplication::processEvents();
    ASSERT_EQ(d->cpaper->surface().selection().count(), 1);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const QStringList items = kTitle.mid(0, kTitle.size() - 2);
    auto cell = [&](int i, const char *rest = nullptr) {
        QStringList p = items;
        p << QString::number(i);
        if (rest)
            p << Q(rest);
        return p;
    };
    // the cells' texts as their rows show them
    auto texts = [&] {
        std::vector<std::string> out;
        QTreeWidgetItem *r = inspectorrow(in, items);
        const int n = r ? in->shownvalue(r).toInt() : 0;
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem *c = inspectorrow(in, cell(i, "Text"));
            out.push_back(c ? s(in->shownvalue(c)) : "?");
        }
        return out;
    };
    using V = std::vector<std::string>;
    // the row's menu opened by the right button or the Menu key: its entries
    auto menuon = [&](const QStringList &path, bool bykey) -> QMenu * {
        QTreeWidgetItem *r = inspectorrow(in, path);
        if (!r)
            return nullptr;
        activate(in);
        if (bykey) {
            QTest::keyClick(in, Qt::Key_Menu);
        } else {
            const QPoint at(in->header()->sectionSize(0) / 2, in->visualItemRect(r).center().y());
            QContextMenuEvent e(QContextMenuEvent::Mouse, at, in->viewport()->mapToGlobal(at));
            QApplication::sendEvent(in->viewport(), &e);
        }
        QApplication::processEvents();
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    auto entries = [](QMenu *m) {
        V out;
        for (QAction *a : m->actions())
            out.push_back(s(a->text()));
        return out;
    };
    auto pick = [&](QMenu *m, const char *entry) {
        if (!m) {
            ADD_FAILURE() << "no menu for " << entry;
            return;
        }
        for (QAction *a : m->actions())
            if (a->text() == Q(entry)) {
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
                QTest::qWait(100);
                return;
            }
        ADD_FAILURE() << "no entry " << entry;
        m->close();
    };
    // a row dragged by the mouse onto another; Escape before the release
    // when `cancel`
    auto drag = [&](int from, int onto, bool cancel) {
        QTreeWidgetItem *a = inspectorrow(in, cell(from));
        QTreeWidgetItem *b = inspectorrow(in, cell(onto));
        ASSERT_TRUE(a && b);
        const int x = in->header()->sectionSize(0) / 2;
        const QPoint pa(x, in->visualItemRect(a).center().y()), pb(x, in->visualItemRect(b).center().y());
        QTest::mousePress(in->viewport(), Qt::LeftButton, {}, pa);
        QTest::mouseMove(in->viewport(), pa + QPoint(0, (pb.y() - pa.y()) / 2));
        QTest::mouseMove(in->viewport(), pb);
        if (cancel)
            QTest::keyClick(in, Qt::Key_Escape);
        QTest::mouseRelease(in->viewport(), Qt::LeftButton, {}, pb);
        QTest::qWait(100);
    };

    ASSERT_EQ(typeinto(in, items, Q("3")), std::make_pair(std::string(), std::string("3")));
    const char *abc[] = {"ITEMA", "ITEMB", "ITEMC"};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(typeinto(in, cell(i, "Text"), Q(abc[i])), std::make_pair(std::string(), std::string(abc[i])));
    ASSERT_EQ(texts(), (V{"ITEMA", "ITEMB", "ITEMC"}));

    QMenu *m = menuon(cell(1), false);
    ASSERT_NE(m, nullptr) << "no menu on a cell";
    EXPECT_EQ(entries(m), (V{"Insert Item", "Append Item", "Delete Item", "Copy"}));
    pick(m, "Insert Item");
    EXPECT_EQ(texts(), (V{"ITEMA", "", "ITEMB", "ITEMC"}));
    m = menuon(cell(3), true);
    ASSERT_NE(m, nullptr) << "no menu by the Menu key";
    pick(m, "Append Item");
    EXPECT_EQ(texts(), (V{"ITEMA", "", "ITEMB", "ITEMC", ""}));

    // deleting asks with the row's value; No keeps the cell
    QTreeWidgetItem *r = inspectorrow(in, cell(1));
    ASSERT_NE(r, nullptr);
    const std::string asked = "Do you wish to delete " + s(in->shownvalue(r)) + "?";
    QString before = d->cpaper->surface().designtext();
    answer = QMessageBox::No;
    messages.clear();
    pick(menuon(cell(1), false), "Delete Item");
    EXPECT_EQ(s(messages.join(u'|')), asked);
    EXPECT_TRUE(d->cpaper->surface().designtext() == before) << "a No changed the design";
    answer = QMessageBox::Yes;
    messages.clear();
    pick(menuon(cell(1), false), "Delete Item");
    EXPECT_EQ(s(messages.join(u'|')), asked);
    EXPECT_EQ(texts(), (V{"ITEMA", "ITEMB", "ITEMC", ""}));
    pick(menuon(cell(3), true), "Delete Item");
    EXPECT_EQ(texts(), (V{"ITEMA", "ITEMB", "ITEMC"}));

    // a copy is the cell as it was copied
    before = d->cpaper->surface().designtext();
    pick(menuon(cell(0), false), "Copy");
    EXPECT_TRUE(d->cpaper->surface().designtext() == before) << "Copy changed the design";
    ASSERT_EQ(typeinto(in, cell(0, "Text"), Q("ITEMZ")), std::make_pair(std::string(), std::string("ITEMZ")));
    m = menuon(cell(2), false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(entries(m), (V{"Insert Item", "Append Item", "Delete Item", "Copy", "Paste"}));
    pick(m, "Paste");
    EXPECT_EQ(texts(), (V{"ITEMZ", "ITEMB", "ITEMA"}));

    // Escape on the menu, Escape in a drag: nothing changes
    before = d->cpaper->surface().designtext();
    m = menuon(cell(1), true);
    ASSERT_NE(m, nullptr);
    QTest::keyClick(m, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    drag(0, 2, true);
    EXPECT_TRUE(d->cpaper->surface().designtext() == before) << "an Escape changed the design";
    EXPECT_EQ(texts(), (V{"ITEMZ", "ITEMB", "ITEMA"}));

    drag(2, 0, false);
    EXPECT_EQ(texts(), (V{"ITEMA", "ITEMZ", "ITEMB"}));
    drag(0, 2, false);
    EXPECT_EQ(texts(), (V{"ITEMZ", "ITEMB", "ITEMA"}));

    m = menuon(items, false);
    ASSERT_NE(m, nullptr) << "no menu on the list's row";
    EXPECT_EQ(entries(m), (V{"Append Item"}));
    pick(m, "Append Item");
    EXPECT_EQ(texts(), (V{"ITEMZ", "ITEMB", "ITEMA", ""}));
    pick(menuon(cell(0), false), "Delete Item");
    EXPECT_EQ(texts(), (V{"ITEMB", "ITEMA", ""}));

    saveandclose(d, QStringLiteral("ITEMB"));
    const QString file = readall(templatefile());
    const qsizetype b = file.indexOf(Q("ITEMB")), a = file.indexOf(Q("ITEMA"));
    EXPECT_TRUE(b >= 0 && b < a) << b << ' ' << a;
    EXPECT_EQ(file.count(Q("ITEMA")), 1);
    EXPECT_FALSE(file.contains(Q("ITEMZ")));
}

}  // namespace

namespace {

QStringList T(std::initializer_list<const char *> parts)
{
    QStringList out{QStringLiteral("Report"), QStringLiteral("Tree"), QStringLiteral("0")};
    for (const char *p : parts)
        out << QString::fromLatin1(p);
    return out;
}

// A tree report made in the designer of the sales-by-customer report: the
// shipped report deleted, the palette's tree report put on the page, its
// one tree typed into the inspector. The nodes are the report's invoice
// lines (key: the invoice, parent: its customer), each node's detail the
// payments of its invoice (the payment list's parameter given the node's
// invoice), a level footer and the tree's footer summing the payments.
// The inspector offers the names these rows take: the node's key fields
// from the node row's data, the detail's parameter from the detail row's
// query (and so a master-detail report's detail row, tried first).
// In the window's order W00001 and W00003 (Toko Makmur) are siblings at
// level 0; W00002 (Hotel Sejahtera) names a parent no level holds, so it
// is taken as a child of W00003, at level 1. By the tree's rules the
// printout is: W00001, its payment line (nothing paid), the level-0 footer
// of W00001 before its sibling W00003 (a sum of nothing paid: empty),
// W00003 and its payment line; W00002 indented with its 230,000 paid; at
// the end of the data every level still open closes, deepest first: the
// level-1 footer of W00002 (230,000), the level-0 footer of W00003's
// subtree (230,000); then the tree's footer (230,000).
TEST_F(DesignerWalk, ATreeReportMadeInTheDesignerPrintsItsNodesPaymentsAndLevelSums)
{
    start();
    openmenu<treportframefo>("sales|reports|repsalesproductscustdivtransaction");
    treportframefo *w = nullptr;
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().unit) == "repsalesproductscusttransaction")
            w = r;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    typedate(w, w->wdate1, QDate::currentDate().addDays(-3));
    typedate(w, w->wdate2, QDate::currentDate());
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoPage *page = d->cpaper->currentpage();
    ASSERT_NE(page, nullptr);
    // every shipped report clicked and deleted
    for (int i = 0; i < 5 && page->templatecount() > 0; ++i) {
        const kelvo::RectI r = page->templateat(0)->rect;
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(r.x + std::min(200, r.cx / 2), r.y + std::min(150, r.cy / 2)));
        QTest::keyClick(d->cpaper, Qt::Key_Delete);
        QApplication::processEvents();
    }
    ASSERT_EQ(page->templatecount(), 0);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    // first a master-detail report: its detail row's parameter is offered
    // from the row's own query once the row has its data, and a cell's
    // field from the cell's data; then deleted
    placefrompalette(d, "TxoMasterDetailReport");
    ASSERT_EQ(page->templatecount(), 1);
    const QStringList detail{Q("Report"), Q("Content"), Q("Detail"), Q("Data")};
    settext(in, detail + QStringList{Q("DataSource")}, QStringLiteral("dsPayment"));
    EXPECT_EQ(s(offered(in, detail + QStringList{Q("Param")}).join(u',')), "pcutoff,pid");
    // a cell of its own data may show any of its fields: the payments' sum
    settext(in, detail + QStringList{Q("items")}, QStringLiteral("1"));
    settext(in, detail + QStringList{Q("items"), Q("0"), Q("DataSource")}, QStringLiteral("dsPayment"));
    EXPECT_EQ(s(offered(in, detail + QStringList{Q("items"), Q("0"), Q("DataField")}).join(u',')), "totalpayment");
    {
        const kelvo::RectI r = page->templateat(0)->rect;
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(r.x + std::min(200, r.cx / 2), r.y + std::min(150, r.cy / 2)));
        QTest::keyClick(d->cpaper, Qt::Key_Delete);
        QApplication::processEvents();
    }
    ASSERT_EQ(page->templatecount(), 0);
    placefrompalette(d, "TxoTreeReport");
    ASSERT_EQ(page->templatecount(), 1);
    EXPECT_EQ(page->templateat(0)->classinfo().name, QStringLiteral("TxoTreeReport"));

    settext(in, {QStringLiteral("bounds"), QStringLiteral("cx")}, QStringLiteral("600"));
    settext(in, {QStringLiteral("bounds"), QStringLiteral("cy")}, QStringLiteral("400"));
    settext(in, {QStringLiteral("Report"), QStringLiteral("Tree")}, QStringLiteral("1"));
    // the node row: the invoice and its customer
    settext(in, T({"MasterHeader", "DataSource"}), QStringLiteral("dsSales"));
    settext(in, T({"MasterHeader", "Tree", "KeyField"}), QStringLiteral("salesid"));
    settext(in, T({"MasterHeader", "Tree", "ParentField"}), QStringLiteral("customerid"));
    settext(in, T({"MasterHeader", "items"}), QStringLiteral("2"));
    settext(in, T({"MasterHeader", "items", "0", "DataField"}), QStringLiteral("salesid"));
    settext(in, T({"MasterHeader", "items", "0", "Width"}), QStringLiteral("50"));
    settext(in, T({"MasterHeader", "items", "1", "DataField"}), QStringLiteral("customerid"));
    settext(in, T({"MasterHeader", "items", "1", "Position"}), QStringLiteral("70"));
    // the detail: what was paid for the node's invoice. The node's key is
    // offered from the node row's data, the fields a key can be only, as
    // the node row's own key and parent are; the detail's parameter from
    // the detail row's query once the row has its data
    settext(in, T({"Detail", "DataSource"}), QStringLiteral("dsPayment"));
    // (the report's columns of text, whole numbers and yes/no; its amounts,
    // quantities, rates and dates left out)
    const QStringList keys = offered(in, T({"KeyFieldHeader"}));
    EXPECT_EQ(s(keys.join(u',')),
              "accepted,billto,currtrans,customerid,deliveryorderid,departement,division,duedays,earlydiscdays,kind,"
              "memo,memodetail,memoedit,orderid,paidinfull,paidinfullref,percentdisc,posted,printed,productid,"
              "productmemo,salesid,salesmanid,salestype,servicedoerid,shipment,shipto,snproduct,taxprint,taxprinted,"
              "taxprintid,unit,usercreate,useredit");
    EXPECT_EQ(offered(in, T({"MasterHeader", "Tree", "KeyField"})), keys);
    EXPECT_EQ(offered(in, T({"MasterHeader", "Tree", "ParentField"})), keys);
    EXPECT_EQ(s(offered(in, T({"DetailParams"})).join(u',')), "pcutoff,pid");
    settext(in, T({"KeyFieldHeader"}), QStringLiteral("salesid"));
    settext(in, T({"DetailParams"}), QStringLiteral("pid"));
    settext(in, T({"Detail", "items"}), QStringLiteral("2"));
    settext(in, T({"Detail", "items", "0", "Text"}), QStringLiteral("Paid"));
    settext(in, T({"Detail", "items", "0", "Width"}), QStringLiteral("30"));
    settext(in, T({"Detail", "items", "1", "DataField"}), QStringLiteral("totalpayment"));
    settext(in, T({"Detail", "items", "1", "Position"}), QStringLiteral("70"));
    settext(in, T({"Detail", "items", "1", "Format"}), QStringLiteral("#,##0.00"));
    // a level's footer and the tree's footer sum the payments
    for (const char *row : {"MasterFooter", "Footer"}) {
        settext(in, T({row, "DataSource"}), QStringLiteral("dsPayment"));
        settext(in, T({row, "items"}), QStringLiteral("2"));
        settext(in, T({row, "items", "0", "Text"}), Q(std::string(row) == "Footer" ? "Total" : "Subtotal"));
        settext(in, T({row, "items", "0", "Width"}), QStringLiteral("30"));
        settext(in, T({row, "items", "1", "DataField"}), QStringLiteral("totalpayment"));
        settext(in, T({row, "items", "1", "Position"}), QStringLiteral("70"));
        settext(in, T({row, "items", "1", "Format"}), QStringLiteral("#,##0.00"));
        settext(in, T({row, "items", "1", "SummaryType"}), QStringLiteral("st_Sum"));
    }
    shot("walk-designer-tree");
    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(d->bsave->isEnabled()) << s(messages.join(u'\n'));
    const QString saved = readall(appdir.filePath(QStringLiteral("report/SalesCustomerDivisionProduct-EN.kvo")));
    EXPECT_TRUE(saved.contains(QStringLiteral(": TxoTreeReport"))) << s(saved.left(400));
    EXPECT_TRUE(saved.contains(QStringLiteral("DetailParams = 'pid'"))) << s(saved);
    d->mnufileexit->trigger();
    QApplication::processEvents();

    const QString text = printtopdf(QStringLiteral("walk-designed-tree"), [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    QStringList lines;
    for (const QString &l : text.split(u'\n'))
        if (!l.simplified().isEmpty())
            lines << l.simplified();
    EXPECT_EQ(s(lines.join(u'\n')), "I/SI-W00001 C0002\nPaid\nSubtotal\nI/SI-W00003 C0002\nPaid\n"
                                    "I/SI-W00002 C0003\nPaid 230,000.00\nSubtotal 230,000.00\n"
                                    "Subtotal 230,000.00\nTotal 230,000.00")
        << s(text);
    // W00002 and its level's footer printed one level right of level 0,
    // its payment line one level further
    QList<int> starts;
    for (const QString &l : text.split(u'\n'))
        if (!l.simplified().isEmpty())
            starts << int(l.indexOf(l.simplified().left(1)));
    ASSERT_EQ(starts.size(), 10);
    EXPECT_EQ(starts[0], starts[3]);
    EXPECT_GT(starts[5], starts[0]);
    EXPECT_GT(starts[6], starts[5]);
    EXPECT_EQ(starts[7], starts[5]);
    EXPECT_EQ(starts[8], starts[0]);
    EXPECT_EQ(starts[9], starts[0]);
}

} // namespace

namespace {

// A row of the simple report's data row.
QStringList C(std::initializer_list<const char *> parts)
{
    QStringList out{QStringLiteral("Report"), QStringLiteral("Content"), QStringLiteral("Data"),
                    QStringLiteral("Tabulators")};
    for (const char *p : parts)
        out << QString::fromLatin1(p);
    return out;
}

// A simple report made in the designer of the sales by shipment report,
// whose window keeps its shipments in the lookup buffer lbShipments (the
// fields name, description and id): a row of the product and its
// shipment, the shipment's cell looking its id up in the buffer by the
// names the inspector offers. The lookup rows show the number with the
// name, the cell's row its summary (place and width in report units and in
// characters, then what it shows), and the printout the shipment's name
// in place of its id: the fixture's invoices carry shipment 0, "Pick-up".
TEST_F(ReportKindsWalk, ACellLooksItsShipmentUpByTheNamesTheInspectorOffersAndPrintsItsName)
{
    start();
    openmenu<treportframefo>("sales|reports|repsalesproductsdivshipment");
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().unit) == "repsalesproductsdivshipment")
            w = r;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    typedate(w, w->wdate1, QDate::currentDate().addDays(-3));
    typedate(w, w->wdate2, QDate::currentDate());
    ASSERT_TRUE(design(w));
    kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    kelvo::TxoPage *page = d->cpaper->currentpage();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 5 && page->templatecount() > 0; ++i) {
        const kelvo::RectI r = page->templateat(0)->rect;
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(r.x + std::min(200, r.cx / 2), r.y + std::min(150, r.cy / 2)));
        QTest::keyClick(d->cpaper, Qt::Key_Delete);
        QApplication::processEvents();
    }
    ASSERT_EQ(page->templatecount(), 0);
    placefrompalette(d, "TxoSimpleReport");
    ASSERT_EQ(page->templatecount(), 1);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    settext(in, {QStringLiteral("bounds"), QStringLiteral("cx")}, QStringLiteral("600"));
    settext(in, {QStringLiteral("bounds"), QStringLiteral("cy")}, QStringLiteral("400"));
    settext(in, C({"DataSource"}), QStringLiteral("dsSales"));
    settext(in, C({"items"}), QStringLiteral("2"));
    settext(in, C({"items", "0", "DataField"}), QStringLiteral("productid"));
    settext(in, C({"items", "1", "DataField"}), QStringLiteral("shipment"));
    settext(in, C({"items", "1", "Position"}), QStringLiteral("60"));
    settext(in, C({"items", "1", "Width"}), QStringLiteral("40"));
    // the buffers the window keeps are offered; the key is an integer
    const QStringList buffers = offered(in, C({"items", "1", "Lookup", "Buffer"}));
    EXPECT_TRUE(buffers.contains(QStringLiteral("lbShipments"))) << s(buffers.join(u','));
    settext(in, C({"items", "1", "Lookup", "Buffer"}), QStringLiteral("lbShipments"));
    settext(in, C({"items", "1", "Lookup", "KeyType"}), QStringLiteral("lk_Integer"));
    // the value: the buffer's text fields, in the buffer's order; name is
    // its first, shown as 0<name>
    EXPECT_EQ(s(offered(in, C({"items", "1", "Lookup", "ValueFieldNo"})).join(u',')), "description,name");
    settext(in, C({"items", "1", "Lookup", "ValueFieldNo"}), QStringLiteral("name"), QStringLiteral("0<name>"));
    // the key: the integer field id among the names offered
    EXPECT_TRUE(offered(in, C({"items", "1", "Lookup", "KeyFieldNo"})).contains(QStringLiteral("id")));
    messages.clear();
    QTreeWidgetItem *keyrow = inspectorrow(in, C({"items", "1", "Lookup", "KeyFieldNo"}));
    ASSERT_NE(keyrow, nullptr);
    typevalue(in, keyrow, QStringLiteral("id"));
    keyrow = in->findrow(C({"items", "1", "Lookup", "KeyFieldNo"}));
    ASSERT_NE(keyrow, nullptr);
    EXPECT_TRUE(in->shownvalue(keyrow).endsWith(QStringLiteral("<id>"))) << s(in->shownvalue(keyrow));
    // a name the buffer does not hold changes nothing
    const QString before = in->shownvalue(keyrow);
    typevalue(in, keyrow, QStringLiteral("nosuchfield"));
    keyrow = in->findrow(C({"items", "1", "Lookup", "KeyFieldNo"}));
    EXPECT_EQ(s(in->shownvalue(keyrow)), s(before));
    // the cell's own row: 60 and 40 report units; what it shows, the field
    // and the buffer's field it looks up
    QTreeWidgetItem *cell = in->findrow(C({"items", "1"}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(in->shownvalue(cell).startsWith(QStringLiteral("U=60.0;40.0 C="))) << s(in->shownvalue(cell));
    EXPECT_TRUE(in->shownvalue(cell).endsWith(QStringLiteral(" [shipment=name]"))) << s(in->shownvalue(cell));
    activate(d->cpaper);
    QTest::keyClick(d->cpaper, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(d->bsave->isEnabled()) << s(messages.join(u'\n'));
    d->mnufileexit->trigger();
    QApplication::processEvents();

    const QString text = printtopdf(QStringLiteral("walk-designed-lookup"), [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    QStringList lines;
    for (const QString &l : text.split(u'\n'))
        if (!l.simplified().isEmpty())
            lines << l.simplified();
    // one row a product of the shipment: rice, then the oil of two invoices
    EXPECT_EQ(s(lines.join(u'\n')), "P0001 Pick-up\nP0002 Pick-up") << s(text);
}

} // namespace

namespace {

// The object inspector of the customer balance's design, read as the user
// meets it: the value box that opens on a row (a drop-down and what it
// offers, or a text box; a "..." button where the row has a dialog).
class InspectorWalk : public ReportKindsWalk {
protected:
    // The value cell of the row at `path` clicked: "list" and the entries
    // of its drop-down joined by "," or "text", then "+..." when a dialog
    // button shows; the box left with Escape.
    std::string boxof(kelvo::tobjectinspector *in, const QStringList &path)
    {
        if (!inspectorrow(in, path))
            return "no row";
        QWidget *box = openvalue(in, path);
        std::string out = "none";
        if (auto *c = qobject_cast<QComboBox *>(box)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            out = "list:" + s(items.join(u','));
        } else if (qobject_cast<QLineEdit *>(box)) {
            out = "text";
        }
        if (dots(in))
            out += "+...";
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        return out;
    }
    // The value cell of the row at `path` clicked (once more when the first
    // click only ended the edit of another row): the value box that opens
    // on it, once it shows.
    static QWidget *openvalue(kelvo::tobjectinspector *in, const QStringList &path)
    {
        QWidget *box = nullptr;
        for (int click = 0; click < 2 && !box; ++click) {
            QTreeWidgetItem *r = in->findrow(path);
            if (!r)
                return nullptr;
            in->scrollToItem(r);
            QRect cell = in->visualItemRect(r);
            cell.setLeft(in->header()->sectionViewportPosition(1));
            cell.setWidth(in->header()->sectionSize(1) / 2);
            activate(in);
            QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, cell.center());
            QApplication::processEvents();
            (void)QTest::qWaitFor([&] {
                QTreeWidgetItem *now = in->findrow(path);
                for (QWidget *v : in->viewport()->findChildren<QWidget *>(QStringLiteral("value"))) {
                    const QRect at(v->mapTo(in->viewport(), QPoint()), v->size());
                    if (now && v->isVisible() && at.intersects(in->visualItemRect(now).adjusted(0, -2, 0, 2)))
                        box = v;
                }
                return box != nullptr;
            }, 1000);
        }
        return box;
    }
    // The "..." button of the value box open in the inspector.
    static QToolButton *dots(kelvo::tobjectinspector *in)
    {
        for (QToolButton *b : in->viewport()->findChildren<QToolButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("..."))
                return b;
        return nullptr;
    }
    // The row's value cell clicked, then its "..." button; false when the
    // row shows none.
    bool opendots(kelvo::tobjectinspector *in, const QStringList &path)
    {
        if (!inspectorrow(in, path) || !openvalue(in, path))
            return false;
        QToolButton *b = dots(in);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        return true;
    }
    // The shipped template clicked on its page.
    kelvo::TKelvoDesigner *designbalance()
    {
        start();
        w = balancewindow();
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w || !design(w))
            return nullptr;
        kelvo::TKelvoDesigner *d = kelvo::reportdesigner(*w->TKelvo1);
        EXPECT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
        if (!d)
            return nullptr;
        selecttitle(d);
        return d;
    }
    void selecttitle(kelvo::TKelvoDesigner *d)
    {
        kelvo::TxoReportTemplate *t = d->cpaper->currentpage()->templateat(0);
        ASSERT_NE(t, nullptr);
        activate(d->cpaper);
        QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(t->rect.x + 200, t->rect.y + 150));
        QApplication::processEvents();
        ASSERT_EQ(d->cpaper->surface().selection().count(), 1);
    }
    // The next file box to open a file: its title and the folder it opened
    // in kept, the path typed into its name box and Return (Escape for an empty
    // path).
    static void openbox(QObject *context, const QString &path, std::shared_ptr<QStringList> seen)
    {
        onmodal([path, seen](QWidget &modal) {
            auto *box = qobject_cast<QFileDialog *>(&modal);
            auto *name = box ? box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return false;
            *seen << box->windowTitle() << box->directory().absolutePath();
            activate(box);
            name->setFocus();
            if (path.isEmpty()) {
                QTest::keyClick(name, Qt::Key_Escape);
                return true;
            }
            QTest::keyClicks(name, path);
            if (QCompleter *c = name->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QPointer<QFileDialog> open(box);
            QTest::keyClick(name, Qt::Key_Return);
            QApplication::processEvents();
            if (open && open->isVisible()) {
                *seen << QStringLiteral("still open");
                open->reject();
            }
            return true;
        }, 100, context);
    }
    // The text dialog, once up: what it shows kept, its text typed over by
    // keys (lines joined by Return), then OK clicked, Cancel clicked or Escape.
    static void textdialog(QObject *context, const QStringList &lines, const char *leave,
                           std::shared_ptr<QStringList> seen)
    {
        onmodal([lines, leave, seen](QWidget &modal) {
            auto *dlg = qobject_cast<QInputDialog *>(&modal);
            auto *edit = dlg ? dlg->findChild<QPlainTextEdit *>() : nullptr;
            if (!edit)
                return false;
            *seen << dlg->windowTitle() << edit->toPlainText();
            activate(dlg);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(edit, Qt::Key_Return);
                QTest::keyClicks(edit, lines[i]);
            }
            if (qstrcmp(leave, "Escape") == 0) {
                modalkey(*dlg, Qt::Key_Escape);
                return true;
            }
            auto *buttons = dlg->findChild<QDialogButtonBox *>();
            QPushButton *b = buttons ? buttons->button(qstrcmp(leave, "OK") == 0 ? QDialogButtonBox::Ok
                                                                                  : QDialogButtonBox::Cancel)
                                     : nullptr;
            EXPECT_NE(b, nullptr) << leave;
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }, 100, context);
    }
    static QStringList titlecell(std::initializer_list<const char *> rest)
    {
        QStringList p = kTitle.mid(0, kTitle.size() - 1);
        for (const char *r : rest)
            p << Q(r);
        return p;
    }
};

// Which editor serves a row follows the property's kind, its owner's class
// and its name, as the registrations give them (worked out from them, not
// read off the screen): on the title cell the plain text row has the text
// dialog and no list; the expression, of the same kind, is named for the
// cell's expression editor (a dialog, the Expression Creator); the format,
// named for the cell, offers the 25 formats and no dialog; the data source
// and the lookup buffer (registered in lower case) offer the report's own;
// the data field, named for the field editor, is a plain text without a
// dialog; the lookup's value field number shows its field after the number
// ("0<>", no buffer) where another whole number (the raw position) shows
// the number alone; a Boolean offers False and True, a colour its names
// and a dialog, a picture a dialog, an enumeration its names, a real is
// typed; a set opens into its options and a group of rows shows "_". The
// rows of cells show each cell's summary, the rows of the page header
// (items of another class) their class. With two reports selected the
// inspector shows what both have: no name row; a value they hold apart
// shows empty; a height typed goes to both.
TEST_F(InspectorWalk, EachRowIsServedByTheEditorItsKindOwnerAndNameCallFor)
{
    kelvo::TKelvoDesigner *d = designbalance();
    ASSERT_NE(d, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const std::pair<QStringList, const char *> boxes[] = {
        {titlecell({"Text"}), "text+..."},
        {titlecell({"Expression"}), "text+..."},
        {titlecell({"DataField"}), "text"},
        {titlecell({"DataSource"}), "list:dsCompany,dscustomerBalance"},
        {titlecell({"Lookup", "Buffer"}), "list:lbUnits"},
        {titlecell({"Lookup", "ValueFieldNo"}), "list:"},
        {titlecell({"RAW", "PosInChar"}), "text"},
        {titlecell({"Hidden"}), "list:False,True"},
        {titlecell({"Alignment", "Horizontal"}), "list:ha_Left,ha_Right,ha_Center"},
        {titlecell({"Width"}), "text"},
        {titlecell({"Bitmap"}), "text+..."},
    };
    for (const auto &[path, shown] : boxes) {
        SCOPED_TRACE(s(path.join(u'/')));
        EXPECT_EQ(boxof(in, path), shown);
    }
    const std::string formats = boxof(in, titlecell({"Format"}));
    EXPECT_TRUE(formats.rfind("list:0,0.00,#.##,#,##0.00,", 0) == 0) << formats;
    EXPECT_TRUE(formats.size() > 10 && formats.compare(formats.size() - 10, 10, ",h:n:s a/p") == 0) << formats;
    const std::string colours = boxof(in, titlecell({"Color"}));
    EXPECT_TRUE(colours.rfind("list:cl_black,cl_white,", 0) == 0 && colours.find("+...") != std::string::npos)
        << colours;
    // what the rows show
    const std::pair<QStringList, const char *> shown[] = {
        {titlecell({"Lookup", "ValueFieldNo"}), "0<>"},
        {titlecell({"RAW", "PosInChar"}), "0"},
        {titlecell({"Bitmap"}), "<empty>"},
        {titlecell({"Alignment"}), "_"},
        {{Q("Report")}, "_"},
    };
    for (const auto &[path, text] : shown) {
        SCOPED_TRACE(s(path.join(u'/')));
        QTreeWidgetItem *r = inspectorrow(in, path);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(s(in->shownvalue(r)), text);
    }
    QTreeWidgetItem *cell = inspectorrow(in, kTitle.mid(0, kTitle.size() - 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(in->shownvalue(cell).startsWith(QStringLiteral("U="))) << s(in->shownvalue(cell));
    EXPECT_TRUE(in->shownvalue(cell).endsWith(QStringLiteral(" [CUSTOMER BALANCE BY SALESMAN]")))
        << s(in->shownvalue(cell));
    QTreeWidgetItem *headerrow = inspectorrow(in, {Q("Report"), Q("Header"), Q("RowValues"), Q("1")});
    ASSERT_NE(headerrow, nullptr);
    EXPECT_EQ(s(in->shownvalue(headerrow)), "<TNormalTabsItem>");
    QTreeWidgetItem *options = inspectorrow(in, titlecell({"TextOptions"}));
    ASSERT_NE(options, nullptr);
    QTest::keyClick(in, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_GT(options->childCount(), 1);
    // the two "..." of the same kind open two dialogs: the text's own, and
    // the Expression Creator
    std::string dialogs;
    for (const char *row : {"Text", "Expression"}) {
        onmodal([&dialogs](QWidget &modal) {
            dialogs += std::string(dialogs.empty() ? "" : ",") + modal.metaObject()->className();
            if (auto *dlg = qobject_cast<QDialog *>(&modal))
                dlg->reject();
            return true;
        }, 100, in);
        EXPECT_TRUE(opendots(in, titlecell({row}))) << row;
        settle();
    }
    EXPECT_EQ(dialogs, "QInputDialog,rules::tfrmevaldialogfo");
    EXPECT_EQ(s(in->shownvalue(inspectorrow(in, titlecell({"Text"})))), "CUSTOMER BALANCE BY SALESMAN");

    // a second report put beside the first: the first moved down and made
    // lower, the palette's report placed above it and made lower too
    settext(in, {Q("bounds"), Q("y")}, Q("300"));
    settext(in, {Q("bounds"), Q("cy")}, Q("200"));
    kelvo::TxoPage *page = d->cpaper->currentpage();
    kelvo::TxoReportTemplate *first = page->templateat(0);
    placefrompalette(d, "TxoSimpleReport");
    ASSERT_EQ(page->templatecount(), 2);
    kelvo::TxoReportTemplate *second = page->templateat(1);
    settext(in, {Q("bounds"), Q("cy")}, Q("150"));
    ASSERT_LT(second->rect.y + second->rect.cy, first->rect.y);
    activate(d->cpaper);
    QTest::mouseClick(d->cpaper, Qt::LeftButton, {}, QPoint(first->rect.x + 100, first->rect.y + 100));
    QTest::mouseClick(d->cpaper, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(second->rect.x + 20, second->rect.y + 20));
    QApplication::processEvents();
    ASSERT_EQ(d->cpaper->surface().selection().count(), 2);
    EXPECT_EQ(in->findrow({Q("Name")}), nullptr) << "a name row for two reports";
    QTreeWidgetItem *y = inspectorrow(in, {Q("bounds"), Q("y")});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(s(in->shownvalue(y)), "") << "two places shown as one";
    settext(in, {Q("Report"), Q("Header"), Q("Height")}, Q("12"));
    EXPECT_EQ(first->property(Q("Report_Header_Height")).toDouble(), 12.0);
    EXPECT_EQ(second->property(Q("Report_Header_Height")).toDouble(), 12.0);
    EXPECT_EQ(first->rect.y, 300);
    saveandclose(d, QStringLiteral("Report_Header_Height = 12.0"));
    EXPECT_EQ(readall(templatefile()).count(QStringLiteral("Report_Header_Height = 12.0")), 2);
}

} // namespace

namespace {

// The title cell's text and picture edited in their dialogs from the
// inspector. The text dialog (by "..." and by Return on the row) shows the
// title; lines typed and left by Escape or Cancel change nothing; OK puts
// them in, the line break shown as "[n". The picture's file box is titled
// "Open image file"; a file that is no picture is refused by name and
// leaves none, Escape leaves none; the next box opens in the folder of the
// file taken last, and a PNG taken shows "<bitmap>"; a text typed on the
// row is ignored. Saved, opened again: both as taken; printed: the two
// lines and the picture. The text typed empty on the picture's row takes
// it out again.
TEST_F(InspectorWalk, TheTitlesTextAndPictureAreTakenFromTheirDialogsOnlyOnOk)
{
    // a picture of 40 x 20 red pixels, and a file of that name that holds text
    const QString pictures = appdir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString png = pictures + QStringLiteral("/stamp.png"), bad = pictures + QStringLiteral("/notes.png");
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(png, "PNG"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture here\n");
    }
    kelvo::TKelvoDesigner *d = designbalance();
    ASSERT_NE(d, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const QStringList text = titlecell({"Text"}), bitmap = titlecell({"Bitmap"});
    const auto shown = [&](const QStringList &path) { return s(in->shownvalue(inspectorrow(in, path))); };
    const QString open = d->cpaper->surface().designtext();

    // Escape and Cancel: nothing taken
    for (const char *leave : {"Escape", "Cancel"}) {
        SCOPED_TRACE(leave);
        auto seen = std::make_shared<QStringList>();
        textdialog(in, {Q("WALK BALANCES"), Q("BY SALESMAN")}, leave, seen);
        EXPECT_TRUE(opendots(in, text));
        settle();
        EXPECT_EQ(s(seen->join(u'|')), "Text|CUSTOMER BALANCE BY SALESMAN");
        EXPECT_EQ(shown(text), "CUSTOMER BALANCE BY SALESMAN");
    }
    EXPECT_TRUE(d->cpaper->surface().designtext() == open) << "a dialog left unchanged changed the design";
    // Return on the row opens it too; OK takes the two lines
    {
        auto seen = std::make_shared<QStringList>();
        textdialog(in, {Q("WALK BALANCES"), Q("BY SALESMAN")}, "OK", seen);
        // (the value box that opens on the row left by Escape first)
        ASSERT_NE(inspectorrow(in, text), nullptr);
        QWidget *box = openvalue(in, text);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_EQ(in->currentItem(), in->findrow(text));
        QTest::keyClick(in, Qt::Key_Return);
        settle();
        EXPECT_EQ(s(seen->join(u'|')), "Text|CUSTOMER BALANCE BY SALESMAN");
        EXPECT_EQ(shown(text), "WALK BALANCES[nBY SALESMAN");
        EXPECT_EQ(in->editorof(in->findrow(text))->getvalue().toString(), Q("WALK BALANCES\nBY SALESMAN"));
    }

    // the picture: no picture in the file, then Escape, then the PNG
    struct Pick {
        QString path;
        const char *message, *after;
    } const picks[] = {
        {bad, "Cannot read the image \"%1\".", "<empty>"},
        {QString(), "", "<empty>"},
        {png, "", "<bitmap>"},
    };
    QStringList folders;
    for (const Pick &p : picks) {
        SCOPED_TRACE(s(p.path));
        auto seen = std::make_shared<QStringList>();
        openbox(in, p.path, seen);
        messages.clear();
        EXPECT_TRUE(opendots(in, bitmap));
        settle();
        ASSERT_EQ(seen->size(), 2) << s(seen->join(u'|'));
        EXPECT_EQ(s(seen->at(0)), "Open image file");
        folders << seen->at(1);
        EXPECT_EQ(s(messages.join(u'|')), s(QString::fromLatin1(p.message).arg(p.path)));
        EXPECT_EQ(shown(bitmap), p.after);
    }
    // after a file was taken the box opens in its folder (Escape keeps it)
    EXPECT_EQ(s(folders.value(1)), s(pictures));
    EXPECT_EQ(s(folders.value(2)), s(pictures));
    EXPECT_TRUE(QFile::exists(appdir.filePath(QStringLiteral("config/bmpfile.sta"))));
    EXPECT_EQ(typeinto(in, bitmap, Q("stamp")), std::make_pair(std::string(), std::string("<bitmap>")));
    saveandclose(d, QStringLiteral("Text = 'WALK BALANCES'#10'BY SALESMAN'"));
    EXPECT_TRUE(readall(templatefile()).contains(QStringLiteral("Bitmap = {"))) << "no picture saved";

    // opened again: both as taken
    ASSERT_TRUE(design(w));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible()) << s(messages.join(u'\n'));
    selecttitle(d);
    in = d->tobjectinspector1;
    EXPECT_EQ(shown(text), "WALK BALANCES[nBY SALESMAN");
    EXPECT_EQ(shown(bitmap), "<bitmap>");
    d->mnufileexit->trigger();
    QApplication::processEvents();

    // printed: the two lines over the balances, and one picture
    const QString pdf = savereport(QStringLiteral("walk-designed-picture"), "pdf", "PDF", [&] {
        activate(w);
        w->setFocus();
        key(w, Qt::Key_F7);
    });
    ASSERT_FALSE(pdf.isEmpty());
    const QString printed = pdftext(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("WALK BALANCES"))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("BY SALESMAN"))) << s(printed);
    EXPECT_FALSE(printed.contains(QStringLiteral("CUSTOMER BALANCE"))) << s(printed);
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    images.waitForFinished(30000);
    const QStringList listed = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(listed.size(), 3) << s(listed.join(u'\n')); // a heading, a rule and the picture

    // the row typed empty: the picture goes
    ASSERT_TRUE(design(w));
    d = kelvo::reportdesigner(*w->TKelvo1);
    ASSERT_TRUE(d && d->isVisible());
    selecttitle(d);
    in = d->tobjectinspector1;
    EXPECT_EQ(typeinto(in, bitmap, QString()), std::make_pair(std::string(), std::string("<empty>")));
    saveandclose(d, QStringLiteral("WALK BALANCES"));
    EXPECT_FALSE(readall(templatefile()).contains(QStringLiteral("Bitmap = {")));
}

} // namespace

namespace {

// A cell's row dragged in the inspector and the drag ended by Escape with
// the button still down: over a cell that takes it the pointer shows the
// move, after the Escape it shows nothing of a drag any more, also when
// moved on to another cell, and the release there moves nothing.
TEST_F(InspectorWalk, ADragEndedByEscapeShowsNoDragAnyMoreAndMovesNothing)
{
    kelvo::TKelvoDesigner *d = designbalance();
    ASSERT_NE(d, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const QStringList items = kTitle.mid(0, kTitle.size() - 2);
    const auto cell = [&](int i) {
        QStringList p = items;
        p << QString::number(i);
        return p;
    };
    ASSERT_EQ(typeinto(in, items, Q("3")), std::make_pair(std::string(), std::string("3")));
    const char *abc[] = {"ITEMA", "ITEMB", "ITEMC"};
    for (int i = 0; i < 3; ++i) {
        QStringList text = cell(i);
        text << Q("Text");
        ASSERT_EQ(typeinto(in, text, Q(abc[i])), std::make_pair(std::string(), std::string(abc[i])));
    }
    const QString before = d->cpaper->surface().designtext();
    QTreeWidgetItem *a = inspectorrow(in, cell(0));
    QTreeWidgetItem *b = inspectorrow(in, cell(1));
    QTreeWidgetItem *c = inspectorrow(in, cell(2));
    ASSERT_TRUE(a && b && c);
    const int x = in->header()->sectionSize(0) / 2;
    const QPoint pa(x, in->visualItemRect(a).center().y()), pb(x, in->visualItemRect(b).center().y()),
        pc(x, in->visualItemRect(c).center().y());
    QWidget *view = in->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, pa);
    QTest::mouseMove(view, pa + QPoint(0, (pc.y() - pa.y()) / 2));
    QTest::mouseMove(view, pc);
    EXPECT_EQ(view->cursor().shape(), Qt::DragMoveCursor);
    QTest::keyClick(in, Qt::Key_Escape);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(view, pb);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor) << "still dragging after the Escape";
    QTest::mouseRelease(view, Qt::LeftButton, {}, pb);
    QTest::qWait(100);
    EXPECT_TRUE(d->cpaper->surface().designtext() == before) << "the Escape moved a cell";
    EXPECT_TRUE(d->isVisible()) << "the Escape reached the designer";
}

} // namespace

namespace {

// The registrations named for the cell serve the cell only: on a chart the
// axis label's format is a text with the text dialog, no list of formats,
// where a cell's format offers the 25; the chart's data source and its
// value field, named for any owner, are served as on a cell: the report's
// sources offered, the field a text without a dialog.
TEST_F(InspectorWalk, AnEditorNamedForTheCellServesNoChart)
{
    kelvo::TKelvoDesigner *d = newreport("TxoChartReport");
    ASSERT_NE(d, nullptr);
    QTimer watchdog;
    watchstuck(watchdog);
    kelvo::tobjectinspector *in = d->tobjectinspector1;
    const std::pair<QStringList, const char *> boxes[] = {
        {R({"Chart", "Y", "AxisLabel", "Format"}), "text+..."},
        {R({"Chart", "DataSource"}), "list:dsCompany,dscustomerBalance"},
        {R({"Chart", "X", "ValueDB", "DataField"}), "text"},
    };
    for (const auto &[path, shown] : boxes) {
        SCOPED_TRACE(s(path.join(u'/')));
        EXPECT_EQ(boxof(in, path), shown);
    }
    d->mnufileexit->trigger();
    QApplication::processEvents();
}

} // namespace
