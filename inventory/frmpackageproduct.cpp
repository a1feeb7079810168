/*
 * Extends a generic master window, which lists the packages, with a grid of the selected package's
 * components. Moving to another package reopens the component query for its id; a component typed
 * or picked is looked up in the product table, which fills in name, unit and cost. Each stored
 * component change then runs the reverse path: totals are added up, the package's cost is
 * recomputed and committed, and the package list is refreshed. Two members keep these paths apart:
 * openedfor_ holds the package whose components are open, and refreshing_ stops that refresh from
 * reopening them.
 */
#include "inventory/frmpackageproduct.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/packageproduct.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/dialogs.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using K = tcolkind;

// Positions matter here, because updatelang() and the column bands address columns by number: 0 to
// 4 general, 5 to 11 the sales prices, 12 the discount, 13 to 18 three pairs of minimum quantity
// and price. A column inserted in between shifts them all.
std::vector<tmastercolumn> packagecolumns()
{
    std::vector<tmastercolumn> c{{"id", "str_id", K::text, 30},
                                 {"name", "str_name", K::text, 100},
                                 {"description", "str_description", K::text, 200},
                                 {"defunit", "str_unit", K::text, 10},
                                 {"costprice", "str_costprice", K::real}};
    c[0].readonly = true;
    c[3].readonly = true;
    for (int i = 1; i <= 7; ++i) {
        static const char *const prices[] = {"salesprice1", "salesprice2", "salesprice3", "salesprice4",
                                             "salesprice5", "salesprice6", "salesprice7"};
        // The seven price columns share one title key; updatelang() adds the numbers 1 to 7
        // afterwards.
        c.push_back({prices[i - 1], "str_salesprice", K::real});
    }
    c.push_back({"salesdisc", "str_salesdisc", K::text, 50});
    for (const char *f : {"salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2", "salesdiscqty3",
                          "salesdiscprice3"})
        c.push_back({f, QByteArray(f).startsWith("salesdiscqty") ? "str_minqty" : "str_salesprice", K::real});
    return c;
}

// The definition is built on the first call and then lives as long as the program, so the window
// can be given a reference to it.
const tmasterdef &def()
{
    static const tmasterdef d = [] {
        tmasterdef x{"tfrmpackageproductfo", "frmpackageproduct", "cap_sellingpackage", "report/PackageProduct",
                     "doprint", "sqlpackagedetail_AfterPost", "020021", true, false,
                     {"sqlpackage", "product", "id",
                      "select id,name,description,defunit,costprice,purchasedisc,purchasetax,netpurchase,"
                      "salesprice1,salesprice2,salesprice3,salesprice4,salesprice5,salesprice6,salesprice7,"
                      "salesdisc,salesdiscqty1,salesdiscprice1,salesdiscqty2,salesdiscprice2,salesdiscqty3,"
                      "salesdiscprice3,category,usercreate,useredit from product where category=2 order by id",
                      "str_listofpackage", packagecolumns(), "wgrid",
                      {{"str_general", 0, 5}, {"str_pricelevel2", 5, 8}, {"str_pricebyqty", 13, 6}},
                      {{"category", "2"}}},
                     nullptr, {}, {},
                     []() -> tmasterframefo * { return new tfrmpackageproductfo; }};
        return x;
    }();
    return d;
}

// A missing field and a null value both come back as an empty string, so callers test for
// emptiness only.
QString text(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

bool connected() { return frmoptionsfo && frmoptionsfo->wmysql.connected(); }

} // namespace

const tmasterdef &packageproductdef() { return def(); }

