#pragma once
// The cashier window walked through the whole program by a cashier of its
// own: made as the users window saves one, with the rights a case gives,
// logged in through the program's login, the till opened from the sales
// menu and worked by its keys; its payment (F11), product input (F8) and
// general data (F9) dialogs shown by their keys and typed into; the
// posting run from its menu; what a sale wrote read back from the journal
// and the stock.
#include "admin/frmmaintenance.h"
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/frmotherspos.h"
#include "pos/frmpaymentpos.h"
#include "pos/frmpostingpos.h"
#include "pos/frmproductpos.h"
#include "pos/frmresavesales.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QMenuBar>
#include <QPushButton>

#include <functional>
#include <string>

namespace ztest {

class TillWalk : public ProgramWalk {
protected:
    // The demo company with the kettles and the shampoo in stock.
    void SetUp() override
    {
        ProgramWalk::SetUp();
        RawConnection raw(db.toStdString());
        stockkettles(raw);
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &c : clerks)
            dropaccount(c);
    }

    // The till's options kept on this workstation: no saving, printing or
    // new sale by themselves, and `more`.
    void tilloptions(const QByteArray &more = {})
    {
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n" + more);
    }
    // The head office as the till's division, for tilloptions().
    static QByteArray headoffice() { return "[frmoptionsposfo.wdivision]\nvalue=HO\n"; }

    // The cashier `name` saved with `rights` over a new user's (the cash
    // customer C0001 as its own unless they name another), by the user
    // logged in, then logged in itself; dropped at the end of the case.
    void saveclerk(const QString &name, const QString &pw, const QHash<QString, QString> &rights = {})
    {
        QHash<QString, QString> r = rights;
        if (!r.contains(QStringLiteral("023002")))
            r.insert(QStringLiteral("023002"), QStringLiteral("C0001"));
        if (!clerks.contains(name))
            clerks << name;
        saveprogramuser(frmoptionsfo->wmysql, user, name, pw, r);
        ASSERT_TRUE(relogin(name, pw)) << messages.join(u'\n').toStdString();
    }

    // The till opened from the sales menu, its code box focused.
    tfrmsalesposfo *till()
    {
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        if (pos) {
            activate(pos);
            pos->wid->setFocus();
        }
        return pos;
    }
    // A key pressed in the till (in its code box when the focus is
    // elsewhere), what it starts let run.
    void poskey(tfrmsalesposfo *pos, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(pos);
        if (!pos->isAncestorOf(QApplication::focusWidget()))
            pos->wid->setFocus();
        key(pos, k, mods);
        settle();
        activate(pos);
    }
    // `amount` typed into the till's payment box, then Return.
    void tender(tfrmsalesposfo *pos, const char *amount)
    {
        activate(pos);
        pos->wpayment->setFocus();
        pos->wpayment->selectAll();
        scan(*pos, amount);
    }

