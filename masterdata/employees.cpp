// Employees, employee groups and each employee's salary components. The
// salary list follows the current employee half a second after it changes;
// it is read only for a user who may view salaries and written only by one
// who may edit them. Every salary row carries who created it and who last
// changed it.
#include "masterdata/employees.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "masterdata/parties.h"
#include "reporting/engine/kelvolookupbuffers.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace partycols;

// Defines the employee window as constant data and adds a salary grid below the employee list. The
// constructor only builds the salary queries, the grid and the link, while preparewindow() applies
// the user's rights and then opens what may be read. From then on the link carries the id of the
// current employee into the salary query, and handlers on that query fill in new rows and stamp
// every post. The group columns here are the four that the str_general band of employeegroups
// covers.
std::vector<tmastercolumn> groupcolumns()
{
    return {text("id", "str_id", 30), text("description", "str_description", 100),
            choice("parent", "str_subfrom", "sqllistheadergroup", false), check("isgroup", "str_group")};
}

// The bands in the employee definition count on this order: 3 identity columns at 0, 12 general
// ones from employeelevel at 3 to isactive at 14, 2 bank columns at 15 and 7 others from birthdate
// at 17 to the image at 23, 24 in all.
std::vector<tmastercolumn> employeecolumns()
{
    return {text("id", "str_id", 30),
            text("name", "str_name", 100),
            text("address", "str_address", 200),
            choice("employeelevel", "str_employeelevel", "sqlemployeelevel"),
            text("occupation", "str_occupation", 100),
            text("taxid", "str_taxid", 50),
            choice("taxtype", "str_tax", "sqltaxes"),
            text("telephone", "str_telephone", 50),
            text("faximile", "str_faximile", 50),
            text("mobilephone", "str_mobilephone", 50),
            text("email", "str_email", 100),
            button("website", "str_website", 100, tpartyframefo::website),
            choice("country", "str_country", "sqllistcountry"),
            number("creditlimit", "str_creditlimit"),
            check("isactive", "str_active"),
            text("bankaccount", "str_bankaccount", 30),
            text("bankname", "str_bankname", 30),
            date("birthdate", "str_birthdate"),
            choice("sex", "str_sex", "wsex"),
            choice("religion", "str_religion", "sqllistreligion"),
            choice("employeegroup", "str_group", "sqllistgroup"),
            date("registerdate", "str_registerdate"),
            date("activeuntil", "str_activeuntil"),
            image()};
}

// Adds two lists to the shared ones. Their names have to match those given to choice() in
// employeecolumns(), sqlemployeelevel and sqltaxes.
std::vector<tmasterlist> employeelists()
{
    std::vector<tmasterlist> l = lists("select id,description from employeegroup where isgroup=1 order by id",
                                       "select id,description from employeegroup where isgroup=0 order by id");
    l.push_back({"sqlemployeelevel", "select id,description from employeelevel order by id"});
    l.push_back({"sqltaxes", "select id,name,description from taxes order by id"});
    return l;
}

// Names no columns to carry over, unlike the customer groups. The name groupid is the parameter in
// the employee select.
const tmastergroup employeegroups{
    {"sqlemployeegroup", "employeegroup", "id",
     "select id,description,parent,isgroup,usercreate,useredit from employeegroup order by id",
     "str_listemployeegroup", groupcolumns(), "gridgroup", {{"str_general", 0, 4}}},
    "employeegroup", "groupid", "isgroup", 1, nullptr, true, "parent", 500000};

const tpartyrules employeerules{nullptr, "EMPLOYEE"};

