#pragma once
// The lot table (stocklot): one row per lot of the stock ledger, a lot
// being the rows of one product at one location (division, departement)
// sharing snproduct, supplier, reference and datereference. It holds what
// a save needs of the lot without summing its rows:
//   balance   sum of invin - invout of its counted rows,
//   ordered   the part of that of sales-order rows (code 10),
//   received  the part of goods-receipt rows (code 16), the two codes the
//             company switches may leave out of the stock figures,
//   consigned the number of its consignment-in rows (code 19),
//   rowcount  the number of its counted rows,
//   invvalue  the value of its earliest row, firstdate that row's date,
//   lastdate  not earlier than its latest row's date (a row removed does
//             not bring it back),
//   isopen    1 when some choice of the switches leaves it above the empty
//             threshold: the lots a stock figure of today can find,
//   drawn     what other documents took out of the lot: invout - invin of
//             its counted rows under a number other than the reference,
//             the lot's own consignment receipt and return (codes 19 and
//             20) left out; for a consignment layer, what it sold,
//   expireddate the expiry of its rows, and
//   mixed     1 once its rows differ in expiry or unit value (a row removed
//             does not set it back): while it is 0 every row of the lot
//             carries the lot's expiry and value, so the stock reports read
//             the lot for its rows; a mixed lot's rows are read one by one.
// Its `held` index finds the lots of a product whose balance is off 0 either
// way (those below 0 too), for the readers that sum what they hold; its
// `reference` index the lots of a document's layers.
// Beside it, stockunread holds the references whose lots are new or
// changed since a reader of what was drawn from a document's layers (the
// consignment refresh) last marked the document read: every write or
// removal of a lot's rows marks its reference (a mark a reference, however
// many of its lots change). Lots without a reference mark none.
// Counted rows are those with isempty=0 and a date, the only rows any
// stock figure reads. The stock ledger (tstockledger) keeps the table in
// the transaction that writes or removes the rows.
//
// The statements here are plain text so that the schema upgrade and the
// test support can use them without the engine.
#include <QByteArray>

