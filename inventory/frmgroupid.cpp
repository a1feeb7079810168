/*
 * Defines the list window for group ids and fills in the names that belong to its five references.
 * A static definition describes the columns and the select, while the constructor adds the
 * statements that save a row and one look-up query per reference. When an id column changes during
 * editing, the dataset's signal leads to reference_ondataentered, which runs the matching look-up
 * and sets the name column beside it. The reference table, the look-up arrays and the numbers
 * given to pick all use the same order and must be changed together.
 */
#include "inventory/frmgroupid.h"

#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/sqlquery.h"

namespace {

using K = tcolkind;

// The five references: the id column, its name column, the table, the
// look-up query and the finder.
struct treference {
    const char *field, *namefield, *table, *query;
    tmasterfind finder;
};
// The position counts: entry 0 is used by pick<0> and by the first look-up query, and so on to 4.
// The field names must match the columns of the definition's select.
const treference references[] = {
    {"customerid", "customername", "customer", "sqlcustomer", tmasterfind::customer},
    {"supplierid", "suppliername", "supplier", "sqlsupplierid", tmasterfind::supplier},
    {"salesmanid", "salesmanname", "salesman", "sqlsalesmanid", tmasterfind::salesman},
    {"servicedoerid", "servicedoername", "servicedoer", "sqlservicedoerid", tmasterfind::servicedoer},
    {"employeeid", "employeename", "employee", "sqlemployeeid", tmasterfind::employee},
};

// A text column with the given length limit; ref and name below build on the same column type.
tmastercolumn col(const char *field, const char *key, int maxlength, bool sortable)
{
    tmastercolumn c{field, key, K::text, maxlength};
    c.sortable = sortable;
    return c;
}

// The handler is a plain function pointer, which carries no state. That is why pick is a static
// template whose number tells it which reference it serves.
tmastercolumn ref(const char *field, const char *key, void (*run)(tmasterframefo &, QString &, bool &), bool sortable)
{
    tmastercolumn c{field, key, K::button, 30};
    c.onbutton = run;
    c.returnpicks = true;
    c.sortable = sortable;
    return c;
}

// Read-only, because the name comes from the joined table and would have no place to be saved.
tmastercolumn name(const char *field, const char *key, bool sortable)
{
    tmastercolumn c = col(field, key, 100, sortable);
    c.readonly = true;
    return c;
}

// Left joins keep a group in the list when a reference is empty or its record is gone; the name is
// then null. The aliases, such as customername, are the names under which the columns and the
// reference table find these fields.
const tmasterdef groupid{
    "tfrmgroupidfo", "frmgroupid", "cap_groupid", "report/ListOfGroupIDs", "printgroupid", "sqlgroupid_AfterPost",
    "059002", false, true,
    {"sqlgroupid", "groupid", "id",
     "select a.id,a.name,a.customerid,b.name as customername,a.supplierid,c.name as suppliername,a.salesmanid,"
     "d.name as salesmanname,a.servicedoerid,e.name as servicedoername,a.employeeid,f.name as employeename,"
     "a.usercreate,a.useredit from groupid a left join customer b on b.id=a.customerid "
     "left join supplier c on c.id=a.supplierid left join salesman d on d.id=a.salesmanid "
     "left join servicedoer e on e.id=a.servicedoerid left join employee f on f.id=a.employeeid order by a.id",
     "str_groupid2",
     {col("id", "str_id", 30, true), col("name", "str_name", 100, true),
      ref("customerid", "str_customerid", tfrmgroupidfo::pick<0>, true), name("customername", "str_customername", true),
      ref("supplierid", "str_supplierid", tfrmgroupidfo::pick<1>, false),
      name("suppliername", "str_suppliername", true),
      ref("salesmanid", "str_salesmanid", tfrmgroupidfo::pick<2>, false),
      name("salesmanname", "str_salesmanname", false),
      ref("servicedoerid", "str_servicedoerid", tfrmgroupidfo::pick<3>, false),
      name("servicedoername", "str_servicedoername", false),
      ref("employeeid", "str_employeeid", tfrmgroupidfo::pick<4>, false),
      name("employeename", "str_employeename", false)},
     "wgrid"},
    nullptr,
    {},
    {},
    []() -> tmasterframefo * { return new tfrmgroupidfo; },
    nullptr,
    {},
    "a"}; // the joined tables have ids and names too

} // namespace

const tmasterdef &groupiddef() { return groupid; }

// Without a finder both value and accepted stay as the caller passed them, so nothing is picked.
template <int R>
void tfrmgroupidfo::pick(tmasterframefo &, QString &value, bool &accepted)
{
    if (tfrmfindmasterfo *f = masterfinder(references[R].finder))
        accepted = f->findmaster(value);
}
// The header only declares the template; these lines produce the five bodies that other source
// files can link to.
template void tfrmgroupidfo::pick<0>(tmasterframefo &, QString &, bool &);
template void tfrmgroupidfo::pick<1>(tmasterframefo &, QString &, bool &);
template void tfrmgroupidfo::pick<2>(tmasterframefo &, QString &, bool &);
template void tfrmgroupidfo::pick<3>(tmasterframefo &, QString &, bool &);
template void tfrmgroupidfo::pick<4>(tmasterframefo &, QString &, bool &);

