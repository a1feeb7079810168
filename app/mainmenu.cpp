/*
 * Describes the whole menu bar as one flat table of entries and builds the Qt menus from it. A
 * MainMenu walks the table once in its constructor, turns each row into an action and remembers
 * which row the action came from. A chosen command hands its row to the command callback through
 * the event loop, while a chosen tool starts the program named in its stored tool row. Commands
 * whose handler name is not in the set given to sethandlers are disabled. Captions start as raw
 * label keys and become readable text when updatelang runs. The table is static and constant,
 * which lets actions and lambdas keep plain pointers to its rows.
 */
#include "app/mainmenu.h"

#include "app/langtexts.h"

#include "kit/processrunner.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

// Top entries have an empty parentpath and get no leading bar, so "sales" stays "sales", while
// parent "sales|reports" with name "repsalesorder" gives "sales|reports|repsalesorder". The result
// is the key of m_menus and the form that MainMenu::find splits, so the separator must be the same
// in all these places and must not occur inside a name.
QString tmenuentry::path() const
{
    return parentpath.isEmpty() ? name : parentpath + u'|' + name;
}

namespace {

// Caption of an entry: a label key (plain text literal) or a fixed caption (fixed("...")).
struct Caption {
    // The conversion is implicit, so table rows can pass a plain literal such as "lbl_login" where
    // a Caption is expected. Marked explicit, those rows would no longer compile.
    Caption(const char *key) : labelkey(QString::fromUtf8(key)) {}
    // Passed to the text lookup on a language change. When empty, the entry has a fixed caption
    // and updatelang leaves it alone.
    QString labelkey;
    // Shown exactly as written; addEntry uses it when labelkey is empty.
    QString text;
};

// Leaves the key empty and fills the text instead, which keeps captions such as "Grup ID" out of
// the translation list. The text goes to Qt unchanged, so the ampersand in "&Check Updates" marks
// the keyboard mnemonic.
Caption fixed(const char *text)
{
    Caption c("");
    c.text = QString::fromUtf8(text);
    return c;
}

// Shared first step of the row builders: it sets place, name and caption, and the callers add what
// makes the row a menu, a command, a window or a separator. Keep new common fields here so that
// all the builders get them.
tmenuentry base(const char *parent, const char *name, const Caption &cap)
{
    tmenuentry e;
    e.parentpath = QString::fromUtf8(parent);
    e.name = QString::fromUtf8(name);
    e.labelkey = cap.labelkey;
    e.caption = cap.text;
    return e;
}

// A top entry of the menu bar.
tmenuentry top(const char *name, const Caption &cap)
{
    tmenuentry e = base("", name, cap);
    // Besides describing the row, the flag makes sethandlers skip it. A top entry names no
    // handler, so without the flag the whole menu would be disabled.
    e.submenu = true;
    return e;
}

// A submenu inside another menu.
tmenuentry menu(const char *parent, const char *name, const Caption &cap)
{
    tmenuentry e = base(parent, name, cap);
    // Sends addEntry into the branch that creates a QMenu and registers its path, which later rows
    // need in order to name this menu as their parent.
    e.submenu = true;
    return e;
}

// A command that is not a window (log out, close, help ...).
tmenuentry cmd(const char *parent, const char *name, const char *handler, const Caption &cap)
{
    tmenuentry e = base(parent, name, cap);
    // Names are compared without regard to case in hasHandler, so the spelling here only has to
    // match the registered handler in its letters.
    e.handler = QString::fromUtf8(handler);
    return e;
}

// A docked window opened into the variable named after its class (class without the leading "t").
tmenuentry win(const char *parent, const char *name, const char *handler, const char *windowclass, const Caption &cap)
{
    tmenuentry e = cmd(parent, name, handler, cap);
    e.windowclass = QString::fromUtf8(windowclass);
    // Drops the first character, whatever it is: "tfrmoptionsfo" becomes "frmoptionsfo". A class
    // whose variable is named differently needs the mode builder, which sets the variable itself.
    e.variable = e.windowclass.mid(1);
    return e;
}

// A docked window of a unit that serves several kinds: the mode value is set before it opens.
tmenuentry mode(const char *parent, const char *name, const char *handler, const char *windowclass,
                const char *variable, const char *modename, int modevalue, const Caption &cap)
{
    tmenuentry e = win(parent, name, handler, windowclass, cap);
    // Replaces the name that win derived from the class, because several rows share one class and
    // each needs its own variable. For example, "tfrmprepurchasefo" serves "frmprepurchasefo" with
    // prepurchasemode 0 and "frmgoodsreceiptfo" with prepurchasemode 1.
    e.variable = QString::fromUtf8(variable);
    e.modename = QString::fromUtf8(modename);
    e.modevalue = modevalue;
    return e;
}

// A window created anew on every use and shown modally.
tmenuentry modal(const char *parent, const char *name, const char *handler, const char *windowclass, const Caption &cap)
{
    tmenuentry e = win(parent, name, handler, windowclass, cap);
    // The variable derived by win stays filled in, so code that receives the row has to look at
    // this flag first to tell a modal window from a docked one.
    e.modal = true;
    return e;
}

// A submenu that also names a handler; a submenu only opens, so the handler is
// kept for reference and never run from here.
tmenuentry menuwin(const char *parent, const char *name, const char *handler, const char *windowclass,
                   const Caption &cap)
{
    tmenuentry e = win(parent, name, handler, windowclass, cap);
    // With this flag addEntry takes the submenu branch, which connects no command, and sethandlers
    // leaves the row enabled. In the table, "reppurcanalys" names a handler this way, and its
    // child "reppurcanalysbyreorder" carries the same handler as a command that can be run.
    e.submenu = true;
    return e;
}

// The name is optional. An unnamed separator cannot be found by findmenuentry or MainMenu::find,
// while a named one such as "windowlist" can serve as a fixed position inside its menu. The empty
// caption keeps separators out of the list that updatelang translates.
tmenuentry sep(const char *parent, const char *name = "")
{
    tmenuentry e = base(parent, name, Caption(""));
    e.separator = true;
    return e;
}

// Takes the finished row by value and returns the changed copy, so it can wrap any of the
// builders. The row still gets an action and can be found by path; it is just not shown. Around a
// top entry, as with "manufacture", it hides the whole menu.
tmenuentry hidden(tmenuentry e)
{
    e.hidden = true;
    return e;
}

// Keys are written in Qt's portable form, for example "Shift+Ctrl+F4", because addEntry parses
// them with PortableText. The shortcut is applied to commands and windows; addEntry ignores it on
// submenus and separators.
tmenuentry shortcut(tmenuentry e, const char *keys)
{
    e.shortcut = QString::fromUtf8(keys);
    return e;
}

// Marks a row that its class and mode alone cannot tell apart from another. "sales|sales" and
// "sales|salesconsign|inpsoldconsign" both use "tfrmsalestransfo" with salestransmode 1 and differ
// in variable, handler and this flag. Nothing here acts on the flag; it reaches the command
// callback as part of the row.
tmenuentry consignsold(tmenuentry e)
{
    e.setsconsignsold = true;
    return e;
}

// clang-format off
std::vector<tmenuentry> buildtable()
{
    // Row order is menu order, and a menu must come before the rows that name it as parent, since
    // addEntry throws when the parent is not there yet. Names need to be unique only within one
    // parent: "reports" occurs under product, purchase, sales and rent, and the full path tells
    // them apart. Rows with an empty name, like those under "sales|packing", work when clicked but
    // cannot be looked up by path.
    return {
    // ---- general
    top("general", "lbl_general"),
    shortcut(win("general", "login", "showlogin", "tfrmloginfo", "lbl_login"), "Ctrl+L"),
    // logout
    cmd("general", "logout", "showlogout", "lbl_logout"),
    modal("general", "changepassword", "showchangepassword", "tfrmchangepasswordfo", "lbl_changepassword"),
    // shortcut editor of the shared actions (tshortcutcontroller1)
    cmd("general", "changeshortcut", "changeshortcuts", "lbl_changeshortcut"),
    win("general", "options", "showoptions", "tfrmoptionsfo", "lbl_options"),
    modal("general", "changedate", "showchangedate", "tfrmchangedatefo", "lbl_changedate"),
    win("general", "language", "showlanguage", "tfrmlanguagefo", "lbl_changelanguage"),
    sep("general"),
    win("general", "company", "showcompanyinfo", "tfrmcompanyfo", "lbl_companyinfo"),
    win("general", "users", "showuserlist", "tfrmusersfo", "lbl_listofuser"),
    win("general", "approvement", "showapprovement", "tfrmapprovementfo", "lbl_listofapprovement"),
    win("general", "division", "showlistdivision", "tfrmdivisionfo", "lbl_listofdivision"),
    win("general", "payments", "showpaymenttype", "tfrmpaymenttypefo", "lbl_listofpaymenttype"),
    win("general", "tax", "showtaxes", "tfrmtaxesfo", "lbl_listoftaxes"),
    win("general", "shipments", "showshipments", "tfrmshipmentsfo", "lbl_listofshipments"),
    win("general", "groupid", "showgroupid", "tfrmgroupidfo", fixed("Grup ID")),
    sep("general", "line1"),
    win("general", "discountdays", "showdiscountdays", "tfrmdiscountdaysfo", "lbl_listdiscountday"),
    win("general", "salesdiscrules", "showsalesdiscrules", "tfrmsalesdiscrulesfo", "lbl_listofsalesdiscrules"),
    win("general", "salesproductrewardrules", "showsalesproductrewardrules", "tfrmsalesproductrewardrulesfo", "lbl_listofsalesproductrewardrules"),
    win("general", "salespointrewardrules", "showsalespointrewardrules", "tfrmsalespointrewardrulesfo", "lbl_listofsalespointrewardrules"),
    win("general", "paymentdiscrules", "showpaymentdiscrules", "tfrmpaymentdiscrulesfo", "lbl_listofpaymentdiscrules"),
    hidden(win("general", "salescommisionrules", "showsalesmancommrules", "tfrmsalesmancommrulesfo", "lbl_listofsalesmancommrules")),
    hidden(win("general", "servicedoercommisionrules", "showservicedoercommrules", "tfrmservicedoercommrulesfo", "lbl_listofservicedoercommrules")),
    sep("general", "mnulinerules"),
    menu("general", "synchronize", "lbl_synchronize"),
    mode("general|synchronize", "sendproduct", "showsendproduct", "tfrminventorymovingfo", "frmsendproductfo", "inventorymovingmode", 1, "lbl_transferproduct"),
    win("general|synchronize", "receiveproduct", "showreceiveproduct", "tfrmreceiveproductfo", "lbl_receiveproduct"),
    win("general|synchronize", "exportdata", "showexportdata", "tfrmexportdbfo", "lbl_exportdata"),
    win("general|synchronize", "importdata", "showimportdata", "tfrmimportdbfo", "lbl_importdatas"),
    sep("general", "mnulinesynchrone"),
    win("general", "maintenance", "showmaintenance", "tfrmmaintenancefo", "lbl_maintenance"),
    win("general", "logtransaction", "showlogtransaction", "tfrmlogtransactionfo", "lbl_logtransaction"),
    sep("general"),
    // closes the main window
    shortcut(cmd("general", "exit", "formexit", "lbl_exit"), "Ctrl+Q"),

    // ---- product
    top("product", "lbl_product"),
    win("product", "productsearch", "showproductsearch", "tfrmproductsearchfo", "lbl_productsearch"),
    mode("product", "inventorymoving", "showinventorymoving", "tfrminventorymovingfo", "frminventorymovingfo", "inventorymovingmode", 0, "lbl_inventorymoving"),
    win("product", "assembly", "showproductassemble", "tfrmproductassemblefo", "lbl_assembly"),
    win("product", "disassembly", "showproductdisassemble", "tfrmproductdisassemblefo", "lbl_disassembly"),
    win("product", "sellingpackage", "showsellingpackage", "tfrmpackageproductfo", "lbl_sellingpackage"),
    win("product", "inventoryout", "showinventoryout", "tfrminventoryoutfo", "lbl_inventoryout"),
    win("product", "inventoryadjust", "showadjuststock", "tfrminventoryadjustfo", "lbl_inventoryadjust"),
    menu("product", "reports", "lbl_reports"),
    win("product|reports", "repinventorybalance", "showrepinventory", "trepinventoryfo", "lbl_repinventorybal"),
    win("product|reports", "repinventorybalancenosn", "showrepinventorybalancenosn", "trepinventory1fo", "lbl_repinventorybalnosn"),
    win("product|reports", "repinventorybalancenocogs", "showrepinventorybalancenocogs", "trepinventory2fo", "lbl_repinventorybalnocogs"),
    win("product|reports", "repinventorybalancenosncogs", "showrepinventorybalancenosncogs", "trepinventory3fo", "lbl_repinventorybalnosncogs"),
    win("product|reports", "repglobalinventory", "repglobalinventory_onexecute", "trepglobalinventoryfo", "lbl_repglobalinventory"),
    win("product|reports", "repinventorydetail", "showrepinventorydetail", "trepinventorydetailfo", "lbl_inventorydetail"),
    win("product|reports", "repproducthistories", "showrepproducthistories", "trepproducthistoriesfo", "lbl_producthistories"),
    win("product|reports", "repinventorymovingsummary", "showrepinventorymovingsummary", "trepinventorymovingfo", "lbl_repinventorymovingsummary"),
    win("product|reports", "repinventorymoving", "showrepinventorymovingpertrans", "trepinventorymovingpertransfo", "lbl_repinventorymoving"),
    win("product|reports", "repinventoryout", "showrepinventoryout", "trepinventoryoutfo", "lbl_repinventoryout"),
    win("product|reports", "repinventoryadjust", "showrepinventoryadjust", "trepinventoryadjustfo", "lbl_inventoryadjust"),
    win("product|reports", "repinventorybalanceloc", "showrepinventorylocation", "trepinventorylocationfo", "lbl_inventorybalanceloc"),
    win("product|reports", "repassembleproduct", "showrepassembleproduct", "trepproductassemblefo", "lbl_assembly"),
    win("product|reports", "repdisassembleproduct", "showrepdisassembleproduct", "trepproductdisassemblefo", "lbl_disassembly"),
    sep("product"),
    win("product", "productlist", "showproducts", "tfrmproductfo", "lbl_listofproduct"),
    win("product", "productmanagement", "showproductmanagement", "tfrmproductmanagementfo", "lbl_productmanagement"),
    win("product", "masspricing", "showmasspricing", "tfrmmasspricingfo", "lbl_masspricing"),
    win("product", "factories", "showfactories", "tfrmfactoriesfo", "lbl_listoffactories"),
    win("product", "units", "showunits", "tfrmunitsfo", "lbl_listofunits"),
    win("product", "authors", "showauthors", "tfrmauthorsfo", "lbl_listofauthors"),
    win("product", "brands", "showproductbrand", "tfrmbrandfo", "lbl_listofproductbrand"),
    win("product", "printlabel", "showprintlabel", "tfrmproductlabelfo", "lbl_printlabel"),
    sep("product"),
    win("product", "inventorybalance", "showinventorybalance", "tfrminventorybalancefo", "lbl_inputinventorybal"),

    // ---- purchase
    top("purchase", "lbl_purchase"),
    win("purchase", "supplierdp", "showsupplierdp", "tfrmsupplierdpfo", "lbl_supplierdp"),
    mode("purchase", "purchaserequisition", "showpurchaserequisition", "tfrmprepurchasefo", "frmprepurchasefo", "prepurchasemode", 0, "lbl_purchaserequisition"),
    mode("purchase", "purchaseorder", "showpurchaseorder", "tfrmpurchasefo", "frmpurchaseorderfo", "purchasemode", 0, "lbl_purchaseorder"),
    mode("purchase", "goodsreceipt", "showgoodsreceipt", "tfrmprepurchasefo", "frmgoodsreceiptfo", "prepurchasemode", 1, "lbl_goodsreceipt"),
    mode("purchase", "purchase", "showpurchase", "tfrmpurchasefo", "frmpurchasefo", "purchasemode", 1, "lbl_purchase"),
    win("purchase", "purchasereturn", "showpurchasereturn", "tfrmpurchasereturnfo", "lbl_purchasereturn"),
    win("purchase", "payablepayment", "showpayablepayment", "tfrmpayablepaymentfo", "lbl_payablepayment"),
    win("purchase", "payableadjust", "showadjustdebt", "tfrmpayableadjustfo", "lbl_payableadjust"),
    sep("purchase"),
    menu("purchase", "purchaseconsign", "lbl_purchaseconsign"),
    win("purchase|purchaseconsign", "purchaseconsign", "showpurchaseconsign", "tfrmconsignpurchasefo", "lbl_purchase"),
    win("purchase|purchaseconsign", "purchasereturn", "showconsignpurchasereturn", "tfrmconsignpurchasereturnfo", "lbl_purchasereturn"),
    win("purchase|purchaseconsign", "payablepayment", "showpayableconsign", "tfrmpayablepaymentconsignfo", "lbl_payablepayment"),
    sep("purchase|purchaseconsign"),
    win("purchase|purchaseconsign", "reppurchaseconsignsummary", "showrepreppurchconsignproductsdivsup", "treppurchconsignproductsdivsupfo", "lbl_reppurchconsignsummary"),
    sep("purchase"),
    menu("purchase", "reports", "lbl_reports"),
    win("purchase|reports", "reppurchasesummary", "showreppurchasesummary", "treppurchasesummaryfo", "lbl_purchasesummary"),
    win("purchase|reports", "reppurchproductsdivtransaction", "showreppurchproductsdivtransaction", "treppurchproductsdivtransactionfo", "lbl_purchasedivtransprod"),
    win("purchase|reports", "reppurchasedivdeptprod", "showreppurchasedivdeptprod", "treppurchproductsdivdeptfo", "lbl_purchasedivdeptprod"),
    win("purchase|reports", "reppurchasedivsupprod", "showreppurchasedivsupprod", "treppurchproductsdivsupfo", "lbl_purchasedivsupprod"),
    win("purchase|reports", "reppurchasedivpurprod", "showrepreppurchasedivpurprod", "treppurchproductsdivpurchaserfo", "lbl_purchasedivpurprod"),
    win("purchase|reports", "reppurchaseperproductgroup", "showreppurchasebyproductgroup", "treppurchasebyproductgroupfo", "lbl_purchaseperproductgroup"),
    win("purchase|reports", "reppurchaseperproductbrand", "showreppurchasebyproductbrand", "treppurchasebyproductbrandfo", "lbl_purchaseperproductbrand"),
    win("purchase|reports", "reppurchasetransactiondivshipment", "showreppurchasetransactiondivshipment", "treppurchasetransactiondivshipmentfo", "lbl_purchasedivshipmenttrans"),
    sep("purchase|reports"),
    win("purchase|reports", "reppurchasereturnsummary", "showreppurchasereturnsummary", "treppurchasereturnsummaryfo", "lbl_purchasereturnsummary"),
    win("purchase|reports", "reppurchreturnproductsdivtrans", "showreppurchreturnproductsdivtrans", "treppurchreturnproductsdivtransfo", "lbl_purchasereturndivtransprod"),
    win("purchase|reports", "reppurchasereturndivdeptprod", "showreppurchasereturndivdeptprod", "treppurchreturnproductsdivdeptfo", "lbl_purchasereturndivdeptprod"),
    win("purchase|reports", "reppurchasereturndivsupprod", "showreppurchasereturndivsupprod", "treppurchreturnproductsdivsupfo", "lbl_purchasereturndivsupprod"),
    win("purchase|reports", "reppurchasereturndivpurprod", "showreppurchasereturndivpurprod", "treppurchreturnproductsdivpurchaserfo", "lbl_purchasereturndivpurprod"),
    sep("purchase|reports"),
    win("purchase|reports", "reppurchaserequisition", "showreppurchaserequisition", "treppurchaserequisitionfo", "lbl_purchaserequisition"),
    win("purchase|reports", "reppurchaseorder", "showreppurchaseorder", "treppurchaseorderfo", "lbl_purchaseorder"),
    win("purchase|reports", "repgoodsreceipt", "showrepgoodsreceipt", "trepgoodsreceiptfo", "lbl_goodsreceipt"),
    win("purchase|reports", "repgoodreceiptsummary", "showrepgoodreceiptsummary", "trepgoodsreceiptsummaryfo", "lbl_repgoodsreceiptsummary"),
    sep("purchase|reports"),
    win("purchase|reports", "reppurchaseanalysis", "showreppurcanalysbyproduct", "treppurchanalysbyproductfo", "lbl_purchaseanalysis"),
    menuwin("purchase|reports", "reppurcanalys", "showreppurcanalysbyreorder", "trepminreorderfo", "lbl_reorderanalysis"),
    win("purchase|reports|reppurcanalys", "reppurcanalysbyproduct", "showpurchaseanalysis", "treppurchaseanalysfo", "lbl_reppurchaseanalysbyproduct"),
    win("purchase|reports|reppurcanalys", "reppurcanalysbyreorder", "showreppurcanalysbyreorder", "trepminreorderfo", "lbl_reppurchaseanalysbyminreorder"),
    win("purchase|reports", "repsupplierdp", "showrepsupplierdp", "trepsupplierdpfo", "lbl_repsupplierdp"),
    win("purchase|reports", "repsupplierbalance", "mnusupplierbalance", "trepsupplierbalancefo", "lbl_repsupplierbalance"),
    win("purchase|reports", "repsupplierbalancesummary", "showreppayabalebalancesummary", "trepsupplierbalancesummaryfo", "lbl_repsupplierbalancesummary"),
    win("purchase|reports", "reppayablepayment", "showrepdeppayment", "treppayablepaymentfo", "lbl_reppayablepayment"),
    win("purchase|reports", "reppayableadjust", "showreppayableadjust", "treppayableadjustfo", "lbl_payableadjust"),
    win("purchase|reports", "repsupplierhistories", "showrepsupplierhistories", "trepsupplierhistoriesfo", "lbl_supplierhistories"),
    sep("purchase"),
    win("purchase", "supplier", "showlistsupplier", "tfrmsupplierfo", "lbl_listofsupplier"),
    win("purchase", "employees", "showlistemployee", "tfrmemployeefo", "lbl_listofemployee"),
    win("purchase", "purchaseexpenses", "showpurchaseexpenses", "tfrmpurchaseexpensesfo", "lbl_listofpurchaseexpenses"),
    sep("purchase"),
    win("purchase", "supplierbalance", "showsupplierbalance", "tfrmsupplierbalancefo", "lbl_inputpayablebal"),

    // ---- sales
    top("sales", "lbl_sales"),
    win("sales", "customerdp", "showcustomerdp", "tfrmcustomerdpfo", "lbl_customerdp"),
    mode("sales", "salesquote", "showsalesquote", "tfrmsalestransfo", "frmsalesquotefo", "salestransmode", 2, "lbl_salesquote"),
    mode("sales", "salesorder", "showsalesorder", "tfrmsalestransfo", "frmsalesorderfo", "salestransmode", 0, "lbl_salesorder"),
    mode("sales", "deliveryorder", "showdeliveryorder", "tfrmpresalesfo", "frmpresalesfo", "presalesmode", 1, "lbl_deliveryorder"),
    mode("sales", "sales", "showsales", "tfrmsalestransfo", "frmsalestransfo", "salestransmode", 1, "lbl_sales"),
    menu("sales", "packing", fixed("Packing")),
    win("sales|packing", "", "show_packing", "tfrmpackingfo", fixed("Proses Packing")),
    win("sales|packing", "", "show_unpacked", "tfrmunpackedfo", fixed("Belum Dipacking")),
    win("sales|packing", "", "showpacked", "tfrmpackedfo", fixed("Sudah Dipacking")),
    win("sales", "salespos", "showsalespos", "tfrmsalesposfo", "lbl_salespos"),
    win("sales", "frmpostingpos", "showfrmpostingpos", "tfrmpostingposfo", "lbl_postingpos"),
    win("sales", "salesreturn", "showsalesreturn", "tfrmsalesreturnfo", "lbl_salesreturn"),
    win("sales", "receivablepayment", "showreceivablepayment", "tfrmreceivablepaymentfo", "lbl_receivablepayment"),
    win("sales", "massreceivable", "showmassreceivable", "tmassreceivablefo", "lbl_massreceivable"),
    win("sales", "receivableadjust", "showreceivableadjust", "tfrmreceivableadjustfo", "lbl_receivableadjust"),
    win("sales", "customernote", "showcustomernotes", "tfrmcustomernotefo", "lbl_customernotes2"),
    win("sales", "pullcustomerpoint", "showpullcustomerpoint", "tfrmcustomerpointfo", "lbl_pullcustomerpoint"),
    sep("sales"),
    menu("sales", "salesconsign", "lbl_salesconsign"),
    win("sales|salesconsign", "salesconsign", "showsalesconsign", "tfrmconsignsalesfo", "lbl_sales"),
    win("sales|salesconsign", "salesreturn", "showconsignsalesreturn", "tfrmconsignsalesreturnfo", "lbl_salesreturn"),
    consignsold(mode("sales|salesconsign", "inpsoldconsign", "showinpsalesconsign", "tfrmsalestransfo", "frmconsignsoldfo", "salestransmode", 1, "lbl_inpsoldconsign")),
    sep("sales|salesconsign"),
    win("sales|salesconsign", "repsalesconsignsummary", "showrepsalesconsignsummary", "trepsalesconsignproductsdivtransfo", "lbl_repsalesconsignsummary"),
    win("sales|salesconsign", "repsalesconsigncustomer", "showrepsalesconsignproductsdivcust", "trepsalesconsignproductsdivcustfo", "lbl_repsalesconsigncustomer"),
    sep("sales"),
    menu("sales", "reports", "lbl_reports"),
    win("sales|reports", "repsalessummary", "showrepsalessummary", "trepsalessummaryfo", "lbl_salessummary"),
    win("sales|reports", "repsalesproductsdivtransaction", "showrepsalesproductsdivtransaction", "trepsalesproductsdivtransactionfo", "lbl_salesdivtransprod"),
    win("sales|reports", "repsalesproductsdivdept", "showrepsalesproductsdivdept", "trepsalesproductsdivdeptfo", "lbl_salesdivdeptprod"),
    win("sales|reports", "repsalesproductsdivcust", "showrepsalesproductsdivcust", "trepsalesproductsdivcustfo", "lbl_salesdivcustprod"),
    win("sales|reports", "repsalesproductsdivsalesman", "showrepsalesproductsdivsalesman", "trepsalesproductsdivsalesmanfo", "lbl_salesdivsalesmanprod"),
    win("sales|reports", "repsalesproductsdivservicedoer", "showrepsalesproductsdivservicedoer", "trepsalesproductsdivservicedoerfo", "lbl_salesdivservicedoerprod"),
    win("sales|reports", "repsalesproductsdivshipment", "showrepsalesproductsdivshipment", "trepsalesproductsdivshipmentfo", "lbl_salesdivshipmentprod"),
    win("sales|reports", "repsalestransactiondivshipment", "showrepsalestransactiondivshipment", "trepsalestransactiondivshipmentfo", "lbl_salesdivshipmenttransaction"),
    win("sales|reports", "repsalesperproductgroup", "showrepsalesperproductgroup", "trepsalesbyproductgroupfo", "lbl_salesperproductgroup"),
    win("sales|reports", "repsalesperproductbrand", "showrepsalesperproductbrand", "trepsalesbyproductbrandfo", "lbl_salesperproductbrand"),
    win("sales|reports", "repsalesproductscustdivtransaction", "showrepsalesproductscustdivtransaction", "trepsalesproductscusttransactionfo", "lbl_salescustdivtransprod"),
    win("sales|reports", "mnubrandanalysis", "showbrandanalysis", "trepbrandperformancefo", fixed("Analisa Per Merk")),
    sep("sales|reports"),
    win("sales|reports", "repsalesreturnsummary", "showrepsalesreturnsummary", "trepsalesreturnsummaryfo", "lbl_salesreturnsummary"),
    win("sales|reports", "repsalesreturnproductsdivtransaction", "showrepsalesreturnproductsdivtransaction", "trepsalesreturnproductsdivtransactionfo", "lbl_salesreturndivtransprod"),
    win("sales|reports", "repsalesreturnproductsdivdept", "showrepsalesreturnproductsdivdept", "trepsalesreturnproductsdivdeptfo", "lbl_salesreturndivdeptprod"),
    win("sales|reports", "repsalesreturnproductsdivcust", "showrepsalesreturnproductsdivcust", "trepsalesreturnproductsdivcustfo", "lbl_salesreturndivcustprod"),
    win("sales|reports", "repsalesreturnproductsdivsalesman", "SHOWrepsalesreturnproductsdivsalesman", "trepsalesreturnproductsdivsalesmanfo", "lbl_salesreturndivsalesmanprod"),
    win("sales|reports", "repsalesreturnproductsdivservicedoer", "showrepsalesreturnproductsdivservicedoer", "trepsalesreturnproductsdivservicedoerfo", "lbl_salesreturndivservicedoerprod"),
    sep("sales|reports"),
    win("sales|reports", "repsalesquote", "showrepsalesquote", "trepsalesrequisitionfo", "lbl_salesquote"),
    win("sales|reports", "repsalesorder", "showrepsalesorder", "trepsalesorderfo", "lbl_salesorder"),
    win("sales|reports", "repsalesorderpersalesman", "showrepsalesorderproductsdivsalesman", "trepsalesorderproductsdivsalesmanfo", "lbl_salesorderpersalesman"),
    win("sales|reports", "repsalesordertransaction", "showrepsalesordertransaction", "trepsalesorderproductsdivtransactionfo", "lbl_salesorderdivtransprod"),
    win("sales|reports", "repdeliveryorder", "showrepdeliveryorder", "trepdeliveryorderfo", "lbl_deliveryorder"),
    win("sales|reports", "dopercustomerso", "showdopercustomerso", "trepdeliveryordersummaryfo", "lbl_dopercustomerso"),
    sep("sales|reports"),
    win("sales|reports", "reppayments", "showreppayments", "trepsalespaymentfo", "lbl_repsalespayment"),
    win("sales|reports", "repcustomerpoint", "showcustomerpoint", "trepcustomerpointfo", "lbl_repcustomerpoint"),
    win("sales|reports", "repcustomerdp", "showrepdpcustomerbal", "trepcustomerdpfo", "lbl_repcustomerdp"),
    win("sales|reports", "reprewardcustomer", "showreprewardcustomer", "treprewardoutfo", fixed("Hadiah Pelanggan")),
    win("sales|reports", "reprewardoutdetail", "showreprewardoutdetail", "treprewardoutdetailfo", fixed("Rincian Hadiah Pelanggan")),
    mode("sales|reports", "repcustomerbalance", "showrepcustomerbalance", "trepcustomerbalancefo", "repcustomerbalancefo", "customerbalancemode", 0, "lbl_repcustomerbalance"),
    win("sales|reports", "repaccountreceivablesummary", "showrepaccountreceivablesummary", "trepcustomerbalancesummaryfo", "lbl_repcustomerbalancesummary"),
    win("sales|reports", "repreceivablepayment", "showrepreceivablepayment", "trepreceivablepaymentfo", "lbl_repreceivablepayment"),
    mode("sales|reports", "repbilltolist", "showrepbilltolist", "trepcustomerbalancefo", "repbilltolistfo", "customerbalancemode", 1, "lbl_repbilltosummary"),
    win("sales|reports", "repreceivableadjust", "showrepreceivableadjust", "trepreceivableadjustfo", "lbl_receivableadjust"),
    sep("sales|reports"),
    win("sales|reports", "repcustomernotes", "showrepcustomernotes", "trepcustomernotesfo", "lbl_customernotes2"),
    win("sales|reports", "repcustomerhistories", "showrepcustomerhistories", "trepcustomerhistoriesfo", "lbl_customerhistories"),
    sep("sales"),
    win("sales", "customer", "showlistcustomer", "tfrmcustomerfo", "lbl_listofcustomer"),
    win("sales", "customerguide", "showcustomerguide", "tfrmcustomerguidefo", "lbl_listofcustomerguide"),
    win("sales", "salesman", "showlistsalesman", "tfrmsalesmanfo", "lbl_listofsalesman"),
    win("sales", "servicedoer", "showlistservicedoer", "tfrmservicedoerfo", "lbl_listofservicedoer"),
    win("sales", "salesexpenses", "showsalesexpenses", "tfrmsalesexpensesfo", "lbl_listofsalesexpenses"),
    win("sales", "customernotegroup", "showcustomernotegroup", "tfrmcustomernotesfo", "lbl_customernotestype"),
    sep("sales"),
    win("sales", "customerbalance", "showcustomerbalance", "tfrmcustomerbalancefo", "lbl_inputreceivablebal"),

    // ---- rent
    top("rent", "lbl_rent"),
    win("rent", "renttrans", "showrenttrans", "tfrmrenttransfo", "lbl_rentaltransaction"),
    sep("rent"),
    menu("rent", "reports", "lbl_reports"),
    win("rent|reports", "repstatusproduct", "showrepstatusproduct", "treprentalproductfo", "lbl_statusproduct"),
    win("rent|reports", "repdetailrenttrans", "showrepdetailrenttrans", "treprentaltransactionfo", "lbl_rentaltransaction"),
    win("rent|reports", "reservation", "showrepreservation", "trepreservationfo", "lbl_reservation"),
    sep("rent"),
    win("rent", "rentproductstatus", "showrentproductstatus", "tfrmrentproductstatusfo", "lbl_listofrentproductstatus"),
    win("rent", "rentproducts", "showrentproduct", "tfrmrentproductfo", "lbl_listofrentproduct"),

    // ---- accounting
    top("accounting", "lbl_accounting"),
    win("accounting", "journal", "showjournal", "tfrmjournalfo", "lbl_journal"),
    win("accounting", "mnuapprovejournal", "showapprovejournal", "tfrmapprovejournalfo", "lbl_approvejournal"),
    sep("accounting"),
    win("accounting", "journalreport", "showjournalreport", "trepjournalreportfo", "lbl_journalreport"),
    win("accounting", "generalledger", "showgeneralledger", "trepgeneralledgerfo", "lbl_generalledger"),
    win("accounting", "balancesheet", "showbalancesheet", "trepbalancesheetfo", "lbl_balancesheet"),
    win("accounting", "profitloss", "showincomestatement", "trepincomestatfo", "lbl_profitlossstatement"),
    win("accounting", "cashflow", "showcashflow", "trepcashflowfo", "lbl_cashflow"),
    win("accounting", "repchangeequity", "showchangeequity", "trepchangeequityfo", "lbl_repchangeequity"),
    sep("accounting"),
    win("accounting", "mnuefaktur", "showefaktur", "trepefakturfo", fixed("Export E-Faktur")),
    win("accounting", "repgirosupplier", "showrepgirosupplier", "trepsuppliergirofo", "lbl_repgirosupplier"),
    win("accounting", "repgirocustomer", "showrepgirocustomer", "trepcustomergirofo", "lbl_repgirocustomer"),
    win("accounting", "analysiscenter", "showanalysiscenter", "tfrmanalysiscenterfo", "lbl_analysiscenter"),
    menu("accounting", "mnufa", "lbl_fixedasset"),
    win("accounting|mnufa", "mnufalist", "showfixedasset", "tfrmfixedassetfo", "lbl_fixedassetmng"),
    win("accounting|mnufa", "mnudeprec", "showmnudeprec", "tfrmdepreciationfo", "lbl_fixedassetdepr"),
    sep("accounting|mnufa"),
    win("accounting|mnufa", "mnureportfa", "showreportfa", "trepfixedassetfo", "lbl_repfixedasset"),
    sep("accounting"),
    win("accounting", "coa", "showcoa", "tfrmaccountfo", "lbl_coa"),
    win("accounting", "closingbook", "showclosingbook", "tfrmjournalclosefo", "lbl_closingbook"),

    // ---- manufacture (hidden and empty in the definition)
    hidden(top("manufacture", "lbl_manufacture")),

    // ---- payroll
    top("payroll", "lbl_payroll"),
    win("payroll", "paysalary", "showpaysalary", "tfrmpaysalaryfo", "lbl_salaryintake"),
    win("payroll", "masspayroll", "showmasspayroll", "tmasspayrollfo", "lbl_masspayroll"),
    sep("payroll"),
    win("payroll", "processsalaries", "showprocesssalaries", "tprocesssalariesfo", "lbl_salariescalc"),
    win("payroll", "processsalesmancomm", "showprocesssalesmancomm", "tprocesssalesmancommfo", "lbl_salesmancommission"),
    win("payroll", "processservicedoercomm", "showprocessservicedoercomm", "tprocessservicedoercommfo", "lbl_servicedoercommission"),
    sep("payroll"),
    win("payroll", "employeelevel", "showemployeelevel", "tfrmemployeelevelfo", "lbl_listofemployeelevel"),
    win("payroll", "transactiontypeofpayroll", "showtransactiontypeofpayroll", "tfrmsalariesfo", "lbl_listofsalaries"),
    win("payroll", "employees", "showlistemployee", "tfrmemployeefo", "lbl_listofemployee"),
    win("payroll", "holidays", "showholidays", "tfrmholidaysfo", "lbl_listholiday"),

    // ---- window
    top("window", "lbl_window"),
    // closes the active window
    shortcut(cmd("window", "closewindow", "closeactivewindow", "lbl_close"), "Ctrl+F4"),
    // closes all windows
    shortcut(cmd("window", "windowcloseall", "closeallwindow", "lbl_closeall"), "Shift+Ctrl+F4"),
    sep("window", "windowlist"),

    // ---- help
    top("help", "lbl_help"),
    // opens the manual
    cmd("help", "help", "showhelp", "lbl_help"),
    win("help", "tutorial", "showtutorial", "tfrmtutorialfo", "lbl_tutorial"),
    modal("help", "checkupdate", "showcheckupdate", "tfrmupdatefo", fixed("&Check Updates")),
    modal("help", "about", "showabout", "tfrmaboutzomrelfo", "lbl_aboutzomrel"),

    };
}
// clang-format on

} // namespace