// A new field has to go into both the select and employeecolumns(), and the bands after it have to
// move. The factory returns a window without a parent.
const tmasterdef employee{
    "tfrmemployeefo", "frmemployee", "cap_listofemployee", "report/ListOfEmployees", "printemployees",
    "sqlemployee_AfterPost", "024005", true, true,
    {"sqlemployee", "employee", "id",
     "select id,name,employeegroup,address,telephone,faximile,mobilephone,employeelevel,occupation,bankaccount,"
     "bankname,taxid,taxtype,religion,birthdate,sex,email,website,country,creditlimit,registerdate,activeuntil,"
     "isactive,usercreate,useredit,image from employee where employeegroup=:groupid order by id",
     "str_listemployee", employeecolumns(), "griddetail",
     {{"str_identity", 0, 3}, {"str_general", 3, 12}, {"str_bankaccount", 15, 2}, {"str_others", 17, 7}}},
    &employeegroups,
    employeelists(),
    choices(),
    []() -> tmasterframefo * { return new tfrmemployeefo; }};

// A missing field and a null one both give an empty text, so callers need no check of their own.
QString fieldtext(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

const tmasterdef &employeedef() { return employee; }

// Opens no query: rights and connection are looked at only in preparewindow(). Without the options
// window both queries are built with a null connection and transaction.
tfrmemployeefo::tfrmemployeefo(QWidget *parent) : tpartyframefo(employee, employeerules, parent)
{
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlsalarytype = new kit::SqlQuery(QStringLiteral("sqlsalarytype"), conn, trans, this);
    // Offers only components whose kind is not 0, in the grid as well as in the report's look-up
    // buffer.
    sqlsalarytype->setSql(QStringLiteral("select id,name from salaries where kind<>0 order by id"));
    sqlsalarytype->setReadOnly(true);
    lbSalaryType = new kit::LookupBuffer(QStringLiteral("lbSalaryType"), this);
    lbSalaryType->setDataSet(sqlsalarytype, {QStringLiteral("id"), QStringLiteral("name")});

    sqlsalaries = new kit::SqlQuery(QStringLiteral("sqlsalaries"), conn, trans, this);
    sqlsalaries->setSql(QStringLiteral("select * from employeesalaries where employeeid=:pid order by salaryid"));
    sqlsalaries->setParam(QStringLiteral("pid"), QString());
    sqlsalaries->setUpdateTable(QStringLiteral("employeesalaries"));
    // Rows are found again by transid, not by employee and component, so changing the component of
    // a row still updates that same row.
    sqlsalaries->setKeyFields(QStringLiteral("transid"));
    sqlsalaries->setAutoApply(true);
    sqlsalaries->setAutoCommitRetaining(true);
    // Takes the employee from the list itself and not from :pid, which can trail the list by half
    // a second. The value starts at 0 rather than null. Capturing this is sound because the window
    // owns the query.
    sqlsalaries->AfterInsert = [this](kit::DataSet &ds) {
        ds.fieldByName(QStringLiteral("employeeid"))->setValue(fieldtext(*detailquery(), "id"));
        ds.fieldByName(QStringLiteral("salaryvalue"))->setValue(0);
    };
    sqlsalaries->BeforePost = [](kit::DataSet &ds) {
        const kit::Field *salary = ds.findField(QStringLiteral("salaryid"));
        // A row without a component is not saved, and no message is shown.
        if (!salary || salary->isNull())
            kit::abortAction();
        // Who created a row and who changed it last: every change is stamped.
        const QString user = frmoptionsfo ? frmoptionsfo->currentuserid() : QString();
        // If user A adds a row and user B changes it, usercreate stays A and useredit becomes B;
        // on a new row useredit is cleared, as nobody has changed it yet.
        if (ds.state() == kit::DataSetState::Insert) {
            ds.fieldByName(QStringLiteral("usercreate"))->setValue(user);
            ds.fieldByName(QStringLiteral("useredit"))->setValue(QString());
        } else
            ds.fieldByName(QStringLiteral("useredit"))->setValue(user);
    };

    wpayroll = new kit::DbGrid(this);
    wpayroll->setObjectName(QStringLiteral("wpayroll"));
    // The row stores the id of the component while the cell shows its text from sqlsalarytype.
    kit::GridColumn component;
    component.field = QStringLiteral("salaryid");
    component.kind = kit::GridColumnKind::Lookup;
    component.lookup = sqlsalarytype;
    component.showlookuptext = true;
    kit::GridColumn value;
    value.field = QStringLiteral("salaryvalue");
    value.kind = kit::GridColumnKind::Real;
    // The component is column 0 and the value column 1; updatelang() sets the titles by these
    // numbers.
    wpayroll->setDataSet(sqlsalaries, {component, value});
    wpayroll->horizontalHeader()->setStretchLastSection(true);
    wpayrolltitle = new QLabel(this);
    wpayrolltitle->setObjectName(QStringLiteral("wpayrolltitle"));
    wpayrolltitle->setAlignment(Qt::AlignCenter);
    // Under the employee grid, in its column, so it follows its width.
    if (auto *column = qobject_cast<QVBoxLayout *>(wgrid->parentWidget()->layout())) {
        // The title is added before the grid, so it stands above it.
        column->addWidget(wpayrolltitle);
        column->addWidget(wpayroll);
    }

    // Gets its source here but no destination, because whether salaries may be read is decided in
    // preparewindow().
    tfieldparamlink2 = new kit::FieldParamLink(this);
    tfieldparamlink2->setObjectName(QStringLiteral("tfieldparamlink2"));
    tfieldparamlink2->setSource(detailquery(), QStringLiteral("id"));
    // 500000 microseconds are half a second, so moving quickly through the employees does not run
    // the salary query for each one passed.
    tfieldparamlink2->setDelayUs(500000);
}

void tfrmemployeefo::preparewindow()
{
    // The shared party set-up runs first, and the salary part builds on it.
    tpartyframefo::preparewindow();
    // Two separate rights; without the options window both count as not granted.
    const bool view = frmoptionsfo && frmoptionsfo->userright(QStringLiteral("060003"));
    const bool edit = frmoptionsfo && frmoptionsfo->userright(QStringLiteral("060004"));
    wpayroll->setEditable(edit);
    // The components are typed into the grid: new rows by Insert, Down past
    // the last row or Ctrl+Insert, removed by Ctrl+Delete.
    wpayroll->setRowOptions({.inserting = edit, .deleting = edit, .autofirstrow = false, .autoappend = edit});
    // Blocks changes in the query as well as in the grid, so code that writes to the query
    // directly is held to the same right.
    sqlsalaries->setReadOnly(!edit);
    // Stands after the editing limits, so they apply even when there is no connection and nothing
    // is opened.
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    // Opened ahead of the salaries so that the component names are there when the rows are shown.
    sqlsalarytype->open();
    // Without the view right the salaries are neither read nor shown.
    if (view) {
        // The destination is set before opening, so the link already feeds :pid when the salary
        // query becomes active.
        tfieldparamlink2->setDestination(sqlsalaries, QStringLiteral("pid"));
        sqlsalaries->open();
    } else {
        // Unhooks the link, so a change of employee no longer reaches the salary query, and
        // closing drops rows that may have been loaded earlier.
        tfieldparamlink2->setDestination(nullptr, QString());
        sqlsalaries->close();
    }
}

// Without the view right sqlsalaries is closed, so the report receives a data set without rows.
// The buffer lets it turn a salaryid into the component's name.
void tfrmemployeefo::addreportsources(const std::function<void(const QString &, kit::DataSet *)> &add,
                                      kelvo::tkelvolookupbuffers &buffers)
{
    add(QStringLiteral("dsSalaries"), sqlsalaries);
    buffers.add(lbSalaryType);
}

// The base class translates its own parts; the salary title and the two grid headings exist only
// in this window and are set here.
void tfrmemployeefo::updatelang()
{
    tpartyframefo::updatelang();
    if (!wpayroll)
        return;
    wpayrolltitle->setText(getstr(QStringLiteral("str_salarydetail")));
    wpayroll->setColumnTitle(0, getstr(QStringLiteral("str_description")));
    wpayroll->setColumnTitle(1, getstr(QStringLiteral("str_value")));
}
