// The fixed asset register and its purchase, disposal and history dialogs.
#include "finance/frmfixedasset.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/engine/idlist.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"

#include <QCheckBox>
#include <QComboBox>
#include "kit/widgets/dateedit.h"
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

QString S(const char *key) { return getstr(QString::fromLatin1(key)); }

// The number is the value stored in depreciationmethod and the key names the text shown for it.
// The new-group default "1" in groupcolumns is therefore the straight-line entry.
const std::vector<tmasterchoice> methods{
    {0, "str_notdepreciate"}, {1, "str_straightline"}, {2, "str_sumyeardigit"}, {3, "str_decliningbalance"}};

tmastercolumn col(const char *field, const char *title, K kind = K::text, int maxlength = 0)
{
    tmastercolumn c{field, title, kind, maxlength};
    return c;
}

// The order matters: the groups definition below splits these columns by position, four from index
// 0 under the general heading and four from index 4 under the posting accounts. A column added or
// moved here needs those ranges adjusted.
std::vector<tmastercolumn> groupcolumns()
{
    // The lookup takes its choices from the list named "wmethod", which the fixedasset definition
    // fills from methods. The two names must stay equal.
    tmastercolumn method = col("depreciationmethod", "str_deprecmethod", K::lookup);
    method.list = "wmethod";
    method.showtext = true;
    method.defaultvalue = "1";
    return {col("id", "str_id", K::text, 30),
            col("name", "str_name", K::text, 50),
            col("description", "str_description", K::text, 100),
            method,
            col("fixedassetacc", "str_fixedasset", K::accountpicker, 30),
            col("depreciationacc", "str_accumdeprec", K::accountpicker, 30),
            col("expenseacc", "str_deprexpense", K::accountpicker, 30),
            col("gainlostacc", "str_depgainloss", K::accountpicker, 30)};
}

std::vector<tmastercolumn> assetcolumns()
{
    std::vector<tmastercolumn> cols{col("id", "str_id", K::text, 30),
                                    col("name", "str_name", K::text, 50),
                                    col("description", "str_description", K::text, 100),
                                    col("divisionname", "str_division"),
                                    col("departmentname", "str_departement"),
                                    col("acquisitiondate", "str_acquisitiondate", K::date),
                                    col("cost", "str_costprice", K::real),
                                    col("usefullife", "str_usefullife", K::real),
                                    col("depreciationrate", "str_deprrate", K::real),
                                    col("salvagevalue", "str_salvagevalue", K::real),
                                    col("currentvalue", "str_recordedvalue", K::real),
                                    col("active", "str_active", K::check)};
    // This lookup reads the query named "sqllistgroup" in the definition below, the same one that
    // preparewindow narrows to the user's groups.
    tmastercolumn group = col("fagroup", "str_group", K::lookup);
    group.list = "sqllistgroup";
    group.showtext = true;
    cols.push_back(group);
    // Leaves name, description and check columns editable and locks the rest, because values such
    // as cost are set through the purchase dialog. For example, "cost" is of kind real and becomes
    // read-only, while "active" is a check and stays open. The group column is pushed before this
    // loop, so it is locked too.
    for (tmastercolumn &c : cols)
        c.readonly = c.kind != K::check && std::string(c.field) != "name" && std::string(c.field) != "description";
    // Index 6 is the cost column, counted from id at 0. A column inserted before it shifts the
    // index and would give the label key to another column.
    cols[6].labelkey = "str_cost";
    return cols;
}

// "fagroup" is the asset column that holds the group's id, and "groupid" is the parameter of the
// same name in the asset query below. The initialiser goes by position, so the order of the values
// must follow the type's fields.
const tmastergroup groups{{"sqlfixedassetgroup",
                           "fixedassetgroup",
                           "id",
                           "select * from fixedassetgroup order by id",
                           "str_assetgroup",
                           groupcolumns(),
                           "gridgroup",
                           {{"str_general", 0, 4}, {"str_postingaccount", 4, 4}}},
                          "fagroup",
                          "groupid",
                          nullptr,
                          0,
                          nullptr,
                          false,
                          "parent",
                          500000};

// Objects at this level are initialised from top to bottom, and this one copies methods and calls
// assetcolumns, so it must stay below them. The left joins keep assets whose division or
// department is empty or no longer exists; their name columns are then null.
const tmasterdef fixedasset{
    "tfrmfixedassetfo",
    "frmfixedasset",
    "cap_fixedassetmng",
    "report/ListOfFixedAsset",
    "printfixedasset",
    "sqlfixedasset_AfterPost",
    "106003",
    true,
    true,
    {"sqlfixedasset", "fixedasset", "id",
     "select a.id,a.name,a.description,a.fagroup,a.division,b.description as divisionname,a.departement,"
     "c.name as departmentname,a.acquisitiondate,a.cost,a.usefullife,a.depreciationrate,a.salvagevalue,"
     "a.currentvalue,a.usercreate,a.useredit,a.active from (fixedasset as a left join division as b on "
     "b.id=a.division) left join departement as c on c.id=a.departement where a.fagroup=:groupid order by a.id",
     "str_listfixedasset", assetcolumns(), "griddetail"},
    &groups,
    {{"sqllistgroup", "select id,name from fixedassetgroup order by id"}},
    {{"wmethod", methods}},
    []() -> tmasterframefo * { return new tfrmfixedassetfo; },
    nullptr,
    {},
    "a"};

