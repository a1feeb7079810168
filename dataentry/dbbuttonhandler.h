#pragma once
// The handler protocol of the data-entry button bar: what a window
// implements so that the bar's buttons run its business logic. Every
// handler has an empty default, so a window overrides only what it needs.
//
// Before-handlers (beforeeditrecord, beforecancelrecord, recordbeforesave,
// recordbeforedelete) refuse the action by setting the bar's abortaction;
// they are where a window checks the user's rights and validates. The bar
// runs them on every path that edits or writes a record (the buttons, typing
// into a browsed record or a grid cell, the hidden re-save), so a window
// keeps its checks in one place. Window code that puts the linked record
// into edit state itself meets the same checks: it looks at editing()
// after edit() before writing fields.
#include "kit/db/dataset.h"

#include <QString>

class tqvdbbutton;
class QObject;

// What a search of the find dialog reports (read-only for the handler, but
// for the two switches at the end).
struct tfindeventargs {
    QObject *finddialog = nullptr;
    QString afieldname;           // the searched field
    bool caseinsensitive = true;  // key options
    bool partialkey = false;
    bool anywhere = false;
    QString findstring;           // the SQL condition of the search
    bool isfound = false;
    QString avalue;               // the text the user typed
    bool notforward = false;      // record options
    bool notbackward = false;
    bool notcurrent = true;
    bool utf8 = true;
    // May be set by the handler: false shows no "not found" message for
    // this search; true stops offering the other pages (and stays true).
    bool shownotfound = true;
    bool skipotherpages = false;
};

class tdbbuttonhandler {
public:
    virtual ~tdbbuttonhandler() = default;

    virtual void beforenewrecord(tqvdbbutton &) {}
    virtual void newrecord(tqvdbbutton &) {}
    virtual void beforeeditrecord(tqvdbbutton &) {}
    virtual void editrecord(tqvdbbutton &) {}
    virtual void beforecancelrecord(tqvdbbutton &) {}
    virtual void cancelrecord(tqvdbbutton &) {}
    // Before the save's confirmation is asked: what the question confirms
    // is brought up to date (abortaction refuses the save unasked).
    virtual void recordbeforeconfirmsave(tqvdbbutton &) {}
    virtual void recordbeforesave(tqvdbbutton &) {}
    virtual void recordsave(tqvdbbutton &) {}
    virtual void recordbeforedelete(tqvdbbutton &) {}
    virtual void recorddelete(tqvdbbutton &) {}
    virtual void printrecord(tqvdbbutton &) {}
    virtual void closeform(tqvdbbutton &) {}
    // Loads the header list (count query, page count, page); the bar's
    // doopenrecordset calls it.
    virtual void openrecordset(tqvdbbutton &) {}
    // Reloads the list for the bar's page and rows per page.
    virtual void changelimit(tqvdbbutton &) {}
    virtual void recordfind(tqvdbbutton &, tfindeventargs &) {}
    virtual void afterimport(tqvdbbutton &) {}
    virtual void beforerowimport(tqvdbbutton &) {}
    virtual void afterrowimport(tqvdbbutton &) {}
};
