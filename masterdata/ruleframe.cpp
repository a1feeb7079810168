/*
 * Builds a rule-editing window from a truledef: the rules grid gets its lists and formula button,
 * and below it a panel of sample fields feeds values to an evaluator for trying formulas.
 * preparewindow creates the queries and then the panel; the panel's fields are found by name in
 * fields_, which the rest of the code uses. A sample value travels from its widget through
 * handover to sampler_, while filllookup goes the other way, reading a row by id and writing its
 * columns into the widgets with setsample. Custom variables live in a table of their own and are
 * reloaded into sampler_ after it is opened, posted to or deleted from. Formulas are checked by
 * the same sampler_ before a rule row is posted.
 */
#include "masterdata/ruleframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "reporting/rules/frmevaldialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Stands for "no date": a day on or before it counts as empty, so 1900-01-01 reads as none and
// 1900-01-02 as a real day. The date field, handover and setsample compare with it in the same way
// and must stay in step.
const QDate emptydate(1900, 1, 1);

// Finds, by object name, an evaluator among the six the options window holds. The result is null
// when that window does not exist or no name matches, and truleevaluator is then constructed with
// null.
rules::tkelvoevaluator *sharedevaluator(const QString &name)
{
    if (!frmoptionsfo)
        return nullptr;
    for (rules::tkelvoevaluator *e :
         {frmoptionsfo->wsalesdiscrules, frmoptionsfo->wpaymentdiscrules, frmoptionsfo->wsalesproductrewardrules,
          frmoptionsfo->wsalespointrewardrules, frmoptionsfo->wsalesmancommrules,
          frmoptionsfo->wservicedoercommrules})
        if (e && e->objectName() == name)
            return e;
    return nullptr;
}

// A page title or caption: label keys are read from the labels, the
// others from the strings.
QString textofkey(const char *key)
{
    const QString k = QString::fromLatin1(key);
    return k.startsWith(QLatin1String("lbl_")) ? getlabel(k) : getstr(k);
}

// Fifteen significant digits keep ordinary amounts readable and whole: 1234567 stays "1234567",
// where the default of six digits would give "1.23457e+06". The decimal sign is a point whatever
// the user's locale, which matches the validator set in makefield.
QString numbertext(double d) { return QString::number(d, 'g', 15); }

} // namespace

// Sets up the evaluator and the formula dialog; the widgets and queries come later, in
// preparewindow. The sampler has to exist first because the dialog takes its evaluator, and with a
// summary its data source, from it.
trulewindowfo::trulewindowfo(const truledef &def, QWidget *parent)
    : tmasterframefo(def.master, parent), ruledef_(def)
{
    sampler_ = new truleevaluator(QString::fromLatin1(def.evaluator),
                                  sharedevaluator(QString::fromLatin1(def.evaluator)), def.withsummary, this);
    tkelvoevaldialog1 = new rules::tkelvoevaldialog(this);
    tkelvoevaldialog1->setObjectName(QStringLiteral("tkelvoevaldialog1"));
    tkelvoevaldialog1->setevaluator(sampler_->evaluator());
    if (def.withsummary)
        tkelvoevaldialog1->setdatasource(sampler_->datasource());
    // The sampler can swap its evaluator for another object. The dialog holds the evaluator it was
    // given, so it has to be given the new one when that happens.
    connect(sampler_, &truleevaluator::evaluatorreplaced, this,
            [this] { tkelvoevaldialog1->setevaluator(sampler_->evaluator()); });
    // The finder dialog is run through this member, so find works with whatever function is put
    // here.
    runfinder = [](tfrmfindmasterfo *f, QString &text) { return f->findmaster(text); };
}

trulewindowfo::~trulewindowfo() = default;

// Gives the id edit of a lookup by its position in ruledef_.lookups. It is null for an index out
// of range and also before buildpanel has filled fields_.
QWidget *trulewindowfo::lookupfield(int lookup) const
{
    if (lookup < 0 || lookup >= static_cast<int>(ruledef_.lookups.size()))
        return nullptr;
    return fields_.value(QString::fromLatin1(ruledef_.lookups[static_cast<size_t>(lookup)].idfield));
}

// lookupqueries_ is filled by preparewindow in the order of ruledef_.lookups, so one index serves
// both lists. Before that the list is empty and the result is null.
kit::SqlQuery *trulewindowfo::lookupquery(int lookup) const
{
    if (lookup < 0 || lookup >= static_cast<int>(lookupqueries_.size()))
        return nullptr;
    return lookupqueries_[static_cast<size_t>(lookup)];
}

// A page has two form layouts but one entry here, the form that took the page's last field. With
// seven fields on a page that is the right column, with five the left one. An unknown page gives
// null.
QFormLayout *trulewindowfo::pageform(const QString &page) const { return pageforms_.value(page); }

// The index follows the order in which buildpanel adds the grids: 0 supplier, 1 factory, 2 brand.
// Without a summary the list is empty and the result is null.
kit::DbGrid *trulewindowfo::summarygrid(int i) const
{
    if (i < 0 || i >= static_cast<int>(summarygrids_.size()))
        return nullptr;
    return summarygrids_[static_cast<size_t>(i)];
}