// The base class builds the package list from the definition; this constructor adds the component
// query, the product lookup, their event handlers and the lower panel. The lookup gets its SQL
// later, in preparewindow(), because it depends on the user's settings.
tfrmpackageproductfo::tfrmpackageproductfo(QWidget *parent) : tmasterframefo(packageproductdef(), parent)
{
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlpackagedetail = new kit::SqlQuery(QStringLiteral("sqlpackagedetail"), conn, trans, this);
    // The left join keeps a component in the list even when its product row no longer exists; it
    // then shows without a name or unit.
    sqlpackagedetail->setSql(QStringLiteral(
        "select a.transid,a.packageid,a.productid,b.name as productname,b.defunit,a.qty,a.cogs,a.subtotal,"
        "a.usercreate,a.useredit from productpackage a left join product b on b.id=a.productid "
        "where a.packageid=:pid order by a.productid"));
    sqlpackagedetail->setParam(QStringLiteral("pid"), QString());
    sqlpackagedetail->setUpdateTable(QStringLiteral("productpackage"));
    sqlpackagedetail->setKeyFields(QStringLiteral("transid"));
    // The joined name and unit are shown, never stored.
    sqlpackagedetail->setUpdateSql(QStringLiteral(
        "update productpackage set packageid=:packageid,productid=:productid,qty=:qty,cogs=:cogs,"
        "subtotal=:subtotal,usercreate=:usercreate,useredit=:useredit where transid=:old_transid"));
    sqlpackagedetail->setInsertSql(QStringLiteral(
        "insert into productpackage (packageid,productid,qty,cogs,subtotal,usercreate,useredit) values "
        "(:packageid,:productid,:qty,:cogs,:subtotal,:usercreate,:useredit)"));
    sqlpackagedetail->setDeleteSql(QStringLiteral("delete from productpackage where transid=:old_transid"));
    // Each posted component is sent and committed by itself. There is no save step for components,
    // which is why the package's cost has to follow at once in componentapplied().
    sqlpackagedetail->setAutoApply(true);
    sqlpackagedetail->setAutoCommitRetaining(true);

    sqlfindproduct = new kit::SqlQuery(QStringLiteral("sqlfindproduct"), conn, trans, this);
    sqlfindproduct->setReadOnly(true);

    sqlpackagedetail->BeforePost = [this](kit::DataSet &ds) {
        // A component without a product, or of no package, is never stored.
        if (text(ds, "productid").trimmed().isEmpty() || text(*sqlpackage(), "id").isEmpty())
            kit::abortAction();
        // The package id is taken from the package list's current row at posting time, so the
        // clerk never enters it.
        ds.fieldByName(QStringLiteral("packageid"))->setAsString(text(*sqlpackage(), "id"));
        const QString user = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
        // A changed row records who edited it and keeps its creator; a new row records its creator
        // and starts with an empty editor.
        if (ds.state() == kit::DataSetState::Edit)
            ds.fieldByName(QStringLiteral("useredit"))->setAsString(user);
        else {
            ds.fieldByName(QStringLiteral("usercreate"))->setAsString(user);
            ds.fieldByName(QStringLiteral("useredit"))->setAsString(QString());
        }
    };
    // After a stored insert, change or delete alike: a deleted component
    // lowers the package's cost at once.
    sqlpackagedetail->AfterAutoApply = [this](kit::DataSet &) { componentapplied(); };
    // The field handlers are attached on each open because the fields are made anew whenever
    // another package's components are read. Attached only once, they would be gone after the
    // first change of package.
    sqlpackagedetail->AfterOpen = [this](kit::DataSet &ds) {
        for (const char *f : {"qty", "cogs"})
            ds.fieldByName(QString::fromLatin1(f))->ondataentered = [this](kit::Field &) { subtotal(); };
        // A component leaves stock with each package sold: below zero it
        // would bring goods in and lower the package's cost.
        ds.fieldByName(QStringLiteral("qty"))->onsetvalue = [](kit::Field &, QVariant &value, bool &accept) {
            bool number = false;
            // Only a real number below zero is refused: -1 is turned down, 0 passes, and text that
            // is not a number is left to the field's own handling.
            const double qty = value.toDouble(&number);
            if (number && qty < 0) {
                showmessagesound(getstr(QStringLiteral("str_qtynegative")), {}, 1);
                accept = false;
            }
        };
        kit::Field *p = ds.fieldByName(QStringLiteral("productid"));
        // Works on a copy of the typed text, which the check may replace by the product's real id.
        // The copy goes back into the field only when it was accepted.
        p->onsetvalue = [this](kit::Field &, QVariant &value, bool &accept) {
            QString t = value.toString();
            accept = wproductid_onsetvalue(t);
            if (accept)
                value = t;
        };
        p->ondataentered = [this](kit::Field &) { wproductid_ondataentered(); };
        wproductpackage->focusFirstColumn(false);
        getsummary();
    };
    // Keeps the product lookup on the current component, which the report also reads as a source.
    // Comparing with the last parameter saves a query when the same product is already loaded.
    sqlpackagedetail->AfterScroll = [this](kit::DataSet &ds) {
        const QString id = text(ds, "productid");
        if (!id.isEmpty() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() != id)
            findproduct(id);
    };
    sqlpackage()->AfterScroll = [this](kit::DataSet &) { sqlpackage_AfterScroll(); };

    wproductpackage = new kit::DbGrid(this);
    wproductpackage->setObjectName(QStringLiteral("wproductpackage"));
    std::vector<kit::GridColumn> cols;
    // Returns a pointer into the vector, which is valid only until the next column is added. The
    // product column is therefore finished before the next call.
    auto col = [&cols](const char *field, kit::GridColumnKind kind) {
        kit::GridColumn g;
        g.field = QString::fromLatin1(field);
        g.kind = kind;
        g.sortable = false;
        cols.push_back(g);
        return &cols.back();
    };
    kit::GridColumn *product = col("productid", kit::GridColumnKind::Button);
    product->maxlength = 30;
    product->returnpicks = true;
    product->onbutton = [this](QString &value, bool &accepted) { pickproduct(*this, value, accepted); };
    col("productname", kit::GridColumnKind::Text);
    col("qty", kit::GridColumnKind::Real);
    col("defunit", kit::GridColumnKind::Text);
    col("cogs", kit::GridColumnKind::Real);
    col("subtotal", kit::GridColumnKind::Real);
    wproductpackage->setDataSet(sqlpackagedetail, std::move(cols));
    // Name, unit, cost and subtotal follow from the product and the quantity, so only columns 0
    // and 2, product and quantity, can be typed in.
    for (int c : {1, 3, 4, 5})
        wproductpackage->gridmodel().setColumnReadOnly(c, true);
    wproductpackage->horizontalHeader()->setStretchLastSection(true);
    connect(wproductpackage, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });
    // Routes the component grid's events through eventFilter(), which needs them for the F2 key.
    wproductpackage->installEventFilter(this);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("wcomponents"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    wpackagetitle = new QLabel(panel);
    wpackagetitle->setObjectName(QStringLiteral("wpackagetitle"));
    wpackagetitle->setAlignment(Qt::AlignCenter);
    pl->addWidget(wpackagetitle);
    pl->addWidget(wproductpackage, 1);
    auto *footer = new QHBoxLayout;
    wamtqty = new QLabel(panel);
    wamtqty->setObjectName(QStringLiteral("wamtqty"));
    wamttotal = new QLabel(panel);
    wamttotal->setObjectName(QStringLiteral("wamttotal"));
    footer->addStretch(1);
    footer->addWidget(wamtqty);
    footer->addSpacing(24);
    footer->addWidget(wamttotal);
    pl->addLayout(footer);
    // The base layout is turned to run from top to bottom, so that the component panel lands below
    // the package list.
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        box->setDirection(QBoxLayout::TopToBottom);
        box->addWidget(panel, 1);
    }
    tstatfile1->keep(wproductpackage);
    resize(860, 640);
}

