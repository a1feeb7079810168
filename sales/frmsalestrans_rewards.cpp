// The sales window's reward page: the reward grid with its cell rules, the
// points of the document, the recalculation (leaving the line grid, a line
// deleted, Ctrl+2 on the page, its button, the save), what leaving the
// grid does with the reward line being entered, and the reward product's
// picture while the grid has the focus.
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Whether `w` is `area` or lies inside it, also in a popup of one of its
// editors (a drop-down list is a window of its own).
bool within(QWidget *w, QWidget *area)
{
    for (; w; w = w->parentWidget())
        if (w == area)
            return true;
    return false;
}

// Letters do not get into the points box; whatever else is typed (a number
// below nought, one too large, nothing) is judged when the box is left.
class tpointsvalidator : public QDoubleValidator {
public:
    using QDoubleValidator::QDoubleValidator;
    State validate(QString &input, int &pos) const override
    {
        return QDoubleValidator::validate(input, pos) == Invalid ? Invalid : Acceptable;
    }
};

} // namespace

void tfrmsalestransfo::bindrewards()
{
    using K = kit::GridColumnKind;
    kit::SqlQuery *r = module_->sqlRewardDetail;
    sqlunits2_ = new kit::DataSet(QStringLiteral("sqlunits2"), this);
    sqlunits2_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits2_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits2_->open();
    struct tcolumn {
        const char *field, *title;
        K kind;
        kit::DataSet *lookup;
        bool serial; // shown only where the company keeps serial numbers
    };
    const tcolumn columns[] = {
        {"departement", "str_departement", K::Lookup, module_->sqldepartement, false},
        {"productid", "str_id", K::Button, nullptr, false},
        {"productname", "str_name", K::Text, nullptr, false},
        {"snproduct", "str_serialnumber", K::Text, nullptr, true},
        {"expireddate", "str_expireddate", K::Date, nullptr, true},
        {"salesqty", "str_quantity", K::Real, nullptr, false},
        {"unit", "str_unit", K::Lookup, sqlunits2_, false},
        {"price", "str_price", K::Real, nullptr, false},
        {"grossamount", "str_gross", K::Real, nullptr, false},
        {"taxid", "str_tax", K::Lookup, module_->sqltaxes, false},
        {"salestax", "str_tax", K::Real, nullptr, false},
        {"netamount", "str_net", K::Real, nullptr, false},
    };
    std::vector<kit::GridColumn> cols;
    for (const tcolumn &t : columns) {
        kit::GridColumn c;
        c.field = L(t.field);
        c.kind = t.kind;
        c.lookup = t.lookup;
        if (c.field == QLatin1String("taxid"))
            c.showlookuptext = true;
        if (c.field == QLatin1String("unit"))
            c.onbeforedropdown = [this] { fillunits(sqlunits2_, module_->sqlfindproduct2); };
        if (c.field == QLatin1String("productid")) {
            c.returnpicks = true;
            c.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        }
        cols.push_back(std::move(c));
    }
    wgridreward->setDataSet(r, std::move(cols));
    wgridreward->setReturnMovesNext(true);
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c) {
        const tcolumn &t = columns[c];
        wgridreward->setColumnHeader(c, getstr(L(t.title)) + (t.kind == K::Lookup && t.lookup == module_->sqltaxes
                                                                  ? QStringLiteral(" (%)")
                                                                  : QString()));
        if (t.serial)
            wgridreward->setColumnHidden(c, !module_->context().usesnproduct);
    }

    // The page: the grid, the points under it.
    if (int page = ttabwidget1->indexOf(wgridreward); page >= 0) {
        const QString title = ttabwidget1->tabText(page);
        auto *box = new QWidget(ttabwidget1);
        box->setObjectName(QStringLiteral("wreward"));
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        ttabwidget1->removeTab(page);
        v->addWidget(wgridreward, 1);
        wgridreward->show(); // the tab had hidden it
        auto *row = new QHBoxLayout;
        auto edit = [box, row](const char *labelname, const char *name, bool editable) {
            auto *l = new QLabel(box);
            l->setObjectName(L(labelname));
            auto *e = new QLineEdit(box);
            e->setObjectName(L(name));
            e->setAlignment(Qt::AlignRight);
            e->setReadOnly(!editable);
            if (!editable)
                e->setFocusPolicy(Qt::NoFocus);
            row->addWidget(l);
            row->addWidget(e);
            return e;
        };
        wamtpointbefore = edit("lblpointbefore", "wamtpointbefore", false);
        wsalespoint = edit("lblsalespoint", "wsalespoint", true);
        wsalespoint->setValidator(new tpointsvalidator(wsalespoint));
        wamtallpoint = edit("lblamtallpoint", "wamtallpoint", false);
        btnrecalc = new QPushButton(box);
        btnrecalc->setObjectName(QStringLiteral("btnrecalc"));
        row->addWidget(btnrecalc);
        row->addStretch(1);
        v->addLayout(row);
        ttabwidget1->insertTab(page, box, title);
        connect(btnrecalc, &QPushButton::clicked, this, [this] {
            if (calcreward)
                calcreward(*this);
        });
        connect(wsalespoint, &QLineEdit::editingFinished, this, [this] {
            if (wsalespoint->isReadOnly() || !module_->sqlsales->active() || !module_->sqlsales->editing())
                return;
            // points are earned, never taken: a number below nought, as
            // what is no number, is refused and the points held shown again
            bool ok = false;
            const double points = QLocale().toDouble(wsalespoint->text(), &ok);
            if (!ok || points < 0 || !std::isfinite(points))
                message(getstr(ok && points < 0 ? QStringLiteral("str_pointnegative")
                                                : QStringLiteral("str_invalidnumber")));
            else
                module_->enterpoints(points);
            showpoints();
        });
    }

    calcreward = [](tfrmsalestransfo &w) {
        const int before = w.module().sqlRewardDetail->active() ? w.module().sqlRewardDetail->recordCount() : 0;
        const bool any = w.module().calcreward();
        w.showtotals();
        w.showpoints();
        // new reward goods are shown, unless the user is on another page
        if (any && w.module().sqlRewardDetail->recordCount() != before && w.ttabwidget1->currentIndex() == 0)
            w.ttabwidget1->setCurrentIndex(1);
    };

    r->AfterInsert = [this](kit::DataSet &) { module_->newreward(); };
    auto posted = r->AfterPost, deleted = r->AfterDelete;
    r->AfterPost = [this, posted](kit::DataSet &ds) {
        if (posted)
            posted(ds);
        showtotals();
    };
    r->AfterDelete = [this, deleted](kit::DataSet &ds) {
        if (deleted)
            deleted(ds);
        showtotals();
    };
    r->AfterOpen = [this](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        for (const char *ro : {"productname", "expireddate", "grossamount", "netamount"})
            if (kit::Field *f = on(ro))
                f->setReadOnly(true);
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                if (code.isEmpty())
                    return;
                if (module_->checkrewardproduct(code) != tentry::ok) {
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this](kit::Field &fl) {
                const QString code = fl.asString();
                if (module_->enterrewardproduct(code) == tentry::notfound)
                    message(code + getstr(QStringLiteral("str_notfound")));
            };
        }
        // a reward line's quantity keeps within the stock at its place
        auto limit = [this] {
            if (module_->limitrewardstock() && !module_->message().isEmpty())
                message(getstr(module_->message()));
        };
        if (kit::Field *f = on("salesqty"))
            f->ondataentered = [this, limit](kit::Field &fl) {
                module_->enterrewardqty(fl.asFloat());
                limit();
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this, limit](kit::Field &fl) {
                module_->enterrewardunit(fl.asString());
                limit();
            };
        if (kit::Field *f = on("departement"))
            f->ondataentered = [this](kit::Field &) {
                if (module_->enterrewarddepartement() && !module_->message().isEmpty())
                    message(getstr(module_->message()));
            };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this, limit](kit::Field &fl) {
                module_->enterrewardsn(fl.asString());
                limit();
            };
        if (kit::Field *f = on("price"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardprice(fl.asFloat()); };
        if (kit::Field *f = on("taxid"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtaxid(fl.asInteger()); };
        if (kit::Field *f = on("salestax"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtax(fl.asFloat()); };
        module_->getsummary();
        showtotals();
        showpoints();
    };
    // Scrolling loads the line's product, place and serials; not while the
    // save goes through the lines.
    r->AfterScroll = [this](kit::DataSet &) {
        if (!saving())
            module_->rewardscrolled();
    };
    module_->sqlpoint->AfterOpen = [this](kit::DataSet &) { showpoints(); };

    // A line deleted, and the line grid left, reckon the rewards again.
    kit::SqlQuery *d = module_->sqlsalesdetail;
    auto linedeleted = d->AfterDelete;
    d->AfterDelete = [this, linedeleted](kit::DataSet &ds) {
        if (linedeleted)
            linedeleted(ds);
        if (calcreward && module_->sqlsales->active() && module_->sqlsales->editing())
            calcreward(*this);
    };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!within(now, this))
            return; // a message, a dialog or a drop-down list on top
        if (within(old, wgrid) && !within(now, wgrid))
            wgrid_onexit();
        if (within(old, wgridreward) && !within(now, wgridreward))
            wgridreward_onexit();
        if (!within(old, wgridreward) && within(now, wgridreward))
            wgridreward_onenter();
    });
}

