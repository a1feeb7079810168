#include "rental/rentalforms.h"

#include "rental/frmrenttrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "masterdata/masterforms.h"
#include "rental/engine/rentmasters.h"
#include "rental/engine/renttime.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

using K = tcolkind;

tmastercolumn choice(const char *field, const char *title, const char *list, bool showtext = true)
{
    tmastercolumn c{field, title, K::lookup};
    c.list = list;
    c.showtext = showtext;
    return c;
}

tmastercolumn button(const char *field, const char *title, int length,
                     void (*run)(tmasterframefo &, QString &, bool &))
{
    tmastercolumn c{field, title, K::button, length};
    c.onbutton = run;
    return c;
}

tmastercolumn real(const char *field, const char *title)
{
    return {field, title, K::real, 0, 0, 1e9};
}

tmastercolumn image() { return {"image", "str_image", K::image}; }

const std::vector<tmasterchoice> units{
    {0, "str_minute"}, {1, "str_hour"}, {2, "str_day"}, {3, "str_month"}, {4, "str_year"}};
const std::vector<tmasterchoice> roundings{{0, "str_noround"}, {1, "str_roundup"}, {2, "str_rounddown"}};

const tmasterdef statusdef{
    "tfrmrentproductstatusfo", "frmrentproductstatus", "cap_listofrentproductstatus", "report/RentProductStatus",
    "printrentproductstatus", "sqlrentproductstatus_AfterPost", "057002", false, true,
    {"sqlrentproductstatus", "rentproductstatus", "id",
     "select id,name,description,image,usercreate,useredit from rentproductstatus order by id",
     "str_listofrentproductstatus",
     {{"id", "str_id", K::integer}, {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 200}, image()},
     "wgrid"},
    nullptr,
    {},
    {},
    []() -> tmasterframefo * { return new tfrmrentproductstatusfo; }};

const tmastergroup groups{
    {"sqlrentproductgroup", "rentproductgroup", "id",
     "select id,name,description,mainunit,remainingunit,roundmethod,roundlimit,ignoreremainingtime,limitstart,"
     "limitend,multiplier,minimumdelay,acumpricechange,defcheckoutstatus,usercreate,useredit from rentproductgroup "
     "order by id",
     "str_listproductgroup",
     {{"id", "str_id", K::text, 30},
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 100},
      choice("mainunit", "str_mainunit", "wunits"),
      choice("remainingunit", "str_remainingunit", "wunits"),
      choice("roundmethod", "str_roundmethod", "wroundmethod"),
      real("roundlimit", "str_roundlimit"),
      {"ignoreremainingtime", "str_ignoreremaintime", K::check},
      {"limitstart", "str_limittimestart", K::text, 8},
      {"limitend", "str_limittimefinish", K::text, 8},
      real("multiplier", "str_multiplier"),
      real("minimumdelay", "str_minimumrent"),
      {"acumpricechange", "str_acumulatepricechange", K::check},
      choice("defcheckoutstatus", "str_defcheckoutstatus", "sqlstatus")},
     "gridgroup"},
    "groupid",
    "pgroupid",
    nullptr,
    -1,
    nullptr,
    false,
    nullptr,
    500000};

const tmasterdef productdef{
    "tfrmrentproductfo", "frmrentproduct", "cap_listofrentproduct", "report/ListOfRentProducts",
    "printrentproducts", "sqlrentproduct_AfterPost", "057004", true, true,
    {"sqlrentproduct", "rentproduct", "id",
     "select id,name,description,groupid,defcustomerid,defcustomerguide,status,productid,productmainunit,"
     "productremainingunit,execprogram,usercreate,useredit,image from rentproduct where groupid=:pgroupid order by id",
     "str_listproduct",
     {{"id", "str_id", K::text, 30},
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 100},
      choice("groupid", "str_group", "sqllistgroup"),
      button("defcustomerid", "str_defcustomer", 30, tfrmrentproductfo::pickcustomer),
      choice("defcustomerguide", "str_defcustomerguide", "sqlcustguide"),
      image(),
      choice("status", "str_status", "sqlstatus"),
      button("productid", "str_productid", 30, tfrmrentproductfo::pickservice),
      choice("productmainunit", "str_mainunit", "sqlunits", false),
      choice("productremainingunit", "str_remainingunit", "sqlunits", false),
      button("execprogram", "str_execprogram", 200, tfrmrentproductfo::testcommand)},
     "griddetail",
     {{"str_general", 0, 8}, {"str_productlink", 8, 3}, {"str_others", 11, 1}}},
    &groups,
    {{"sqllistgroup", "select id,name from rentproductgroup order by id"},
     {"sqlstatus", "select id,name from rentproductstatus order by id"},
     {"sqlcustguide", "select id,name from customerguide order by id"},
     // The unit group itself is a unit of the family (its own qtyfrom is empty).
     {"sqlunits", "select unit,description from units where (select groupunit from product where id=:pid and "
                  "groupunit<>'') in (qtyfrom,unit) order by unit"}},
    {{"wunits", units}, {"wroundmethod", roundings}},
    []() -> tmasterframefo * { return new tfrmrentproductfo; }};

