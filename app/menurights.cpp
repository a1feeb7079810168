#include "app/menurights.h"

#include "app/frmoptions.h"
#include "app/mainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

const char *const kalways = "always";

// clang-format off
const std::vector<tmenuright> kmenurights = {
    // top entries
    {"rent", kalways},
    {"accounting", kalways},
    {"payroll", kalways},

    // general
    {"general|company", "001005"},
    {"general|changedate", "001004"},
    {"general|options", "001006"},
    {"general|changeshortcut", "001006"},
    {"general|maintenance", "001007"},
    {"general|language", "001009"},
    {"general|logtransaction", "001010"},
    {"general|users", "002001"},
    {"general|approvement", "002003"},
    {"general|division", "003004"},
    {"general|tax", "006001"},
    {"general|payments", "009004"},
    {"general|shipments", "010002"},
    {"general|discountdays", "001008"},
    {"general|salesdiscrules", "011001"},
    {"general|salescommisionrules", "012001"},
    {"general|servicedoercommisionrules", "013001"},
    {"general|salesproductrewardrules", "014001"},
    {"general|salespointrewardrules", "015001"},
    {"general|paymentdiscrules", "015100"},
    {"general|groupid", "059001"},
    {"general|synchronize", kalways},
    {"general|mnulinesynchrone", kalways},
    {"general|synchronize|sendproduct", "061001"},
    {"general|synchronize|receiveproduct", "061002"},
    {"general|synchronize|exportdata", "061003"},
    {"general|synchronize|importdata", "061004"},

    // product
    {"product|productmanagement", "008006"},
    {"product|productlist", "008002"},
    {"product|masspricing", "008009"},
    {"product|productsearch", "008008"},
    {"product|factories", "016001"},
    {"product|units", "017001"},
    {"product|authors", "018001"},
    {"product|brands", "019001"},
    {"product|inventorybalance", "020007"},
    {"product|inventorymoving", "020008"},
    {"product|assembly", "020013"},
    {"product|disassembly", "020015"},
    {"product|inventoryadjust", "020011"},
    {"product|printlabel", "020017"},
    {"product|inventoryout", "020018"},
    {"product|sellingpackage", "020020"},
    {"product|reports|repinventorybalance", "101001"},
    {"product|reports|repinventorybalancenosn", "101002"},
    {"product|reports|repinventorybalancenocogs", "101003"},
    {"product|reports|repinventorybalancenosncogs", "101004"},
    {"product|reports|repproducthistories", "101005"},
    {"product|reports|repinventorymovingsummary", "101006"},
    {"product|reports|repinventorymoving", "101007"},
    {"product|reports|repinventoryout", "101008"},
    {"product|reports|repinventorydetail", "101009"},
    {"product|reports|repinventoryadjust", "101010"},
    {"product|reports|repglobalinventory", "101014"},
    {"product|reports|repassembleproduct", "101012"},
    {"product|reports|repdisassembleproduct", "101013"},
    {"product|reports|repinventorybalanceloc", "101011"},

    // purchase
    {"purchase|supplierdp", "037002 or 037001"},
    {"purchase|supplier", "022004"},
    {"purchase|purchaseexpenses", "028001"},
    {"purchase|supplierbalance", "022006"},
    {"purchase|purchaseconsign|reppurchaseconsignsummary", "102013"},
    {"purchase|reports|reppurchasesummary", "102001"},
    {"purchase|reports|reppurchproductsdivtransaction", "102002"},
    {"purchase|reports|reppurchasedivdeptprod", "102003"},
    {"purchase|reports|reppurchasedivsupprod", "102004"},
    {"purchase|reports|reppurchasedivpurprod", "102005"},
    {"purchase|reports|reppurchasereturnsummary", "102006"},
    {"purchase|reports|reppurchreturnproductsdivtrans", "102007"},
    {"purchase|reports|reppurchasereturndivdeptprod", "102008"},
    {"purchase|reports|reppurchasereturndivsupprod", "102009"},
    {"purchase|reports|reppurchasereturndivpurprod", "102010"},
    {"purchase|reports|repsupplierbalance", "102011"},
    {"purchase|reports|repsupplierbalancesummary", "102011"},
    {"purchase|reports|reppayablepayment", "102012"},
    {"purchase|reports|reppurchaseanalysis", "102014"},
    {"purchase|reports|reppurchaserequisition", "102015"},
    {"purchase|reports|reppurchaseorder", "102016"},
    {"purchase|reports|repgoodsreceipt", "102017"},
    {"purchase|reports|reppayableadjust", "102018"},
    {"purchase|reports|reppurcanalys", "102019"},
    {"purchase|reports|repsupplierhistories", "102020"},
    {"purchase|reports|reppurchaseperproductgroup", "102021"},
    {"purchase|reports|reppurchaseperproductbrand", "102022"},
    {"purchase|reports|repsupplierdp", "102023"},
    {"purchase|reports|repgoodreceiptsummary", "102024"},
    {"purchase|reports|reppurchasetransactiondivshipment", "102025"},
    {"purchase|purchaserequisition", "030002 or 030001"},
    {"purchase|purchaseorder", "031002 or 031001"},
    {"purchase|goodsreceipt", "032002 or 032001"},
    {"purchase|purchase", "033002 or 033001"},
    {"purchase|purchasereturn", "034002 or 034001"},
    {"purchase|payablepayment", "035002 or 035001"},
    {"purchase|payableadjust", "036002 or 036001"},
    {"purchase|purchaseconsign|purchaseconsign", "033014"},
    {"purchase|purchaseconsign|purchasereturn", "034014"},
    {"purchase|purchaseconsign|payablepayment", "035014"},
    {"purchase|purchaseconsign", kalways},

    // sales
    {"sales|customer", "023004"},
    {"sales|customerguide", "058001"},
    {"sales|servicedoer", "026004"},
    {"sales|salesman", "027004"},
    {"sales|salesexpenses", "029001"},
    {"sales|customerdp", "048002 or 048001"},
    {"sales|salesquote", "050002 or 050001"},
    {"sales|deliveryorder", "052002 or 052001"},
    {"sales|salesorder", "051002 or 051001"},
    {"sales|sales", "053002 or 053001"},
    {"sales|salespos", "053025"},
    {"sales|packing", kalways},
    {"sales|frmpostingpos", "053023"},
    {"sales|salesreturn", "054002 or 054001"},
    {"sales|receivablepayment", "055002 or 055001"},
    {"sales|massreceivable", "055014"},
    {"sales|receivableadjust", "056002 or 056001"},
    {"sales|customerbalance", "023006"},
    {"sales|salesconsign|salesconsign", "053020"},
    {"sales|salesconsign|salesreturn", "054014"},
    {"sales|salesconsign|inpsoldconsign", "053021"},
    {"sales|salesconsign|repsalesconsignsummary", "103021"},
    {"sales|salesconsign|repsalesconsigncustomer", "103022"},
    {"sales|salesconsign", kalways},
    {"sales|customernotegroup", "049001"},
    {"sales|customernote", "049003"},
    {"sales|pullcustomerpoint", "023007"},
    {"sales|reports|repsalessummary", "103001"},
    {"sales|reports|repsalesproductsdivtransaction", "103002"},
    {"sales|reports|repsalesproductsdivdept", "103003"},
    {"sales|reports|repsalesproductsdivcust", "103004"},
    {"sales|reports|repsalesproductscustdivtransaction", "103004"},
    {"sales|reports|repsalesproductsdivsalesman", "103005"},
    {"sales|reports|repsalesproductsdivservicedoer", "103006"},
    {"sales|reports|repsalesproductsdivshipment", "103007"},
    {"sales|reports|repsalestransactiondivshipment", "103008"},
    {"sales|reports|repsalesreturnsummary", "103009"},
    {"sales|reports|repsalesreturnproductsdivtransaction", "103010"},
    {"sales|reports|repsalesreturnproductsdivdept", "103011"},
    {"sales|reports|repsalesreturnproductsdivcust", "103012"},
    {"sales|reports|repsalesreturnproductsdivsalesman", "103013"},
    {"sales|reports|repsalesreturnproductsdivservicedoer", "103014"},
    {"sales|reports|repsalesquote", "103015"},
    {"sales|reports|repsalesorder", "103016"},
    {"sales|reports|repdeliveryorder", "103017"},
    {"sales|reports|repcustomerbalance", "103018"},
    {"sales|reports|repaccountreceivablesummary", "103018"},
    {"sales|reports|repreceivablepayment", "103019"},
    {"sales|reports|repbilltolist", "103020"},
    {"sales|reports|repsalesperproductgroup", "103023"},
    {"sales|reports|repreceivableadjust", "103024"},
    {"sales|reports|repcustomernotes", "103025"},
    {"sales|reports|repcustomerpoint", "103026"},
    {"sales|reports|reppayments", "103027"},
    {"sales|reports|repcustomerhistories", "103028"},
    {"sales|reports|repsalesorderpersalesman", "103029"},
    {"sales|reports|repsalesordertransaction", "103029"},
    {"sales|reports|dopercustomerso", "103030"},
    {"sales|reports|repsalesperproductbrand", "103031"},
    {"sales|reports|repcustomerdp", "103032"},
    {"sales|reports|reprewardcustomer", "103033"},
    {"sales|reports|reprewardoutdetail", "103034"},
    {"sales|reports|mnubrandanalysis", kalways},

    // rent
    {"rent|renttrans", "057005"},
    {"rent|rentproductstatus", "057001"},
    {"rent|rentproducts", "057003"},
    {"rent|reports|repstatusproduct", "104001"},
    {"rent|reports|repdetailrenttrans", "104002"},
    {"rent|reports|reservation", "104003"},

    // accounting
    {"accounting", kalways},
    {"accounting|coa", "007001"},
    {"accounting|mnuapprovejournal", "not 100025"},
    {"accounting|cashflow", "100020"},
    {"accounting|journal", "100002 or 100001"},
    {"accounting|journalreport", "100014"},
    {"accounting|generalledger", "100019"},
    {"accounting|balancesheet", "100015"},
    {"accounting|profitloss", "100016"},
    {"accounting|closingbook", "100021"},
    {"accounting|repchangeequity", "100022"},
    {"accounting|mnufa|mnufalist", "106002"},
    {"accounting|mnufa|mnudeprec", "106004"},
    {"accounting|mnufa|mnureportfa", "100024"},
    {"accounting|repgirosupplier", "100017"},
    {"accounting|repgirocustomer", "100018"},
    {"accounting|analysiscenter", "105001"},
    {"accounting|mnuefaktur", "100026"},

    // help
    {"help|checkupdate", "001011"},

    // payroll
    {"payroll|processsalesmancomm", "060005"},
    {"payroll|processservicedoercomm", "060006"},
    {"payroll|employees", "024004"},
    {"purchase|employees", "024004"},
    {"payroll|employeelevel", "025001"},
    {"payroll|holidays", "024007"},
    {"payroll|transactiontypeofpayroll", "060001"},
    {"payroll|processsalaries", "060007"},
    {"payroll|paysalary", "060008"},
    {"payroll|masspayroll", "060008"},
};
// clang-format on

