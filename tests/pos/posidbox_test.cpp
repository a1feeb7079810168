// The cashier's ID box: the scale barcode decoder, and Enter in the box and
// in the quantity box driving the lines of a sale as a scanner types them:
// items, the command prefixes, the customer command, the stock a line may
// take, serial numbers, and what bad input leaves.
#include "pos/engine/posidbox.h"
#include "kit/statdata.h"
#include "posfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ztest::ps;

// The mask and the code are read position by position and must be of equal length. For the first
// row the code 2112345012507 splits into 21 for DD, 12345 for the five I, 01250 for the five W and
// 7 for C, so id and weight come out as text with their leading zeros kept.
TEST(PosBarcode, TheMaskPicksCodePriceAndWeight)
{
    // When the lengths differ, matched is false and the three parts are expected empty, so a
    // caller never sees a half decoded code. The last two rows show it from both sides: a code one
    // position shorter than its mask and one a position longer.
    struct tcase {
        const char *mask, *code;
        bool matched;
        const char *id, *price, *weight;
    };
    const tcase cases[] = {
        // departement and check digits skipped, the weight read whole
        {"DDIIIIIWWWWWC", "2112345012507", true, "12345", "", "01250"},
        // a mask ending in W decodes its last position like the others
        {"IIIIIWWWWW", "1234500750", true, "12345", "", "00750"},
        {"DDIIIIISPPPPC", "2154321950007", true, "54321", "5000", ""},
        // a lower-case w and the other letters are skipped
        {"IIwWWsTtC", "AB1234567", true, "AB", "", "23"},
        {"DDIIIIIWWWWWC", "211234501250", false, "", "", ""}, // one short
        {"IIII", "12345", false, "", "", ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.code);
        const tbarcode b = decodebarcode(QString::fromLatin1(c.mask), QString::fromLatin1(c.code));
        EXPECT_EQ(b.matched, c.matched);
        EXPECT_EQ(ps(b.code), c.id);
        EXPECT_EQ(ps(b.price), c.price);
        EXPECT_EQ(ps(b.weight), c.weight);
    }
}

// A weight is taken as the quantity itself, so 01250 gives 1250. Without a weight the quantity is
// the price over the unit price: 05000 / 2500 = 2. When both are there the weight wins, which is
// why price 12 with weight 00300 gives 300.
TEST(PosBarcode, TheQuantityIsTheWeightOrThePriceOverTheUnitPrice)
{
    struct tcase {
        const char *price, *weight;
        double unitprice;
        bool has;
        double qty;
    };
    // Three rows expect no value at all instead of a zero quantity: a price with a unit price of
    // 0, which cannot be divided, neither part present, and the weight 12A, which is not a number.
    const tcase cases[] = {
        {"", "01250", 2500, true, 1250}, {"05000", "", 2500, true, 2}, {"05000", "", 0, false, 0},
        {"", "", 2500, false, 0},        {"12", "00300", 5, true, 300}, {"", "12A", 1, false, 0},
    };
    for (const tcase &c : cases) {
        tbarcode b;
        b.matched = true;
        b.price = QString::fromLatin1(c.price);
        b.weight = QString::fromLatin1(c.weight);
        const auto q = barcodequantity(b, c.unitprice);
        EXPECT_EQ(q.has_value(), c.has) << c.price << "/" << c.weight;
        if (q && c.has) {
            EXPECT_DOUBLE_EQ(*q, c.qty);
        }
    }
}

