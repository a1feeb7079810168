-- Sales documents: sales, orders and quotes share one shape (header, detail,
-- reward, extra tax, point, expenses, payments); returns are sales rows.

CREATE TABLE sales (
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  orderid text,
  deliveryorderid text,
  salesdate date DEFAULT NULL,
  salestime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  salestype int NOT NULL DEFAULT 0,
  earlydiscdays int NOT NULL DEFAULT 0,
  earlydiscvalue double NOT NULL DEFAULT 0,
  duedays int NOT NULL DEFAULT 0,
  customerid char(30) NOT NULL DEFAULT '',
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  salesmanid char(30) NOT NULL DEFAULT '',
  shipto text,
  billto char(30) NOT NULL DEFAULT '',
  salespercentdisc double NOT NULL DEFAULT 0,
  salesvaluedisc double NOT NULL DEFAULT 0,
  returnpercentdisc double NOT NULL DEFAULT 0,
  returnvaluedisc double NOT NULL DEFAULT 0,
  memo text,
  memoedit text,
  division char(10) NOT NULL DEFAULT '',
  printed int NOT NULL DEFAULT 0,
  shipment int NOT NULL DEFAULT 0,
  accepted int NOT NULL DEFAULT 0,
  dateaccepted datetime DEFAULT NULL,
  paidinfull int NOT NULL DEFAULT 0,
  paidinfulldate date DEFAULT NULL,
  paidinfullref char(30) NOT NULL DEFAULT '',
  taxprint int NOT NULL DEFAULT 0,
  taxprintid varchar(30) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  posted boolean NOT NULL DEFAULT TRUE,
  taxprinted int NOT NULL DEFAULT 0,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  packed int NOT NULL DEFAULT 0,
  PRIMARY KEY (salesid),
  KEY salesidref (salesidref),
  KEY salesdate (salesdate, salestime),
  KEY kinddate (kind, salesdate, salestime),
  KEY paidinfull (paidinfull, paidinfulldate, salesdate, salestime, division, customerid, salesmanid, billto),
  KEY billto (billto),
  KEY customerid (customerid),
  KEY salesmanid (salesmanid),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesbalance (
  salesid char(30) NOT NULL DEFAULT '',
  sumsold double NOT NULL DEFAULT 0,
  sumreturned double NOT NULL DEFAULT 0,
  sumothers double NOT NULL DEFAULT 0,
  sumpayment double NOT NULL DEFAULT 0,
  lastdate date NOT NULL DEFAULT '1000-01-01',
  PRIMARY KEY (salesid),
  KEY lastdate (lastdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The number of sales headers of kinds 0, 1 and 3 per kind and division,
-- summed over the slots the writers' connections add to.
CREATE TABLE documentcount (
  headertable char(30) NOT NULL DEFAULT '',
  kind int NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  slot int NOT NULL DEFAULT 0,
  total bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (headertable,kind,division,slot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesdetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  salesqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  salestax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  percentdisc varchar(50) DEFAULT '',
  valuedisc double NOT NULL DEFAULT 0,
  netamount double NOT NULL DEFAULT 0,
  cogs double NOT NULL DEFAULT 0,
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  servicedoerid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY productid (productid),
  KEY transdate (transdate),
  KEY servicedoerid (servicedoerid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesrewarddetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  salesqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  salestax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  netamount double NOT NULL DEFAULT 0,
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

CREATE TABLE salesextratax (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  salesqty double NOT NULL DEFAULT 0,
  returnqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  grossamount double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  salestax double NOT NULL DEFAULT 0,
  returntax double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salespoint (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  customer char(30) NOT NULL DEFAULT '',
  qtyin double NOT NULL DEFAULT 0,
  qtyout double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY customer (customer)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesexpensesdetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  salesexpid int NOT NULL DEFAULT 0,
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
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY transdate (transdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salespayments (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  salesid char(30) NOT NULL DEFAULT '',
  salesidref char(30) NOT NULL DEFAULT '',
  transdate datetime DEFAULT NULL,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  discountpercent double NOT NULL DEFAULT 0,
  discountvalue double NOT NULL DEFAULT 0,
  expensepercent double NOT NULL DEFAULT 0,
  expensevalue double NOT NULL DEFAULT 0,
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
  KEY salesid (salesid),
  KEY salesidref (salesidref),
  KEY transdate (transdate),
  KEY paymenttype (paymenttype)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesquote LIKE sales;
ALTER TABLE salesquote DROP COLUMN orderid, DROP COLUMN deliveryorderid, DROP COLUMN shipto,
  DROP COLUMN billto, DROP COLUMN returnpercentdisc, DROP COLUMN returnvaluedisc,
  DROP COLUMN paidinfull, DROP COLUMN paidinfulldate, DROP COLUMN taxprint, DROP COLUMN taxprintid,
  DROP COLUMN posted, DROP COLUMN taxprinted, DROP COLUMN packed, DROP INDEX paidinfull;
CREATE TABLE salesquotedetail LIKE salesdetail;
CREATE TABLE salesquoterewarddetail LIKE salesrewarddetail;
CREATE TABLE salesquoteextratax LIKE salesextratax;
CREATE TABLE salesquotepoint LIKE salespoint;
CREATE TABLE salesquoteexpensesdetail LIKE salesexpensesdetail;
CREATE TABLE salesquotepayments LIKE salespayments;

CREATE TABLE salesorder LIKE sales;
ALTER TABLE salesorder DROP COLUMN deliveryorderid, DROP COLUMN posted, DROP COLUMN taxprinted,
  DROP COLUMN packed;
CREATE TABLE salesorderdetail LIKE salesdetail;
CREATE TABLE salesorderextratax LIKE salesextratax;
CREATE TABLE salesorderrewarddetail LIKE salesrewarddetail;
CREATE TABLE salesorderexpensesdetail LIKE salesexpensesdetail;
CREATE TABLE salesorderpayments LIKE salespayments;
CREATE TABLE salesorderpoint LIKE salespoint;

CREATE TABLE deliveryorder (
  salesid char(30) NOT NULL DEFAULT '',
  orderid char(30) NOT NULL DEFAULT '',
  salesdate date DEFAULT NULL,
  salestime time DEFAULT NULL,
  kind int NOT NULL DEFAULT 0,
  customerid char(30) NOT NULL DEFAULT '',
  salesmanid char(30) NOT NULL DEFAULT '',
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
  PRIMARY KEY (salesid),
  KEY orderid (orderid),
  KEY salesdate (salesdate),
  KEY customerid (customerid),
  KEY division (division)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE deliveryorderdetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate datetime DEFAULT NULL,
  salesid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  salesqty double NOT NULL DEFAULT 0,
  unit char(10) NOT NULL DEFAULT '',
  price double NOT NULL DEFAULT 0,
  taxid int NOT NULL DEFAULT 0,
  percentdisc varchar(50) DEFAULT '',
  valuedisc double NOT NULL DEFAULT 0,
  memo text,
  departement char(10) NOT NULL DEFAULT '',
  servicedoerid char(30) NOT NULL DEFAULT '',
  reward int NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesid (salesid),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE beginbalsales (
  transid char(30) NOT NULL DEFAULT '',
  salesids text,
  salesdate date DEFAULT NULL,
  salestime time DEFAULT NULL,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  division char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmancommrules (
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

CREATE TABLE servicedoercommrules LIKE salesmancommrules;

-- Members of a group id (groupid table): salesmen and service doers.
CREATE TABLE salesmandetail (
  groupid char(30) NOT NULL DEFAULT '',
  salesmanid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (groupid, salesmanid),
  KEY salesmanid (salesmanid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoerdetail (
  groupid char(30) NOT NULL DEFAULT '',
  servicedoerid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (groupid, servicedoerid),
  KEY servicedoerid (servicedoerid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Shipping methods list, kept beside shipments for the cut-off and
-- consolidation table lists.
CREATE TABLE shipping (
  id int NOT NULL DEFAULT 0,
  name varchar(50) DEFAULT '',
  description varchar(100) DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE trexpenses (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  accountid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY accountid (accountid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE trproduct (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  productid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY productid (productid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE trrevenues LIKE trexpenses;
