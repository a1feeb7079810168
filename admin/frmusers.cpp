/*
 * Lets an administrator edit users together with their rights and passwords. The master frame
 * supplies the list and button bar; the rights tree and the password box lie outside the dataset,
 * so they are loaded separately whenever the current row changes. A change in either one puts the
 * user row into edit mode, which makes the bar's save apply to them too. Posting first checks the
 * row, then gathers row, password and tree into one record for saveuser(), and finally reads the
 * list again. The flag loading_ marks changes the code makes itself, so that they are not taken
 * for the user's typing.
 */
#include "admin/frmusers.h"

#include "admin/frmlogin.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/menurights.h"
#include "app/messages.h"
#include "app/scramble.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectformdef.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

// Both queries leave out the root user in any letter case and differ only in the isactive
// condition. They return the same columns, so the grid works unchanged when the hide box swaps one
// for the other.
const char *const allusers = "select id,name,description,isactive,usercreate,useredit from users "
                             "where lower(id) not in ('root') order by id";
const char *const activeusers = "select id,name,description,isactive,usercreate,useredit from users "
                                "where isactive=1 and lower(id) not in ('root') order by id";

tmastercolumn active()
{
    tmastercolumn c{"isactive", "str_active", K::check};
    c.defaultvalue = "1";
    return c;
}

// The stored password is no column of the grid: nothing of it is shown.
const tmasterdef users{"tfrmusersfo", "frmusers", "cap_listofuser", "report/ListOfUsers", "printusers",
                       // an empty name is refused with its message (below), not silently
                       "sqlusers_AfterPost", "002002", false, false,
                       {"sqlUsers", "users", "id", allusers, "str_listofuser",
                        {{"id", "str_id", K::text, 16},
                         {"name", "str_name", K::text, 10},
                         {"description", "str_description", K::text, 200},
                         active()}},
                       nullptr,
                       {},
                       {},
                       []() -> tmasterframefo * { return new tfrmusersfo; }};

// These roles are stored on column 0 of a tree item, while the right's value is the text of column
// 1. A typerole of 0 marks a yes/no right, and -1 marks a section heading.
constexpr int idrole = Qt::UserRole;
constexpr int typerole = Qt::UserRole + 1;
constexpr int keptrole = Qt::UserRole + 2; // the value before the typing