// The steps of a case run in order and the switch set last wins a conflict. Convert and sninput
// exclude each other, and turning convert on also drops auto1. Turning convert off again does not
// bring auto1 back, as the last case shows.
TEST(PosItemOptions, TheSwitchesStayCompatibleAndAreKeptInTheStateFile)
{
    using o = tidboxoptions;
    struct tcase {
        const char *what;
        std::vector<std::pair<o::tswitch, bool>> steps;
        bool convert, sninput, auto1, autosave;
    };
    const tcase cases[] = {
        {"the defaults", {}, false, false, true, true},
        {"the decoder on turns serial input and quantity 1 off",
         {{o::sninputswitch, true}, {o::convertswitch, true}}, true, false, false, true},
        {"serial input on turns the decoder off", {{o::convertswitch, true}, {o::sninputswitch, true}}, false, true,
         false, true},
        {"quantity 1 and saving are free", {{o::auto1switch, false}, {o::autosaveswitch, false}}, false, false,
         false, false},
        {"the decoder off leaves the others", {{o::convertswitch, true}, {o::convertswitch, false}}, false, false,
         false, true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        tidboxoptions opts;
        for (const auto &[which, on] : c.steps)
            opts.set(which, on);
        // The options make a round trip through the state data: written from one object and read
        // into a second one, after which both must hold the same four values.
        kit::StatData file;
        opts.write(file);
        tidboxoptions back;
        back.convert = !c.convert; // the file's values, not the defaults
        back.read(file);
        for (const tidboxoptions *x : {&opts, &back}) {
            EXPECT_EQ(x->convert, c.convert);
            EXPECT_EQ(x->sninput, c.sninput);
            EXPECT_EQ(x->auto1, c.auto1);
            EXPECT_EQ(x->autosave, c.autosave);
        }
        // The default handed to readBool is the opposite of the expected value, so the check fails
        // if the section or the key was not written.
        EXPECT_EQ(file.section(QStringLiteral("frmproductposfo.wconvert")).readBool(QStringLiteral("value"), !c.convert),
                  c.convert);
    }
}

// Fixture for the ID box against a real test database. SetUp fills in products and stock, start()
// opens a register with a box on it, scan() plays the scanner, and the host callbacks record what
// the box asked, said and focused. A test steers the answers to questions through the answer
// field.
class PosIdBox : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        // Foreign keys are off while the rows go in, since they name suppliers and purchases that
        // are not inserted here. They are switched on again at the end of SetUp, before a test
        // body runs.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PAIR',2,'PCS','Pair')");
        // The prices are chosen for the cases below. LOW sells at 500 against a cost of 600, MIN
        // has a minimum of 4, PK is a package made of K1 and K2, and cheese costs 2 per unit, so a
        // weight of 1250 comes to 2500.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "taxtype,minimum,supplier) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,1000,600,1,0,'SUP1'),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,2500,2000,1,0,'SUP1'),"
                   "('AB1','','Brush','PCS','PCS',1,0,3000,1000,1,0,'SUP2'),"
                   "('12345','','Cheese','KG','KG',1,0,2,1,0,0,''),"
                   "('54321','','Rice','KG','KG',1,0,2500,1000,0,0,''),"
                   "('LOW','','Loss leader','PCS','PCS',1,0,500,600,0,0,''),"
                   "('MIN','','Kept back','PCS','PCS',1,0,1000,100,0,4,''),"
                   "('PK','','Gift pack','PCS','PCS',1,2,9000,100,0,0,''),"
                   "('K1','','Cup','PCS','PCS',1,0,1000,100,0,0,''),"
                   "('K2','','Saucer','PCS','PCS',1,0,1000,100,0,0,''),"
                   "('SN','','Phone','PCS','PCS',1,0,90000,50000,0,0,''),"
                   "('OLDSN','','Old stock','PCS','PCS',1,0,9000,5000,0,0,'')");
        raw().exec("insert into productpackage (packageid,productid,qty) values ('PK','K1',1),('PK','K2',2)");
        // Adds one incoming stock row for the place WH, dated two days back. The expiry is pasted
        // into the statement unquoted because callers pass an SQL expression or null. A text date
        // would need its own quotes.
        auto stock = [this](const char *product, const char *sn, double qty, const char *expiry) {
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype) "
                                   "values ('PUR1',now()-interval 2 day,'HO','WH','','") +
                       product + "','" + sn + "'," + expiry + "," + std::to_string(qty) +
                       ",0,100,'PUR1','2026010100000001',1)");
        };
        for (const char *p : {"P1", "P2", "AB1", "12345", "54321", "LOW"})
            stock(p, "", 100000, "null");
        // Of these 10 pieces the minimum of 4 is kept back, so a line may take 6. K1 and K2 below
        // allow 5 / 1 = 5 and 6 / 2 = 3 packs, which makes K2 the component that limits the gift
        // pack.
        stock("MIN", "", 10, "null");
        stock("K1", "", 5, "null");
        stock("K2", "", 6, "null");
        // Two lots of one piece each under one product, so a sale of two phones needs two lines,
        // one per serial number. OLDSN below has a single lot that expired yesterday.
        stock("SN", "IMEI-1", 1, "curdate()+interval 30 day");
        stock("SN", "IMEI-2", 1, "curdate()+interval 30 day");
        stock("OLDSN", "EXP-1", 1, "curdate()-interval 1 day");
        raw().exec("set foreign_key_checks=1");
    }

    // A register with a new sale for customer C1 and its ID box.
    tposidbox &start(bool posted = true)
    {
        // A test may call this several times. Each call opens a register and replaces the box and
        // the module pointer, but asked, said, focused and answer carry over, so a test that loops
        // has to clear what it checks.
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.posted = posted;
        tsalesposmodule &m = open(d);
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        tidboxhost host;
        // Stands in for the cashier's Yes or No: the key of the question is recorded and the
        // current value of answer is returned. Tests set answer before the scan that is to raise
        // the question.
        host.confirm = [this](const QString &key) {
            asked.push_back(ps(key));
            return answer;
        };
        // The text before the message, such as the code that was typed, is joined in front of the
        // key with a blank. An unknown code NOPE is thus recorded as "NOPE str_productnotfound", a
        // message without such text as the bare key.
        host.message = [this](const QString &key, const QString &before) {
            said.push_back(before.isEmpty() ? ps(key) : ps(before) + " " + ps(key));
        };
        host.focus = [this](tposfocus f) { focused = f; };
        box = std::make_unique<tposidbox>(m, host);
        module = &m;
        return *box;
    }
    // Replaces the whole text before pressing Enter, so a refused code still standing in the box
    // does not run into the next one. A command and its argument are two scans, for example "-"
    // and then "p1".
    void scan(const char *code)
    {
        box->text = QString::fromLatin1(code);
        box->enter();
    }
    // the posted lines as product:quantity
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        kit::SqlQuery *d = module->sqlsalesdetail;
        const int p = d->fieldByName(QStringLiteral("productid"))->index();
        const int q = d->fieldByName(QStringLiteral("salesqty"))->index();
        // The row being inserted is left out, so a line still waiting for its quantity does not
        // count as posted. Quantities pass through QString::number, which gives "1" and not
        // "1.000000" for the comparison.
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out.push_back(ps(d->displayValue(row, p).toString()) + ":" +
                              ps(QString::number(d->displayValue(row, q).toDouble())));
        return out;
    }
    // Reads the row the detail dataset stands on, which may be a line still in entry. lines()
    // shows the posted rows instead.
    double line(const char *field) const
    {
        return module->sqlsalesdetail->fieldByName(QString::fromLatin1(field))->asFloat();
    }
    std::unique_ptr<tposidbox> box;
    // Set by start() and null before it, so lines() and line() need a started sale. The fixture
    // does not own the module.
    tsalesposmodule *module = nullptr;
    std::vector<std::string> asked, said;
    bool answer = true;
    tposfocus focused = tposfocus::id;
};

