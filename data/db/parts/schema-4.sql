-- Rental, giro, stock, payables/receivables adjustments, consignment.

CREATE TABLE rentproductstatus (
  id int NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(200) DEFAULT '',
  image longblob,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE rentproductgroup (
  id char(30) NOT NULL DEFAULT '',
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  limitstart time DEFAULT '00:00:00',
  limitend time DEFAULT '23:59:00',
  mainunit int NOT NULL DEFAULT 0,
  remainingunit int NOT NULL DEFAULT 0,
  roundmethod int NOT NULL DEFAULT 0,
  ignoreremainingtime int NOT NULL DEFAULT 0,
  multiplier double NOT NULL DEFAULT 1,
  roundlimit double NOT NULL DEFAULT 0,
  minimumdelay double NOT NULL DEFAULT 0,
  acumpricechange int NOT NULL DEFAULT 0,
  defcheckoutstatus integer NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE rentproduct (
  id char(30) NOT NULL DEFAULT '',
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  groupid char(30) NOT NULL DEFAULT '',
  defcustomerid char(30) NOT NULL DEFAULT '',
  defcustomerguide char(30) NOT NULL DEFAULT '',
  image longblob,
  status int NOT NULL DEFAULT 0,
  productid char(30) NOT NULL DEFAULT '',
  productmainunit char(10) NOT NULL DEFAULT '',
  productremainingunit char(10) NOT NULL DEFAULT '',
  execprogram varchar(200) DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  customerguide char(30) NOT NULL DEFAULT '',
  salesmanid char(30) NOT NULL DEFAULT '',
  salesid char(30) NOT NULL DEFAULT '',
  starttime datetime DEFAULT NULL,
  endtime datetime DEFAULT NULL,
  delaytime double NOT NULL DEFAULT 0,
  remainingtime double NOT NULL DEFAULT 0,
  downpayment double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  unlimited int NOT NULL DEFAULT 0,
  person integer NOT NULL DEFAULT 0,
  paymentduedate date DEFAULT NULL,
  paymentaccepted int NOT NULL DEFAULT 1,
  refpayment varchar(30) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY groupid (groupid),
  KEY salesid (salesid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE rentproducttrans (
  id char(30) NOT NULL DEFAULT '',
  rentid char(30) NOT NULL DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  salesmanid char(30) NOT NULL DEFAULT '',
  starttime datetime DEFAULT NULL,
  endtime datetime DEFAULT NULL,
  mainunit int NOT NULL DEFAULT 0,
  remainingunit int NOT NULL DEFAULT 0,
  delaytime double NOT NULL DEFAULT 0,
  remainingtime double NOT NULL DEFAULT 0,
  downpayment double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  person integer NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY rentid (rentid),
  KEY starttime (starttime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customerguide (
  id char(30) NOT NULL DEFAULT '',
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  image longblob,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY customerid (customerid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productrentreserv (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  productrentid char(30) NOT NULL DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  customername varchar(100) DEFAULT '',
  fordate date DEFAULT NULL,
  fortime time DEFAULT NULL,
  todate date DEFAULT NULL,
  totime time DEFAULT NULL,
  memo varchar(200) DEFAULT '',
  downpayment double NOT NULL DEFAULT 0,
  journalid char(30) NOT NULL DEFAULT '',
  duedate date DEFAULT NULL,
  accepted smallint(6) NOT NULL DEFAULT 0,
  kind smallint(6) NOT NULL DEFAULT 0,
  paymenttype int(10) unsigned NOT NULL,
  refpayment varchar(30) NOT NULL,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  done int NOT NULL DEFAULT 0,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY productrentid (productrentid),
  KEY productrentdone (productrentid,done),
  KEY paymenttype (paymenttype),
  CONSTRAINT productcounterreserv_ibfk_2 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE discountdays (
  adate date NOT NULL,
  description varchar(100) DEFAULT '',
  PRIMARY KEY (adate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE holidays (
  adate date NOT NULL,
  description varchar(100) DEFAULT '',
  PRIMARY KEY (adate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customergiro (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transidref char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  customerid char(30) NOT NULL DEFAULT '',
  accepted int NOT NULL DEFAULT 0,
  duedate datetime DEFAULT NULL,
  accepteddate datetime DEFAULT NULL,
  giroin double NOT NULL DEFAULT 0,
  giroout double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  paymentref varchar(100) DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  jtid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY transidref (transidref),
  KEY customerid (customerid),
  KEY duedate (duedate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE suppliergiro (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transidref char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  supplierid char(30) NOT NULL DEFAULT '',
  accepted int NOT NULL DEFAULT 0,
  duedate datetime DEFAULT NULL,
  accepteddate datetime DEFAULT NULL,
  giroin double NOT NULL DEFAULT 0,
  giroout double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  paymentref varchar(100) DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  jtid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY transidref (transidref),
  KEY supplierid (supplierid),
  KEY duedate (duedate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The stock ledger: stock is the sum of invin - invout; a lot is told apart
-- by reference/datereference with product, location, serial and expiry.
CREATE TABLE inventory (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  supplier char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  invin double NOT NULL DEFAULT 0,
  invout double NOT NULL DEFAULT 0,
  invvalue double NOT NULL DEFAULT 0,
  reference char(30) NOT NULL DEFAULT '' COMMENT 'SALESID/PURCHASEID,ETC',
  datereference varchar(16) NOT NULL DEFAULT '',
  transtype int NOT NULL DEFAULT 0,
  memo varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  isempty int NOT NULL DEFAULT 0,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY productid (productid, division, departement, isempty, transdate),
  KEY transdate (transdate),
  KEY location (division, departement),
  KEY reference (reference, datereference, expireddate),
  KEY isempty (isempty, transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lots of the stock ledger, kept by the ledger beside its rows: each
-- lot's balance and value, so that stock figures read the open lots only.
CREATE TABLE stocklot (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  productid char(30) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  supplier char(30) NOT NULL DEFAULT '',
  reference char(30) NOT NULL DEFAULT '',
  datereference varchar(16) NOT NULL DEFAULT '',
  balance double NOT NULL DEFAULT 0,
  ordered double NOT NULL DEFAULT 0,
  received double NOT NULL DEFAULT 0,
  consigned int NOT NULL DEFAULT 0,
  rowcount int NOT NULL DEFAULT 0,
  invvalue double NOT NULL DEFAULT 0,
  firstdate datetime DEFAULT NULL,
  lastdate datetime DEFAULT NULL,
  isopen int NOT NULL DEFAULT 0,
  drawn double NOT NULL DEFAULT 0,
  expireddate date DEFAULT NULL,
  mixed int NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY lot (productid, division, departement, snproduct, supplier, reference, datereference),
  KEY open (productid, division, isopen, lastdate),
  KEY held (productid, balance),
  KEY reference (reference)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The references whose lots changed since the consignment refresh last
-- read them, kept by the ledger beside the lots.
CREATE TABLE stockunread (
  reference char(30) NOT NULL,
  PRIMARY KEY (reference)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE payablepayment (
  transid char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  supplierid char(30) NOT NULL DEFAULT '',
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
  KEY supplierid (supplierid),
  KEY paymenttype (paymenttype),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE receivableadjust (
  transid char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  customerid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  expensestype int NOT NULL DEFAULT 0,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  memo varchar(250) DEFAULT '',
  memoedit varchar(250) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY customerid (customerid),
  KEY transdate (transdate),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE payableadjust (
  transid char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  supplierid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  expensestype int NOT NULL DEFAULT 0,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  memo varchar(250) DEFAULT '',
  memoedit varchar(250) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY supplierid (supplierid),
  KEY transdate (transdate),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventoryadjust (
  id char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  division char(10) NOT NULL DEFAULT '',
  memo text,
  memoedit text,
  posted int NOT NULL DEFAULT 0,
  contraaccount char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transdate (transdate, transtime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventoryadjustdetail (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  recorded double NOT NULL DEFAULT 0,
  physical double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  cogs double NOT NULL DEFAULT 0,
  inqty double NOT NULL DEFAULT 0,
  invalue double NOT NULL DEFAULT 0,
  outqty double NOT NULL DEFAULT 0,
  outvalue double NOT NULL DEFAULT 0,
  memo text,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventorymoving (
  id char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  fromdivision char(10) NOT NULL DEFAULT '',
  fromdepartement char(10) NOT NULL DEFAULT '',
  todivision char(10) NOT NULL DEFAULT '',
  todepartement char(10) NOT NULL DEFAULT '',
  memo varchar(250) DEFAULT '',
  memoedit varchar(250) DEFAULT '',
  accountid char(30) NOT NULL DEFAULT '',
  kind integer NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transdate (transdate, transtime),
  KEY accountid (accountid),
  CONSTRAINT inventorymoving_ibfk_5 FOREIGN KEY (accountid) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventorymovingdetail (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  unit char(10) NOT NULL DEFAULT '',
  qty double NOT NULL DEFAULT 0,
  memo varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productpackage (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  packageid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  qty double NOT NULL DEFAULT 0,
  cogs double NOT NULL DEFAULT 0,
  subtotal double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY packageid (packageid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productassemble (
  id char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  transtime time DEFAULT NULL,
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  unit char(10) NOT NULL DEFAULT '',
  qty double NOT NULL DEFAULT 0,
  cogs double NOT NULL DEFAULT 0,
  memo varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transdate (transdate, transtime),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productassembledetail (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  unit char(10) NOT NULL DEFAULT '',
  qty double NOT NULL DEFAULT 0,
  cogs double NOT NULL DEFAULT 0,
  subtotal double NOT NULL DEFAULT 0,
  memo varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE productdisassemble LIKE productassemble;
CREATE TABLE productdisassembledetail LIKE productassembledetail;

CREATE TABLE purchaseconsign (
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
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
  paidinfull int NOT NULL DEFAULT 0,
  paidinfulldate date DEFAULT NULL,
  paidinfullref char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (purchaseid),
  KEY division (division),
  KEY supplierid (supplierid),
  KEY purchaseidref (purchaseidref),
  KEY purchasedate (purchasedate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE purchaseconsigndetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  purchaseqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  salesqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  salesprice double NOT NULL DEFAULT 0,
  salespercentdisc double NOT NULL DEFAULT 0,
  salesvaluedisc double NOT NULL DEFAULT 0,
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

CREATE TABLE purchaseconsignpayments (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  purchaseid char(30) NOT NULL DEFAULT '',
  purchaseidref char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  supplierid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  paymenttype int NOT NULL DEFAULT 0,
  kind int NOT NULL DEFAULT 1,
  refpayment varchar(30) DEFAULT '',
  paymentvalue double NOT NULL DEFAULT 0,
  memo varchar(250) DEFAULT '',
  memoedit varchar(250) DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  accepted int NOT NULL DEFAULT 1,
  duedate date DEFAULT NULL,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY purchaseid (purchaseid),
  KEY purchaseidref (purchaseidref),
  KEY supplierid (supplierid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesconsign (
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  salesdate date DEFAULT NULL,
  salestime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  customerid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  memo text,
  memoedit text,
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  paidinfull int NOT NULL DEFAULT 0,
  paidinfulldate date DEFAULT NULL,
  paidinfullref char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (salesid),
  KEY salesidref (salesidref),
  KEY customerid (customerid),
  KEY salesdate (salesdate),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesconsigndetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  salesconsignqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  salesqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  grossamount double NOT NULL DEFAULT 0,
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventoryout (
  id char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  transtime time DEFAULT NULL,
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  accountid char(30) NOT NULL DEFAULT '',
  memo varchar(200) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE inventoryoutdetail (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  transid char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  unit char(10) NOT NULL DEFAULT '',
  qty double NOT NULL DEFAULT 0,
  memo varchar(200) DEFAULT '',
  cogs double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY transid (transid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Exactly one row once the database is in use; written by database
-- creation, never by this script.
CREATE TABLE version (
  version varchar(20) NOT NULL DEFAULT '',
  PRIMARY KEY (version)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE excratehistories (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  id char(3) NOT NULL DEFAULT '',
  rate double NOT NULL DEFAULT 0,
  user char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY id (id),
  KEY updatetimestamp (updatetimestamp)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
