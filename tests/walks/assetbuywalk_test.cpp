// An asset bought in the fixed asset register's purchase dialog by a clerk
// made by the users window, typed box after box:
// - the dialog starts at his own division and departement, bought today,
//   active, booked at the company's working date; an id already in the
//   register is refused;
// - the useful life gives the rate and the rate the life as the group's
//   method says (straight line 100 / life; declining balance twice 1 /
//   life, and the life back from the rate the same way: 0.4 is five
//   years; sum of the years' digits no rate at all); the cost gives the booked value and no salvage; a booked
//   value above the cost falls back to it; an account not found is told;
// - the save refuses a depreciable asset without a life, without a rate
//   where the method has one, or with a salvage above its cost, naming
//   the field; another group chosen
//   in the dialog is only the asset's group, the rules and the asset
//   account staying those of the group it was opened on;
// - saved: the asset, its purchase record and the two journal lines at
//   the booked value.
#include "app/langtexts.h"
#include "finance/frmfixedasset.h"
#include "kit/widgets/dateedit.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AssetBuyWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("insert into fixedassetgroup (id,name,description,depreciationmethod,fixedassetacc,depreciationacc,"
             "expenseacc,gainlostacc) values ('STRAIGHT','Vehicles','',1,'15.001','16.001','53.001','42.005'),"
             "('DECLINE','Computers','',3,'15.002','16.002','53.001','42.005'),"
             "('DIGITS','Tools','',2,'15.002','16.002','53.001','42.005')");
        exec("insert into fixedasset (id,name,description,fagroup,division,departement,acquisitiondate,cost,"
             "usefullife,depreciationrate,salvagevalue,currentvalue,active,usercreate,useredit) values ('FA-OLD',"
             "'Old van','','STRAIGHT','HO','WH','2025-01-01',1000,5,20,0,1000,1,'x','')");
        exec("update company set currentdate='2026-05-20'");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    template <class T> static T *box(QWidget &d, const char *name)
    {
        T *b = d.findChild<T *>(Q(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    static QPushButton *button(QWidget &d, const char *label)
    {
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q(label)))
                return b;
        ADD_FAILURE() << label;
        return nullptr;
    }
    // The register's group clicked, then its purchase button: `act` runs
    // in the dialog once it is up; the dialog is closed when `act` left it
    // open.
    void purchase(tfrmfixedassetfo *w, const char *group, const std::function<void(QDialog &)> &act)
    {
        ASSERT_TRUE(clickrow(w->gridgroup, Q(group))) << s(gridrows(w->gridgroup));
        QTest::qWait(700); // its assets follow after half a second
        QApplication::processEvents();
        bool shown = false;
        onmodal([&](QWidget &d) {
            if (d.objectName() != QLatin1String("frmaddassetfo"))
                return false;
            shown = true;
            act(static_cast<QDialog &>(d));
            if (d.isVisible())
                static_cast<QDialog &>(d).reject();
            return true;
        });
        click(w->btnadd);
        EXPECT_TRUE(shown) << "no purchase dialog";
    }
    std::string said() const { return s(messages.join(u'|')); }
    QString clerk;
};