TEST_F(PosIdBox, EachScanPostsALineOfOneAndTheBoxIsReadyForTheNext)
{
    start();
    for (const char *code : {"P1", "8991002", "ab1"}) // by id, by alias, in lower case
        scan(code);
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:1", "P2:1", "AB1:1"}));
    EXPECT_TRUE(box->text.isEmpty());
    EXPECT_EQ(focused, tposfocus::id);
    EXPECT_EQ(module->sqlsalesdetail->state(), kit::DataSetState::Insert); // the next line waits
    // 1000 + 2500 + 3000, the gross before tax, although these three products are taxed.
    EXPECT_DOUBLE_EQ(module->totals().amtbrutto, 6500);
    // Enter on the empty box with lines goes to the payment
    scan("");
    EXPECT_EQ(focused, tposfocus::payment);
}

TEST_F(PosIdBox, EnterOnAnEmptyBoxWithoutLinesDoesNothing)
{
    start();
    // The focus is first moved off its default so that an unwanted jump, to the payment or back to
    // the ID, would show.
    focused = tposfocus::qty;
    scan("");
    EXPECT_EQ(focused, tposfocus::qty);
    EXPECT_TRUE(lines().empty());
}

TEST_F(PosIdBox, BadInputPostsNothingAndTheBoxKeepsItsText)
{
    start();
    scan("NOPE");
    EXPECT_EQ(said, (std::vector<std::string>{"NOPE str_productnotfound"}));
    EXPECT_EQ(ps(box->text), "NOPE");
    // A tag of 0 means no command prefix is waiting. After a failed scan the next code is read as
    // a plain product again.
    EXPECT_EQ(box->tag(), 0);
    EXPECT_TRUE(lines().empty());

    // a negative quantity typed: nothing posted, the line waits
    box->options.auto1 = false;
    scan("P1");
    box->qty1 = -3;
    box->enterqty();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(module->sqlsalesdetail->editing());

    // below the cost price without the right: the message, nothing posted
    said.clear();
    // The P1 line is still in entry when LOW is scanned. LOW's price of 500 lies under its cost of
    // 600, so posting is refused and the dataset stays in edit with no line added.
    box->options.auto1 = true;
    scan("LOW");
    EXPECT_EQ(said, (std::vector<std::string>{"str_belowcostprice"}));
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(module->sqlsalesdetail->editing());
}