const QStringList kleftalone = {
    QStringLiteral("general|changeshortcut"),
    QStringLiteral("product|reports|repglobalinventory"),
    QStringLiteral("purchase|reports|repsupplierhistories"),
    QStringLiteral("purchase|reports|repsupplierdp"),
    QStringLiteral("purchase|reports|repgoodreceiptsummary"),
    QStringLiteral("purchase|reports|reppurchasetransactiondivshipment"),
    QStringLiteral("sales|reports|repsalesproductscustdivtransaction"),
    QStringLiteral("sales|reports|repcustomerhistories"),
    QStringLiteral("sales|reports|repsalesordertransaction"),
    QStringLiteral("sales|reports|reprewardcustomer"),
    QStringLiteral("sales|reports|reprewardoutdetail"),
    QStringLiteral("accounting|mnuapprovejournal"),
    QStringLiteral("help|checkupdate"),
    QStringLiteral("purchase|employees"),
};

const std::vector<tallowedgroupsright> kallowedgroups = {
    {"023001", "tfrmfindcustomerfo"},  {"024001", "tfrmfindemployeefo"}, {"008001", "tfrmfindproductfo"},
    {"022001", "tfrmfindsupplierfo"},  {"027001", "tfrmfindsalesmanfo"}, {"026001", "tfrmfindservicedoerfo"},
};

