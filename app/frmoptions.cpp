/*
 * Runs the program's options window, which also holds the database connection, the datasets shared
 * by a company session and the rule evaluators. The constructor builds these in dependency order,
 * hooks the format options into the program's editors and registers the option widgets with the
 * state file, so the widgets themselves are the stored options. Opening the connection loads
 * units, holidays and discount days; opensessiondatasets then opens the company record, whose name
 * or motto becomes the caption announced through companychanged, and closesession undoes this. The
 * filling_ flag marks changes made by code, so that the choosers and the tool grid do not take
 * them for user input. Choosing a language, a caption or an animation acts at once, and OK only
 * asks for confirmation, refreshes the tools and closes.
 */
#include "app/frmoptions.h"

#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/productquery.h"

#include "app/datasetsource.h"
#include "app/langfile.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/messages.h"
#include "app/rulevariables.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/sqlparams.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvofunctions.h"
#include "kit/statfile.h"
#include "kit/widgets/shortcuteditor.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

// Hooks and services look this pointer up at each call instead of keeping a window, so they must
// cope with null. The constructor does not set it, and the destructor clears it only when it still
// points at the window being destroyed.
tfrmoptionsfo *frmoptionsfo = nullptr;

// ---------------------------------------------------------------------------
// The options window

namespace {

// The box is made without a caption: updatelang finds it by its object name and sets the text.
// Renaming a widget therefore also means changing the table there.
QCheckBox *checkbox(const char *name, bool on)
{
    auto *c = new QCheckBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

QRadioButton *radio(const char *name, bool on)
{
    auto *r = new QRadioButton;
    r->setObjectName(QString::fromLatin1(name));
    r->setChecked(on);
    return r;
}

// NoInsert keeps a format typed by the user out of the offered list; it still counts, because
// formats() reads the current text and not the index.
QComboBox *formatbox(const char *name, const QStringList &offered, const QString &first)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(offered);
    // This must follow setEditable: an editable box takes any text here, while a fixed list would
    // ignore a format it does not offer.
    c->setCurrentText(first);
    c->setMinimumWidth(220);
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return c;
}

// Text of a language key by its prefix.
QString keytext(const QString &key)
{
    // The prefix picks the text table: "str_float" goes to getstr, "cap_warning" to getcaption,
    // and anything else, such as "lbl_general", to getlabel.
    if (key.startsWith(QLatin1String("str_")))
        return getstr(key);
    if (key.startsWith(QLatin1String("cap_")))
        return getcaption(key);
    return getlabel(key);
}

// The order is the column order of wtools: toolrows and appendtoolrow use 0 to 2 as texts and 3
// and 4 as check boxes, and the grid is made with five columns to match.
const char *const toolcolumns[] = {"Menu", "Filename", "Parameters", "Hide", "Window Handle"};

} // namespace

