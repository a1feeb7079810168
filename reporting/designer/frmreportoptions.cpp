#include "reporting/designer/frmreportoptions.h"

#include "reporting/rules/kelvoengtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelvo {

tfrmreportoptionsfo::tfrmreportoptionsfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmreportoptionsfo"));
    setFixedSize(332, 227);
    auto *l = new QVBoxLayout(this);
    ttabwidget1 = new QTabWidget(this);
    auto *page = new QWidget;
    auto *f = new QFormLayout(page);
    cshowgrid = new QCheckBox(page);
    csnap = new QCheckBox(page);
    auto spin = [page] {
        auto *s = new QDoubleSpinBox(page);
        s->setRange(2, 30);
        s->setSingleStep(1);
        s->setDecimals(0);
        s->setValue(10);
        return s;
    };
    cgridx = spin();
    cgridy = spin();
    cunits = new QComboBox(page);
    cunits->addItems({QStringLiteral("mm"), QStringLiteral("inch")});
    f->addRow(cshowgrid);
    f->addRow(csnap);
    f->addRow(rules::engtext(271), cgridx);
    f->addRow(rules::engtext(272), cgridy);
    f->addRow(rules::engtext(273), cunits);
    ttabwidget1->addTab(page, rules::engtext(268));
    l->addWidget(ttabwidget1);
    auto *b = new QHBoxLayout;
    b->addStretch();
    btnok = new QPushButton(rules::engtext(174), this);
    btncancel = new QPushButton(rules::engtext(175), this);
    btnok->setDefault(true);
    b->addWidget(btnok);
    b->addWidget(btncancel);
    l->addLayout(b);
    cshowgrid->setText(rules::engtext(269));
    csnap->setText(rules::engtext(270));
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace kelvo
