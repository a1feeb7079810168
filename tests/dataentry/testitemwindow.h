/*
 * Connects a button bar, a paged query, a grid and two edits into one working window. The bar
 * calls the window's handlers: a before-handler may refuse by setting abortaction, and the
 * handlers for saving and deleting then pass the data set and an audit callback to dbapplychanges.
 * The record query and the log query are built on the same transaction, so a record and its audit
 * row can stand or fall together. Refusals are collected as texts in a list instead of being
 * shown, which lets a test read them.
 */
#pragma once
// A small master-data window for the tests: a paged list of table
// `testitem` (id, code, name) with a grid, two data-aware edits, a column
// chooser and the button bar, its handlers written the way the program's
// master-data windows write theirs: rights checked in the before-handlers,
// the record validated before saving, the save and the delete written with
// an audit row under one guard.
#include "app/logtransactions.h"
#include "app/sharedactions.h"
#include "dataentry/dbbuttonhandler.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/dbsave.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/qvgridtools.h"
#include "app/messages.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/datasetmodel.h"
#include "kit/widgets/dbeditors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace ztest {

// The code is unique in the database, while the window itself only checks that it is not blank; a
// duplicate therefore shows up as a failing save.
inline const char *testitemtable()
{
    return "create table testitem (id int not null auto_increment primary key,"
           " code varchar(20) not null unique, name varchar(60) not null)";
}
// Apart from the generated id, the columns have defaults, so an insert may name just the ones it
// fills.
inline const char *testlogtable()
{
    return "create table logtransactions (id bigint not null auto_increment primary key,"
           " userid char(16) not null default '', summary varchar(200) default '',"
           " transtimestamp timestamp not null default current_timestamp,"
           " fromtransaction int not null default 0)";
}