TEST_F(AssetBuyWalk, ThePurchaseDialogWorksOutTheRateAndLifeAndBooksTheAssetAtItsValue)
{
    start();
    clerk = QStringLiteral("abw") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, QStringLiteral("assets 9"),
                           {{Q("003002"), Q("BR")}, {Q("004002"), Q("BRS")}, {Q("001003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, QStringLiteral("assets 9"))) << said();
    auto *w = openmenu<tfrmfixedassetfo>("accounting|mnufa|mnufalist");
    ASSERT_NE(w, nullptr) << said();

    // a computer (declining balance): the rate from the life and back
    std::string rates;
    purchase(w, "Computers", [&](QDialog &d) {
        auto *life = box<QDoubleSpinBox>(d, "wusefullife");
        auto *rate = box<QDoubleSpinBox>(d, "wrate");
        typetab(&d, life, "5");
        rates += s(rate->text());
        typetab(&d, rate, "0.4");
        rates += " " + s(life->text());
        // sold for what the shop never booked: the dialog closes unsaved
    });
    EXPECT_EQ(rates, "0.4000 5.00");

    // tools (sum of the years' digits): no rate, and none asked for
    purchase(w, "Tools", [&](QDialog &d) {
        typetab(&d, box<QLineEdit>(d, "wdetid"), "FA-T1");
        typetab(&d, box<QLineEdit>(d, "wdetname"), "Drill");
        typetab(&d, box<QDoubleSpinBox>(d, "wcost"), "900");
        typetab(&d, box<QDoubleSpinBox>(d, "wusefullife"), "3");
        EXPECT_EQ(s(box<QDoubleSpinBox>(d, "wrate")->text()), "0.0000");
        typetab(&d, box<QLineEdit>(d, "waccount"), "11.001");
        messages.clear();
        click(button(d, "lbl_save"));
        EXPECT_FALSE(d.isVisible()) << said();
    });
    EXPECT_EQ(value("select concat_ws('/',fagroup,0e0+usefullife,0e0+depreciationrate) from fixedasset where "
                    "id='FA-T1'"),
              "DIGITS/3/0");

    // a van (straight line), typed by the clerk
    purchase(w, "Vehicles", [&](QDialog &d) {
        auto *division = box<QComboBox>(d, "wdivision");
        auto *departement = box<QComboBox>(d, "wdepartment");
        EXPECT_EQ(s(division->currentData().toString()), "BR");
        EXPECT_EQ(s(departement->currentData().toString()), "BRS");
        EXPECT_EQ(box<kit::DateEdit>(d, "wacqdate")->date(), QDate::currentDate());
        EXPECT_EQ(box<kit::DateEdit>(d, "wdate")->date(), QDate(2026, 5, 20));
        EXPECT_TRUE(d.findChild<QCheckBox *>()->isChecked());
        EXPECT_EQ(s(box<QComboBox>(d, "wlistgroup")->currentData().toString()), "STRAIGHT");

        auto *id = box<QLineEdit>(d, "wdetid");
        messages.clear();
        typetab(&d, id, "FA-OLD");
        EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_duplicatekey")))) << said();
        EXPECT_EQ(s(id->text()), "");
        typetab(&d, id, "FA-7");
        typetab(&d, box<QLineEdit>(d, "wdetname"), "Delivery van");
        typedate(&d, box<kit::DateEdit>(d, "wacqdate"), QDate(2026, 5, 2));
        auto *cost = box<QDoubleSpinBox>(d, "wcost");
        auto *life = box<QDoubleSpinBox>(d, "wusefullife");
        auto *rate = box<QDoubleSpinBox>(d, "wrate");
        auto *salvage = box<QDoubleSpinBox>(d, "wsalvage");
        auto *booked = box<QDoubleSpinBox>(d, "wcurrent");
        typetab(&d, salvage, "700");
        typetab(&d, cost, "12000");
        EXPECT_EQ(salvage->value(), 0) << "the cost leaves a depreciable asset no salvage";
        EXPECT_EQ(booked->value(), 12000);
        typetab(&d, booked, "13000");
        EXPECT_EQ(booked->value(), 12000) << "no more than the cost";
        typetab(&d, booked, "11000");
        typetab(&d, life, "5");
        EXPECT_EQ(rate->value(), 20);
        typetab(&d, rate, "25");
        EXPECT_EQ(life->value(), 4);

        // no life, then no rate: each refused, the focus in its box
        auto *save = button(d, "lbl_save");
        typetab(&d, life, "0");
        EXPECT_EQ(rate->value(), 0);
        messages.clear();
        click(save);
        EXPECT_EQ(said(), s(getstr(Q("str_notzero"))));
        EXPECT_TRUE(life->hasFocus() || life->isAncestorOf(QApplication::focusWidget()));
        typetab(&d, life, "4");
        typetab(&d, rate, "0");
        EXPECT_EQ(life->value(), 4) << "a rate of nought leaves the life";
        messages.clear();
        click(save);
        EXPECT_EQ(said(), s(getstr(Q("str_notzero"))));
        EXPECT_TRUE(rate->hasFocus() || rate->isAncestorOf(QApplication::focusWidget()));
        typetab(&d, rate, "25");
        // a salvage above the cost: refused the same way
        typetab(&d, salvage, "12500");
        messages.clear();
        click(save);
        EXPECT_EQ(said(), s(getstr(Q("str_notzero"))));
        EXPECT_TRUE(salvage->hasFocus() || salvage->isAncestorOf(QApplication::focusWidget()));
        typetab(&d, salvage, "0");

        // the counter account: one not found is told, the name cleared
        auto *account = box<QLineEdit>(d, "waccount");
        messages.clear();
        typetab(&d, account, "99.999");
        EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_notfound")))) << said();
        typetab(&d, account, "11.001");
        QStringList names;
        for (QLabel *l : d.findChildren<QLabel *>())
            names << l->text();
        EXPECT_TRUE(names.contains(Q("Cash"))) << s(names.join(u'|'));
        // the asset filed under computers: the van's own rules stay
        pickentry(&d, "wlistgroup", "Computers");
        typetab(&d, rate, "25");
        EXPECT_EQ(life->value(), 4) << "straight line still: 100 / 25";
        const std::string jtid = s(box<QLineEdit>(d, "wjtid")->text());
        EXPECT_FALSE(jtid.empty());
        messages.clear();
        click(save);
        EXPECT_FALSE(d.isVisible()) << said();

        const std::string c = s(clerk);
        EXPECT_EQ(value("select concat_ws('/',name,fagroup,division,departement,date(acquisitiondate),0e0+cost,"
                        "0e0+usefullife,0e0+depreciationrate,0e0+salvagevalue,0e0+currentvalue,active,usercreate) "
                        "from fixedasset where id='FA-7'"),
                  "Delivery van/DECLINE/BR/BRS/2026-05-02/12000/4/25/0/11000/1/" + c);
        EXPECT_EQ(value("select group_concat(concat_ws('/',date(transdate),0e0+debit,0e0+credit,accountid,journalid,"
                        "usercreate)) from depreciationrecords where id='FA-7'"),
                  "2026-05-20/11000/0/11.001/" + jtid + "/" + c);
        // the van's group's asset account, not the computers'
        const std::string bought = s(getstr(Q("str_purchase"))) + " Delivery van";
        EXPECT_EQ(value("select group_concat(concat_ws('/',accountid,0e0+debit,0e0+credit,division,memo,"
                        "date(jtdate)) order by debit desc) from journaltrans where jtid='" + jtid + "'"),
                  "15.001/11000/0/BR/" + bought + "/2026-05-20,11.001/0/11000/BR/" + bought + "/2026-05-20");
    });
}

} // namespace