int intof(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString textof(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

void setfield(kit::DataSet &ds, const char *name, const QVariant &v)
{
    if (kit::Field *f = ds.findField(QString::fromLatin1(name)))
        f->setValue(v);
}

// A current row: a stored one, or the new one being entered (a new row of
// an empty list leaves the list empty until it is posted).
bool hasrow(const kit::DataSet &ds) { return ds.active() && (ds.editing() || !ds.isEmpty()); }

void refuse(const char *key)
{
    showmessagesound(getstr(QString::fromLatin1(key)), getcaption(QStringLiteral("cap_warning")), 1);
}

} // namespace

const tmasterdef &rentproductstatusdef() { return statusdef; }
const tmasterdef &rentproductdef() { return productdef; }

const std::vector<const tmasterdef *> &rentaldefs()
{
    static const std::vector<const tmasterdef *> rows{&statusdef, &productdef};
    return rows;
}

void registerrentalforms()
{
    for (const tmasterdef *d : rentaldefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d] { return static_cast<tdockform *>(makemasterform(*d)); });
    registerrenttrans();
}

// ---- item states

tfrmrentproductstatusfo::tfrmrentproductstatusfo(QWidget *parent) : tmasterframefo(statusdef, parent) {}

void tfrmrentproductstatusfo::preparewindow()
{
    wnote = new QLabel(this);
    wnote->setObjectName(QStringLiteral("wnote"));
    wnote->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    wnote->setText(QStringLiteral(
        "Standar ID :\n0 : available\n1 : used\n2 : paused\n\nDon't delete or rename ID, you can modify name, "
        "description and image only. And you can add new status after ID 2, i.e: 3,4, etc."));
    wnote->setWordWrap(true);
    wnote->setMaximumWidth(220);
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addWidget(wnote);
}

void tfrmrentproductstatusfo::recordbeforedelete(tqvdbbutton &bar)
{
    tmasterframefo::recordbeforedelete(bar);
    kit::SqlQuery *q = detailquery();
    if (bar.abortaction || !q->active() || q->isEmpty())
        return;
    if (!rental::rentstatusdeleteallowed(intof(*q, "id"))) {
        refuse("str_rentstatusfixed");
        bar.abortaction = true;
    }
}

void tfrmrentproductstatusfo::checkbeforepost(kit::DataSet &ds)
{
    if (ds.state() != kit::DataSetState::Edit)
        return;
    const kit::Field *id = ds.findField(QStringLiteral("id"));
    if (!id)
        return;
    const QVariant was = id->oldValue();
    if (!was.isValid() || was.isNull())
        return;
    if (!rental::rentstatuschangeallowed(was.toInt(), id->isNull() ? -1 : id->asInteger())) {
        refuse("str_rentstatusfixed");
        kit::abortAction();
    }
}

// ---- groups and items

tfrmrentproductfo::tfrmrentproductfo(QWidget *parent) : tmasterframefo(productdef, parent)
{
    connect(groupquery(), &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        if (f && f->name().compare(QLatin1String("mainunit"), Qt::CaseInsensitive) == 0 && groupquery()->editing())
            wmainunit1_ondataentered();
    });
    connect(detailquery(), &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        if (f && f->name().compare(QLatin1String("productid"), Qt::CaseInsensitive) == 0)
            refreshunits();
    });
    connect(detailquery(), &kit::DataSet::currentRowChanged, this, [this](int) { refreshunits(); });
}

rental::tcommandstarter &tfrmrentproductfo::commandstarter()
{
    static rental::tcommandstarter starter;
    return starter;
}

