// The options window opened from the main menu and changed by the keys:
// the number and date formats chosen there show in the sales invoice
// opened after, and the confirmations ticked or cleared there are asked or
// not by the windows opened after; its OK and Cancel ask first; the main
// window's caption follows its caption option and the company record saved.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "masterdata/company.h"
#include "masterdata/masterframe.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class OptionsWalk : public ztest::ProgramWalk {
protected:
    // General > Options: the window docked and shown, its page `page`
    // clicked on its tab.
    void openoptions(int page)
    {
        QAction *entry = main->mainmenu()->find(Q("general|options"));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(frmoptionsfo->isVisible());
        clicktab(frmoptionsfo->tpagecontrol, page);
    }
    // The options' OK clicked and its question answered OK: the window
    // goes.
    void okoptions()
    {
        messages.clear();
        answer = QMessageBox::Ok;
        activate(frmoptionsfo->btnok);
        QTest::mouseClick(frmoptionsfo->btnok, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{getstr(Q("str_saveconfirm"))});
        EXPECT_FALSE(frmoptionsfo->isVisible());
    }
    // A format picked in its drop-down by the keys: Up or Down until the
    // box shows it (Home moves in the box's own text, which can be typed).
    static void pickformat(QComboBox *box, const char *format)
    {
        const int at = box->findText(Q(format));
        ASSERT_GE(at, 0) << format;
        activate(box);
        box->setFocus();
        const Qt::Key way = at < box->currentIndex() ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < box->count() && box->currentIndex() != at; ++i)
            QTest::keyClick(box, way);
        QApplication::processEvents();
        EXPECT_EQ(s(box->currentText()), format);
    }
    // A switch of the options turned by Space where it is not as wanted.
    static void turn(QAbstractButton *box, bool on)
    {
        activate(box);
        box->setFocus();
        if (box->isChecked() != on)
            QTest::keyClick(box, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(box->isChecked(), on) << s(box->objectName());
    }
    // A new sales invoice by the keys: F1, the head office, Toko Makmur,
    // two bags of rice (70,000 each at its level 2, 11% tax on top).
    tfrmsalestransfo *newinvoice()
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return nullptr;
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
        clickcell(w->wgrid, 0); // the line's cell editor left
        return w;
    }
    static QString monthday(const QDate &d)
    {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return QStringLiteral("%1-%2-%3")
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(QLatin1String(months[d.month() - 1]))
            .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    }
};