// Runs in a fixed order. The queries come first, because buildpanel adds the custom variable page
// only if its query exists; then the panel, because the state file can keep only widgets already
// in fields_; the captions come last, when all labels are there.
void trulewindowfo::preparewindow()
{
    // The grid's own cells: the category and kind lists and the formula
    // cell's button.
    std::vector<kit::GridColumn> cols;
    // The columns are copied out, changed and set again as a whole, so a column not named here
    // passes through as it was defined. The category and kind lists need the options window;
    // without it those columns keep their plain form.
    for (int i = 0; i < wgrid->columnCountDefined(); ++i) {
        kit::GridColumn c = wgrid->column(i);
        if (c.field == QLatin1String("category") && frmoptionsfo) {
            c.kind = kit::GridColumnKind::Lookup;
            c.showlookuptext = true;
            c.lookup = frmoptionsfo->sqlsalesrulescat;
        } else if (c.field == QLatin1String("kind") && frmoptionsfo && ruledef_.kindlist) {
            c.kind = kit::GridColumnKind::Lookup;
            c.showlookuptext = true;
            c.lookup = QLatin1String(ruledef_.kindlist) == QLatin1String("sqlpaymentdisckind")
                           ? frmoptionsfo->sqlpaymentdisckind
                           : frmoptionsfo->sqlsalesruleskind;
        } else if (c.field == QLatin1String("formula")) {
            c.kind = kit::GridColumnKind::Button;
            // editformula returns false for a cancelled dialog and for an unchanged text, so the
            // field is entered only when the formula really differs.
            c.onbutton = [this](QString &value, bool &accepted) {
                accepted = editformula(value);
                // The row takes the text at once: the cell's editor may
                // still be open when the row is saved from the button bar.
                if (accepted)
                    if (kit::Field *f = detailquery()->findField(QStringLiteral("formula")))
                        f->enterValue(value);
            };
        }
        cols.push_back(c);
    }
    // Last chance to change the columns: the list is moved into the grid on the next line and must
    // not be used after that.
    preparecolumns(cols);
    wgrid->setDataSet(detailquery(), std::move(cols));
    wgrid->setReturnMovesNext(true); // Return goes on to the next column

    // Without the options window both pointers are null. The queries are still created, and
    // filllookup and openrecordset test the connection before they open anything.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    for (const tsamplelookup &l : ruledef_.lookups) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(l.query), conn, trans, this);
        q->setSql(QString::fromLatin1(l.sql));
        q->setReadOnly(true);
        lookupqueries_.push_back(q);
    }
    if (ruledef_.customtable) {
        sqlcustomvariable = new kit::SqlQuery(QStringLiteral("sqlcustomvariable"), conn, trans, this);
        sqlcustomvariable->setSql(QStringLiteral("select * from ") + QString::fromLatin1(ruledef_.customtable) +
                                  QStringLiteral(" order by varname"));
        sqlcustomvariable->setUpdateTable(QString::fromLatin1(ruledef_.customtable));
        sqlcustomvariable->setKeyFields(QStringLiteral("varname"));
        // Rows of this table are saved on their own, apart from the rule rows, so an added or
        // deleted variable does not wait for the window's save button.
        sqlcustomvariable->setAutoApply(true);
        sqlcustomvariable->setAutoCommitRetaining(true);
        sqlcustomvariable->BeforePost = [this](kit::DataSet &ds) { customvariablebeforepost(ds); };
        // updatelang has to run again here, because it sets the column titles of the variable grid
        // only while this query is active, and at the end of preparewindow it may still be closed.
        sqlcustomvariable->AfterOpen = [this](kit::DataSet &) {
            loadcustomvariables();
            updatelang();
        };
        sqlcustomvariable->AfterPost = [this](kit::DataSet &) { loadcustomvariables(); };
        sqlcustomvariable->AfterDelete = [this](kit::DataSet &) { loadcustomvariables(); };
    }
    // Needs the queries made above and fills fields_, which the state file loops below read.
    buildpanel();
    preparerulewindow();

    // The state file keeps the lookup ids and the fields that name it; the
    // fills run again for the restored ids.
    for (const tsamplelookup &l : ruledef_.lookups)
        if (QWidget *w = fields_.value(QString::fromLatin1(l.idfield)))
            tstatfile1->keep(w, QString::fromLatin1(l.idfield));
    for (const tsamplefield &f : ruledef_.fields)
        if (f.kept)
            if (QWidget *w = fields_.value(QString::fromLatin1(f.name)))
                tstatfile1->keep(w, QString::fromLatin1(f.name));
    // Once the saved state is back, the names and looked-up fields are filled from the restored
    // ids. The kept fields are then handed over explicitly, since a Qt widget that is set to the
    // value it already shows emits no change signal and the evaluator would not hear of it.
    connect(tstatfile1, &kit::StatFile::statAfterRead, this, [this] {
        for (int i = 0; i < static_cast<int>(ruledef_.lookups.size()); ++i)
            filllookup(i);
        for (const tsamplefield &f : ruledef_.fields)
            if (f.kept)
                handover(f);
    });
    updatelang();
}

