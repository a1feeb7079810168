#pragma once
// A rent item's own command, run when its state changes: the command text
// is cut into the program and its arguments first, then each placeholder
// is filled inside the piece it stands in, so a value never adds or splits
// an argument. The program is started directly (no shell), without a
// window, and nobody waits for it.
#include "kit/processrunner.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace rental {

// Placeholder -> value ("%status%" -> "3"); a placeholder not given stays.
using tcommandvalues = std::map<QString, QString>;

// The "%expireddate%" form of a moment: hour, day, month, two-digit year.
QString expireddatetext(const QDateTime &moment);

// The values of an item's command test: its state and product, the name
// "TEST", and a day after `now` as the expiry.
tcommandvalues commandtestvalues(int status, const QString &productid, const QDateTime &now);

// The program first, then its arguments, with the placeholders filled.
// Empty when the text holds no program.
QStringList expandcommand(const QString &command, const tcommandvalues &values);

using tcommandstarter = std::function<kit::ProcessRunner::Result(const QString &program, const QStringList &arguments)>;

// Starts the expanded command (by default through
// kit::ProcessRunner::startDetached, without a window). An empty command
// starts nothing and is not started.
kit::ProcessRunner::Result runitemcommand(const QString &command, const tcommandvalues &values,
                                          const tcommandstarter &starter = {});

} // namespace rental