// A missing field and a null field both come back as an empty string, so callers need only one
// test for "nothing there".
QString fieldstring(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// Adds a handler behind the one already set: the old handler is copied into the new one and runs
// first. Assigning to the event directly would drop whatever the master frame had put there.
void chain(kit::DataSet::Event &event, std::function<void(kit::DataSet &)> after)
{
    kit::DataSet::Event before = event;
    event = [before, after](kit::DataSet &ds) {
        if (before)
            before(ds);
        after(ds);
    };
}

// A password box that nothing is pasted into nor copied out of: the
// clipboard's keys do nothing there, and it offers no menu.
class tnoclipboard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride before the key press. Accepting it keeps the key from firing a
        // shortcut elsewhere in the window, and the key press that follows is then swallowed by
        // the same test. matches() covers every binding the platform has for the action, such as
        // Shift+Insert for paste on Windows.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut)) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

const tmasterdef &usersdef() { return users; }

tfrmusersfo::tfrmusersfo(QWidget *parent) : tmasterframefo(users, parent)
{
    whide = new QCheckBox(this);
    whide->setObjectName(QStringLiteral("whide"));
    wpassword = new QLineEdit(this);
    wpassword->setObjectName(QStringLiteral("wpassword"));
    wpassword->setEchoMode(QLineEdit::Password); // never copied out, never shown
    wpassword->setContextMenuPolicy(Qt::NoContextMenu);
    wpassword->installEventFilter(new tnoclipboard(wpassword));
    wuserlist = new QComboBox(this);
    wuserlist->setObjectName(QStringLiteral("wuserlist"));
    btncopy = new QPushButton(this);
    btncopy->setObjectName(QStringLiteral("btncopy"));
    btncopy->setEnabled(false);
    grid = new QTreeWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(2);
    grid->header()->setStretchLastSection(true);
    grid->setColumnWidth(0, 420);
    // Double click is left out of the edit triggers on purpose: it toggles the right or opens its
    // picker, and an inline editor would open at the same time.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto *tlabel1 = new QLabel(this);
    tlabel1->setObjectName(QStringLiteral("tlabel1"));
    auto *tlabel2 = new QLabel(this);
    tlabel2->setObjectName(QStringLiteral("tlabel2"));

    // The frame's list on top, the password and rights below.
    QLayout *lay = layout();
    // The frame's own splitter is found by its object name and taken out of the frame's layout, so
    // that it can become the upper half of a new vertical splitter with the rights below.
    auto *split = findChild<QSplitter *>(QStringLiteral("wsplitter"));
    lay->removeWidget(split);
    auto *topw = new QWidget(this);
    auto *topl = new QVBoxLayout(topw);
    topl->setContentsMargins(0, 0, 0, 0);
    auto *hiderow = new QHBoxLayout;
    hiderow->addStretch(1);
    hiderow->addWidget(whide);
    topl->addLayout(hiderow);
    topl->addWidget(split, 1);
    auto *pwrow = new QHBoxLayout;
    pwrow->addWidget(tlabel2);
    pwrow->addWidget(wpassword, 1);
    topl->addLayout(pwrow);
    auto *bottom = new QWidget(this);
    auto *bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    auto *copyrow = new QHBoxLayout;
    copyrow->addWidget(tlabel1, 1);
    copyrow->addWidget(wuserlist);
    copyrow->addWidget(btncopy);
    bl->addLayout(copyrow);
    bl->addWidget(grid, 1);
    auto *vsplit = new QSplitter(Qt::Vertical, this);
    vsplit->setObjectName(QStringLiteral("wsplitterusers"));
    vsplit->addWidget(topw);
    vsplit->addWidget(bottom);
    lay->addWidget(vsplit);
    tstatfile1->keep(vsplit);
    tstatfile1->keep(whide);
    resize(760, 640);

    connect(btncopy, &QPushButton::clicked, this, [this] { btncopy_onexecute(); });
    connect(whide, &QCheckBox::toggled, this, [this] { whide_onchange(); });
    // Only the value column of a right reacts. Section headings have no parent item and fall
    // through to the tree's normal expand and collapse.
    connect(grid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 1 && item->parent())
            rightdoubleclicked(item->data(0, idrole).toString());
    });
    connect(grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Changes made by code under loading_, changes to column 0 and section headings are
        // ignored. The column test also stops the setData() call on column 0 further down from
        // being handled as a new edit.
        if (loading_ || column != 1 || !item->parent())
            return;
        if (item->data(0, typerole).toInt() == 0) {
            // A yes/no right is read as "True" or "False" exactly: what is
            // typed is written so, or refused and the value kept.
            const QString typed = item->text(1).trimmed();
            // Stays empty when the typing is neither word. For example " true " becomes "True",
            // while "yes" leaves it empty, so the previous value is put back and the message names
            // "yes".
            QString value;
            if (typed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                value = QStringLiteral("True");
            else if (typed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                value = QStringLiteral("False");
            const QString kept = item->data(0, keptrole).toString();
            // setText() emits itemChanged again; the flag keeps this correction from entering the
            // handler a second time.
            loading_ = true;
            item->setText(1, value.isEmpty() ? kept : value);
            loading_ = false;
            if (value.isEmpty()) {
                showmessagesound(getstr(QStringLiteral("str_texim_invalidboolean")).replace(QLatin1String("%1"), typed),
                                 {}, 1);
                return;
            }
        }
        // The accepted text becomes the value to fall back to at the next refused typing. Then the
        // row goes into edit mode, unless it is there already or editing is not allowed.
        item->setData(0, keptrole, item->text(1));
        if (!detailquery()->editing() && editallowed())
            wbuttonsdetail->doedit();
    });
    // textEdited fires only for the user's typing, not for clear(), so emptying the box when
    // another user is loaded does not start an edit.
    connect(wpassword, &QLineEdit::textEdited, this, [this] {
        if (!detailquery()->editing() && editallowed())
            wbuttonsdetail->doedit();
    });

    kit::SqlQuery *q = detailquery();
    q->setAutoApply(false); // the users engine writes the row, its rights and accounts
    chain(q->AfterOpen, [this](kit::DataSet &) {
        loadcurrent();
        filluserlist();
    });
    // During an insert the tree holds the defaults for the new user; loading by the row's id would
    // overwrite them.
    chain(q->AfterScroll, [this](kit::DataSet &ds) {
        if (ds.state() != kit::DataSetState::Insert)
            loadcurrent();
    });
    chain(q->AfterInsert, [this](kit::DataSet &) {
        btncopy->setEnabled(false);
        wpassword->clear();
        // A new user starts from the catalogue's defaults, without the
        // rights of administering users and databases.
        loadtree(newuserrights(rules_));
    });
    // Rights can be copied only into an existing user being edited: inserting and reloading both
    // switch the button off again.
    chain(q->AfterEdit, [this](kit::DataSet &) { btncopy->setEnabled(true); });
}