// Puts the grid into a vertical splitter with the sample panel under it. The panel holds a header
// form beside a tab widget, whose tabs are added in the order sample pages, summaries, custom
// variables; updatelang relies on the sample pages coming first.
void trulewindowfo::buildpanel()
{
    QWidget *host = wgrid->parentWidget();
    auto *rl = qobject_cast<QVBoxLayout *>(host->layout());
    auto *split = new QSplitter(Qt::Vertical, host);
    split->setObjectName(QStringLiteral("wsplitter2"));
    if (rl) {
        // The grid's place is read before the grid is taken out, so the splitter lands at the same
        // position among its neighbours. If the grid was not in this layout, indexOf gives -1 and
        // the splitter goes to the end.
        const int at = rl->indexOf(wgrid);
        rl->removeWidget(wgrid);
        split->addWidget(wgrid);
        rl->insertWidget(at < 0 ? rl->count() : at, split, 1);
    } else {
        split->addWidget(wgrid);
    }
    auto *panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("wsamplepanel"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(2, 2, 2, 2);
    wsampledata = new QLabel(panel);
    wsampledata->setObjectName(QStringLiteral("wsampledata"));
    QFont bold = wsampledata->font();
    bold.setBold(true);
    wsampledata->setFont(bold);
    pl->addWidget(wsampledata);
    auto *row = new QHBoxLayout;
    pl->addLayout(row, 1);
    auto *header = new QFormLayout;
    row->addLayout(header);
    ttabwidget1 = new QTabWidget(panel);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    row->addWidget(ttabwidget1, 1);

    // Lookups: the id with its finder button, the name beside it.
    for (int i = 0; i < static_cast<int>(ruledef_.lookups.size()); ++i) {
        const tsamplelookup &l = ruledef_.lookups[static_cast<size_t>(i)];
        auto *box = new QWidget(panel);
        auto *bl = new QHBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto *id = new QLineEdit(box);
        id->setObjectName(QString::fromLatin1(l.idfield));
        auto *button = new QToolButton(box);
        button->setText(QStringLiteral("..."));
        bl->addWidget(id, 1);
        bl->addWidget(button);
        // Read-only, because filllookup writes it from the row found for the id; a typed name
        // would have no effect on the lookup.
        auto *name = new QLineEdit(panel);
        name->setObjectName(QString::fromLatin1(l.namefield));
        name->setReadOnly(true);
        fields_.insert(QString::fromLatin1(l.idfield), id);
        fields_.insert(QString::fromLatin1(l.namefield), name);
        auto *idlabel = new QLabel(panel);
        auto *namelabel = new QLabel(panel);
        labels_.insert(QString::fromLatin1(l.idfield), idlabel);
        labels_.insert(QString::fromLatin1(l.namefield), namelabel);
        header->addRow(idlabel, box);
        header->addRow(namelabel, name);
        // Opens the finder with the present id as its text. setText resets the edit's modified
        // flag, so leaving the field later does not run the same fill again; that is why
        // filllookup is called here directly.
        auto lookup = [this, i, id, kind = l.finder] {
            QString text = id->text();
            if (find(kind, text)) {
                id->setFocus();
                id->setText(text);
                filllookup(i);
            }
        };
        connect(button, &QToolButton::clicked, this, lookup);
        // On Return the line edit emits returnPressed and then editingFinished. Clearing the
        // modified flag before the fill keeps the second signal from querying again. An empty id
        // opens the finder instead if the lookup asks for that.
        connect(id, &QLineEdit::returnPressed, this, [this, i, id, lookup, ret = l.returnfinder] {
            if (ret && id->text().isEmpty())
                lookup();
            else if (id->isModified()) {
                id->setModified(false);
                filllookup(i);
            }
        });
        // Covers leaving the field by Tab or mouse. Without the modified test, merely passing
        // through the field would query again and overwrite sample values the user had changed by
        // hand.
        connect(id, &QLineEdit::editingFinished, this, [this, i, id] {
            if (id->isModified()) {
                id->setModified(false);
                filllookup(i);
            }
        });
    }

    // Each page in two columns of captions and fields, the first holding
    // the first half of the page's fields.
    QHash<QString, int> counts;
    // The totals are needed beforehand, since the column of a field depends on how many fields its
    // page has.
    for (const tsamplefield &f : ruledef_.fields)
        ++counts[QString::fromLatin1(f.page)];
    QHash<QString, std::pair<QFormLayout *, QFormLayout *>> forms;
    for (const tsamplepage &p : ruledef_.pages) {
        auto *page = new QWidget(ttabwidget1);
        page->setObjectName(QString::fromLatin1(p.name));
        auto *columns = new QHBoxLayout(page);
        auto *left = new QFormLayout;
        auto *right = new QFormLayout;
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        forms.insert(QString::fromLatin1(p.name), {left, right});
        ttabwidget1->addTab(page, QString());
        pages_.push_back(page);
    }
    QHash<QString, int> placed;
    for (const tsamplefield &f : ruledef_.fields) {
        const QString page = QString::fromLatin1(f.page);
        // A field whose page is not among ruledef_.pages goes into the header form, below the
        // lookups.
        QFormLayout *form = header;
        if (forms.contains(page)) {
            const int n = placed[page]++;
            // With 7 fields (7 + 1) / 2 is 4, so fields 0 to 3 go left and 4 to 6 right. A page
            // with fewer than 6 fields stays in the left column altogether.
            form = n < (counts.value(page) + 1) / 2 || counts.value(page) < 6 ? forms[page].first : forms[page].second;
        }
        // The returned widget is the one to lay out. For a finder field it is a box around the
        // edit, so it can differ from the entry in fields_.
        QWidget *w = makefield(f);
        auto *label = new QLabel(panel);
        labels_.insert(QString::fromLatin1(f.name), label);
        form->addRow(label, w);
        pageforms_.insert(page, form);
    }

    if (ruledef_.withsummary) {
        // The order has to agree with the numbering of sampler_->summary and with summarykeys in
        // updatelang, as all three are matched by index alone.
        const std::pair<const char *, tmasterfind> summaries[] = {{"wsuppliersummary", tmasterfind::supplier},
                                                                   {"wfactorysummary", tmasterfind::factory},
                                                                   {"wbrandsummary", tmasterfind::brand}};
        for (int i = 0; i < 3; ++i) {
            auto *grid = new kit::DbGrid(ttabwidget1);
            grid->setObjectName(QString::fromLatin1(summaries[i].first));
            kit::DataSet *ds = sampler_->summary(i);
            kit::GridColumn id;
            // The id column is named by the data set's first field, so the summary must already
            // have its fields when the panel is built.
            id.field = ds->fields().at(0)->name();
            id.kind = kit::GridColumnKind::Button;
            id.returnpicks = true; // Return in the empty id cell opens the finder
            id.onbutton = [this, kind = summaries[i].second](QString &value, bool &accepted) {
                accepted = find(kind, value);
            };
            kit::GridColumn total;
            total.field = QStringLiteral("SalesTotal");
            total.kind = kit::GridColumnKind::Real;
            grid->setDataSet(ds, {id, total});
            grid->horizontalHeader()->setStretchLastSection(true);
            ttabwidget1->addTab(grid, QString());
            summarygrids_.push_back(grid);
        }
    }
    if (sqlcustomvariable) {
        custompage_ = new QWidget(ttabwidget1);
        custompage_->setObjectName(QStringLiteral("tabcustvar"));
        auto *cl = new QVBoxLayout(custompage_);
        customtitle_ = new QLabel(custompage_);
        customtitle_->setAlignment(Qt::AlignCenter);
        wcustomvar = new kit::DbGrid(custompage_);
        wcustomvar->setObjectName(QStringLiteral("wcustomvar"));
        kit::GridColumn name;
        name.field = QStringLiteral("varname");
        name.maxlength = 10;
        kit::GridColumn value;
        value.field = QStringLiteral("varvalue");
        value.kind = kit::GridColumnKind::Real;
        kit::GridColumn description;
        description.field = QStringLiteral("description");
        description.maxlength = 50;
        wcustomvar->setDataSet(sqlcustomvariable, {name, value, description});
        wcustomvar->horizontalHeader()->setStretchLastSection(true);
        wcustomvar->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Lets eventFilter see the grid's keys first, for adding rows with Insert or Down and
        // deleting them with Ctrl+Delete.
        wcustomvar->installEventFilter(this);
        // An entry the grid refuses is reported with a message; otherwise the user would not be
        // told why the value was not taken.
        connect(wcustomvar, &kit::DbGrid::entryRefused, this, [](const QString &m) { showmessagesound(m, {}, 1); });
        cl->addWidget(customtitle_);
        cl->addWidget(wcustomvar, 1);
        ttabwidget1->addTab(custompage_, QString());
    }
    split->addWidget(panel);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    tstatfile1->keep({split});
}

// Creates the widget for one sample field and registers it under the field's name. handover and
// setsample cast that widget by f.kind without a test, so a kind has to get the same widget class
// here as it is cast to there.
QWidget *trulewindowfo::makefield(const tsamplefield &f)
{
    const QString name = QString::fromLatin1(f.name);
    QWidget *shown = nullptr;
    QWidget *field = nullptr;
    switch (f.kind) {
    case tsamplekind::text: {
        auto *e = new QLineEdit(this);
        // The handler keeps a reference to f, an element of ruledef_.fields. That list must
        // therefore not grow, shrink or be replaced while the widgets exist. The same holds for
        // the other handlers below.
        connect(e, &QLineEdit::textChanged, this, [this, &f] { handover(f); });
        field = e;
        break;
    }
    case tsamplekind::number:
    case tsamplekind::signednumber:
    case tsamplekind::integer: {
        auto *e = new QLineEdit(this);
        e->setAlignment(Qt::AlignRight);
        if (f.kind == tsamplekind::integer)
            e->setValidator(new QIntValidator(e));
        else {
            // Plain notation with a decimal point, so typed text has the form numbertext writes.
            // Validators act on typing alone; a text set by setsample is not checked against the
            // lower bound.
            auto *v = new QDoubleValidator(e);
            v->setNotation(QDoubleValidator::StandardNotation);
            v->setLocale(QLocale::c());
            if (f.kind == tsamplekind::number)
                v->setBottom(0);
            e->setValidator(v);
        }
        // Set before the signal is connected, so building the field does not hand anything to the
        // evaluator.
        e->setText(numbertext(f.start));
        connect(e, &QLineEdit::textChanged, this, [this, &f] { handover(f); });
        field = e;
        break;
    }
    case tsamplekind::date: {
        // A sample date may be left empty (no date).
        auto *e = new kit::DateEdit(this);
        e->setNullable(true);
        e->setPlaceholderText(QStringLiteral("empty"));
        connect(e, &kit::DateEdit::dateChanged, this, [this, e, &f] {
            // the day that stood for none (a state file of before) is none
            if (e->date().isValid() && e->date() <= emptydate) {
                e->setDate(QDate());
                return;
            }
            handover(f);
        });
        field = e;
        break;
    }
    case tsamplekind::time: {
        auto *e = new QTimeEdit(this);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(e, &QTimeEdit::timeChanged, this, [this, &f] { handover(f); });
        field = e;
        break;
    }
    case tsamplekind::check: {
        auto *e = new QCheckBox(this);
        connect(e, &QCheckBox::toggled, this, [this, &f] { handover(f); });
        field = e;
        break;
    }
    case tsamplekind::sex:
    case tsamplekind::persontype:
    case tsamplekind::religion:
    // Sex and person type use the position in the list as their value, so the order of the items
    // matters: "Perempuan" is 1. Religion and country carry the record's id as item data instead
    // and start with nothing chosen.
    case tsamplekind::country: {
        auto *e = new QComboBox(this);
        if (f.kind == tsamplekind::sex)
            e->addItems({QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")});
        else if (f.kind == tsamplekind::persontype)
            e->addItems({QStringLiteral("Perseorangan"), QStringLiteral("Perusahaan")});
        else if (frmoptionsfo) {
            kit::LookupBuffer *lb = f.kind == tsamplekind::religion ? frmoptionsfo->lbReligion : frmoptionsfo->lbCountry;
            if (lb && lb->count() > 0) {
                const int key = lb->fieldIndex(QStringLiteral("id"));
                const int text = lb->fieldIndex(f.kind == tsamplekind::religion ? QStringLiteral("name")
                                                                                 : QStringLiteral("country"));
                for (int r = 0; r < lb->count(); ++r)
                    e->addItem(lb->text(text, r), lb->value(key, r));
            }
            e->setCurrentIndex(-1);
        }
        connect(e, &QComboBox::currentIndexChanged, this, [this, &f] { handover(f); });
        field = e;
        break;
    }
    case tsamplekind::finder: {
        auto *box = new QWidget(this);
        auto *bl = new QHBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto *e = new QLineEdit(box);
        auto *b = new QToolButton(box);
        b->setText(QStringLiteral("..."));
        bl->addWidget(e, 1);
        bl->addWidget(b);
        connect(e, &QLineEdit::textChanged, this, [this, &f] { handover(f); });
        connect(b, &QToolButton::clicked, this, [this, e, kind = f.finder] {
            QString text = e->text();
            if (find(kind, text)) {
                e->setFocus();
                e->setText(text);
            }
        });
        // The edit, not the box around it, becomes the registered field, because its text is the
        // value; the box is returned just for the layout.
        field = e;
        shown = box;
        break;
    }
    }
    field->setObjectName(name);
    fields_.insert(name, field);
    return shown ? shown : field;
}

// Turns the content of a field's widget into an evaluator value and sets the field's variable.
// Fields without a variable are for display and are skipped, as is a field not yet in fields_.
void trulewindowfo::handover(const tsamplefield &f)
{
    if (!f.variable)
        return;
    QWidget *w = fields_.value(QString::fromLatin1(f.name));
    if (!w)
        return;
    rules::EvalValue v;
    switch (f.kind) {
    case tsamplekind::text:
    case tsamplekind::finder:
        v = rules::EvalValue::text(static_cast<QLineEdit *>(w)->text());
        break;
    case tsamplekind::number:
    case tsamplekind::signednumber:
        v = samplenumber(static_cast<QLineEdit *>(w)->text());
        break;
    case tsamplekind::integer:
        // toInt gives 0 when the text is no number, so an empty field or a lone "-" while typing
        // counts as 0.
        v = rules::EvalValue::int32(static_cast<QLineEdit *>(w)->text().trimmed().toInt());
        break;
    case tsamplekind::date: {
        const QDate d = static_cast<kit::DateEdit *>(w)->date();
        // The value is a day at midnight, or a null QDateTime when the field is empty or holds the
        // day that stands for none.
        v = sampledate(!d.isValid() || d <= emptydate ? QDateTime() : QDateTime(d, QTime(0, 0)));
        break;
    }
    case tsamplekind::time: {
        const QTime t = static_cast<QTimeEdit *>(w)->time();
        // A time is passed as a fraction of a day: 18:00 is 64800000 ms, and divided by 86400000
        // that gives 0.75.
        v = rules::EvalValue::date(t.msecsSinceStartOfDay() / 86400000.0);
        break;
    }
    case tsamplekind::check:
        v = rules::EvalValue::boolean(static_cast<QCheckBox *>(w)->isChecked());
        break;
    case tsamplekind::sex:
    case tsamplekind::persontype:
        // With no entry chosen the index is -1, which is passed as 0, the first entry.
        v = rules::EvalValue::int32(std::max(0, static_cast<QComboBox *>(w)->currentIndex()));
        break;
    case tsamplekind::religion:
        // With no entry chosen the item data is an invalid QVariant, which converts to 0 here and
        // to an empty text for the country below.
        v = rules::EvalValue::int32(static_cast<QComboBox *>(w)->currentData().toInt());
        break;
    case tsamplekind::country:
        v = rules::EvalValue::text(static_cast<QComboBox *>(w)->currentData().toString());
        break;
    }
    sampler_->setvariable(QString::fromLatin1(f.variable), v);
}

// Writes a value into a sample field from code and hands it to the evaluator. An unknown name is
// ignored. The change signal of the widget may already have called handover by the time the last
// line does; setting the variable twice to the same value is intended.
void trulewindowfo::setsample(const QString &name, const QVariant &value)
{
    const tsamplefield *def = nullptr;
    for (const tsamplefield &f : ruledef_.fields)
        if (name == QLatin1String(f.name))
            def = &f;
    QWidget *w = fields_.value(name);
    if (!w)
        return;
    // The id and name edits of the lookups are in fields_ but not in ruledef_.fields. Their text
    // is set without a handover, and setting an id this way does not start its lookup.
    if (!def) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(value.toString());
        return;
    }
    switch (def->kind) {
    case tsamplekind::text:
    case tsamplekind::finder:
        static_cast<QLineEdit *>(w)->setText(value.isNull() ? QString() : value.toString());
        break;
    case tsamplekind::number:
    case tsamplekind::signednumber:
    case tsamplekind::integer:
        // A null value converts to 0, so an empty database column shows "0" and not an empty
        // field.
        static_cast<QLineEdit *>(w)->setText(numbertext(value.toDouble()));
        break;
    case tsamplekind::date: {
        // Callers may pass a date with or without a time part; the time is dropped. Null dates and
        // those up to the day that stands for none empty the field.
        QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        static_cast<kit::DateEdit *>(w)->setDate(d.isValid() && d > emptydate ? d : QDate());
        break;
    }
    case tsamplekind::time:
        static_cast<QTimeEdit *>(w)->setTime(value.toTime());
        break;
    case tsamplekind::check:
        static_cast<QCheckBox *>(w)->setChecked(value.toBool());
        break;
    case tsamplekind::sex:
    case tsamplekind::persontype: {
        auto *c = static_cast<QComboBox *>(w);
        const int i = value.toInt();
        // A value outside the list falls back to the first entry, so these two combos do not end
        // up without a choice.
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
        break;
    }
    case tsamplekind::religion:
    case tsamplekind::country: {
        auto *c = static_cast<QComboBox *>(w);
        // Ids are compared as text, so a numeric 3 matches an item stored as "3". If no item
        // matches, the index stays -1 and the combo shows no choice.
        int at = -1;
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i).toString() == value.toString())
                at = i;
        c->setCurrentIndex(at);
        break;
    }
    }
    // The change handler runs even when the field showed the value already:
    // another field may have set the same variable since.
    handover(*def);
}