std::function<QDateTime()> &tfrmrentproductfo::clock()
{
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

void tfrmrentproductfo::wmainunit1_ondataentered()
{
    kit::SqlQuery *g = groupquery();
    const int r = rental::remainingunitfor(intof(*g, "mainunit"), intof(*g, "remainingunit"));
    if (r != intof(*g, "remainingunit"))
        setfield(*g, "remainingunit", r);
}

void tfrmrentproductfo::refreshunits()
{
    kit::SqlQuery *u = listquery(QStringLiteral("sqlunits"));
    kit::SqlQuery *d = detailquery();
    if (!u || !u->connection() || !u->connection()->connected())
        return;
    const QString pid = hasrow(*d) ? textof(*d, "productid") : QString();
    if (u->active() && u->paramByName(QStringLiteral("pid")).value.toString() == pid)
        return;
    u->close();
    u->setParam(QStringLiteral("pid"), pid);
    u->open();
}

void tfrmrentproductfo::preparewindow()
{
    // The units of no product until an item is current.
    if (kit::SqlQuery *u = listquery(QStringLiteral("sqlunits")))
        u->setParam(QStringLiteral("pid"), QString());
}

void tfrmrentproductfo::newgroupdefaults(kit::DataSet &ds)
{
    setfield(ds, "mainunit", 0);
    setfield(ds, "remainingunit", 0);
    setfield(ds, "roundlimit", 0.0);
    setfield(ds, "roundmethod", 0);
    setfield(ds, "ignoreremainingtime", 0);
    setfield(ds, "limitstart", QTime(0, 0));
    setfield(ds, "limitend", QTime(23, 59));
    setfield(ds, "multiplier", 1.0);
    setfield(ds, "minimumdelay", 0.0);
    setfield(ds, "acumpricechange", 0);
    setfield(ds, "defcheckoutstatus", 2);
}

void tfrmrentproductfo::checkbeforepost(kit::DataSet &ds)
{
    // The columns that hold no null take their empty value when a cell was
    // left or made empty (a row is written whole when it is changed).
    if (&ds == groupquery()) {
        for (const char *name : {"mainunit", "remainingunit", "roundmethod", "ignoreremainingtime", "roundlimit",
                                 "minimumdelay", "acumpricechange", "defcheckoutstatus"})
            if (kit::Field *f = ds.findField(QString::fromLatin1(name)); f && f->isNull())
                f->setValue(0);
        if (kit::Field *f = ds.findField(QStringLiteral("multiplier")); f && f->isNull())
            f->setValue(1.0);
        return;
    }
    for (const char *name : {"groupid", "defcustomerid", "defcustomerguide", "productid", "productmainunit",
                             "productremainingunit"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(name)); f && f->isNull())
            f->setValue(QStringLiteral(""));
    if (kit::Field *f = ds.findField(QStringLiteral("status")); f && f->isNull())
        f->setValue(0);
    if (!detailquery()->connection() || !detailquery()->connection()->connected())
        return;
    kit::tmysqlconnection *conn = detailquery()->connection();
    const QString productid = textof(ds, "productid").trimmed();
    if (productid.isEmpty())
        return;
    if (!rental::rentserviceexists(conn, productid)) {
        showmessagesound(productid + getstr(QStringLiteral("str_productnotfound")),
                         getcaption(QStringLiteral("cap_warning")), 1);
        kit::abortAction();
    }
    for (const char *field : {"productmainunit", "productremainingunit"}) {
        const QString unit = textof(ds, field).trimmed();
        if (!unit.isEmpty() && !rental::rentunitallowed(conn, productid, unit)) {
            showmessagesound(unit + QStringLiteral(": ") + getstr(QStringLiteral("str_unitnotlisted")),
                             getcaption(QStringLiteral("cap_warning")), 1);
            kit::abortAction();
        }
    }
}

void tfrmrentproductfo::newdetaildefaults(kit::DataSet &ds) { setfield(ds, "status", 0); }

void tfrmrentproductfo::recordbeforedelete(tqvdbbutton &bar)
{
    tmasterframefo::recordbeforedelete(bar);
    if (bar.abortaction)
        return;
    if (&bar == wbuttonsgroup) {
        kit::SqlQuery *g = groupquery();
        if (!g->active() || g->isEmpty() || !g->connection() || !g->connection()->connected())
            return;
        if (rental::rentgroupholdsitems(g->connection(), textof(*g, "id"))) {
            refuse("str_rentgroupnotempty");
            bar.abortaction = true;
        }
        return;
    }
    kit::SqlQuery *d = detailquery();
    if (d->active() && !d->isEmpty() && !rental::rentitemdeleteallowed(intof(*d, "status"))) {
        refuse("str_rentproductbusy");
        bar.abortaction = true;
    }
}

void tfrmrentproductfo::pickcustomer(tmasterframefo &, QString &value, bool &accepted)
{
    const QString held = value;
    if (tfrmfindmasterfo *f = frmfindcustomerfo())
        accepted = f->findmaster(value) && value != held;
}

void tfrmrentproductfo::pickservice(tmasterframefo &, QString &value, bool &accepted)
{
    tfrmfindmasterfo *f = frmfindproductfo();
    if (!f)
        return;
    const QString held = value;
    // Only services bill a rent; the finder shows every kind again afterwards.
    f->setshowinventory(false);
    f->setshowpackage(false);
    f->setshowservice(true);
    struct Restore {
        tfrmfindmasterfo *f;
        ~Restore()
        {
            f->setshowinventory(true);
            f->setshowservice(true);
            f->setshowpackage(true);
        }
    } restore{f};
    accepted = f->findmaster(value) && value != held;
}

void tfrmrentproductfo::testcommand(tmasterframefo &window, QString &value, bool &accepted)
{
    accepted = false;
    if (value.trimmed().isEmpty())
        return;
    kit::SqlQuery *d = window.detailquery();
    const int status = hasrow(*d) ? intof(*d, "status") : 0;
    const QString productid = hasrow(*d) ? textof(*d, "productid") : QString();
    // A command that cannot start is left alone: the test shows nothing.
    rental::runitemcommand(value, rental::commandtestvalues(status, productid, clock()()), commandstarter());
}