TEST_F(PosIdBox, BelowTheCostPriceIsSoldWithTheRight)
{
    setright("053022", true);
    start();
    scan("LOW");
    EXPECT_EQ(lines(), (std::vector<std::string>{"LOW:1"}));
    EXPECT_TRUE(said.empty());
}

TEST_F(PosIdBox, AProductAlreadyOnTheSale)
{
    start();
    scan("P1");
    // The "*" makes the next code a search for a line already on the sale. It puts the cursor on
    // the quantity without asking, which is why asked holds a single question further down.
    scan("*");
    scan("P1");
    EXPECT_EQ(focused, tposfocus::qty);
    box->qty1 = 3;
    box->enterqty();
    ASSERT_EQ(lines(), (std::vector<std::string>{"P1:3"}));

    // Yes: the same line, its quantity in the box to be typed again
    answer = true;
    scan("P1");
    EXPECT_EQ(asked, (std::vector<std::string>{"str_productexists"}));
    EXPECT_EQ(box->qty1, 3);
    EXPECT_EQ(focused, tposfocus::qty);
    box->qty1 = 5;
    box->enterqty();
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:5"}));
    EXPECT_DOUBLE_EQ(module->totals().amtbrutto, 5000);

    // No: a line of its own
    answer = false;
    scan("P1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:5", "P1:1"}));
}

