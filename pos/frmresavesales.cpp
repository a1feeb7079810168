/*
 * Posts the point-of-sale sales of a range of dates again and shows how far the run has come. The
 * constructor builds the form and ties both buttons to their handlers; btnprocess_onexecute() then
 * checks the dates, may first clear the stock ledger's empty marks, collects the ids and hands
 * them to postsales(). The result stays in last_, where lastresult() reads it, and say() carries
 * the messages. Connection and transaction are those of frmoptionsfo, so nothing runs without it.
 */
#include "pos/frmresavesales.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dateedit.h"
#include "pos/frmpostingpos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

tfrmresavesalesfo::tfrmresavesalesfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmresavesalesfo"));
    setcaptionkey(QStringLiteral("cap_resavesales"));
    tgroupbox1 = new QGroupBox(this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *form = new QFormLayout(tgroupbox1);
    wdate1 = rundateedit(tgroupbox1, "wdate1");
    wdate2 = rundateedit(tgroupbox1, "wdate2");
    lbldate1 = new QLabel(tgroupbox1);
    lbldate2 = new QLabel(tgroupbox1);
    form->addRow(lbldate1, wdate1);
    form->addRow(lbldate2, wdate2);
    wrecalc = new QCheckBox(tgroupbox1);
    wrecalc->setObjectName(QStringLiteral("wrecalc"));
    form->addRow(wrecalc);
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
    lay->addWidget(tgroupbox1);
    lay->addWidget(tlabel1);
    lay->addWidget(tprogressbar1);
    lay->addStretch(1);
    lay->addLayout(buttons);
    resize(400, 240);
    updatelang();
}

tfrmresavesalesfo::~tfrmresavesalesfo() = default;

void tfrmresavesalesfo::updatelang()
{
    tdockform::updatelang();
    tgroupbox1->setTitle(getlabel(QStringLiteral("lbl_options")));
    lbldate1->setText(getlabel(QStringLiteral("lbl_fromdate")));
    lbldate2->setText(getlabel(QStringLiteral("lbl_todate")));
    wrecalc->setText(getlabel(QStringLiteral("lbl_recalcinventory")));
    btnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

void tfrmresavesalesfo::say(const QString &text)
{
    if (tell)
        tell(text);
    else
        showmessagesound(text, {}, 1);
}

// True means that the run took place, even if sales in it failed; these are found in last_. False
// means that nothing was posted: no options form, a refused date or range, a failed clearing of
// the marks, or no sale in the range.
bool tfrmresavesalesfo::btnprocess_onexecute()
{
    if (!frmoptionsfo)
        return false;
    kit::tmysqlconnection &conn = frmoptionsfo->wmysql;
    // The dates being typed are the run's (a refused one runs nothing).
    if (!wdate1->commit() || !wdate2->commit())
        return false;
    const tsalescontext ctx = postingcontext();
    const tpostingrange range{wdate1->date(), wdate2->date(), QString()};
    // a range that ends before it starts is told, as the posting window
    // tells it, rather than running nothing without a word
    const QString refusal = postingrangerefusal(range, ctx.right, false);
    if (!refusal.isEmpty()) {
        say(getstr(refusal));
        return false;
    }
    // Reset after the date checks, so a refused range leaves the result of the previous run
    // readable, while an empty range or a failed clearing leaves an empty result.
    last_ = {};
    if (wrecalc->isChecked()) {
        // every movement counts in the lot balances again
        try {
            // The marks are cleared and committed by themselves before the first sale is posted.
            // If that fails, the run stops here and no sale is touched; once it is committed, a
            // sale that fails later doesn't bring the marks back.
            kit::SaveGuard guard(*frmoptionsfo->wtrans);
            tstockledger(conn).clearemptymarks();
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            say(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + QString::fromUtf8(e.what()));
            return false;
        }
    }
    const QStringList ids = postingsales(conn, range, false);
    if (ids.isEmpty())
        return false; // nothing in the range: nothing to tell
    tprogressbar1->setValue(0);
    last_ = postsales(&conn, frmoptionsfo->wtrans, ctx, ids, false, [this](const QString &id, int index, int count) {
        tlabel1->setText(getlabel(QStringLiteral("lbl_resaving")) + u' ' + id);
        // Whole-number percent: index 3 of 8 gives 300 / 8 = 37. The count can't be zero, because
        // an empty id list has already returned.
        tprogressbar1->setValue(index * 100 / count);
        // The run keeps the event loop busy, so a plain update() would show nothing until the end;
        // repaint() draws at once.
        tlabel1->repaint();
        tprogressbar1->repaint();
    });
    tprogressbar1->setValue(100);
    if (!last_.failed.empty() || last_.connectionlost)
        say(postingsummary(last_, [](const QString &key) { return getstr(key); }));
    return true;
}

void tfrmresavesalesfo::btnclose_onexecute() { close(); }