namespace stocklots {

inline const char *createsql()
{
    return "CREATE TABLE IF NOT EXISTS stocklot (\n"
           "  id bigint(20) NOT NULL AUTO_INCREMENT,\n"
           "  productid char(30) NOT NULL DEFAULT '',\n"
           "  division char(10) NOT NULL DEFAULT '',\n"
           "  departement char(10) NOT NULL DEFAULT '',\n"
           "  snproduct varchar(100) NOT NULL DEFAULT '',\n"
           "  supplier char(30) NOT NULL DEFAULT '',\n"
           "  reference char(30) NOT NULL DEFAULT '',\n"
           "  datereference varchar(16) NOT NULL DEFAULT '',\n"
           "  balance double NOT NULL DEFAULT 0,\n"
           "  ordered double NOT NULL DEFAULT 0,\n"
           "  received double NOT NULL DEFAULT 0,\n"
           "  consigned int NOT NULL DEFAULT 0,\n"
           "  rowcount int NOT NULL DEFAULT 0,\n"
           "  invvalue double NOT NULL DEFAULT 0,\n"
           "  firstdate datetime DEFAULT NULL,\n"
           "  lastdate datetime DEFAULT NULL,\n"
           "  isopen int NOT NULL DEFAULT 0,\n"
           "  drawn double NOT NULL DEFAULT 0,\n"
           "  expireddate date DEFAULT NULL,\n"
           "  mixed int NOT NULL DEFAULT 0,\n"
           "  PRIMARY KEY (id),\n"
           "  UNIQUE KEY lot (productid, division, departement, snproduct, supplier, reference, datereference),\n"
           "  KEY open (productid, division, isopen, lastdate),\n"
           "  KEY held (productid, balance),\n"
           "  KEY reference (reference)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

// The open test of a row of the table, on its own columns.
inline const char *isopensql() { return "(balance+greatest(0,-ordered)+greatest(0,-received)>0.0001)"; }

inline const char *columns()
{
    return "productid,division,departement,snproduct,supplier,reference,datereference,balance,ordered,received,"
           "consigned,rowcount,invvalue,firstdate,lastdate,isopen,drawn,expireddate,mixed";
}

// What the rows of a lot give its `drawn`, summed over inventory's rows.
inline const char *drawnsumsql()
{
    return "sum(if(transid<>reference and transtype not in (19,20),invout-invin,0))";
}

// The `drawn` column added to a table made before it, with its index.
inline const char *adddrawnsql()
{
    return "ALTER TABLE stocklot ADD COLUMN IF NOT EXISTS drawn double NOT NULL DEFAULT 0, "
           "ADD KEY IF NOT EXISTS reference (reference)";
}

// The table of the references changed since last read.
inline const char *unreadcreatesql()
{
    return "CREATE TABLE IF NOT EXISTS stockunread (\n"
           "  reference char(30) NOT NULL,\n"
           "  PRIMARY KEY (reference)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

// Marks the references of the lots that match `condition` (a condition on
// stocklot's columns, or every lot) changed.
inline QByteArray markunreadsql(const QByteArray &condition = {})
{
    return QByteArray("insert ignore into stockunread (reference) select distinct reference from stocklot where "
                      "reference<>''") +
           (condition.isEmpty() ? QByteArray() : " and (" + condition + ')');
}

// A table made before the marks were kept per reference held one per lot,
// in its column `unread` (in its `reference` index): the references of the
// lots it holds marked are marked, then the column goes (and with it from
// the index).
inline const char *unreadcolumnsql()
{
    return "select count(*) from information_schema.columns where table_schema=database() and "
           "table_name='stocklot' and column_name='unread'";
}
inline const char *dropunreadcolumnsql() { return "ALTER TABLE stocklot DROP COLUMN IF EXISTS unread"; }

// What the rows of a lot give its `expireddate` and `mixed`.
inline const char *expirysql() { return "min(expireddate)"; }
inline const char *mixedsql()
{
    return "(count(distinct invvalue)>1 or count(distinct expireddate)+max(expireddate is null)>1)";
}

// The `expireddate` and `mixed` columns added to a table made before them.
inline const char *addshapesql()
{
    return "ALTER TABLE stocklot ADD COLUMN IF NOT EXISTS expireddate date DEFAULT NULL, "
           "ADD COLUMN IF NOT EXISTS mixed int NOT NULL DEFAULT 0";
}

// Sets `expireddate` and `mixed` of every lot from its rows.
inline QByteArray shaperepairsql()
{
    return QByteArray("update stocklot l join (select productid,division,departement,snproduct,supplier,"
                      "reference,datereference,") +
           expirysql() + " as expireddate," + mixedsql() +
           " as mixed from inventory where isempty=0 and transdate is not null group by productid,division,"
           "departement,snproduct,supplier,reference,datereference) r on r.productid=l.productid and "
           "r.division=l.division and r.departement=l.departement and r.snproduct=l.snproduct and "
           "r.supplier=l.supplier and r.reference=l.reference and r.datereference=l.datereference set "
           "l.expireddate=r.expireddate,l.mixed=r.mixed";
}

// The lots said to be alike whose rows differ from the lot's expiry or
// value: the lot's key and the row's id.
inline QByteArray shapedifferingsql()
{
    return "select l.productid,l.division,l.departement,l.snproduct,l.supplier,l.reference,l.datereference,i.id "
           "from stocklot l join inventory i on i.reference=l.reference and i.datereference=l.datereference and "
           "i.productid=l.productid and i.division=l.division and i.departement=l.departement and "
           "i.snproduct=l.snproduct and i.supplier=l.supplier where l.mixed=0 and i.isempty=0 and i.transdate is "
           "not null and (not (i.expireddate<=>l.expireddate) or abs(i.invvalue-l.invvalue)>1e-9*greatest(1,"
           "abs(l.invvalue))) order by l.reference,l.productid,i.id";
}

// The lots whose stored `drawn` differs from their rows, each with the
// lot's key, the stored figure and the rows' figure (the rows of one
// lot summed as the figures count them: isempty=0 and a date).
inline QByteArray drawndifferingsql()
{
    return QByteArray("select l.productid,l.division,l.departement,l.snproduct,l.supplier,l.reference,"
                      "l.datereference,l.drawn,coalesce(r.drawn,0) from stocklot l left join (select productid,"
                      "division,departement,snproduct,supplier,reference,datereference,") +
           drawnsumsql() +
           " as drawn from inventory where isempty=0 and transdate is not null group by productid,division,"
           "departement,snproduct,supplier,reference,datereference) r on r.productid=l.productid and "
           "r.division=l.division and r.departement=l.departement and r.snproduct=l.snproduct and "
           "r.supplier=l.supplier and r.reference=l.reference and r.datereference=l.datereference where "
           "abs(l.drawn-coalesce(r.drawn,0))>1e-6 order by l.reference,l.productid,l.id";
}

// Sets `drawn` of every lot from its rows.
inline QByteArray drawnrepairsql()
{
    return QByteArray("update stocklot l left join (select productid,division,departement,snproduct,supplier,"
                      "reference,datereference,") +
           drawnsumsql() +
           " as drawn from inventory where isempty=0 and transdate is not null group by productid,division,"
           "departement,snproduct,supplier,reference,datereference) r on r.productid=l.productid and "
           "r.division=l.division and r.departement=l.departement and r.snproduct=l.snproduct and "
           "r.supplier=l.supplier and r.reference=l.reference and r.datereference=l.datereference set "
           "l.drawn=coalesce(r.drawn,0)";
}

// The lots of the ledger rows that match `condition` (a condition on
// inventory's columns, or all rows), in the table's columns.
inline QByteArray fillselectsql(const QByteArray &condition = {})
{
    return "select productid,division,departement,snproduct,supplier,reference,datereference,"
           "sum(invin-invout),sum(if(transtype=10,invin-invout,0)),sum(if(transtype=16,invin-invout,0)),"
           "sum(transtype=19),count(*),"
           "cast(substring_index(group_concat(invvalue order by transdate,id separator ';'),';',1) as double),"
           "min(transdate),max(transdate),"
           "sum(invin-invout)+greatest(0,-sum(if(transtype=10,invin-invout,0)))+"
           "greatest(0,-sum(if(transtype=16,invin-invout,0)))>0.0001," +
           QByteArray(drawnsumsql()) + ',' + expirysql() + ',' + mixedsql() +
           " from inventory where isempty=0 and transdate is not null" +
           (condition.isEmpty() ? QByteArray() : " and (" + condition + ')') +
           " group by productid,division,departement,snproduct,supplier,reference,datereference";
}

// Fills the table from the ledger rows that match `condition`: the table
// holds no lot of them before.
inline QByteArray fillsql(const QByteArray &condition = {})
{
    return QByteArray("insert into stocklot (") + columns() + ") " + fillselectsql(condition);
}

} // namespace stocklots
