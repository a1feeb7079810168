// Holidays and discount days. The evaluator's day lists follow the
// database: they change only once a row was written, so a row the database
// refuses leaves them as they were, and an edited day moves (the old day
// leaves the list, the new one enters it).
#include "masterdata/calendardays.h"

#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QDateTime>

namespace {

using K = tcolkind;

// The date itself is the key of the table, so editing a date changes the row's key. The last
// member is the factory that makes the window: it pairs this definition with the evaluator's
// holiday functions, and that pairing decides which day list a saved row reaches.
const tmasterdef holidays{"tfrmholidaysfo", "frmholidays", "cap_listofholiday", "report/ListOfHoliday",
                          "printholidays", "sqlholidays_AfterPost", "019002", false, true,
                          {"sqlholidays", "holidays", "adate",
                           "select adate,description from holidays order by adate", "str_listofholiday",
                           {{"adate", "str_date", K::date}, {"description", "str_description", K::text, 100}}},
                          nullptr,
                          {},
                          {},
                          []() -> tmasterframefo * {
                              return new tfrmcalendardaysfo(holidays, rules::addholiday, rules::removeholiday);
                          }};

// Same shape as the holidays but bound to the discount day functions; the table and the pair of
// functions have to change together, or rows of one table would feed the other's list.
const tmasterdef discountdays{
    "tfrmdiscountdaysfo", "frmdiscountdays", "cap_listofdiscountday", "report/ListOfdiscountday",
    "printdiscountdays", "sqldiscountdays_AfterPost", "019002", false, true,
    {"sqldiscountdays", "discountdays", "adate", "select adate,description from discountdays order by adate",
     "str_listofdiscountday",
     {{"adate", "str_date", K::date}, {"description", "str_description", K::text, 100}}},
    nullptr,
    {},
    {},
    []() -> tmasterframefo * {
        return new tfrmcalendardaysfo(discountdays, rules::adddiscountday, rules::removediscountday);
    }};

// Whole-day number of a field value, which may arrive as a date or as a date with time. The time
// is cut to midnight, so 1 May 13:45 and 1 May 00:00 give the same number and compare as equal.
double daynumber(const QVariant &v)
{
    const QDateTime t = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    return kit::dayNumberFromDateTime(QDateTime(t.date(), QTime(0, 0)));
}

} // namespace

const tmasterdef &holidaysdef() { return holidays; }
const tmasterdef &discountdaysdef() { return discountdays; }

tfrmcalendardaysfo::tfrmcalendardaysfo(const tmasterdef &def, void (*add)(double), void (*remove)(double),
                                       QWidget *parent)
    : tmasterframefo(def, parent), add_(add), remove_(remove)
{
    // A delete does not pass through checkbeforepost, so the day is noted here while the row can
    // still be read. The null new date tells afterapply that nothing is to be added.
    detailquery()->BeforeDelete = [this](kit::DataSet &ds) {
        pending_ = pending::remove;
        olddate_ = ds.fieldByName(QStringLiteral("adate"))->value();
        newdate_ = QVariant();
    };
}

void tfrmcalendardaysfo::checkbeforepost(kit::DataSet &ds)
{
    kit::Field *f = ds.fieldByName(QStringLiteral("adate"));
    pending_ = pending::post;
    // Only an edited row has a day to take out; for an inserted one the old date stays null and
    // afterapply skips the removal.
    olddate_ = ds.state() == kit::DataSetState::Edit ? f->oldValue() : QVariant();
    newdate_ = f->value();
}

void tfrmcalendardaysfo::afterapply(kit::DataSet &)
{
    // Taken and reset first, so that one noted change is carried over once and an apply without a
    // noted change does nothing.
    const pending what = pending_;
    pending_ = pending::none;
    if (what == pending::none)
        return;
    // Moving 1 May to 2 May removes the first and adds the second below; a change of the
    // description alone leaves the day in the list.
    if (!olddate_.isNull() && (newdate_.isNull() || daynumber(olddate_) != daynumber(newdate_)))
        remove_(daynumber(olddate_));
    if (what == pending::post && !newdate_.isNull())
        add_(daynumber(newdate_));
}
