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

INSERT INTO currencies (id,name,symbol,rate,isactive) VALUES
('IDR','Rupiah','Rp',1,1),('USD','US Dollar','$',15500,1),('SGD','Singapore Dollar','S$',11500,1);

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
('52.002','Rewards to customers','52',