// Builds the table on the first call and returns the same vector from then on. MainMenu keeps the
// addresses of its elements in m_entries and in its lambdas, so the vector must stay constant:
// growing or replacing it would leave those pointers dangling.
const std::vector<tmenuentry> &mainmenuentries()
{
    static const std::vector<tmenuentry> entries = buildtable();
    return entries;
}

// Searches the table and not the live menu bar, so it works without a MainMenu but does not know
// the Tools menu, which is built at run time. The returned pointer refers to the static table and
// must not be deleted.
const tmenuentry *findmenuentry(const QString &path)
{
    // A linear scan that builds each path afresh; the first match wins. Rows without a name are
    // skipped, so a path ending in a bar, such as "sales|packing|", gives null instead of one of
    // several unnamed rows.
    for (const tmenuentry &e : mainmenuentries())
        if (!e.name.isEmpty() && e.path() == path)
            return &e;
    // Callers must expect null for an unknown path. The comparison is case-sensitive, unlike the
    // one for handler names.
    return nullptr;
}

// Turns parallel columns into one record per tool, matching them by index.
std::vector<ttoolrow> toolrowsfromcolumns(const QStringList &toolmenu, const QStringList &toolfile,
                                          const QStringList &toolparam, const QList<bool> &toolhide,
                                          const QList<bool> &toolstd)
{
    std::vector<ttoolrow> rows;
    // The shortest of the three text columns sets the number of rows: with 3 captions, 2 files and
    // 3 parameters, two rows come out and the third caption is dropped. The two flag columns may
    // be shorter still, because value(i, false) supplies false for a missing index where
    // operator[] would read out of range.
    for (qsizetype i = 0; i < toolmenu.size() && i < toolfile.size() && i < toolparam.size(); ++i)
        rows.push_back({toolmenu[i], toolfile[i], toolparam[i], toolhide.value(i, false), toolstd.value(i, false)});
    return rows;
}

