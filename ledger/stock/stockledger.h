#pragma once
// The stock ledger (table inventory): one row per movement of one product
// at one location (division and departement), quantities in the product's
// default unit. A lot is the rows of one product at one location sharing
// snproduct, supplier, reference and datereference; its balance is the sum
// of invin - invout over them. A document owns its rows by transid: a save
// deletes them and writes them again, a delete removes them.
//
// The ledger keeps a lot table beside the rows (stocklot, see stocklots.h)
// in the same transaction: the figures below read the lots that are open
// (and those the document's own rows or rows later than its date touch),
// so that their cost does not grow with the ledger's history.
//
// Stock figures read for a document leave out rows later than the
// document's own date and time, the document's own rows (a re-save is
// measured without its previous rows), rows marked isempty, and the rows
// the company's switches exclude (stockexclusion); lots of 0.0001 or less
// count as empty.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace kit {
class RowReader;
class SqlQuery;
class tmysqlconnection;
} // namespace kit

// Movement codes.
namespace stockcode {
enum : int {
    purchase = 1,
    purchasereturn = 2,
    sales = 3,
    salesreturn = 4,
    moving = 5,
    adjustin = 6,
    adjustout = 7,
    assembly = 8,
    disassembly = 9,
    salesorder = 10,
    purchasereward = 11,
    salesreward = 12,
    purchasereturnreward = 13,
    salesreturnreward = 14,
    salesorderreward = 15,
    goodsreceipt = 16,
    deliveryorder = 17,
    consignin = 19,
    consignreturn = 20,
    inventoryout = 21,
    opening = 99,
};
}

// Balances at or below this count as empty.
constexpr double emptylot = 0.0001;

struct tstockrow {
    QString transid;
    QDateTime transdate;
    QString division;
    QString departement;
    QString supplier;
    QString productid;
    QString snproduct;
    QDate expireddate; // invalid: null
    double invin = 0;
    double invout = 0;
    double invvalue = 0;
    QString reference;
    QString datereference;
    int transtype = 0;
    QString memo;
    QString usercreate;
    QString useredit;
    int isempty = 0;
};

// Where and as of when stock is measured, for one document.
struct tstockplace {
    QString productid;
    QString division;
    QString departement;
    QDateTime at;       // the document's date and time (to the second)
    QString owntransid; // the document's own rows are left out
    QString exclusion;  // stockexclusion(), empty or conditions joined with " and "
    // Read to take stock: a lot holds what the document can take, the least
    // it holds from the document's date on, so a document dated before rows
    // already saved never takes the pieces those rows took.
    bool taking = false;
};

struct tlot {
    QString productid;
    QString snproduct;
    QString supplier;
    QString reference;
    QString datereference;
    double invvalue = 0;
    double balance = 0;
    bool consigned = false; // the lot came in on consignment (code 19)
    qint64 lotid = 0;       // its row in the lot table (0: not read from it)
};

// The company switches as a condition: "transtype<>10" when orders do not
// take stock out, "transtype<>16" when goods received before their purchase
// invoice may not be sold; both joined with " and "; empty for neither.
QString stockexclusion(bool salesordertoinventory, bool protectbeforepurchase);
// The date cut of the queries: "yyyy/MM/ddHHmmss".
QString stockdatekey(const QDateTime &at);
// The lot's entry moment of an incoming row: "yyyyMMdd" and the milliseconds
// of the day in 8 digits, so that text order is time order.
QString lotdatereference(const QDateTime &at);

class tstockledger {
public:
    explicit tstockledger(kit::tmysqlconnection &connection) : conn_(connection) {}

