#pragma once
// Failure triggers for the whole-or-none tests of saves: every row written
// or deleted in the tables named counts, and the row numbered @zfailat
// fails with "injected failure". Set "@zn=0, @zfailat=N" on the program's
// connection before each try; 0 lets every statement through.
#include "support/testdb.h"

#include <initializer_list>
#include <string>

namespace ztest {

inline void addfailtriggers(RawConnection &raw, std::initializer_list<const char *> tables)
{
    for (const char *table : tables)
        for (const char *event : {"insert", "update", "delete"})
            raw.exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                     table +
                     " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                     "set message_text='injected failure'; end if; end");
}

// A digest of every row of the tables, to compare before and after a try.
inline std::string tablesnapshot(RawConnection &raw, std::initializer_list<const char *> tables)
{
    raw.exec("set session group_concat_max_len=10000000");
    std::string all;
    for (const char *table : tables) {
        const std::string cols =
            raw.catalog(std::string("select group_concat(column_name order by ordinal_position) from "
                                    "information_schema.columns where table_schema=database() and table_name='") +
                            table + "' having count(*)>0",
                        std::string("the columns of table ") + table)
                .front();
        all += table + std::string(":") +
               raw.value("select coalesce(md5(group_concat(concat_ws('|'," + cols + ") order by " + cols +
                         ")),'') from " + table) +
               "\n";
    }
    return all;
}

} // namespace ztest