// Gives the value configured for a right as text. Without the options window it is empty, and the
// list-filling functions below take an empty id list as no restriction.
QString right(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(QLatin1String(id)).toString() : QString();
}
bool hasright(const char *id) { return frmoptionsfo && frmoptionsfo->userright(QLatin1String(id)); }

// The booking date: the company's working date where the user books on it.
QDate bookingdate()
{
    // hasright is tested first because it is also what proves frmoptionsfo is set before the
    // working date is read. With the right but no valid working date, today is used.
    if (hasright("001003") && frmoptionsfo->companycurrentdate().isValid())
        return frmoptionsfo->companycurrentdate();
    return QDate::currentDate();
}

// The range replaces the spin box default, which ends at 99.99. It starts at 0, so a negative
// amount cannot be entered, and values are rounded to the given decimals.
QDoubleSpinBox *amount(QWidget *parent, double max = 1e15, int decimals = 2)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(0, max);
    b->setDecimals(decimals);
    b->setGroupSeparatorShown(true);
    return b;
}

// The divisions the user may use, into a drop-down (id as data).
void filldivisions(QComboBox *box, kit::tmysqlconnection *conn)
{
    QVariantMap binds;
    const QString allowed = right("003001");
    QString sql = QStringLiteral("select id,description from division where isgroup=0");
    // With ids configured, idlistcondition returns the SQL text and puts the ids into binds under
    // names starting with "pd"; they are set as parameters further down. With an empty list the
    // condition is left out and every division that is not a group is offered.
    if (!splitidlist(allowed).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pd"), binds);
    kit::SqlQuery q(QStringLiteral("sqldivision"), conn);
    q.setSql(sql + QStringLiteral(" order by id"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    for (q.first(); !q.eof(); q.next())
        box->addItem(q.fieldByName(QStringLiteral("description"))->asString(),
                     q.fieldByName(QStringLiteral("id"))->asString());
}

// The groups the user may see, into a drop-down (id as data).
void fillgroups(QComboBox *box, kit::tmysqlconnection *conn)
{
    box->clear();
    QVariantMap binds;
    const QString allowed = right(fixedassetright::groups);
    QString sql = QStringLiteral("select id,name from fixedassetgroup");
    // This select has no condition of its own, so the restriction starts with "where" instead of
    // "and". An empty list of allowed ids offers all groups.
    if (!splitidlist(allowed).isEmpty())
        sql += QStringLiteral(" where ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pg"), binds);
    kit::SqlQuery q(QStringLiteral("sqllistgroup"), conn);
    q.setSql(sql + QStringLiteral(" order by id"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    for (q.first(); !q.eof(); q.next())
        box->addItem(q.fieldByName(QStringLiteral("name"))->asString(),
                     q.fieldByName(QStringLiteral("id"))->asString());
}

// Refills the box for one division. The previous choice is lost, so a caller that wants a certain
// department must select it after this call.
void filldepartements(QComboBox *box, kit::tmysqlconnection *conn, const QString &division)
{
    box->clear();
    // The blank entry with an empty id comes first, so a purchase can be saved with no department
    // chosen.
    box->addItem(QString(), QString());
    QVariantMap binds;
    const QString allowed = right("004001");
    QString sql = QStringLiteral("select id,name from departement where isactive=1 and division=:pdivision");
    if (!splitidlist(allowed).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pe"), binds);
    kit::SqlQuery q(QStringLiteral("sqldepartement"), conn);
    q.setSql(sql + QStringLiteral(" order by id"));
    q.setParam(QStringLiteral("pdivision"), division);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    for (q.first(); !q.eof(); q.next())
        box->addItem(q.fieldByName(QStringLiteral("name"))->asString(),
                     q.fieldByName(QStringLiteral("id"))->asString());
}

// The counter account with its name and find button, and the journal
// number drawn from a division's counter (given back while it is the latest
// and unused).
class tbooking {
public:
    QLineEdit *waccount = nullptr, *wjtid = nullptr;
    QLabel *wname = nullptr;
    kit::DateEdit *wdate = nullptr;
    // Must run before the other methods, which use the connection and the editors set here. The
    // object is captured by the handlers, so it has to stay at its address for as long as the
    // dialog lives; both dialogs hold it as a member.
    void build(QDialog *d, QFormLayout *form, kit::tmysqlconnection *conn)
    {
        conn_ = conn;
        waccount = new QLineEdit(d);
        waccount->setObjectName(QStringLiteral("waccount"));
        auto *find = new QPushButton(QStringLiteral("..."), d);
        auto *row = new QHBoxLayout;
        row->addWidget(waccount);
        row->addWidget(find);
        form->addRow(S("str_account"), row);
        wname = new QLabel(d);
        form->addRow(S("str_accountname"), wname);
        wjtid = new QLineEdit(d);
        wjtid->setObjectName(QStringLiteral("wjtid"));
        wjtid->setMaxLength(30);
        form->addRow(S("str_transid"), wjtid);
        wdate = new kit::DateEdit(bookingdate(), d);
        wdate->setObjectName(QStringLiteral("wdate"));
            form->addRow(S("str_date"), wdate);
        QObject::connect(find, &QPushButton::clicked, d, [this] { pick(); });
        QObject::connect(waccount, &QLineEdit::editingFinished, d, [this] { entered(); });
        // Return in an empty field opens the search. With text in the field the same key also ends
        // the editing, and entered then looks the account up.
        QObject::connect(waccount, &QLineEdit::returnPressed, d, [this] {
            if (waccount->text().isEmpty())
                pick();
        });
    }
    void pick()
    {
        // findmaster takes the present text and hands the choice back through the same variable. A
        // cancelled search or an unchanged choice leaves the field as it is.
        QString value = waccount->text();
        if (tfrmfindmasterfo *f = frmfindaccountfo())
            if (f->findmaster(value) && value != waccount->text()) {
                waccount->setText(value);
                // setText does not raise editingFinished, so the name would not follow the new
                // account without this call.
                entered();
            }
    }
    // Looks up the name for display. For an unknown account the name is cleared and a message
    // shown, but the text stays in the field for the user to correct.
    void entered()
    {
        const QString id = waccount->text().trimmed();
        if (id.isEmpty())
            return;
        kit::SqlQuery q(QStringLiteral("sqlfindaccount"), conn_);
        q.setSql(QStringLiteral("select name from account where id=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (q.isEmpty()) {
            wname->clear();
            showmessagesound(id + u' ' + S("str_notfound"), {}, 1);
        } else
            wname->setText(q.field(0)->asString());
    }
    // Does nothing without the right to draw numbers or without a division, in which case the user
    // types the number.
    void draw(tfixedassets &engine, const QString &division)
    {
        if (!hasright("100013") || division.isEmpty())
            return;
        // The earlier number goes back before a new one is drawn, while division_ still names the
        // division it came from. On a change from division A to B, A's number returns to A and B's
        // counter then supplies the next one.
        giveback(engine);
        const tdrawnnumber n = engine.drawnumber(division);
        if (n.number.isEmpty()) {
            tfrmfixedassetfo::tell(engine.result());
            return;
        }
        // Number and division are kept together because by the time of the give-back the dialog
        // may already show another division.
        drawn_ = n;
        division_ = division;
        wjtid->setText(n.number);
    }
    // A number drawn and not used goes back while it is the division's latest.
    void giveback(tfixedassets &engine)
    {
        // The counter test skips the state in which nothing is outstanding, and the text test
        // leaves the counter alone once the field holds another number. Clearing drawn_ afterwards
        // keeps a second call from giving the same number back twice.
        if (drawn_.counter > 0 && wjtid->text() == drawn_.number)
            engine.givebacknumber(division_, drawn_.counter);
        drawn_ = {};
    }
    // To be called after a successful save: the number now belongs to the journal, and a later
    // giveback then finds nothing to return.
    void used() { drawn_ = {}; }

private:
    kit::tmysqlconnection *conn_ = nullptr;
    tdrawnnumber drawn_;
    QString division_;
};

// Collects a purchase and hands it to the register's engine, which checks and saves it; a refusal
// leaves the dialog open with the input kept. Opening it draws no journal number: that happens
// when a new asset id is accepted or the user picks a division, so a dialog opened and closed at
// once uses no counter.
class tfrmaddassetfo : public QDialog {
public:
    tfrmaddassetfo(tfrmfixedassetfo &reg, const tfagroup &group) : QDialog(&reg), reg_(reg), group_(group)
    {
        setObjectName(QStringLiteral("frmaddassetfo"));
        setWindowTitle(getcaption(QStringLiteral("cap_purchaseasset")));
        kit::tmysqlconnection *conn = &frmoptionsfo->wmysql;
        auto *form = new QFormLayout;
        wdetid = new QLineEdit(this);
        wdetid->setMaxLength(30);
        form->addRow(S("str_id"), wdetid);
        wdetname = new QLineEdit(this);
        wdetname->setMaxLength(50);
        form->addRow(S("str_name"), wdetname);
        wdetdescription = new QLineEdit(this);
        wdetdescription->setMaxLength(100);
        form->addRow(S("str_description"), wdetdescription);
        wdivision = new QComboBox(this);
        wdivision->setObjectName(QStringLiteral("wdivision"));
        filldivisions(wdivision, conn);
        form->addRow(S("str_division"), wdivision);
        wdepartment = new QComboBox(this);
        wdepartment->setObjectName(QStringLiteral("wdepartment"));
        form->addRow(S("str_departement"), wdepartment);
        wacqdate = new kit::DateEdit(QDate::currentDate(), this);
        wacqdate->setObjectName(QStringLiteral("wacqdate"));
        form->addRow(S("str_acquisitiondate"), wacqdate);
        wcost = amount(this);
        form->addRow(S("str_costprice"), wcost);
        wusefullife = amount(this, 1000, 2);
        form->addRow(S("str_usefullife"), wusefullife);
        wrate = amount(this, 100, 4);
        form->addRow(S("str_deprrate"), wrate);
        wsalvage = amount(this);
        form->addRow(S("str_salvagevalue"), wsalvage);
        wcurrent = amount(this);
        form->addRow(S("str_recordedvalue"), wcurrent);
        wactive = new QCheckBox(this);
        wactive->setChecked(true);
        form->addRow(S("str_active"), wactive);
        // the asset's group; the method and the asset account stay those of
        // the group the dialog was opened on
        wlistgroup = new QComboBox(this);
        wlistgroup->setObjectName(QStringLiteral("wlistgroup"));
        fillgroups(wlistgroup, conn);
        // The group's id may be missing from the list of groups the user may see. It is added
        // then, because findData would give -1 below and leave the box with nothing selected.
        if (wlistgroup->findData(group_.id) < 0)
            wlistgroup->addItem(group_.name, group_.id);
        wlistgroup->setCurrentIndex(wlistgroup->findData(group_.id));
        form->addRow(S("str_group"), wlistgroup);
        wdetid->setObjectName(QStringLiteral("wdetid"));
        wdetname->setObjectName(QStringLiteral("wdetname"));
        wcost->setObjectName(QStringLiteral("wcost"));
        wusefullife->setObjectName(QStringLiteral("wusefullife"));
        wrate->setObjectName(QStringLiteral("wrate"));
        wsalvage->setObjectName(QStringLiteral("wsalvage"));
        wcurrent->setObjectName(QStringLiteral("wcurrent"));
        auto *contra = new QLabel(S("str_contraaccount"), this);
        form->addRow(contra);
        booking.build(this, form, conn);
        btnsave = new QPushButton(getlabel(QStringLiteral("lbl_save")), this);
        btnclose = new QPushButton(getlabel(QStringLiteral("lbl_close")), this);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(btnsave);
        buttons->addWidget(btnclose);
        auto *all = new QVBoxLayout(this);
        all->addLayout(form);
        all->addLayout(buttons);

        // For methods where life and rate are fixed, the salvage value is locked with them.
        // Read-only stops typing, not setValue, so the cost handler below can still fill the
        // salvage value.
        const bool fixed = liferatereadonly(group_.method);
        wusefullife->setReadOnly(fixed);
        wrate->setReadOnly(fixed);
        wsalvage->setReadOnly(fixed);
        // A default division that is not in the box gives -1, and the first entry stays selected.
        const int at = wdivision->findData(right("003002"));
        if (at >= 0)
            wdivision->setCurrentIndex(at);
        // Fills the departments of the division just selected, without drawing a number. It has to
        // come before the default department is looked up, since the box is empty until then.
        divisionchosen(false);
        const int dep = wdepartment->findData(right("004002"));
        if (dep >= 0)
            wdepartment->setCurrentIndex(dep);

        // activated is raised by the user's choice and not by setCurrentIndex, so preselecting the
        // default division above cannot draw a number.
        connect(wdivision, &QComboBox::activated, this, [this] { divisionchosen(true); });
        connect(wdetid, &QLineEdit::editingFinished, this, [this] { identered(); });
        // Life and rate each set the other. They listen to editingFinished, which setValue does
        // not raise, so the two handlers cannot call each other in a loop.
        connect(wusefullife, &QDoubleSpinBox::editingFinished, this,
                [this] { wrate->setValue(ratefromlife(group_.method, wusefullife->value())); });
        connect(wrate, &QDoubleSpinBox::editingFinished, this, [this] {
            // Some inputs give no life; the one shown then stays as it is.
            if (const std::optional<double> life = lifefromrate(group_.method, wrate->value()))
                wusefullife->setValue(*life);
        });
        // Finishing the cost sets both the salvage and the recorded value from it, so values typed
        // there earlier are replaced. The cost is therefore best entered before them.
        connect(wcost, &QDoubleSpinBox::editingFinished, this, [this] {
            const tcostvalues v = costentered(group_.method, wcost->value());
            wsalvage->setValue(v.salvage);
            wcurrent->setValue(v.booked);
        });
        // Runs while the user types: with a cost of 500, the digits 5, 50 and 500 pass and 5000 is
        // corrected at once. The setValue raises this handler again, and the comparison ends that
        // as soon as the value is no longer above the cost.
        connect(wcurrent, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            if (v > wcost->value())
                wcurrent->setValue(bookedvalue(v, wcost->value()));
        });
        connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_execute(); });
        connect(btnclose, &QPushButton::clicked, this, [this] { reject(); });
    }
    // OK, Close, Escape and the window's close button all end here, so this is the one place that
    // returns an unused number. It runs before the base call, while the dialog's editors still
    // hold the number to compare.
    void done(int r) override
    {
        if (r != Accepted)
            booking.giveback(reg_.engine());
        QDialog::done(r);
    }
    // The departments depend on the division and are reloaded in both cases. The flag tells a
    // choice by the user, which draws a number from the new division, from the setup in the
    // constructor.
    void divisionchosen(bool draw)
    {
        filldepartements(wdepartment, &frmoptionsfo->wmysql, wdivision->currentData().toString());
        if (draw)
            booking.draw(reg_.engine(), wdivision->currentData().toString());
    }
    void identered()
    {
        const QString id = wdetid->text().trimmed();
        // editingFinished comes again when the field loses focus after Return. Comparing with the
        // last accepted id avoids a second query and a repeated message.
        if (id.isEmpty() || id == lastid_)
            return;
        kit::SqlQuery q(QStringLiteral("sqlcheck"), &frmoptionsfo->wmysql);
        q.setSql(QStringLiteral("select name from fixedasset where id=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (!q.isEmpty()) {
            showmessagesound(S("str_duplicatekey") + u' ' + id, {}, 1);
            // Goes back to the last id accepted, or to empty if there was none. With "A1" accepted
            // and "A2" typed but already in use, the field shows "A1" again.
            wdetid->setText(lastid_);
            return;
        }
        lastid_ = id;
        // A number already typed or drawn is kept, so changing the id a second time does not use
        // up another one.
        if (booking.wjtid->text().isEmpty())
            booking.draw(reg_.engine(), wdivision->currentData().toString());
    }
    void btnsave_execute()
    {
        tfapurchase p;
        p.id = wdetid->text();
        p.name = wdetname->text();
        p.description = wdetdescription->text();
        p.group = wlistgroup->currentData().toString();
        // The two groups can differ: with the dialog opened on group A and B picked in the list,
        // the asset goes into B while the rules are those of A.
        p.rulegroup = group_.id;
        p.division = wdivision->currentData().toString();
        p.departement = wdepartment->currentData().toString();
        p.acquisitiondate = wacqdate->date();
        p.cost = wcost->value();
        p.usefullife = wusefullife->value();
        p.depreciationrate = wrate->value();
        p.salvagevalue = wsalvage->value();
        p.currentvalue = wcurrent->value();
        p.active = wactive->isChecked();
        p.account = booking.waccount->text();
        p.jtid = booking.wjtid->text();
        p.date = booking.wdate->date();
        if (!reg_.engine().purchase(p)) {
            // The names are those the engine puts in the result's focus. A name missing from this
            // map still shows its message, but the focus does not move to an editor.
            tfrmfixedassetfo::tell(reg_.engine().result(),
                                   {{QStringLiteral("id"), wdetid},
                                    {QStringLiteral("fagroup"), wlistgroup},
                                    {QStringLiteral("cost"), wcost},
                                    {QStringLiteral("usefullife"), wusefullife},
                                    {QStringLiteral("depreciationrate"), wrate},
                                    {QStringLiteral("salvagevalue"), wsalvage},
                                    {QStringLiteral("account"), booking.waccount},
                                    {QStringLiteral("jtid"), booking.wjtid},
                                    {QStringLiteral("date"), booking.wdate}});
            return;
        }
        booking.used();
        accept();
    }

    // Qt owns the widgets through their parent. They are public because btnadd_execute reads the
    // id after the dialog has closed, which works as the dialog object is still alive then.
    QLineEdit *wdetid, *wdetname, *wdetdescription;
    QComboBox *wdivision, *wdepartment;
    kit::DateEdit *wacqdate;
    QDoubleSpinBox *wcost, *wusefullife, *wrate, *wsalvage, *wcurrent;
    QCheckBox *wactive;
    QComboBox *wlistgroup;
    QPushButton *btnsave, *btnclose;
    tbooking booking;

private:
    tfrmfixedassetfo &reg_;
    tfagroup group_;
    // The last id that passed the duplicate check; empty until one has.
    QString lastid_;
};

// Shows the asset of the current row and takes the selling price and the booking. All values are
// copied into labels while it is built and the id is kept, so later steps do not depend on where
// the register's cursor stands.
class tfrmdelassetfo : public QDialog {
public:
    tfrmdelassetfo(tfrmfixedassetfo &reg, kit::DataSet &asset) : QDialog(&reg), reg_(reg)
    {
        setObjectName(QStringLiteral("frmdelassetfo"));
        setWindowTitle(getcaption(QStringLiteral("cap_disposeasset")));
        auto text = [&](const char *f) { return asset.fieldByName(QLatin1String(f))->asString(); };
        auto value = [&](const char *f) { return asset.fieldByName(QLatin1String(f))->asFloat(); };
        id_ = text("id");
        auto *form = new QFormLayout;
        // The first entry names std::pair and fixes the type; the others are converted to it.
        for (auto [key, field] : {std::pair{"str_id", "id"},
                                  {"str_name", "name"},
                                  {"str_description", "description"},
                                  {"str_division", "divisionname"},
                                  {"str_departement", "departmentname"},
                                  {"str_group", "fagroup"}})
            form->addRow(S(key), new QLabel(text(field), this));
        form->addRow(
            S("str_acquisitiondate"),
            new QLabel(asset.fieldByName(QStringLiteral("acquisitiondate"))->asDate().toString(Qt::ISODate), this));
        for (auto [key, field] : {std::pair{"str_costprice", "cost"},
                                  {"str_usefullife", "usefullife"},
                                  {"str_deprrate", "depreciationrate"},
                                  {"str_salvagevalue", "salvagevalue"},
                                  {"str_recordedvalue", "currentvalue"}})
            form->addRow(S(key), new QLabel(QLocale().toString(value(field), 'f', 2), this));
        // Read once, so the value shown and the gain or loss below are worked out from the same
        // number.
        book_ = reg.engine().bookvalue(id_);
        wcurrvalue = new QLabel(QLocale().toString(book_, 'f', 2), this);
        wcurrvalue->setObjectName(QStringLiteral("wcurrvalue"));
        form->addRow(S("str_currassetvalue"), wcurrvalue);
        wprice = amount(this);
        wprice->setObjectName(QStringLiteral("wprice"));
        // An asset without history is offered at its cost, any other at its book value. With
        // history and a book value of 600, the price starts at 600 and the gain at 0.
        wprice->setValue(reg.engine().history(id_).empty() ? value("cost") : book_);
        form->addRow(S("str_salespriceasset"), wprice);
        wgainloss = new QLabel(this);
        wgainloss->setObjectName(QStringLiteral("wgainloss"));
        form->addRow(S("str_gainlossasset"), wgainloss);
        form->addRow(new QLabel(S("str_contraaccount"), this));
        booking.build(this, form, &frmoptionsfo->wmysql);
        btnsave = new QPushButton(getlabel(QStringLiteral("lbl_save")), this);
        btnclose = new QPushButton(getlabel(QStringLiteral("lbl_close")), this);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(btnsave);
        buttons->addWidget(btnclose);
        auto *all = new QVBoxLayout(this);
        all->addLayout(form);
        all->addLayout(buttons);
        // Price less book value: with 600 on the books, 700 shows a gain of 100 and 500 a loss as
        // -100.
        auto gain = [this] { wgainloss->setText(QLocale().toString(wprice->value() - book_, 'f', 2)); };
        // The price was set before the handler is connected, so the first result has to be written
        // by hand.
        gain();
        connect(wprice, &QDoubleSpinBox::valueChanged, this, gain);
        connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_execute(); });
        connect(btnclose, &QPushButton::clicked, this, [this] { reject(); });
        // The number comes from the asset's own division, which the user cannot change here. The
        // call stands after booking.build because it writes into the number field created there.
        booking.draw(reg.engine(), text("division"));
    }
    void done(int r) override
    {
        // Every way out other than a saved disposal returns the number drawn when the dialog
        // opened.
        if (r != Accepted)
            booking.giveback(reg_.engine());
        QDialog::done(r);
    }
    void btnsave_execute()
    {
        // A declined question leaves the dialog open with its input and its drawn number.
        if (!askyesnosound(S("str_sellfixedasset"), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes))
            return;
        if (!reg_.engine().dispose(
                {id_, wprice->value(), booking.waccount->text(), booking.wjtid->text(), booking.wdate->date()})) {
            tfrmfixedassetfo::tell(reg_.engine().result(), {{QStringLiteral("price"), wprice},
                                                            {QStringLiteral("account"), booking.waccount},
                                                            {QStringLiteral("jtid"), booking.wjtid},
                                                            {QStringLiteral("date"), booking.wdate}});
            return;
        }
        // Marks the number as taken before the dialog closes, as in the purchase dialog.
        booking.used();
        accept();
    }

    QLabel *wcurrvalue, *wgainloss;
    QDoubleSpinBox *wprice;
    QPushButton *btnsave, *btnclose;
    tbooking booking;

private:
    tfrmfixedassetfo &reg_;
    QString id_;
    double book_ = 0;
};

// Lists the bookings of one asset as the engine returns them. The rows are read once while the
// dialog is built, and nothing here writes back.
class tfrmhistoryassetfo : public QDialog {
public:
    tfrmhistoryassetfo(tfrmfixedassetfo &reg, const QString &id) : QDialog(&reg)
    {
        setObjectName(QStringLiteral("frmhistoryassetfo"));
        setWindowTitle(getcaption(QStringLiteral("cap_historyasset")));
        whistory = new QTableWidget(this);
        whistory->setObjectName(QStringLiteral("whistory"));
        whistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The column count has to come before the header labels, which apply to existing columns.
        // The cells built below follow the same six positions, so a new column needs all three
        // places changed.
        whistory->setColumnCount(6);
        whistory->setHorizontalHeaderLabels({S("str_date"), S("str_debit"), S("str_credit"), S("str_balance"),
                                             S("str_contraaccount"), S("str_transid")});
        const std::vector<thistoryrow> rows = reg.engine().history(id);
        // the dates in the options' display format, like every date list
        const QString dates = frmoptionsfo->formats().dispdate;
        whistory->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const thistoryrow &r = rows[static_cast<size_t>(i)];
            const QStringList cells{kit::formatDateTime(r.transdate, dates),
                                    QLocale().toString(r.debit, 'f', 2),
                                    QLocale().toString(r.credit, 'f', 2),
                                    QLocale().toString(r.balance, 'f', 2),
                                    r.accountid,
                                    r.journalid};
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                // Columns 1 to 3 are debit, credit and balance, aligned as numbers.
                if (c >= 1 && c <= 3)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item, so it is not deleted here.
                whistory->setItem(i, c, item);
            }
        }
        whistory->horizontalHeader()->setStretchLastSection(true);
        btnclose = new QPushButton(getlabel(QStringLiteral("lbl_close")), this);
        connect(btnclose, &QPushButton::clicked, this, [this] { accept(); });
        auto *all = new QVBoxLayout(this);
        all->addWidget(whistory);
        all->addWidget(btnclose, 0, Qt::AlignRight);
        resize(640, 360);
    }
    QTableWidget *whistory;
    QPushButton *btnclose;
};

} // namespace

