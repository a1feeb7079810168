// The main menu as a person uses it, the user's own account logged in: each
// entry clicked with the mouse (its top entry's title in the menu bar, then
// the entry in each menu below) opens the window it names, docked as a tab
// into the variable of its kind, listed once in the Window menu and named in
// the main window's caption while it is in front; clicked again it brings
// the same window back; closed it leaves the Window menu and the caption
// goes back to the program's title. The four modal entries show their
// dialog instead. A clerk, logged in as the clerk, gets the same from every
// entry its rights leave usable.
#include "app/main.h"
#include "app/mainmenu.h"
#include "kit/widgets/dockform.h"
#include "kit/widgets/dockpanel.h"
#include "support/qtprint.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QMenuBar>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class MenuWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The entry at `path` clicked with the mouse: the top entry's title in
    // the menu bar, then each entry below in its menu as it opens. False
    // when a menu did not open or the entry is not there to click.
    bool click(const QString &path)
    {
        const QStringList names = path.split(u'|');
        QMenuBar *bar = main->menuBar();
        activate(main.get());
        QString at = names.first();
        QAction *top = main->mainmenu()->find(at);
        if (!top || !top->menu())
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu *menu = top->menu();
        for (qsizetype i = 1; i < names.size(); ++i) {
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
                return false;
            at += u'|' + names.at(i);
            QAction *entry = main->mainmenu()->find(at);
            if (!entry || !menu->actions().contains(entry))
                return false;
            const QRect r = menu->actionGeometry(entry);
            if (i + 1 < names.size()) {
                // a submenu opens when the pointer rests on its entry
                QTest::mouseMove(menu, r.center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
                menu = entry->menu();
                if (!menu)
                    return false;
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
            }
        }
        QApplication::processEvents();
        return true;
    }
    QStringList windowentries() const
    {
        QStringList out;
        bool after = false;
        for (QAction *a : main->windowmenu->actions()) {
            if (after)
                out << a->text();
            after = after || a->objectName() == QLatin1String("windowlist");
        }
        return out;
    }
    QList<kit::DockForm *> shownforms() const
    {
        QList<kit::DockForm *> out;
        for (kit::DockForm *f : main->findChildren<kit::DockForm *>())
            if (f->isVisible() && !f->isclosed())
                out << f;
        return out;
    }
    QList<kit::DockForm *> docked() const { return main->wmaincont->dockedforms(); }
    // Every entry that opens a window, clicked as the user logged in: the
    // entries it could use, and what went wrong with them.
    int walkmenu(QStringList &wrong)
    {
        // a modal entry's own dialog is seen and closed by Escape; the
        // password a window asks before it closes is typed; any other
        // question a window asks as it opens is answered by closing it
        QString modalseen;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this, &modalseen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (qobject_cast<kit::DockForm *>(modal)) {
                modalseen = QString::fromLatin1(modal->metaObject()->className());
                QPointer<QWidget> open(modal); // a dialog closed may go at once
                activate(modal);
                QTest::keyClick(modal, Qt::Key_Escape);
                QApplication::processEvents();
                if (open && open->isVisible())
                    open->close();
                return;
            }
            if (auto *d = qobject_cast<QInputDialog *>(modal); d && d->textEchoMode() == QLineEdit::Password) {
                typein(typedpassword)(*d);
                return;
            }
            modal->close();
        });
        closer.start(50);
        QHash<QString, QStringList> titlesofclass;
        QHash<QString, QString> variableofname;
        int used = 0;
        for (const tmenuentry &e : mainmenuentries()) {
            if (wrong.size() > 10) // enough to tell, without waiting on every entry
                break;
            // a submenu's own entry opens the submenu, not a window
            if (!e.opensWindow() || e.submenu)
                continue;
            QAction *entry = main->mainmenu()->find(e.path());
            if (!entry || !entry->isVisible() || !entry->isEnabled())
                continue;
            // the menus above it must be shown and usable too
            bool shown = true;
            for (QString up = e.parentpath; !up.isEmpty(); up = up.section(u'|', 0, -2)) {
                QAction *a = main->mainmenu()->find(up);
                shown = shown && a && a->isVisible() && a->isEnabled();
                if (!up.contains(u'|'))
                    break;
            }
            if (!shown)
                continue;
            ++used;
            const QString path = e.path();
            // the window's name: its class's without the leading "t", the
            // variable's for a window that serves several kinds, or its own
            static const QHash<QString, QString> ownnames{
                {QStringLiteral("general|approvement"), QStringLiteral("frmapprovalfo")},
                {QStringLiteral("accounting|mnuapprovejournal"), QStringLiteral("frmjournalapprovalfo")},
                {QStringLiteral("purchase|purchaseconsign|reppurchaseconsignsummary"),
                 QStringLiteral("reppurchconsignationfo")},
                {QStringLiteral("sales|salesconsign|repsalesconsignsummary"), QStringLiteral("repsalesconsignationfo")},
                {QStringLiteral("sales|reports|repbilltolist"), QStringLiteral("repbilltosummaryfo")},
            };
            const QString name = ownnames.value(e.path(), e.modename.isEmpty() ? e.windowclass.mid(1) : e.variable);
            // the options window docks as a tab without an entry of its own
            // and is only hidden when closed
            const bool options = e.windowclass == QLatin1String("tfrmoptionsfo");
            const QList<kit::DockForm *> before = docked();
            const QStringList entriesbefore = windowentries();
            modalseen.clear();
            if (!click(path)) {
                wrong << path + QStringLiteral(": could not be clicked");
                continue;
            }
            if (e.modal) {
                (void)QTest::qWaitFor([&] { return !modalseen.isEmpty(); }, 3000);
                if (modalseen != e.windowclass)
                    wrong << path + QStringLiteral(": showed the dialog '") + modalseen + u'\'';
                (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000);
                if (docked() != before || windowentries() != entriesbefore)
                    wrong << path + QStringLiteral(": a modal dialog left a tab or a Window entry");
                continue;
            }
            (void)QTest::qWaitFor([&] { return docked().size() > before.size(); }, 3000);
            QList<kit::DockForm *> opened;
            for (kit::DockForm *f : docked())
                if (!before.contains(f))
                    opened << f;
            if (opened.size() != 1) {
                wrong << path + QStringLiteral(": opened %1 windows").arg(opened.size());
                for (kit::DockForm *f : opened)
                    f->closeform();
                QApplication::processEvents();
                continue;
            }
            QPointer<kit::DockForm> w = opened.first();
            const QStringList listed = options ? entriesbefore : entriesbefore + QStringList{w->windowTitle()};
            if (w->objectName() != name)
                wrong << path + QStringLiteral(": opened '") + w->objectName() + QStringLiteral("', not ") + name;
            // windows of other variables go by other names, so that the
            // Window menu finds and drops each one's own entry
            if (const QString other = variableofname.value(w->objectName()); !other.isEmpty() && other != e.variable)
                wrong << path + QStringLiteral(": named '") + w->objectName() + QStringLiteral("' as ") + other + QStringLiteral(" is");
            variableofname.insert(w->objectName(), e.variable);
            if (windowvariable(e.variable).data() != w.data())
                wrong << path + QStringLiteral(": the window is not held in ") + e.variable;
            if (!w->isVisible() || main->wmaincont->currentWidget() != w.data())
                wrong << path + QStringLiteral(": not the tab in front");
            if (windowentries() != listed)
                wrong << path + QStringLiteral(": Window menu ") + windowentries().join(u',');
            if (main->windowTitle() != maintitle + QStringLiteral(" - [") + w->windowTitle() + u']')
                wrong << path + QStringLiteral(": main caption '") + main->windowTitle() + u'\'';
            if (!e.modename.isEmpty())
                titlesofclass[e.windowclass] << w->windowTitle();
            // clicked again: the same window, no second entry
            if (!click(path)) {
                wrong << path + QStringLiteral(": could not be clicked again");
            } else {
                QApplication::processEvents();
                if (!w || docked().size() != before.size() + 1 || windowentries() != listed ||
                    main->wmaincont->currentWidget() != w.data())
                    wrong << path + QStringLiteral(": a second click did not bring the same window back");
            }
            // closed by the Window menu's Close: gone, its entry too
            if (!click(QStringLiteral("window|closewindow")))
                wrong << path + QStringLiteral(": Window > Close could not be clicked");
            (void)QTest::qWaitFor([&] { return !w || w->isclosed() || (options && !w->isVisible()); }, 3000);
            QApplication::processEvents();
            if (options ? !w || w->isVisible() : w && !w->isclosed())
                wrong << path + QStringLiteral(": Window > Close left it open");
            if (windowentries() != entriesbefore)
                wrong << path + QStringLiteral(": after closing, Window menu ") + windowentries().join(u',');
            if (main->windowTitle() != maintitle)
                wrong << path + QStringLiteral(": after closing, caption '") + main->windowTitle() + u'\'';
            if (!options && docked() != before)
                wrong << path + QStringLiteral(": after closing, %1 tabs").arg(docked().size());
        }
        // each kind of a window that serves several is a window of its own
        for (auto it = titlesofclass.cbegin(); it != titlesofclass.cend(); ++it)
            if (QSet<QString>(it.value().cbegin(), it.value().cend()).size() != it.value().size())
                wrong << it.key() + QStringLiteral(": two kinds under one caption: ") + it.value().join(u',');
        return used;
    }

    QString clerk;
    QString typedpassword = password; // the password of the user logged in
};