tallowedgroupshook &allowedgroupshook()
{
    static tallowedgroupshook hook;
    return hook;
}

const QString kchangepassword = QStringLiteral("general|changepassword");

bool isrightid(const QString &id)
{
    if (id.size() != 6)
        return false;
    for (QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

bool switchon(const trightlookup &right, const QString &id)
{
    return right && right(id).toBool();
}

// The one place where an entry's right meets the main window's handlers: a
// command whose handler the window does not provide cannot run, so it stays
// disabled even when the right allows it. Sub-menus and separators only
// follow the right.
void gateentry(const MainMenu &menu, QAction *item, bool allowed, bool winvisibledisabled)
{
    if (!item)
        return;
    checkmenu(allowed, item, true, winvisibledisabled);
    const tmenuentry *e = menu.entryOf(item);
    const bool command = e && !e->separator && !e->submenu;
    if (allowed && command && !menu.hasHandler(item))
        item->setEnabled(false);
}

// Sub-menus hidden by a walk carry this mark until the next walk or a
// right decides their visibility again. A walk first shows them again, so
// that what one user's rights hid does not count against the next user's.
const char *const kcleanhidden = "zomrel_cleanhidden";

void restorecleaned(QAction *item)
{
    if (!item->property(kcleanhidden).toBool())
        return;
    item->setProperty(kcleanhidden, QVariant());
    item->setVisible(true);
}

void restorecleanedbelow(const QList<QAction *> &actions)
{
    for (QAction *a : actions) {
        restorecleaned(a);
        if (QMenu *m = a->menu())
            restorecleanedbelow(m->actions());
    }
}

// n of the walk over a list of sub-entries.
int usablecount(const QList<QAction *> &subs)
{
    int n = int(subs.size());
    for (QAction *sub : subs) {
        restorecleaned(sub);
        if (!sub->isVisible() || !sub->isEnabled() || sub->isSeparator())
            --n;
        QMenu *m = sub->menu();
        if (m && !m->actions().isEmpty() && cleanmenu(sub))
            --n;
    }
    return n;
}

} // namespace

const std::vector<tmenuright> &menurights()
{
    return kmenurights;
}

const QStringList &menurightsleftalone()
{
    return kleftalone;
}

bool menuruleallows(const QString &rule, const trightlookup &right)
{
    if (rule == QLatin1String(kalways))
        return true;
    const QStringList words = rule.split(u' ');
    if (words.size() == 1 && isrightid(words[0]))
        return switchon(right, words[0]);
    if (words.size() == 2 && words[0] == QLatin1String("not") && isrightid(words[1]))
        return !switchon(right, words[1]);
    if (words.size() == 3 && words[1] == QLatin1String("or") && isrightid(words[0]) && isrightid(words[2]))
        return switchon(right, words[0]) || switchon(right, words[2]);
    throw std::invalid_argument(("not a menu right rule: " + rule).toStdString());
}

void checkmenu(bool allowed, QAction *item, bool rightsloaded, bool winvisibledisabled)
{
    if (!item)
        return;
    item->setProperty(kcleanhidden, QVariant());
    if (allowed) {
        item->setEnabled(true);
        item->setVisible(true);
        return;
    }
    item->setEnabled(false);
    if (!rightsloaded || winvisibledisabled)
        item->setVisible(false);
}

bool menuentryenabled(QAction *item)
{
    if (!item)
        return false;
    if (item->isVisible())
        return item->isEnabled();
    const QSignalBlocker quiet(item);
    item->setVisible(true);
    const bool on = item->isEnabled();
    item->setVisible(false);
    return on;
}

bool cleanmenu(QAction *item)
{
    if (!item)
        return true;
    QMenu *m = item->menu();
    if (!m || m->actions().isEmpty())
        return true;
    restorecleaned(item);
    const int n = usablecount(m->actions());
    const bool show = menuentryenabled(item) && n > 0;
    if (!show && item->isVisible())
        item->setProperty(kcleanhidden, true);
    item->setVisible(show);
    return n == 0;
}

bool cleanmenu(MainMenu &menu)
{
    const QList<QAction *> tops = menu.menubar()->actions();
    if (tops.isEmpty())
        return true;
    return usablecount(tops) == 0;
}

void disableallmenu(MainMenu &menu)
{
    restorecleanedbelow(menu.menubar()->actions());
    checkmenu(false, menu.find(kchangepassword), false, true);
    for (const tmenuright &r : kmenurights) {
        const QString path = QString::fromLatin1(r.path);
        if (qstrcmp(r.rule, kalways) == 0 || kleftalone.contains(path))
            continue;
        checkmenu(false, menu.find(path), false, true);
    }
}

void applyuserrights(MainMenu &menu, const trightlookup &right, bool winvisibledisabled, bool hasrights)
{
    if (!hasrights)
        return;
    restorecleanedbelow(menu.menubar()->actions());
    applyallowedgroups(right);
    gateentry(menu, menu.find(kchangepassword), true, winvisibledisabled);
    for (const tmenuright &r : kmenurights)
        gateentry(menu, menu.find(QString::fromLatin1(r.path)),
                  menuruleallows(QString::fromLatin1(r.rule), right), winvisibledisabled);
}

void applyoptionsrights(MainMenu &menu, const tfrmoptionsfo &options)
{
    applyuserrights(
        menu, [&options](const QString &id) { return options.getuserconfig(id); }, options.winvisibledisabled(),
        options.hasuserrights());
    if (options.winvisibledisabled())
        cleanmenu(menu);
}

const std::vector<tallowedgroupsright> &allowedgroupsrights()
{
    return kallowedgroups;
}

void setallowedgroupshook(tallowedgroupshook hook)
{
    allowedgroupshook() = std::move(hook);
}

void applyallowedgroups(const trightlookup &right)
{
    const tallowedgroupshook &hook = allowedgroupshook();
    if (!hook)
        return;
    for (const tallowedgroupsright &g : kallowedgroups)
        hook(QString::fromLatin1(g.dialogclass), right ? right(QString::fromLatin1(g.right)).toString() : QString());
}