    // The till's dialog of kind T shown by `key`: `step` run in it once it
    // is shown; true when it was shown.
    template <class T>
    bool indialog(tfrmsalesposfo *pos, Qt::Key key, const std::function<void(T *)> &step)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *dialog = qobject_cast<T *>(&modal);
            if (!dialog)
                return false;
            shown = true;
            activate(dialog);
            step(dialog);
            return true;
        });
        poskey(pos, key);
        return shown;
    }
    // The payment dialog (F11), its payments grid given to `step`.
    bool inpayments(tfrmsalesposfo *pos, const std::function<void(tfrmpaymentposfo *, kit::DbGrid *)> &step)
    {
        return indialog<tfrmpaymentposfo>(pos, Qt::Key_F11,
                                          [&step](tfrmpaymentposfo *d) { step(d, d->wgridpayments); });
    }
    // Down from the first column of the grid's row `row`: the row kept and
    // the next one started.
    void rowdown(kit::DbGrid *grid, int row)
    {
        clickcell(grid, row, 1);
        QTest::keyClick(grid, Qt::Key_Down);
        QApplication::processEvents();
    }
    // The reference dialog a payment type asks for, once it comes: `memo`
    // and `amount` typed, the amount left by Tab, `more` run, OK clicked;
    // `shown` set.
    void onpaymentref(const char *memo, const char *amount, bool &shown,
                      const std::function<void(tpaymentreffo *)> &more = {})
    {
        const QString m = QString::fromLatin1(memo), a = QString::fromLatin1(amount);
        onmodal([&shown, m, a, more](QWidget &modal) {
            auto *ref = qobject_cast<tpaymentreffo *>(&modal);
            if (!ref)
                return false;
            shown = true;
            activate(ref);
            type(ref->wmemo, m);
            type(ref->wvalue, a);
            QTest::keyClick(ref->wvalue, Qt::Key_Tab);
            if (more)
                more(ref);
            QTest::mouseClick(ref->tbutton1, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        });
    }
    // The product input (F8) and the general data (F9).
    bool inproductinput(tfrmsalesposfo *pos, const std::function<void(tfrmproductposfo *)> &step)
    {
        return indialog<tfrmproductposfo>(pos, Qt::Key_F8, step);
    }
    bool ingeneraldata(tfrmsalesposfo *pos, const std::function<void(tfrmothersposfo *)> &step)
    {
        return indialog<tfrmothersposfo>(pos, Qt::Key_F9, step);
    }
    // The posting window's run over the sales stored for it.
    void postingrun()
    {
        auto *posting = openmenu<tfrmpostingposfo>("sales|frmpostingpos");
        ASSERT_NE(posting, nullptr) << messages.join(u'\n').toStdString();
        messages.clear();
        activate(posting);
        QTest::mouseClick(posting->btnprocess, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The re-save tool, as the administrator, from the tools of the
    // maintenance window, its two dates typed as today; `tool` is set to it.
    void openresave(tfrmresavesalesfo *&tool)
    {
        tool = nullptr;
        ASSERT_TRUE(relogin(user, password)) << messages.join(u'\n').toStdString();
        auto *m = openmenu<tfrmmaintenancefo>("general|maintenance");
        ASSERT_NE(m, nullptr) << messages.join(u'\n').toStdString();
        QWidget *tools = m->ttabwidget1->findChild<QWidget *>(QStringLiteral("tools"));
        ASSERT_NE(tools, nullptr);
        clicktab(m->ttabwidget1, m->ttabwidget1->indexOf(tools));
        auto *bar = tools->findChild<QMenuBar *>();
        ASSERT_NE(bar, nullptr);
        QAction *resave = nullptr;
        for (QAction *a : bar->actions())
            if (a->objectName() == QStringLiteral("showresavesales"))
                resave = a;
        ASSERT_TRUE(resave && resave->isEnabled());
        activate(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(resave).center());
        QApplication::processEvents();
        auto *r = main->findChild<tfrmresavesalesfo *>();
        ASSERT_NE(r, nullptr);
        activate(r);
        typedate(r, r->wdate1, QDate::currentDate());
        typedate(r, r->wdate2, QDate::currentDate());
        tool = r;
    }

    // A field of the sale in the till, as text.
    static std::string header(tfrmsalesposfo *pos, const char *field)
    {
        return pos->module().sqlsales->fieldByName(QString::fromLatin1(field))->asString().toStdString();
    }
    // The sale's journal by account as "account:debit:credit", and its
    // stock rows as "product:out@cost:lot".
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',d,':',c) order by accountid separator ' '),'') "
                     "from (select accountid,0e0+round(sum(debit),2) d,0e0+round(sum(credit),2) c from journaltrans "
                     "where jtid='" + id + "' group by accountid) x");
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(productid,':',0e0+invout,'@',0e0+invvalue,':',reference) "
                     "order by productid,reference separator ' '),'') from inventory where transid='" + id + "'");
    }
    // What the sale's journal puts on `account`, debit less credit.
    double net(const std::string &id, const std::string &account)
    {
        return std::stod(value("select coalesce(sum(debit)-sum(credit),0) from journaltrans where jtid='" + id +
                               "' and accountid='" + account + "'"));
    }
    bool balanced(const std::string &id)
    {
        RawConnection raw(db.toStdString());
        return balancedentry(raw, id);
    }

    QStringList clerks; // the cashiers a case saved
};

} // namespace ztest
