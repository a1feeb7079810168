// The bar's export and import box, through the program: the units list
// opened from the main menu, F10 brings the box. On its export tab a file
// name and the delimiter are typed by the keys, F2 and F5 write every row;
// the file read back holds the display names, the quoted entries and CR LF
// line ends. On its import tab a file is opened by F2, its columns matched
// to the fields by the keys and F5 reads every row through the window's own
// save: a file that holds what it must not (letters for a number, a
// control character, a row the window refuses) is refused naming its row
// and nothing of it is kept; a good file is saved row by row. The bar's
// filter box (F8) over the customers of a group: a text with wild cards, a
// text holding a quote, and whole numbers between two values; a number no
// whole-number field holds, or a minus sign alone, is refused with its
// message and the list stays as it was. The term of payment of a customer
// composed in its dialog from the "..." of its cell.
#include "app/langtexts.h"
#include "dataentry/frmtopdialog.h"
#include "dataentry/qvdbexim.h"
#include "finance/engine/journal/journaldoc.h"
#include "finance/frmjournal.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// The parts of the export and import box a person uses.
struct tboxparts {
    explicit tboxparts(QWidget &box)
        : tabs(box.findChild<QTabWidget *>(Q("tabs"))), tabimport(box.findChild<QWidget *>(Q("tabimport"))),
          tabexport(box.findChild<QWidget *>(Q("tabexport"))), wfilename(box.findChild<QLineEdit *>(Q("wfilename"))),
          wfilename2(box.findChild<QLineEdit *>(Q("wfilename2"))),
          wdelimimp(box.findChild<QComboBox *>(Q("wdelimimp"))), wdelimexp(box.findChild<QComboBox *>(Q("wdelimexp"))),
          btnimpall(box.findChild<QPushButton *>(Q("btnimpall"))),
          btnexpall(box.findChild<QPushButton *>(Q("btnexpall"))),
          wcolsmatch(box.findChild<QTableWidget *>(Q("wcolsmatch"))),
          wcolsexport(box.findChild<QTableWidget *>(Q("wcolsexport")))
    {
    }
    QTabWidget *tabs;
    QWidget *tabimport, *tabexport;
    QLineEdit *wfilename, *wfilename2;
    QComboBox *wdelimimp, *wdelimexp;
    QPushButton *btnimpall, *btnexpall;
    QTableWidget *wcolsmatch, *wcolsexport;
};