    // Stock on hand (lots above the empty threshold only).
    double onhand(const tstockplace &place) const;
    // Available lots of one serial number (empty: goods without one), first
    // in first out: by datereference, then snproduct, then supplier. With
    // lock the rows are read as committed and locked for the caller's
    // transaction (a save that consumes them).
    std::vector<tlot> lots(const tstockplace &place, const QString &snproduct, bool lock = false) const;
    // The available lots of several products at once, every departement of
    // the place's division and every serial number, each list in first-in
    // first-out order; place.productid and place.departement are not used.
    struct tlotskey {
        QString productid, departement, snproduct;
        bool operator<(const tlotskey &o) const
        {
            return std::tie(productid, departement, snproduct) < std::tie(o.productid, o.departement, o.snproduct);
        }
    };
    std::map<tlotskey, std::vector<tlot>> lotsof(const QStringList &productids, const tstockplace &place,
                                                 bool lock = false) const;
    // The lock of lockproducts() on `lockids` and the lots of `productids`
    // (among them) as lotsof() reads them, locked, in the one statement that
    // takes the lock: a save that has nothing of its own to give back first
    // waits once and holds the lock one statement shorter. The lots' expiry
    // is read with them and kept with their row for this ledger's next
    // write (its rows need not read the expiry again, and their lots are
    // updated by their row), till then or a removal.
    // With `then`, a read that must see what was committed before the lock
    // goes in the same message, run once the products are held: `readthen`
    // takes its rows.
    std::map<tlotskey, std::vector<tlot>> locklotsof(const QStringList &lockids, const QStringList &productids,
                                                     const tstockplace &place, const QByteArray &then = {},
                                                     const std::function<void(kit::RowReader &)> &readthen = {}) const;
    // Serial numbers with stock, in first-in first-out order of their lots.
    QStringList serials(const tstockplace &place) const;

    // Locks the product rows (sorted, so two saves never wait on each other
    // crosswise) for the caller's transaction: saves that take stock out of
    // the same products run one after the other. Returns the ids found.
    QStringList lockproducts(QStringList productids) const;
    // The same lock reading the products' `columns` (id among them) in the
    // one statement that takes it: the rows found, open, in id order.
    std::unique_ptr<kit::SqlQuery> lockproductrows(QStringList productids, const QString &columns) const;

    // A document's rows; with `types` only its rows of those movement codes
    // (a number another kind of document may also bear keeps their rows).
    qint64 removedocument(const QString &transid, const std::vector<int> &types = {}) const;
    // The rows of several documents at once (a document and the ones linked
    // to it that go with it).
    qint64 removedocuments(const QStringList &transids, const std::vector<int> &types = {}) const;
    // What other documents drew from the layers a document brought in: the
    // rows carrying its number as their reference under another number and
    // of a movement code not in `own` (nor under `except`: a document's
    // own earlier rows), their outgoing less incoming quantities per layer
    // (default unit). With lock the rows are read as committed and locked
    // for the caller's transaction.
    struct tlayerdraw {
        QString productid, division, departement, snproduct, datereference;
        double qty = 0;
    };
    std::vector<tlayerdraw> drawnfrom(const QString &reference, const std::vector<int> &own,
                                      const QString &except = {}, bool lock = false) const;
    // The same for several documents at once (a report over many), by
    // reference.
    std::map<QString, std::vector<tlayerdraw>> drawnfrom(const QStringList &references,
                                                         const std::vector<int> &own) const;
    // The same as kept in the lot table, for several documents at once:
    // what others drew from their layers, the layers' consignment receipts
    // and returns (codes 19 and 20) left out, per layer as above (one
    // indexed read of the documents' lots, whatever the ledger's length).
    std::map<QString, std::vector<tlayerdraw>> drawnkept(const QStringList &references) const;
    // Of `references`, those with a lot new or changed since markread()
    // last named them: every write or removal of a lot's rows marks its
    // reference (one read of the marks, a row a reference).
    QStringList changedreferences(const QStringList &references) const;
    // The marks of `references` taken away, before the caller reads their
    // lots in the same transaction (each statement reading what is
    // committed before it): a save that changed a lot of theirs and has
    // not committed holds the mark, which the caller then waits for; one
    // that marks after this marks again, for the next reader.
    void markread(const QStringList &references) const;
    // The lots whose kept draw differs from their rows (as the figures count
    // them), each with what is kept and what the rows give; with `repair`
    // the kept figures are then set from the rows (the caller's
    // transaction).
    struct tdrawndiff {
        QString productid, division, departement, snproduct, supplier, reference, datereference;
        double kept = 0, rows = 0;
    };
    std::vector<tdrawndiff> verifydrawn(bool repair = false) const;
    // Whether a document has rows.
    bool hasdocument(const QString &transid) const;
    // Gives back, out of a document's outgoing rows, up to the quantity
    // given per product and departement (the key), from its latest lot
    // back; a row given back wholly goes, a row given back in part keeps
    // the rest. The rows are locked for the caller's transaction. What is
    // given back is taken off `quantities`.
    using tproductplace = std::pair<QString, QString>; // productid, departement
    void releaseout(const QString &transid, std::map<tproductplace, double> &quantities) const;
    // An outgoing row that names no expiry takes the expiry of the lot it
    // draws from (a row's own expiry is kept).
    void write(const std::vector<tstockrow> &rows) const;
    // A document's rows written before its products are locked, as its lots
    // stood when it read them unlocked, the lot table left as it is: they
    // are the caller's transaction's alone till it commits, and no other
    // save waits for them. The document has no other rows. Till the next
    // write() the figures read for the document count none of its rows (the
    // lots hold nothing of them yet), and that write() is given the document's rows as worked out under the
    // lock: the rows written ahead stand as far as they are those, in their
    // order; from the first that differs they go and the rest are written;
    // the lots then follow every row. Nothing else writes or removes rows
    // of the document between the two.
    void writeahead(const std::vector<tstockrow> &rows) const;
    void replace(const QString &transid, const std::vector<tstockrow> &rows) const
    {
        removedocument(transid);
        write(rows);
    }
    std::vector<tstockrow> documentrows(const QString &transid) const;

