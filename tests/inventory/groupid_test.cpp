// The group-id window: a typed reference shows the name of the active
// record it names and keeps the id either way; the names are never stored;
// a group id may leave references empty; the id loses trailing blanks.
#include "inventory/frmgroupid.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"

#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class GroupIdDb : public ztest::MasterDbTest {};

TEST_F(GroupIdDb, ReferencesShowActiveNamesAndKeepTheirIds)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("set @mode=@@sql_mode");
    raw().exec("set sql_mode=''"); // columns without a default take the empty text
    raw().exec("insert into customer (id,name,isactive) values ('C1','Ann Buyer',1),('C2','Gone Buyer',0)");
    raw().exec("insert into supplier (id,name,isactive) values ('S1','Bob Seller',1)");
    raw().exec("insert into salesman (id,name,isactive) values ('M1','Cat Sales',1)");
    raw().exec("insert into servicedoer (id,name,isactive) values ('D1','Dan Fixer',1)");
    raw().exec("insert into employee (id,name,isactive) values ('E1','Eve Staff',1)");
    raw().exec("set sql_mode=@mode");
    raw().exec("set foreign_key_checks=1");
    std::unique_ptr<tfrmgroupidfo> w(new tfrmgroupidfo);
    w->create();
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    q->append();
    ASSERT_TRUE(q->fieldByName(QStringLiteral("id"))->enterValue(QStringLiteral("G1  ")));
    q->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Ann's group"));
    const struct {
        const char *field, *id, *namefield, *name;
    } refs[] = {
        {"customerid", "C2", "customername", ""}, // inactive: no name, the id stays
        {"customerid", "C1", "customername", "Ann Buyer"},
        {"supplierid", "S1", "suppliername", "Bob Seller"},
        {"salesmanid", "NOBODY", "salesmanname", ""}, // unknown: no name
        {"servicedoerid", "D1", "servicedoername", "Dan Fixer"},
        {"employeeid", "E1", "employeename", "Eve Staff"},
    };
    for (const auto &r : refs) {
        SCOPED_TRACE(std::string(r.field) + "=" + r.id);
        ASSERT_TRUE(q->fieldByName(QString::fromLatin1(r.field))->enterValue(QString::fromLatin1(r.id)));
        EXPECT_EQ(s(q->fieldByName(QString::fromLatin1(r.field))->asString()), r.id);
        EXPECT_EQ(s(q->fieldByName(QString::fromLatin1(r.namefield))->asString()), r.name);
    }
    q->post();
    EXPECT_EQ(raw().value("select concat_ws('|',id,name,customerid,supplierid,salesmanid,servicedoerid,employeeid,"
                          "usercreate) from groupid"),
              std::string("G1|Ann's group|C1|S1|NOBODY|D1|E1|") + ztest::templateUser());

    // A row with only an id: every reference stays empty.
    q->append();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G2"));
    q->post();
    EXPECT_EQ(raw().value("select concat('[',customerid,supplierid,salesmanid,servicedoerid,employeeid,']') from "
                          "groupid where id='G2'"),
              "[]");
    // A changed id is written to the row it was.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QStringLiteral("G2")));
    q->edit();
    q->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("G3"));
    q->post();
    EXPECT_EQ(raw().value("select group_concat(id order by id) from groupid"), "G1,G3");
}

} // namespace