// Reads a number through samplenumber, the same conversion handover uses, so both see the same
// value. A name that is unknown or does not belong to a line edit gives 0.
double trulewindowfo::samplevalue(const QString &name) const
{
    if (auto *e = qobject_cast<QLineEdit *>(fields_.value(name)))
        return samplenumber(e->text()).rawDouble();
    return 0;
}

// Puts a field back to its empty value, through setsample so that the evaluator's variable is
// reset too. The default 0 shows "0" in number fields and the first entry for sex and person type;
// for religion it selects nothing unless a record has the id 0.
void trulewindowfo::clearfield(const tsamplefield &f)
{
    switch (f.kind) {
    case tsamplekind::text:
    case tsamplekind::finder:
        setsample(QString::fromLatin1(f.name), QString());
        break;
    case tsamplekind::date:
        setsample(QString::fromLatin1(f.name), QDate());
        break;
    case tsamplekind::check:
        setsample(QString::fromLatin1(f.name), false);
        break;
    case tsamplekind::country:
        setsample(QString::fromLatin1(f.name), QString());
        break;
    default:
        setsample(QString::fromLatin1(f.name), 0);
        break;
    }
}

// Reads the row for the id typed in a lookup and spreads its columns over the sample fields bound
// to that lookup. An unknown id, or no connection, is treated alike: the name and the bound fields
// are cleared, so values of the previous record do not linger. afterfill runs last, when the
// fields are up to date.
void trulewindowfo::filllookup(int lookup)
{
    kit::SqlQuery *q = lookupquery(lookup);
    auto *id = qobject_cast<QLineEdit *>(lookupfield(lookup));
    if (!q || !id)
        return;
    const tsamplelookup &l = ruledef_.lookups[static_cast<size_t>(lookup)];
    bool found = false;
    if (q->connection() && q->connection()->connected()) {
        // Closed first so that the new id takes effect on a fresh open; the query stays open
        // afterwards, until the next fill or onclose.
        q->close();
        q->setParam(QStringLiteral("pid"), id->text());
        q->open();
        found = !q->isEmpty();
    }
    // A product gets a quantity of 1 if the field holds 0 or is empty; a quantity already entered,
    // such as 12, is left alone. This happens even if the id was not found.
    if (l.product && samplevalue(QStringLiteral("wprodqty")) == 0)
        setsample(QStringLiteral("wprodqty"), 1);
    if (auto *name = qobject_cast<QLineEdit *>(fields_.value(QString::fromLatin1(l.namefield))))
        name->setText(found ? q->fieldByName(QStringLiteral("name"))->asString() : QString());
    for (const tsamplefield &f : ruledef_.fields) {
        if (f.lookup != lookup || !f.column)
            continue;
        // Null both when there is no row and when the query lacks the column, so either case
        // clears the field.
        kit::Field *col = found ? q->findField(QString::fromLatin1(f.column)) : nullptr;
        if (!col) {
            clearfield(f);
            continue;
        }
        // Check fields come from integer columns, where any value but 0 means checked; a null date
        // column has to become an empty QDate for setsample.
        if (f.kind == tsamplekind::check)
            setsample(QString::fromLatin1(f.name), col->asInteger() != 0);
        else if (f.kind == tsamplekind::date)
            setsample(QString::fromLatin1(f.name), col->isNull() ? QVariant(QDate()) : QVariant(col->asDate()));
        else
            setsample(QString::fromLatin1(f.name), col->value());
    }
    afterfill(lookup, found);
}