class DataToolsWalk : public ztest::ProgramWalk {
protected:
    // F10 on the window's bar; `inbox` run on the export and import box
    // once it shows, which is then closed by Escape.
    void exim(QWidget *w, const std::function<void(tqvdbeximfo &)> &inbox)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *box = qobject_cast<tqvdbeximfo *>(&modal);
            if (!box)
                return false;
            shown = true;
            activate(box);
            inbox(*box);
            QPointer<QWidget> open(box);
            modalkey(*box, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_TRUE(!open || !open->isVisible());
            return true;
        });
        barkey(w, Qt::Key_F10);
        ASSERT_TRUE(shown);
    }
    // A key pressed where the box's focus is.
    static void boxkey(tqvdbeximfo &box, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(&box);
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && box.isAncestorOf(at) ? at : &box, k, mods);
        QApplication::processEvents();
    }
    // A drop-down set by the keys to the entry `text`.
    static void choose(QComboBox *c, const QString &text)
    {
        activate(c);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && c->currentText() != text; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(s(c->currentText()), s(text));
    }
    // The import tab: the file typed and opened by F2, each field of
    // `match` (by its display name) given the file column of its name by
    // the keys, then F5 (or the key `run`: F3 the file's current row, F4
    // from it on); nothing more when the file was refused at F2.
    void importall(tqvdbeximfo &box, const QString &file, const std::vector<std::pair<const char *, const char *>> &match,
                   Qt::Key run = Qt::Key_F5)
    {
        const tboxparts ui(box);
        clicktab(ui.tabs, ui.tabs->indexOf(ui.tabimport));
        type(ui.wfilename, file);
        choose(ui.wdelimimp, Q(";"));
        ui.wfilename->setFocus();
        boxkey(box, Qt::Key_F2);
        if (!ui.btnimpall->isEnabled())
            return; // refused as it was opened
        for (const auto &[field, column] : match) {
            int row = -1;
            for (int r = 0; r < ui.wcolsmatch->rowCount(); ++r)
                if (ui.wcolsmatch->item(r, 0)->text() == QString::fromUtf8(field))
                    row = r;
            ASSERT_GE(row, 0) << field;
            choose(qobject_cast<QComboBox *>(ui.wcolsmatch->cellWidget(row, 2)), Q(column));
        }
        ui.wfilename->setFocus();
        boxkey(box, run);
    }
    // The lines grid's menu opened by a right click, its import item
    // `item` reached with the keys and Return; in the box that comes, the
    // "clear first" box set to `clear` by Space, then `file` read as
    // importall does (the key `run`), and the box closed by Escape.
    void linesfromfile(kit::DbGrid *grid, QAction *item, const QString &file,
                       const std::vector<std::pair<const char *, const char *>> &match, Qt::Key run = Qt::Key_F5,
                       bool clear = false)
    {
        bool shown = false;
        QObject step;
        onmodal(
            [&](QWidget &modal) {
                auto *box = qobject_cast<tqvdbeximfo *>(&modal);
                if (!box)
                    return false;
                shown = true;
                activate(box);
                auto *wclear = box->findChild<QCheckBox *>(Q("wclear"));
                if (wclear->isChecked() != clear) {
                    activate(box);
                    wclear->setFocus();
                    QTest::keyClick(wclear, Qt::Key_Space);
                }
                importall(*box, file, match, run);
                modalkey(*box, Qt::Key_Escape);
                return true;
            },
            100, &step);
        activate(grid);
        grid->setFocus();
        QWidget *top = grid->window();
        const QPoint at = grid->viewport()->mapTo(top, QPoint(20, 10));
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no line menu";
        for (int i = 0; i < 10 && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        ASSERT_EQ(menu->activeAction(), item);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        (void)QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 5000);
        ASSERT_TRUE(shown);
    }
    QString writefile(const char *name, const QByteArray &bytes)
    {
        const QString path = appdir.filePath(Q(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    std::string units()
    {
        return value("select group_concat(concat(unit,'=',quantity,' ',coalesce(qtyfrom,''),' ',coalesce(description,'')) "
                     "order by unit separator '|') from units");
    }
};

TEST_F(DataToolsWalk, TheUnitsAreWrittenToAFileAndAFileIsReadBackOnlyWhenEveryRowFits)
{
    start();
    auto *w = openmenu<tmasterframefo>("product|units");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *q = g->dataSet();
    // a unit whose text holds the delimiter and a quote, typed and saved
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(q->state(), kit::DataSetState::Insert);
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "unit", Q("DUS")));
    ASSERT_TRUE(typecell(g, row, "quantity", Q("12")));
    ASSERT_TRUE(typecell(g, row, "qtyfrom", Q("PCS")));
    ASSERT_TRUE(typecell(g, row, "description", Q("Dus \"12\"; isi")));
    barkey(w, Qt::Key_F3);
    ASSERT_EQ(value("select description from units where unit='DUS'"), "Dus \"12\"; isi") << s(messages.join(u'\n'));

    // Export: every row, ";" between the entries.
    const QString out = appdir.filePath(Q("units.csv"));
    QStringList labels, names;
    messages.clear();
    exim(w, [&](tqvdbeximfo &box) {
        const tboxparts ui(box);
        clicktab(ui.tabs, ui.tabs->indexOf(ui.tabexport));
        type(ui.wfilename2, out);
        choose(ui.wdelimexp, Q(";"));
        ui.wfilename2->setFocus();
        boxkey(box, Qt::Key_F2);
        ASSERT_TRUE(ui.btnexpall->isEnabled());
        for (int r = 0; r < ui.wcolsexport->rowCount(); ++r)
            labels << ui.wcolsexport->item(r, 0)->text();
        boxkey(box, Qt::Key_F5);
    });
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    for (const kit::Field *f : q->fields())
        if (labels.contains(f->displayLabel()))
            names << f->name();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(Q("\r\n"));
    // the header holds the display names; one line per unit and the end
    EXPECT_EQ(s(lines.first()), s(labels.join(u';')));
    EXPECT_EQ(lines.size(), std::stoi(value("select count(*) from units")) + 2) << s(text);
    EXPECT_EQ(s(lines.last()), "");
    EXPECT_FALSE(text.contains(QRegularExpression(Q("[^\r]\n"))));
    // the line of DUS, each entry as the table holds it, the description
    // quoted with its quotes doubled
    QStringList dus;
    for (const QString &n : names) {
        if (n == Q("unit"))
            dus << Q("DUS");
        else if (n == Q("quantity"))
            dus << Q("12");
        else if (n == Q("qtyfrom"))
            dus << Q("PCS");
        else if (n == Q("description"))
            dus << Q("\"Dus \"\"12\"\"; isi\"");
        else
            dus << QString::fromStdString(value("select coalesce(" + s(n) + ",'') from units where unit='DUS'"));
    }
    EXPECT_TRUE(lines.contains(dus.join(u';'))) << s(dus.join(u';')) << "\n" << s(text);

    // Import: a file that does not fit is refused naming its row, and
    // nothing of it is kept, not even the rows before the one refused.
    const std::string before = units();
    const QByteArray header = "kode;isi;dari;keterangan\r\n";
    const std::vector<std::pair<const char *, const char *>> match{
        {"unit", "kode"}, {"quantity", "isi"}, {"qtyfrom", "dari"}, {"description", "keterangan"}};
    // the display names of the matching grid
    std::vector<std::pair<const char *, const char *>> shown;
    std::vector<QByteArray> keep;
    for (const auto &[field, column] : match) {
        keep.push_back(q->fieldByName(Q(field))->displayLabel().toUtf8());
        shown.emplace_back(keep.back().constData(), column);
    }
    struct Bad {
        const char *name;
        QByteArray rows;
        const char *says; // the row and what is wrong with it
    } bad[] = {
        {"letters.csv", "BAL;24;PCS;Bal\r\nRIM;lima ratus;PCS;Rim\r\n", "Row 3 of the file: field "},
        {"control.csv", "BAL;24;PCS;Bal\r\nRIM;500;PCS;Ri\x01m\r\n", "Row 3 of the file: the file is not a text file."},
        {"minus.csv", "BAL;24;PCS;Bal\r\nRIM;-500;PCS;Rim\r\n", "Row 3 of the file: the row was not saved"},
        {"empty.csv", "BAL;24;PCS;Bal\r\nRIM;;PCS;Rim\r\n", "Row 3 of the file: the row was not saved"},
        {"large.csv", "BAL;24;PCS;Bal\r\nRIM;99999999999999999999;PCS;Rim\r\n",
         "Quantity: 1e+20 is not between 0 and 1e+09"},
        {"ragged.csv", "BAL;24;PCS;Bal\r\nRIM;500;PCS\r\n", "Row 3 of the file: "},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        const QString file = writefile(b.name, header + b.rows);
        messages.clear();
        exim(w, [&](tqvdbeximfo &box) { importall(box, file, shown); });
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_NE(messages.join(u'\n').indexOf(Q(b.says)), -1) << s(messages.join(u'\n'));
        EXPECT_EQ(units(), before);
        EXPECT_EQ(q->state(), kit::DataSetState::Browse);
        EXPECT_FALSE(q->locate(Q("unit"), Q("BAL"))) << "the list shows what the table holds";
    }

    // A file that fits: both rows saved through the window, as typed.
    const QString good =
        writefile("good.csv", header + "BAL;24;PCS;Bal\r\n RIM;500;PCS;\"Rim; kertas\"\r\nTON;1000000000;PCS;Ton\r\n");
    messages.clear();
    exim(w, [&](tqvdbeximfo &box) { importall(box, good, shown); });
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(quantity,' ',qtyfrom,' ',description) from units where unit='BAL'"), "24 PCS Bal");
    EXPECT_EQ(value("select concat(quantity,' ',qtyfrom,' ',description) from units where unit='RIM'"),
              "500 PCS Rim; kertas");
    EXPECT_DOUBLE_EQ(frmoptionsfo->getunitratio(Q("RIM"), Q("PCS")), 500.0);
    // the largest quantity the column takes, 1e9, is taken
    EXPECT_EQ(value("select quantity from units where unit='TON'"), "1000000000");
    EXPECT_TRUE(q->locate(Q("unit"), Q("RIM")));

    // A row stored before the range held (2e9 pieces) keeps its quantity
    // when another of its cells is changed and saved.
    exec("update units set quantity=2000000000 where unit='TON'");
    barkey(w, Qt::Key_F9);
    ASSERT_TRUE(q->locate(Q("unit"), Q("TON")));
    messages.clear();
    ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "description", Q("Ton lama")));
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat(quantity,' ',description) from units where unit='TON'"), "2000000000 Ton lama")
        << s(messages.join(u'\n'));
}