// Completes the product lookup with the user's settings and opens the component grid for entry. It
// needs the connection, since both the settings and the quoting of the group list depend on it.
void tfrmpackageproductfo::preparewindow()
{
    if (!connected())
        return;
    QString sql = QStringLiteral("select id,name,defunit,costprice from product where isactive=1 and ");
    const bool alias = frmoptionsfo->wusealias && frmoptionsfo->wusealias->isChecked();
    // With aliases switched on, a product can be found by its own id or by its alias; otherwise
    // the id alone counts.
    sql += alias ? QStringLiteral("(id=:pid or aliasid=:pid)") : QStringLiteral("id=:pid");
    // The permitted product groups come as one text separated by semicolons, and empty parts are
    // dropped: "A;;B" gives two groups. An empty list adds no condition, so products of all groups
    // can then be found.
    const QStringList groups = frmoptionsfo->getuserconfig(QStringLiteral("008001"))
                                   .toString()
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!groups.isEmpty())
        sql += QStringLiteral(" and ") + kit::sqlinlist(&frmoptionsfo->wmysql, QStringLiteral("productgroup"), groups);
    // The comparison id<>:pid yields 0 for an exact id and 1 for an alias match, so the exact id
    // sorts first. If A1 is typed and is both the id of one product and the alias of B7, limit 1
    // keeps A1.
    sqlfindproduct->setSql(sql + QStringLiteral(" order by id<>:pid limit 1"));
    sqlfindproduct->setParam(QStringLiteral("pid"), QString());
    // The package right keeps the package list; the components stay the
    // clerk's to make up, each one stored writing the package's cost.
    sqlpackagedetail->setReadOnly(false);
    // Sets the grid editable explicitly, to match the query made writable just above; the package
    // list's own editing state is not touched.
    wproductpackage->setEditable(true);
    // Insert, Ctrl+Delete (asked first) and Down past the last row, as in
    // any grid: a row started and left with nothing typed goes.
    wproductpackage->setRowOptions({.inserting = true, .deleting = true, .autofirstrow = false, .autoappend = true});
    wproductpackage->confirmdelete = [] { return confirmdelete(); };
}

