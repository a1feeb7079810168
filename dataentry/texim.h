#pragma once
// The six export and import operations (tcustomeximform), the dialog of
// the non-visual component (teximform2) and the component itself (texim),
// which windows place where they import or export without a button bar.
//
// An import reads the whole range of file rows first and refuses the file
// at the first row that does not fit; it then clears (when asked and
// allowed) and adds the rows inside one transaction, so a failure leaves
// the database and the dataset as they were.
#include "dataentry/qvdbexim.h"

#include <functional>

class tcustomeximform : public tqvdbeximfo {
    Q_OBJECT
public:
    explicit tcustomeximform(QWidget *parent = nullptr);

    void importcurrentrow() override;
    void importfromcurrentrow() override;
    void importallrow() override;
    void exportcurrentrow() override;
    void exportfromcurrentrow() override;
    void exportallrow() override;

    // The right (a six-digit id) the window requires for deleting records;
    // "Clear before import" needs it too. Empty: the window puts no right
    // on deleting.
    QString deleteright;

    // Rows imported by the last import.
    int importedrows() const { return imported_; }

protected:
    // Around each imported row: add the record before the values are
    // written, save it after. By default a record is appended (unless one
    // is being inserted already) and posted.
    virtual void dobeforerowimport();
    virtual void doafterrowimport();
    // Around each import operation (the component's and the bar's events).
    virtual void dobeforeexecute() {}
    virtual void doafterexecute() {}
    // Whether the user may delete the target's records (for clearing).
    virtual bool candelete() const;

private:
    void runimport(eximrange range);
    void runexport(eximrange range);
    int imported_ = 0;
};

class texim;

class teximform2 : public tcustomeximform {
    Q_OBJECT
public:
    explicit teximform2(texim *owner, QWidget *parent = nullptr);

protected:
    void dobeforerowimport() override;
    void doafterrowimport() override;
    void dobeforeexecute() override;
    void doafterexecute() override;

private:
    texim *owner_;
};

class texim : public QObject {
    Q_OBJECT
public:
    explicit texim(QObject *parent = nullptr);
    ~texim() override;

    // The dataset imported into and exported from.
    kit::DataSet *datasource = nullptr;
    // See tcustomeximform::deleteright.
    QString deleteright;

    // Each receives the dialog.
    std::function<void(teximform2 &)> onbeforeexecute, onafterexecute, onbeforerowimport, onafterrowimport;

    // Shows the dialog modally (nothing without a dataset); created and
    // bound to the dataset on first use only.
    void execute();
    // The same with the import tab hidden, for this and later openings.
    void executeexport();
    // The dialog, created and bound on first use.
    teximform2 *dialog();

private:
    teximform2 *dialog_ = nullptr;
};