// Starts the tool and does not wait for it to end. The result is an error text, and runtool takes
// an empty string to mean that there is nothing to report.
QString runtoolrow(const ttoolrow &row)
{
    // Spaces around the file name are removed first, since they would otherwise count as part of
    // the program's path. The parameters are not trimmed here but left to splitArguments.
    const QString program = QDir::toNativeSeparators(row.toolfile.trimmed());
    const QStringList args = kit::ProcessRunner::splitArguments(row.toolparam);
    return kit::ProcessRunner::startDetached(program, args, row.toolstd, {}, row.toolhide).error;
}

// Builds a local file address only; it does not check that the manual exists. That check takes
// place in opendocument.
QUrl manualurl(const QString &dir, const QString &langid)
{
    QString folder = QDir::fromNativeSeparators(dir);
    // Trailing slashes are cut so that the join below puts exactly one between folder and file:
    // "/opt/app//" with language "en" gives "/opt/app/zomrel_v4_en.pdf". Separators were unified
    // one line earlier, so testing for the forward slash is enough. The size test stops the loop
    // from emptying a path that is just "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return QUrl::fromLocalFile(folder + QStringLiteral("/zomrel_v4_") + langid + QStringLiteral(".pdf"));
}

// Returns an empty string on success and otherwise a translated message ready to show. The checks
// run from the cheapest to the actual opening, so the user gets the most specific reason.
QString opendocument(const QUrl &url)
{
    // An empty address has to be caught here, because it would be of no use to the later steps and
    // their messages would have nothing to name.
    if (!url.isValid() || url.isEmpty())
        return getstr(QStringLiteral("str_addressnotvalid")).arg(url.toString());
    // Applies to local files only; a web address cannot be checked on disk and goes straight on to
    // the desktop service. Checking first separates a missing file from a missing program, which
    // openUrl would both report as a plain false.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return getstr(QStringLiteral("str_filenotexist")).arg(url.toLocalFile());
    // True means that the desktop accepted the request, not that the document is already on
    // screen, so an empty result from this function promises no more than that.
    if (!QDesktopServices::openUrl(url))
        return getstr(QStringLiteral("str_noprogramtoopen")).arg(url.toString());
    return {};
}