const tmasterdef &fixedassetdef() { return fixedasset; }

// The base builds the window from the definition; what is added here is the row of buttons and the
// link that keeps them in step with the current asset.
tfrmfixedassetfo::tfrmfixedassetfo(QWidget *parent) : tmasterframefo(fixedasset, parent)
{
    detailquery()->setUpdateChangedOnly(true);
    btnadd = new QPushButton(this);
    btnadd->setObjectName(QStringLiteral("btnadd"));
    btnremove = new QPushButton(this);
    btnremove->setObjectName(QStringLiteral("btnremove"));
    btndeprec = new QPushButton(this);
    btndeprec->setObjectName(QStringLiteral("btndeprec"));
    auto *row = new QHBoxLayout;
    row->addWidget(btnadd);
    row->addWidget(btnremove);
    row->addWidget(btndeprec);
    row->addStretch();
    // The buttons go below the grid, which relies on the grid's parent having a vertical layout.
    // With another kind of layout the row would not be placed.
    if (auto *column = qobject_cast<QVBoxLayout *>(wgrid->parentWidget()->layout()))
        column->addLayout(row);
    connect(btnadd, &QPushButton::clicked, this, [this] { btnadd_execute(); });
    connect(btnremove, &QPushButton::clicked, this, [this] { btnremove_execute(); });
    connect(btndeprec, &QPushButton::clicked, this, [this] { btndeprec_execute(); });
    // buying and disposing change the register: off without the right to
    btnadd->setEnabled(editallowed());
    // These two need an asset, so they start disabled and are switched by updatebuttons whenever
    // the cursor moves to another row.
    btnremove->setEnabled(false);
    btndeprec->setEnabled(false);
    detailquery()->AfterScroll = [this](kit::DataSet &) { updatebuttons(); };
}

