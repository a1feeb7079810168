-- Reference rows every company starts with: the company record, a chart of
-- accounts, one division with its document number formats, currencies,
-- units, taxes, payment types, default groups, the payroll salary types,
-- the customer note type and the rental states.

INSERT INTO company (name,address,city,country,defcurrency,salesordercredit,salesordertoinventory,usesnproduct,
  showpicturetransaction,picturestretched,picturegrayed,protectbeforepurchase,duplicatesn,general_log,locksalesorder)
VALUES ('My Company','','','ID','IDR',0,1,1,0,0,0,1,0,FALSE,0);

INSERT INTO countries (id,country,isactive) VALUES
('ID','Indonesia',1),('SG','Singapore',1),('MY','Malaysia',1),('TH','Thailand',1),('PH','Philippines',1),
('VN','Vietnam',1),('CN','China',1),('JP','Japan',1),('KR','Korea',1),('IN','India',1),('AU','Australia',1),
('GB','United Kingdom',1),('DE','Germany',1),('NL','Netherlands',1),('US','United States',1);

-- A currency's rate is how many of its units one unit of a common reference
-- (here the US dollar) is worth: a document converts by the ratio of its two
-- rates, so a US dollar here is 15,500 rupiah and a Singapore dollar about
-- 11,500.
INSERT INTO currencies (id,name,symbol,rate,isactive) VALUES
('IDR','Rupiah','Rp',15500,1),('USD','US Dollar','$',1,1),('SGD','Singapore Dollar','S$',1.35,1);

INSERT INTO religions (id,name) VALUES
(1,'Islam'),(2,'Protestant'),(3,'Catholic'),(4,'Hindu'),(5,'Buddhist'),(6,'Confucian'),(7,'Other');

INSERT INTO units (unit,quantity,qtyfrom,description) VALUES
('PCS',1,'','Pieces'),('BOX',12,'PCS','Box of 12 pieces'),('DOZ',12,'PCS','Dozen'),
('KG',1,'','Kilogram'),('LTR',1,'','Litre'),('HOUR',1,'','Hour of service');

INSERT INTO taxes (id,name,description,percent,inclusive,tax_code) VALUES
(0,'NONE','No tax',0,0,'01'),(1,'VAT','Value added tax',11,0,'01');

INSERT INTO shipments (id,name,description) VALUES (0,'Pick-up','Taken by the customer'),(1,'Delivery','Own delivery');

INSERT INTO accountgroup (id,name,parent,accountcategory,accounttype) VALUES
('1','Assets','',0,0),
('11','Cash and bank','1',0,1),
('12','Receivables','1',0,2),
('13','Inventory','1',0,4),
('14','Prepaid taxes and costs','1',0,6),
('15','Fixed assets','1',0,8),
('16','Accumulated depreciation','1',0,9),
('2','Liabilities','',1,0),
('21','Current liabilities','2',1,10),
('3','Equity','',2,0),
('31','Capital','3',2,17),
('4','Revenues','',3,0),
('41','Sales revenue','4',3,18),
('42','Other revenues','4',3,19),
('5','Costs and expenses','',4,0),
('51','Cost of goods sold','5',4,20),
('514','Salaries and wages','5',4,21),
('52','Selling and marketing expenses','5',4,22),
('53','Operational expenses','5',4,24),
('59','Other expenses','5',4,25);

INSERT INTO account (id,name,accountgroup,accountcategory,accounttype) VALUES
('11.001','Cash','11',0,1),
('11.002','Bank','11',0,1),
('12.001','Accounts receivable','12',0,2),
('12.002','Other receivables','12',0,3),
('13.001','Merchandise inventory','13',0,4),
('13.002','Consignment inventory','13',0,4),
('14.001','Value added tax in','14',0,6),
('14.002','Down payments to suppliers','14',0,7),
('15.001','Equipment','15',0,8),
('15.002','Vehicles','15',0,8),
('16.001','Accumulated depreciation of equipment','16',0,9),
('16.002','Accumulated depreciation of vehicles','16',0,9),
('21.001','Salaries payable','21',1,12),
('21.002','Trade payables','21',1,10),
('21.003','Down payments from customers','21',1,11),
('21.004','Value added tax out','21',1,13),
('21.005','Commissions payable','21',1,12),
('21.006','Consignment payables','21',1,10),
('31.001','Owner''s capital','31',2,17),
('31.002','Retained earnings','31',2,17),
('41.001','Sales','41',3,18),
('41.002','Sales discounts','41',3,18),
('41.003','Sales returns','41',3,18),
('41.004','Consignment revenue','41',3,18),
('42.001','Other revenues','42',3,19),
('42.002','Purchase discounts','42',3,19),
('42.003','Rewards from suppliers','42',3,19),
('42.004','Exchange rate gain or loss','42',3,19),
('42.005','Gain or loss on fixed assets','42',3,19),
('51.001','Cost of goods sold','51',4,20),
('51.002','Consignment expense','51',4,20),
('514.001','Salaries and wages','514',4,21),
('52.001','Sales commissions','52',4,22),
('52.002','Rewards to customers','52',4,23),
('52.003','Selling expenses','52',4,22),
('52.004','Payment charges','52',4,22),
('53.001','Depreciation expense','53',4,24),
('53.002','Purchase expenses','53',4,24),
('53.003','Stock adjustments','53',4,24),
('59.001','Other expenses','59',4,25);

