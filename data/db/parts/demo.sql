-- Demo business data on top of the reference rows: a second division,
-- product groups, products with prices and opening stock, customers,
-- suppliers, salesmen, a service doer and a purchaser, so that selling,
-- purchasing and reporting work right after the database is created.

UPDATE company SET name='Demo Trading',address='Jl. Merdeka 1',city='Jakarta',postcode='10110',
  telephone='021-555-0100',email='info@demo.example',motto='Everything for your home',taxid='01.234.567.8-901.000';

INSERT INTO division (id,description,parent,isgroup,
  frmpurchaserequisitionid,frmpurchaseorderid,frmgoodsreceiptid,frmpurchaseid,frmpurchasereturnid,
  frmpurchasepaymentid,frmpayableadjustid,frmcustomerdpid,frmsalesquoteid,frmsalesorderid,frmdeliveryorderid,
  frmsalesid,frmtaxid,frmsalesreturnid,frmsalespaymentid,frmreceivableadjustid,frminventoryid,
  frmjournalentryid,frmmanufactureid,frmpayrollid,frmsupplierdpid,
  acumsalesdisc,updlastsalesmanidtocust,retainedearningacc,exchangerateacc)
VALUES ('BR','Branch store','',0,
  'B/RQ-%0:6.6d','B/PO-%0:6.6d','B/GR-%0:6.6d','B/PI-%0:6.6d','B/PR-%0:6.6d',
  'B/PP-%0:6.6d','B/PA-%0:6.6d','B/SD-%0:6.6d','B/SQ-%0:6.6d','B/SO-%0:6.6d','B/DO-%0:6.6d',
  'B/SI-%0:6.6d','020.000-%0:8.8d','B/SR-%0:6.6d','B/SP-%0:6.6d','B/RA-%0:6.6d','B/IN-%0:6.6d',
  'B/JE-%0:6.6d','B/MF-%0:6.6d','B/PY-%0:6.6d','B/PD-%0:6.6d',
  0,1,'31.002','42.004');

INSERT INTO departement (id,name,description,division,isactive) VALUES ('BRS','Branch store','Branch shop floor','BR',1);

INSERT INTO paymenttype (id,name,description,kind,paymentacc,cashdiscacc,expenseacc,defexpense) VALUES
(6,'Debit card','Card payment through the bank',2,'11.002','41.002','52.004',0);

INSERT INTO productgroup (id,name,parent,isgroup,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,salesreturnacc,
  consignrevenueacc,consignexpenseacc) VALUES
('FOOD','Food and beverages','',0,'13.001','21.004','51.001','41.001','41.002','41.003','41.004','51.002'),
('ELEC','Electronics','',0,'13.001','21.004','51.001','41.001','41.002','41.003','41.004','51.002'),
('SERVICE','Services','',0,'13.001','21.004','51.001','41.001','41.002','41.003','41.004','51.002');

INSERT INTO productbrand (id,name) VALUES ('ACME','Acme'),('NOVA','Nova');
INSERT INTO factories (id,name,address) VALUES ('F001','Acme Industries','Bekasi');

INSERT INTO supplier (id,name,suppliergroup,address,telephone,category,contactperson,country,creditlimit,registerdate,activeuntil,
  taxid,isactive,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc,termofpayment) VALUES
('V0001','PT Sumber Pangan','GENERAL','Jl. Industri 5, Bekasi','021-555-0200',0,'Budi','ID',100000000,'2026-01-01 00:00:00','2099-12-31 00:00:00',
  '',1,'21.002','14.002','42.003','42.002','42.004','2/10 N/30'),
('V0002','CV Elektro Jaya','GENERAL','Jl. Glodok 12, Jakarta','021-555-0300',0,'Sari','ID',50000000,'2026-01-01 00:00:00','2099-12-31 00:00:00',
  '',1,'21.002','14.002','42.003','42.002','42.004','N/30');

INSERT INTO product (id,aliasid,name,description,productgroup,category,groupunit,defunit,costprice,purchasedisc,purchasetax,netpurchase,
  salesprice1,salesprice2,salesprice3,usesn,salesdisc,minimum,maximum,isactive,supplier,factory,brand,taxtype,
  inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) VALUES