namespace {

// The unit texts of the expression functions, over the open company's units.
class tunitservices : public rules::EvalUnitServices {
public:
    QString qtytounitstext(const QString &defaultunit, const QString &currentunit, double quantity) override
    {
        // The leading :: is needed because the method hides the free function of the same name;
        // without it the call would look for the method itself. With no options window the text is
        // empty.
        return frmoptionsfo ? ::qtytounitstext(frmoptionsfo->units(), defaultunit, currentunit, quantity) : QString();
    }
    QString qtytounittext(const QString &defaultunit, const QString &currentunit, double quantity) override
    {
        return frmoptionsfo ? ::qtytounittext(frmoptionsfo->units(), defaultunit, currentunit, quantity) : QString();
    }
};

// Counts the options windows alive. The constructor installs the format hooks when the count
// leaves 0 and the destructor removes them when it returns to 0, so a second window neither
// installs them twice nor takes them from the first.
int &liveinstances()
{
    static int n = 0;
    return n;
}

// Hands every widget to the format options once, when it is first polished
// (the moment the styling has processed it).
class tformatfilter : public QObject {
public:
    using QObject::QObject;
    // Installed on the application, so it sees the events of all its objects; the isWidgetType
    // test is what makes the cast to QWidget valid. It returns false so that the widget still gets
    // its own polish event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            tfrmoptionsfo::skin_onafterupdate(this, static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

tfrmoptionsfo::tfrmoptionsfo(QWidget *parent) : tdockform(parent)
{
    // The order of the steps below matters: builddatasets needs wtrans and dsSalesSummary,
    // buildwindow binds its buttons to actions_, and keepoptions registers widgets that
    // buildwindow has made.
    setObjectName(QStringLiteral("frmoptionsfo"));
    // Closing the options window only hides it.
    setfreeonclose(false);
    setWindowTitle(QStringLiteral("Options"));
    // loadlanguage compares the caption with this slogan to tell whether no company text is shown,
    // so the caption must start with exactly this text.
    caption_ = productslogan();
    // The state file is made first so that it goes last: its final write
    // still finds the actions.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/config.sta"));
    tstatfile1->setCreatePath(true);
    actions_ = new tsharedactions(this);
    // Static, so the object outlives any one options window; it finds the current window itself at
    // each call.
    static tunitservices unitservices;
    rules::setunitservices(&unitservices);
    // Every statement of the program runs as text with its result stored,
    // so the change log sees every insert, update and delete.
    wmysql.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    // The connection reports back through plain callbacks holding this window. The destructor
    // clears them again before it takes the members apart.
    wmysql.onafterconnect = [this](kit::tmysqlconnection &) { wmysql_onafterconnect(); };
    wmysql.onconnectionstate = [this](kit::tmysqlconnection &, bool reconnected) {
        emit connectionstatechanged(reconnected);
    };
    wmysql.onconnecterror = [this](kit::tmysqlconnection &, const std::exception &e, bool &handled) {
        wmysql_onconnecterror(e, handled);
    };
    wmysql.onafterdisconnect = [this](kit::tmysqlconnection &) { wmysql_onafterdisconnect(); };
    dsSalesSummary = new rules::tkelvodatasources(this);
    dsSalesSummary->setObjectName(QStringLiteral("dsSalesSummary"));
    // Two parallel lists: the evaluator at position i gets the name at position i. The object name
    // is more than a label, since frmoptionsfo_oncreate passes it to declarerulevariables.
    rules::tkelvoevaluator **evaluators[] = {&wsalesdiscrules,          &wpaymentdiscrules,
                                             &wsalesproductrewardrules, &wsalespointrewardrules,
                                             &wsalesmancommrules,       &wservicedoercommrules};
    const char *names[] = {"wsalesdiscrules",        "wpaymentdiscrules",  "wsalesproductrewardrules",
                           "wsalespointrewardrules", "wsalesmancommrules", "wservicedoercommrules"};
    for (int i = 0; i < 6; ++i) {
        *evaluators[i] = new rules::tkelvoevaluator(this);
        (*evaluators[i])->setObjectName(QString::fromLatin1(names[i]));
        // Payment discount rules get no sales summary; the other five evaluators share the one
        // source object.
        if (*evaluators[i] != wpaymentdiscrules)
            (*evaluators[i])->setdatasource(dsSalesSummary);
    }
    // Shortcuts: one key per listed action, its portable text.
    tstatfile1->keep(
        QStringLiteral("shortcuts"),
        [this](const kit::StatSection &sec) {
            // An action without a key in the file keeps the shortcut it already has, while a key
            // stored with an empty text clears it. A shortcut removed by the user thus stays
            // removed after a restart.
            for (QAction *a : actions_->actions())
                if (sec.contains(a->objectName()))
                    a->setShortcut(QKeySequence(sec.readText(a->objectName()), QKeySequence::PortableText));
            actions_->updateshortcuthints();
        },
        [this](kit::StatSection &sec) {
            // Only actions that belong to a group are stored, the same ones changeshortcuts
            // offers. Portable text such as "Ctrl+S" reads back the same under another system or
            // interface language.
            for (QAction *a : actions_->actions())
                if (actions_->definition(a->objectName())->group)
                    sec.writeText(a->objectName(), a->shortcut().toString(QKeySequence::PortableText));
        },
        this);
    // Has to exist before builddatasets, which hands it to each query it makes.
    wtrans = new kit::SqlTransaction(&wmysql, QStringLiteral("wtrans"), this);
    builddatasets();
    buildwindow();
    keepoptions();
    connect(tstatfile1, &kit::StatFile::statAfterRead, this, &tfrmoptionsfo::frmoptionsfo_onstatafterread);
    // Every field and number editor without a format of its own follows the
    // format options from the moment they change.
    if (liveinstances()++ == 0)
        installformathooks([]() -> std::optional<toptionformats> {
            // No value means that there are no format options to follow at the moment. The lambda
            // captures no window, so it can be called after one is destroyed.
            if (!frmoptionsfo)
                return std::nullopt;
            return frmoptionsfo->formats();
        });
    // One filter serves the whole run of the program: it belongs to the application, and a later
    // options window finds it already made instead of installing a second one.
    static tformatfilter *formatfilter = nullptr;
    if (!formatfilter && qApp) {
        formatfilter = new tformatfilter(qApp);
        qApp->installEventFilter(formatfilter);
    }
    // The options entry of the main menu opens this window.
    tmainfo::registerform(QStringLiteral("tfrmoptionsfo"), [] { return static_cast<tdockform *>(frmoptionsfo); });
    // onclose looks the window up under this same name to remove its window item.
    windowvariable(QStringLiteral("frmoptionsfo")) = this;
}

// The order is the constructor's in reverse: write the state, detach hooks and callbacks, then
// delete users before what they use. Left to the normal child cleanup, the datasets would go only
// after this class's members are gone.
tfrmoptionsfo::~tfrmoptionsfo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
    // The test keeps a second instance from clearing the pointer to the one in use.
    if (frmoptionsfo == this)
        frmoptionsfo = nullptr;
    if (--liveinstances() == 0)
        removeformathooks();
    // The datasets and the transaction go while the connection still exists.
    wmysql.onafterconnect = nullptr;
    // With the four callbacks empty, nothing the connection does from here on can call into a
    // window that is half destroyed.
    wmysql.onafterdisconnect = nullptr;
    wmysql.onconnecterror = nullptr;
    wmysql.onconnectionstate = nullptr;
    // The evaluators' source was given raw pointers to the entries of summarysources_, so it goes
    // before they do. The entries in turn wrap datasets that are deleted further down.
    delete dsSalesSummary;
    dsSalesSummary = nullptr;
    summarysources_.clear();
    // The balance modules read through the connection: they go first.
    if (dmcustomerbalancemo && dmcustomerbalancemo->parent() == this) {
        // The parent test leaves a module made by another options window alone. Clearing the
        // global pointer lets frmoptionsfo_onloaded make a new module later.
        delete dmcustomerbalancemo;
        dmcustomerbalancemo = nullptr;
    }
    if (dmsupplierbalancemo && dmsupplierbalancemo->parent() == this) {
        delete dmsupplierbalancemo;
        dmsupplierbalancemo = nullptr;
    }
    // Lookup buffers refer to datasets and so go first. Only direct children are deleted; what
    // sits deeper belongs to other owners.
    qDeleteAll(findChildren<kit::LookupBuffer *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<kit::DataSet *>(Qt::FindDirectChildrenOnly));
    // Deleted after the queries above, which were made with a pointer to it.
    delete wtrans;
    wtrans = nullptr;
}

void tfrmoptionsfo::builddatasets()
{
    // Queries made here share the one connection and transaction and are owned by the window, so
    // the destructor finds them among its direct children.
    auto query = [this](const char *name, const char *sql) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), &wmysql, wtrans, this);
        q->setSql(QString::fromLatin1(sql));
        return q;
    };
    sqlcompany = query("sqlcompany", "select * from company");
    sqlcompany->setUpdateTable(QStringLiteral("company"));
    // Of the queries made here, only the company and the religions apply and commit their changes
    // by themselves; the two unit queries are set read-only.
    sqlcompany->setAutoApply(true);
    sqlcompany->setAutoCommitRetaining(true);
    sqlcompany->AfterOpen = [this](kit::DataSet &) { sqlcompany_AfterOpen(); };
    sqlcompany->AfterClose = [this](kit::DataSet &) { sqlcompany_AfterClose(); };
    // The company window saves the record through this dataset: its new
    // name and motto go to the main window as soon as they are written.
    sqlcompany->AfterAutoApply = [this](kit::DataSet &) { sqlcompany_afterapplyupdate(); };
    // This statement covers all users; opensessiondatasets replaces it with one limited to the
    // user of the session.
    sqluser = query("sqluser", "SELECT id,name,description FROM users");
    lbUsers = new kit::LookupBuffer(QStringLiteral("lbUsers"), this);
    lbUsers->setDataSet(sqluser, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("description")});
    sqluserconfig = query("sqluserconfig", "");
    sqlcurrency = query("sqlcurrency", "select id, name, symbol from currencies\nwhere isactive=1 order by id");
    sqlcountry = query("sqlcountry", "select id, country from countries\nwhere isactive=1 order by id");
    lbCountry = new kit::LookupBuffer(QStringLiteral("lbCountry"), this);
    lbCountry->setDataSet(sqlcountry, {QStringLiteral("id"), QStringLiteral("country")});
    sqlreligy = query("sqlreligy", "select id, name from religions order by id");
    sqlreligy->setAutoApply(true);
    sqlreligy->setAutoCommitRetaining(true);
    sqlreligy->addIndex({QStringLiteral("name"), {QStringLiteral("name")}});
    lbReligion = new kit::LookupBuffer(QStringLiteral("lbReligion"), this);
    lbReligion->setDataSet(sqlreligy, {QStringLiteral("name"), QStringLiteral("id")});
    // readunits takes these columns by position: 0 unit, 1 quantity, 2 qtyfrom, 3 description.
    // Changing the select list means changing the reading there as well.
    sqlunits = query("sqlunits", "select unit,quantity,qtyfrom,description from units order by unit");
    sqlunits->setReadOnly(true);
    lbUnits = new kit::LookupBuffer(QStringLiteral("lbUnits"), this);
    lbUnits->setDataSet(sqlunits, {QStringLiteral("unit"), QStringLiteral("qtyfrom"), QStringLiteral("description"),
                                   QStringLiteral("quantity")});
    // The same columns in another order: rows with the same qtyfrom stand together, the largest
    // quantity first.
    sqlunit2 = query("sqlunit2", "select unit,quantity,qtyfrom,description from units order by qtyfrom,quantity desc");
    sqlunit2->setReadOnly(true);

    // The sales totals of the document being evaluated, by supplier, factory
    // and brand.
    const std::pair<kit::DataSet **, std::pair<const char *, const char *>> summaries[] = {
        {&sqlsuppliersummary, {"sqlsuppliersummary", "SupplierID"}},
        {&sqlFactorySummary, {"sqlFactorySummary", "FactoryID"}},
        {&sqlBrandSummary, {"sqlBrandSummary", "BrandID"}}};
    const char *sources[] = {"dsSupplierSummary", "dsFactorySummary", "dsBrandSummary"};
    // The tables live in memory and start open and empty. Entry i of both lists belongs together,
    // so sqlFactorySummary with its FactoryID column is offered to the rules as dsFactorySummary.
    for (int i = 0; i < 3; ++i) {
        auto *ds = new kit::DataSet(QString::fromLatin1(summaries[i].second.first), this);
        ds->addField(QString::fromLatin1(summaries[i].second.second), kit::FieldType::String, 30);
        ds->addField(QStringLiteral("SalesTotal"), kit::FieldType::Float);
        ds->open();
        *summaries[i].first = ds;
        // The vector owns the wrapper and the evaluators' source gets only its address. Each
        // wrapper is allocated on its own, so the address stays valid when the vector grows.
        summarysources_.push_back(std::make_unique<tdatasetsource>(QString::fromLatin1(sources[i]), ds));
        dsSalesSummary->adddatasource(summarysources_.back().get());
    }
}