// ---------------------------------------------------------------------------

MainMenu::MainMenu(QMenuBar *bar, const QSet<QString> &handlers, TextLookup lookup, Command command,
                   QObject *parent)
    : QObject(parent), m_bar(bar), m_lookup(std::move(lookup)), m_command(std::move(command))
{
    // Walks the rows in table order, which creates each parent menu before its children. The
    // captions are still label keys at this point, so the owner has to call updatelang to get
    // readable text.
    for (const tmenuentry &e : mainmenuentries())
        addEntry(e);
    // Must come after the loop: sethandlers goes through m_entries, which addEntry fills, and
    // would find nothing to enable or disable if it ran earlier.
    sethandlers(handlers);
}

// Creates the Qt object for one row and records it in the lookup tables. The row must come from
// mainmenuentries or live just as long, because its address is stored; passing a temporary would
// leave a dangling pointer behind.
QAction *MainMenu::addEntry(const tmenuentry &e)
{
    // The key itself serves as the first caption, so a label that has no translation stays visible
    // as its key and is not left blank.
    const QString caption = e.labelkey.isEmpty() ? e.caption : e.labelkey;
    QAction *a = nullptr;
    if (e.parentpath.isEmpty()) {
        // The bar is made the parent because addMenu with an existing QMenu does not take
        // ownership. With this parent the menu is deleted together with the bar.
        auto *m = new QMenu(caption, m_bar);
        m->setObjectName(e.name);
        m_bar->addMenu(m);
        // Registers the full path so that later rows can find this menu through menuAt. Rows that
        // are not menus are not put in this map.
        m_menus.insert(e.path(), m);
        a = m->menuAction();
    } else {
        QMenu *parentmenu = menuAt(e.parentpath);
        // A null parent means that the table is in the wrong order or that a parentpath is
        // misspelled. That is a mistake in the table and not a runtime condition, so it stops
        // construction with the path in the message.
        if (!parentmenu)
            throw std::logic_error(("menu entry before its parent: " + e.path()).toStdString());
        if (e.separator) {
            // Separators are tested before submenus and commands, so they get neither a menu nor a
            // connection. They still pass through the common steps at the end and keep their name.
            a = parentmenu->addSeparator();
        } else if (e.submenu) {
            QMenu *m = parentmenu->addMenu(caption);
            m->setObjectName(e.name);
            m_menus.insert(e.path(), m);
            a = m->menuAction();
        } else {
            a = parentmenu->addAction(caption);
            // PortableText reads "Ctrl+L" the same way under every interface language, whereas
            // native text would depend on the translation of the key names.
            if (!e.shortcut.isEmpty())
                a->setShortcut(QKeySequence::fromString(e.shortcut, QKeySequence::PortableText));
            // Points into the static table, so the lambda can hold it for as long as the action
            // exists. Capturing the reference parameter itself is avoided this way.
            const tmenuentry *entry = &e;
            connect(a, &QAction::triggered, this, [this, entry] {
                // Puts the command off until the triggered signal has been fully delivered. The
                // callback is tested when the command runs, so a MainMenu without one simply
                // ignores the click.
                queue([this, entry] {
                    if (m_command)
                        m_command(*entry);
                });
            });
        }
    }
    // Object names are what find compares. For menus the name goes on the menu's action as well,
    // because the bar and the parent menus list actions and not QMenu objects.
    a->setObjectName(e.name);
    if (e.hidden)
        a->setVisible(false);
    // Done for every kind of row, separators included, so entryOf can answer for any action made
    // here. Code that goes through the map must therefore filter by kind, as sethandlers does.
    m_entries.insert(a, &e);
    // Only rows with a label key are collected for translation; fixed captions and separators stay
    // out. The insert above must be done as well, since updatelang reads the key back through
    // m_entries without a null test.
    if (!e.labelkey.isEmpty())
        m_actions.append(a);
    return a;
}

