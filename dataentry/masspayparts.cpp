#include "dataentry/masspayparts.h"

#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QGroupBox *masspaybox(QWidget *owner)
{
    auto *pay = new QGroupBox(owner);
    pay->setObjectName(QStringLiteral("gbpayment"));
    new QGridLayout(pay);
    return pay;
}

void masspayrow(QGroupBox *box, QWidget *widget, const char *name, int row)
{
    auto *grid = static_cast<QGridLayout *>(box->layout());
    auto *l = new QLabel(box);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
    widget->setObjectName(QString::fromLatin1(name));
    grid->addWidget(l, row, 0);
    grid->addWidget(widget, row, 1);
}

tmasspayparts masspaylayout(QWidget *owner, QGridLayout *top)
{
    tmasspayparts p;
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    auto button = [owner](const char *name) {
        auto *b = new QPushButton(owner);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    p.btnprocess = button("btnprocess");
    p.btnprint = button("btnprint");
    p.btnsave = button("btnsave");
    p.btncancel = button("btncancel");
    p.btncheckall = button("btncheckall");
    p.btnuncheckall = button("btnuncheckall");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {p.btnprocess, p.btnsave, p.btnprint, p.btncheckall, p.btnuncheckall, p.btncancel})
        buttons->addWidget(b);
    buttons->addStretch(1);

    p.wgrid = new QTableWidget(owner);
    p.wgrid->setObjectName(QStringLiteral("wgrid"));
    p.wgrid->setColumnCount(5);
    p.wgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *footer = new QHBoxLayout;
    p.wcount = new QLineEdit(owner);
    p.wcount->setObjectName(QStringLiteral("wcount"));
    p.wsumbalance = new QLineEdit(owner);
    p.wsumbalance->setObjectName(QStringLiteral("wsumbalance"));
    for (QLineEdit *e : {p.wcount, p.wsumbalance}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
    }
    auto *total = new QLabel(owner);
    total->setObjectName(QStringLiteral("lbltotal"));
    footer->addWidget(total);
    footer->addWidget(p.wcount);
    footer->addStretch(1);
    footer->addWidget(p.wsumbalance);

    auto *main = new QVBoxLayout(owner);
    main->addLayout(top);
    main->addLayout(buttons);
    main->addWidget(p.wgrid, 1);
    main->addLayout(footer);
    p.btnprint->setEnabled(false);
    p.btnsave->setEnabled(false);
    return p;
}

void masspaytexts(QWidget *owner, const tmasspayparts &parts)
{
    auto label = [owner](const char *name, const QString &text) {
        if (auto *l = owner->findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(text);
    };
    label("lblwpaymentid", getlabel(QStringLiteral("lbl_paymenttype")));
    label("lblwrefpayment", getlabel(QStringLiteral("lbl_paymentref")));
    label("lblwpayment", getlabel(QStringLiteral("lbl_payment")));
    label("lbltotal", getstr(QStringLiteral("str_total")));
    if (auto *box = owner->findChild<QGroupBox *>(QStringLiteral("gbpayment")))
        box->setTitle(getlabel(QStringLiteral("lbl_payment")));
    parts.btnprocess->setText(getlabel(QStringLiteral("lbl_refresh")));
    parts.btnprint->setText(getlabel(QStringLiteral("lbl_print")));
    parts.btnsave->setText(getlabel(QStringLiteral("lbl_process")));
    parts.btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    parts.btncheckall->setText(getlabel(QStringLiteral("lbl_selectall")));
    parts.btnuncheckall->setText(getlabel(QStringLiteral("lbl_unselectall")));
}

void fillchoices(QComboBox *box, kit::SqlQuery *q, const char *key, const char *shown)
{
    box->clear();
    if (!q->active())
        return;
    for (q->first(); !q->eof(); q->next())
        box->addItem(q->fieldByName(QString::fromLatin1(shown))->asString(),
                     q->fieldByName(QString::fromLatin1(key))->value());
}

void choosedata(QComboBox *box, const QVariant &value)
{
    const int i = box->findData(value.toString());
    const int j = i >= 0 ? i : box->findData(value);
    if (j >= 0)
        box->setCurrentIndex(j);
}
