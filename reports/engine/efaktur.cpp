/*
 * Selects the sales lines of one tax type and turns them into the rows of a tax invoice import
 * table. efakturselectionsql orders the lines by salesid, and efakturrows depends on that: it
 * gathers neighbouring lines of one invoice, has efakturlineamounts round each line to whole
 * amounts, and writes an FK row with the totals ahead of the OF rows. The totals add amounts that
 * are already rounded, so an FK row agrees with the OF rows under it.
 */
#include "reports/engine/efaktur.h"

#include <cmath>
#include <cstdlib>

namespace reports {

const QStringList &efakturfields()
{
    // These twenty names set the width of the table. padded() fills the shorter LT and OF rows up
    // to it, while fkrow lists all twenty values itself, so a field added here needs its value at
    // the same place there.
    static const QStringList f{
        QStringLiteral("FK"),           QStringLiteral("KD_JENIS_TRANSAKSI"), QStringLiteral("FG_PENGGANTI"),
        QStringLiteral("NOMOR_FAKTUR"), QStringLiteral("MASA_PAJAK"),         QStringLiteral("TAHUN_PAJAK"),
        QStringLiteral("TANGGAL_FAKTUR"), QStringLiteral("NPWP"),             QStringLiteral("NAMA"),
        QStringLiteral("ALAMAT_LENGKAP"), QStringLiteral("JUMLAH_DPP"),       QStringLiteral("JUMLAH_PPN"),
        QStringLiteral("JUMLAH_PPNBM"), QStringLiteral("ID_KETERANGAN_TAMBAHAN"), QStringLiteral("FG_UANG_MUKA"),
        QStringLiteral("UANG_MUKA_DPP"), QStringLiteral("UANG_MUKA_PPN"),     QStringLiteral("UANG_MUKA_PPNBM"),
        QStringLiteral("REFERENSI"),    QStringLiteral("KODE_DOKUMEN_PENDUKUNG")};
    return f;
}

namespace {

QStringList padded(QStringList row)
{
    // A row that already has the full width or more comes back as it is; nothing is cut.
    while (row.size() < efakturfields().size())
        row << QString();
    return row;
}

} // namespace

QStringList efakturlttitles()
{
    return padded({QStringLiteral("LT"), QStringLiteral("NPWP"), QStringLiteral("NAMA"), QStringLiteral("JALAN"),
                   QStringLiteral("BLOK"), QStringLiteral("NOMOR"), QStringLiteral("RT"), QStringLiteral("RW"),
                   QStringLiteral("KECAMATAN"), QStringLiteral("KELURAHAN"), QStringLiteral("KABUPATEN"),
                   QStringLiteral("PROPINSI"), QStringLiteral("KODE_POS"), QStringLiteral("NOMOR_TELEPON")});
}

QStringList efakturoftitles()
{
    return padded({QStringLiteral("OF"), QStringLiteral("KODE_OBJEK"), QStringLiteral("NAMA"),
                   QStringLiteral("HARGA_SATUAN"), QStringLiteral("JUMLAH_BARANG"), QStringLiteral("HARGA_TOTAL"),
                   QStringLiteral("DISKON"), QStringLiteral("DPP"), QStringLiteral("PPN"),
                   QStringLiteral("TARIF_PPNBM"), QStringLiteral("PPNBM")});
}

tsqlandparams efakturselectionsql(const treportrequest &r, int taxtype)
{
    treportsql q;
    // Besides leaving out lines without a quantity, this keeps zero away from efakturlineamounts,
    // which divides by the quantity when the tax is inclusive.
    q.where(QStringLiteral("salesdetail.salesqty>0"));
    treportcolumns c;
    c.date = "sales.salesdate";
    c.time = "sales.salestime";
    c.division = "sales.division";
    c.departement = "salesdetail.departement";
    c.customer = "sales.customerid";
    c.salesman = "sales.salesmanid";
    c.servicedoer = "salesdetail.servicedoerid";
    c.serial = "salesdetail.snproduct";
    c.usercreate = "salesdetail.usercreate";
    c.useredit = "salesdetail.useredit";
    c.currency = "sales.currtrans";
    c.termofpayment = "sales.salestype";
    addfilterconditions(q, r, c);
    // The two comparisons test each line, not a sum.
    struct Compare {
        tconditionkind kind;
        const char *column;
    };
    for (const Compare &k : {Compare{ck_qty, "salesdetail.salesqty"}, Compare{ck_disc, "salesdetail.valuedisc"}}) {
        const tcondition &cond = r.conditions[k.kind];
        if (!isreportoperator(cond.op))
            continue;
        // The operator text is copied from the list and not from the request, and the value goes
        // through bind. at() needs a valid index, so the test above has to come first.
        const QString op = reportoperators().at(reportoperators().indexOf(cond.op));
        q.where(QLatin1String(k.column) + op + q.bind(cond.value));
    }
    // The tax type is the constant first part, so the sub-select is there even without a product
    // or supplier filter. The parts are joined with "and": a product list and a supplier list
    // narrow each other.
    QStringList product{QStringLiteral("taxtype=") + q.bind(taxtype)};
    if (!r.product.isEmpty()) {
        const treportlist l = readreportlist(r.product, true);
        product << q.inlist(l.group ? QStringLiteral("productgroup") : QStringLiteral("id"), l.items);
    }
    if (!r.supplier.isEmpty())
        product << q.inlist(QStringLiteral("supplier"), readreportlist(r.supplier, false).items);
    q.where(QStringLiteral("salesdetail.productid in (select id from product where ") +
            product.join(QStringLiteral(" and ")) + QLatin1Char(')'));
    // salesid has to stay the first order key, as efakturrows starts a new invoice whenever it
    // changes. The date is written with slashes because fkrow splits it at them.
    return q.statement(
        QStringLiteral("select sales.salesid,date_format(sales.salesdate,'%Y/%m/%d') as sales_date,sales.taxprintid,"
                       "sales.customerid,customer.name as customername,customer.address as address,"
                       "customer.taxid as npwp,salesdetail.productid,product.name as productname,salesdetail.price,"
                       "salesdetail.valuedisc,salesdetail.salesqty from salesdetail "
                       "left join sales on sales.salesid=salesdetail.salesid "
                       "left join product on product.id=salesdetail.productid "
                       "left join customer on customer.id=sales.customerid"),
        {}, QStringLiteral("sales.salesid,salesdetail.productid"));
}

qint64 efakturwhole(double value)
{
    // NaN and infinity have no nearest whole number, and llround gives no defined result for them,
    // so they count as 0.
    if (!std::isfinite(value))
        return 0;
    // Away from a half the nearest whole number is plain.
    const double fraction = std::abs(value - std::trunc(value));
    // Only values within a millionth of a half go on to the text step, and that step does not
    // force them up: 7.4999995 keeps its digits and gives 7, while 7.5 gives 8 and -7.5 gives -8.
    if (std::abs(fraction - 0.5) > 1e-6)
        return static_cast<qint64>(std::llround(value));
    // Fifteen significant digits first, as a decimal text shows the value:
    // 7.4999999999999991 from 70 / 1.12 * 0.12 is the half 7.5 it stands for,
    // which the binary form then holds exactly.
    const QByteArray text = QByteArray::number(value, 'g', 15);
    const double decimal = std::strtod(text.constData(), nullptr);
    return static_cast<qint64>(std::llround(decimal));
}

QString efakturwholetext(double value) { return QString::number(efakturwhole(value)); }

tefakturamounts efakturlineamounts(const tefakturtax &tax, double price, double qty, double disc)
{
    tefakturamounts a;
    const double gross = price * qty - disc;
    const double p = tax.percent;
    if (p > 0 && tax.inclusive == 1) {
        // The tax is taken out of the price. A price of 70, quantity 1, no discount and 12 percent
        // give 70 / 1.12 * 12 / 100 = 7.5, so ppn is 8, and dpp is the remainder, 62. Rounding dpp
        // from its own formula would give 63, and the two would no longer add up to 70. The unit
        // price drops by the tax per piece, here to 62.
        a.ppn = efakturwhole(gross / (1 + p / 100) * p / 100);
        a.dpp = efakturwhole(gross - double(a.ppn));
        a.unitprice = price - double(a.ppn) / qty;
        a.totalprice = qty * a.unitprice;
    } else {
        // The tax comes on top and is worked out from the rounded dpp: 62.5 becomes 63, and 12
        // percent of that, 7.56, becomes 8. This branch also takes a percentage of 0 or less,
        // which gives no tax.
        a.dpp = efakturwhole(gross);
        a.ppn = p > 0 ? efakturwhole(double(a.dpp) * p / 100) : 0;
        a.unitprice = price;
        a.totalprice = price * qty;
    }
    return a;
}

QString efakturdigits(const QString &text)
{
    QString digits;
    // The range test accepts the plain digits 0 to 9 alone; QChar::isDigit would let digits of
    // other scripts through as well.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

namespace {

QString taxinvoicenumber(const tefakturline &head, const tefakturnumbering &n, qint64 &counter)
{
    if (!n.manual) {
        // The import takes the 13-digit serial (branch code, year, number):
        // the transaction code and the replacement flag a full tax invoice
        // number starts with stand in columns of their own.
        const QString digits = efakturdigits(head.taxprintid);
        // A 16-digit number loses its first three digits; one of another length is passed on with
        // all its digits.
        return digits.size() == 16 ? digits.mid(3) : digits;
    }
    // Raised before use, so the first number is one above the start: start 41 with five digits
    // gives the prefix and 00042. A number longer than the set width is not shortened.
    ++counter;
    QString digits = QString::number(counter);
    if (digits.size() < n.digits)
        digits = QString(n.digits - digits.size(), QLatin1Char('0')) + digits;
    return n.prefix + digits;
}

QStringList fkrow(const tefakturline &head, const tefakturtax &tax, const QString &number, qint64 dpp, qint64 ppn)
{
    // value() yields an empty text for a missing part, so a date without slashes leaves fields
    // blank instead of reading past the list. yyyy/mm/dd is put out as dd/mm/yyyy.
    const QStringList date = head.salesdate.split(QLatin1Char('/'));
    const QString year = date.value(0), month = date.value(1), day = date.value(2);
    // The import takes the tax number as its fifteen digits alone; fifteen
    // zeros stand for a buyer without one, named by id and name.
    const QString npwp = efakturdigits(head.npwp);
    const QString name = npwp == QLatin1String("000000000000000")
                             ? head.customerid + QStringLiteral("#NIK#NAMA#") + head.customername
                             : head.customername;
    return {QStringLiteral("FK"),
            tax.code,
            QStringLiteral("0"),
            number,
            month,
            year,
            day + QLatin1Char('/') + month + QLatin1Char('/') + year,
            npwp,
            name,
            head.address,
            QString::number(dpp),
            QString::number(ppn),
            QStringLiteral("0"),
            QString(),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            tax.code == QLatin1String("08") ? head.salesid : QString(),
            QString()};
}

QStringList ofrow(const tefakturline &line, const tefakturamounts &a)
{
    return padded({QStringLiteral("OF"), line.productid, line.productname, efakturwholetext(a.unitprice),
                   efakturwholetext(line.salesqty), efakturwholetext(a.totalprice),
                   efakturwholetext(line.valuedisc), QString::number(a.dpp), QString::number(a.ppn),
                   QStringLiteral("0"), QStringLiteral("0")});
}

} // namespace

tefakturrows efakturrows(const std::vector<tefakturline> &lines, const tefakturtax &tax,
                         const tefakturnumbering &numbering)
{
    tefakturrows out;
    // Two title rows, one row per line and a guess of one invoice for two lines; with more
    // invoices the vector simply grows.
    out.rows.reserve(lines.size() + lines.size() / 2 + 2);
    out.rows.push_back(efakturlttitles());
    out.rows.push_back(efakturoftitles());
    out.counter = numbering.start;
    size_t i = 0;
    while (i < lines.size()) {
        const tefakturline &head = lines[i];
        // The FK row must precede its OF rows but needs their totals, so the OF rows wait here
        // until the invoice is complete.
        std::vector<QStringList> pending;
        qint64 dpp = 0, ppn = 0;
        // Begins at head itself, so each round of the outer loop uses up at least one line. If an
        // invoice's lines were not adjacent, it would get several FK rows, each with a number of
        // its own under manual numbering.
        for (; i < lines.size() && lines[i].salesid == head.salesid; ++i) {
            const tefakturamounts a = efakturlineamounts(tax, lines[i].price, lines[i].salesqty, lines[i].valuedisc);
            pending.push_back(ofrow(lines[i], a));
            dpp += a.dpp;
            ppn += a.ppn;
        }
        // The counter is passed by reference and moves once per invoice, not per line. After the
        // loop out.counter holds the last number given, or still the start value if the numbers
        // came from taxprintid.
        const QString number = taxinvoicenumber(head, numbering, out.counter);
        out.rows.push_back(fkrow(head, tax, number, dpp, ppn));
        ++out.invoices;
        for (QStringList &row : pending)
            out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace reports