// Answers from the map of menus built from the table. The Tools menu is not in it and can be
// reached through find("tools").
QMenu *MainMenu::menuAt(const QString &path) const
{
    return m_menus.value(path, nullptr);
}

// The function runs when control is back in the event loop of this object's thread, so it may
// rebuild menus or delete the action that was clicked without pulling it away from under a running
// signal. With this object as context, Qt drops the call if the object is destroyed first.
// Anything captured by reference must outlive the caller.
void MainMenu::queue(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// Follows object names down the live menus, one path part per level. For
// "sales|reports|repsalesorder" it takes the "sales" action from the bar, then "reports" from that
// menu, then the command. Because it reads the real menus, it also finds the Tools menu, which
// findmenuentry does not know.
QAction *MainMenu::find(const QString &path) const
{
    const QStringList names = path.split(u'|');
    QList<QAction *> level = m_bar->actions();
    QAction *found = nullptr;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // Also covers an empty path, which splits into one empty name. Without this test an empty
        // name would match the first unnamed separator or action on the level.
        if (name.isEmpty())
            return nullptr;
        found = nullptr;
        for (QAction *a : level) {
            if (a->objectName() == name) {
                found = a;
                break;
            }
        }
        if (!found)
            return nullptr;
        // Only parts before the last need a menu to go down into. The last part may be a command,
        // a separator or a menu, and a path that goes on below a plain command gives null.
        if (i + 1 < names.size()) {
            QMenu *m = found->menu();
            if (!m)
                return nullptr;
            level = m->actions();
        }
    }
    return found;
}

