/*
 * Turns an item's command text into a program with arguments and starts it. The text is split
 * before the placeholders are filled, so a product id with a space in it stays one argument. No
 * state is kept here.
 */
#include "rental/engine/itemcommand.h"

namespace rental {

QString expireddatetext(const QDateTime &moment)
{
    // 14:30 on 5 March 2024 becomes "14050324"; the minutes are dropped.
    return moment.toString(QStringLiteral("HHddMMyy"));
}

tcommandvalues commandtestvalues(int status, const QString &productid, const QDateTime &now)
{
    return {{QStringLiteral("%status%"), QString::number(status)},
            {QStringLiteral("%id%"), productid},
            {QStringLiteral("%name%"), QStringLiteral("TEST")},
            {QStringLiteral("%expireddate%"), expireddatetext(now.addDays(1))}};
}

namespace {

// One pass over the text: a value put in is never read again for placeholders.
QString fill(const QString &text, const tcommandvalues &values)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        bool done = false;
        if (text.at(i) == u'%') {
            // Keys are tried in the map's sorted order and the first match wins. A "%" that begins
            // no known key is copied like any other character.
            for (const auto &[key, value] : values) {
                if (!key.isEmpty() && QStringView(text).mid(i).startsWith(key)) {
                    out += value;
                    i += key.size();
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            out += text.at(i++);
    }
    return out;
}

} // namespace

QStringList expandcommand(const QString &command, const tcommandvalues &values)
{
    QStringList parts = kit::ProcessRunner::splitArguments(command.trimmed());
    for (QString &p : parts)
        p = fill(p, values);
    // Also catches a program piece that was only a placeholder with an empty value.
    if (parts.isEmpty() || parts.first().isEmpty())
        return {};
    return parts;
}

kit::ProcessRunner::Result runitemcommand(const QString &command, const tcommandvalues &values,
                                          const tcommandstarter &starter)
{
    const QStringList parts = expandcommand(command, values);
    if (parts.isEmpty())
        return {};
    const QString program = parts.first();
    const QStringList arguments = parts.mid(1);
    // A given starter replaces the real start entirely, so the expansion can be exercised without
    // launching a program.
    if (starter)
        return starter(program, arguments);
    return kit::ProcessRunner::startDetached(program, arguments, false, {}, true);
}

} // namespace rental