// Fills the fixed choice lists that need no database table and makes the balance modules. It may
// run again: lists and modules that exist are left as they are, so their texts stay in the
// language of the first call.
void tfrmoptionsfo::frmoptionsfo_onloaded()
{
    struct tlist {
        kit::DataSet **dataset;
        const char *name;
        int namesize;
        std::vector<const char *> keys; // row i has id i
    };
    // The position of a key is its id, so the order may not change. The same text can have
    // different ids: str_percentdisc is 0 in sqlpaymentdisckind but 1 in sqlsalesruleskind, where
    // str_salesprice takes 0.
    const tlist lists[] = {
        {&sqlproducttype, "sqlproducttype", 30, {"str_inventory", "str_service", "str_package"}},
        {&sqlsex, "sqlsex", 9, {"str_male", "str_female"}},
        {&sqlcategory, "sqlcategory", 30, {"str_personal", "str_corporate"}},
        {&sqlCreditType, "sqlCreditType", 30, {"str_creditlimitnominal", "str_creditlimitcount"}},
        {&sqlsalesrulescat, "sqlsalesrulescat", 30, {"str_product", "str_transaction"}},
        {&sqlpaymentdisckind, "sqlpaymentdisckind", 30, {"str_percentdisc", "str_valuedisc"}},
        {&sqlsalesruleskind, "sqlsalesruleskind", 30, {"str_salesprice", "str_percentdisc", "str_valuedisc"}},
    };
    for (const tlist &l : lists) {
        if (*l.dataset)
            continue;
        auto *ds = new kit::DataSet(QString::fromLatin1(l.name), this);
        ds->addField(QStringLiteral("id"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("name"), kit::FieldType::String, l.namesize);
        ds->open();
        for (std::size_t i = 0; i < l.keys.size(); ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("id"))->setAsInteger(static_cast<qint64>(i));
            ds->fieldByName(QStringLiteral("name"))->setAsString(getstr(QString::fromLatin1(l.keys[i])));
            ds->post();
        }
        // Appending leaves the cursor on the last row; readers of the list start at the row with
        // id 0.
        ds->first();
        *l.dataset = ds;
    }
    // The module is shared by the program through a global pointer, and only the first window
    // makes it. That window becomes its parent, which is how the destructor knows whether it may
    // delete it.
    if (!dmcustomerbalancemo) {
        dmcustomerbalancemo = new tdmcustomerbalancemo(&wmysql, wtrans, this);
        dmcustomerbalancemo->dmcustomerbalancemo_oncreate();
    }
    if (!dmsupplierbalancemo) {
        dmsupplierbalancemo = new tdmsupplierbalancemo(&wmysql, wtrans, this);
        dmsupplierbalancemo->dmsupplierbalancemo_oncreate();
    }
}

// Needs sqlproducttype, so frmoptionsfo_onloaded must have run first. The other inputs may be
// absent: without an open company record or without the column, no picture is asked for.
QString tfrmoptionsfo::getproductsql(bool withwhere, bool byalias, bool joined)
{
    bool showpicture = false;
    if (sqlcompany && sqlcompany->active() && !sqlcompany->isEmpty())
        if (kit::Field *f = sqlcompany->findField(QStringLiteral("showpicturetransaction")))
            showpicture = f->asInteger() != 0;
    return ::getproductsql(wmysql, *sqlproducttype, showpicture, withwhere, byalias, joined);
}

// Builds the product query for document windows, narrowed to the product groups the user may see.
// It is empty while there is no connection or the product types have not been made.
QString tfrmoptionsfo::documentproductsql(bool joined)
{
    if (!wmysql.connected() || !sqlproducttype)
        return {};
    const bool alias = wusealias && wusealias->isChecked();
    QString sql = getproductsql(true, alias, joined);
    // The right holds a text such as "10; 20;": empty parts are dropped and the blanks trimmed,
    // which leaves 10 and 20. A user without a value for this right gets no restriction.
    const QStringList groups = getuserconfig(QStringLiteral("008001")).toString().split(u';', Qt::SkipEmptyParts);
    if (!groups.isEmpty()) {
        QStringList quoted;
        for (const QString &g : groups)
            quoted << QString::fromUtf8(wmysql.quotestatement(g.trimmed().toUtf8()));
        // The condition starts with "and", which fits only because getproductsql was called with
        // withwhere set. In the joined form the column needs the prefix a.
        sql += (joined ? QStringLiteral(" and a.productgroup in (") : QStringLiteral(" and productgroup in (")) +
               quoted.join(u',') + QStringLiteral(")");
    }
    return sql;
}

// Without an open company record, or for an unknown column, the result is an invalid value. For
// "currentdate" it comes from companycurrentdate_, and as a null value of type date when that is
// not valid.
QVariant tfrmoptionsfo::companyvalue(const QString &column) const
{
    if (!sqlcompany || !sqlcompany->active() || sqlcompany->isEmpty())
        return {};
    // The working date as it stands now: its dialog changes it after the
    // company record was read, and every window opened since takes it.
    if (column == QLatin1String("currentdate") && sqlcompany->findField(column))
        return companycurrentdate_.isValid() ? QVariant(companycurrentdate_) : QVariant(QMetaType(QMetaType::QDate));
    kit::Field *f = sqlcompany->findField(column);
    return f ? f->value() : QVariant();
}

// Works on the list that readunits filled at the last connect, without going to the database.
double tfrmoptionsfo::getunitratio(const QString &fromunit, const QString &tounit) const
{
    return ::getunitratio(units(), fromunit, tounit);
}

void tfrmoptionsfo::frmoptionsfo_oncreate()
{
    // The language and theme lists, in the order the folder search gives.
    filling_ = true;
    // The flag set above is needed here: the first item added to an empty box becomes current and
    // signals a change, which would run wlang_onchange and overwrite the language read from the
    // state file.
    const QDir langdir(kit::apppath() + QStringLiteral("lang"));
    for (const QFileInfo &fi : langdir.entryInfoList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name))
        wlang->addItem(fi.completeBaseName());
    // If the remembered language has no file, findText gives -1 and nothing is selected, but
    // language_ keeps its name. The theme box below behaves the same way.
    wlang->setCurrentIndex(wlang->findText(language_));
    const QDir themedir(kit::apppath() + QStringLiteral("themes"));
    for (const QFileInfo &fi : themedir.entryInfoList({QStringLiteral("*.thm")}, QDir::Files, QDir::Name))
        wskin->addItem(fi.completeBaseName(), fi.completeBaseName());
    wskin->setCurrentIndex(wskin->findData(skin_));
    filling_ = false;
    // Uses the object names given in the constructor, so each evaluator gets the variables of its
    // own kind of rule.
    for (rules::tkelvoevaluator *e : {wsalesdiscrules, wpaymentdiscrules, wsalesproductrewardrules,
                                      wsalespointrewardrules, wsalesmancommrules, wservicedoercommrules})
        declarerulevariables(*e, e->objectName());
}