// The invoice's net, by hand 2 x 70,000 = 140,000 plus 11% = 155,400, is
// shown in the number format the options hold when the invoice is entered:
// "#,##0.0" at the first start, "#,##0.00" and "#,##0" once chosen by the
// keys; the stored amount is the same under each. The date box of an
// invoice window opened after "dd-mmm-yy" was chosen shows the day so.
// The options' Cancel asks before it closes, OK too; what was changed
// before a Cancel stays.
TEST_F(OptionsWalk, TheInvoicesAmountsAndDateShowInTheFormatsChosenInTheOptions)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString title = main->windowTitle();
    openoptions(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s(main->windowTitle()), s(title + Q(" - [Options]")));
    EXPECT_EQ(s(frmoptionsfo->wformdispreal->currentText()), "#,##0.0");
    EXPECT_EQ(s(frmoptionsfo->wformdispdate->currentText()), "dd-mm-yyyy");

    struct tcase {
        const char *format, *net, *early;
    } cases[] = {{"#,##0.0", "155,400.0", "2.0"}, {"#,##0.00", "155,400.00", "2.00"}, {"#,##0", "155,400", "2"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.format);
        openoptions(1);
        ASSERT_FALSE(HasFatalFailure());
        pickformat(frmoptionsfo->wformdispreal, c.format);
        if (c.format == cases[2].format)
            pickformat(frmoptionsfo->wformdispdate, "dd-mmm-yy");
        // Cancel asks; No keeps the window, Yes closes it with the format kept
        messages.clear();
        answer = QMessageBox::No;
        QTest::mouseClick(frmoptionsfo->btncancel, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{getstr(Q("str_closeform"))});
        EXPECT_TRUE(frmoptionsfo->isVisible());
        answer = QMessageBox::Yes;
        QTest::mouseClick(frmoptionsfo->btncancel, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(frmoptionsfo->isVisible());
        EXPECT_EQ(s(frmoptionsfo->wformdispreal->currentText()), c.format);
        // OK asks too; Cancel in its box keeps the window
        openoptions(1);
        ASSERT_FALSE(HasFatalFailure());
        messages.clear();
        answer = QMessageBox::Cancel;
        QTest::mouseClick(frmoptionsfo->btnok, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(frmoptionsfo->isVisible());
        okoptions();

        tfrmsalestransfo *w = newinvoice();
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select round(sum(netamount),2) from salesdetail where salesid='" + id + "'"), "155400.00");
        EXPECT_EQ(s(w->wsalesnet->text()), c.net);
        // a box of a whole number takes no real-number format: the 30 days
        // of the customer's terms stay whole, the 2% early discount beside
        // them takes it
        EXPECT_EQ(s(w->wduedays->text()), "30");
        EXPECT_EQ(s(w->wearlydiscvalue->text()), c.early);
        answer = QMessageBox::Yes;
        static_cast<kit::DockForm *>(w)->closeform();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // the last invoice window was opened after "dd-mmm-yy" was chosen
    tfrmsalestransfo *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F1);
    EXPECT_EQ(s(w->wdate->text()), s(monthday(w->module().sqlsales->fieldByName(Q("salesdate"))->asDate())));
}

// Save, delete and cancel confirmations cleared in the options: a payment
// type typed into its list is saved by F3 and deleted by F5 with no
// question, and an invoice begun is dropped by F4 with none. Ticked again,
// the windows opened after ask each: No keeps the row unsaved, the row
// saved and the invoice being entered; Yes saves, deletes and drops.
TEST_F(OptionsWalk, TheConfirmationsTickedInTheOptionsAreAskedAndClearedOnesAreNot)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string invoices = value("select count(*) from sales");
    const QString save = dbtoolstext(dbt_savechanges), remove = dbtoolstext(dbt_deleterecord),
                  cancel = dbtoolstext(dbt_cancelchanges);
    for (bool ask : {false, true}) {
        SCOPED_TRACE(ask ? "asked" : "not asked");
        openoptions(0);
        ASSERT_FALSE(HasFatalFailure());
        turn(frmoptionsfo->wconfirmsave, ask);
        turn(frmoptionsfo->wconfirmdelete, ask);
        turn(frmoptionsfo->wconfirmcancel, ask);
        okoptions();

        auto *p = openmenu<tmasterframefo>("general|payments");
        ASSERT_NE(p, nullptr) << s(messages.join(u'\n'));
        kit::DataSet *q = p->wgrid->dataSet();
        const int rows = p->wgrid->model()->rowCount();
        barkey(p, Qt::Key_F1);
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = q->currentDisplayRow();
        ASSERT_TRUE(typecell(p->wgrid, row, "id", Q("77")));
        ASSERT_TRUE(typecell(p->wgrid, row, "name", Q("Voucher")));
        const std::string stored = "select count(*) from paymenttype where id=77";
        messages.clear();
        if (ask) {
            answer = QMessageBox::No;
            barkey(p, Qt::Key_F3);
            EXPECT_EQ(messages, QStringList{save});
            EXPECT_EQ(value(stored), "0");
            EXPECT_TRUE(q->editing());
            messages.clear();
        }
        answer = QMessageBox::Yes;
        barkey(p, Qt::Key_F3);
        EXPECT_EQ(messages, ask ? QStringList{save} : QStringList{});
        EXPECT_EQ(value(stored), "1") << s(messages.join(u'\n'));
        EXPECT_EQ(p->wgrid->model()->rowCount(), rows + 1);

        ASSERT_TRUE(clickrow(p->wgrid, Q("Voucher")));
        messages.clear();
        if (ask) {
            answer = QMessageBox::No;
            barkey(p, Qt::Key_F5);
            EXPECT_EQ(messages, QStringList{remove});
            EXPECT_EQ(value(stored), "1");
            messages.clear();
        }
        answer = QMessageBox::Yes;
        barkey(p, Qt::Key_F5);
        EXPECT_EQ(messages, ask ? QStringList{remove} : QStringList{});
        EXPECT_EQ(value(stored), "0");
        EXPECT_EQ(p->wgrid->model()->rowCount(), rows);
        p->close();
        QApplication::processEvents();

        tfrmsalestransfo *w = newinvoice();
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        messages.clear();
        if (ask) {
            answer = QMessageBox::No;
            barkey(w, Qt::Key_F4);
            EXPECT_EQ(messages, QStringList{cancel});
            EXPECT_TRUE(w->module().sqlsales->editing());
            EXPECT_EQ(w->wgrid->model()->rowCount(), 1);
            messages.clear();
        }
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_EQ(messages, ask ? QStringList{cancel} : QStringList{});
        EXPECT_FALSE(w->module().sqlsales->editing());
        EXPECT_EQ(value("select count(*) from sales"), invoices);
        static_cast<kit::DockForm *>(w)->closeform();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With the save asked about, an invoice saved by Yes, then a second one
// whose save is answered No: nothing of the second is stored, it stays
// being entered, and the window does not count it saved after the first.
TEST_F(OptionsWalk, ASaveAnsweredNoAfterOneSavedIsNoSave)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    openoptions(0);
    ASSERT_FALSE(HasFatalFailure());
    turn(frmoptionsfo->wconfirmsave, true);
    okoptions();
    const std::string invoices = value("select count(*) from sales");
    tfrmsalestransfo *w = newinvoice();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(std::stoi(value("select count(*) from sales")), std::stoi(invoices) + 1);

    // the second in the same window
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    clickcell(w->wgrid, 0);
    messages.clear();
    answer = QMessageBox::No;
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(messages, QStringList{dbtoolstext(dbt_savechanges)});
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_EQ(std::stoi(value("select count(*) from sales")), std::stoi(invoices) + 1);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
}

// The main window's caption shows the company's motto after the login,
// its name once that option is clicked, and the custom text once it is
// typed (the custom option alone changes nothing). A new name and motto
// typed into the company window and saved by OK show at once: the name
// beside the logo, the motto in the caption whatever the option says; at
// the next login the caption follows the option again.
TEST_F(OptionsWalk, TheCompanySavedInItsWindowShowsItsNameAndMottoAtOnceWhateverTheCaptionOption)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QString::fromStdString(value("select name from company"));
    const QString motto = QString::fromStdString(value("select motto from company"));
    ASSERT_FALSE(motto.isEmpty());
    EXPECT_EQ(s(main->wcompanyslogan->text()), s(motto));
    EXPECT_EQ(s(main->wcompanyname->text()), s(name));

    openoptions(3);
    ASSERT_FALSE(HasFatalFailure());
    auto click = [](QAbstractButton *b) {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(b->isChecked()) << s(b->objectName());
    };
    click(frmoptionsfo->wcompanyname);
    EXPECT_EQ(s(main->wcompanyslogan->text()), s(name));
    click(frmoptionsfo->wcustom);
    EXPECT_EQ(s(main->wcompanyslogan->text()), s(name));
    typetab(frmoptionsfo, frmoptionsfo->wcustomtext, "A week of good sales");
    EXPECT_EQ(s(main->wcompanyslogan->text()), "A week of good sales");
    okoptions();

    auto *co = openmenu<tfrmcompanyfo>("general|company");
    ASSERT_NE(co, nullptr) << s(messages.join(u'\n'));
    typetab(co, co->findChild<QLineEdit *>(Q("wname")), "PT Walk Sejahtera");
    typetab(co, co->findChild<QLineEdit *>(Q("wmotto")), "Always on time");
    messages.clear();
    answer = QMessageBox::Ok;
    activate(co->btnok);
    QTest::mouseClick(co->btnok, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value("select concat(name,'|',motto) from company"), "PT Walk Sejahtera|Always on time")
        << s(messages.join(u'\n'));
    EXPECT_EQ(s(main->wcompanyname->text()), "PT Walk Sejahtera");
    EXPECT_EQ(s(main->wcompanyslogan->text()), "Always on time");

    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    EXPECT_EQ(s(main->wcompanyslogan->text()), "A week of good sales");
    EXPECT_EQ(s(main->wcompanyname->text()), "PT Walk Sejahtera");
}