// The rules decide which rights the tree shows, so they are read before any tree is filled.
// Without a connection rules_ stays as it was and only the query text is set.
void tfrmusersfo::preparewindow()
{
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        rules_ = readrightrules(frmoptionsfo->wmysql);
    detailquery()->setSql(QString::fromLatin1(whide->isChecked() ? activeusers : allusers));
}

void tfrmusersfo::updatelang()
{
    tmasterframefo::updatelang();
    whide->setText(getlabel(QStringLiteral("lbl_hideinactive")));
    btncopy->setText(getlabel(QStringLiteral("lbl_copyrights")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("tlabel1")))
        l->setText(getstr(QStringLiteral("str_userconfig")));
    if (auto *l = findChild<QLabel *>(QStringLiteral("tlabel2")))
        l->setText(getlabel(QStringLiteral("lbl_newpassword")));
    wpassword->setPlaceholderText(getstr(QStringLiteral("str_passwordunchanged")));
    grid->setHeaderLabels({getstr(QStringLiteral("str_description")), getstr(QStringLiteral("str_value"))});
}

// Rebuilds the whole tree from the rules and the given values. Filling the items emits
// itemChanged, and without loading_ each of those signals would look like an edit and put the user
// row into edit mode.
void tfrmusersfo::loadtree(const QHash<QString, QString> &values)
{
    loading_ = true;
    grid->clear();
    for (const trightnode &s : buildrightstree(rules_, values)) {
        auto *section = new QTreeWidgetItem(grid, {s.caption, QString()});
        section->setData(0, idrole, s.id);
        section->setData(0, typerole, -1);
        for (const trightnode &n : s.children) {
            auto *item = new QTreeWidgetItem(section, {n.caption, n.value});
            item->setData(0, idrole, n.id);
            item->setData(0, typerole, n.valuetype);
            item->setData(0, keptrole, n.value);
            // Tree items are not editable by default, so without the right to edit every cell
            // stays read-only. Headings never get the flag.
            if (editallowed())
                item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    grid->collapseAll();
    loading_ = false;
}

// Brings the password box and the tree into line with the current row. The box is emptied first,
// so a password typed for one user cannot be saved to the next. With no row or no connection, the
// tree is built from an empty set of values.
void tfrmusersfo::loadcurrent()
{
    kit::SqlQuery *q = detailquery();
    wpassword->clear();
    btncopy->setEnabled(false);
    if (!q->active() || q->isEmpty() || !frmoptionsfo || !frmoptionsfo->wmysql.connected()) {
        loadtree({});
        return;
    }
    loadtree(readuserrights(frmoptionsfo->wmysql, fieldstring(*q, "id")));
}

void tfrmusersfo::filluserlist()
{
    const QString was = wuserlist->currentText();
    wuserlist->clear();
    kit::SqlQuery *q = detailquery();
    if (!q->active())
        return;
    // The loop moves the dataset's own cursor through records 1 to recordCount(), so the position
    // is bookmarked before and restored afterwards, with the controls disabled meanwhile.
    const kit::Bookmark b = q->bookmark();
    q->disableControls();
    for (int i = 1; i <= q->recordCount(); ++i) {
        q->setRecNo(i);
        wuserlist->addItem(fieldstring(*q, "id"));
    }
    if (b)
        q->gotoBookmark(b);
    q->enableControls();
    // findText() returns -1 when the earlier choice is no longer in the list; max() turns that
    // into the first entry.
    wuserlist->setCurrentIndex(std::max(0, wuserlist->findText(was)));
}

// Reads the values from the cells and not from the database, so unsaved typing is included. This
// is what afterpost() saves.
QHash<QString, QString> tfrmusersfo::rightvalues() const
{
    QHash<QString, QString> out;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *s = grid->topLevelItem(i);
        for (int j = 0; j < s->childCount(); ++j)
            out.insert(s->child(j)->data(0, idrole).toString(), s->child(j)->text(1));
    }
    return out;
}

void tfrmusersfo::setrightvalue(const QString &id, const QString &value)
{
    const auto items = grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    // Headings carry an id in the same role, so the parent test is needed to match rights only.
    // Setting the text runs the same check as typing: for a yes/no right, "true" is stored as
    // "True" and other words are refused.
    for (QTreeWidgetItem *item : items)
        if (item->parent() && item->data(0, idrole).toString() == id)
            item->setText(1, value); // itemChanged puts the row into edit mode
}

void tfrmusersfo::rightdoubleclicked(const QString &id)
{
    if (!editallowed())
        return;
    const auto items = grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : items) {
        if (!item->parent() || item->data(0, idrole).toString() != id)
            continue;
        // Either way the new value arrives through setText(), so the itemChanged handler records
        // it and starts the edit.
        if (item->data(0, typerole).toInt() == 0)
            item->setText(1, toggledright(item->text(1)));
        else
            showpicker(item);
        return;
    }
}