TEST_F(MenuWalk, EveryEntryOpensTheWindowItNamesOnceAndClosesItAgain)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    answer = QMessageBox::Yes;
    QStringList wrong;
    const int used = walkmenu(wrong);
    int windows = 0;
    for (const tmenuentry &e : mainmenuentries())
        windows += e.opensWindow() && !e.hidden ? 1 : 0;
    EXPECT_GT(used, windows - 10) << "entries the first user could not use";
    EXPECT_TRUE(wrong.isEmpty()) << s(wrong.join(u'\n'));
}

TEST_F(MenuWalk, AClerkOpensWhatItsRightsLeaveUsableAndNothingElse)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    clerk = QStringLiteral("cm") + QString::number(::getpid());
    const QString pw = QStringLiteral("clerk 7");
    const QString no = QStringLiteral("False");
    // a clerk without the users list, the general ledger and the sending
    // of products
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("002001"), no},
                            {QStringLiteral("100019"), no},
                            {QStringLiteral("061001"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    typedpassword = pw;
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    answer = QMessageBox::Yes;
    QStringList wrong;
    const int used = walkmenu(wrong);
    EXPECT_GT(used, 50);
    EXPECT_TRUE(wrong.isEmpty()) << s(wrong.join(u'\n'));
    auto usable = [this](const char *path) {
        QAction *a = main->mainmenu()->find(QString::fromLatin1(path));
        return a && a->isVisible() && a->isEnabled();
    };
    EXPECT_FALSE(usable("general|users"));
    EXPECT_FALSE(usable("accounting|generalledger"));
    EXPECT_FALSE(usable("general|synchronize|sendproduct"));
    EXPECT_TRUE(usable("sales|sales"));
    EXPECT_TRUE(usable("accounting|balancesheet"));
}

// The consignment sales summary and the consignment sales by customer open
// side by side, each with its own Window entry; the second closed by Window
// > Close takes its own entry away, and the first's entry, clicked, brings
// the first back.
TEST_F(MenuWalk, TwoReportsOpenTogetherEachKeepItsOwnWindowEntry)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype tabs = docked().size(); // the two report panels
    const QStringList entries = windowentries();
    ASSERT_TRUE(click(QStringLiteral("sales|salesconsign|repsalesconsignsummary")));
    QApplication::processEvents();
    ASSERT_EQ(docked().size(), tabs + 1);
    QPointer<kit::DockForm> summary = docked().last();
    const QString summarytitle = summary->windowTitle();
    ASSERT_TRUE(click(QStringLiteral("sales|salesconsign|repsalesconsigncustomer")));
    QApplication::processEvents();
    ASSERT_EQ(docked().size(), tabs + 2);
    QPointer<kit::DockForm> bycustomer = docked().last();
    ASSERT_NE(summarytitle, bycustomer->windowTitle());
    EXPECT_EQ(windowentries(), (entries + QStringList{summarytitle, bycustomer->windowTitle()}));

    ASSERT_TRUE(click(QStringLiteral("window|closewindow")));
    (void)QTest::qWaitFor([&] { return !bycustomer || bycustomer->isclosed(); }, 3000);
    EXPECT_TRUE(!bycustomer || bycustomer->isclosed());
    EXPECT_EQ(windowentries(), entries + QStringList{summarytitle});

    // the summary's entry clicked in the Window menu brings it to the front
    QAction *entry = nullptr;
    for (QAction *a : main->windowmenu->actions())
        if (a->text() == summarytitle)
            entry = a;
    ASSERT_NE(entry, nullptr);
    QMenuBar *bar = main->menuBar();
    QAction *window = main->mainmenu()->find(QStringLiteral("window"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->windowmenu->isVisible(); }, 2000));
    QTest::mouseClick(main->windowmenu, Qt::LeftButton, {}, main->windowmenu->actionGeometry(entry).center());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(main->wmaincont->currentWidget(), summary.data());
}

} // namespace
