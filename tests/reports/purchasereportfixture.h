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

// A purchase order, a goods receipt or a purchase requisition header (the
// table names it) in rupiah at the head office; an order also gets its
// purchaser and terms.
inline void purchasedocumentheader(ztest::RawConnection &c, const char *table, const char *id, int kind,
                                   const char *supplier, const char *date, const char *time,
                                   const char *purchaser = nullptr, int type = 0)
{
    c.exec(std::string("insert into ") + table + " (purchaseid,kind,division,supplierid,purchasedate,purchasetime," +
           "currtrans" + (purchaser ? ",purchaser,purchasetype" : "") + ") values ('" + id + "'," +
           std::to_string(kind) + ",'HO','" + supplier + "','" + date + "','" + time + "','IDR'" +
           (purchaser ? std::string(",'") + purchaser + "'," + std::to_string(type) : std::string()) + ")");
}

inline void purchaseorderline(ztest::RawConnection &c, int transid, const char *id, const char *product,
                              const char *unit, double qty, double gross, double disc, double tax)
{
    c.exec("insert into purchaseorderdetail (transid,purchaseid,productid,unit,purchaseqty,grossamount,valuedisc,"
           "purchasetax,departement) values (" +
           std::to_string(transid) + ",'" + id + "','" + product + "','" + unit + "'," + std::to_string(qty) + "," +
           std::to_string(gross) + "," + std::to_string(disc) + "," + std::to_string(tax) + ",'WH')");
}

inline void requisitionline(ztest::RawConnection &c, int transid, const char *id, const char *product, double qty)
{
    c.exec("insert into purchaserequisitiondetail (transid,purchaseid,productid,unit,purchaseqty,departement) "
           "values (" +
           std::to_string(transid) + ",'" + id + "','" + product + "','PCS'," + std::to_string(qty) + ",'WH')");
}

// The purchase documents of the month, after the purchase fixture: the
// worked order PO1 of the 2nd at 20:00, open, on credit, two lines of the
// first product in pieces with extra-tax rows of 5 and 3 and a line in
// boxes; PO2 taken over, in cash, of the second supplier and purchaser;
// the open requisition RQ1 of the first supplier with a product of its own
// and one of the second supplier, and RQ2 taken over.
inline void fillpurchasedocumentfixture(ztest::RawConnection &c)
{
    purchasedocumentheader(c, "purchaseorder", "PO1", 0, "V0001", "2026-03-02", "20:00:00", "E001", 2);
    purchaseorderline(c, 1, "PO1", "P0001", "PCS", 2, 200, 20, 18);
    purchaseorderline(c, 2, "PO1", "P0001", "PCS", 1, 100, 0, 10);
    purchaseorderline(c, 3, "PO1", "P0003", "BOX", 1, 50, 0, 5);
    c.exec("insert into purchaseorderextratax (purchaseid,productid,unit,purchasetax) values ('PO1','P0001','PCS',5),"
           "('PO1','P0001','PCS',3)");
    purchasedocumentheader(c, "purchaseorder", "PO2", 1, "V0002", "2026-03-05", "09:00:00", "E002", 0);
    purchaseorderline(c, 4, "PO2", "P0006", "PCS", 4, 40, 0, 4);
    purchasedocumentheader(c, "purchaserequisition", "RQ1", 0, "V0001", "2026-03-04", "10:00:00");
    requisitionline(c, 1, "RQ1", "P0001", 3);
    requisitionline(c, 2, "RQ1", "P0006", 2);
    purchasedocumentheader(c, "purchaserequisition", "RQ2", 1, "V0002", "2026-03-06", "10:00:00");
    requisitionline(c, 3, "RQ2", "P0006", 1);
}