tfrmgroupidfo::tfrmgroupidfo(QWidget *parent) : tmasterframefo(groupiddef(), parent)
{
    kit::SqlQuery *q = detailquery();
    // The names are shown, never stored. A row whose id was changed is
    // found by the id it had.
    // An empty reference is stored as the empty text its column requires.
    q->setUpdateSql(QStringLiteral("update groupid set id=:id,name=:name,customerid=coalesce(:customerid,''),"
                                   "supplierid=coalesce(:supplierid,''),salesmanid=coalesce(:salesmanid,''),"
                                   "servicedoerid=coalesce(:servicedoerid,''),employeeid=coalesce(:employeeid,''),"
                                   "usercreate=:usercreate,useredit=:useredit where id=:old_id"));
    q->setInsertSql(QStringLiteral("insert into groupid (id,name,customerid,supplierid,salesmanid,servicedoerid,"
                                   "employeeid,usercreate,useredit) values (:id,:name,coalesce(:customerid,''),"
                                   "coalesce(:supplierid,''),coalesce(:salesmanid,''),coalesce(:servicedoerid,''),"
                                   "coalesce(:employeeid,''),:usercreate,:useredit)"));
    q->setDeleteSql(QStringLiteral("delete from groupid where id=:old_id"));

    // Without the options window the look-up queries are still created, but with no connection;
    // reference_ondataentered tests for that before it opens one.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    // Pointers to the member pointers let the loop fill the five members by index, in the order of
    // the reference table.
    kit::SqlQuery **lookups[] = {&sqlcustomer, &sqlsupplierid, &sqlsalesmanid, &sqlservicedoerid, &sqlemployeeid};
    for (size_t i = 0; i < std::size(references); ++i) {
        auto *l = new kit::SqlQuery(QString::fromLatin1(references[i].query), conn, trans, this);
        // The condition on isactive means that the id of an inactive record gives no name,
        // although the list's own select, which joins without it, still shows that name for saved
        // rows.
        l->setSql(QStringLiteral("select id,name,address,telephone,faximile,mobilephone from ") +
                  QString::fromLatin1(references[i].table) + QStringLiteral(" where isactive=true and id=:pid"));
        l->setParam(QStringLiteral("pid"), QString());
        l->setReadOnly(true);
        *lookups[i] = l;
    }
    connect(q, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        // Values that change while no row is being edited are ignored, so loading data starts no
        // look-ups.
        if (!f || !detailquery()->editing())
            return;
        // A null id is passed on as empty text, which clears the name. A name column matches none
        // of these entries, so setting one from the handler leads to no further look-up.
        for (const treference &r : references)
            if (f->name().compare(QLatin1String(r.field), Qt::CaseInsensitive) == 0)
                reference_ondataentered(f->name(), f->isNull() ? QString() : f->asString());
    });
    // The id is kept without trailing blanks.
    q->AfterOpen = [prev = q->AfterOpen](kit::DataSet &ds) {
        // A handler that was already set runs first; replacing it without this call would lose its
        // work.
        if (prev)
            prev(ds);
        // The hook is set after opening, when the field can be found, and again each time the
        // query is opened.
        if (kit::Field *id = ds.findField(QStringLiteral("id")))
            id->onsetvalue = [](kit::Field &, QVariant &value, bool &) {
                // Only blanks at the end go: "G1  " becomes "G1", while " G1" keeps its leading
                // blank. A value of nothing but blanks becomes empty.
                QString t = value.toString();
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
                value = t;
            };
    };
}

// Finds the entry whose id column matches the field, ignoring case, and uses its index to choose
// the query. A field that is no reference falls through the loop without effect.
void tfrmgroupidfo::reference_ondataentered(const QString &field, const QString &id)
{
    for (size_t i = 0; i < std::size(references); ++i) {
        const treference &r = references[i];
        if (field.compare(QLatin1String(r.field), Qt::CaseInsensitive) != 0)
            continue;
        kit::Field *name = detailquery()->findField(QString::fromLatin1(r.namefield));
        kit::SqlQuery *const lookups[] = {sqlcustomer, sqlsupplierid, sqlsalesmanid, sqlservicedoerid, sqlemployeeid};
        kit::SqlQuery *l = lookups[i];
        if (!name || !l)
            return;
        // A reference emptied shows no name either (the name is only shown,
        // and would otherwise name a record the row no longer refers to).
        if (id.isEmpty()) {
            name->clear();
            return;
        }
        // Without a connection the name stays as it was, since nothing can be said about the new
        // id.
        if (!l->connection() || !l->connection()->connected())
            return;
        // The query is closed first so that opening it again runs it with the new id and does not
        // keep the previous record.
        l->close();
        l->setParam(QStringLiteral("pid"), id);
        l->open();
        // No row means an unknown or an inactive id. The name is emptied while the id remains in
        // the row.
        if (l->isEmpty())
            name->clear();
        else
            name->setValue(l->fieldByName(QStringLiteral("name"))->asString());
        return;
    }
}