TEST_F(PosIdBox, MinusTakesOutTheFirstLineOfTheProductWithItsAuditRowAndSummaries)
{
    kit::DataSet supplier(QStringLiteral("sqlsuppliersummary"));
    supplier.addField(QStringLiteral("SupplierID"), kit::FieldType::String, 30);
    supplier.addField(QStringLiteral("SalesTotal"), kit::FieldType::Float);
    supplier.open();
    // Set before start(), because the register is opened there and must already know the summary
    // it has to keep up to date.
    configure = [&supplier](tsalescontext &c) { c.suppliersummary = &supplier; };
    start();
    scan("P1");
    scan("*");
    scan("P1");
    box->qty1 = 3;
    box->enterqty();
    answer = false; // a second line of P1
    scan("P1");
    scan("P2");
    ASSERT_EQ(lines(), (std::vector<std::string>{"P1:3", "P1:1", "P2:1"}));
    // two products of one supplier: one summary row
    ASSERT_TRUE(supplier.locate(QStringLiteral("SupplierID"), QStringLiteral("SUP1")));
    EXPECT_EQ(supplier.recordCount(), 1);
    const double all = supplier.fieldByName(QStringLiteral("SalesTotal"))->asFloat();
    // P1 nets 1000 * 1.11 = 1110 a piece and four pieces are sold, P2 nets 2500 * 1.11 = 2775, so
    // the supplier stands at 7215.
    EXPECT_NEAR(all, (3 + 1) * 1110 + 2775, 1e-6); // the nets, 11% tax on each

    // first the cashier thinks better of it
    answer = false;
    scan("-");
    scan("p1");
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_EQ(ps(box->text), "p1"); // the box keeps it
    // then deletes it
    answer = true;
    // Typing "-" again replaces the p1 left over from the refusal and starts the command afresh.
    // Of the two P1 lines the first one goes, the line of three, and the line of one remains.
    scan("-");
    scan("p1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:1", "P2:1"}));
    EXPECT_TRUE(box->text.isEmpty());
    EXPECT_EQ(box->tag(), 0);
    // The wildcards allow for whatever text stands around the two ids. The count of exactly 1 also
    // proves that the deletion the cashier declined left no audit row.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=33 and "
                          "summary like 'DELETE PRODUCT => ID:%PRODUCT-ID:P1%'"),
              "1");
    ASSERT_TRUE(supplier.locate(QStringLiteral("SupplierID"), QStringLiteral("SUP1")));
    EXPECT_NEAR(supplier.fieldByName(QStringLiteral("SalesTotal"))->asFloat(), all - 3330, 1e-6)
        << "the line of three with its tax leaves the supplier's total";
    EXPECT_DOUBLE_EQ(module->totals().amtbrutto, 3500);

    // an id no line has: nothing happens
    scan("-");
    scan("ZZZ");
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(box->tag(), 0);
}

TEST_F(PosIdBox, SlashChangesCustomerAndBillToWithoutPostingTheLine)
{
    start();
    // The line has to be still in entry when the command comes, otherwise the test could not tell
    // whether changing the customer posts it.
    box->options.auto1 = false;
    scan("P1");
    ASSERT_EQ(module->sqlsalesdetail->state(), kit::DataSetState::Insert);
    scan("/");
    // A tag of 5 marks the customer command as waiting, so C2 is looked up as a customer and not
    // as a product. Once the customer is taken the tag falls back to 0.
    EXPECT_EQ(box->tag(), 5);
    scan("C2");
    EXPECT_EQ(field(*module, "customerid"), "C2");
    EXPECT_EQ(field(*module, "billto"), "C2");
    EXPECT_EQ(module->sqlsalesdetail->state(), kit::DataSetState::Insert);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(box->text.isEmpty());
    EXPECT_EQ(box->tag(), 0);
}

TEST_F(PosIdBox, TheCustomerCommandChecksExpiryAndTheInvoiceCount)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
               "activeuntil) values ('OLD','Gone',1,0,0,1,'',1,now()),('NEW','Fresh',1,0,0,1,'',1,null),"
               "('CNT','Counted',1,3,1,1,'',1,null)");
    // Three unpaid sales of 100 each. CNT has a limit of 3 with limit type 1, which is compared
    // with the number of open invoices, so three of them already reach the limit.
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "OPEN-" + std::to_string(i);
        raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,paidinfull,accepted,usercreate,billto) values ('" + id + "','" + id +
                   "',curdate()-interval 1 day,'10:00:00',0,'CNT','IDR',1,1,'HO',0,1,'tester','CNT')");
        raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                   "grossamount,taxid,salestax,returntax,valuedisc,netamount) values (now()-interval 1 day,'" + id +
                   "','" + id + "','P1',1,0,'PCS',100,100,0,0,0,0,100)");
    }
    raw().exec("set foreign_key_checks=1");
    struct tcase {
        const char *id;
        const char *message; // empty: taken
        const char *customer;
    };
    const tcase cases[] = {
        {"OLD", "str_customerexpired", ""}, // expires now: no longer
        {"NEW", "", "NEW"},                 // no date: never expires
    };
    start();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        said.clear();
        scan("/");
        scan(c.id);
        EXPECT_EQ(said.empty() ? std::string() : said.front(), c.message);
        // A refused customer leaves the field empty. The C1 from start() does not come back, so
        // the sale has no customer until another one is entered.
        EXPECT_EQ(field(*module, "customerid"), c.customer);
    }
    said.clear();
    scan("/");
    scan("CNT");
    EXPECT_EQ(module->openinvoices(), 3);
    EXPECT_EQ(said, (std::vector<std::string>{"str_overcreditlimit"}));
}

