-- Purchase documents: a header and six sub-tables per family, keyed by the
-- document number. Orders are twins of purchases (without goodreceiptid).

CREATE TABLE purchase (
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  orderid text,
  goodreceiptid text,
  purchasedate date DEFAULT NULL,
  purchasetime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  purchasetype int NOT NULL DEFAULT 0,
  earlydiscdays int NOT NULL DEFAULT 0,
  earlydiscvalue double NOT NULL DEFAULT 0,
  duedays int NOT NULL DEFAULT 0,
  supplierid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  purchaser char(30) NOT NULL DEFAULT '',
  purchasepercentdisc double NOT NULL DEFAULT 0,
  returnpercentdisc double NOT NULL DEFAULT 0,
  purchasevaluedisc double NOT NULL DEFAULT 0,
  returnvaluedisc double NOT NULL DEFAULT 0,
  memo text,
  memoedit text,
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  shipment int NOT NULL DEFAULT 0,
  dateaccepted datetime DEFAULT NULL,
  accepted int NOT NULL DEFAULT 0,
  paidinfull int NOT NULL DEFAULT 0,
  paidinfulldate date DEFAULT NULL,
  paidinfullref char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY purchasedate (purchasedate),
  KEY paidinfull (paidinfull, paidinfulldate, kind, purchasedate, purchasetime, division, supplierid, purchaser),
  KEY supplierid (supplierid),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchasebalance (
  purchaseid char(30) NOT NULL DEFAULT '',
  sumsold double NOT NULL DEFAULT 0,
  sumreturned double NOT NULL DEFAULT 0,
  sumothers double NOT NULL DEFAULT 0,
  sumpayment double NOT NULL DEFAULT 0,
  lastdate date NOT NULL DEFAULT '1000-01-01',
  PRIMARY KEY (purchaseid),
  KEY lastdate (lastdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchasedetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  purchaseqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  purchasetax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  percentdisc varchar(50) DEFAULT '',
  valuedisc double NOT NULL DEFAULT 0,
  netamount double NOT NULL DEFAULT 0,
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY productid (productid),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaseextratax (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  purchaseqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  purchasetax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaseexpensesdetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  purchaseexpid int NOT NULL DEFAULT 0,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  memo text,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchasepayments (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  discountpercent double NOT NULL DEFAULT 0,
  discountvalue double NOT NULL DEFAULT 0,
  duedate date DEFAULT NULL,
  accepted int NOT NULL DEFAULT 1,
  paymenttype int NOT NULL DEFAULT 0,
  refpayment varchar(30) DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY transdate (transdate),
  KEY paymenttype (paymenttype)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchasepoint (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  supplier char(30) NOT NULL DEFAULT '',
  qtyin double NOT NULL DEFAULT 0,
  qtyout double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY supplier (supplier)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaserewarddetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  purchaseqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  purchasetax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  netamount double NOT NULL DEFAULT 0,
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaseorder LIKE purchase;
ALTER TABLE purchaseorder DROP COLUMN goodreceiptid;
CREATE TABLE purchaseorderdetail LIKE purchasedetail;
CREATE TABLE purchaseorderextratax LIKE purchaseextratax;
CREATE TABLE purchaseorderexpensesdetail LIKE purchaseexpensesdetail;
CREATE TABLE purchaseorderpayments LIKE purchasepayments;
CREATE TABLE purchaseorderpoint LIKE purchasepoint;
CREATE TABLE purchaseorderrewarddetail LIKE purchaserewarddetail;

CREATE TABLE purchaserequisition (
  purchaseid char(30) NOT NULL DEFAULT '',
  purchasedate date DEFAULT NULL,
  purchasetime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  supplierid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  memo text,
  memoedit text,
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (purchaseid),
  KEY purchasedate (purchasedate),
  KEY supplierid (supplierid),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaserequisitiondetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  purchaseqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE goodsreceipt (
  purchaseid char(30) NOT NULL DEFAULT '',
  orderid char(30) NOT NULL DEFAULT '',
  purchasedate date DEFAULT NULL,
  purchasetime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  supplierid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  memo text,
  memoedit text,
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  shipment int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (purchaseid),
  KEY orderid (orderid),
  KEY purchasedate (purchasedate),
  KEY supplierid (supplierid),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE goodsreceiptdetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  purchaseqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  reward int NOT NULL DEFAULT 0,
  price double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  percentdisc varchar(50) DEFAULT '',
  valuedisc double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE beginbalpurchase (
  transid char(30) NOT NULL DEFAULT '',
  purchaseids text,
  purchasedate date DEFAULT NULL,
  purchasetime time DEFAULT NULL,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE receivablepayment (
  transid char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  customerid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  refpayment varchar(30) DEFAULT '',
  amount double NOT NULL DEFAULT 0,
  memo varchar(250) DEFAULT '',
  memoedit varchar(250) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  accepted int NOT NULL DEFAULT 1,
  duedate date DEFAULT NULL,
  accepteddate date DEFAULT NULL,
  printed int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY division (division),
  KEY customerid (customerid),
  KEY paymenttype (paymenttype),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salaries (
  id int(10) unsigned NOT NULL DEFAULT 0,
  name varchar(100) DEFAULT '',
  description varchar(200) DEFAULT '',
  account char(30) NOT NULL DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY account (account),
  CONSTRAINT salaries_ibfk_1 FOREIGN KEY (account) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salariesrecord (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  refid char(30) NOT NULL DEFAULT '',
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  employeeid char(30) NOT NULL DEFAULT '',
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY refid (refid),
  KEY employeeid (employeeid),
  KEY salaryid (salaryid),
  CONSTRAINT salariesrecord_ibfk_1 FOREIGN KEY (employeeid) REFERENCES employee (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmangroup (
  id char(30) NOT NULL DEFAULT '',
  description varchar(100) DEFAULT '',
  parent char(30) NOT NULL DEFAULT '',
  isgroup int NOT NULL DEFAULT 0,
  commisionrules varchar(200) DEFAULT '',
  payablecommacc char(30) NOT NULL DEFAULT '',
  expensecommacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY parent (parent)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesman (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  salesmangroup char(30) NOT NULL DEFAULT '',
  address varchar(200) DEFAULT '',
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
  registerdate datetime DEFAULT NULL,
  activeuntil datetime DEFAULT NULL,
  isactive int NOT NULL DEFAULT 1,
  commisionrules varchar(200) DEFAULT '',
  payablecommacc char(30) NOT NULL DEFAULT '',
  expensecommacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  image longblob,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY salesmangroup (salesmangroup),
  KEY name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoergroup LIKE salesmangroup;

CREATE TABLE servicedoer (
  id char(30) NOT NULL DEFAULT '',
  name varchar(100) DEFAULT '',
  servicedoergroup char(30) NOT NULL DEFAULT '',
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
  registerdate datetime DEFAULT NULL,
  activeuntil datetime DEFAULT NULL,
  isactive int NOT NULL DEFAULT 1,
  commisionrules varchar(200) DEFAULT '',
  payablecommacc char(30) NOT NULL DEFAULT '',
  expensecommacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  image longblob,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY servicedoergroup (servicedoergroup),
  KEY name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesexpenses (
  id int NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  salesexpacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