// Opens the dialog that suits the right, starting from the cell's present value. The cell is
// written only when the dialog is accepted, so cancelling leaves both the value and the row's
// state alone.
void tfrmusersfo::showpicker(QTreeWidgetItem *item)
{
    const trightpicker p = rightpicker(item->data(0, idrole).toString());
    QString value = item->text(1);
    bool accepted = false;
    using P = trightpickerkind;
    switch (p.kind) {
    case P::list:
    case P::single: {
        tfrmselectcommonfo *d = frmselectcommonfo();
        // The dialog is obtained from a function and not created here, so everything that shapes
        // it is set before each showing. Only the list kind lets the text be edited; the single
        // kind does not.
        d->allowedids.clear();
        d->kind = p.listkind;
        d->editable = p.kind == P::list;
        d->wselected->setText(value);
        accepted = d->showmodal();
        if (accepted)
            value = d->wselected->text();
        break;
    }
    case P::customer:
    case P::supplier:
    case P::salesman:
    case P::servicedoer:
    case P::employee: {
        tfrmfindmasterfo *f = p.kind == P::customer     ? frmfindcustomerfo()
                              : p.kind == P::supplier   ? frmfindsupplierfo()
                              : p.kind == P::salesman   ? frmfindsalesmanfo()
                              : p.kind == P::servicedoer ? frmfindservicedoerfo()
                                                         : frmfindemployeefo();
        accepted = f && f->findmaster(value);
        break;
    }
    case P::menuentry: {
        tfrmselectformdeffo d(this);
        // The dialog is a local object and its loading step is called by hand, before the current
        // value is put into its box.
        d.frmselectformdeffo_onloaded();
        d.wselected->setText(value);
        accepted = d.exec() == QDialog::Accepted;
        if (accepted)
            value = d.wselected->text();
        break;
    }
    case P::none:
        showmessagesound(QStringLiteral("others"), {}, 0);
        return;
    }
    if (accepted)
        item->setText(1, value);
}

void tfrmusersfo::btncopy_onexecute()
{
    kit::SqlQuery *q = detailquery();
    // The button is enabled only during an edit, but the method is public and can be called
    // directly, so the state is tested again.
    if (q->state() != kit::DataSetState::Edit || !frmoptionsfo)
        return;
    const QString source = wuserlist->currentText();
    if (source.isEmpty())
        return;
    loading_ = true;
    const QHash<QString, QString> copied = copyrights(rules_, readuserrights(frmoptionsfo->wmysql, source));
    loading_ = false;
    // loadtree() suppresses itemChanged, so copying does not start an edit by itself; the row is
    // already in edit mode here, and the copied values wait in the tree until it is saved.
    loadtree(copied); // written by the next save
}

void tfrmusersfo::whide_onchange()
{
    kit::SqlQuery *q = detailquery();
    // A pending edit is cancelled before the query closes, so ticking the box discards unsaved
    // changes to the current user.
    if (q->editing())
        q->cancel();
    q->close();
    q->setSql(QString::fromLatin1(whide->isChecked() ? activeusers : allusers));
    if (frmoptionsfo && frmoptionsfo->wmysql.connected())
        q->open();
}

// Drops the dataset's pending changes and reads the table again, then goes to the given user; an
// empty id skips that search. The final loadcurrent() makes tree and password box match the row
// even if locate() did not move.
void tfrmusersfo::reload(const QString &id)
{
    kit::SqlQuery *q = detailquery();
    q->cancelUpdates();
    q->close();
    q->open();
    if (!id.isEmpty())
        q->locate(QStringLiteral("id"), id);
    loadcurrent();
}