// The edit confirmation ticked in the options: typing into a payment type
// of the list asks first, and No leaves the row as it was; Yes takes the
// text, and the row's other cells are typed into without a second question
// (a No to one would have dropped the first cell's text). New records inserted at the cursor: F1 on the first payment type
// starts the new row there, where by default it comes after the last.
TEST_F(OptionsWalk, TheEditQuestionAndTheNewRowsPlaceFollowTheOptions)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const QString edit = dbtoolstext(dbt_editrecord);
    struct tcase {
        bool insert;
        int firstnewrow; // -1: after the last
    } cases[] = {{false, -1}, {true, 0}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.insert ? "inserted" : "appended");
        openoptions(0);
        ASSERT_FALSE(HasFatalFailure());
        turn(frmoptionsfo->wconfirmedit, c.insert);
        QRadioButton *mode = c.insert ? frmoptionsfo->winsertrecord : frmoptionsfo->wappendrecord;
        activate(mode);
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(mode->isChecked());
        okoptions();

        auto *p = openmenu<tmasterframefo>("general|payments");
        ASSERT_NE(p, nullptr) << s(messages.join(u'\n'));
        kit::DataSet *q = p->wgrid->dataSet();
        const int rows = p->wgrid->model()->rowCount();
        ASSERT_TRUE(clickrow(p->wgrid, Q("Bank transfer")));
        const int at = q->currentDisplayRow();
        const char *text = c.insert ? "Telegraphic" : "Wire";
        const std::string stored = "select description from paymenttype where id=2", before = value(stored);
        if (c.insert) {
            // F2 on the cell asks first; No opens no editor and leaves the row
            int column = -1;
            for (int k = 0; k < p->wgrid->columnCountDefined(); ++k)
                if (p->wgrid->column(k).field == QLatin1String("description"))
                    column = k;
            ASSERT_TRUE(clickcell(p->wgrid, at, column));
            messages.clear();
            answer = QMessageBox::No;
            QTest::keyClick(p->wgrid, Qt::Key_F2);
            QApplication::processEvents();
            EXPECT_EQ(messages, QStringList{edit});
            EXPECT_FALSE(q->editing());
            EXPECT_EQ(value(stored), before);
        }
        // Yes asks once for the row; another cell of the row being edited
        // asks nothing more, so no answer there can drop what was typed
        messages.clear();
        answer = QMessageBox::Yes;
        ASSERT_TRUE(typecell(p->wgrid, at, "description", Q(text)));
        EXPECT_EQ(messages, c.insert ? QStringList{edit} : QStringList{}) << s(messages.join(u'|'));
        answer = QMessageBox::No;
        {
            // the name cell double-clicked, typed over and left by Return
            int column = -1;
            for (int k = 0; k < p->wgrid->columnCountDefined(); ++k)
                if (p->wgrid->column(k).field == QLatin1String("name"))
                    column = k;
            ASSERT_GE(column, 0);
            const QModelIndex cell = p->wgrid->model()->index(at, column);
            p->wgrid->scrollTo(cell);
            QTest::mouseDClick(p->wgrid->viewport(), Qt::LeftButton, {}, p->wgrid->visualRect(cell).center());
            QApplication::processEvents();
            QWidget *editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor != p->wgrid && p->wgrid->isAncestorOf(editor)) << s(messages.join(u'|'));
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, Q(c.insert ? "Bank wire" : "Bank transfer"));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(messages, c.insert ? QStringList{edit} : QStringList{}) << s(messages.join(u'|'));
        EXPECT_TRUE(q->editing());
        answer = QMessageBox::Yes;
        barkey(p, Qt::Key_F3);
        EXPECT_EQ(value("select concat(name,'|',description) from paymenttype where id=2"),
                  std::string(c.insert ? "Bank wire|" : "Bank transfer|") + text)
            << s(messages.join(u'\n'));

        ASSERT_TRUE(clickrow(p->wgrid, Q("Cash")));
        ASSERT_EQ(q->currentDisplayRow(), 0);
        barkey(p, Qt::Key_F1);
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        EXPECT_EQ(q->currentDisplayRow(), c.firstnewrow < 0 ? rows : c.firstnewrow);
        answer = QMessageBox::Yes;
        barkey(p, Qt::Key_F4);
        EXPECT_FALSE(q->editing());
        EXPECT_EQ(p->wgrid->model()->rowCount(), rows);
        p->close();
        QApplication::processEvents();
    }
}