// Sets the window's texts from the loaded language. OK and Cancel are not in the table: their
// captions come from the shared actions, which are translated first and pass the change on through
// bindbutton.
void tfrmoptionsfo::updatelang()
{
    tdockform::updatelang();
    actions_->updatelang();
    const std::pair<QWidget *, const char *> pages[] = {
        {wgeneral, "lbl_general"}, {wformat, "lbl_format"}, {wexternal, "lbl_external"}, {wanimation, "lbl_animation"}};
    // Pages are found by widget and not by position, so reordering the tabs does not mix up their
    // titles.
    for (const auto &[page, key] : pages)
        tpagecontrol->setTabText(tpagecontrol->indexOf(page), keytext(QString::fromLatin1(key)));
    // Buttons, boxes and labels by their language key.
    const std::pair<const char *, const char *> texts[] = {
        {"lblskinlist", "lbl_skinlist"},
        {"lbllanglist", "lbl_langlist"},
        {"wconfirmdelete", "lbl_confirmdelete"},
        {"wconfirmsave", "lbl_confirmsave"},
        {"wconfirmcancel", "lbl_confirmcancel"},
        {"wconfirmedit", "lbl_confirmedit"},
        {"wactionnew", "str_recnewaction"},
        {"wappendrecord", "lbl_appendrecord"},
        {"winsertrecord", "lbl_insertrecord"},
        {"wcursorserver", "lbl_cursorserver"},
        {"wrotatecol", "lbl_rotatecol"},
        {"lblrotatecol", "str_rotatecol"},
        {"winvisibledisabled", "lbl_invisibledisabled"},
        {"tgroupbox2", "str_invoicemode"},
        {"wstandard", "str_standard"},
        {"wgroupdetail", "str_groupdetail"},
        {"wgroupsn", "str_groupsn"},
        {"wusealias", "lbl_usealias"},
        {"btnopentheme", "lbl_loadtheme"},
        {"btntheme", "lbl_managetheme"},
        {"wfloat", "str_float"},
        {"wdate", "str_date"},
        {"wtime", "str_time"},
        {"lblwformdispreal", "lbl_formatdisplay"},
        {"lblwformeditreal", "lbl_formatedit"},
        {"lblwformdispdate", "lbl_formatdisplay"},
        {"lblwformeditdate", "lbl_formatedit"},
        {"lblwformdisptime", "lbl_formatdisplay"},
        {"lblwformedittime", "lbl_formatedit"},
        {"wslogan", "lbl_motto"},
        {"wcompanyname", "lbl_companyname"},
        {"wcustom", "lbl_customtext"},
        {"lblwanimtype", "lbl_animtype"},
        {"lblwfps", "lbl_fps"},
    };
    for (const auto &[name, key] : texts) {
        // Names such as "lblwformdispreal" are put together in buildwindow from "lbl" and the name
        // of the box beside the label. An entry whose widget does not exist is passed over.
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(name));
        if (!w)
            continue;
        const QString t = keytext(QString::fromLatin1(key));
        // One table serves three kinds of widget with different setters: check boxes, radio
        // buttons and push buttons are all QAbstractButton, while group boxes have a title.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(t);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(t);
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(t);
    }
}

void tfrmoptionsfo::changeshortcuts()
{
    // The list carries pointers to the live actions, so the editor works on them directly. Actions
    // without a definition or a group are not offered.
    QList<kit::ShortcutEditor::Item> items;
    for (QAction *a : actions_->actions()) {
        const tsharedactiondef *d = actions_->definition(a->objectName());
        if (d && d->group)
            items.append({QString::fromLatin1(d->group), QString::fromLatin1(d->displayname), a});
    }
    kit::ShortcutEditor editor(items, window());
    editor.setWindowTitle(getlabel(QStringLiteral("lbl_changeshortcut")));
    editor.setcolumntitles(getlabel(QStringLiteral("lbl_shortcutaction")), getlabel(QStringLiteral("lbl_shortcutkey")));
    if (editor.exec() == QDialog::Accepted) {
        actions_->updateshortcuthints();
        // Written at once, so that the new keys do not depend on the state file being saved when
        // the window is destroyed.
        tstatfile1->writeStat();
    }
}

// Takes the identifiers of four rights and turns what the user holds into one set of report
// actions. The order differs between the two functions: here save is second and preview last,
// while reportactionfromrights wants preview second and save last.
uint tfrmoptionsfo::reportactions(const char *design, const char *save, const char *print, const char *preview) const
{
    const auto on = [this](const char *id) { return userright(QString::fromLatin1(id)); };
    return kelvo::reportactionfromrights(on(design), on(preview), on(print), on(save));
}

QVariant tfrmoptionsfo::getuserconfig(const QString &id) const
{
    // A right the user has no value for reads as the empty value: false,
    // an empty text and 0 alike.
    const auto it = rights_.constFind(id);
    if (it == rights_.constEnd())
        return QVariant();
    // Values are stored as text, and the kind kept with them decides how they are read.
    const auto &[kind, value] = it.value();
    switch (kind) {
    case rightkind::boolean:
        // The match is exact: "True" gives true, while "true" or "1" gives false.
        return QVariant(value == QLatin1String("True"));
    case rightkind::text:
        return QVariant(value);
    case rightkind::integer: {
        // A stored value that is no whole number reads as 0.
        bool ok = false;
        // Blanks around the number are allowed: " 12 " gives 12, while "3.5" and an empty text
        // give 0.
        const int v = value.trimmed().toInt(&ok);
        return QVariant(ok ? v : 0);
    }
    }
    return QVariant();
}

void tfrmoptionsfo::setuserrights(const QHash<QString, std::pair<rightkind, QString>> &rights)
{
    // The new table replaces the old one whole, so no right of a previous user is left over.
    rights_ = rights;
}

void tfrmoptionsfo::clearuserrights()
{
    rights_.clear();
}

void tfrmoptionsfo::setcompany(const QString &name, const QString &motto)
{
    // Both values are stored before the caption is worked out, because optioncaption reads them.
    // Only when both are empty does the slogan appear.
    companyname_ = name;
    companymotto_ = motto;
    applycaption(name.isEmpty() && motto.isEmpty() ? productslogan() : optioncaption());
}

// Writes one row to the change log for the current user. It has to run before closesession, which
// clears currentuserid_.
void tfrmoptionsfo::writeauditrow(const QString &summary, int code)
{
    const LogRow row = makeLogRow(currentuserid_, summary, code);
    writeLogRow(row, [this](const QString &sql, const LogParams &params) {
        // The row arrives as a statement with named parameters. They are collected by name and
        // then written into the text, in keeping with the connection's setting that statements run
        // as text. The collection only has to live for this one call.
        kit::SqlParams values;
        for (const auto &[name, value] : params)
            values.add(name).setValue(value);
        const kit::ParsedSql parsed = kit::parseSqlParams(sql, &wmysql);
        wmysql.execute(kit::expandSqlParams(
            parsed, [&values](const QString &n) -> const kit::SqlParam * { return values.find(n); }, &wmysql,
            QStringLiteral("sqllog")));
    });
    // After a save the session is in a chained transaction: a row written
    // outside any save (the logout) is committed, or closing the
    // connection would drop it. Inside a save it goes with the save.
    if (!wmysql.openUnit())
        wtrans->commitRetaining();
}

// Ends the company session in an order that matters: the datasets close while the connection is
// still open, and the user id goes last.
void tfrmoptionsfo::closesession()
{
    for (kit::DataSet *ds : std::initializer_list<kit::DataSet *>{sqlcompany, sqluserconfig, sqluser, sqlreligy,
                                                                  sqlcurrency, sqlcountry})
        ds->close();
    wmysql.close();
    // Closing sqlcompany clears the names through its AfterClose handler too, but setcompany can
    // set them without that dataset being open, so they are cleared here in any case.
    companyname_.clear();
    companymotto_.clear();
    applycaption(productslogan());
    clearuserrights();
    companycurrentdate_ = QDate();
    currentuserid_.clear();
}