('P0001','8990001000011','Rice 5 kg','Premium white rice','FOOD',0,'PCS','PCS',60000,0,0,60000,72000,70000,68000,0,'0',10,200,1,'V0001','','ACME',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0002','8990001000028','Cooking oil 2 l','Palm cooking oil','FOOD',0,'PCS','PCS',30000,0,0,30000,36500,35500,34500,0,'0',10,200,1,'V0001','','ACME',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0003','8990001000035','Instant noodles','Instant noodles, chicken','FOOD',0,'BOX','PCS',2500,0,0,2500,3500,3300,3100,0,'0',48,2400,1,'V0001','','NOVA',0,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0004','8990001000042','Mineral water 600 ml','Bottled mineral water','FOOD',0,'BOX','PCS',2000,0,0,2000,3000,2800,2600,0,'0',48,2400,1,'V0001','','NOVA',0,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0005','8990001000059','Coffee 200 g','Ground coffee','FOOD',0,'PCS','PCS',25000,0,0,25000,32000,31000,30000,0,'0',10,100,1,'V0001','','ACME',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0006','8990002000010','LED lamp 10 W','LED bulb, E27','ELEC',0,'BOX','PCS',15000,0,0,15000,22000,21000,20000,0,'0',12,240,1,'V0002','F001','ACME',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0007','8990002000027','Electric fan','Standing fan 16 inch','ELEC',0,'PCS','PCS',250000,0,0,250000,325000,315000,305000,1,'0',2,20,1,'V0002','F001','NOVA',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('P0008','8990002000034','Rice cooker','Rice cooker 1.8 l','ELEC',0,'PCS','PCS',300000,0,0,300000,389000,379000,369000,1,'0',2,20,1,'V0002','F001','NOVA',1,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002'),
('SV001','','Installation service','Installation of an appliance','SERVICE',1,'HOUR','HOUR',0,0,0,0,50000,50000,50000,0,'0',0,0,1,'','','',0,
  '13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002');

-- Reorder levels: coffee and the two appliances run low at the head
-- office store, so the reorder list has something to propose.
UPDATE product SET minimumreorder=60,defaultreorder=50 WHERE id='P0005';
UPDATE product SET minimumreorder=5,defaultreorder=5 WHERE id='P0007';
UPDATE product SET minimumreorder=3,defaultreorder=4 WHERE id='P0008';
UPDATE product SET minimumreorder=20,defaultreorder=100 WHERE id='P0001';

INSERT INTO productmanagement (id,divisionid,departementid,productid,costprice,netpurchase,salesprice1,salesprice2,salesprice3,salesdisc,minimum,maximum)
SELECT CONCAT(RPAD(d.division,10,' '),RPAD(d.id,10,' '),p.id),d.division,d.id,p.id,p.costprice,p.netpurchase,p.salesprice1,p.salesprice2,p.salesprice3,p.salesdisc,p.minimum,p.maximum
FROM product AS p, departement AS d;

-- Opening stock of the head office store, document I/IN-000001, and of the
-- branch, B/IN-000001; each with its journal against the owner's capital.
INSERT INTO inventory (transid,transdate,division,departement,supplier,productid,snproduct,expireddate,invin,invout,invvalue,
  reference,datereference,transtype,memo,isempty,usercreate,useredit) VALUES
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0001','P0001','',NULL,100,0,60000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0001','P0002','',NULL,100,0,30000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0001','P0003','','2027-06-30',480,0,2500,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0001','P0004','','2027-12-31',480,0,2000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0001','P0005','','2027-03-31',50,0,25000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0006','',NULL,120,0,15000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0007','FAN-0001',NULL,1,0,250000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0007','FAN-0002',NULL,1,0,250000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0007','FAN-0003',NULL,1,0,250000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0008','RC-0001',NULL,1,0,300000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('I/IN-000001','2026-01-01 08:00:00','HO','WH','V0002','P0008','RC-0002',NULL,1,0,300000,'I/IN-000001','2026010128800000',99,'',0,:puser,''),
('B/IN-000001','2026-01-01 08:00:00','BR','BRS','V0001','P0001','',NULL,40,0,60000,'B/IN-000001','2026010128800000',99,'',0,:puser,''),
('B/IN-000001','2026-01-01 08:00:00','BR','BRS','V0001','P0003','','2027-06-30',240,0,2500,'B/IN-000001','2026010128800000',99,'',0,:puser,''),
('B/IN-000001','2026-01-01 08:00:00','BR','BRS','V0002','P0006','',NULL,48,0,15000,'B/IN-000001','2026010128800000',99,'',0,:puser,'');

-- Their lots, as the stock ledger keeps them.
REPLACE INTO stocklot (productid,division,departement,snproduct,supplier,reference,datereference,balance,ordered,
  received,consigned,rowcount,invvalue,firstdate,lastdate,isopen,expireddate,mixed)
SELECT productid,division,departement,snproduct,supplier,reference,datereference,SUM(invin-invout),0,0,0,COUNT(*),
  MIN(invvalue),MIN(transdate),MAX(transdate),SUM(invin-invout)>0.0001,MIN(expireddate),
  COUNT(DISTINCT invvalue)>1 OR COUNT(DISTINCT expireddate)+MAX(expireddate IS NULL)>1
FROM inventory WHERE isempty=0 AND transdate IS NOT NULL
GROUP BY productid,division,departement,snproduct,supplier,reference,datereference;
INSERT IGNORE INTO stockunread (reference) SELECT DISTINCT reference FROM stocklot WHERE reference<>'';

INSERT INTO journal (jtid,jtdate,jttime,memo,memoedit,division,printed,approved,usercreate,useredit) VALUES
('I/IN-000001','2026-01-01','08:00:00','Opening stock','','HO',0,1,:puser,''),
('B/IN-000001','2026-01-01','08:00:00','Opening stock','','BR',0,1,:puser,'');

INSERT INTO journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,usercreate,useredit)
SELECT transid,'2026-01-01 08:00:00','Opening stock','13.001',SUM(invin*invvalue),0,division,transid,1,:puser,''
FROM inventory WHERE transtype=99 GROUP BY transid,division;
INSERT INTO journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,usercreate,useredit)
SELECT transid,'2026-01-01 08:00:00','Opening stock','31.001',0,SUM(invin*invvalue),division,transid,1,:puser,''
FROM inventory WHERE transtype=99 GROUP BY transid,division;