class ttestitemwindow : public QWidget, public tdbbuttonhandler {
public:
    // Connection and transaction are borrowed and must outlive the window. The list is given
    // references to two of the queries, which works because they are declared, and so constructed,
    // before it. The count query gets no transaction, unlike the other two.
    ttestitemwindow(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, QWidget *parent = nullptr)
        : QWidget(parent), wtrans(transaction), sqlcount(QStringLiteral("sqlcount"), &connection),
          sqlitems(QStringLiteral("sqlitems"), &connection, &transaction),
          sqllog(QStringLiteral("sqllog"), &connection, &transaction), list(sqlcount, sqlitems)
    {
        setObjectName(QStringLiteral("frmtestitemfo"));
        sqlitems.setUpdateTable(QStringLiteral("testitem"));
        // Rows are identified by id, which leaves the code free to be edited.
        sqlitems.setKeyFields(QStringLiteral("id"));

        wgrid = new QTableView(this);
        wgrid->setObjectName(QStringLiteral("wgrid"));
        model.setDataSet(&sqlitems);
        wgrid->setModel(&model);
        wgrid->horizontalHeader()->setStretchLastSection(true);
        wgrid->verticalHeader()->hide();
        wgridtools = new tqvgridtools(this);
        wgridtools->setObjectName(QStringLiteral("wgridtools"));
        // Done after the grid has its model, since the chooser works on the grid's columns.
        wgridtools->setgrid(wgrid);
        wgridtools->setFixedWidth(110);
        wcode = new kit::DbLineEdit(this);
        wcode->setObjectName(QStringLiteral("wcode"));
        wcode->setField(&sqlitems, QStringLiteral("code"));
        wname = new kit::DbLineEdit(this);
        wname->setObjectName(QStringLiteral("wname"));
        wname->setField(&sqlitems, QStringLiteral("name"));

        wbuttons = new tqvdbbutton(this);
        wbuttons->setObjectName(QStringLiteral("wbuttons"));
        wbuttons->setsharedactions(&actions);
        wbuttons->setimagepos(ip_leftcenter);
        wbuttons->setbuttongap(2);
        wbuttons->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save,
                                     dbb_cancel, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                     dbb_exportimport, dbb_close});
        wbuttons->setpagevisible(true);
        wbuttons->setdbbuttonoptions(dbo(dbo_confirmdelete) | dbo(dbo_append) | dbo(dbo_confirmcancel));
        wbuttons->setrowperpage(100);
        wbuttons->setdatasource(&sqlitems);
        // From here on the bar reports to the overrides below, which use the queries and widgets
        // set up above.
        wbuttons->sethandler(this);
        wbuttons->setFixedWidth(130);

        auto *edits = new QHBoxLayout;
        edits->addWidget(new QLabel(QStringLiteral("Code"), this));
        edits->addWidget(wcode);
        edits->addWidget(new QLabel(QStringLiteral("Name"), this));
        edits->addWidget(wname, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(wgrid, 1);
        left->addLayout(edits);
        auto *top = new QHBoxLayout(this);
        top->addWidget(wgridtools);
        top->addLayout(left, 1);
        top->addWidget(wbuttons, 0, Qt::AlignTop);
        resize(640, 420);
    }

    // The rights of the user at this window.
    bool rightnew = true, rightedit = true, rightdelete = true;
    QString userid = QStringLiteral("tester");
    // What the window told the user.
    QStringList told;

    void beforeeditrecord(tqvdbbutton &bar) override
    {
        // The flag lives in the bar and may still be true from an earlier refusal, so it is
        // cleared before the check. The other before-handlers do the same.
        bar.abortaction = false;
        if (!rightedit) {
            told << QStringLiteral("no edit right");
            bar.abortaction = true;
        }
    }
    // Refuses differently from the other checks: it cancels the record in the data set and leaves
    // abortaction alone.
    void newrecord(tqvdbbutton &) override
    {
        if (!rightnew) {
            told << QStringLiteral("no new right");
            sqlitems.cancel();
        }
    }
    void recordbeforesave(tqvdbbutton &bar) override
    {
        bar.abortaction = false;
        // Trimming serves the check only: a code of blanks is refused, but one with blanks around
        // it is saved as typed.
        if (sqlitems.fieldByName(QStringLiteral("code"))->asString().trimmed().isEmpty() ||
            sqlitems.fieldByName(QStringLiteral("name"))->asString().trimmed().isEmpty()) {
            told << QStringLiteral("code and name are required");
            bar.abortaction = true;
        }
    }
    void recordsave(tqvdbbutton &bar) override
    {
        // Read before the changes are applied, so the audit text does not depend on the state of
        // the data set afterwards.
        const QString code = sqlitems.fieldByName(QStringLiteral("code"))->asString();
        // The callback writes the audit row as part of applying the changes; the counter goes up
        // only if dbapplychanges reports success.
        if (dbapplychanges(bar, wtrans, {&sqlitems}, [&] { audit(QStringLiteral("SAVE ITEM => ID:") + code); }))
            ++saves;
    }
    void recordbeforedelete(tqvdbbutton &bar) override
    {
        bar.abortaction = false;
        if (!rightdelete) {
            told << QStringLiteral("no delete right");
            bar.abortaction = true;
        }
        // Remembered while the record is still there, because recorddelete needs the code for its
        // audit text and does not read it from the data set.
        deleting = sqlitems.fieldByName(QStringLiteral("code"))->asString();
    }
    void recorddelete(tqvdbbutton &bar) override
    {
        // Unlike recordsave, this passes an explicit failure mode and ignores the result, so
        // deletes are not counted.
        dbapplychanges(
            bar, wtrans, {&sqlitems}, [&] { audit(QStringLiteral("DELETE ITEM => ID:") + deleting); },
            tdbsavefailure::discard);
    }
    // Both statements get the same where clause, so the total agrees with the rows that can be
    // paged through. Ordering by the unique id gives the pages a fixed sequence.
    void openrecordset(tqvdbbutton &bar) override
    {
        QString where;
        if (!namefilter.isEmpty())
            where = QStringLiteral(" where name like :pname");
        list.open(bar, QStringLiteral("select count(*) as total from testitem") + where,
                  QStringLiteral("select id, code, name from testitem") + where + QStringLiteral(" order by id"),
                  [this](kit::SqlQuery &q) {
                      // The parameter exists in the SQL only when there is a filter, so it is
                      // bound under the same condition.
                      if (!namefilter.isEmpty())
                          q.setParam(QStringLiteral("pname"), namefilter);
                  });
    }
    void changelimit(tqvdbbutton &bar) override { list.changelimit(bar); }
    void closeform(tqvdbbutton &) override { close(); }

    // A reference, not a copy: dbapplychanges works on the transaction that the caller handed in.
    kit::SqlTransaction &wtrans;
    kit::SqlQuery sqlcount, sqlitems, sqllog;
    tdbpagedlist list;
    kit::DataSetModel model;
    tsharedactions actions;
    // The widgets are created with this window as parent, so Qt deletes them and they need no
    // delete here.
    QTableView *wgrid = nullptr;
    tqvgridtools *wgridtools = nullptr;
    kit::DbLineEdit *wcode = nullptr, *wname = nullptr;
    tqvdbbutton *wbuttons = nullptr;
    // Used as a like pattern: A% lists the names beginning with A, while A without a wildcard
    // matches just that name.
    QString namefilter; // a condition of the list, bound as a parameter
    int saves = 0;

private:
    // Meant to run inside dbapplychanges. writeLogRow supplies the SQL and its parameters, and the
    // callback executes them on sqllog, whose transaction is the one being applied.
    void audit(const QString &summary)
    {
        writeLogRow(makeLogRow(userid, summary, logkind::masterdata), [this](const QString &sql, const LogParams &p) {
            sqllog.setSql(sql);
            for (const auto &[name, value] : p)
                sqllog.setParam(name, value);
            sqllog.execSql();
        });
    }
    // Set by recordbeforedelete and read by recorddelete, so the two must run in that order.
    QString deleting;
};

} // namespace ztest