// A new document in a document window goes where the options say: after
// the list's last document by default, at the cursor (the last document,
// where the list opens) once "insert" is chosen; the saved invoice keeps
// its place either way and the new one is cancelled.
TEST_F(OptionsWalk, ANewDocumentGoesAfterTheListsLastOrAtItsCursorAsTheOptionsSay)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    {
        tfrmsalestransfo *w = newinvoice();
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        static_cast<kit::DockForm *>(w)->closeform();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(value("select count(*) from sales"), "1");
    const std::string saved = value("select salesid from sales");
    struct tcase {
        bool insert;
        int newrow;
    } cases[] = {{false, 1}, {true, 0}, {false, 1}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.insert ? "inserted" : "appended");
        openoptions(0);
        ASSERT_FALSE(HasFatalFailure());
        QRadioButton *mode = c.insert ? frmoptionsfo->winsertrecord : frmoptionsfo->wappendrecord;
        activate(mode);
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(mode->isChecked());
        okoptions();

        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        kit::SqlQuery *h = w->module().sqlsales;
        ASSERT_EQ(h->currentDisplayRow(), 0);
        EXPECT_EQ(s(h->fieldByName(Q("salesid"))->asString()), saved);
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(h->currentDisplayRow(), c.newrow);
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(h->editing());
        EXPECT_EQ(value("select group_concat(salesid) from sales"), saved);
        static_cast<kit::DockForm *>(w)->closeform();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The column wrap ticked in the options by Space and OK: in the payment
// types list opened after, Right on the row's last shown cell goes to its
// first, Left there back to the last; cleared, both keys stay at the edge.
// Wrapping or not, the list is laid out in its window the same. The choice
// is still there when the program starts again.
TEST_F(OptionsWalk, TheColumnWrapTickedInTheOptionsWrapsTheListsCellCursorAndIsKeptForTheNextStart)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    // the logical columns at the first, second and last shown places
    auto edges = [](kit::DbGrid *g) {
        QHeaderView *h = g->horizontalHeader();
        std::vector<int> shown;
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                shown.push_back(h->logicalIndex(v));
        return shown;
    };
    // the payment types list: Right at the last cell, then Left; the
    // columns the cursor reached
    QSize area; // the list's cells' area, as the first walk found it
    auto walk = [&](bool wraps) {
        auto *p = openmenu<tmasterframefo>("general|payments");
        ASSERT_NE(p, nullptr) << s(messages.join(u'\n'));
        // the list laid out in its window as ever, wrapping or not: its
        // cells' area the same each time
        QApplication::processEvents();
        const QSize now = p->wgrid->viewport()->size();
        if (area.isEmpty())
            area = now;
        EXPECT_EQ(now, area) << "the list's cells' area laid out otherwise";
        const std::vector<int> shown = edges(p->wgrid);
        ASSERT_GE(shown.size(), 3u);
        const int first = shown.front(), second = shown[1], last = shown.back();
        ASSERT_TRUE(clickrow(p->wgrid, Q("Bank transfer")));
        const int row = p->wgrid->currentIndex().row();
        ASSERT_TRUE(clickcell(p->wgrid, row, last));
        QTest::keyClick(p->wgrid, Qt::Key_Right);
        QApplication::processEvents();
        EXPECT_EQ(p->wgrid->currentIndex().column(), wraps ? first : last);
        EXPECT_EQ(p->wgrid->currentIndex().row(), row);
        ASSERT_TRUE(clickcell(p->wgrid, row, first));
        QTest::keyClick(p->wgrid, Qt::Key_Left);
        QApplication::processEvents();
        EXPECT_EQ(p->wgrid->currentIndex().column(), wraps ? last : first);
        EXPECT_EQ(p->wgrid->currentIndex().row(), row);
        // inside the row and across rows the keys move as ever
        ASSERT_TRUE(clickcell(p->wgrid, row, first));
        QTest::keyClick(p->wgrid, Qt::Key_Right);
        QApplication::processEvents();
        EXPECT_EQ(p->wgrid->currentIndex().column(), second);
        const bool up = row > 0;
        QTest::keyClick(p->wgrid, up ? Qt::Key_Up : Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(p->wgrid->currentIndex().row(), up ? row - 1 : row + 1);
        EXPECT_EQ(p->wgrid->currentIndex().column(), second);
        EXPECT_FALSE(p->wgrid->dataSet()->editing());
        p->close();
        QApplication::processEvents();
    };
    {
        SCOPED_TRACE("first start: off");
        EXPECT_FALSE(frmoptionsfo->wrotatecol->isChecked());
        walk(false);
    }
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        openoptions(0);
        ASSERT_FALSE(HasFatalFailure());
        turn(frmoptionsfo->wrotatecol, on);
        okoptions();
        walk(on);
        if (!on)
            continue;
        // the program closed and started again: still ticked, still wraps
        main.reset();
        start();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(frmoptionsfo->wrotatecol->isChecked());
        walk(true);
    }
}