    // Fills the lot table again from the rows of these products (every
    // product when empty): for rows changed by a statement of their own
    // (a product's unit change rescales them).
    void rebuildlots(const QStringList &productids = {}) const;
    // Every movement set aside from the balances (isempty) counts again,
    // the lot table filled again from the rows; the caller's transaction.
    void clearemptymarks() const;

    // What the rows hold at the place, lots below nothing counted too (a
    // count's recorded quantity): the sum of their quantities.
    double rowsum(const tstockplace &place) const;
    // The lots of one serial number (empty: goods without one) that hold
    // less than nothing at the place, in first-in first-out order, each with
    // its (negative) balance and the value of its earliest row.
    std::vector<tlot> shortlots(const tstockplace &place, const QString &snproduct) const;

    // The same figures summed over every ledger row, without the lot table:
    // slow; for checks of the table.
    double ledgeronhand(const tstockplace &place) const;
    std::vector<tlot> ledgerlots(const tstockplace &place, const QString &snproduct) const;
    std::map<tlotskey, std::vector<tlot>> ledgerlotsof(const QStringList &productids,
                                                       const tstockplace &place) const;
    QStringList ledgerserials(const tstockplace &place) const;

private:
    struct tlotsread;
    struct tlotdelta;
    // With `lockids` the read locks those products (as lockproducts) in the
    // same statement and keeps the lots it read (locked_).
    tlotsread openlots(const QStringList &productids, const tstockplace &place, bool onedepartement,
                        const QString *snproduct, bool withserial, bool lock,
                        const QStringList *lockids = nullptr, const QByteArray &then = {},
                        const std::function<void(kit::RowReader &)> &readthen = {}) const;
    void applylots(std::map<std::array<QString, 7>, tlotdelta> &deltas, bool removal) const;
    // The rows from `from` on inserted; with `deltas`, what every row gives
    // its lot added to them.
    void insertrows(const std::vector<tstockrow> &rows, size_t from,
                    const std::map<std::array<QString, 7>, QDate> &expiries,
                    std::map<std::array<QString, 7>, tlotdelta> *deltas) const;
    // The expiry of each lot that outgoing rows without one take from; with
    // `ahead`, for rows written ahead: as the unlocked reads gave the lots.
    std::map<std::array<QString, 7>, QDate> lotexpiries(const std::vector<tstockrow> &written,
                                                        bool ahead = false) const;
    QByteArray where(const tstockplace &place) const;
    QByteArray q(const QString &text) const;
    void qa(QByteArray &sql, const QString &text) const; // q() appended to sql
    QByteArray quotedlist(const QStringList &values) const; // q() of each, comma-separated
    kit::tmysqlconnection &conn_;
    // The lots locklotsof() read: their row in the lot table and their
    // expiry (invalid: none), for the next write's rows that take from them.
    // A lot whose rows differ in expiry is looked up in the ledger then.
    struct tlockedlot {
        qint64 id = 0;
        QDate expiry;
        bool mixed = false;
    };
    mutable std::map<std::array<QString, 7>, tlockedlot> locked_;
    // The same of the lots an unlocked read to take stock gave (every
    // departement and serial number of its products), for the rows written
    // ahead: only those with an expiry or rows differing in it, with the
    // products and divisions read (any other lot of theirs has none).
    mutable std::map<std::array<QString, 7>, tlockedlot> seen_;
    mutable std::set<std::pair<QString, QString>> seenplaces_;
    // The rows writeahead() wrote, each with the expiry it was written with.
    struct tahead {
        QString transid;
        std::vector<tstockrow> rows;
    };
    mutable std::optional<tahead> ahead_;
};