bool trulewindowfo::find(tmasterfind kind, QString &text)
{
    tfrmfindmasterfo *f = masterfinder(kind);
    return f && runfinder && runfinder(f, text);
}

// Lets the user edit the formula in the dialog. The argument is changed, and true returned, only
// when the dialog was accepted with a different text, so opening the dialog and confirming it
// untouched does not alter the row.
bool trulewindowfo::editformula(QString &formula)
{
    tkelvoevaldialog1->setevaluator(sampler_->evaluator());
    tkelvoevaldialog1->setexpression(formula);
    if (!tkelvoevaldialog1->execute(this))
        return false;
    if (tkelvoevaldialog1->expression() == formula)
        return false;
    formula = tkelvoevaldialog1->expression();
    return true;
}

// Prepares and checks a rule row before it is saved. Null texts are filled first, so the formula
// check below works on the row as it will be stored. A formula with an error is reported and the
// post is aborted, which leaves the row unsaved.
void trulewindowfo::checkbeforepost(kit::DataSet &ds)
{
    // Texts of the row are never stored as NULL.
    for (const tmastercolumn &c : ruledef_.master.detail.columns)
        if (c.kind == tcolkind::text)
            if (kit::Field *f = ds.findField(QString::fromLatin1(c.field)); f && f->isNull())
                f->setValue(QString());
    kit::Field *formula = ds.findField(QStringLiteral("formula"));
    if (!formula)
        return;
    int position = -1;
    const QString error = sampler_->checkformula(formula->asString(), &position);
    if (!error.isEmpty()) {
        showmessagesound(error, getcaption(QStringLiteral("cap_error")), 1);
        kit::abortAction();
    }
}