bool tfrmpackageproductfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wproductpackage && event->type() == QEvent::ShortcutOverride) {
        // F2 opens the cell's editor here, as in any grid: it is not the
        // bar's Edit of the package above
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
            // Accepting a ShortcutOverride event tells Qt to deliver the key to the grid as an
            // ordinary key press instead of triggering a shortcut. F2 with a modifier is not
            // caught.
            event->accept();
            return true;
        }
    }
    return tmasterframefo::eventFilter(watched, event);
}

// The base class sets the plain titles first, and the numbered ones then replace them, so the
// order of the calls matters. It can also be called while there is no component grid yet, and then
// stops after the base part.
void tfrmpackageproductfo::updatelang()
{
    tmasterframefo::updatelang();
    if (!wproductpackage)
        return;
    for (int i = 0; i < 7; ++i)
        wgrid->setColumnHeader(5 + i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    for (int i = 0; i < 3; ++i) {
        // Quantity and price alternate from column 13 on: for i = 2 the headers go to columns 17
        // and 18 and both carry the number 3.
        wgrid->setColumnHeader(13 + 2 * i, getstr(QStringLiteral("str_minqty")) + QStringLiteral(" %1").arg(i + 1));
        wgrid->setColumnHeader(14 + 2 * i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    }
    wpackagetitle->setText(getstr(QStringLiteral("str_packagedetail")));
    const char *titles[] = {"str_id", "str_name", "str_quantity", "str_unit", "str_cogs", "str_subtotal"};
    // the grid's own headers: the components' fields are made anew each time
    // another package's components are read, and would lose a field title
    for (int i = 0; i < 6; ++i)
        wproductpackage->setColumnHeader(i, getstr(QString::fromLatin1(titles[i])));
    // The footer texts contain translated words, so they have to be written again as well.
    getsummary();
}

// Opens the components of the package now selected. It does nothing during the refresh started by
// componentapplied(), nor when the same package is already open, so the position in the component
// grid is kept.
void tfrmpackageproductfo::sqlpackage_AfterScroll()
{
    if (refreshing_ || !sqlpackagedetail->connection() || !sqlpackagedetail->connection()->connected())
        return;
    const QString id = sqlpackage()->active() && !sqlpackage()->isEmpty() ? text(*sqlpackage(), "id") : QString();
    if (sqlpackagedetail->active() && id == openedfor_)
        return;
    // An unfinished component belongs to the package being left, so it is discarded before the
    // query is closed and reopened for the next one.
    if (sqlpackagedetail->editing())
        sqlpackagedetail->cancel();
    openedfor_ = id;
    sqlpackagedetail->close();
    sqlpackagedetail->setParam(QStringLiteral("pid"), id);
    sqlpackagedetail->open();
}

// Adds up quantity and subtotal by walking through the rows, with the grid's updates held off and
// the position restored afterwards. Rows of 2 for 30 and 1 for 12.5 show as 3.00 and 42.50. With
// no open query, both totals show as zero.
void tfrmpackageproductfo::getsummary()
{
    amtqty_ = amttotal_ = 0;
    if (sqlpackagedetail->active()) {
        const kit::Bookmark keep = sqlpackagedetail->bookmark();
        sqlpackagedetail->disableControls();
        for (sqlpackagedetail->first(); !sqlpackagedetail->eof(); sqlpackagedetail->next()) {
            amtqty_ += sqlpackagedetail->fieldByName(QStringLiteral("qty"))->asFloat();
            amttotal_ += sqlpackagedetail->fieldByName(QStringLiteral("subtotal"))->asFloat();
        }
        // The bookmark can be empty, as there may be no row to return to.
        if (keep)
            sqlpackagedetail->gotoBookmark(keep);
        sqlpackagedetail->enableControls();
    }
    wamtqty->setText(getstr(QStringLiteral("str_quantity")) + QStringLiteral(": ") + QString::number(amtqty_, 'f', 2));
    wamttotal->setText(getstr(QStringLiteral("str_subtotal")) + QStringLiteral(": ") +
                       QString::number(amttotal_, 'f', 2));
}

// Leaves the result, one row or none, in sqlfindproduct for the caller to inspect. Without a
// connection the earlier result stays in place, so callers also check that the query is active.
void tfrmpackageproductfo::findproduct(const QString &id)
{
    if (!connected())
        return;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), id);
    sqlfindproduct->open();
}