tfrmfixedassetfo::~tfrmfixedassetfo() = default;

// Created at first use and then shared by the register and its dialogs. The user id is taken at
// that moment and stays for the life of the window. After a refused call the reason is read from
// result() on this same object, so it should be told before another call is made.
tfixedassets &tfrmfixedassetfo::engine()
{
    if (!engine_) {
        tfacontext ctx;
        ctx.userid = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
        ctx.text = [](const QString &key) { return getstr(key); };
        engine_ = std::make_unique<tfixedassets>(&frmoptionsfo->wmysql, frmoptionsfo->wtrans, ctx);
    }
    return *engine_;
}

void tfrmfixedassetfo::updatelang()
{
    tmasterframefo::updatelang();
    // The constructor creates the three buttons together, so the first one stands for all of them.
    if (!btnadd)
        return;
    btnadd->setText(getlabel(QStringLiteral("lbl_purchaseasset")));
    btnremove->setText(getlabel(QStringLiteral("lbl_disposeasset")));
    btndeprec->setText(getlabel(QStringLiteral("lbl_assethistory")));
}

void tfrmfixedassetfo::preparewindow()
{
    // the groups the user may see
    const QString allowed = right(fixedassetright::groups);
    // An empty list means no restriction, and the queries keep the SQL of the definition.
    if (splitidlist(allowed).isEmpty())
        return;
    QVariantMap binds;
    const QString cond = idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pg"), binds);
    // setSql replaces the whole statement, so the selects passed below must keep the same columns
    // as those in the definitions above; a column added in one place is needed in the other. Both
    // queries get the same condition, so each has to receive all of the bound ids.
    auto restrict = [&](kit::SqlQuery *q, const QString &select) {
        if (!q)
            return;
        q->setSql(select + QStringLiteral(" where ") + cond + QStringLiteral(" order by id"));
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q->setParam(it.key(), it.value());
    };
    restrict(groupquery(), QStringLiteral("select * from fixedassetgroup"));
    restrict(listquery(QStringLiteral("sqllistgroup")), QStringLiteral("select id,name from fixedassetgroup"));
}

