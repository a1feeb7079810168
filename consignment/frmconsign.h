#pragma once
// The consignment windows on the document frame: the consignment purchase,
// its return and its payment; the consignment sale and its return. Each is
// a row of consignment/consignmodes.cpp: its mode, its header editors, its
// line columns and the handlers that run its module's rules; the window
// binds the editors to the module's datasets and shows its refusals.
#include "consignment/consignmodes.h"
#include "dataentry/docframe.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
namespace kit {
class DbGrid;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tfrmconsignfo;

// One editor of a header: its object name, its column (empty: none), its
// label, its kind and the right that locks it.
struct tconsignfield {
    enum tkind { text, number, date, check, division, currency, paymenttype, readonly };
    const char *name;
    const char *field;
    const char *labelkey;
    tkind kind = text;
    const char *lockright = nullptr;
};

struct tconsignwindow {
    const tdocmode *mode;
    std::vector<tconsignfield> header;
    std::vector<tdoclinecolumn> lines; // none: a window without lines
    // The header's and lines' handlers of the window's module.
    std::function<void(tfrmconsignfo &)> bind;
    // The line total shown under the header (the open balance of a return
    // and a payment); nullptr for none.
    std::function<QString(tfrmconsignfo &)> balance;
};

const std::vector<const tconsignwindow *> &consignwindows();

class tfrmconsignfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmconsignfo(const tconsignwindow &row, QWidget *parent = nullptr);
    ~tfrmconsignfo() override;

    const tconsignwindow &row() const { return row_; }
    tdocmodule &module() { return *module_; }
    template <class M> M &modulekind() { return dynamic_cast<M &>(*module_); }
    // A refusal of the module told the user.
    void tellresult();

    QWidget *editor(const char *name) const;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *winvoicebalance = nullptr;
    QLineEdit *wsuppliername = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    void refreshlists();
    void showbalance();

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    bool checkbeforesave() override;
    void aftersave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;
    void beforeeditrecord(tqvdbbutton &bar) override;

private:
    const tconsignwindow &row_;
    std::unique_ptr<tdocmodule> module_;
    std::map<QString, QWidget *> editors_;
    std::vector<kit::LookupBuffer *> buffers_;
    kit::SqlQuery *count_ = nullptr;
    bool scrolling_ = false;
};