// Starts a new rule with category and kind 0 and with empty texts, so the row does not depend on
// checkbeforepost to replace its nulls.
void trulewindowfo::newdetaildefaults(kit::DataSet &ds)
{
    for (const char *name : {"category", "kind"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(name)))
            f->setValue(0);
    for (const tmastercolumn &c : ruledef_.master.detail.columns)
        if (c.kind == tcolkind::text)
            if (kit::Field *f = ds.findField(QString::fromLatin1(c.field)))
                f->setValue(QString());
}

// The base class opens the rules first; after that the custom variables are opened or, on a later
// call, refreshed. Opening them loads sampler_ through AfterOpen, so afterruleopen runs after both
// steps.
void trulewindowfo::openrecordset(tqvdbbutton &bar)
{
    tmasterframefo::openrecordset(bar);
    if (sqlcustomvariable) {
        // The custom variables follow the window's edit right.
        wcustomvar->setEditable(editallowed());
        // The grid and the query are locked together: the grid stops typing in the cells, the
        // query stops changes from code.
        sqlcustomvariable->setReadOnly(!editallowed());
        if (sqlcustomvariable->connection() && sqlcustomvariable->connection()->connected())
            sqlcustomvariable->active() ? sqlcustomvariable->refresh() : sqlcustomvariable->open();
    }
    afterruleopen();
}

