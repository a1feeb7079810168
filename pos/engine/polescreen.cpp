/*
 * Reads screen definitions into items and lays the current screen out as one string of rows x
 * columns characters. A tpdscreen keeps both its definition text and the parsed items; setvalue
 * changes only the items, so textvalues still returns the definition without the live values.
 * tpolecomposer starts with no screens and index -1, so someone must fill screens() and then call
 * setindexvalue before compose draws anything but blanks. compose also changes state, as it
 * advances the scroll position of the animated items.
 */
#include "pos/engine/polescreen.h"

namespace {

bool readint(const QString &text, int &out)
{
    bool ok = false;
    out = text.trimmed().toInt(&ok, 10);
    return ok;
}

bool readbool(const QString &text, bool &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    // Any number but 0 counts as true, which covers the -1 that pdscreentext writes.
    if (ok) {
        out = n != 0;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

QString fit(const QString &text, int width, bool right)
{
    // The text is cut first because justifying only pads: "12500" right-aligned in 7 becomes two
    // spaces and "12500".
    const QString cut = text.left(width);
    return right ? cut.rightJustified(width, QLatin1Char(' ')) : cut.leftJustified(width, QLatin1Char(' '));
}

} // namespace

bool parsepdscreen(const QString &definition, std::vector<tpditem> &items, QString *error)
{
    items.clear();
    if (definition.trimmed().isEmpty())
        return true;
    const QStringList pieces = definition.split(QLatin1Char(';'));
    // All items are made up front, so a fault at item 2 of 3 leaves item 1 filled and the other
    // two empty.
    items.resize(pieces.size());
    for (int i = 0; i < pieces.size(); ++i) {
        QString p = pieces[i].trimmed();
        // Drops the first and last character, taken to be the brackets, without looking at them.
        // As ";" and "," are split on with no escape, neither can be part of a name or text.
        p = p.mid(1, p.size() - 2);
        const QStringList f = p.split(QLatin1Char(','));
        tpditem item;
        item.name = f.value(0).trimmed();
        item.text = f.value(1).trimmed();
        const char *bad = nullptr;
        // value() gives an empty string for a field that is not there, and that does not read as a
        // number. "(a,b,5)" therefore fails with "row".
        if (!readint(f.value(2), item.width))
            bad = "width";
        else if (!readint(f.value(3), item.row))
            bad = "row";
        else if (!readint(f.value(4), item.column))
            bad = "column";
        else if (!readbool(f.value(5), item.animated))
            bad = "animated";
        else if (!readint(f.value(6), item.alignment))
            bad = "alignment";
        if (bad) {
            if (error)
                *error = QStringLiteral("Item %1 of the screen: \"%2\" is no valid %3.")
                             .arg(i + 1)
                             .arg(pieces[i].trimmed(), QLatin1String(bad));
            return false; // the rest stay empty items
        }
        items[i] = item;
    }
    return true;
}

QString pdscreentext(const std::vector<tpditem> &items)
{
    QStringList out;
    for (const tpditem &i : items)
        out << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7)")
                   .arg(i.name, i.text)
                   .arg(i.width)
                   .arg(i.row)
                   .arg(i.column)
                   .arg(i.animated ? -1 : 0)
                   .arg(i.alignment);
    return out.join(QLatin1Char(';'));
}

bool tpdscreen::settextvalues(const QString &definition)
{
    // Without this, setting the same text again would parse it anew and lose the live values and
    // scroll positions.
    if (definition == text_ && !items_.empty())
        return error_.isEmpty();
    text_ = definition;
    error_.clear();
    return parsepdscreen(definition, items_, &error_);
}

bool tpdscreen::animated() const
{
    for (const tpditem &i : items_)
        if (i.animated && !i.empty())
            return true;
    return false;
}

bool tpdscreen::setvalue(const QString &name, const QString &text)
{
    for (tpditem &i : items_)
        if (!i.empty() && i.name.compare(name, Qt::CaseInsensitive) == 0) {
            i.text = text;
            // The new text enters from the right again instead of going on from the old one's
            // position.
            i.scroll = 0;
            return true;
        }
    return false;
}

tpolecomposer::tpolecomposer() = default;

void tpolecomposer::setindexvalue(int index)
{
    if (index < 0 || index >= int(screens_.size()))
        return;
    index_ = index;
}

tpdscreen *tpolecomposer::current()
{
    if (index_ < 0 || index_ >= int(screens_.size()))
        return nullptr;
    return &screens_[index_];
}

QString tpolecomposer::compose()
{
    std::vector<QString> lines(rows_, QString(columns_, QLatin1Char(' ')));
    if (tpdscreen *screen = current())
        for (tpditem &item : screen->items()) {
            if (item.empty() || item.width <= 0)
                continue;
            QString piece;
            if (item.animated) {
                // The text gets width - 1 leading blanks and a window of width characters slides
                // over it. With width 5 and "Hi", s has 6 characters: p = 1 shows four blanks and
                // "H", p = 2 three blanks and "Hi", and p = 5 shows "Hi" at the left edge. There 5
                // >= 6 - 1 sets scroll back to 0, and the next refresh starts over.
                const QString s = QString(item.width - 1, QLatin1Char(' ')) + item.text;
                const int p = ++item.scroll;
                piece = s.mid(p - 1, item.width).leftJustified(item.width, QLatin1Char(' '));
                if (p >= s.size() - 1)
                    item.scroll = 0;
            } else {
                piece = fit(item.text, item.width, item.alignment == 1);
            }
            // The check comes after the scroll step, so an item outside the display still moves
            // on.
            if (item.row < 1 || item.row > rows_ || item.column < 1 || item.column > columns_)
                continue;
            QString &line = lines[item.row - 1];
            const int at = item.column - 1;
            // As many characters are replaced as are put in, so the line keeps its length. A piece
            // of width 10 at column 18 of 20 gives at = 17 and n = 3. Where items overlap, the
            // later one wins.
            const int n = qMin<int>(piece.size(), columns_ - at);
            line.replace(at, n, piece.left(n));
        }
    QString out;
    for (const QString &l : lines)
        out += l;
    return out;
}

std::vector<tpdscreen> tpolecomposer::defaultscreens()
{
    // The item names are the keys setvalue looks for. The widths fill the 20 columns: on the third
    // screen, quantity takes 1 to 9, multiply 10 and price 11 to 20.
    return {
        tpdscreen(QStringLiteral("(companyname,Zomrel,20,1,1,0,0);(companyslogan,Every day a good day,20,2,1,-1,0)")),
        tpdscreen(QStringLiteral("(productid,,20,1,1,0,0);(productname,,20,2,1,-1,0)")),
        tpdscreen(QStringLiteral("(quantity,0,9,1,1,0,1);(multiply,X,1,1,10,0,0);(price,0,10,1,11,0,1);"
                                 "(lblsubtotal,Sub Total:,11,2,1,0,0);(subtotal,0,10,2,11,0,1)")),
        tpdscreen(QStringLiteral("(lbltotal,TOTAL:,9,1,1,0,1);(grandtotal,0,11,1,10,0,1);(lblpayment,Payment:,9,2,1,0,"
                                 "1);(payment,0,11,2,10,0,1)")),
        tpdscreen(QStringLiteral("(lblchange,Change:,8,1,1,0,1);(change,0,12,1,9,0,1);(lblthanks,Thank you!,20,2,1,-1,"
                                 "0)")),
    };
}
