/*
 * Sets up the customer guide window: a definition row with its columns and joined select, the
 * statements that save such a row, and a lookup that fills in the customer's name. The shared
 * frame builds the window from the definition, and the constructor then adds the statements and
 * listens for changes of customerid in the detail query. The finder behind the cell's button hands
 * back no more than the id; the name comes from the lookup.
 */
#include "masterdata/guides.h"

#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/sqlquery.h"
#include "masterdata/parties.h"
#include "masterdata/partyframe.h"

namespace {

using namespace partycols;

// The function near the end makes makemasterform create this window's own class. A plain
// tmasterframefo would lack the save statements and the name lookup that the constructor below
// adds.
const tmasterdef guide{
    "tfrmcustomerguidefo", "frmcustomerguide", "cap_customerguide", "report/ListOfCustomerGuides",
    "printCustomerGuide", "sqlCustomerGuide_AfterPost", "058002", false, true,
    {"sqlCustomerGuide", "customerguide", "id",
     "select a.id,a.name,a.description,a.customerid,b.name as customername,a.image,a.usercreate,a.useredit "
     "from customerguide as a left join customer as b on b.id=a.customerid order by a.id",
     "str_customerguide",
     {text("id", "str_id", 30), text("name", "str_name", 50), text("description", "str_description", 100),
      button("customerid", "str_customerid", 30, tfrmcustomerguidefo::pickcustomer),
      text("customername", "str_customername", 100), image()},
     "wgrid"},
    nullptr,
    {},
    {},
    []() -> tmasterframefo * { return new tfrmcustomerguidefo; },
    nullptr,
    {},
    "a"}; // the joined customer has a name and an id too

} // namespace

const tmasterdef &customerguidedef() { return guide; }

tfrmcustomerguidefo::tfrmcustomerguidefo(QWidget *parent) : tmasterframefo(guide, parent)
{
    kit::SqlQuery *q = detailquery();
    // The join's customer name is shown, never stored. A row whose id was
    // changed is found by the id it had.
    q->setUpdateSql(QStringLiteral("update customerguide set id=:id,name=:name,description=:description,"
                                   "customerid=:customerid,image=:image,usercreate=:usercreate,useredit=:useredit "
                                   "where id=:old_id"));
    q->setInsertSql(QStringLiteral("insert into customerguide (id,name,description,customerid,image,usercreate,"
                                   "useredit) values (:id,:name,:description,:customerid,:image,:usercreate,"
                                   ":useredit)"));
    // The delete goes by the old id as well, so an id typed over but not yet saved does not turn
    // it on another row.
    q->setDeleteSql(QStringLiteral("delete from customerguide where id=:old_id"));

    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    sqlcustomer = new kit::SqlQuery(QStringLiteral("sqlcustomer"), conn, frmoptionsfo ? frmoptionsfo->wtrans : nullptr,
                                    this);
    sqlcustomer->setSql(QStringLiteral("select id,name,address,telephone,faximile,mobilephone from customer "
                                       "where isactive=true and id=:pid"));
    sqlcustomer->setParam(QStringLiteral("pid"), QString());
    sqlcustomer->setReadOnly(true);
    // Reacts while the row is being edited, not while rows are merely read. The test of the field
    // name also ends the round should filling customername fire the signal again.
    connect(q, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        if (f && f->name().compare(QLatin1String("customerid"), Qt::CaseInsensitive) == 0 && detailquery()->editing())
            wcustomerid_ondataentered(f->isNull() ? QString() : f->asString());
    });
}

void tfrmcustomerguidefo::wcustomerid_ondataentered(const QString &id)
{
    if (id.isEmpty() || !sqlcustomer->connection() || !sqlcustomer->connection()->connected())
        return;
    // Closed first, so that the open runs the select again with the new id.
    sqlcustomer->close();
    sqlcustomer->setParam(QStringLiteral("pid"), id);
    sqlcustomer->open();
    kit::Field *name = detailquery()->findField(QStringLiteral("customername"));
    if (!name)
        return;
    // The select finds active customers alone, so the id of an inactive one empties the name as an
    // unknown id does. The id itself stays in the row.
    if (sqlcustomer->isEmpty())
        name->clear();
    else
        name->setValue(sqlcustomer->fieldByName(QStringLiteral("name"))->asString());
}

void tfrmcustomerguidefo::pickcustomer(tmasterframefo &, QString &value, bool &accepted)
{
    // Without a finder window the value and accepted stay as the caller set them.
    if (tfrmfindmasterfo *f = frmfindcustomerfo())
        accepted = f->findmaster(value);
}