// Empty when the group query is missing, closed or without rows, which callers take as no group
// selected.
QString tfrmfixedassetfo::groupid() const
{
    kit::SqlQuery *g = groupquery();
    return g && g->active() && !g->isEmpty() ? g->fieldByName(QStringLiteral("id"))->asString() : QString();
}

// Also empty while the row is being edited, so disposal, history and deletion do not start from a
// record with unsaved changes.
QString tfrmfixedassetfo::assetid() const
{
    kit::SqlQuery *d = detailquery();
    return d && d->active() && !d->isEmpty() && !d->editing() ? d->fieldByName(QStringLiteral("id"))->asString()
                                                              : QString();
}

void tfrmfixedassetfo::updatebuttons()
{
    // Does nothing as long as the buttons have not been created.
    if (!btnremove)
        return;
    const QString id = assetid();
    btnadd->setEnabled(editallowed());
    btndeprec->setEnabled(!id.isEmpty());
    // The id is tested before the active field is read, since without a row there is no value to
    // judge. Disposal is offered for active assets, while the history needs just an asset.
    btnremove->setEnabled(editallowed() && !id.isEmpty() && detailquery()->fieldByName(QStringLiteral("active"))->asInteger() == 1);
}

void tfrmfixedassetfo::tell(const tfaresult &r)
{
    if (r.ok())
        return;
    // A rolled-back save is shown apart from the refusals: under the error caption, with the
    // detail on a line of its own.
    if (r.key() == QLatin1String("str_rollbackmsg")) {
        showmessagesound(getstr(r.key()) + u'\n' + r.detail, getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    // A refusal may consist of several keys. Their texts are joined with spaces and the detail
    // follows, so two keys and the detail "A1" read as first text, second text, A1.
    QStringList texts;
    for (const QString &k : r.keys)
        texts << getstr(k);
    showmessagesound(texts.join(u' ') + (r.detail.isEmpty() ? QString() : u' ' + r.detail), {}, 1);
}

// The message comes first and the focus after it, because a message window would otherwise take
// the focus away again. Without an error, or with a focus name not in the map, no editor is
// activated.
void tfrmfixedassetfo::tell(const tfaresult &r, const std::map<QString, QWidget *> &fields)
{
    tell(r);
    const auto it = fields.find(r.focus);
    if (r.ok() || it == fields.end() || !it->second)
        return;
    it->second->activateWindow();
    it->second->setFocus(Qt::OtherFocusReason);
}

void tfrmfixedassetfo::btnadd_execute()
{
    // The right is tested again here, so the method holds the rule even when it is not reached
    // through the disabled button.
    if (!editallowed())
        return;
    // With no current group the id passed is empty; unless the engine finds a group, no dialog
    // opens.
    const std::optional<tfagroup> g = engine().group(groupid());
    if (!g)
        return;
    tfrmaddassetfo d(*this, *g);
    if (d.exec() == QDialog::Accepted) {
        const QString id = d.wdetid->text().trimmed();
        detailquery()->refresh();
        // Moves to the new asset. If another group was picked in the dialog, the asset is not in
        // this list, which holds the assets of the group shown.
        detailquery()->locate(QStringLiteral("id"), id);
    }
    updatebuttons();
}

void tfrmfixedassetfo::btnremove_execute()
{
    // The id is copied before the dialog runs, because the refresh reloads the rows and the cursor
    // has to be put back on the same asset. assetid also keeps a row under edit out of the
    // disposal.
    const QString id = assetid();
    if (id.isEmpty() || !editallowed())
        return;
    tfrmdelassetfo d(*this, *detailquery());
    if (d.exec() == QDialog::Accepted) {
        detailquery()->refresh();
        detailquery()->locate(QStringLiteral("id"), id);
    }
    // Needed after a disposal and after a cancel alike, so the buttons fit the row as it stands
    // now.
    updatebuttons();
}

void tfrmfixedassetfo::btndeprec_execute()
{
    const QString id = assetid();
    if (id.isEmpty())
        return;
    // The history changes nothing, so neither the list nor the buttons are renewed afterwards.
    tfrmhistoryassetfo d(*this, id);
    d.exec();
}

void tfrmfixedassetfo::checkbeforepost(kit::DataSet &ds)
{
    // a disposed asset is not made active again
    if (&ds != detailquery() || ds.state() == kit::DataSetState::Insert)
        return;
    const QString id = ds.fieldByName(QStringLiteral("id"))->asString();
    // The engine is asked only when the record is to be saved as active, so saving an inactive
    // asset costs no query. A disposed asset can still have its name or description changed as
    // long as it stays inactive.
    if (ds.fieldByName(QStringLiteral("active"))->asInteger() == 1 && engine().disposed(id)) {
        showmessagesound(S("str_assetdisposed") + u' ' + id, {}, 1);
        // Stops the post; a plain return from this method would let it go ahead.
        kit::abortAction();
    }
}

void tfrmfixedassetfo::recordbeforedelete(tqvdbbutton &bar)
{
    tmasterframefo::recordbeforedelete(bar);
    // The base may already have refused the deletion, and that decision stands. Deleting a group
    // through the other button bar keeps the normal course.
    if (bar.abortaction || &bar != wbuttonsdetail)
        return;
    // the asset goes with its purchase journal and records, in one save
    bar.abortaction = true;
    // The bar's own delete has been switched off by now, so on every path from here the record
    // goes through the engine or not at all.
    const QString id = assetid();
    if (id.isEmpty())
        return;
    // On failure the list is left alone, and the cursor stays on the asset.
    if (!engine().deleteasset(id)) {
        tell(engine().result());
        return;
    }
    // The dataset did not delete the row itself, so the list shows the change only after this
    // reload.
    detailquery()->refresh();
    updatebuttons();
}
