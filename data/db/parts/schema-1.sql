-- Company database schema 4.5.23: tables in backup order.
-- Identifier and account columns are char(30) NOT NULL DEFAULT '', division
-- and departement ids char(10), user stamps char(16); amounts are doubles.
-- The version table is created empty: database creation inserts its row.

SET FOREIGN_KEY_CHECKS = 0;

-- companykey: the key of the one company row (a cluster wants a key on every
-- table), out of sight of "select *" and of inserts without a column list.
CREATE TABLE company (
  name varchar(200) DEFAULT '',
  address varchar(200) DEFAULT '',
  city varchar(100) DEFAULT '',
  country char(3) NOT NULL DEFAULT '',
  postcode varchar(10) DEFAULT '',
  telephone varchar(45) DEFAULT '',
  faximile varchar(45) DEFAULT '',
  email varchar(45) DEFAULT '',
  website varchar(45) DEFAULT '',
  motto varchar(200) DEFAULT '',
  taxid varchar(45) DEFAULT '',
  vatsn varchar(45) DEFAULT '',
  taxiddate date DEFAULT NULL,
  currentdate date DEFAULT NULL,
  defcurrency char(3) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  salesordercredit smallint(6) NOT NULL DEFAULT 0,
  logo longblob,
  salesordertoinventory int NOT NULL DEFAULT 1,
  usesnproduct int NOT NULL DEFAULT 1,
  showpicturetransaction int NOT NULL DEFAULT 0,
  picturestretched int NOT NULL DEFAULT 0,
  picturegrayed int NOT NULL DEFAULT 0,
  protectbeforepurchase smallint(6) NOT NULL DEFAULT 1,
  duplicatesn smallint(6) NOT NULL DEFAULT 0,
  general_log boolean NOT NULL DEFAULT FALSE,
  locksalesorder smallint(6) NOT NULL DEFAULT 0,
  companykey int NOT NULL DEFAULT 1 INVISIBLE,
  PRIMARY KEY (companykey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE accountgroup (
  id char(30) NOT NULL DEFAULT '',
  name varchar(300) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  accountcategory int NOT NULL DEFAULT 0,
  accounttype int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE account (
  id char(30) NOT NULL DEFAULT '',
  name varchar(300) DEFAULT '',
  accountgroup char(30) NOT NULL DEFAULT '',
  accountcategory int NOT NULL DEFAULT 0,
  accounttype int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY accountgroup (accountgroup)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE religions (
  id int NOT NULL AUTO_INCREMENT,
  name varchar(100) DEFAULT '',
  PRIMARY KEY (id),
  KEY name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE users (
  id char(16) NOT NULL DEFAULT '',
  userpassword varchar(41) NOT NULL DEFAULT '',
  name varchar(10) DEFAULT '',
  description varchar(200) DEFAULT '',
  isactive int NOT NULL DEFAULT 1,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE userconfigrules (
  id char(6) NOT NULL DEFAULT '',
  section varchar(50) NOT NULL DEFAULT '',
  description varchar(300) NOT NULL DEFAULT '',
  valuetype int NOT NULL DEFAULT 0,
  defaultvalue varchar(300) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE usersconfig (
  id int NOT NULL AUTO_INCREMENT,
  userid char(16) NOT NULL DEFAULT '',
  userconfigrulesid char(6) NOT NULL DEFAULT '',
  configvalues varchar(300) DEFAULT '',
  PRIMARY KEY (id),
  UNIQUE KEY useridrule (userid, userconfigrulesid),
  KEY userconfigrulesid (userconfigrulesid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE authorityrequest (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  userid char(16) NOT NULL DEFAULT '',
  touserid char(16) NOT NULL DEFAULT '',
  kind char(6) NOT NULL DEFAULT '',
  reference char(30) NOT NULL DEFAULT '',
  memo varchar(50) DEFAULT '',
  approved int NOT NULL DEFAULT 0,
  daterequest datetime DEFAULT NULL,
  dateapproved datetime DEFAULT NULL,
  done int NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY touserid (touserid),
  KEY userid (userid),
  KEY reference (reference)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE taxes (
  id int NOT NULL DEFAULT 0,
  name varchar(20) DEFAULT '',
  description varchar(50) DEFAULT '',
  percent double NOT NULL DEFAULT 0,
  inclusive int NOT NULL DEFAULT 0,
  tax_code varchar(10) NOT NULL DEFAULT '01',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE authors (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  address varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE shipments (
  id int NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE countries (
  id char(3) NOT NULL DEFAULT '',
  country varchar(100) DEFAULT '',
  isactive int NOT NULL DEFAULT 1,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE currencies (
  id char(3) NOT NULL DEFAULT '',
  name varchar(45) DEFAULT '',
  symbol varchar(5) DEFAULT '',
  rate double NOT NULL DEFAULT 1,
  isactive int NOT NULL DEFAULT 1,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesdiscrules (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  displayname varchar(20) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  kind int NOT NULL DEFAULT 0,
  formula text,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE paymentdiscrules (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  displayname varchar(20) DEFAULT '',
  formula text,
  kind int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customergroup (
  id char(30) NOT NULL DEFAULT '',
  description varchar(100) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  salesdiscrules varchar(200) DEFAULT '',
  salesproductrewardrules varchar(200) DEFAULT '',
  salespointrewardrules varchar(200) DEFAULT '',
  paymentdiscrules varchar(200) DEFAULT '',
  receivableacc char(30) NOT NULL DEFAULT '',
  rewardacc char(30) NOT NULL DEFAULT '',
  downpaymentacc char(30) NOT NULL DEFAULT '',
  salesdiscacc char(30) NOT NULL DEFAULT '',
  gainlossreceivableacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent),
  KEY gainlossreceivableacc (gainlossreceivableacc),
  CONSTRAINT customergroup_ibfk_6 FOREIGN KEY (gainlossreceivableacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customer (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  customergroup char(30) NOT NULL DEFAULT '',
  address varchar(200) DEFAULT '',
  shipto text,
  telephone varchar(50) DEFAULT '',
  faximile varchar(50) DEFAULT '',
  mobilephone varchar(50) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  contactperson varchar(100) DEFAULT '',
  religion int NOT NULL DEFAULT 0,
  birthdate date DEFAULT NULL,
  sex int NOT NULL DEFAULT 0,
  email varchar(100) DEFAULT '',
  website varchar(100) DEFAULT '',
  country char(3) NOT NULL DEFAULT '',
  creditlimit double NOT NULL DEFAULT 0,
  creditlimittype tinyint(4) NOT NULL DEFAULT 0,
  registerdate datetime DEFAULT NULL,
  activeuntil datetime DEFAULT NULL,
  taxid varchar(50) DEFAULT '',
  taxiddate date DEFAULT NULL,
  taxable int NOT NULL DEFAULT 0,
  termofpayment varchar(30) DEFAULT '',
  isactive int NOT NULL DEFAULT 1,
  defsalesmanid char(30) NOT NULL DEFAULT '',
  salesdiscrules varchar(200) DEFAULT '',
  salesproductrewardrules varchar(200) DEFAULT '',
  salespointrewardrules varchar(200) DEFAULT '',
  paymentdiscrules varchar(200) DEFAULT '',
  receivableacc char(30) NOT NULL DEFAULT '',
  salesdiscacc char(30) NOT NULL DEFAULT '',
  gainlossreceivableacc char(30) NOT NULL DEFAULT '',
  rewardacc char(30) NOT NULL DEFAULT '',
  downpaymentacc char(30) NOT NULL DEFAULT '',
  point double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  pricelevel int NOT NULL DEFAULT 1,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  image longblob,
  PRIMARY KEY (id),
  KEY customergroup (customergroup),
  KEY name (name),
  KEY defsalesmanid (defsalesmanid),
  KEY gainlossreceivableacc (gainlossreceivableacc),
  CONSTRAINT customer_ibfk_7 FOREIGN KEY (gainlossreceivableacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE employeegroup (
  id char(30) NOT NULL DEFAULT '',
  description varchar(100) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE employeelevel (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE employee (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  employeegroup char(30) NOT NULL DEFAULT '',
  address varchar(200) DEFAULT '',
  telephone varchar(50) DEFAULT '',
  faximile varchar(50) DEFAULT '',
  mobilephone varchar(50) DEFAULT '',
  employeelevel int NOT NULL DEFAULT 0,
  occupation varchar(100) DEFAULT '',
  bankaccount varchar(30) NOT NULL DEFAULT '',
  bankname varchar(30) NOT NULL DEFAULT '',
  taxid varchar(50) DEFAULT '',
  taxtype int NOT NULL DEFAULT 0,
  religion int NOT NULL DEFAULT 0,
  birthdate datetime DEFAULT NULL,
  sex int NOT NULL DEFAULT 0,
  email varchar(100) DEFAULT '',
  website varchar(100) DEFAULT '',
  country char(3) NOT NULL DEFAULT '',
  creditlimit double NOT NULL DEFAULT 0,
  registerdate datetime DEFAULT NULL,
  activeuntil datetime DEFAULT NULL,
  isactive int NOT NULL DEFAULT 1,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  image longblob,
  PRIMARY KEY (id),
  KEY employeegroup (employeegroup),
  KEY name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE factories (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  address varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE groupid (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  supplierid char(30) NOT NULL DEFAULT '',
  salesmanid char(30) NOT NULL DEFAULT '',
  servicedoerid char(30) NOT NULL DEFAULT '',
  employeeid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE division (
  id char(10) NOT NULL DEFAULT '',
  description varchar(100) DEFAULT '',
  parent char(10) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  frmpurchaserequisitionid varchar(20) NOT NULL DEFAULT '',
  frmpurchaseorderid varchar(20) NOT NULL DEFAULT '',
  frmgoodsreceiptid varchar(20) NOT NULL DEFAULT '',
  frmpurchaseid varchar(20) NOT NULL DEFAULT '',
  frmpurchasereturnid varchar(20) NOT NULL DEFAULT '',
  frmpurchasepaymentid varchar(20) NOT NULL DEFAULT '',
  frmpayableadjustid varchar(20) NOT NULL DEFAULT '',
  frmcustomerdpid varchar(20) NOT NULL DEFAULT '',
  frmsalesquoteid varchar(20) NOT NULL DEFAULT '',
  frmsalesorderid varchar(20) NOT NULL DEFAULT '',
  frmdeliveryorderid varchar(20) NOT NULL DEFAULT '',
  frmsalesid varchar(20) NOT NULL DEFAULT '',
  frmtaxid varchar(30) NOT NULL DEFAULT '',
  frmsalesreturnid varchar(20) NOT NULL DEFAULT '',
  frmsalespaymentid varchar(20) NOT NULL DEFAULT '',
  frmreceivableadjustid varchar(20) NOT NULL DEFAULT '',
  frminventoryid varchar(20) NOT NULL DEFAULT '',
  frmjournalentryid varchar(20) NOT NULL DEFAULT '',
  frmmanufactureid varchar(20) NOT NULL DEFAULT '',
  frmpayrollid varchar(20) NOT NULL DEFAULT '',
  supplierdpidno bigint(20) NOT NULL DEFAULT 0,
  purchaserequisitionidno bigint(20) NOT NULL DEFAULT 0,
  purchaseorderidno bigint(20) NOT NULL DEFAULT 0,
  goodsreceiptidno bigint(20) NOT NULL DEFAULT 0,
  purchaseidno bigint(20) NOT NULL DEFAULT 0,
  purchasereturnidno bigint(20) NOT NULL DEFAULT 0,
  purchasepaymentidno bigint(20) NOT NULL DEFAULT 0,
  payableadjustidno bigint(20) NOT NULL DEFAULT 0,
  customerdpidno bigint(20) NOT NULL DEFAULT 0,
  salesquoteidno bigint(20) NOT NULL DEFAULT 0,
  salesorderidno bigint(20) NOT NULL DEFAULT 0,
  deliveryorderidno bigint(20) NOT NULL DEFAULT 0,
  salesidno bigint(20) NOT NULL DEFAULT 0,
  taxidno bigint(20) NOT NULL DEFAULT 0,
  salesreturnidno bigint(20) NOT NULL DEFAULT 0,
  salespaymentidno bigint(20) NOT NULL DEFAULT 0,
  receivableadjustidno bigint(20) NOT NULL DEFAULT 0,
  inventoryidno bigint(20) NOT NULL DEFAULT 0,
  journalentryidno bigint(20) NOT NULL DEFAULT 0,
  manufactureidno bigint(20) NOT NULL DEFAULT 0,
  payrollidno bigint(20) NOT NULL DEFAULT 0,
  acumsalesdisc int NOT NULL DEFAULT 0,
  updlastsalesmanidtocust int NOT NULL DEFAULT 1,
  frmsupplierdpid varchar(20) NOT NULL DEFAULT '',
  retainedearningacc char(30) NOT NULL DEFAULT '',
  exchangerateacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY retainedearningacc (retainedearningacc),
  KEY exchangerateacc (exchangerateacc),
  CONSTRAINT FK_division_2 FOREIGN KEY (exchangerateacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE journal (
  jtid char(30) NOT NULL DEFAULT '',
  jtdate date DEFAULT NULL,
  jttime time DEFAULT NULL,
  memo varchar(100) DEFAULT '',
  memoedit varchar(100) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  approved int NOT NULL DEFAULT 1,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (jtid),
  KEY jtdate (jtdate),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE journaltrans (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  jtid char(30) NOT NULL DEFAULT '',
  jtdate datetime DEFAULT NULL,
  memo varchar(100) DEFAULT '',
  accountid char(30) NOT NULL DEFAULT '',
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  reftransaction varchar(50) DEFAULT '',
  approved int NOT NULL DEFAULT 1,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY jtid (jtid),
  KEY accountid (accountid, jtdate, approved, division, debit, credit),
  KEY jtdate (jtdate),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE journalmonth (
  accountid char(30) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  month date NOT NULL DEFAULT '1000-01-01',
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  PRIMARY KEY (accountid,month,division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE journalmonthkept (
  accountid char(30) NOT NULL DEFAULT '',
  keptbefore date NOT NULL DEFAULT '1000-01-01',
  PRIMARY KEY (accountid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE journalclose (
  jtid char(30) NOT NULL DEFAULT '',
  jtdate date DEFAULT NULL,
  jttime time DEFAULT NULL,
  accountid char(30) NOT NULL DEFAULT '',
  memo varchar(100) NOT NULL DEFAULT '',
  memoedit varchar(100) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  printed smallint(6) NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (jtid),
  KEY division (division),
  KEY accountid (accountid),
  CONSTRAINT journalclose_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
  CONSTRAINT journalclose_ibfk_2 FOREIGN KEY (accountid) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE logtransactions (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  userid char(16) NOT NULL DEFAULT '',
  summary varchar(200) DEFAULT '',
  transtimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  fromtransaction int NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY transtimestamp (transtimestamp),
  KEY userid (userid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE paymenttype (
  id int(10) unsigned NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  paymentacc char(30) NOT NULL DEFAULT '',
  cashdiscacc char(30) NOT NULL DEFAULT '',
  expenseacc char(30) NOT NULL DEFAULT '',
  defexpense double DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE suppliergroup (
  id char(30) NOT NULL DEFAULT '',
  description varchar(100) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  payableacc char(30) NOT NULL DEFAULT '',
  downpaymentacc char(30) NOT NULL DEFAULT '',
  rewardacc char(30) NOT NULL DEFAULT '',
  purchasediscacc char(30) NOT NULL DEFAULT '',
  gainlosspayableacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent),
  KEY gainlosspayableacc (gainlosspayableacc),
  CONSTRAINT suppliergroup_ibfk_5 FOREIGN KEY (gainlosspayableacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE supplier (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  suppliergroup char(30) NOT NULL DEFAULT '',
  address varchar(200) DEFAULT '',
  telephone varchar(50) DEFAULT '',
  faximile varchar(50) DEFAULT '',
  mobilephone varchar(50) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  contactperson varchar(100) DEFAULT '',
  religion int NOT NULL DEFAULT 0,
  birthdate datetime DEFAULT NULL,
  sex int NOT NULL DEFAULT 0,
  email varchar(100) DEFAULT '',
  website varchar(100) DEFAULT '',
  country char(3) NOT NULL DEFAULT '',
  creditlimit double NOT NULL DEFAULT 0,
  registerdate datetime DEFAULT NULL,
  activeuntil datetime DEFAULT NULL,
  taxid varchar(50) DEFAULT '',
  isactive int NOT NULL DEFAULT 1,
  payableacc char(30) NOT NULL DEFAULT '',
  downpaymentacc char(30) NOT NULL DEFAULT '',
  rewardacc char(30) NOT NULL,
  purchasediscacc char(30) NOT NULL DEFAULT '',
  gainlosspayableacc char(30) NOT NULL DEFAULT '',
  termofpayment varchar(30) NOT NULL DEFAULT '' COMMENT '2/10, n/30
COD (Cash On Delivery)',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  image longblob,
  PRIMARY KEY (id),
  KEY suppliergroup (suppliergroup),
  KEY name (name),
  KEY gainlosspayableacc (gainlosspayableacc),
  CONSTRAINT supplier_ibfk_6 FOREIGN KEY (gainlosspayableacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE departement (
  id char(10) NOT NULL DEFAULT '',
  name varchar(50) DEFAULT '',
  description varchar(300) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  isactive int NOT NULL DEFAULT 1,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productbrand (
  id char(5) NOT NULL DEFAULT '',
  name varchar(45) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE units (
  unit char(10) NOT NULL DEFAULT '',
  quantity double NOT NULL DEFAULT 1,
  qtyfrom char(10) NOT NULL DEFAULT '',
  description varchar(50) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (unit)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salespointrewardrules (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  displayname varchar(20) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  formula text,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Kept for the backup, cut-off and consolidation table lists; no window
-- reads it. Shaped like the sales discount rules.
CREATE TABLE salesproductdiscrules (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  displayname varchar(20) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  kind int NOT NULL DEFAULT 0,
  formula text,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productgroup (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  inventoryacc char(30) NOT NULL DEFAULT '',
  taxacc char(30) NOT NULL DEFAULT '',
  cogsacc char(30) DEFAULT '',
  salesacc char(30) NOT NULL DEFAULT '',
  salesdiscacc char(30) NOT NULL DEFAULT '',
  salesreturnacc char(30) NOT NULL DEFAULT '',
  consignrevenueacc char(30) NOT NULL DEFAULT '',
  consignexpenseacc char(30) NOT NULL DEFAULT '',
  salesdiscrules varchar(200) DEFAULT '',
  salesmancommrules varchar(200) DEFAULT '',
  servicedoercommrules varchar(200) DEFAULT '',
  salesproductrewardrules varchar(200) DEFAULT '',
  salespointrewardrules varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE product (
  id char(30) NOT NULL DEFAULT '',
  aliasid char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  description varchar(200) DEFAULT '',
  productgroup char(30) NOT NULL DEFAULT '',
  category int NOT NULL DEFAULT 0,
  groupunit char(10) NOT NULL DEFAULT '',
  defunit char(10) NOT NULL DEFAULT '',
  costprice double NOT NULL DEFAULT 0,
  purchasedisc double NOT NULL DEFAULT 0,
  purchasetax double NOT NULL DEFAULT 0,
  netpurchase double NOT NULL DEFAULT 0,
  salesprice1 double NOT NULL DEFAULT 0,
  salesprice2 double NOT NULL DEFAULT 0,
  salesprice3 double NOT NULL DEFAULT 0,
  salesprice4 double NOT NULL DEFAULT 0,
  salesprice5 double NOT NULL DEFAULT 0,
  salesprice6 double NOT NULL DEFAULT 0,
  salesprice7 double NOT NULL DEFAULT 0,
  salesdiscqty1 double NOT NULL DEFAULT 0,
  salesdiscprice1 double NOT NULL DEFAULT 0,
  salesdiscqty2 double NOT NULL DEFAULT 0,
  salesdiscprice2 double NOT NULL DEFAULT 0,
  salesdiscqty3 double NOT NULL DEFAULT 0,
  salesdiscprice3 double NOT NULL DEFAULT 0,
  usesn smallint(6) NOT NULL DEFAULT 1,
  salesdisc varchar(50) NOT NULL DEFAULT '',
  minimum double NOT NULL DEFAULT 0,
  maximum double NOT NULL DEFAULT 0,
  minimumreorder double NOT NULL DEFAULT 0,
  defaultreorder double NOT NULL DEFAULT 0,
  isactive int NOT NULL DEFAULT 1,
  supplier char(30) NOT NULL DEFAULT '',
  factory char(30) NOT NULL DEFAULT '',
  author char(30) NOT NULL DEFAULT '',
  brand char(5) NOT NULL DEFAULT '',
  taxtype int NOT NULL DEFAULT 0,
  dwidth double NOT NULL DEFAULT 0,
  dheight double NOT NULL DEFAULT 0,
  dlength double NOT NULL DEFAULT 0,
  weight double NOT NULL DEFAULT 0,
  inventoryacc char(30) NOT NULL DEFAULT '',
  cogsacc char(30) NOT NULL DEFAULT '',
  taxacc char(30) NOT NULL DEFAULT '',
  salesacc char(30) NOT NULL DEFAULT '',
  salesdiscacc char(30) NOT NULL DEFAULT '',
  salesreturnacc char(30) NOT NULL DEFAULT '',
  consignrevenueacc char(30) NOT NULL DEFAULT '',
  consignexpenseacc char(30) NOT NULL DEFAULT '',
  salesdiscrules varchar(200) DEFAULT '',
  salesmancommrules varchar(200) DEFAULT '',
  servicedoercommrules varchar(200) DEFAULT '',
  salesproductrewardrules varchar(200) DEFAULT '',
  salespointrewardrules varchar(200) DEFAULT '',
  image longblob,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY aliasid (aliasid),
  KEY name (name),
  KEY productgroup (productgroup),
  KEY supplier (supplier),
  KEY taxtype (taxtype)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per product and location; id is division + departement + product.
CREATE TABLE productmanagement (
  id varchar(50) NOT NULL DEFAULT '',
  divisionid char(10) NOT NULL DEFAULT '',
  departementid char(10) NOT NULL DEFAULT '',
  productid char(30) NOT NULL,
  costprice double NOT NULL DEFAULT 0,
  purchasedisc double NOT NULL DEFAULT 0,
  purchasetax double NOT NULL DEFAULT 0,
  netpurchase double NOT NULL DEFAULT 0,
  salesprice1 double NOT NULL DEFAULT 0,
  salesprice2 double NOT NULL DEFAULT 0,
  salesprice3 double NOT NULL DEFAULT 0,
  salesprice4 double NOT NULL DEFAULT 0,
  salesprice5 double NOT NULL DEFAULT 0,
  salesprice6 double NOT NULL DEFAULT 0,
  salesprice7 double NOT NULL DEFAULT 0,
  salesdiscqty1 double NOT NULL DEFAULT 0,
  salesdiscprice1 double NOT NULL DEFAULT 0,
  salesdiscqty2 double NOT NULL DEFAULT 0,
  salesdiscprice2 double NOT NULL DEFAULT 0,
  salesdiscqty3 double NOT NULL DEFAULT 0,
  salesdiscprice3 double NOT NULL DEFAULT 0,
  salesdisc varchar(50) NOT NULL DEFAULT '',
  minimum double NOT NULL DEFAULT 0,
  maximum double NOT NULL DEFAULT 0,
  minimumreorder double NOT NULL DEFAULT 0,
  defaultreorder double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY productid (productid),
  KEY location (divisionid, departementid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesproductrewardrules (
  id int NOT NULL DEFAULT 0,
  description varchar(100) DEFAULT '',
  displayname varchar(20) DEFAULT '',
  category int NOT NULL DEFAULT 0,
  formula text,
  productid char(30) NOT NULL DEFAULT '',
  unit char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY productid (productid),
  KEY departement (departement),
  KEY unit (unit)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaseexpenses (
  id int NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  purchaseexpacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