TEST_F(PosIdBox, ScaleBarcodesGiveTheLineItsWeightOrItsPriceShare)
{
    start();
    // The fields are written directly and not through set(), so the switches that exclude each
    // other are not adjusted and auto1 has to be cleared by hand on the next line.
    box->options.convert = true;
    box->options.auto1 = false; // the decoder turns it off
    box->options.mask = QStringLiteral("DDIIIIIWWWWWC");
    scan("2112345012507");
    EXPECT_DOUBLE_EQ(box->qty1, 1250);
    EXPECT_DOUBLE_EQ(line("salesqty"), 1250);
    // 1250 at a unit price of 2. The line already has its amounts here but is posted by enterqty()
    // below.
    EXPECT_DOUBLE_EQ(line("grossamount"), 2500);
    box->enterqty();
    EXPECT_EQ(lines(), (std::vector<std::string>{"12345:1250"}));

    box->options.mask = QStringLiteral("DDIIIIIPPPPPC");
    // The mask now reads 05000 as a price, and 5000 over the rice's unit price of 2500 gives the
    // quantity 2.
    scan("2154321050007");
    EXPECT_DOUBLE_EQ(box->qty1, 2);
    box->enterqty();
    EXPECT_EQ(lines(), (std::vector<std::string>{"12345:1250", "54321:2"}));

    // the same product weighed again, Yes: its line takes the new weight
    box->options.mask = QStringLiteral("DDIIIIIWWWWWC");
    answer = true;
    scan("2112345020007");
    EXPECT_DOUBLE_EQ(box->qty1, 2000);
    box->enterqty();
    EXPECT_EQ(lines(), (std::vector<std::string>{"12345:2000", "54321:2"}));

    // a code of another length: refused, nothing added
    said.clear();
    // Twelve characters against a mask of thirteen. With the decoder on, a code that does not fit
    // is not tried as a plain product id.
    scan("215432105000");
    EXPECT_EQ(said, (std::vector<std::string>{"str_bardecodenotmatch"}));
    EXPECT_EQ(ps(box->text), "215432105000");
    EXPECT_EQ(lines().size(), 2u);
}

// The limit is stock less minimum, counted in the unit of the line: (10 - 4) / 2 = 3 pairs. A
// quantity that just meets the limit, 6 pieces, passes without a notice. The two uncut cases ask
// for 40, far above the stock, so a cut would show.
TEST_F(PosIdBox, TheQuantityIsCutToTheStockWhenTheSaleIsPostedAtOnce)
{
    struct tcase {
        const char *product, *unit;
        double wanted;
        bool posted;
        const char *deliveryorder;
        double kept;
        const char *message;
    };
    const tcase cases[] = {
        // stock 10, minimum 4, a unit of 2: three such units
        {"MIN", "PAIR", 4, true, "", 3, "str_qtyadjusted"},
        {"MIN", "PCS", 6, true, "", 6, ""},
        // components 1 and 2 per pack, stocks 5 and 6
        {"PK", "PCS", 4, true, "", 3, "str_packageqtyadjusted"},
        // stored for the posting run, or from a delivery order: not cut
        {"MIN", "PCS", 40, false, "", 40, ""},
        {"MIN", "PCS", 40, true, "DO-1", 40, ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.unit + (c.posted ? "" : " stored") + c.deliveryorder);
        start(c.posted);
        module->sqlsales->fieldByName(QStringLiteral("deliveryorderid"))->setAsString(QString::fromLatin1(c.deliveryorder));
        box->options.auto1 = false;
        scan(c.product);
        module->enterunit(QString::fromLatin1(c.unit));
        // Cleared after the product and unit are in, so a message recorded further down comes from
        // the quantity step.
        said.clear();
        box->qty1 = c.wanted;
        box->enterqty();
        EXPECT_EQ(lines(), (std::vector<std::string>{std::string(c.product) + ":" +
                                                     ps(QString::number(c.kept))}));
        EXPECT_EQ(said.empty() ? std::string() : said.front(), c.message);
    }
}