// The alias switch of the options ticked by Space and OK: a sales invoice
// opened after takes the rice's barcode (its alias, 8990001000011) typed
// as the line's product code for the rice, P0001; at the first start and
// once cleared the barcode finds no product. The switch is still ticked
// when the program starts again.
TEST_F(OptionsWalk, TheAliasSwitchLetsAnInvoiceLineTakeAProductByItsAliasAndIsKeptForTheNextStart)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(value("select id from product where aliasid='8990001000011'"), "P0001");
    // a new invoice, the barcode typed into its first line's code cell:
    // the code the line then holds; the invoice cancelled
    auto line = [&]() -> std::string {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return "(no window)";
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        firstline(w->wgrid);
        messages.clear();
        typecell(w->wgrid, 0, "productid", Q("8990001000011"));
        clickcell(w->wgrid, 0);
        const std::string code = s(w->module().sqlsalesdetail->fieldByName(Q("productid"))->asString());
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(w->module().sqlsales->editing());
        static_cast<kit::DockForm *>(w)->closeform();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return code;
    };
    EXPECT_FALSE(frmoptionsfo->wusealias->isChecked());
    EXPECT_NE(line(), "P0001") << "first start: off";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        openoptions(0);
        ASSERT_FALSE(HasFatalFailure());
        turn(frmoptionsfo->wusealias, on);
        okoptions();
        EXPECT_EQ(line() == "P0001", on);
        if (!on)
            continue;
        main.reset();
        start();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(frmoptionsfo->wusealias->isChecked()) << "kept for the next start";
        EXPECT_EQ(line(), "P0001");
    }
    EXPECT_EQ(value("select count(*) from sales"), "0");
}