void tfrmoptionsfo::loadlanguage()
{
    // On a first start nothing is remembered yet, and the first language file found is taken. With
    // no files at all the name stays empty.
    if (language_.isEmpty()) {
        const QStringList files = languagefiles();
        if (!files.isEmpty())
            language_ = files.first();
    }
    // The program's slogan, shown while no company is open, is a text of
    // the language.
    const bool slogan = caption_ == productslogan();
    // Whether the slogan is shown had to be worked out before this step: once the language has
    // changed, productslogan answers in the new language and the old caption would no longer
    // match.
    try {
        changelanguage(language_);
        // Comes after changelanguage, because it asks the texts just loaded for their language.
        rules::setenginelanguage(tlangtexts::instance().textlanguage());
    } catch (const std::exception &e) {
        // The built-in texts are loaded before the warning, so the message itself has texts to
        // draw on. language_ keeps the chosen name even though its file failed.
        loadbuiltinlanguage();
        showmessagesound(getstr(QStringLiteral("str_langfilefailed")).arg(language_, QString::fromUtf8(e.what())),
                         getcaption(QStringLiteral("cap_warning")), 1);
    }
    updatelang();
    if (slogan)
        applycaption(productslogan());
}

// Copies the unit table into units_, which the unit conversions use. Closing first forces a fresh
// read when the query is already open.
void tfrmoptionsfo::readunits()
{
    units_.clear();
    sqlunits->close();
    sqlunits->open();
    for (int r = 0; r < sqlunits->recordCount(); ++r)
        units_.append({sqlunits->displayValue(r, 0).toString(), sqlunits->displayValue(r, 1).toDouble(),
                       sqlunits->displayValue(r, 2).toString(), sqlunits->displayValue(r, 3).toString()});
}

void tfrmoptionsfo::wmysql_onafterconnect()
{
    // utf8mb4 rather than the three-byte utf8, so that every character a
    // user types survives the round trip.
    // (The isolation level is set by the connection itself at each connect.)
    wmysql.executeDirect(QStringLiteral("SET NAMES utf8mb4"));
    // This is the server's own system database and not a company, so there are no units or
    // holidays to read.
    if (wmysql.DatabaseName == QLatin1String("mysql"))
        return;
    // The first statement that fails ends the whole block: without a units table, for example, the
    // holidays are not read either. The connection stays usable all the same.
    try {
        sqlunit2->close();
        sqlunit2->open();
        readunits();
        const std::pair<const char *, void (*)(double)> lists[] = {
            {"select date_format(adate,'%Y-%m-%d') from holidays order by adate", rules::addholiday},
            {"select date_format(adate,'%Y-%m-%d') from discountdays order by adate", rules::adddiscountday}};
        // Both lists go the same way: each date is fetched as year-month-day text and passed to
        // the function paired with the statement.
        for (const auto &[sql, add] : lists) {
            kit::tmysqlcursor cur(wmysql);
            cur.executeText(sql);
            if (!cur.hasResult())
                continue;
            cur.describe();
            while (cur.fetch()) {
                // A text that is no calendar date, such as 0000-00-00, or an empty one for a null
                // column, gives an invalid date and is skipped. Valid ones are stored as the day
                // number of their midnight.
                const QDate d = QDate::fromString(QString::fromUtf8(cur.columnText(0)), Qt::ISODate);
                if (d.isValid())
                    add(kit::dayNumberFromDateTime(QDateTime(d, QTime(0, 0))));
            }
        }
    } catch (const std::exception &) {
        // A company without these tables works without the lists.
    }
}

// Tries one reopening when the connection reports error 2006. The error counts as unhandled in
// every case, so the statement that failed is not repeated here.
void tfrmoptionsfo::wmysql_onconnecterror(const std::exception &, bool &handled)
{
    handled = false;
    // One reopening per failure: a server that stays away ends the attempt.
    if (wmysql.lasterror() != 2006 || reconnecting_)
        return;
    // The open below can fail and lead back into this handler; the flag makes that inner call
    // return at once instead of reconnecting without end.
    reconnecting_ = true;
    showmessagesound(QStringLiteral("Reconnecting..."), {}, 1);
    try {
        wmysql.close();
        wmysql.open();
    } catch (const std::exception &) {
        // The original failure is passed on by the connection.
    }
    reconnecting_ = false;
}

void tfrmoptionsfo::wmysql_onafterdisconnect()
{
    // Each connect appends to these two lists. Emptying them here keeps the days of one company
    // out of the next and prevents duplicates after a reconnect.
    rules::holidaylist().clear();
    rules::discountdaylist().clear();
}


