#pragma once
// Products and stock lots for the assembly tests, written straight into a
// company database: the finished product FIN (inventory account 13.001),
// the stock components A and B, the service SVC (a price of 50), all in
// pieces; lots at HO/WH.
#include "support/templatedb.h"

#include <string>

namespace ztest {

struct tassemblyseed {
    RawConnection &raw;

    void products(const char *finishedacc = "13.001", const char *aacc = "13.002", const char *bacc = "13.002",
                  const char *svcacc = "13.002")
    {
        raw.exec("set foreign_key_checks=0");
        raw.exec(std::string("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,"
                             "costprice,supplier,inventoryacc) values "
                             "('FIN','FIN-ALIAS','Gift hamper','PCS','PCS',1,0,3000,0,'S9','") +
                 finishedacc + "'),('A','A-ALIAS','Chocolate','PCS','PCS',1,0,1000,0,'S1','" + aacc +
                 "'),('B','','Basket','PCS','PCS',1,0,500,0,'S1','" + bacc +
                 "'),('SVC','','Packing work','HOUR','HOUR',1,1,50,0,'','" + svcacc +
                 "'),('PKG','','Package','PCS','PCS',1,2,700,0,'','13.002'),"
                 "('NOUNIT','','Without unit','','',1,0,10,0,'','13.002')");
        raw.exec("set foreign_key_checks=1");
    }
    // An incoming row opening a lot (transid = reference).
    void lot(const char *product, const char *ref, const char *dateref, double qty, double value,
             const char *sn = "", const char *at = "2026-05-01 08:00:00", const char *departement = "WH")
    {
        raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                             "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,"
                             "usercreate,useredit,isempty) values ('") +
                 ref + "','" + at + "','HO','" + departement + "','S1','" + product + "','" + sn + "'," +
                 (*sn ? "'2027-01-31'" : "null") + "," + std::to_string(qty) + ",0," + std::to_string(value) +
                 ",'" + ref + "','" + dateref + "',1,'','tester','',0)");
    }
};

} // namespace ztest