void tfrmsalestransfo::wgrid_onexit()
{
    // The line being entered is posted when it names a product and a
    // quantity, else dropped; then the rewards follow the lines.
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (!module_->sqlsales->active() || !module_->sqlsales->editing())
        return;
    if (d->active() && d->editing()) {
        const bool keep = !d->fieldByName(QStringLiteral("productid"))->asString().isEmpty() &&
                          d->fieldByName(QStringLiteral("salesqty"))->asFloat() > 0;
        if (!keep)
            d->cancel();
        else if (!module_->postline() && !module_->message().isEmpty())
            message(getstr(module_->message()));
    }
    if (calcreward)
        calcreward(*this);
    showtotals();
}

void tfrmsalestransfo::wgridreward_onenter()
{
    wgridreward->focusFirstColumn(false);
    // The reward product's picture while the grid has the focus.
    if (wpicture && !rewardpicture_) {
        rewardpicture_ = true;
        picturebefore_ = wpicture->link().dataSet();
        wpicture->setField(module_->sqlfindproduct2, QStringLiteral("image"));
    }
}

void tfrmsalestransfo::wgridreward_onexit()
{
    if (wpicture && rewardpicture_) {
        rewardpicture_ = false;
        wpicture->setField(picturebefore_, QStringLiteral("image"));
    }
    kit::SqlQuery *r = module_->sqlRewardDetail;
    if (!r->active() || !r->editing())
        return;
    const bool keep = !r->fieldByName(QStringLiteral("productid"))->asString().isEmpty() &&
                      r->fieldByName(QStringLiteral("salesqty"))->asFloat() > 0;
    if (!keep || !module_->postreward()) {
        if (r->editing())
            r->cancel();
    }
    showtotals();
}

void tfrmsalestransfo::showpoints()
{
    if (!wsalespoint)
        return;
    // a new document, not posted yet, has its customer's balance too
    kit::SqlQuery *h = module_->sqlsales;
    const bool shown = h->active() && (h->editing() || !h->isEmpty()) &&
                       !h->fieldByName(QStringLiteral("customerid"))->asString().isEmpty();
    const double before = shown ? module_->pointbefore() : 0;
    const double points = module_->points();
    wamtpointbefore->setText(displayreal(before));
    wsalespoint->setText(QLocale().toString(points, 'f', 2));
    // the sum as it stands: the points typed are never below nought, and a
    // balance before is only below nought where redemptions took more
    wamtallpoint->setText(displayreal(before + points));
    wsalespoint->setReadOnly(!(module_->sqlsales->active() && module_->sqlsales->editing()));
}
