-- Customer notes, commissions, payroll, down payments, fixed assets and the
-- statement log.

CREATE TABLE customernotes (
  id char(5) NOT NULL DEFAULT '',
  name varchar(100) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customernote (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  customerid char(30) NOT NULL DEFAULT '',
  customernoteid char(5) NOT NULL DEFAULT '',
  notes TEXT,
  division char(10) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY division (division),
  KEY customerid (customerid),
  KEY customernoteid (customernoteid),
  CONSTRAINT customernote_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
  CONSTRAINT customernote_ibfk_2 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
  CONSTRAINT customernote_ibfk_3 FOREIGN KEY (customernoteid) REFERENCES customernotes (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmancommperiod (
  id bigint(20) NOT NULL DEFAULT 0,
  fromdate date DEFAULT NULL,
  fromtime time DEFAULT NULL,
  todate date DEFAULT NULL,
  totime time DEFAULT NULL,
  minsalesretur boolean NOT NULL DEFAULT TRUE,
  onlypaidsales boolean NOT NULL DEFAULT FALSE,
  onlyproductpaid boolean NOT NULL DEFAULT FALSE,
  onlyacceptedpaid boolean NOT NULL DEFAULT TRUE,
  accumrules boolean NOT NULL DEFAULT FALSE,
  includereceivable boolean NOT NULL DEFAULT TRUE,
  mintransdisc boolean NOT NULL DEFAULT TRUE,
  minproductdisc boolean NOT NULL DEFAULT TRUE,
  onlypaidinfull boolean NOT NULL DEFAULT FALSE,
  notlatereceivables boolean NOT NULL DEFAULT FALSE,
  posted boolean NOT NULL DEFAULT FALSE,
  currtrans char(3) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  formula text,
  refid char(30) NOT NULL DEFAULT '',
  postdate date DEFAULT NULL,
  posttime time DEFAULT NULL,
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  groups varchar(100) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY salaryid (salaryid),
  KEY division (division),
  KEY refid (refid),
  CONSTRAINT salesmancommperiod_ibfk_1 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
  CONSTRAINT salesmancommperiod_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmanrecords (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  salesmanid char(30) NOT NULL DEFAULT '',
  receivable double NOT NULL DEFAULT 0,
  salestarget double NOT NULL DEFAULT 0,
  salesreal double NOT NULL DEFAULT 0,
  salespaid double NOT NULL DEFAULT 0,
  salespaymentaccepted double NOT NULL DEFAULT 0,
  percent double NOT NULL DEFAULT 0,
  profit double NOT NULL DEFAULT 0,
  commission double NOT NULL DEFAULT 0,
  productcommission DOUBLE NOT NULL DEFAULT 0,
  receivablecommission double NOT NULL DEFAULT 0,
  totalcommission DOUBLE NOT NULL DEFAULT 0,
  commissionpaid DOUBLE NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY salesmanid (salesmanid),
  KEY periodid (periodid),
  CONSTRAINT salesmanrecords_ibfk_1 FOREIGN KEY (salesmanid) REFERENCES salesman (id) ON UPDATE CASCADE,
  CONSTRAINT salesmanrecords_ibfk_2 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmanrecorddetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  salesmanid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  salestargetqty double NOT NULL DEFAULT 0,
  salestargetvalue double NOT NULL DEFAULT 0,
  salesrealqty double NOT NULL DEFAULT 0,
  salesrealvalue double NOT NULL DEFAULT 0,
  percentqty double NOT NULL DEFAULT 0,
  percentvalue double NOT NULL DEFAULT 0,
  profit double NOT NULL DEFAULT 0,
  commission double NOT NULL DEFAULT 0,
  kind integer NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY salesmanid (salesmanid),
  KEY productid (productid),
  KEY periodid (periodid),
  CONSTRAINT salesmanrecorddetail_ibfk_1 FOREIGN KEY (salesmanid) REFERENCES salesman (id) ON UPDATE CASCADE,
  CONSTRAINT salesmanrecorddetail_ibfk_2 FOREIGN KEY (productid) REFERENCES product (id) ON UPDATE CASCADE,
  CONSTRAINT salesmanrecorddetail_ibfk_3 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmancommvar (
  varname char(10) NOT NULL DEFAULT '',
  varvalue double NOT NULL DEFAULT 0,
  description varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (varname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE employeesalaries (
  transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
  employeeid char(30) NOT NULL DEFAULT '',
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  salaryvalue double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY employeeid (employeeid),
  KEY salaryid (salaryid),
  CONSTRAINT employeesalaries_ibfk_1 FOREIGN KEY (employeeid) REFERENCES employee (id) ON UPDATE CASCADE,
  CONSTRAINT employeesalaries_ibfk_2 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salesmancommvarrecords (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  varname char(10) NOT NULL DEFAULT '',
  varvalue double NOT NULL DEFAULT 0,
  description varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (transid),
  KEY periodid (periodid),
  CONSTRAINT salesmancommvarrecords_ibfk_1 FOREIGN KEY (periodid) REFERENCES salesmancommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customerpoint (
  id bigint(20) unsigned NOT NULL DEFAULT 0,
  transdate datetime NOT NULL,
  division char(10) NOT NULL DEFAULT '',
  customerid char(30) NOT NULL DEFAULT '',
  pointvalue double NOT NULL DEFAULT 0,
  memo char(50) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  snproduct varchar(100) NOT NULL DEFAULT '',
  expireddate date DEFAULT NULL,
  unit char(10) NOT NULL DEFAULT '',
  qty double DEFAULT 0,
  paymenttype int(10) unsigned NOT NULL DEFAULT 0,
  paymentvalue double NOT NULL DEFAULT 0,
  refpayment varchar(30) NOT NULL,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT 0,
  rateused double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY customerid (customerid),
  KEY departement (departement),
  KEY division (division),
  CONSTRAINT customerpoint_ibfk_1 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
  CONSTRAINT customerpoint_ibfk_2 FOREIGN KEY (departement) REFERENCES departement (id) ON UPDATE CASCADE,
  CONSTRAINT customerpoint_ibfk_3 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoercommperiod (
  id bigint(20) NOT NULL DEFAULT 0,
  fromdate date DEFAULT NULL,
  fromtime time DEFAULT NULL,
  todate date DEFAULT NULL,
  totime time DEFAULT NULL,
  minsalesretur boolean NOT NULL DEFAULT TRUE,
  accumrules boolean NOT NULL DEFAULT FALSE,
  minproductdisc boolean NOT NULL DEFAULT TRUE,
  posted boolean NOT NULL DEFAULT FALSE,
  currtrans char(3) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  formula text,
  refid char(30) NOT NULL DEFAULT '',
  postdate date DEFAULT NULL,
  posttime time DEFAULT NULL,
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  groups varchar(100) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY salaryid (salaryid),
  KEY division (division),
  KEY refid (refid),
  CONSTRAINT servicedoercommperiod_ibfk_1 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
  CONSTRAINT servicedoercommperiod_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoerrecords (
  id bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  servicedoerid char(30) NOT NULL DEFAULT '',
  salestarget double NOT NULL DEFAULT 0,
  salesreal double NOT NULL DEFAULT 0,
  percent double NOT NULL DEFAULT 0,
  profit double NOT NULL DEFAULT 0,
  commission double NOT NULL DEFAULT 0,
  productcommission DOUBLE NOT NULL DEFAULT 0,
  totalcommission DOUBLE NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY servicedoerid (servicedoerid),
  KEY periodid (periodid),
  CONSTRAINT servicedoerrecords_ibfk_1 FOREIGN KEY (servicedoerid) REFERENCES servicedoer (id) ON UPDATE CASCADE,
  CONSTRAINT servicedoerrecords_ibfk_2 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoerrecorddetail (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  servicedoerid char(30) NOT NULL DEFAULT '',
  productid char(30) NOT NULL DEFAULT '',
  salestargetqty double NOT NULL DEFAULT 0,
  salestargetvalue double NOT NULL DEFAULT 0,
  salesrealqty double NOT NULL DEFAULT 0,
  salesrealvalue double NOT NULL DEFAULT 0,
  percentqty double NOT NULL DEFAULT 0,
  percentvalue double NOT NULL DEFAULT 0,
  profit double NOT NULL DEFAULT 0,
  commission double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY servicedoerid (servicedoerid),
  KEY productid (productid),
  KEY periodid (periodid),
  CONSTRAINT servicedoerrecorddetail_ibfk_1 FOREIGN KEY (servicedoerid) REFERENCES servicedoer (id) ON UPDATE CASCADE,
  CONSTRAINT servicedoerrecorddetail_ibfk_2 FOREIGN KEY (productid) REFERENCES product (id) ON UPDATE CASCADE,
  CONSTRAINT servicedoerrecorddetail_ibfk_3 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoercommvar (
  varname char(10) NOT NULL DEFAULT '',
  varvalue double NOT NULL DEFAULT 0,
  description varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (varname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE servicedoercommvarrecords (
  transid bigint(20) NOT NULL AUTO_INCREMENT,
  periodid bigint(20) NOT NULL,
  varname char(10) NOT NULL DEFAULT '',
  varvalue double NOT NULL DEFAULT 0,
  description varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (transid),
  KEY periodid (periodid),
  CONSTRAINT servicedoercommvarrecords_ibfk_1 FOREIGN KEY (periodid) REFERENCES servicedoercommperiod (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salarypayments (
  refid char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  transtime time DEFAULT NULL,
  division char(10) NOT NULL DEFAULT '',
  employeeid char(30) NOT NULL DEFAULT '',
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  paymentvalue double NOT NULL DEFAULT 0,
  paymenttype int(10) unsigned NOT NULL,
  refpayment varchar(30) NOT NULL,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  PRIMARY KEY (refid),
  KEY division (division),
  KEY employeeid (employeeid),
  KEY salaryid (salaryid),
  KEY paymenttype (paymenttype),
  CONSTRAINT salarypayments_ibfk_1 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE,
  CONSTRAINT salarypayments_ibfk_2 FOREIGN KEY (employeeid) REFERENCES employee (id) ON UPDATE CASCADE,
  CONSTRAINT salarypayments_ibfk_3 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
  CONSTRAINT salarypayments_ibfk_4 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salaryperiod (
  id bigint(20) NOT NULL DEFAULT 0,
  fromdate date DEFAULT NULL,
  fromtime time DEFAULT NULL,
  todate date DEFAULT NULL,
  totime time DEFAULT NULL,
  posted boolean NOT NULL DEFAULT FALSE,
  currtrans char(3) NOT NULL DEFAULT '',
  division varchar(10) NOT NULL DEFAULT '',
  formula text,
  refid char(30) NOT NULL DEFAULT '',
  postdate date DEFAULT NULL,
  posttime time DEFAULT NULL,
  salaryid int(10) unsigned NOT NULL DEFAULT 0,
  groups varchar(100) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY salaryid (salaryid),
  KEY division (division),
  KEY refid (refid),
  CONSTRAINT salaryperiod_ibfk_1 FOREIGN KEY (salaryid) REFERENCES salaries (id) ON UPDATE CASCADE,
  CONSTRAINT salaryperiod_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE supplierdp (
  transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
  id char(30) NOT NULL,
  division char(10) NOT NULL DEFAULT '',
  supplierid char(30) DEFAULT NULL,
  transdate datetime DEFAULT NULL,
  paymenttype int(10) unsigned NOT NULL,
  kind int(10) unsigned NOT NULL DEFAULT 0,
  debit double NOT NULL DEFAULT '0',
  credit double NOT NULL DEFAULT '0',
  memo text,
  printed smallint(6) NOT NULL DEFAULT 0,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT '0',
  rateused double NOT NULL DEFAULT '0',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY id (id),
  KEY division (division),
  KEY supplierid (supplierid),
  KEY paymenttype (paymenttype),
  CONSTRAINT supplierdp_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
  CONSTRAINT supplierdp_ibfk_2 FOREIGN KEY (supplierid) REFERENCES supplier (id) ON UPDATE CASCADE,
  CONSTRAINT supplierdp_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE customerdp (
  transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
  id char(30) NOT NULL,
  division char(10) NOT NULL DEFAULT '',
  customerid char(30) DEFAULT NULL,
  transdate datetime DEFAULT NULL,
  paymenttype int(10) unsigned NOT NULL,
  kind int(10) unsigned NOT NULL DEFAULT 0,
  debit double NOT NULL DEFAULT '0',
  credit double NOT NULL DEFAULT '0',
  memo text,
  printed smallint(6) NOT NULL DEFAULT 0,
  currtrans char(3) NOT NULL DEFAULT '',
  ratedefault double NOT NULL DEFAULT '0',
  rateused double NOT NULL DEFAULT '0',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY id (id),
  KEY division (division),
  KEY customerid (customerid),
  KEY paymenttype (paymenttype),
  CONSTRAINT customerdp_ibfk_1 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
  CONSTRAINT customerdp_ibfk_2 FOREIGN KEY (customerid) REFERENCES customer (id) ON UPDATE CASCADE,
  CONSTRAINT customerdp_ibfk_3 FOREIGN KEY (paymenttype) REFERENCES paymenttype (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE fixedassetgroup (
  id char(30) NOT NULL DEFAULT '',
  name varchar(50) NOT NULL DEFAULT '',
  description varchar(100) NOT NULL DEFAULT '',
  depreciationmethod smallint(6) NOT NULL DEFAULT 0,
  fixedassetacc char(30) NOT NULL DEFAULT '',
  depreciationacc char(30) NOT NULL DEFAULT '',
  expenseacc char(30) NOT NULL DEFAULT '',
  gainlostacc char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY fixedassetacc (fixedassetacc),
  KEY depreciationacc (depreciationacc),
  KEY expenseacc (expenseacc),
  KEY gainlostacc (gainlostacc),
  CONSTRAINT fixedassetgroup_ibfk_1 FOREIGN KEY (fixedassetacc) REFERENCES account (id) ON UPDATE CASCADE,
  CONSTRAINT fixedassetgroup_ibfk_2 FOREIGN KEY (depreciationacc) REFERENCES account (id) ON UPDATE CASCADE,
  CONSTRAINT fixedassetgroup_ibfk_3 FOREIGN KEY (expenseacc) REFERENCES account (id) ON UPDATE CASCADE,
  CONSTRAINT fixedassetgroup_ibfk_4 FOREIGN KEY (gainlostacc) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE fixedasset (
  id char(30) NOT NULL DEFAULT '',
  name varchar(50) NOT NULL DEFAULT '',
  description varchar(100) NOT NULL DEFAULT '',
  fagroup char(30) NOT NULL DEFAULT '',
  division char(10) NOT NULL DEFAULT '',
  departement char(10) NOT NULL DEFAULT '',
  acquisitiondate date DEFAULT NULL,
  cost double NOT NULL DEFAULT 0,
  usefullife double NOT NULL DEFAULT 0,
  depreciationrate double NOT NULL DEFAULT 0,
  salvagevalue double NOT NULL DEFAULT 0,
  currentvalue double NOT NULL DEFAULT 0,
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  active smallint NOT NULL DEFAULT 1,
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY fagroup (fagroup),
  KEY division (division),
  KEY departement (departement),
  CONSTRAINT fixedasset_ibfk_1 FOREIGN KEY (fagroup) REFERENCES fixedassetgroup (id) ON UPDATE CASCADE,
  CONSTRAINT fixedasset_ibfk_2 FOREIGN KEY (division) REFERENCES division (id) ON UPDATE CASCADE,
  CONSTRAINT fixedasset_ibfk_3 FOREIGN KEY (departement) REFERENCES departement (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE depreciationrecords (
  transid bigint(20) unsigned NOT NULL AUTO_INCREMENT,
  id char(30) NOT NULL DEFAULT '',
  transdate date DEFAULT NULL,
  debit double NOT NULL DEFAULT 0,
  credit double NOT NULL DEFAULT 0,
  accountid char(30) NOT NULL DEFAULT '',
  journalid char(30) NOT NULL DEFAULT '',
  usercreate char(16) NOT NULL DEFAULT '',
  useredit char(16) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (transid),
  KEY id (id, transdate, debit, credit),
  KEY accountid (accountid, transdate),
  KEY journalid (journalid),
  CONSTRAINT depreciationrecords_ibfk_1 FOREIGN KEY (id) REFERENCES fixedasset (id) ON UPDATE CASCADE,
  CONSTRAINT depreciationrecords_ibfk_2 FOREIGN KEY (accountid) REFERENCES account (id) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per run of the program: the token its last save of an edited
-- document wrote inside that save's transaction, so that a save whose
-- commit answer was lost with the connection can tell that it went through.
CREATE TABLE savewitness (
  station char(36) NOT NULL,
  token char(36) NOT NULL DEFAULT '',
  updatetimestamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (station)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The server accounts the company's account routines made for this company:
-- the routines change, rename and drop no other account. Read and written by
-- those routines and the server administrator only; a backup leaves it out.
CREATE TABLE companyaccounts (
  account varchar(128) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  PRIMARY KEY (account)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Copies of the statements that change data, written by the change-logging
-- connection when company.general_log is on. Transactional, so a copy goes
-- with its statement's work: rolled back work leaves no statement to export.
CREATE TABLE general_log (
  id BIGINT NOT NULL AUTO_INCREMENT,
  event_time TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  user_host MEDIUMTEXT NOT NULL,
  argument MEDIUMTEXT NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

SET FOREIGN_KEY_CHECKS = 1;
