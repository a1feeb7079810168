insert into t values ('a;b', "c\"d", 'it''s');
/* block; */ update t set x=1 -- tail;
 where y=2;
# hash; comment
delete from t;
select 'unfinished