// Customers read from a file into the first group through F10: a price
// level past the seven levels is refused naming its row, with the range,
// and nothing of the file is kept; a file of a level of 3 and a credit
// limit of 5,000,000 is saved with them, in the group shown, and a row
// without a level takes the first, as the window gives a new customer.
TEST_F(DataToolsWalk, ACustomerFileIsReadOnlyWithPriceLevelsOfTheSevenLevels)
{
    start();
    auto *w = openmenu<tmasterframefo>("sales|customer");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *q = w->wgrid->dataSet();
    std::vector<QByteArray> keep;
    std::vector<std::pair<const char *, const char *>> shown;
    for (const auto &[field, column] : std::vector<std::pair<const char *, const char *>>{
             {"id", "kode"}, {"name", "nama"}, {"pricelevel", "level"}, {"creditlimit", "batas"}}) {
        keep.push_back(q->fieldByName(Q(field))->displayLabel().toUtf8());
        shown.emplace_back(keep.back().constData(), column);
    }
    const QByteArray header = "kode;nama;level;batas\r\n";
    const std::string before = value("select group_concat(id order by id) from customer");
    const QString level = q->fieldByName(Q("pricelevel"))->displayLabel();
    struct Bad {
        const char *name;
        QByteArray rows;
        QString says;
    } bad[] = {
        {"nine.csv", "C0009;Toko Baru;3;5000000\r\nC0010;Toko Salah;9;0\r\n", level + Q(": 9 is not between 1 and 7")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        const QString file = writefile(b.name, header + b.rows);
        messages.clear();
        exim(w, [&](tqvdbeximfo &box) { importall(box, file, shown); });
        EXPECT_TRUE(messages.contains(b.says)) << s(messages.join(u'\n'));
        EXPECT_NE(messages.join(u'\n').indexOf(Q("Row 3 of the file: ")), -1) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select group_concat(id order by id) from customer"), before);
    }
    // a row without a level takes the first, as a new customer starts
    const QString good = writefile("good.csv", header + "C0009;Toko Baru;3;5000000\r\nC0010;Toko Kosong;;0\r\n");
    messages.clear();
    exim(w, [&](tqvdbeximfo &box) { importall(box, good, shown); });
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('/',name,pricelevel,0e0+creditlimit,customergroup) from customer where id='C0009'"),
              "Toko Baru/3/5000000/GENERAL");
    EXPECT_EQ(value("select concat_ws('/',name,pricelevel,0e0+creditlimit) from customer where id='C0010'"),
              "Toko Kosong/1/0");
}

