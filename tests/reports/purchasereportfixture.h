#pragma once
// The purchases of the sales-report company: suppliers and purchasers in
// groups, the worked purchase with two extra-tax rows on one product, a
// return, a purchase of the other division's department, and goods
// receipts against one purchase order. Filled after the sales fixture.
#include "support/testdb.h"

#include <string>

inline void purchasereportdocument(ztest::RawConnection &c, const char *id, int kind, const char *division,
                                   const char *supplier, const char *purchaser, const char *date, const char *time,
                                   int shipment = 0, int type = 0)
{
    c.exec(std::string("insert into purchase (purchaseid,kind,division,supplierid,purchaser,purchasedate,purchasetime,"
                       "currtrans,shipment,purchasetype) values ('") +
           id + "'," + std::to_string(kind) + ",'" + division + "','" + supplier + "','" + purchaser + "','" + date +
           "','" + time + "','IDR'," + std::to_string(shipment) + "," + std::to_string(type) + ")");
}

// A purchase line (kind 0) or a return line (kind 1): quantity and tax go to
// the columns of its kind.
inline void purchasereportline(ztest::RawConnection &c, const char *id, int transid, bool ret, const char *product,
                               const char *unit, double qty, double gross, double disc, double tax, const char *dept)
{
    c.exec(std::string("insert into purchasedetail (transid,purchaseid,productid,unit,") +
           (ret ? "returnqty" : "purchaseqty") + ",grossamount,valuedisc," + (ret ? "returntax" : "purchasetax") +
           ",departement) values (" + std::to_string(transid) + ",'" + id + "','" + product + "','" + unit + "'," +
           std::to_string(qty) + "," + std::to_string(gross) + "," + std::to_string(disc) + "," +
           std::to_string(tax) + ",'" + dept + "')");
}

inline void goodsreceiptline(ztest::RawConnection &c, const char *id, const char *order, const char *supplier,
                             const char *date, const char *time, const char *product, double qty)
{
    c.exec(std::string("insert into goodsreceipt (purchaseid,orderid,division,supplierid,purchasedate,purchasetime,"
                       "currtrans) values ('") +
           id + "','" + order + "','HO','" + supplier + "','" + date + "','" + time + "','IDR')");
    c.exec(std::string("insert into goodsreceiptdetail (purchaseid,productid,unit,purchaseqty,departement) values ('") +
           id + "','" + product + "','PCS'," + std::to_string(qty) + ",'WH')");
}

inline void fillpurchasereportfixture(ztest::RawConnection &c)
{
    c.exec("set foreign_key_checks=0");
    c.exec("insert into supplier (id,name,suppliergroup,rewardacc) values ('V0001','First','GENERAL',''),"
           "('V0002','Second','GENERAL',''),('V0003','Third','LOCAL','')");
    c.exec("insert into employee (id,name,employeegroup) values ('E001','Buyer','GENERAL'),('E002','Clerk','OFFICE')");
    // The worked purchase: P0001 with extra-tax rows of 7 and 3, P0003 in boxes and in pieces.
    purchasereportdocument(c, "PI1", 0, "HO", "V0001", "E001", "2026-03-08", "10:00:00");
    purchasereportline(c, "PI1", 1, false, "P0001", "PCS", 10, 500, 50, 45, "WH");
    purchasereportline(c, "PI1", 2, false, "P0003", "BOX", 2, 50, 0, 5, "WH");
    purchasereportline(c, "PI1", 3, false, "P0003", "PCS", 24, 60, 6, 5.4, "WH");
    c.exec("insert into purchaseextratax (purchaseid,productid,unit,purchasetax) values ('PI1','P0001','PCS',7),"
           "('PI1','P0001','PCS',3)");
    // A return of one piece, and a purchase of the other division's department.
    purchasereportdocument(c, "PR1", 1, "HO", "V0001", "E001", "2026-03-09", "10:00:00");
    purchasereportline(c, "PR1", 4, true, "P0001", "PCS", 1, 50, 0, 4.5, "WH");
    purchasereportdocument(c, "PI2", 0, "BR", "V0001", "E002", "2026-03-10", "10:00:00", 1);
    purchasereportline(c, "PI2", 5, false, "P0006", "PCS", 1, 10, 0, 1, "BRS");
    // Two receipts against PO1, one of the second supplier, one a second after noon of the last day.
    goodsreceiptline(c, "GR1", "PO1", "V0001", "2026-03-11", "09:00:00", "P0001", 5);
    goodsreceiptline(c, "GR2", "PO1", "V0001", "2026-03-12", "09:00:00", "P0001", 3);
    goodsreceiptline(c, "GR3", "PO2", "V0002", "2026-03-12", "09:00:00", "P0006", 2);
    goodsreceiptline(c, "GR4", "PO3", "V0001", "2026-03-31", "12:00:01", "P0003", 1);
}