UPDATE division SET inventoryidno=1 WHERE id IN ('HO','BR');

INSERT INTO customergroup (id,description,parent,isgroup,receivableacc,rewardacc,downpaymentacc,salesdiscacc,gainlossreceivableacc)
VALUES ('WHOLESALE','Wholesale customers','',0,'12.001','52.002','21.003','41.002','42.004');

INSERT INTO salesman (id,name,salesmangroup,address,mobilephone,country,registerdate,activeuntil,isactive,payablecommacc,expensecommacc) VALUES
('S001','Andi Wijaya','GENERAL','Jakarta','0812-0000-0001','ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1,'21.005','52.001'),
('S002','Rina Lestari','GENERAL','Jakarta','0812-0000-0002','ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1,'21.005','52.001');

INSERT INTO servicedoer (id,name,servicedoergroup,address,mobilephone,country,registerdate,activeuntil,isactive,payablecommacc,expensecommacc) VALUES
('T001','Joko Santoso','GENERAL','Jakarta','0812-0000-0011','ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1,'21.005','52.001');

INSERT INTO employee (id,name,employeegroup,address,employeelevel,occupation,country,registerdate,activeuntil,isactive) VALUES
('E001','Dewi Purchasing','GENERAL','Jakarta',1,'Purchaser','ID','2026-01-01 00:00:00','2099-12-31 00:00:00',1);

INSERT INTO customer (id,name,customergroup,address,shipto,telephone,category,country,creditlimit,creditlimittype,registerdate,activeuntil,
  taxable,termofpayment,isactive,defsalesmanid,receivableacc,salesdiscacc,gainlossreceivableacc,rewardacc,downpaymentacc,point,pricelevel) VALUES
('C0001','Cash customer','GENERAL','','','',0,'ID',0,0,'2026-01-01 00:00:00','2099-12-31 00:00:00',0,'',1,'S001',
  '12.001','41.002','42.004','52.002','21.003',0,1),
('C0002','Toko Makmur','WHOLESALE','Jl. Pasar Baru 7, Jakarta','Jl. Pasar Baru 7, Jakarta','021-555-0400',0,'ID',50000000,0,'2026-01-01 00:00:00','2099-12-31 00:00:00',1,'2/10 N/30',1,'S001',
  '12.001','41.002','42.004','52.002','21.003',0,2),
('C0003','Hotel Sejahtera','GENERAL','Jl. Sudirman 20, Jakarta','Jl. Sudirman 20, Jakarta','021-555-0500',0,'ID',20000000,0,'2026-01-01 00:00:00','2099-12-31 00:00:00',1,'N/30',1,'S002',
  '12.001','41.002','42.004','52.002','21.003',0,1);

-- The first user works in the head office store and sells to the cash
-- customer unless told otherwise.
UPDATE usersconfig SET configvalues='C0001' WHERE userid=:puser AND userconfigrulesid='023002';
UPDATE usersconfig SET configvalues='S001' WHERE userid=:puser AND userconfigrulesid='027002';
UPDATE usersconfig SET configvalues='V0001' WHERE userid=:puser AND userconfigrulesid='022002';
UPDATE usersconfig SET configvalues='E001' WHERE userid=:puser AND userconfigrulesid='024002';
UPDATE usersconfig SET configvalues='T001' WHERE userid=:puser AND userconfigrulesid='026002';