// F8 on the customers of the first group (GENERAL: C0001 "Cash customer"
// at price level 1, C0003 "Hotel Sejahtera" at level 1).
TEST_F(DataToolsWalk, TheFilterBoxNarrowsTheCustomersAndRefusesANumberNoFieldHolds)
{
    start();
    auto *w = openmenu<tmasterframefo>("sales|customer");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *q = g->dataSet();
    auto ids = [&] {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(Q("id"))->asString();
        q->first();
        return s(out.join(u','));
    };
    ASSERT_EQ(ids(), "C0001,C0003");
    QPointer<QDialog> box;
    // F8 with the focus in the customers; `inbox` run on the filter box
    auto filter = [&](const std::function<void(QDialog &)> &inbox) {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            if (modal.objectName() != Q("qvdbfilterfo"))
                return false;
            shown = true;
            box = qobject_cast<QDialog *>(&modal);
            activate(box);
            inbox(*box);
            modalkey(*box, Qt::Key_Escape);
            return true;
        });
        activate(g);
        g->setFocus();
        key(w, Qt::Key_F8);
        ASSERT_TRUE(shown);
    };
    // a drop-down of the box set by the keys to the entry whose value is `data`
    auto choosedata = [](QComboBox *c, const QString &data) {
        activate(c);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && c->currentData().toString() != data; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(s(c->currentData().toString()), s(data));
    };
    // the field, the operator and the values typed, then Return (the
    // box's default button); the box's messages kept
    auto use = [&](QDialog &d, const char *field, const char *op, const char *box1, const QString &v1,
                   const char *box2 = nullptr, const QString &v2 = {}) {
        choosedata(d.findChild<QComboBox *>(Q("fieldslist")), Q(field));
        choosedata(d.findChild<QComboBox *>(Q("operand")), Q(op));
        auto *first = d.findChild<QLineEdit *>(Q(box1));
        ASSERT_TRUE(first && first->isVisible()) << box1;
        type(first, v1);
        if (box2) {
            auto *second = d.findChild<QLineEdit *>(Q(box2));
            ASSERT_TRUE(second && second->isVisible()) << box2;
            type(second, v2);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    struct Case {
        const char *field, *op, *box1, *v1, *box2, *v2;
        const char *ids; // the customers left
    } cases[] = {
        {"name", "like", "value1", "*ash*", nullptr, nullptr, "C0001"},
        {"name", "=", "value1", "Hotel Sejahtera", nullptr, nullptr, "C0003"},
        {"name", "=", "value1", "Hotel's", nullptr, nullptr, ""},
        {"name", "like", "value1", "*'*", nullptr, nullptr, ""},
        {"name", "between", "value1", "A", "value2", "D", "C0001"},
        {"pricelevel", "between", "intvalue1", "1", "intvalue2", "1", "C0001,C0003"},
        {"pricelevel", ">", "intvalue1", "1", nullptr, nullptr, ""},
        // the ends of what a whole-number field of 32 bits takes here
        {"pricelevel", "<", "intvalue1", "2147483647", nullptr, nullptr, "C0001,C0003"},
        {"pricelevel", ">", "intvalue1", "-2147483647", nullptr, nullptr, "C0001,C0003"},
        {"creditlimit", ">=", "realvalue1", "20000000", nullptr, nullptr, "C0003"},
        {"creditlimit", "between", "realvalue1", "-5", "realvalue2", "0.5", "C0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.v1);
        messages.clear();
        filter([&](QDialog &d) {
            use(d, c.field, c.op, c.box1, Q(c.v1), c.box2, c.box2 ? Q(c.v2) : QString());
        });
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        EXPECT_EQ(ids(), c.ids);
    }
    // numbers the price level cannot be, or no number: refused with a
    // message, the list left as the last filter made it
    filter([&](QDialog &d) { use(d, "pricelevel", "=", "intvalue1", Q("1")); });
    ASSERT_EQ(ids(), "C0001,C0003");
    const std::pair<const char *, QString> bad[] = {{"intvalue1", Q("99999999999")},
                                                    {"intvalue1", Q("-")},
                                                    {"intvalue1", Q("-9999999999999999999")},
                                                    {"realvalue1", Q("-")},
                                                    {"realvalue1", Q("1") + QString(400, u'0')}};
    for (const auto &[input, text] : bad) {
        SCOPED_TRACE(s(text.left(30)));
        messages.clear();
        filter([&](QDialog &d) {
            use(d, input == std::string("realvalue1") ? "creditlimit" : "pricelevel", "=", input, text);
        });
        ASSERT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
        EXPECT_NE(messages.first().indexOf(text), -1) << s(messages.first());
        EXPECT_EQ(ids(), "C0001,C0003");
    }
    // the filter removed by F5 in the box: the group's customers again
    filter([&](QDialog &d) {
        activate(&d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QApplication::processEvents();
    });
    EXPECT_EQ(ids(), "C0001,C0003");
}

// The "..." of the term-of-payment cell of Hotel Sejahtera ("N/30")
// opens the dialog on its three numbers; typed over by the keys they make
// the text at once ("2.5/10 N/45": 2.5 % within 10 days, 45 days net) and
// OK puts it into the cell, saved by F3. Discount days of 0 drop the
// percent ("N/30"), all three 0 make no text, and Cancel after typing
// leaves the cell as it was.
TEST_F(DataToolsWalk, TheTermOfPaymentIsComposedInItsDialogAndCancelKeepsIt)
{
    start();
    auto *w = openmenu<tmasterframefo>("sales|customer");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *q = g->dataSet();
    int column = -1;
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (g->column(c).field == Q("termofpayment"))
            column = c;
    ASSERT_GE(column, 0);
    // the dialog opened from the cell's "..."; `indialog` types into it
    // and closes it; what the cell's editor then holds
    auto compose = [&](const std::function<void(tfrmtopdialogfo &)> &indialog) {
        ASSERT_TRUE(q->locate(Q("id"), Q("C0003")));
        const QModelIndex at = g->model()->index(q->currentDisplayRow(), column);
        ASSERT_TRUE(clickcell(g, at.row(), column));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        QApplication::processEvents();
        QToolButton *dots = nullptr;
        for (QToolButton *b : g->viewport()->findChildren<QToolButton *>())
            if (b->isVisible() && b->text() == Q("..."))
                dots = b;
        ASSERT_NE(dots, nullptr) << "no editor with its button";
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tfrmtopdialogfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            indialog(*d);
            return true;
        });
        QTest::mouseClick(dots, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(shown);
    };
    auto typein = [](QAbstractSpinBox *box, const char *text) {
        activate(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, Q(text));
        QApplication::processEvents();
    };
    struct Case {
        const char *opened; // discount and net days the stored text splits into
        const char *percent, *discdays, *netdays;
        const char *shown; // the dialog's text as typed
    } cases[] = {
        {"0 30", "2.5", "10", "45", "2.5/10 N/45"},
        {"10 45", "3", "0", "30", "N/30"},
        {"0 30", "0", "0", "0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        std::string opened;
        compose([&](tfrmtopdialogfo &d) {
            opened = std::to_string(d.wearlydiscdays->value()) + " " + std::to_string(d.wduedays->value());
            typein(d.wearlydiscvalue, c.percent);
            typein(d.wearlydiscdays, c.discdays);
            typein(d.wduedays, c.netdays);
            EXPECT_EQ(opened, c.opened);
            EXPECT_EQ(s(d.wtopstring->text()), c.shown);
            QTest::mouseClick(d.tbutton1, Qt::LeftButton);
        });
        key(w, Qt::Key_Return);
        barkey(w, Qt::Key_F3);
        EXPECT_EQ(value("select termofpayment from customer where id='C0003'"), c.shown) << s(messages.join(u'\n'));
    }
    // Cancel after typing: the cell keeps its empty text
    compose([&](tfrmtopdialogfo &d) {
        typein(d.wearlydiscvalue, "2");
        typein(d.wearlydiscdays, "10");
        typein(d.wduedays, "30");
        EXPECT_EQ(s(d.wtopstring->text()), "2/10 N/30");
        QTest::mouseClick(d.tbutton2, Qt::LeftButton);
    });
    key(w, Qt::Key_Return);
    if (q->state() != kit::DataSetState::Browse)
        barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select termofpayment from customer where id='C0003'"), "");
    EXPECT_EQ(s(q->fieldByName(Q("termofpayment"))->asString()), "");
}

// Lines of a sales invoice read from a file: the line menu opened by a
// right click on the lines, its import item, the file's columns matched
// to product, quantity, unit, price, discount text, tax and departement;
// every row (F5), the current one (F3); clearing the lines first is
// asked, and refused while they are not saved.
// Toko Makmur's invoice holds a typed line of coffee (2 at 31,000). A file
// its reader refuses (a ragged row, a quote left open, bytes that are no
// text, letters for a quantity, a price no number holds) is refused with
// the reader's message naming its row and adds no line. The good file:
// rice 2 at 70,000 with "10" off: 140,000 gross, 14,000 off, VAT 11 % of
// 126,000 is 13,860, 139,860 net; noodles 10 at 3,300, no discount, no
// tax: 33,000; F3 takes the rice once more. Saved with the coffee (62,000
// gross, VAT 6,820, 68,820): 68,820 + 2 x 139,860 + 33,000 = 381,540 owed,
// the stock out by the lots and the journal balanced. What
// the file says of the line's bookkeeping (its document, its cost, its
// maker) is the window's to set: the save writes its own.
TEST_F(DataToolsWalk, ASalesInvoiceReadsItsLinesFromAFileOnlyWhenEveryRowReads)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *l = w->module().sqlsalesdetail;
    // with no state file yet the pages below the lines show their boxes whole
    settle();
    EXPECT_GE(w->ttabwidget1->height(), w->ttabwidget1->minimumSizeHint().height());
    EXPECT_GT(w->wgrid->height(), 0);
    shot("walk-salesdoc-import");
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    auto typetab = [&](QWidget *box, const char *text) {
        type(box, Q(text));
        key(w, Qt::Key_Tab);
    };
    typetab(w->wdivision, "HO");
    typetab(w->wcustomerid, "C0002");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty());
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q("2")));
    ASSERT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 68820, 0.005);

    // the line menu's import item, by a right click and the keys
    auto fromfile = [&](const QString &file, const std::vector<std::pair<const char *, const char *>> &match,
                        Qt::Key run = Qt::Key_F5, bool clear = false) {
        linesfromfile(w->wgrid, w->exim, file, match, run, clear);
    };
    const std::vector<std::pair<const char *, const char *>> match{
        {"productid", "kode"}, {"salesqty", "jumlah"}, {"unit", "satuan"},  {"price", "harga"},
        {"percentdisc", "diskon"}, {"taxid", "pajak"}, {"departement", "gudang"}};
    std::vector<QByteArray> keep;
    std::vector<std::pair<const char *, const char *>> shown;
    for (const auto &[field, column] : match) {
        keep.push_back(l->fieldByName(Q(field))->displayLabel().toUtf8());
        shown.emplace_back(keep.back().constData(), column);
    }
    const QByteArray header = "kode;jumlah;satuan;harga;diskon;pajak;gudang\r\n";
    const QByteArray rice = "P0001;2;PCS;70000;10;1;WH\r\n";
    auto lines = [&] {
        QStringList out;
        for (int r = 0; r < l->recordCount(); ++r)
            out << l->displayValue(r, l->fieldByName(Q("productid"))->index()).toString() + Q(" ") +
                       l->displayValue(r, l->fieldByName(Q("salesqty"))->index()).toString();
        return s(out.join(u','));
    };
    struct Bad {
        const char *name;
        QByteArray rows;
        const char *says;
    } bad[] = {
        {"ragged.csv", rice + "P0003;10;PCS\r\n", "Row 3 of the file: the row has 3 entries, the first row has 7."},
        {"quote.csv", rice + "P0003;10;PCS;3300;\"5;0;WH\r\n", "Row 3 of the file: a quoted entry is not closed."},
        {"bytes.csv", rice + "P0003;10;PCS;3300;\xff\xfe;0;WH\r\n",
         "Row 3 of the file: the text is not valid in the code page UTF-8"},
        {"control.csv", rice + "P0003;10;PCS;33\x01" "00;;0;WH\r\n", "Row 3 of the file: the file is not a text file."},
        {"letters.csv", rice + "P0003;sepuluh;PCS;3300;;0;WH\r\n",
         "Row 3 of the file: field salesqty: \"sepuluh\" is an invalid float"},
        {"huge.csv", rice + "P0003;10;PCS;1e400;;0;WH\r\n", "Row 3 of the file: field price: \"1e400\" is an invalid float"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        const QString file = writefile(b.name, header + b.rows);
        messages.clear();
        fromfile(file, shown);
        EXPECT_NE(messages.join(u'\n').indexOf(Q(b.says)), -1) << s(messages.join(u'\n'));
        EXPECT_EQ(lines(), "P0005 2");
        EXPECT_TRUE(w->module().sqlsales->editing());
    }

    // the bookkeeping of the line given by the file too: another
    // document, a cost, a maker, amounts of its own
    const QByteArray other = value("select coalesce(max(transid),0)+1000 from salesdetail").c_str();
    for (const auto &[field, column] : std::vector<std::pair<const char *, const char *>>{
             {"transid", "nomor"}, {"salesid", "faktur"}, {"salesidref", "ref"}, {"cogs", "hpp"},
             {"usercreate", "pembuat"}, {"useredit", "pengubah"}, {"grossamount", "bruto"},
             {"salestax", "ppn"}, {"netamount", "neto"}}) {
        keep.push_back(l->fieldByName(Q(field))->displayLabel().toUtf8());
        shown.emplace_back(keep.back().constData(), column);
    }
    const QByteArray more = ";" + other + ";X-1;X-1;1;boss;boss;1;1;1";
    const QString good = writefile("good.csv", header.chopped(2) + ";nomor;faktur;ref;hpp;pembuat;pengubah;bruto;ppn;neto\r\n" +
                                                   rice.chopped(2) + more + "\r\nP0003;10;PCS;3300;;0;WH" + more + "\r\n");
    messages.clear();
    fromfile(good, shown);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(), "P0005 2,P0001 2,P0003 10");
    // F3: the file's current row, its first, alone
    fromfile(good, shown, Qt::Key_F3);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(), "P0005 2,P0001 2,P0003 10,P0001 2");
    // the lines to be cleared first, asked and answered Yes: lines not
    // yet saved are not cleared (the save or a cancel comes first), and
    // nothing of the file is taken
    messages.clear();
    fromfile(good, shown, Qt::Key_F5, true);
    EXPECT_EQ(s(messages.join(u'|')), "Are you sure to delete all record before import from CSV file?|Save or cancel "
                                      "the changes not yet saved before clearing the records for an import.");
    EXPECT_EQ(lines(), "P0005 2,P0001 2,P0003 10,P0001 2");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',productid,0e0+salesqty,unit,0e0+price,0e0+grossamount,"
                    "percentdisc,0e0+valuedisc,taxid,0e0+salestax,0e0+netamount,departement) order by transid "
                    "separator ' / ') from salesdetail where salesid='" + id + "'"),
              "P0005|2|PCS|31000|62000||0|1|6820|68820|WH / P0001|2|PCS|70000|140000|10|14000|1|13860|139860|WH / "
              "P0003|10|PCS|3300|33000||0|0|0|33000|WH / P0001|2|PCS|70000|140000|10|14000|1|13860|139860|WH");
    // each line the document's, written by the one who saved it, at the
    // cost of its lots: coffee 2 at 25,000, rice 2 at 60,000, noodles 10
    // at 2,500, rice 2 at 60,000
    const std::string mine = id + "|" + id + "|" + s(user) + "||";
    EXPECT_EQ(value("select group_concat(concat_ws('|',salesid,salesidref,usercreate,useredit,0e0+cogs) order by "
                    "transid separator ' / ') from salesdetail where salesid='" + id + "'"),
              mine + "50000 / " + mine + "120000 / " + mine + "25000 / " + mine + "120000");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid<>'" + id + "' or transid=" + other.toStdString()),
              "0");
    EXPECT_EQ(value("select 0e0+sum(debit-credit) from journaltrans where jtid='" + id + "' and accountid='12.001'"),
              "381540");
    EXPECT_EQ(value("select 0e0+sum(debit)-sum(credit) from journaltrans where jtid='" + id + "'"), "0");
    EXPECT_EQ(value("select group_concat(concat(productid,' ',0e0+invout) order by productid) from inventory where "
                    "transid='" + id + "'"),
              "P0001 2,P0001 2,P0003 10,P0005 2");
}