// What the users table or the stored password cannot hold is refused
// before the row is posted, so the row stays as typed for the user to mend
// (refused after the post, the list is read again and the typing is gone).
void tfrmusersfo::checkbeforepost(kit::DataSet &ds)
{
    // The id is trimmed before the tests, as afterpost() trims it before saving: " root " is
    // refused like "ROOT", and an id of spaces counts as empty. Sixteen characters pass and
    // seventeen do not. Only the first refusal that applies is shown.
    const QString id = fieldstring(ds, "id").trimmed();
    QString refusal;
    if (id.isEmpty())
        refusal = getstr(QStringLiteral("str_useridempty"));
    else if (id.compare(QLatin1String("ROOT"), Qt::CaseInsensitive) == 0)
        refusal = getstr(QStringLiteral("str_adminuserwarning"));
    else if (id.size() > 16)
        refusal = getstr(QStringLiteral("str_usernametoolong")) + id;
    else if (!passwordfits(wpassword->text()))
        refusal = getstr(QStringLiteral("str_passwordtoolong")) + QString::number(passwordlength(wpassword->text())) +
                  QLatin1Char('.');
    if (refusal.isEmpty())
        return;
    showmessagesound(refusal, {}, 1);
    kit::abortAction();
}

// Hands the posted row, the password and the tree to the users engine. All of them are collected
// before reload(), which empties the password box and rebuilds the tree.
void tfrmusersfo::afterpost(kit::DataSet &ds)
{
    tusersave s;
    s.id = fieldstring(ds, "id").trimmed();
    if (newrow() == 0) {
        kit::Field *f = ds.findField(QStringLiteral("id"));
        // The old id tells the engine which user a renamed row was. Changing "ann" to "anna" gives
        // id "anna" and oldid "ann"; for a new row oldid is left unset.
        s.oldid = f->oldValue().isNull() ? s.id : f->oldValue().toString();
    }
    s.name = fieldstring(ds, "name");
    s.description = fieldstring(ds, "description");
    kit::Field *a = ds.findField(QStringLiteral("isactive"));
    // A missing or null isactive counts as active; only a stored 0 makes the user inactive.
    s.isactive = !a || a->isNull() || a->asInteger() != 0;
    // For an existing user an empty box leaves s.password unset, which means the stored password
    // is kept. A new user gets the box's text even when it is empty.
    if (!wpassword->text().isEmpty() || newrow() == 1)
        s.password = wpassword->text();
    s.rights = rightvalues();
    s.editor = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
    s.hosted = hostedconnection;
    QString failure;
    try {
        saveuser(frmoptionsfo->wmysql, s);
    } catch (const tuserrefusal &r) {
        failure = getstr(r.key()) + r.detail();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // After a rename that failed, the table still has the old id, so the list returns to "ann" and
    // not to "anna". A failed insert has no old id, and nothing is searched for.
    const QString keep = failure.isEmpty() ? s.id : s.oldid;
    reload(keep);
    if (!failure.isEmpty()) {
        showmessagesound(failure, {}, 1);
        return;
    }
    // The logged-in user's own rights apply at once.
    if (frmoptionsfo && s.id.compare(frmoptionsfo->currentuserid(), Qt::CaseInsensitive) == 0) {
        QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> rights;
        for (const trightrule &r : rules_)
            rights.insert(r.id, {static_cast<tfrmoptionsfo::rightkind>(r.valuetype), s.rights.value(r.id)});
        frmoptionsfo->setuserrights(rights);
        if (mainfo && mainfo->mainmenu())
            applyoptionsrights(*mainfo->mainmenu(), *frmoptionsfo);
    }
}

// Cancelling restores only the dataset's fields. The tree and password box are not part of it, so
// they are loaded again to drop what was typed there.
void tfrmusersfo::cancelrecord(tqvdbbutton &bar)
{
    (void)bar;
    loadcurrent();
}

void tfrmusersfo::recordbeforedelete(tqvdbbutton &bar)
{
    kit::SqlQuery *q = detailquery();
    // Set before any early return, so the bar does not carry out its own delete even when there is
    // no row or the engine refuses.
    bar.abortaction = true; // the engine deletes; the list is read again
    if (!frmoptionsfo || q->isEmpty())
        return;
    const QString id = fieldstring(*q, "id");
    try {
        deleteuser(frmoptionsfo->wmysql, id, frmoptionsfo->currentuserid(), hostedconnection);
    } catch (const tuserrefusal &r) {
        showmessagesound(getstr(r.key()) + r.detail(), {}, 1);
        return;
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    // The deleted id can no longer be located, so the list is read again without a search.
    reload({});
}