// Orders that took stock (type 10) and goods held back before their
// purchase (type 16) count as the company's two switches say.
TEST_F(PosIdBox, TheStockCutLeavesOutTheMovementKindsTheCompanyExcludes)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
               "taxtype,minimum,supplier) values ('EX','','Kettle','PCS','PCS',1,0,1000,100,0,0,'')");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values "
               "('PUR1',now()-interval 2 day,'HO','WH','','EX','',10,0,100,'PUR1','2026010100000001',1),"
               "('SO1',now()-interval 2 day,'HO','WH','','EX','',0,4,100,'PUR1','2026010100000001',10),"
               "('HB1',now()-interval 2 day,'HO','WH','','EX','',3,0,100,'HB1','2026010100000002',16)");
    raw().exec("set foreign_key_checks=1");
    // The rows bring in 10 and 3 and take out 4. All of them give 10 + 3 - 4 = 9, without the
    // order 13, without the goods held back 10 - 4 = 6, and with neither 10. The 20 typed is above
    // each of these, so all four cases are cut and give the notice.
    struct tcase {
        bool ordertostock, protect;
        double kept;
    } cases[] = {
        {true, false, 9},  // every row counts
        {false, false, 13}, // the order's 4 do not
        {true, true, 6},   // the 3 held back do not
        {false, true, 10}, // neither
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.ordertostock) + std::to_string(c.protect));
        configure = [&c](tsalescontext &x) {
            x.salesordertoinventory = c.ordertostock;
            x.protectbeforepurchase = c.protect;
        };
        start();
        box->options.auto1 = false;
        scan("EX");
        said.clear();
        box->qty1 = 20;
        box->enterqty();
        EXPECT_EQ(lines(), (std::vector<std::string>{"EX:" + ps(QString::number(c.kept))}));
        EXPECT_EQ(said.empty() ? std::string() : said.front(), "str_qtyadjusted");
    }
}

TEST_F(PosIdBox, ANonTaxableCustomerPaysNoTax)
{
    raw().exec("update customer set taxable=0 where id='C2'");
    start();
    scan("/");
    scan("C2");
    scan("P1");
    // The second scan takes the line into edit again. It must not pick up the product's own tax on
    // the way, so both the tax and its id are checked after it.
    scan("P1"); // the same line: Yes
    EXPECT_EQ(line("salestax"), 0);
    EXPECT_EQ(module->sqlsalesdetail->fieldByName(QStringLiteral("taxid"))->asInteger(), 0);
}

TEST_F(PosIdBox, SerialsByInputModeAndAnEditedLineKeepsItsOwn)
{
    configure = [](tsalescontext &c) {
        c.usesnproduct = true;
        c.duplicatesn = true;
    };
    start();
    box->options.sninput = true;
    // In serial mode the code is looked up among the lots, and the product SN is found from its
    // serial number.
    scan("IMEI-2");
    EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()), "SN");
    EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->asString()), "IMEI-2");
    EXPECT_EQ(box->qty1, 1);
    ASSERT_TRUE(module->postline()) << ps(module->message());
    // a serial not in stock: nothing added, the code told, the box cleared
    said.clear();
    scan("IMEI-9");
    // Unlike an unknown product code, which stays in the box for correction, an unknown serial is
    // cleared away.
    EXPECT_TRUE(box->text.isEmpty());
    EXPECT_EQ(said, (std::vector<std::string>{"IMEI-9 str_sninputnotfound"}));
    EXPECT_EQ(lines().size(), 1u);

    // the line taken into edit again keeps its serial; another line's is refused
    module->cancelline();
    module->sqlsalesdetail->first();
    module->sqlsalesdetail->edit();
    // The duplicate check must leave out the line being edited, or a line could not be confirmed
    // with its own serial. On the new line further down the same serial belongs to another line
    // and is refused.
    EXPECT_EQ(module->entersn(QStringLiteral("IMEI-2")), tentry::ok) << ps(module->message());
    ASSERT_TRUE(module->postline());
    module->newline();
    QString code = QStringLiteral("SN");
    ASSERT_EQ(module->enterproduct(code), tentry::ok);
    EXPECT_EQ(module->entersn(QStringLiteral("IMEI-2")), tentry::refused);
    EXPECT_EQ(ps(module->message()), "str_duplicatesn");
}

