// Divisions and their departments. A division row holds the number format
// and the counter of each document kind; documents draw from the counters
// under a table lock of their own, so a save here writes only the columns
// the user changed (a counter advanced meanwhile is never moved back), and
// every format must be a number format that fits its column.
#include "masterdata/divisions.h"

#include "app/datahelpers.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/frmformatstring.h"
#include "dataentry/engine/numberformat.h"
#include "kit/db/sqlquery.h"

#include <QLineEdit>
#include <QSpinBox>

namespace {

using K = tcolkind;

// Defines the division and department lists and adds to the general master window what numbering
// needs: a composer for formats, a check before saving and statements cut down to what the user
// may see. The table from documentkinds() drives everything about formats and counters, so the
// columns, bands, labels and checks all walk it, and a new kind appears in each of them. For every
// kind the format column comes first and its counter directly after, which the bands rely on.
// preparewindow() replaces the select statements of the static definitions, so a changed
// department column list has to be changed in both places.
std::vector<tmastercolumn> divisioncolumns()
{
    std::vector<tmastercolumn> cols{{"id", "str_id", K::text, 10},
                                    {"description", "str_description", K::text, 100}};
    // Its list holds only rows with isgroup=1, so a division can be placed only under a group
    // division.
    tmastercolumn parent{"parent", "str_subfrom", K::lookup};
    parent.list = "sqllistdivision";
    cols.push_back(parent);
    tmastercolumn isgroup{"isgroup", "str_group", K::check};
    // A new row starts as a plain division, not as a group.
    isgroup.defaultvalue = "0";
    cols.push_back(isgroup);
    for (const tdocumentkind &k : documentkinds()) {
        tmastercolumn format{k.formatcolumn, "str_format", K::button, k.maxlength};
        // composeformat() is a static member, so one function serves the format cells of all kinds
        // and gets the window as an argument.
        format.onbutton = &tfrmdivisionfo::composeformat;
        format.returnpicks = true;
        format.sortable = false;
        cols.push_back(format);
        tmastercolumn counter{k.countercolumn, "str_lastnumber", K::integer};
        counter.sortable = false;
        // A new division starts counting from 0 instead of from an empty field.
        counter.defaultvalue = "0";
        cols.push_back(counter);
    }
    tmastercolumn acum{"acumsalesdisc", "str_acumsalesdisc", K::check};
    acum.defaultvalue = "0";
    tmastercolumn updsalesman{"updlastsalesmanidtocust", "str_updatesalesman", K::check};
    updsalesman.defaultvalue = "1";
    // These four must stay last and stay four, as the str_others band covers exactly the four
    // columns after the document kinds. The loop takes copies because the elements of a braced
    // list are const.
    for (tmastercolumn c : {acum, updsalesman,
                            tmastercolumn{"retainedearningacc", "str_retainedearningacc", K::accountpicker, 30},
                            tmastercolumn{"exchangerateacc", "str_exchangerateacc", K::accountpicker, 30}}) {
        c.sortable = false;
        cols.push_back(c);
    }
    return cols;
}

// Its list holds only rows with isgroup=0, so a department is attached to a plain division and not
// to a group.
tmastercolumn departmentdivision()
{
    tmastercolumn c{"division", "str_division", K::lookup};
    c.list = "sqldivisions";
    return c;
}

// "str_general" over the first four columns, each document kind over its
// format and counter, "str_others" over the last four.
std::vector<tmasterband> divisionbands()
{
    std::vector<tmasterband> bands{{"str_general", 0, 4}};
    // With two document kinds the bands would be 0 to 3, 4 to 5, 6 to 7 and, for str_others, 8 to
    // 11.
    int first = 4;
    for (const tdocumentkind &k : documentkinds()) {
        bands.push_back({k.key, first, 2});
        first += 2;
    }
    bands.push_back({"str_others", first, 4});
    return bands;
}

// divisioncolumns() and divisionbands() run while static objects are initialised, so the table
// behind documentkinds() has to be ready by then. The name pdivision is the parameter in each
// department select.
const tmastergroup divisions{
    {"sqldivision", "division", "id", "select * from division order by id", "str_listofdivision", divisioncolumns(),
     "wgrid", divisionbands()},
    "division",
    "pdivision",
    "isgroup",
    1,
    "003005",
    false,
    "parent",
    500000};

const tmasterdef division{
    "tfrmdivisionfo", "frmdivision", "cap_listofdivision", "report/ListOfDivision", "doprint",
    "sqldepartement_AfterPost", "004005", true, true,
    {"sqldepartement", "departement", "id",
     "select id,name,description,division,isactive,usercreate,useredit from departement where division=:pdivision "
     "order by id",
     "str_listofdepartement",
     {{"id", "str_id", K::text, 10},
      {"name", "str_name", K::text, 50},
      {"description", "str_description", K::text, 300},
      departmentdivision(),
      {"isactive", "str_active", K::check}},
     "wdepartement"},
    &divisions,
    {{"sqllistdivision", "select id,description from division where isgroup=1 order by id"},
     {"sqldivisions", "select id,description from division where isgroup=0 order by id"}},
    {},
    []() -> tmasterframefo * { return new tfrmdivisionfo; }};

// Turns a list parted by semicolons into one for an SQL "in" clause: "D1; ;D2" gives two quoted
// ids joined by a comma, as blank parts are dropped and the rest trimmed. It uses frmoptionsfo
// unchecked, so the caller makes sure that it exists and is connected.
QString quotedids(const QString &ids)
{
    QStringList out;
    for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            out << QString::fromUtf8(frmoptionsfo->wmysql.quotestatement(id.trimmed().toUtf8()));
    return out.join(QLatin1Char(','));
}

} // namespace