void tfrmoptionsfo::buildwindow()
{
    auto *top = new QVBoxLayout(this);
    tpagecontrol = new QTabWidget;
    tpagecontrol->setObjectName(QStringLiteral("tpagecontrol"));
    top->addWidget(tpagecontrol, 1);
    // The name serves as object name and as a first tab title, which stands until updatelang puts
    // in the translated one. The order of the calls is the order of the tabs.
    auto page = [this](QWidget *&w, const char *name) {
        w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        tpagecontrol->addTab(w, QString::fromLatin1(name));
    };
    page(wgeneral, "wgeneral");
    page(wformat, "wformat");
    page(wexternal, "wexternal");
    page(wanimation, "wanimation");

    // General
    auto *g = new QHBoxLayout(wgeneral);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    g->addLayout(left, 1);
    g->addLayout(right, 1);
    auto *choosers = new QFormLayout;
    wskin = new QComboBox;
    wskin->setObjectName(QStringLiteral("wskin"));
    wlang = new QComboBox;
    wlang->setObjectName(QStringLiteral("wlang"));
    auto *skinrow = new QHBoxLayout;
    skinrow->addWidget(wskin, 1);
    btnopentheme = new QPushButton;
    btnopentheme->setObjectName(QStringLiteral("btnopentheme"));
    btntheme = new QPushButton;
    btntheme->setObjectName(QStringLiteral("btntheme"));
    skinrow->addWidget(btnopentheme);
    skinrow->addWidget(btntheme);
    auto *lblskin = new QLabel;
    lblskin->setObjectName(QStringLiteral("lblskinlist"));
    auto *lbllang = new QLabel;
    lbllang->setObjectName(QStringLiteral("lbllanglist"));
    lblskin->setBuddy(wskin);
    lbllang->setBuddy(wlang);
    choosers->addRow(lblskin, skinrow);
    choosers->addRow(lbllang, wlang);
    left->addLayout(choosers);
    wconfirmdelete = checkbox("wconfirmdelete", true);
    wconfirmsave = checkbox("wconfirmsave", true);
    wconfirmcancel = checkbox("wconfirmcancel", true);
    wconfirmedit = checkbox("wconfirmedit", false);
    for (QWidget *w : {wconfirmdelete, wconfirmsave, wconfirmcancel, wconfirmedit})
        left->addWidget(w);
    wactionnew = new QGroupBox;
    wactionnew->setObjectName(QStringLiteral("wactionnew"));
    auto *an = new QVBoxLayout(wactionnew);
    // Radio buttons exclude each other within one parent. Each set sits in its own group box, so a
    // choice here does not clear the invoice mode or the caption text.
    wappendrecord = radio("wappendrecord", true);
    winsertrecord = radio("winsertrecord", false);
    an->addWidget(wappendrecord);
    an->addWidget(winsertrecord);
    left->addWidget(wactionnew);
    wcursorserver = checkbox("wcursorserver", true);
    left->addWidget(wcursorserver);
    left->addStretch(1);
    wrotatecol = checkbox("wrotatecol", false);
    lblrotatecol = new QLabel;
    lblrotatecol->setObjectName(QStringLiteral("lblrotatecol"));
    lblrotatecol->setWordWrap(true);
    winvisibledisabledbox = checkbox("winvisibledisabled", true);
    right->addWidget(wrotatecol);
    right->addWidget(lblrotatecol);
    right->addWidget(winvisibledisabledbox);
    tgroupbox2 = new QGroupBox;
    tgroupbox2->setObjectName(QStringLiteral("tgroupbox2"));
    auto *im = new QVBoxLayout(tgroupbox2);
    wstandard = radio("wstandard", true);
    wgroupdetail = radio("wgroupdetail", false);
    wgroupsn = radio("wgroupsn", false);
    for (QWidget *w : {wstandard, wgroupdetail, wgroupsn})
        im->addWidget(w);
    right->addWidget(tgroupbox2);
    wusealias = checkbox("wusealias", false);
    passwordexit = checkbox("passwordexit", true);
    // The text is set here because this box has no entry in the table of updatelang.
    passwordexit->setText(QStringLiteral("Password to close the product search"));
    right->addWidget(wusealias);
    right->addWidget(passwordexit);
    right->addStretch(1);

    // Formats
    auto *f = new QVBoxLayout(wformat);
    // Derives the names of the two labels from the boxes, so these must be made and named first.
    // For wformdispreal the label becomes lblwformdispreal, the name updatelang looks for.
    auto group = [f](QGroupBox *&box, const char *name, QComboBox *disp, QComboBox *edit) {
        box = new QGroupBox;
        box->setObjectName(QString::fromLatin1(name));
        auto *form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        auto *ld = new QLabel;
        ld->setObjectName(QStringLiteral("lbl") + disp->objectName());
        auto *le = new QLabel;
        le->setObjectName(QStringLiteral("lbl") + edit->objectName());
        form->addRow(ld, disp);
        form->addRow(le, edit);
        f->addWidget(box);
    };
    // A default object supplies the starting formats, which hold until the state file brings
    // others.
    const toptionformats first;
    wformdispreal = formatbox("wformdispreal", offereddisprealformats(), first.dispreal);
    wformeditreal = formatbox("wformeditreal", offerededitrealformats(), first.editreal);
    wformdispdate = formatbox("wformdispdate", offereddispdateformats(), first.dispdate);
    wformeditdate = formatbox("wformeditdate", offerededitdateformats(), first.editdate);
    wformdisptime = formatbox("wformdisptime", offeredtimeformats(), first.disptime);
    wformedittime = formatbox("wformedittime", offeredtimeformats(), first.edittime);
    group(wfloat, "wfloat", wformdispreal, wformeditreal);
    group(wdate, "wdate", wformdispdate, wformeditdate);
    group(wtime, "wtime", wformdisptime, wformedittime);
    f->addStretch(1);

    // External tools
    auto *x = new QVBoxLayout(wexternal);
    wtools = new QTableWidget(0, 5);
    wtools->setObjectName(QStringLiteral("wtools"));
    QStringList titles;
    for (const char *t : toolcolumns)
        titles << QString::fromLatin1(t);
    wtools->setHorizontalHeaderLabels(titles);
    wtools->horizontalHeader()->setStretchLastSection(true);
    wtools->setColumnWidth(1, 220);
    wtools->setColumnWidth(2, 160);
    x->addWidget(wtools);
    // Gives the grid its one empty row. It is done before the signal below is connected.
    settoolrows({});
    // The grid always ends with an empty row; typing into it adds a tool.
    connect(wtools, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // A row is added only when text is entered in one of the first three columns of the last
        // row. Switching a check box or emptying a cell does not count.
        if (filling_ || item->row() != wtools->rowCount() - 1 || item->column() > 2 || item->text().isEmpty())
            return;
        // Only a row is added: the cell being edited and the one Tab moves
        // to stay as they are.
        filling_ = true;
        // Filling the new row's cells signals changes too; the flag around this call keeps them
        // from coming back into this handler.
        appendtoolrow(ttoolrow{});
        filling_ = false;
    });

    // Caption animation
    auto *a = new QVBoxLayout(wanimation);
    auto *captionbox = new QGroupBox(QStringLiteral("Caption text"));
    captionbox->setObjectName(QStringLiteral("tgroupbox1"));
    auto *cb = new QGridLayout(captionbox);
    wslogan = radio("wslogan", true);
    wcompanyname = radio("wcompanyname", false);
    wcustom = radio("wcustom", false);
    wcustomtext = new QLineEdit;
    wcustomtext->setObjectName(QStringLiteral("wcustomtext"));
    cb->addWidget(wslogan, 0, 0);
    cb->addWidget(wcompanyname, 1, 0);
    cb->addWidget(wcustom, 2, 0);
    cb->addWidget(wcustomtext, 2, 1);
    a->addWidget(captionbox);
    auto *anim = new QFormLayout;
    anim->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    wanimtype = new QComboBox;
    wanimtype->setObjectName(QStringLiteral("wanimtype"));
    // The position in this list is the value passed to setslogananimtype: 0 is no animation, 1,
    // chosen below, comes from the left and 4 from the bottom.
    wanimtype->addItems({QStringLiteral("None"), QStringLiteral("From Left"), QStringLiteral("From Right"),
                         QStringLiteral("From Up"), QStringLiteral("From Bottom")});
    wanimtype->setCurrentIndex(1);
    wfps = new QSpinBox;
    wfps->setObjectName(QStringLiteral("wfps"));
    // The same limits as in setfps and fpsintervalus; all three have to change together.
    wfps->setRange(1, 100);
    wfps->setValue(30);
    auto *lblanimtype = new QLabel;
    lblanimtype->setObjectName(QStringLiteral("lblwanimtype"));
    auto *lblfps = new QLabel;
    lblfps->setObjectName(QStringLiteral("lblwfps"));
    anim->addRow(lblanimtype, wanimtype);
    anim->addRow(lblfps, wfps);
    a->addLayout(anim);
    a->addStretch(1);

    // OK and Cancel follow the shared actions.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnok = new QPushButton;
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancel = new QPushButton;
    btncancel->setObjectName(QStringLiteral("btncancel"));
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    top->addLayout(buttons);
    // Gives a button the text, icon, tool tip and shortcut of a shared action. The key is limited
    // to this window and its children, and pressing it clicks the button, so mouse and keyboard
    // end in the same handler.
    auto bindbutton = [this](QPushButton *b, const char *shared) {
        auto *local = new QAction(b);
        bindsharedaction(local, actions_->action(QString::fromLatin1(shared)));
        local->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(local);
        auto follow = [b, local] {
            b->setText(local->text());
            b->setIcon(local->icon());
            b->setToolTip(local->toolTip());
        };
        // Run once by hand, since the action signals only later changes and the button would
        // otherwise start blank.
        follow();
        connect(local, &QAction::changed, b, follow);
        connect(local, &QAction::triggered, b, &QPushButton::click);
    };
    bindbutton(btnok, "actok");
    bindbutton(btncancel, "actclose");
    connect(btnok, &QPushButton::clicked, this, &tfrmoptionsfo::btnok_onexecute);
    connect(btncancel, &QPushButton::clicked, this, &tfrmoptionsfo::btncancel_onexecute);
    connect(btnopentheme, &QPushButton::clicked, this, &tfrmoptionsfo::btnopentheme_onexecute);
    connect(btntheme, &QPushButton::clicked, this, &tfrmoptionsfo::btntheme_onexecute);

    // Options that act at once.
    connect(wcursorserver, &QCheckBox::toggled, this, &tfrmoptionsfo::wcursorserver_ondataentered);
    // toggled also fires when a button goes off, so choosing another caption calls the handler of
    // the old choice as well; each handler therefore tests that its own button is on. The custom
    // text is applied when its editing ends.
    connect(wslogan, &QRadioButton::toggled, this, &tfrmoptionsfo::wslogan_ondataentered);
    connect(wcompanyname, &QRadioButton::toggled, this, &tfrmoptionsfo::wcompanyname_ondataentered);
    connect(wcustomtext, &QLineEdit::editingFinished, this, &tfrmoptionsfo::wcustomtext_ondataentered);
    connect(wfps, &QSpinBox::valueChanged, this, &tfrmoptionsfo::wfps_ondataentered);
    connect(wanimtype, &QComboBox::currentIndexChanged, this, &tfrmoptionsfo::wanimtype_ondataentered);
    // Only a choice by the user loads a language; filling the list or restoring the value does
    // not.
    connect(wlang, &QComboBox::currentTextChanged, this, [this] {
        if (!filling_)
            wlang_onchange();
    });
    // Picking a theme only remembers its name. It takes effect when btnopentheme_onexecute loads
    // it.
    connect(wskin, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!filling_)
            skin_ = t;
    });
}

