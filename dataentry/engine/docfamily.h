#pragma once
// The table families of the document windows: each kind of document keeps
// its header, lines, reward lines, extra taxes, payments, points and
// expenses in seven tables of one family, named the same way, so the
// windows and their modules build their statements from a family row
// instead of spelling the names again. A family without one of the tables
// or columns has nullptr there.
struct tdocfamily {
    const char *headertable;
    const char *detailtable;
    const char *rewardtable;
    const char *extrataxtable;
    const char *paymenttable;
    const char *pointtable;
    const char *expensetable;
    const char *idcolumn;    // the document number
    const char *idrefcolumn; // the number the document had when it was made
    const char *datecolumn;
    const char *timecolumn;
    const char *partycolumn; // customer or supplier
    const char *qtycolumn;   // quantity of a line
    const char *taxcolumn;   // tax amount of a line
    const char *detailidcolumn = nullptr; // the column of every line table naming its document
    // The sides a document of the family writes (nullptr: the sale's own,
    // "debit", "salespercentdisc", "salesvaluedisc", "qtyin"): the amount of
    // a payment or expense row, the header discount and a point row.
    const char *amountcolumn = nullptr;
    const char *headerpercentcolumn = nullptr;
    const char *headervaluecolumn = nullptr;
    const char *pointcolumn = nullptr;
    // A family without a reward table keeps its reward goods among its
    // lines, marked 1 in this column.
    const char *rewardflagcolumn = nullptr;
};

extern const tdocfamily salesfamily;      // invoices, consignment-sold input, rental payments
extern const tdocfamily salesorderfamily; // orders and starts of a rent
extern const tdocfamily salesquotefamily; // quotes
// Sales returns: rows of the sales tables (header kind 1) on their return
// columns, every row naming the invoice returned in salesidref.
extern const tdocfamily salesreturnfamily;
// Delivery orders: a header and its lines, the reward goods among them
// (reward 1); the lines keep a price, tax type and discounts for the
// printout only, and read their amounts and tax as 0.
extern const tdocfamily deliveryorderfamily;
// The stock documents: a header and its lines, no party, no taxes.
extern const tdocfamily inventoryadjustfamily;
extern const tdocfamily inventorymovingfamily;
extern const tdocfamily productassemblefamily;
// Purchase invoices and returns, and purchase orders (their header has no
// goodreceiptid).
extern const tdocfamily purchasefamily;
extern const tdocfamily purchaseorderfamily;
// Purchase requisitions and goods receipts: a header and its lines (a
// receipt's lines hold its reward goods too, marked `reward`).
extern const tdocfamily purchaserequisitionfamily;
extern const tdocfamily goodsreceiptfamily;
// Purchase returns: rows of the purchase tables (header kind 1) on their
// return columns, every row naming the invoice returned in purchaseidref.
extern const tdocfamily purchasereturnfamily;
// Goods a supplier leaves on consignment: purchases (header kind 0) and
// the returns made against them (kind 1) share the two tables, every line
// naming in purchaseidref the purchase it counts against; the payments of
// such purchases have a table of their own.
extern const tdocfamily purchaseconsignfamily;
extern const tdocfamily purchaseconsignreturnfamily;
extern const tdocfamily purchaseconsignpaymentfamily;
// Goods placed at a customer on consignment: sales (header kind 0), their
// returns (kind 1) and the sold part entered at the sales window (kind 2)
// share the two tables, every line naming in salesidref the sale it draws
// on; the sale's lines keep their quantity in salesconsignqty, the
// return's in returnqty.
extern const tdocfamily salesconsignfamily;
extern const tdocfamily salesconsignreturnfamily;
// Manual and closing journals: a header and its lines in journaltrans,
// which the journal writer alone writes.
extern const tdocfamily journalfamily;
extern const tdocfamily journalclosefamily;