const tmasterdef &divisiondef() { return division; }

// In this window groupquery() holds the divisions and detailquery() the departments; only
// divisions carry counters, so only that query gets the setting below.
tfrmdivisionfo::tfrmdivisionfo(QWidget *parent) : tmasterframefo(division, parent)
{
    // A save writes only what the user changed: the counters are the
    // documents' to advance.
    groupquery()->setUpdateChangedOnly(true);
}

// Deleting null does nothing when the composer was never opened. If it was, it leaves its parent's
// child list as it goes, so Qt does not delete it again.
tfrmdivisionfo::~tfrmdivisionfo() { delete formatdialog_; }

// Created at the first use and kept, so later cells reuse the same dialog and must load their own
// text into it.
tfrmformatstringfo *tfrmdivisionfo::formatdialog()
{
    if (!formatdialog_)
        formatdialog_ = new tfrmformatstringfo(this);
    return formatdialog_;
}

void tfrmdivisionfo::composeformat(tmasterframefo &window, QString &value, bool &accepted)
{
    auto *self = qobject_cast<tfrmdivisionfo *>(&window);
    // For another kind of window, value and accepted stay as the caller passed them.
    if (!self)
        return;
    tfrmformatstringfo *d = self->formatdialog();
    // The cell's text has to be in the dialog before decodeformat() runs, which takes no argument
    // and so works on what the dialog holds.
    d->wresult->setText(value);
    d->wmaxstring->setValue(30);
    try {
        d->decodeformat();
    } catch (const std::exception &e) {
        // A text that can't be decoded is reported and the composer is not shown; the cell keeps
        // it.
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    // Both outputs are set together and only on OK, so cancelling leaves the cell unchanged.
    if (d->exec() == QDialog::Accepted) {
        value = d->wresult->text();
        accepted = true;
    }
}

void tfrmdivisionfo::preparewindow()
{
    // Without the options window the statements of the static definitions stay in force.
    if (!frmoptionsfo)
        return;
    // The divisions the user may see, with every group division above them.
    QString sql = QStringLiteral("select * from division");
    // An empty setting means no restriction. The ancestors are added because the list is a tree,
    // and an allowed division would otherwise lack the groups it hangs under.
    const QString allowed = frmoptionsfo->getuserconfig(QStringLiteral("003001")).toString().trimmed();
    if (!allowed.isEmpty() && frmoptionsfo->wmysql.connected())
        sql += QStringLiteral(" where id in (") + getparentgroups(frmoptionsfo->wmysql, allowed, QStringLiteral("division")) +
               QStringLiteral(")");
    // The ordering is appended last because the "where" part is optional and must stand before it.
    groupquery()->setSql(sql + QStringLiteral(" order by id"));

    kit::SqlQuery *dept = detailquery();
    if (!frmoptionsfo->userright(QStringLiteral("004004"))) {
        // No department is shown: the list stays empty.
        dept->setSql(QStringLiteral("select id,name,description,division,isactive,usercreate,useredit from departement "
                                    "where 1=0 and division=:pdivision"));
        // The statement above keeps :pdivision and the full column list although it yields no
        // rows, so the link from the current division and the grid columns still find what they
        // need.
        return;
    }
    QString dsql = QStringLiteral("select id,name,description,division,isactive,usercreate,useredit from departement "
                                  "where division=:pdivision");
    const QString depts = frmoptionsfo->getuserconfig(QStringLiteral("004001")).toString().trimmed();
    const QString list = frmoptionsfo->wmysql.connected() ? quotedids(depts) : QString();
    // An empty list adds no condition, since "in ()" is not valid SQL.
    if (!list.isEmpty())
        dsql += QStringLiteral(" and (id in (") + list + QStringLiteral("))");
    dept->setSql(dsql + QStringLiteral(" order by id"));
}

void tfrmdivisionfo::updatelang()
{
    // Goes first so that the labels written below are the ones that remain.
    tmasterframefo::updatelang();
    kit::SqlQuery *q = groupquery();
    if (!q)
        return;
    const QString prefix = getstr(QStringLiteral("str_prefix")), number = getstr(QStringLiteral("str_number"));
    // All format columns share one text key, and so do all counters, so the kind is put in front:
    // a kind shown as "Invoice" with the prefix text "Prefix" gives "Invoice (Prefix)".
    for (const tdocumentkind &k : documentkinds()) {
        const QString kind = getstr(QString::fromLatin1(k.key));
        if (kit::Field *f = q->findField(QString::fromLatin1(k.formatcolumn)))
            f->setDisplayLabel(kind + QStringLiteral(" (") + prefix + QStringLiteral(")"));
        if (kit::Field *f = q->findField(QString::fromLatin1(k.countercolumn)))
            f->setDisplayLabel(kind + QStringLiteral(" (") + number + QStringLiteral(")"));
    }
    // The labels change on the fields, not through the model, so the views are told by hand to
    // redraw their headings; the last section is included, hence the minus 1.
    emit gridgroup->gridmodel().headerDataChanged(Qt::Horizontal, 0, gridgroup->model()->columnCount() - 1);
}

// Departments pass unchecked, as they hold no formats.
void tfrmdivisionfo::checkbeforepost(kit::DataSet &ds)
{
    if (&ds != groupquery())
        return;
    for (const tdocumentkind &k : documentkinds()) {
        const kit::Field *f = ds.findField(QString::fromLatin1(k.formatcolumn));
        const QString format = f && !f->isNull() ? f->asString() : QString();
        // A kind may be left without a format.
        if (format.isEmpty())
            continue;
        QString problem;
        // Length is tested first, then the form. Numbers 1 and 2 are tried only on a text already
        // accepted as a number format, and a format that gives "INV" for both is refused.
        if (format.size() > k.maxlength)
            problem = getstr(QStringLiteral("str_formatlongerthancolumn")).arg(k.maxlength);
        // A number format that gives two counters the same text holds no number.
        else if (!isnumberformat(format) || formatdocumentnumber(format, 1) == formatdocumentnumber(format, 2))
            problem = getstr(QStringLiteral("str_formatnonumber"));
        if (!problem.isEmpty()) {
            showmessagesound(getstr(QString::fromLatin1(k.key)) + QStringLiteral(": ") + format + QStringLiteral("\n") +
                                 problem,
                             {}, 1);
            // Cancels the post, so the row stays unsaved until the format is corrected.
            kit::abortAction();
        }
    }
}

// A new department starts active; a query without that field is left alone.
void tfrmdivisionfo::newdetaildefaults(kit::DataSet &ds)
{
    if (kit::Field *f = ds.findField(QStringLiteral("isactive")))
        f->setValue(1);
}