// Registers what the state file has to store. The widgets must exist by now, and a new option
// needs an entry here to last beyond the session.
void tfrmoptionsfo::keepoptions()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             wconfirmdelete, wconfirmsave, wconfirmcancel, wconfirmedit, wappendrecord, winsertrecord,
             wcursorserver, wrotatecol, winvisibledisabledbox, wstandard, wgroupdetail, wgroupsn, wusealias,
             passwordexit, wformdispreal, wformeditreal, wformdispdate, wformeditdate, wformdisptime,
             wformedittime, wslogan, wcompanyname, wcustom, wcustomtext, wanimtype, wfps})
        tstatfile1->keep(w);
    // The two choosers are filled after the file has been read: their
    // values are kept as texts and chosen once the lists are there.
    tstatfile1->keep(
        QStringLiteral("language"),
        [this](const kit::StatSection &sec) { setlanguage(sec.readText(QStringLiteral("value"), language_)); },
        [this](kit::StatSection &sec) { sec.writeText(QStringLiteral("value"), language_); }, this);
    // Stored as a name for the same reason as the language. A file without the section's value
    // leaves skin_ unchanged.
    tstatfile1->keep(
        QStringLiteral("skintype"),
        [this](const kit::StatSection &sec) { setskin(sec.readText(QStringLiteral("value"), skin_)); },
        [this](kit::StatSection &sec) { sec.writeText(QStringLiteral("value"), skin_); }, this);
    tstatfile1->keep(
        QStringLiteral("wtools"),
        [this](const kit::StatSection &sec) {
            // The grid is stored by column, as five arrays in which position i describes the same
            // tool. The switches are numbers, and any value but 0 means on.
            QList<bool> hide, std;
            for (int v : sec.readIntArray(QStringLiteral("toolhide")))
                hide << (v != 0);
            for (int v : sec.readIntArray(QStringLiteral("toolstd")))
                std << (v != 0);
            settoolrows(toolrowsfromcolumns(sec.readTextArray(QStringLiteral("toolmenu")),
                                            sec.readTextArray(QStringLiteral("toolfile")),
                                            sec.readTextArray(QStringLiteral("toolparam")), hide, std));
        },
        [this](kit::StatSection &sec) {
            QStringList menu, file, param;
            QList<qint32> hide, std;
            // toolrows leaves out rows without a menu text, so the empty last row is not stored.
            // Each row adds one entry to all five lists, which keeps them equally long.
            for (const ttoolrow &r : toolrows()) {
                menu << r.toolmenu;
                file << r.toolfile;
                param << r.toolparam;
                hide << (r.toolhide ? 1 : 0);
                std << (r.toolstd ? 1 : 0);
            }
            sec.writeTextArray(QStringLiteral("toolmenu"), menu);
            sec.writeTextArray(QStringLiteral("toolfile"), file);
            sec.writeTextArray(QStringLiteral("toolparam"), param);
            sec.writeIntArray(QStringLiteral("toolhide"), hide);
            sec.writeIntArray(QStringLiteral("toolstd"), std);
        },
        this);
}

// Reads the tools back from the grid, which is their only store. A row whose menu text is empty is
// not a tool, even if its file or parameters are filled in.
std::vector<ttoolrow> tfrmoptionsfo::toolrows() const
{
    std::vector<ttoolrow> rows;
    auto text = [this](int r, int c) {
        const QTableWidgetItem *it = wtools->item(r, c);
        // A cell may have no item; it then reads as an empty text, and in the next helper as not
        // checked.
        return it ? it->text() : QString();
    };
    auto checked = [this](int r, int c) {
        const QTableWidgetItem *it = wtools->item(r, c);
        return it && it->checkState() == Qt::Checked;
    };
    for (int r = 0; r < wtools->rowCount(); ++r) {
        if (text(r, 0).isEmpty())
            continue;
        rows.push_back({text(r, 0), text(r, 1), text(r, 2), checked(r, 3), checked(r, 4)});
    }
    return rows;
}

void tfrmoptionsfo::settoolrows(const std::vector<ttoolrow> &rows)
{
    // Building the rows signals item changes that must not be taken for typing. The flag also
    // covers the empty row added last.
    filling_ = true;
    wtools->setRowCount(0);
    for (const ttoolrow &row : rows)
        appendtoolrow(row);
    // New rows start with both switches on.
    appendtoolrow(ttoolrow{});
    filling_ = false;
}

void tfrmoptionsfo::appendtoolrow(const ttoolrow &row)
{
    // The row count before the insert is the index of the new row.
    const int r = wtools->rowCount();
    wtools->insertRow(r);
    wtools->setItem(r, 0, new QTableWidgetItem(row.toolmenu));
    wtools->setItem(r, 1, new QTableWidgetItem(row.toolfile));
    wtools->setItem(r, 2, new QTableWidgetItem(row.toolparam));
    for (int c : {3, 4}) {
        auto *it = new QTableWidgetItem;
        // Without the editable flag these cells take no text, so the switch is their whole
        // content.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState((c == 3 ? row.toolhide : row.toolstd) ? Qt::Checked : Qt::Unchecked);
        wtools->setItem(r, c, it);
    }
}

// Reads the boxes at each call, so a format being typed counts at once and nothing has to be
// copied when OK is pressed.
toptionformats tfrmoptionsfo::formats() const
{
    toptionformats f;
    f.dispreal = wformdispreal->currentText();
    f.editreal = wformeditreal->currentText();
    f.dispdate = wformdispdate->currentText();
    f.editdate = wformeditdate->currentText();
    f.disptime = wformdisptime->currentText();
    f.edittime = wformedittime->currentText();
    return f;
}

void tfrmoptionsfo::updateformats(QWidget *widget)
{
    updatewidgetformats(widget, formats());
}

// Static, so the event filter can call it at any time, even when no options window exists; the
// widget is then left as it is.
void tfrmoptionsfo::skin_onafterupdate(QObject *, QWidget *widget)
{
    if (frmoptionsfo && widget)
        frmoptionsfo->updateformats(widget);
}

// The check box itself is the stored value, so code and user change the same thing and the state
// file keeps it.
bool tfrmoptionsfo::winvisibledisabled() const
{
    return winvisibledisabledbox->isChecked();
}

void tfrmoptionsfo::setwinvisibledisabled(bool on)
{
    winvisibledisabledbox->setChecked(on);
}

int tfrmoptionsfo::fps() const
{
    return wfps->value();
}

void tfrmoptionsfo::setfps(int fps)
{
    // Values outside the range are moved to the nearest limit: 0 becomes 1 and 250 becomes 100.
    wfps->setValue(qBound(1, fps, 100));
}

int tfrmoptionsfo::fpsintervalus(int fps)
{
    // Microseconds per frame, rounded: 30 frames give 33333 and 60 give 16667. Bounding the rate
    // first also rules out a division by zero, so 0 gives 1000000.
    return static_cast<int>(std::lround(1000000.0 / qBound(1, fps, 100)));
}

