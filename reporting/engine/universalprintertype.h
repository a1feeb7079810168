#pragma once
// Types of the printer layer: output kinds, printers and papers, the raw
// printer command sets and the cash-drawer settings.

#include <QString>
#include <QVector>

#include <array>
#include <string>

enum pageorientationty { pao_portrait, pao_landscape };

// What a dialog ended with.
enum modalresultty { mr_cancel, mr_ok };

enum outputtypety {
    cai_PDF,
    cai_SVG,
    cai_GDI,
    cai_GDIPrinter, // a job on an installed printer (a CUPS queue) or a device file
    cai_CUPS,
    cai_PostScript,
    cai_PNG         // one PNG file per page
};

// One installed printer.
struct printerty {
    std::string name;
    std::string driver;      // make and model
    std::string location;
    std::string port;        // device address of the queue
    std::string description;
    bool isdefault = false;
    std::string server;
    std::string share;
};
using printerarty = QVector<printerty>;

// One paper of a printer (sizes in millimetres, portrait).
struct stdpagety {
    int index = 0;
    QString name;
    double width = 0;
    double height = 0;
};
using stdpagearty = QVector<stdpagety>;

enum trawprintercommand : int { rpcEpson, rpcEpsonTMSeries, rpcIBM, rpcStarSPSeries };
// The 8-bit code page of raw text: Latin-1, or the PC code page 437 that
// most receipt printers start in.
enum rawcodepagety : int { rcpLatin1, rcpCP437 };

enum draweractionty { cdaNotOpen, cdaOpenBefore, cdaOpenAfter };
enum drawermodety { cdmPrinter, cdmSerial, cdmCommand };
// The serial ports COM1 .. COM9.
enum commnrty { cnr_invalid, cnr_1, cnr_2, cnr_3, cnr_4, cnr_5, cnr_6, cnr_7, cnr_8, cnr_9 };

// Entries of the printer-code table that the printer layer sends itself.
enum escentry {
    escInit = 0,
    escDrawerKick = 20,
    escCutPaper = 21,
    escFormFeed = 22,
    escLineFeed = 23,
    escPageLength = 26
};
constexpr int esccount = 27;
using esclistty = std::array<std::string, esccount>;

// A run of pages chosen for printing, first to last (1-based, inclusive).
struct pagerangety {
    int first = 1;
    int last = 1;
    bool operator==(const pagerangety &o) const { return first == o.first && last == o.last; }
};
using pagerangearty = QVector<pagerangety>;

// The code table of a command set (entries 0 .. 26, empty = nothing sent).
esclistty printercodes(trawprintercommand code);
// "Epson (ESC/ESC/P2)", "Epson TM Series", "IBM", "Star SP Series".
QString printercodename(trawprintercommand code);
// "Latin-1 (ISO 8859-1)", "PC 437".
QString codepagename(rawcodepagety page);
// The command that selects a code page's character table on a command set,
// sent after the printer's reset (which goes back to the printer's own
// table): PC 437 is ESC t 0 on ESC/POS and ESC t 1 (the graphics table) on
// ESC/P. Empty where the set has no such command, and for Latin-1, which
// is the printer's own table as it stands.
std::string codepagecommand(trawprintercommand code, rawcodepagety page);

// The printer layer's and the barcode painter's own messages, in the
// engine's current language (English, or Indonesian for "id").
enum printertextty {
    pt_noprinter,     // "No printer is installed."
    pt_cantwrite,     // "Can't write the file " + name
    pt_noserialport,  // "No serial port is chosen for the cash drawer."
    pt_drawercommand, // "Can't run the cash drawer command: " + reason
    pt_notexist,      // "The printer does not exist: " + name
    pt_cantencode,    // "The barcode can't hold this text: " + text
    pt_serialport,    // "Can't open the serial port " + device and reason
    pt_badpages,      // "The page selection can't be read: " + text
    pt_nopages        // "No page of the report is in the page selection: " + text
};
QString printertext(printertextty which);