// The invoice print mode picked in the options by a click on its round box
// and OK. The shipped invoice prints its lines as entered, so the
// company's own invoice is put in its place: the shipped one with its
// lines band over the grouped lines (groups: their code and name; gathered
// products: the line's own fields). Rice typed on two lines (2 and 3
// bags) and oil (1): standard prints two rice rows; the product group only
// one FOOD row and no product; gathered, rice once with its 5 bags. The
// mode is still picked when the program starts again.
TEST_F(OptionsWalk, TheInvoicePrintModeChosenInTheOptionsGroupsThePrintedLinesAndIsKeptForTheNextStart)
{
    const QString staged = zomreltest::stagedPath("/transaction");
    const QString dir = appdir.filePath(QStringLiteral("transaction"));
    QFile::remove(dir);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString &f : QDir(staged).entryList(QDir::Files))
        if (f != QLatin1String("Sales-EN.kvo"))
            QFile::link(staged + QLatin1Char('/') + f, dir + QLatin1Char('/') + f);
    QFile shipped(staged + QStringLiteral("/Sales-EN.kvo"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString original = QString::fromUtf8(shipped.readAll());
    const int band = original.indexOf(QStringLiteral("Report_Content.Data_Tabulators.DataSource = 'dssalesdetail'"));
    ASSERT_GT(band, 0);
    auto model = [&](const char *source, bool groups) {
        // the band and its cells run to the end of the report
        QString lines = original.mid(band);
        lines.replace(QStringLiteral("'dssalesdetail'"), QLatin1Char('\'') + Q(source) + QLatin1Char('\''));
        if (groups)
            lines.replace(QStringLiteral("DataField = 'productid'"), QStringLiteral("DataField = 'id'"));
        QFile f(dir + QStringLiteral("/Sales-EN.kvo"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((original.left(band) + lines).toUtf8());
    };
    model("dssalesdetail", false);

    start();
    ASSERT_FALSE(HasFatalFailure());
    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    firstline(w->wgrid);
    const char *typed[][2] = {{"P0001", "2"}, {"P0001", "3"}, {"P0002", "1"}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            newline(w->wgrid);
        const int row = w->wgrid->currentIndex().row();
        ASSERT_TRUE(typecell(w->wgrid, row, "productid", Q(typed[i][0]))) << i;
        ASSERT_TRUE(typecell(w->wgrid, row, "salesqty", Q(typed[i][1]))) << i;
    }
    clickcell(w->wgrid, 0);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    ASSERT_EQ(value("select count(*) from salesdetail where salesid='" + id + "'"), "3");
    // the mode picked in the options by a click and OK, the invoice printed
    auto print = [&](QRadioButton *mode, const char *name) {
        openoptions(0);
        activate(mode);
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(mode->isChecked());
        okoptions();
        answer = QMessageBox::No; // no tax invoice after it
        return printtopdf(Q(name), [&] { barkey(w, Qt::Key_F6); });
    };
    const QString standard = print(frmoptionsfo->wstandard, "walk-sales-standard");
    EXPECT_EQ(standard.count(Q("Rice 5 kg")), 2) << s(standard);
    EXPECT_TRUE(standard.contains(Q("Cooking oil 2 l"))) << s(standard);

    model("dssalesgroup", true);
    const QString groups = print(frmoptionsfo->wgroupdetail, "walk-sales-groups");
    EXPECT_TRUE(groups.contains(Q("FOOD"))) << s(groups);
    EXPECT_TRUE(groups.contains(Q("Food and beverages"))) << s(groups);
    // by hand: 2 x 70,000 + 3 x 70,000 + 35,500, 11% on top: 427,905
    EXPECT_TRUE(groups.contains(QRegularExpression(QStringLiteral("FOOD\\s+Food and beverages\\s+0\\s+427,905.00"))))
        << s(groups);
    EXPECT_FALSE(groups.contains(Q("Rice 5 kg"))) << s(groups);

    model("dssalesgroupsn", false);
    const QString gathered = print(frmoptionsfo->wgroupsn, "walk-sales-gathered");
    EXPECT_EQ(gathered.count(Q("Rice 5 kg")), 1) << s(gathered);
    // 5 x 70,000 plus 11%: 388,500
    EXPECT_TRUE(gathered.contains(
        QRegularExpression(QStringLiteral("Rice 5 kg\\s+5 PCS\\s+70,000.00\\s+0\\s+388,500.00"))))
        << s(gathered);
    EXPECT_TRUE(gathered.contains(Q("Cooking oil 2 l"))) << s(gathered);
    static_cast<kit::DockForm *>(w)->closeform();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // started again: still gathered
    main.reset();
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(frmoptionsfo->wgroupsn->isChecked());
    EXPECT_FALSE(frmoptionsfo->wstandard->isChecked());
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id + "'"), "3");
}

} // namespace
