/*
 * Takes a division and two dates from the window and posts the sales found for them. A run passes
 * through fixed stages: the dates are committed, the range is tested, the stock is checked, the
 * sales are listed, and then they are posted one by one. Each stage can end the run before the
 * next begins, so nothing is posted until the stock check has passed. The results stay in `check_`
 * and `last_`, from which the closing message is made. The posting reports back through a callback
 * that moves the labels and the progress bar.
 */
#include "pos/frmpostingpos.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/engine/idlist.h"
#include "inventory/frminventoryadjust.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

kit::DateEdit *rundateedit(QWidget *parent, const char *name)
{
    auto *e = new kit::DateEdit(QDate::currentDate(), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QProgressBar *runprogressbar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("tprogressbar1"));
    // The bar counts in percent, so a run has to scale its position to 0..100 itself.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}

// The window tells what happened at the end of the run.
tsalescontext postingcontext()
{
    tsalescontext c;
    // Assigns just the base part from the document windows' context; the fields tsalescontext adds
    // keep their defaults until they are set below.
    static_cast<tdoccontext &>(c) = tdocframefo::doccontext(false);
    // With these callbacks null a long run is not stopped by a question or a message for a single
    // sale; the reasons are gathered in the result instead.
    c.ask = nullptr;
    c.tell = nullptr;
    c.notify = nullptr;
    if (frmoptionsfo)
        c.defcurrency = frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString();
    return c;
}

// Builds the text from the result alone, and the caller's `text` turns keys into words, so no
// window is needed. With 3 of 5 sales posted the first line ends in "3/5". The heading for
// unposted sales appears if one failed or was skipped, and a lost connection adds its line at the
// end.
QString postingsummary(const tpostingresult &r, const std::function<QString(const QString &)> &text)
{
    QStringList lines;
    lines << text(QStringLiteral("str_postingdone")) + u' ' + QString::number(r.posted.size()) + u'/' +
                 QString::number(r.total);
    if (!r.failed.empty() || !r.skipped.isEmpty())
        lines << text(QStringLiteral("str_notposted"));
    for (const tpostfailure &f : r.failed) {
        QStringList why;
        // A failure can carry several keys; their texts are joined by spaces into one line,
        // followed by the detail.
        for (const QString &k : f.keys)
            why << text(k);
        lines << f.salesid + QStringLiteral(": ") + why.join(u' ') + u' ' + f.detail;
    }
    for (const QString &id : r.skipped)
        lines << id + QStringLiteral(": ") + text(QStringLiteral("str_alreadyposted"));
    if (r.connectionlost)
        lines << text(QStringLiteral("str_postingstopped"));
    return lines.join(u'\n');
}

tfrmpostingposfo::tfrmpostingposfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmpostingposfo"));
    setcaptionkey(QStringLiteral("cap_postingpos"));
    auto *form = new QFormLayout;
    wdate1 = rundateedit(this, "wdate1");
    wdate2 = rundateedit(this, "wdate2");
    wdivision = new QComboBox(this);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setEditable(false); // select only
    lbldate1 = new QLabel(this);
    lbldate2 = new QLabel(this);
    lbldivision = new QLabel(this);
    form->addRow(lbldate1, wdate1);
    form->addRow(lbldate2, wdate2);
    form->addRow(lbldivision, wdivision);
    tlabel2 = new QLabel(this);
    tlabel2->setObjectName(QStringLiteral("tlabel2"));
    tlabel1 = new QLabel(this);
    tlabel1->setObjectName(QStringLiteral("tlabel1"));
    tprogressbar1 = runprogressbar(this);
    btnprocess = new QPushButton(this);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    btnclose = new QPushButton(this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    bindactionbutton(btnprocess, QStringLiteral("actprocess"));
    bindactionbutton(btnclose, QStringLiteral("actclose"));
    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });
    connect(btnclose, &QPushButton::clicked, this, [this] { btnclose_onexecute(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnprocess);
    buttons->addWidget(btnclose);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(tlabel2);
    lay->addWidget(tlabel1);
    lay->addWidget(tprogressbar1);
    lay->addStretch(1);
    lay->addLayout(buttons);
    resize(420, 260);
    // The labels and buttons must exist before their texts are set, and the division box before it
    // is filled, so these two calls end the constructor.
    updatelang();
    frmpostingposfo_onloaded();
}

tfrmpostingposfo::~tfrmpostingposfo() = default;

void tfrmpostingposfo::updatelang()
{
    tdockform::updatelang();
    lbldate1->setText(getlabel(QStringLiteral("lbl_fromdate")));
    lbldate2->setText(getlabel(QStringLiteral("lbl_todate")));
    lbldivision->setText(getlabel(QStringLiteral("lbl_division")));
    btnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

// The divisions the user may use (right "003001"), the default one
// (right "003002") chosen, the box locked with right "003003".
void tfrmpostingposfo::frmpostingposfo_onloaded()
{
    // Without options or a connection the box stays empty, and a run would then carry an empty
    // division into the range test.
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    QVariantMap binds;
    // Groups are left out, so the box offers divisions proper.
    QString sql = QStringLiteral("select id,description from division where isgroup=0");
    const QString allowed = frmoptionsfo->getuserconfig(QStringLiteral("003001")).toString().trimmed();
    // An empty right adds no condition and every non-group division is listed. Otherwise the ids
    // restrict the list, and the values collected in `binds` must be set on the query before it
    // opens.
    if (!allowed.isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pdiv"), binds);
    kit::SqlQuery q(QStringLiteral("sqldivision"), &frmoptionsfo->wmysql);
    q.setSql(sql + QStringLiteral(" order by id"));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // The description is what the user sees; the id travels as item data, and both the default
    // below and the run's range work with that id.
    for (q.first(); !q.eof(); q.next())
        wdivision->addItem(q.fieldByName(QStringLiteral("description"))->asString(),
                           q.fieldByName(QStringLiteral("id"))->asString());
    // A default outside the allowed list is not found (-1), and the box then stays on its first
    // entry.
    const int preset = wdivision->findData(frmoptionsfo->getuserconfig(QStringLiteral("003002")).toString());
    if (preset >= 0)
        wdivision->setCurrentIndex(preset);
    // This comes after the default is chosen, because a locked box keeps whatever is selected at
    // this point.
    if (frmoptionsfo->userright(QStringLiteral("003003"))) {
        wdivision->setEnabled(false);
        wdivision->setFocusPolicy(Qt::NoFocus);
    }
}

// A `tell` callback takes the place of the message box, so a run can end without waiting for a
// user.
void tfrmpostingposfo::say(const QString &text)
{
    if (tell)
        tell(text);
    else
        showmessagesound(text, {}, 1);
}

bool tfrmpostingposfo::btnprocess_onexecute()
{
    if (!frmoptionsfo)
        return false;
    kit::tmysqlconnection &conn = frmoptionsfo->wmysql;
    // The dates being typed are the run's (a refused one runs nothing).
    if (!wdate1->commit() || !wdate2->commit())
        return false;
    // The context is made anew for each run, so a change of rights or units since the window
    // opened is taken in.
    const tsalescontext ctx = postingcontext();
    const tpostingrange range{wdate1->date(), wdate2->date(), wdivision->currentData().toString()};
    // The answer is a text key, and an empty one means the range may run.
    const QString refusal = postingrangerefusal(range, ctx.right, true);
    if (!refusal.isEmpty()) {
        // The blank-field text needs the field's label in front of it; the other refusals are
        // followed by the division's id.
        say(refusal == QLatin1String("str_notblank") ? getlabel(QStringLiteral("lbl_division")) + getstr(refusal)
                                                     : getstr(refusal) + u' ' + range.division);
        return false;
    }
    // Cleared before the stock check, so a run refused there does not leave the result of an
    // earlier run in lastresult().
    last_ = {};
    tprogressbar1->setValue(0);
    check_ = checkpostingstock(conn, range, ctx.units, ctx.salesordertoinventory, ctx.protectbeforepurchase);
    if (!check_.ok()) {
        // nothing is posted; what is short is counted into a stock
        // adjustment dated before the sales, for the user to save and post.
        // A count holds what is there at the adjustment's moment, so a run
        // made again before that adjustment is saved puts its count in place
        // of the one an earlier run prepared, never on top of it (each
        // product and departement comes once in a run, its units, serial
        // numbers and package components already summed).
        for (const tshortstock &s : check_.shortages)
            feedinventoryadjust(range.division, s.departement, s.productid, s.defunit, s.counted, check_.adjustat,
                                true);
        say(getstr(QStringLiteral("str_posposting1")) + u'\n' + getstr(QStringLiteral("str_posposting2")) + u'\n' +
            getstr(QStringLiteral("str_posposting3")));
        return false;
    }
    const QStringList ids = postingsales(conn, range, true);
    tlabel2->setText(getlabel(QStringLiteral("lbl_postingtotal")) + u' ' + QString::number(ids.size()));
    if (ids.isEmpty()) {
        say(getstr(QStringLiteral("str_nosalestopost")));
        return false;
    }
    // The callback runs in the middle of the posting, on the window's own thread. `ids` is not
    // empty here, so the division by `count` is sound; index 1 of 3 gives 33, the fraction being
    // cut off.
    last_ = postsales(&conn, frmoptionsfo->wtrans, ctx, ids, true, [this](const QString &id, int index, int count) {
        tlabel1->setText(getlabel(QStringLiteral("lbl_postingsale")) + u' ' + id);
        tprogressbar1->setValue(index * 100 / count);
        // The event loop does not turn during the run, so a normal update would show only at its
        // end; repaint draws at once.
        tlabel1->repaint();
        tprogressbar1->repaint();
    });
    // A full bar means the run is over, not that every sale was posted; the summary tells the two
    // apart.
    tprogressbar1->setValue(100);
    say(postingsummary(last_, [](const QString &key) { return getstr(key); }));
    // True even when some sales failed or were skipped; a caller that needs to know looks at
    // lastresult().
    return true;
}

void tfrmpostingposfo::btnclose_onexecute() { close(); }