// Checks a typed product before the field takes it and replaces an alias with the product's id, so
// that productpackage stores ids. Blank input is accepted here, because the BeforePost handler
// keeps such a row from being stored.
bool tfrmpackageproductfo::wproductid_onsetvalue(QString &value)
{
    const QString typed = value.trimmed();
    if (typed.isEmpty())
        return true;
    findproduct(typed);
    if (sqlfindproduct->active() && !sqlfindproduct->isEmpty()) {
        value = text(*sqlfindproduct, "id");
        return true;
    }
    showmessagesound(typed + getstr(QStringLiteral("str_productnotfound")), {}, 1);
    return false;
}

// Fills the row from the product once the id has been accepted. Quantity goes back to 0 whenever
// the product changes, so it has to be entered again for the new product.
void tfrmpackageproductfo::wproductid_ondataentered()
{
    kit::DataSet &ds = *sqlpackagedetail;
    const QString id = text(ds, "productid");
    // After an alias was typed, the lookup's parameter still holds the alias while the field holds
    // the id, so the product is read once more by its id. For a typed id both are equal and no
    // query is needed.
    if (!id.isEmpty() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() != id)
        findproduct(id);
    const bool found = !id.isEmpty() && sqlfindproduct->active() && !sqlfindproduct->isEmpty();
    if (found) {
        ds.fieldByName(QStringLiteral("productname"))->setAsString(text(*sqlfindproduct, "name"));
        ds.fieldByName(QStringLiteral("defunit"))->setAsString(text(*sqlfindproduct, "defunit"));
        ds.fieldByName(QStringLiteral("qty"))->setValue(0.0);
        // The product's current cost is copied into the component row, which from then on keeps
        // its own figure.
        ds.fieldByName(QStringLiteral("cogs"))->setValue(sqlfindproduct->fieldByName(QStringLiteral("costprice"))->asFloat());
    } else {
        showmessagesound(id + getstr(QStringLiteral("str_productnotfound")), {}, 1);
        ds.fieldByName(QStringLiteral("productname"))->clear();
        ds.fieldByName(QStringLiteral("qty"))->setValue(0.0);
        ds.fieldByName(QStringLiteral("cogs"))->setValue(0.0);
    }
    // Called last, once quantity and cost are both set, so that the subtotal no longer reflects
    // the previous product.
    subtotal();
}