const tmenuentry *MainMenu::entryOf(const QAction *action) const
{
    // The cast only satisfies the map's key type; the pointer is compared and the action is not
    // changed. Actions that are not from the table, such as the tools, give null.
    return m_entries.value(const_cast<QAction *>(action), nullptr);
}

// True only if the action has a row, the row names a handler and that name is registered. Null,
// tool actions and rows without a handler all give false.
bool MainMenu::hasHandler(const QAction *action) const
{
    const tmenuentry *e = entryOf(action);
    // Both sides are in lower case, here and in sethandlers, so the table's
    // "SHOWrepsalesreturnproductsdivsalesman" matches a handler registered in any spelling of
    // case.
    return e && !e->handler.isEmpty() && m_handlers.contains(e->handler.toLower());
}

// Replaces the whole set instead of adding to it, so a name left out of a later call has its
// commands disabled again.
void MainMenu::sethandlers(const QSet<QString> &handlers)
{
    m_handlers.clear();
    // The names have to be stored in lower case before the loop below runs, because that loop asks
    // hasHandler, which looks up lower-case names.
    for (const QString &h : handlers)
        m_handlers.insert(h.toLower());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const tmenuentry *e = it.value();
        // Separators and submenus run nothing and have to stay as they are: disabling a submenu
        // for want of a handler would make all of its commands unreachable.
        if (e->separator || e->submenu)
            continue;
        // A disabled action also stops reacting to its shortcut, so a command without a handler
        // cannot be started from the keyboard either. Tool actions are not in m_entries and stay
        // enabled.
        it.key()->setEnabled(hasHandler(it.key()));
    }
}

