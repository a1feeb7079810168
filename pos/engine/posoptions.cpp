/*
 * Moves the options between a tposoptions and the state data, and finds the key in force for a
 * cashier command. Three tables pair a widget name with the member it fills; read and write both
 * walk them, so an option added to a table is loaded and stored alike. Shortcuts go separately
 * through the action list, which supplies the stored names as well as the default keys.
 */
#include "pos/engine/posoptions.h"

#include "kit/statdata.h"

QString posoptionsection(const char *widget) { return QStringLiteral("frmoptionsposfo.") + QLatin1String(widget); }

namespace {

const QString value = QStringLiteral("value");
const char *const shortcutsection = "tshortcutcontroller1";

// One table per value type, because a member pointer carries its type and each type has its own
// read and write call.
struct ttext {
    const char *widget;
    QString tposoptions::*member;
};
struct tflag {
    const char *widget;
    bool tposoptions::*member;
};
struct tnumber {
    const char *widget;
    int tposoptions::*member;
};

const ttext texts[] = {{"wdivision", &tposoptions::division},     {"wshipto", &tposoptions::shipto},
                       {"wcustomerid", &tposoptions::customerid}, {"wsalesmanid", &tposoptions::salesmanid},
                       {"wbarcodefrm", &tposoptions::barcodefrm}, {"wpddevice", &tposoptions::pddevice}};
const tflag flags[] = {{"wautosave", &tposoptions::autosave},       {"wautoprint", &tposoptions::autoprint},
                       {"wposted", &tposoptions::posted},           {"wprintreport", &tposoptions::printreport},
                       {"wautonew", &tposoptions::autonew},         {"wgridreadonly", &tposoptions::gridreadonly},
                       {"wshowstock", &tposoptions::showstock},     {"wtaxprint", &tposoptions::taxprint}};
const tnumber numbers[] = {{"wshipment", &tposoptions::shipment}, {"wpdtype", &tposoptions::pdtype},
                           {"wcommport", &tposoptions::commport}, {"wrow", &tposoptions::rows},
                           {"wcol", &tposoptions::cols}};

} // namespace

void tposoptions::read(const kit::StatData &data)
{
    // The member's current value is the fallback, so a missing entry leaves it alone: on a fresh
    // object rows stays 2, on one already filled it stays what it was.
    for (const ttext &t : texts)
        this->*t.member = data.section(posoptionsection(t.widget)).readText(value, this->*t.member);
    for (const tflag &f : flags)
        this->*f.member = data.section(posoptionsection(f.widget)).readBool(value, this->*f.member);
    for (const tnumber &n : numbers)
        this->*n.member = data.section(posoptionsection(n.widget)).readInt(value, this->*n.member);
    const kit::StatSection &keys = data.section(posoptionsection(shortcutsection));
    for (const tposaction &a : posactions()) {
        const QString name = QLatin1String(a.name);
        // Only a stored key enters the map; an action without one gets its default later, in
        // shortcut().
        if (keys.contains(name))
            shortcuts[name] = keys.readText(name);
    }
}

void tposoptions::write(kit::StatData &data) const
{
    for (const ttext &t : texts)
        data.addSection(posoptionsection(t.widget)).writeText(value, this->*t.member);
    for (const tflag &f : flags)
        data.addSection(posoptionsection(f.widget)).writeBool(value, this->*f.member);
    for (const tnumber &n : numbers)
        data.addSection(posoptionsection(n.widget)).writeInt(value, this->*n.member);
    kit::StatSection &keys = data.addSection(posoptionsection(shortcutsection));
    // Stores the key in force for each action, defaults included, so once written and read back, a
    // later change to a default key no longer takes effect here.
    for (const tposaction &a : posactions())
        keys.writeText(QLatin1String(a.name), shortcut(QLatin1String(a.name)));
}

QString tposoptions::shortcut(const QString &action) const
{
    // A key stored as empty text is found here and returned empty, leaving the action without a
    // shortcut; with nothing stored, "actnew" gives "F1".
    if (auto it = shortcuts.find(action); it != shortcuts.end())
        return it->second;
    for (const tposaction &a : posactions())
        if (action == QLatin1String(a.name))
            return QLatin1String(a.defaultkey);
    return {};
}

const std::vector<tposaction> &posactions()
{
    // The names are also the keys in the state data, so renaming one loses the shortcut the user
    // stored for it.
    static const std::vector<tposaction> actions{
        {"actnew", "lbl_newsale", "F1"},
        {"actedit", "lbl_editsale", "F2"},
        {"actsave", "lbl_savesale", "F3"},
        {"actcancelsave", "lbl_cancelsale", "F4"},
        {"actdelete", "lbl_deletesale", "F5"},
        {"actprint", "lbl_printsale", "F6"},
        {"actfind", "lbl_findsale", "F7"},
        {"actproduct", "lbl_inputproduct", "F8"},
        {"actother", "lbl_generaldata", "F9"},
        {"actadd", "lbl_additional", "F10"},
        {"actpayment", "lbl_payment", "F11"},
        {"actoptions", "lbl_posoptions", "F12"},
        {"actclose", "lbl_closepos", "Esc"},
        {"actpending", "lbl_pendingsales", "Ctrl+T"},
        {"actorder", "lbl_fromsalesorder", "Ctrl+O"},
        {"actdo", "lbl_fromdeliveryorder", "Ctrl+D"},
        {"actRoundPrice", "str_roundprice", "Ctrl+F9"},
        {"actSalesHistory", "lbl_salespricehistory", "Ctrl+F10"},
        {"actMassDisc", "lbl_massdisc", "Ctrl+F11"},
    };
    return actions;
}