// Recomputes the line's subtotal, but only while the row is being inserted or edited and both
// figures are present; otherwise the stored value stays.
void tfrmpackageproductfo::subtotal()
{
    kit::DataSet &ds = *sqlpackagedetail;
    kit::Field *qty = ds.fieldByName(QStringLiteral("qty")), *cogs = ds.fieldByName(QStringLiteral("cogs"));
    if (!ds.editing() || qty->isNull() || cogs->isNull())
        return;
    ds.fieldByName(QStringLiteral("subtotal"))->setValue(componentsubtotal(qty->asFloat(), cogs->asFloat()));
}

// Called by the grid's button column. The finder writes the chosen id into value, and its result
// tells the grid whether to take it; with no finder, both stay untouched.
void tfrmpackageproductfo::pickproduct(tmasterframefo &, QString &value, bool &accepted)
{
    if (tfrmfindmasterfo *f = frmfindproductfo())
        accepted = f->findmaster(value);
}

void tfrmpackageproductfo::componentapplied()
{
    getsummary();
    // The package is taken from openedfor_ and not from the list's current row, because the
    // components just stored belong to the package they were opened for.
    const QString id = openedfor_;
    if (id.isEmpty() || !connected())
        return;
    // The package's cost is what its components now add up to, in one
    // committed step with the component's change.
    const tpackagecost cost =
        recomputepackagecost(frmoptionsfo->wmysql, frmoptionsfo->wtrans, id, frmoptionsfo->currentuserid());
    frmoptionsfo->wtrans->commitRetaining();
    kit::SqlQuery *q = sqlpackage();
    // A refresh would discard what the user has typed into the package row, so during an edit only
    // the two cost fields are updated, and only if that row is the same package.
    if (q->editing()) {
        // The package row being edited takes the new cost along, so that
        // its save does not write back the cost it was read with.
        if (text(*q, "id") == id) {
            if (kit::Field *f = q->findField(QStringLiteral("costprice")))
                f->setValue(cost.costprice);
            if (kit::Field *f = q->findField(QStringLiteral("netpurchase")))
                f->setValue(cost.netpurchase);
        }
        return;
    }
    // Refreshing and locating move the package list's current row, which would reopen the
    // components and lose the clerk's place. The flag blocks that, and the small guard object
    // clears it on leaving the function, even when the refresh throws.
    refreshing_ = true;
    struct Back {
        bool &flag;
        ~Back() { flag = false; }
    } back{refreshing_};
    q->refresh();
    // The refresh may leave the list on another row, so the package is looked up again by its id
    // while the flag is still set.
    q->locate(QStringLiteral("id"), id);
}

// Registers the datasets under the names a report template uses to address them. dsProductDetail
// is the lookup query, so it holds only the product last looked up, not one row for each
// component.
void tfrmpackageproductfo::addreportsources(const std::function<void(const QString &, kit::DataSet *)> &add,
                                            kelvo::tkelvolookupbuffers &)
{
    add(QStringLiteral("dsPackage"), sqlpackage());
    add(QStringLiteral("dsPackageDetail"), sqlpackagedetail);
    add(QStringLiteral("dsProductDetail"), sqlfindproduct);
}
