/*
 * Writes the rows of a small invented company straight into a test database with plain SQL text.
 * The helpers for invoices, lines and documents each build one or two insert statements, and
 * fillsalesreportfixture calls the invoice and line helpers after it has laid down the master
 * rows. Every function works on the RawConnection passed in, so rows pile up there and an id may
 * be used only once. filldeliveryorderfixture adds rows that name the same customers and products
 * but inserts none of them itself.
 */
#pragma once
// A small company for the sales reports: two divisions, departments (one
// inactive), customers in two groups, products of two suppliers, and the
// worked invoice with its extra tax and payments.
#include "support/testdb.h"

#include <string>

// The arguments are joined into the statement as they stand, so callers pass plain codes without
// quotes; the date and time become two separate columns.
inline void salesreportinvoice(ztest::RawConnection &c, const char *id, const char *division, const char *customer,
                               const char *date, const char *time, int kind, const char *currency = "IDR")
{
    c.exec(std::string("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans) values ('") +
           id + "','" + division + "','" + customer + "','" + date + "','" + time + "'," + std::to_string(kind) +
           ",'" + currency + "')");
}

// Amounts pass through std::to_string, which writes six decimals: 200 becomes 200.000000, and
// anything finer than a millionth is lost.
inline void salesreportline(ztest::RawConnection &c, const char *id, int transid, const char *product,
                            const char *unit, double qty, double gross, double disc, double cogs, double tax,
                            const char *dept)
{
    c.exec("insert into salesdetail (transid,salesid,productid,unit,salesqty,grossamount,valuedisc,cogs,salestax,"
           "departement) values (" +
           std::to_string(transid) + ",'" + id + "','" + product + "','" + unit + "'," + std::to_string(qty) + "," +
           std::to_string(gross) + "," + std::to_string(disc) + "," + std::to_string(cogs) + "," +
           std::to_string(tax) + ",'" + dept + "')");
}

// Differs from salesreportline in two columns: quantity and tax go to returnqty and returntax, and
// salesqty and salestax are not set. The amounts keep whatever sign the caller gives.
inline void salesreturnline(ztest::RawConnection &c, const char *id, int transid, const char *product,
                            const char *unit, double qty, double gross, double disc, double cogs, double tax,
                            const char *dept)
{
    c.exec("insert into salesdetail (transid,salesid,productid,unit,returnqty,grossamount,valuedisc,cogs,returntax,"
           "departement) values (" +
           std::to_string(transid) + ",'" + id + "','" + product + "','" + unit + "'," + std::to_string(qty) + "," +
           std::to_string(gross) + "," + std::to_string(disc) + "," + std::to_string(cogs) + "," +
           std::to_string(tax) + ",'" + dept + "')");
}

// An order or quote ("salesorder", "salesquote") with one line.
inline void salesreportdocument(ztest::RawConnection &c, const std::string &table, const char *id, int kind,
                                const char *product, double gross)
{
    // The table name is used twice, here and with "detail" appended below, so both tables must
    // exist.
    c.exec("insert into " + table + " (salesid,division,customerid,salesdate,salestime,kind,currtrans) values ('" +
           id + "','HO','C0001','2026-03-10','10:00:00'," + std::to_string(kind) + ",'IDR')");
    c.exec("insert into " + table + "detail (salesid,productid,unit,salesqty,grossamount,departement) values ('" + id +
           "','" + product + "','PCS',1," + std::to_string(gross) + ",'WH')");
}

inline void fillsalesreportfixture(ztest::RawConnection &c)
{
        // Only the rows a report reads: no accounts behind the places.
        c.exec("set foreign_key_checks=0");
        // Both place tables are emptied, so a report over all places meets only the rows inserted
        // here; customer and product are only added to.
        c.exec("delete from division");
        c.exec("delete from departement");
        c.exec("insert into division (id,isgroup) values ('HO',0),('BR',0),"
                   "('GR',1)");
        c.exec("insert into departement (id,division,isactive) values ('WH','HO',1),('BRS','BR',1),"
                   "('OLD','HO',0)");
        c.exec("insert into customer (id,name,customergroup) values ('C0001','Retail','RETAIL'),"
                   "('C0002','Wholesale','WHOLESALE'),('C0003','Other','WHOLESALE')");
        c.exec("insert into product (id,name,supplier) values ('P0001','One','V0001'),('P0003','Three','V0001'),"
                   "('P0006','Six','V0002'),('P0007','Seven','V0002')");
        // The worked invoice: two lines, extra tax 5 and 3 on the first product.
        salesreportinvoice(c, "I1", "HO", "C0001", "2026-03-05", "08:15:00", 0);
        salesreportline(c, "I1", 1, "P0001", "PCS", 2, 200, 20, 120, 18, "WH");
        salesreportline(c, "I1", 2, "P0003", "BOX", 1, 100, 0, 60, 10, "WH");
        // Two rows for one product and unit: a report must add them to 8, and a plain join to the
        // invoice line would count that line twice.
        c.exec("insert into salesextratax (salesid,productid,unit,salestax) values ('I1','P0001','PCS',5),"
                   "('I1','P0001','PCS',3)");
        // The last two payments lie one second apart across the month's end: a range ending with
        // March holds 150 + 40 = 190, one reaching into April 240.
        c.exec("insert into salespayments (salesid,salesidref,transdate,debit) values "
                   "('I1','I1','2026-03-05 08:15:00',150),('PAY1','I1','2026-03-31 23:59:59',40),"
                   "('PAY2','I1','2026-04-01 00:00:00',50)");
}

// Delivery orders of the month: two made from sales order SO1 for C0001
// (the second one taken over), one without a sales order for C0002.
inline void filldeliveryorderfixture(ztest::RawConnection &c)
{
    c.exec("insert into deliveryorder (salesid,orderid,salesdate,salestime,kind,customerid,salesmanid,currtrans,"
           "division) values ('D1','SO1','2026-03-10','10:00:00',0,'C0001','S001','IDR','HO'),"
           "('D2','SO1','2026-03-11','10:00:00',1,'C0001','S002','IDR','HO'),"
           "('D3','','2026-03-12','10:00:00',0,'C0002','','IDR','HO')");
    // For SO1 and P0001 this makes 5 + 3 = 8 PCS over two deliveries, and 2 BOX beside them.
    c.exec("insert into deliveryorderdetail (transid,salesid,productid,unit,salesqty,departement,servicedoerid) values "
           "(1,'D1','P0001','PCS',5,'WH','SD1'),(2,'D1','P0001','BOX',2,'WH',''),(3,'D2','P0001','PCS',3,'WH',''),"
           "(4,'D3','P0006','PCS',4,'WH',''),(5,'D3','P0003','PCS',1,'WH','')");
}
