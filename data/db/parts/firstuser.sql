-- The first application user, from the creation parameters: puser is the
-- login name, ppassword the stored (scrambled) form of the password. The
-- user gets a row for every right: every permission on, the switches that
-- lock fields or demand approval off, text settings at their defaults.
INSERT INTO users (id,userpassword,name,description,isactive,usercreate,useredit)
VALUES (:puser,:ppassword,LEFT(:puser,10),'Administrator',1,:puser,'');

INSERT INTO usersconfig (userid,userconfigrulesid,configvalues)
SELECT :puser,id,
  CASE WHEN valuetype<>0 THEN defaultvalue
       WHEN id IN ('001001','003003','004003','005002','009003','022003','023003','024003','026003','027003',
                   '028005','029005','050013','050014','051013','051014','053013','053014','100025') THEN 'False'
       ELSE 'True' END
FROM userconfigrules ORDER BY id;