bool trulewindowfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wcustomvar && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // On an empty table there is no row to move down from, so Down counts as being on the last
        // row and adds the first one.
        const bool last = sqlcustomvariable->isEmpty() ||
                          wcustomvar->currentIndex().row() >= wcustomvar->model()->rowCount() - 1;
        // Down in the last row adds a row, elsewhere it just moves. The key is swallowed even if
        // customvariablekey does nothing because editing is not allowed; on the last row the
        // cursor had nowhere to go anyway.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && last)) {
            customvariablekey(0);
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            customvariablekey(1);
            return true;
        }
    }
    return tmasterframefo::eventFilter(watched, event);
}

// Action 0 adds a row, any other value deletes. Errors end in a message here, since the call comes
// from an event filter and an exception must not escape into Qt's event loop. A SilentAbort is
// swallowed without one: customvariablebeforepost has shown its own message before aborting.
void trulewindowfo::customvariablekey(int action)
{
    if (!sqlcustomvariable || !sqlcustomvariable->active() || !editallowed())
        return;
    try {
        if (action == 0) {
            // A new row past the last one.
            if (sqlcustomvariable->editing())
                sqlcustomvariable->post();
            // The row being edited is posted first. If that post is refused, the exception skips
            // this line, so the user stays with the faulty row instead of getting a new one.
            sqlcustomvariable->append();
            wcustomvar->setCurrentIndex(wcustomvar->model()->index(sqlcustomvariable->currentDisplayRow(), 0));
            return;
        }
        // The selected rows, several at once.
        if (sqlcustomvariable->editing())
            sqlcustomvariable->cancel();
        // The selection lists cells, so a row selected across three columns appears three times;
        // it is collected once. With no selection the current row is taken, and one confirmation
        // covers the whole set.
        QList<int> rows;
        for (const QModelIndex &i : wcustomvar->selectionModel()->selectedIndexes())
            if (!rows.contains(i.row()))
                rows << i.row();
        if (rows.isEmpty() && wcustomvar->currentIndex().isValid())
            rows << wcustomvar->currentIndex().row();
        if (rows.isEmpty() || !confirmdelete())
            return;
        // Deleting goes from the bottom up so the remaining numbers stay valid. For rows 2 and 5,
        // row 5 goes first and row 2 is still row 2; the other way round, the old row 5 would have
        // become row 4.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) {
            sqlcustomvariable->moveToDisplayRow(r);
            sqlcustomvariable->remove();
        }
    } catch (const kit::SilentAbort &) {
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
    }
}