// A journal's lines read from a file through the lines menu, as the
// accountant does it. The menu's import item is off while the window
// browses and on once a journal is begun. A file naming an account not in
// the chart, a row with no amount, a debit below zero or letters for a
// number is refused naming its row, and no line of it is kept. A file of
// three rows whose amount columns come before the account column: 11.001
// debit 150,000 "Cash in", 11.002 debit 50,000 with no memo, 31.001 credit
// 200,000 "Owner": each line keeps its amounts (typing an account by hand
// starts a line's amounts again; a file's row is read whole). Saved, the
// three lines are stored under the journal's number, the one without a
// memo with the header's, 200,000 a side; the item is off again.
TEST_F(DataToolsWalk, AJournalReadsItsLinesFromAFileOnlyWhenEveryRowReads)
{
    start();
    auto *w = openmenu<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *l = w->module().sqljournaldetail;
    kit::SqlQuery *h = w->module().sqljournal;
    EXPECT_FALSE(w->exim->isEnabled());
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->exim->isEnabled());
    typetab(w, w->wmemonew, "Capital paid in");
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    ASSERT_FALSE(id.empty());

    std::vector<QByteArray> keep;
    std::vector<std::pair<const char *, const char *>> match;
    for (const auto &[field, column] : std::vector<std::pair<const char *, const char *>>{
             {"debit", "debet"}, {"credit", "kredit"}, {"accountid", "akun"}, {"memo", "catatan"}}) {
        keep.push_back(l->fieldByName(Q(field))->displayLabel().toUtf8());
        match.emplace_back(keep.back().constData(), column);
    }
    auto lines = [&] {
        QStringList out;
        for (int r = 0; r < l->recordCount(); ++r) {
            QStringList cells;
            for (const char *f : {"accountid", "debit", "credit", "memo"})
                cells << l->displayValue(r, l->fieldByName(Q(f))->index()).toString();
            out << cells.join(u' ');
        }
        return s(out.join(u','));
    };
    const QByteArray header = "debet;kredit;akun;catatan\r\n";
    const QByteArray cash = "150000;0;11.001;Cash in\r\n";
    struct Bad {
        const char *name;
        QByteArray rows;
        const char *says;
    } bad[] = {
        {"account.csv", cash + "0;150000;99.999;\r\n", "Row 3 of the file"},
        {"noamount.csv", cash + "0;0;31.001;\r\n", "Row 3 of the file"},
        {"minus.csv", cash + "-150000;0;31.001;\r\n", "Row 3 of the file"},
        {"letters.csv", cash + "0;seratus;31.001;\r\n", "Row 3 of the file: field credit: \"seratus\" is an invalid float"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        messages.clear();
        linesfromfile(w->wgrid, w->exim, writefile(b.name, header + b.rows), match);
        EXPECT_NE(messages.join(u'\n').indexOf(Q(b.says)), -1) << s(messages.join(u'\n'));
        EXPECT_EQ(lines(), "");
        EXPECT_TRUE(h->editing());
    }
    messages.clear();
    linesfromfile(w->wgrid, w->exim,
                  writefile("good.csv", header + cash + "50000;0;11.002;\r\n0;200000;31.001;Owner\r\n"), match);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(l->recordCount(), 3) << lines();
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',accountid,0e0+debit,0e0+credit,memo) order by accountid) "
                    "from journaltrans where jtid='" + id + "'"),
              "11.001:150000:0:Cash in,11.002:50000:0:Capital paid in,31.001:0:200000:Owner");
    EXPECT_EQ(value("select count(*) from journal where jtid='" + id + "'"), "1");
    EXPECT_FALSE(w->exim->isEnabled());
}

} // namespace
