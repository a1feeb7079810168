#pragma once
// Many customers in one statement, each a copy of one a fixture set up:
// cases that need a customer per sale or per round, so that no entry reads
// the open invoices of all the others.
#include "support/testdb.h"

#include <string>

namespace ztest {

// Customers `prefix`0 .. `prefix`(count-1), each with the name, state,
// credit limit, terms and accounts of `from`.
inline void copycustomers(RawConnection &raw, const std::string &from, const std::string &prefix, int count)
{
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
             "activeuntil,receivableacc,salesdiscacc,downpaymentacc,rewardacc) "
             "with recursive n(i) as (select 0 union all select i+1 from n where i<" +
             std::to_string(count - 1) + ") select concat('" + prefix +
             "',n.i),c.name,c.isactive,c.creditlimit,c.creditlimittype,c.taxable,c.termofpayment,c.pricelevel,"
             "c.activeuntil,c.receivableacc,c.salesdiscacc,c.downpaymentacc,c.rewardacc from n join customer c on "
             "c.id='" + from + "'");
    raw.exec("set foreign_key_checks=1");
}

} // namespace ztest
