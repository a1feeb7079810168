#pragma once
// The find, filter and export/import dialogs of the data-entry button bar:
// the dialog classes bound to the bar they serve. The bar pages its list
// for the find dialog and reports each search to its window; it writes its
// table alias before the filter's field names; imported rows are added and
// saved through its new and save actions, so the window's checks run for
// every row, and the window's save of each row joins the import's one
// transaction.
#include "dataentry/qvdbbuttons.h"
#include "dataentry/qvdbfilterform.h"
#include "dataentry/qvdbfindform.h"
#include "dataentry/texim.h"

class tfindform : public tqvdbfindfo, public tdbfinddialog {
    Q_OBJECT
public:
    explicit tfindform(tqvdbbutton &bar);
    tqvdbbutton &bar() const { return bar_; }

    void setdatasource(kit::DataSet *ds) override { tqvdbfindfo::setdatasource(ds); }
    int fieldindex() const override { return tqvdbfindfo::fieldindex(); }
    void setfieldindex(int index) override { tqvdbfindfo::setfieldindex(index); }
    bool casesensitive() const override { return tqvdbfindfo::casesensitive(); }
    void setcasesensitive(bool on) override { tqvdbfindfo::setcasesensitive(on); }
    bool partial() const override { return tqvdbfindfo::partial(); }
    void setpartial(bool on) override { tqvdbfindfo::setpartial(on); }
    bool allletters() const override { return all(); }
    void setallletters(bool on) override { setall(on); }
    void showmodal() override { exec(); }

protected:
    int findpagecount() const override { return bar_.pagecount(); }
    int findpage() const override { return bar_.page(); }
    void findsetpage(int page) override { bar_.setpage(page); }
    void onfind(tfindeventargs &args) override { bar_.firefind(args); }
    void doclose() override;

private:
    tqvdbbutton &bar_;
};

class tfilterform : public tqvdbfilterfo, public tdbfilterdialog {
    Q_OBJECT
public:
    explicit tfilterform(tqvdbbutton &bar);
    tqvdbbutton &bar() const { return bar_; }

    void setdatasource(kit::DataSet *ds) override { tqvdbfilterfo::setdatasource(ds); }
    int fieldindex() const override { return tqvdbfilterfo::fieldindex(); }
    void setfieldindex(int index) override { tqvdbfilterfo::setfieldindex(index); }
    QString operand() const override { return operatortext(); }
    void setoperand(const QString &op) override { setoperatortext(op); }
    void showmodal() override { exec(); }

protected:
    QString customtablefilter() const override { return bar_.customtablefilter(); }
    void doclose() override;

private:
    tqvdbbutton &bar_;
};

class teximform : public tcustomeximform, public tdbeximdialog {
    Q_OBJECT
public:
    explicit teximform(tqvdbbutton &bar);
    tqvdbbutton &bar() const { return bar_; }

    // Rebinds at every opening (the matching and export choices start anew).
    void setdatasource(kit::DataSet *ds) override { tcustomeximform::setdatasource(ds); }
    void showmodal() override { exec(); }

    // Many rows ask no save question per row.
    void importfromcurrentrow() override;
    void importallrow() override;

protected:
    void dobeforerowimport() override;
    void doafterrowimport() override;
    void dobeforeexecute() override;
    void doafterexecute() override;
    void doclose() override;

private:
    tqvdbbutton &bar_;
};

// Registers the three dialogs with the bar (called once at start-up).
void registerdbbuttondialogs();