TEST_F(PosIdBox, TheProductDialogFillsTheCurrentLineAndSavesByItself)
{
    start();
    // quantity 1 and saving on: each code one line, a product again a second
    for (const char *code : {"P1", "P2", "P1"}) {
        box->text = QString::fromLatin1(code);
        box->enterdialog();
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:1", "P2:1", "P1:1"}));
    // Unlike a scan into the box, the dialog does not ask whether P1 is already on the sale. The
    // second P1 simply becomes a line of its own.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(focused, tposfocus::id);
    // without saving the line waits in the dialog
    box->options.autosave = false;
    box->text = QStringLiteral("AB1");
    box->enterdialog();
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_TRUE(module->sqlsalesdetail->editing());
    EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()), "AB1");
    box->qty1 = 24;
    box->enterqty();
    EXPECT_EQ(lines().back(), "AB1:24");
}

TEST_F(PosIdBox, OneLinePerSerialNumberUntilTheCashierStops)
{
    configure = [](tsalescontext &c) { c.usesnproduct = true; };
    for (bool more : {true, false}) {
        SCOPED_TRACE(more ? "another serial: Yes" : "No");
        start();
        scan("SN");
        EXPECT_EQ(focused, tposfocus::serial); // lots in stock: the serial first
        EXPECT_TRUE(lines().empty());
        // Drops questions from the scan and from the first round of the loop, so the list holds
        // just what entering the serial raises.
        asked.clear();
        answer = more;
        // Entering the serial posts the line of one piece and then asks for another. Yes opens a
        // further line of SN with the remaining lot IMEI-2 filled in, No closes the entry.
        box->enterserial(QStringLiteral("IMEI-1"));
        EXPECT_EQ(asked, (std::vector<std::string>{"str_addothersn"}));
        if (more) {
            // the next lot on a line of the same product, its serial offered
            EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()), "SN");
            EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->asString()), "IMEI-2");
            box->enterserial(QStringLiteral("IMEI-2"));
            EXPECT_EQ(lines(), (std::vector<std::string>{"SN:1", "SN:1"}));
            EXPECT_EQ(focused, tposfocus::id);
            // "*1" and a serial: to its line for a new quantity
            scan("*1");
            // The serial is found in lower case too, like a product id.
            scan("imei-2");
            EXPECT_EQ(focused, tposfocus::qty);
            EXPECT_EQ(ps(module->sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->asString()), "IMEI-2");
        } else {
            // the lines posted so far, no empty one
            EXPECT_EQ(lines(), (std::vector<std::string>{"SN:1"}));
            EXPECT_FALSE(module->sqlsalesdetail->editing());
            EXPECT_EQ(focused, tposfocus::id);
        }
    }
}

TEST_F(PosIdBox, AnExpiredLotIsTakenOnlyWhenTheCashierSaysSo)
{
    configure = [](tsalescontext &c) {
        c.usesnproduct = true;
        // This is the question hook of the sale's context, not the confirm callback of the box. It
        // says No to the expiry warning and Yes to the rest, so a refusal here can be put down to
        // the expired lot.
        c.ask = [](const QString &key) { return key != QLatin1String("str_warningexpired"); };
    };
    start();
    scan("OLDSN");
    ASSERT_EQ(focused, tposfocus::serial);
    box->enterserial(QStringLiteral("EXP-1"));
    // The declined serial is not kept on the line, and the line is not posted without one.
    EXPECT_TRUE(module->sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->asString().isEmpty());
    EXPECT_TRUE(lines().empty());
}

} // namespace
