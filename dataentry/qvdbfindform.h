#pragma once
// The record find dialog: moves a dataset to the next record whose chosen
// field matches a typed text, offers the other pages of a paged list when
// the current page has none, and reports every search with the SQL
// condition it stands for. The bar that opens it supplies the paging and
// the report through the virtual hooks.
#include "dataentry/dbbuttonhandler.h" // tfindeventargs
#include "kit/db/dataset.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class tqvdbfindfo;
}
namespace kit {
class tmysqlconnection;
}

// How a value is matched.
struct tfindlocateoptions {
    bool caseinsensitive = true;
    bool partialkey = false;
    bool anywhere = false; // anywhere in the value, not only at its front
};

// Which records a search visits.
struct tfindrecordoptions {
    bool notforward = false;  // Find Previous
    bool notbackward = false; // Find Next
    bool notcurrent = true;
    bool utf8 = true;
};

// Whether a field of this type is offered for finding.
bool findfieldoffered(kit::FieldType type);

// The SQL condition of a search for `text` in the field: texts and memos
// "name like 'abc%'" (from the front), "'%abc%'" (from all letters), with
// "binary " when case-sensitive, "= 'abc'" ... without partial search;
// numbers "qty = 12". The typed text is escaped by the connection as a
// string literal, "%" and "_" keeping their LIKE meaning; a text that is no
// number for a numeric field, and any other field, give an empty condition.
QString buildfindcondition(const kit::tmysqlconnection *connection, const QString &fieldname, kit::FieldType type,
                           const QString &text, bool casesensitive, bool partial, bool all);

// Moves to the first record in the order the options give whose field
// matches the text; the current record is left out when notcurrent is
// set. Find (neither direction excluded) goes on after the current record
// and wraps round to the first; with the current record allowed it walks
// from the first record.
bool findlocate(kit::DataSet &ds, const QString &fieldname, const QString &text, const tfindlocateoptions &lo,
                const tfindrecordoptions &ro);

class tqvdbfindfo : public QDialog {
    Q_OBJECT
public:
    explicit tqvdbfindfo(QWidget *parent = nullptr);
    ~tqvdbfindfo() override;

    // Refills the field list when the dataset differs from the current one
    // (or the list is empty: the dataset was closed before).
    void setdatasource(kit::DataSet *ds);
    kit::DataSet *datasource() const { return datasource_; }

    // One search; direction 0 Find, 1 Find Previous, 2 Find Next.
    void findrecord(const QString &text, int direction);
    QString selectedfieldname() const;

    // The selected row of the field list and the search switches, for the
    // bar that remembers them.
    int fieldindex() const;
    void setfieldindex(int index);
    bool partial() const;
    void setpartial(bool on);
    bool casesensitive() const;
    void setcasesensitive(bool on);
    bool all() const; // from all letters (else from the front only)
    void setall(bool on);

    Ui::tqvdbfindfo *ui() const { return ui_.get(); }
    // Escape: as closebtn.
    void reject() override;

    // Set true each time the dialog is shown; a find handler may clear it
    // to leave out "Data not found!" for this search.
    bool shownotfound = true;
    // Set by a find handler to keep the search on the current page.
    bool skipotherpages = false;

protected:
    // Paging of the list the dataset shows: the page count (1 or less: no
    // other pages), the current page, and moving to a page (the window
    // reloads it).
    virtual int findpagecount() const { return 0; }
    virtual int findpage() const { return 0; }
    virtual void findsetpage(int page) { Q_UNUSED(page); }
    // Called after each search; the handler may clear args.shownotfound
    // and set args.skipotherpages.
    virtual void onfind(tfindeventargs &args) { Q_UNUSED(args); }
    // closebtn and Escape: hide the dialog.
    virtual void doclose();

    void showEvent(QShowEvent *e) override;

private:
    void settexts();
    void rememberhistory(const QString &text);
    std::unique_ptr<Ui::tqvdbfindfo> ui_;
    QPointer<kit::DataSet> datasource_;
};