// Can be called any number of times, because it always starts from the label key in the row and
// never from the text now shown. Without a lookup function the captions stay as they are.
void MainMenu::updatelang()
{
    if (!m_lookup)
        return;
    for (QAction *a : std::as_const(m_actions)) {
        const QString text = m_lookup(m_entries.value(a)->labelkey);
        // An empty translation keeps the previous text, which is the label key or the wording of
        // the last language, so no entry ever goes blank. Setting the text of a menu's action
        // changes the menu's title too.
        if (!text.isEmpty())
            a->setText(text);
    }
    // The Tools menu, made from the options' grid, follows the language too.
    if (m_tools) {
        const QString text = m_lookup(QStringLiteral("lbl_tools"));
        if (!text.isEmpty())
            m_tools->setTitle(text);
    }
}

// Rebuilds the Tools menu from the given rows; it can be called again whenever they change. The
// menu exists only while there is at least one row.
void MainMenu::updatetools(const std::vector<ttoolrow> &rows)
{
    // The copy is needed because the tool actions keep just an index and read the row later, when
    // the caller's vector may be gone. It is replaced before any action is made, so indexes and
    // rows agree.
    m_toolrows = rows;
    if (rows.empty()) {
        // Deleting the menu also takes its action off the bar, so no empty Tools title remains.
        // Deleting null is harmless, which covers a first call without rows.
        delete m_tools.data();
        m_tools = nullptr;
        return;
    }
    if (!m_tools) {
        QString caption = m_lookup ? m_lookup(QStringLiteral("lbl_tools")) : QString();
        // Falls back to the key, as addEntry does, so the menu has a title even before a lookup
        // can supply one. A later updatelang replaces it.
        if (caption.isEmpty())
            caption = QStringLiteral("lbl_tools");
        auto *m = new QMenu(caption, m_bar);
        m->setObjectName(QStringLiteral("tools"));
        // find compares the names of actions, so naming the QMenu alone would not make "tools"
        // reachable by path.
        m->menuAction()->setObjectName(QStringLiteral("tools"));
        // Placed directly before the help menu. insertMenu adds at the end of the bar when the
        // action to insert before is null.
        m_bar->insertMenu(find(QStringLiteral("help")), m);
        m_tools = m;
    }
    // An existing menu is kept and only refilled, so its position on the bar does not change.
    // Clearing deletes the old tool actions along with their connections.
    m_tools->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QAction *a = m_tools->addAction(rows[i].toolmenu);
        // The index is captured by value; a captured loop variable would be gone by the time the
        // user clicks. The launch goes through queue like the table's commands, so the menu may be
        // rebuilt before it runs.
        const int index = int(i);
        connect(a, &QAction::triggered, this, [this, index] { queue([this, index] { runtool(index); }); });
    }
}

// Reads the row at the moment of launch from the copy kept by updatetools.
void MainMenu::runtool(int index)
{
    // A queued call can arrive after updatetools has stored a shorter list. If index 3 was clicked
    // and only two rows are left, nothing is started. The sign is tested first because a negative
    // value cast to size_t would become very large.
    if (index < 0 || std::size_t(index) >= m_toolrows.size())
        return;
    const QString error = runtoolrow(m_toolrows[std::size_t(index)]);
    // Only failures are reported, and only if a callback for them is set; otherwise the error text
    // is dropped without notice.
    if (!error.isEmpty() && m_toolfailed)
        m_toolfailed(error);
}