INSERT INTO division (id,description,parent,isgroup,
  frmpurchaserequisitionid,frmpurchaseorderid,frmgoodsreceiptid,frmpurchaseid,frmpurchasereturnid,
  frmpurchasepaymentid,frmpayableadjustid,frmcustomerdpid,frmsalesquoteid,frmsalesorderid,frmdeliveryorderid,
  frmsalesid,frmtaxid,frmsalesreturnid,frmsalespaymentid,frmreceivableadjustid,frminventoryid,
  frmjournalentryid,frmmanufactureid,frmpayrollid,frmsupplierdpid,
  acumsalesdisc,updlastsalesmanidtocust,retainedearningacc,exchangerateacc)
VALUES ('HO','Head office','',0,
  'I/RQ-%0:6.6d','I/PO-%0:6.6d','I/GR-%0:6.6d','I/PI-%0:6.6d','I/PR-%0:6.6d',
  'I/PP-%0:6.6d','I/PA-%0:6.6d','I/SD-%0:6.6d','I/SQ-%0:6.6d','I/SO-%0:6.6d','I/DO-%0:6.6d',
  'I/SI-%0:6.6d','010.000-%0:8.8d','I/SR-%0:6.6d','I/SP-%0:6.6d','I/RA-%0:6.6d','I/IN-%0:6.6d',
  'I/JE-%0:6.6d','I/MF-%0:6.6d','I/PY-%0:6.6d','I/PD-%0:6.6d',
  0,1,'31.002','42.004');

INSERT INTO departement (id,name,description,division,isactive) VALUES ('WH','Main store','Store and warehouse','HO',1);

INSERT INTO paymenttype (id,name,description,kind,paymentacc,cashdiscacc,expenseacc,defexpense) VALUES
(1,'Cash','Cash',0,'11.001','41.002','52.004',0),
(2,'Bank transfer','Transfer to the company bank account',2,'11.002','41.002','52.004',0),
(3,'Cheque','Cheque',1,'11.002','41.002','52.004',0),
(4,'Giro','Giro, cleared on its due date',3,'11.002','41.002','52.004',0),
(5,'Down payment','Use of a down payment',4,'11.001','41.002','52.004',0);

INSERT INTO customergroup (id,description,parent,isgroup,receivableacc,rewardacc,downpaymentacc,salesdiscacc,gainlossreceivableacc)
VALUES ('GENERAL','General customers','',0,'12.001','52.002','21.003','41.002','42.004');

INSERT INTO suppliergroup (id,description,parent,isgroup,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc)
VALUES ('GENERAL','General suppliers','',0,'21.002','14.002','42.003','42.002','42.004');

INSERT INTO productgroup (id,name,parent,isgroup,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,salesreturnacc,
  consignrevenueacc,consignexpenseacc)
VALUES ('GENERAL','General goods','',0,'13.001','21.004','51.001','41.001','41.002','41.003','41.004','51.002');

INSERT INTO salesmangroup (id,description,parent,isgroup,commisionrules,payablecommacc,expensecommacc)
VALUES ('GENERAL','General salesmen','',0,'','21.005','52.001');

INSERT INTO servicedoergroup (id,description,parent,isgroup,commisionrules,payablecommacc,expensecommacc)
VALUES ('GENERAL','General service doers','',0,'','21.005','52.001');

INSERT INTO employeegroup (id,description,parent,isgroup) VALUES ('GENERAL','General employees','',0);

INSERT INTO employeelevel (id,description) VALUES (1,'Staff'),(2,'Supervisor'),(3,'Manager');

INSERT INTO purchaseexpenses (id,name,description,purchaseexpacc) VALUES
(1,'Freight','Freight and handling of purchases','53.002'),(2,'Adjustment','Payable adjustment','59.001');

INSERT INTO salesexpenses (id,name,description,salesexpacc) VALUES
(1,'Delivery','Delivery charged to the customer','42.001'),(2,'Adjustment','Receivable adjustment','59.001');

INSERT INTO fixedassetgroup (id,name,description,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,gainlostacc) VALUES
('EQUIPMENT','Equipment','Office and store equipment',1,'15.001','16.001','53.001','42.005'),
('VEHICLE','Vehicles','Delivery vehicles',1,'15.002','16.002','53.001','42.005');

INSERT INTO rentproductstatus (id,name,description) VALUES
(0,'Free','Ready to rent'),(1,'In use','Rented out'),(2,'Paused','Rent paused');

insert into salaries (id,name,description,account,kind,usercreate,useredit) values (0,'Penarikan gaji','','21.001',0,:puser,''),(1,'Gaji pokok','','514.001',1,:puser,''),(2,'Komisi salesman','','514.001',2,:puser,''),(3,'Komisi pelaksana jasa','','514.001',3,:puser,'');

INSERT INTO customernotes (id,name,usercreate,useredit) VALUES ('001','General',:puser,'');
