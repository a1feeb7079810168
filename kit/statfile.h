#pragma once
// kit::StatFile: a window's state file (the `tstatfile1` component of a
// window). The window names the file, tells which widgets keep their values
// in it, reads it once its widgets are built and has it written when it
// closes:
//
//   tfrmfoo::tfrmfoo(QWidget *parent) : QWidget(parent), tstatfile1(this, "frmfoo.sta")
//   {
//       setupUi(this);
//       tstatfile1.keep({this, wlimitdata, wpartial, wgrid, tsplitter1});
//       tstatfile1.keep(wskin, "skintype");        // kept under another name
//       connect(&tstatfile1, &kit::StatFile::statRead, this, ...);  // free values
//       tstatfile1.readStat();
//   }
//
// File names: a bare name ("frmfoo.sta") lies in kit::apppath() + "config/";
// a relative path with folders ("./config/frmfoo.sta", "themes/x.thm") is
// taken against kit::apppath(); an absolute path as it stands. The folder is
// created on writing unless setCreatePath(false). With no file name the values
// live in memory only: a read gives back what the last write left.
//
// Each kept widget has a section of its own named after it (its objectName
// unless another name is given) and stores there:
//   QLineEdit                 "value"  text
//   QAbstractButton, checkable "value" boolean (check boxes, radio buttons)
//   QComboBox                 "value"  current text, "index" current index;
//                             reading selects the item with that text, else
//                             sets the text of an editable box, else the index
//   QSpinBox                  "value"  integer
//   QDoubleSpinBox            "value"  real
//   QDateTimeEdit (QDateEdit) "value"  ISO 8601 date and time text
//   kit::DateEdit             "value"  the same, at the day's start
//   QTabWidget                "value"  current page index
//   QSplitter                 "sizes"  integer array
//   QTableView, QTreeView, QHeaderView
//                             "widths" column widths (integer array, logical
//                             order; a hidden column is stored as 0 and left
//                             alone on reading), "order" the logical column at
//                             each visual place (integer array). Values are
//                             applied to the columns there are; when the view
//                             has fewer columns than were stored (its model is
//                             filled later) the rest follows once the columns
//                             appear; the order only when the count matches.
//   a window (the StatFile's own window or any top-level widget)
//                             "geometry" Qt's saved geometry (binary)
// Values a widget never wrote keep their default; values read are set through
// the widgets' setters, so their change signals fire as if the user chose them.
// Kit widgets and windows with values of their own add a client with read and
// write functions for a section, or use the statRead / statWrite signals,
// which hand over the whole data (by habit a window keeps its free values in
// a section named after itself).
//
// Writing starts from what was read, so entries that no client writes in a run
// stay in the file.
//
// Writing on close: when the StatFile's owner is a widget, the file is written
// when a close of that widget is accepted; and, after a read, when the
// application is about to quit or the StatFile is destroyed without a write
// since the window was last shown (windows that live until the end of the run,
// or that are destroyed without being closed). The close is seen by an event
// filter that lets the window's own close handler run first. For the
// destructor write to see the widgets, make the StatFile a member of the
// window (members are destroyed before the child widgets); a StatFile made
// as a heap child is destroyed after the window's members are gone, so its
// window calls writeBeforeDestroy() first thing in its own destructor. A failed write during a close or destruction is reported by
// qWarning and the writeFailed signal; a direct writeStat() raises
// StatFileError.

#include "kit/statdata.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QWidget;

namespace kit {

class StatFile : public QObject {
    Q_OBJECT
public:
    using ReadFn = std::function<void(const StatSection &)>;
    using WriteFn = std::function<void(StatSection &)>;

    explicit StatFile(QObject *owner = nullptr, const QString &fileName = {});
    ~StatFile() override;

    void setFileName(const QString &fileName) { fileName_ = fileName; }
    const QString &fileName() const { return fileName_; }
    // The file that is read and written (see above).
    QString filePath() const;
    void setCreatePath(bool on) { createPath_ = on; }
    void setAutoWrite(bool on) { autoWrite_ = on; }

    // Keeps a widget's value under `name` (default: its objectName). An empty
    // name or a widget of a kind listed nowhere above: std::invalid_argument.
    void keep(QWidget *widget, const QString &name = {});
    void keep(std::initializer_list<QWidget *> widgets);
    // A client of its own: reads and writes the section `name`. `guard`, when
    // given, ends the client when that object is destroyed. Clients are read
    // and written in the order of `priority`, lower first; clients of equal
    // priority (kept widgets have 0) in the order they were added.
    void keep(const QString &name, ReadFn read, WriteFn write, QObject *guard = nullptr, int priority = 0);

    // Reads the file (a missing or damaged file gives the widgets' current
    // values as defaults), hands each client its section, then emits
    // statRead and statAfterRead. Never raises for the file's content.
    void readStat();
    // Collects every client's values and statWrite's, and writes the file
    // atomically. Raises StatFileError naming the file when it fails. A
    // write counts as the one on close or destruction until the window is
    // shown again.
    void writeStat();
    // The write the destructor would make (after a read, none since the
    // window was last shown), made now: a window whose StatFile is a heap
    // child calls it first thing in its destructor, while the members its
    // clients read are still there. Failures as for a write on close.
    void writeBeforeDestroy();

    // The values as last read or written.
    StatData &data() { return data_; }
    const StatData &data() const { return data_; }

signals:
    void statRead(const kit::StatData &data);
    void statAfterRead();
    void statWrite(kit::StatData &data);
    // A write on close or destruction failed; the text names the file.
    void writeFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Client {
        QString name;
        ReadFn read;
        WriteFn write;
        QPointer<QObject> guard;
        bool guarded;
        int priority;
    };
    void autoWrite();

    QString fileName_;
    QPointer<QWidget> window_;
    std::vector<Client> clients_;
    StatData data_;
    bool createPath_ = true;
    bool autoWrite_ = true;
    bool read_ = false;
    bool written_ = false;
    bool inClose_ = false;
};

} // namespace kit