// Collects the table's rows into a list and gives it to sampler_ as a whole. It reads by display
// row, including the rows' current display values, and needs all three columns; if one is missing,
// the evaluator keeps the variables it had.
void trulewindowfo::loadcustomvariables()
{
    if (!sqlcustomvariable || !sqlcustomvariable->active())
        return;
    kit::Field *name = sqlcustomvariable->findField(QStringLiteral("varname"));
    kit::Field *value = sqlcustomvariable->findField(QStringLiteral("varvalue"));
    kit::Field *description = sqlcustomvariable->findField(QStringLiteral("description"));
    if (!name || !value || !description)
        return;
    std::vector<tcustomvariable> vars;
    for (int r = 0; r < sqlcustomvariable->displayRowCount(); ++r) {
        // A row still being inserted is not a stored variable yet; AfterPost calls this method
        // again once it is.
        if (sqlcustomvariable->isInsertRow(r))
            continue;
        vars.push_back({sqlcustomvariable->displayValue(r, name->index()).toString().trimmed(),
                        sqlcustomvariable->displayValue(r, value->index()).toDouble(),
                        sqlcustomvariable->displayValue(r, description->index()).toString()});
    }
    sampler_->setcustomvariables(vars);
}

// Refuses a variable whose name the evaluator already uses itself. The name is trimmed as in
// loadcustomvariables, so the test sees the name the evaluator will be given: " abc " is checked
// as "abc".
void trulewindowfo::customvariablebeforepost(kit::DataSet &ds)
{
    kit::Field *name = ds.findField(QStringLiteral("varname"));
    if (!name)
        return;
    const QString n = name->asString().trimmed();
    if (sampler_->isbuiltin(n)) {
        showmessagesound(getstr(QStringLiteral("str_builtinvariable")).arg(n), getcaption(QStringLiteral("cap_error")),
                         1);
        kit::abortAction();
    }
    // Done after the name check, so a refused row is not altered; null texts are stored as empty
    // ones, as in the rule rows.
    for (const char *text : {"varname", "description"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(text)); f && f->isNull())
            f->setValue(QString());
}

// Saves the window state, then releases the queries and leaves the rest to the base class. A
// failure to write the state is only logged, so it cannot keep the window from closing. An
// unfinished custom variable is discarded, not posted.
void trulewindowfo::onclose()
{
    // The state is written while the sample fields still exist (closing
    // from the button bar sends the window no close event).
    try {
        tstatfile1->writeStat();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
    for (kit::SqlQuery *q : lookupqueries_)
        q->close();
    if (sqlcustomvariable && sqlcustomvariable->editing())
        sqlcustomvariable->cancel();
    tmasterframefo::onclose();
}

// Sets the captions in the current language and can be called again at any time. Before buildpanel
// has run there is no tab widget, and just the base class's part is done.
void trulewindowfo::updatelang()
{
    tmasterframefo::updatelang();
    if (!ttabwidget1)
        return;
    wsampledata->setText(getstr(QStringLiteral("str_sampledata")));
    for (const tsamplelookup &l : ruledef_.lookups) {
        if (QLabel *lb = labels_.value(QString::fromLatin1(l.idfield)))
            lb->setText(textofkey(l.idlabel));
        if (QLabel *lb = labels_.value(QString::fromLatin1(l.namefield)))
            lb->setText(textofkey(l.namelabel));
    }
    // A fixed label wins over a label key and is shown untranslated; a field with neither gets an
    // empty caption.
    for (const tsamplefield &f : ruledef_.fields)
        if (QLabel *lb = labels_.value(QString::fromLatin1(f.name)))
            lb->setText(f.fixedlabel ? QString::fromUtf8(f.fixedlabel) : f.labelkey ? textofkey(f.labelkey) : QString());
    // Sample pages are addressed by counting, which works because buildpanel adds them first and
    // in this order. The summary and custom variable tabs are found by their widget instead, as
    // their position depends on how many pages come before them.
    int tab = 0;
    for (const tsamplepage &p : ruledef_.pages)
        ttabwidget1->setTabText(tab++, textofkey(p.titlekey));
    const char *summarykeys[] = {"str_summarypersupplier", "str_summaryperfactory", "str_summaryperbrand"};
    for (int i = 0; i < static_cast<int>(summarygrids_.size()); ++i) {
        ttabwidget1->setTabText(ttabwidget1->indexOf(summarygrids_[static_cast<size_t>(i)]),
                                getstr(QString::fromLatin1(summarykeys[i])));
        summarygrids_[static_cast<size_t>(i)]->setColumnTitle(0, getstr(QStringLiteral("str_id")));
        summarygrids_[static_cast<size_t>(i)]->setColumnTitle(1, getstr(QStringLiteral("str_salestotal")));
    }
    if (custompage_) {
        ttabwidget1->setTabText(ttabwidget1->indexOf(custompage_), getlabel(QStringLiteral("lbl_customvar")));
        customtitle_->setText(getstr(QStringLiteral("str_customvar")));
        // The titles are set only while the query is open; its AfterOpen handler calls this method
        // again, so a grid opened later gets them as well.
        if (sqlcustomvariable->active()) {
            wcustomvar->setColumnTitle(0, getstr(QStringLiteral("str_varname")));
            wcustomvar->setColumnTitle(1, getstr(QStringLiteral("str_varvalue")));
            wcustomvar->setColumnTitle(2, getstr(QStringLiteral("str_description")));
        }
    }
}
