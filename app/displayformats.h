#pragma once
// The display and edit formats of the options, and how they reach the
// program's number and date/time widgets: every field without a format of
// its own is shown and read through them (the process-wide default of the
// data layer), and every number editor without a format of its own takes
// them when it is first shown.
#include "kit/db/fieldtype.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct toptionformats {
    QString dispreal = QStringLiteral("#,##0.0");
    QString editreal = QStringLiteral("0.0,##");
    QString dispdate = QStringLiteral("dd-mm-yyyy");
    QString editdate = QStringLiteral("dd-mm-yy");
    QString disptime = QStringLiteral("hh:nn:ss");
    QString edittime = QStringLiteral("hh:nn:ss");

    // The display and edit format of a value kind: real numbers, dates,
    // times, and date and time (date format, one blank, time format); empty
    // for every other kind.
    QString display(kit::FieldType type) const;
    QString edit(kit::FieldType type) const;
};

// The formats the options offer, in the order they are offered.
QStringList offereddisprealformats();
QStringList offerededitrealformats();
QStringList offereddispdateformats();
QStringList offerededitdateformats();
QStringList offeredtimeformats();

// Lets the data layer write and read field values through the program's
// format engine, with `current` giving the formats of fields that have none
// of their own (asked on every use; no value: no default format).
void installformathooks(std::function<std::optional<toptionformats>()> current);
void removeformathooks();

// Gives one widget the formats where it has none of its own; a widget that
// has its formats keeps them. True when the widget is one that takes
// formats.
bool updatewidgetformats(QWidget *widget, const toptionformats &formats);