// Remembers a language without loading it; loadlanguage does that. The name is kept even when the
// list does not hold it yet, as during the reading of the state file, and frmoptionsfo_oncreate
// selects it later.
void tfrmoptionsfo::setlanguage(const QString &name)
{
    language_ = name;
    filling_ = true;
    wlang->setCurrentIndex(wlang->findText(name));
    filling_ = false;
}

void tfrmoptionsfo::wlang_onchange()
{
    // Stored first, because loadlanguage works from this member. It also renews the texts of this
    // window, so only the main window is left to update.
    language_ = wlang->currentText();
    loadlanguage();
    if (mainfo)
        mainfo->updatelang();
}

void tfrmoptionsfo::btnok_onexecute()
{
    // Nothing is collected from the widgets here, as the options are already in force. Refusing
    // the question leaves the window open.
    if (kit::okcancelbox(getstr(QStringLiteral("str_saveconfirm")), getcaption(QStringLiteral("cap_confirmation")),
                         window()) != QMessageBox::Ok)
        return;
    if (mainfo)
        mainfo->updatetools();
    kit::DockForm::closeform(kit::ModalResult::Ok);
}

void tfrmoptionsfo::btncancel_onexecute()
{
    // The options changed so far stay as they are.
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes, 6))
        kit::DockForm::closeform(kit::ModalResult::Cancel);
}

QString tfrmoptionsfo::themefile() const
{
    if (skin_.isEmpty())
        return {};
    // The name is put in lower case, so a theme shown as "Blue" is looked for as themes/blue.thm.
    return kit::apppath() + QStringLiteral("themes/") + skin_.toLower() + QStringLiteral(".thm");
}

void tfrmoptionsfo::btnopentheme_onexecute()
{
    // The revert step runs before loading, and also when no theme is chosen, so the new theme does
    // not build on the previous one. Both steps are optional callbacks, and the windows are
    // repainted at the end in any case.
    if (onrevertskin)
        onrevertskin();
    if (!skin_.isEmpty() && onloadtheme)
        onloadtheme(themefile());
    if (mainfo)
        mainfo->update();
    update();
}

// Works like setlanguage: the name is kept even if the list lacks it, and the theme itself is not
// loaded.
void tfrmoptionsfo::setskin(const QString &name)
{
    skin_ = name;
    filling_ = true;
    wskin->setCurrentIndex(wskin->findData(name));
    filling_ = false;
}

void tfrmoptionsfo::onclose()
{
    removewindowitem(windowvariable(QStringLiteral("frmoptionsfo")));
}

void tfrmoptionsfo::btntheme_onexecute()
{
    if (onmanagetheme)
        onmanagetheme();
}

void tfrmoptionsfo::changecursor(bool flag)
{
    wmysql.setWaitCursor(flag);
}

void tfrmoptionsfo::wcursorserver_ondataentered()
{
    changecursor(wcursorserver->isChecked());
}

// The cursor option is applied by hand because its check box signals only a change: a stored value
// equal to the one set at construction would otherwise never reach the connection.
void tfrmoptionsfo::frmoptionsfo_onstatafterread()
{
    hide();
    changecursor(wcursorserver->isChecked());
}

QString tfrmoptionsfo::getlasterrormessage() const
{
    return wmysql.lasterrortext();
}

bool tfrmoptionsfo::companyopen() const
{
    // Either sign is enough, because setcompany can supply a name while the company dataset is
    // closed.
    return sqlcompany->active() || !companyname_.isEmpty();
}

// Caption changes in this code go through here, so listeners to companychanged hear of each one.
// The signal is sent even when the text is the same.
void tfrmoptionsfo::applycaption(const QString &text)
{
    caption_ = text;
    emit companychanged();
}

void tfrmoptionsfo::wslogan_ondataentered()
{
    if (mainfo && companyopen() && wslogan->isChecked())
        applycaption(companymotto_);
}

void tfrmoptionsfo::wcompanyname_ondataentered()
{
    if (mainfo && companyopen() && wcompanyname->isChecked())
        applycaption(companyname_);
}

void tfrmoptionsfo::wcustomtext_ondataentered()
{
    if (mainfo && companyopen() && wcustom->isChecked())
        applycaption(wcustomtext->text());
}

// Gives the text for the chosen caption option. If none of the three buttons is on, the caption
// stays as it is.
QString tfrmoptionsfo::optioncaption() const
{
    if (wslogan->isChecked())
        return companymotto_;
    if (wcompanyname->isChecked())
        return companyname_;
    if (wcustom->isChecked())
        return wcustomtext->text();
    return caption_;
}

void tfrmoptionsfo::wfps_ondataentered()
{
    // The spin box counts frames per second while the main window takes the time between frames,
    // so a higher value gives a smaller number.
    if (mainfo)
        mainfo->setsloganintervalus(fpsintervalus(wfps->value()));
}

void tfrmoptionsfo::wanimtype_ondataentered()
{
    if (mainfo)
        mainfo->setslogananimtype(wanimtype->currentIndex());
}

// Opens the datasets of a company session for one user. The connection must be open, and the
// rights are not read here but come through setuserrights.
void tfrmoptionsfo::opensessiondatasets(const QString &userid)
{
    // The query may still be open with its earlier statement, so it is closed before the new one
    // is set. The id travels as a parameter and not as part of the text.
    sqluser->close();
    sqluser->setSql(QStringLiteral("SELECT id,name,description FROM users where id=:puserid"));
    sqluser->setParam(QStringLiteral("puserid"), userid);
    sqluser->open();
    sqlcompany->open();
    sqlcurrency->open();
    sqlcountry->open();
    sqlreligy->open();
}

void tfrmoptionsfo::sqlcompany_AfterOpen()
{
    // An empty company table leaves name, motto and date as they were; the caption is worked out
    // all the same.
    if (!sqlcompany->isEmpty()) {
        companyname_ = sqlcompany->fieldByName(QStringLiteral("name"))->asString();
        companymotto_ = sqlcompany->fieldByName(QStringLiteral("motto"))->asString();
        // This column may be absent, unlike name and motto, which are taken as given. The date is
        // only a starting value, as companyvalue explains.
        if (kit::Field *d = sqlcompany->findField(QStringLiteral("currentdate")))
            companycurrentdate_ = d->asDate();
    }
    applycaption(optioncaption());
}

void tfrmoptionsfo::sqlcompany_AfterClose()
{
    // Leaves the working date alone; closesession is what clears that.
    companyname_.clear();
    companymotto_.clear();
    applycaption(productslogan());
}

void tfrmoptionsfo::sqlcompany_afterapplyupdate()
{
    // Rereads name and motto from the record just saved. The working date is not taken again, so a
    // date chosen during the session survives a save of the company.
    if (sqlcompany->active() && !sqlcompany->isEmpty()) {
        companyname_ = sqlcompany->fieldByName(QStringLiteral("name"))->asString();
        companymotto_ = sqlcompany->fieldByName(QStringLiteral("motto"))->asString();
    }
    // Whatever the caption option: until the next opening it follows again.
    applycaption(companymotto_);
}

void tfrmoptionsfo::disablegenerallog()
{
    wmysql.setChangeLog(false);
}

void tfrmoptionsfo::enablegenerallog()
{
    // Off unless the company says otherwise: no open record, no such column or a 0 in it all leave
    // the log off. The call restores the company's setting and not the state from before
    // disablegenerallog.
    bool on = false;
    if (sqlcompany->active() && !sqlcompany->isEmpty())
        if (kit::Field *f = sqlcompany->findField(QStringLiteral("general_log")))
            on = f->asInteger() != 0;
    wmysql.setChangeLog(on);
}
