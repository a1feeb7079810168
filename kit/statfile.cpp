/*
 * Keeps widget values and free values in named sections of one StatData, which readStat fills from
 * the file and writeStat saves again. The keep overloads turn a widget into a Client, a pair of
 * read and write functions under a section name, and both passes walk that one list in priority
 * order. Reading happens when the caller asks for it; writing also comes from the owner window's
 * close, the application's end or the destructor. The flags read_ and written_ tell whether such
 * an automatic write is still due. Clients have to be registered before readStat, or their stored
 * values do not reach them.
 */
#include "kit/statfile.h"

#include "kit/apppath.h"
#include "kit/widgets/dateedit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace kit {
namespace {

// The entry name shared by the one-value widgets; with another name, values in existing files
// would no longer be found.
const QString kValue = QStringLiteral("value");

// Notes whether a widget has been shown at least once.
class ShownFlag : public QObject {
public:
    // The widget becomes the flag's parent, so a write function holding a plain pointer to the
    // flag can use it as long as the widget lives.
    explicit ShownFlag(QWidget *w) : QObject(w) { w->installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            shown = true;
        return false;
    }
};

// A length in pixels a screen can show: a stored size past it (or below 0)
// is not one this program wrote, and the widget keeps its own.
constexpr qint32 maxstoredpixels = 100000;
// Zero passes, so a collapsed splitter pane is accepted; restoreHeader rules out zero widths by a
// test of its own.
bool screenlength(qint32 v) { return v >= 0 && v <= maxstoredpixels; }

// Applies stored column widths and order to a header, now for the columns it
// has and later for those its model adds.
void restoreHeader(QHeaderView *h, const QList<qint32> &widths, const QList<qint32> &order)
{
    if (widths.isEmpty() && order.isEmpty())
        return;
    // Returns true when no further try is needed. The lists are captured by value because the
    // function may run long after restoreHeader has returned: with three stored widths and two
    // columns it sets two and waits for the third.
    auto apply = [h, widths, order]() {
        const int n = h->count();
        for (int i = 0; i < n && i < widths.size(); ++i)
            if (widths[i] > 0 && screenlength(widths[i]))
                h->resizeSection(i, widths[i]);
        if (order.size() == n && n > 0) {
            // The whole list is checked before the first move, so one like 0, 0, 2 leaves the
            // columns as they are instead of half sorted.
            QList<bool> seen(n, false);
            for (qint32 l : order) {
                if (l < 0 || l >= n || seen[l])
                    return true; // not a permutation of the columns: keep the order
                seen[l] = true;
            }
            // Places are filled from the left, and a move to place v does not disturb those before
            // it. The visual index is looked up anew for each step because earlier moves shift it.
            for (int v = 0; v < n; ++v)
                h->moveSection(h->visualIndex(order[v]), v);
        }
        return n >= widths.size() && n >= order.size();
    };
    if (apply())
        return;
    // The slot has to disconnect itself, but its handle exists only after connect returns; the
    // shared pointer lets the lambda see the handle assigned later.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(h, &QHeaderView::sectionCountChanged, h, [conn, apply](int, int) {
        if (apply())
            QObject::disconnect(*conn);
    });
}

void readHeader(QHeaderView *h, const StatSection &s)
{
    restoreHeader(h, s.readIntArray("widths"), s.readIntArray("order"));
}

void writeHeader(QHeaderView *h, StatSection &s)
{
    const int n = h->count();
    if (n == 0)
        return; // no columns this run: keep what was stored
    QList<qint32> widths, order;
    // Here i is a logical column for the widths and a visual place for the order: dragging column
    // 2 to the front stores order 2, 0, 1 while the widths keep their sequence.
    for (int i = 0; i < n; ++i) {
        widths << (h->isSectionHidden(i) ? 0 : h->sectionSize(i));
        order << h->logicalIndex(i);
    }
    s.writeIntArray("widths", widths);
    s.writeIntArray("order", order);
}

} // namespace

StatFile::StatFile(QObject *owner, const QString &fileName)
    : QObject(owner)
    , fileName_(fileName)
{
    // Without a widget as owner there is no close or quit to react to; the destructor and direct
    // calls are then the ways to a write.
    if (owner && owner->isWidgetType()) {
        window_ = static_cast<QWidget *>(owner);
        window_->installEventFilter(this);
        // Windows that live until the end of the run are written as it ends.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() {
            // autoWrite sets written_, so the destructor that runs later does not write a second
            // time.
            if (autoWrite_ && read_ && !written_)
                autoWrite();
        });
    }
}

StatFile::~StatFile()
{
    writeBeforeDestroy();
}

void StatFile::writeBeforeDestroy()
{
    // Without a read, data_ never took in the file's entries, and saving it would lose those that
    // no client writes.
    if (autoWrite_ && read_ && !written_)
        autoWrite();
}

QString StatFile::filePath() const
{
    if (QFileInfo(fileName_).isAbsolute())
        return QDir::cleanPath(fileName_);
    // The parts are joined as plain text, so apppath() has to end with a separator.
    if (!fileName_.contains('/'))
        return apppath() + "config/" + fileName_;
    return QDir::cleanPath(apppath() + fileName_);
}

void StatFile::keep(std::initializer_list<QWidget *> widgets)
{
    // Stops with an exception at the first widget that can not be kept; those before it stay
    // registered.
    for (QWidget *w : widgets)
        keep(w);
}

void StatFile::keep(const QString &name, ReadFn read, WriteFn write, QObject *guard, int priority)
{
    if (name.isEmpty())
        throw std::invalid_argument("a state file client needs a name");
    // upper_bound finds the place behind clients of equal priority: a new 0 among 0, 0, 5 goes in
    // third.
    const auto at = std::upper_bound(clients_.begin(), clients_.end(), priority,
                                     [](int p, const Client &c) { return p < c.priority; });
    // The extra flag tells a client that never had a guard, which always runs, from one whose
    // guard has died; the QPointer is null in both cases.
    clients_.insert(at, Client{name, std::move(read), std::move(write), guard, guard != nullptr, priority});
}

void StatFile::keep(QWidget *w, const QString &givenName)
{
    if (!w)
        throw std::invalid_argument("no widget given to the state file");
    // The name is fixed at registration; renaming the widget afterwards does not move its section.
    const QString name = givenName.isEmpty() ? w->objectName() : givenName;
    if (name.isEmpty())
        throw std::invalid_argument("a widget kept in a state file needs an object name");

    if (auto *de = qobject_cast<DateEdit *>(w)) {
        // A date box keeps its date as the date-time boxes do (ISO text, the
        // day's start; a box of a moment its time too), so a file written by
        // either reads into the other.
        keep(name,
             [de](const StatSection &s) {
                 // A missing entry leaves the box alone, unlike a stored empty text, which clears
                 // a box that may be empty.
                 if (!s.contains(kValue))
                     return;
                 const QString text = s.readText(kValue);
                 const QDateTime v = QDateTime::fromString(text, Qt::ISODateWithMs);
                 if (v.isValid() && de->holdsTime())
                     de->setDateTime(v);
                 else if (v.isValid())
                     de->setDate(v.date());
                 else if (text.isEmpty() && de->nullable())
                     de->setDate(QDate());
             },
             [de](StatSection &s) {
                 // An empty box (one that may be) is kept empty.
                 s.writeText(kValue, de->dateTime().toString(Qt::ISODateWithMs));
             },
             de);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        keep(name, [e](const StatSection &s) { e->setText(s.readText(kValue, e->text())); },
             [e](StatSection &s) { s.writeText(kValue, e->text()); }, e);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        keep(name,
             [c](const StatSection &s) {
                 if (s.contains(kValue)) {
                     const QString text = s.readText(kValue);
                     // The text goes before the index because items may have been added or
                     // reordered since the write, and the old index would then select another
                     // item.
                     const int found = c->findText(text, Qt::MatchExactly);
                     if (found >= 0) {
                         c->setCurrentIndex(found);
                         return;
                     }
                     if (c->isEditable()) {
                         c->setEditText(text);
                         return;
                     }
                 }
                 const int i = s.readInt("index", -1);
                 if (i >= 0 && i < c->count())
                     c->setCurrentIndex(i);
             },
             [c](StatSection &s) {
                 s.writeText(kValue, c->currentText());
                 s.writeInt("index", c->currentIndex());
             },
             c);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
        // A button that is not checkable falls through the chain and, unless it is a window, ends
        // in the exception below.
        keep(name, [b](const StatSection &s) { b->setChecked(s.readBool(kValue, b->isChecked())); },
             [b](StatSection &s) { s.writeBool(kValue, b->isChecked()); }, b);
    } else if (auto *sp = qobject_cast<QSpinBox *>(w)) {
        // setValue clamps to the box's range, so the range must be set before readStat: a stored
        // 500 becomes 99 in a box that ends at 99.
        keep(name, [sp](const StatSection &s) { sp->setValue(s.readInt(kValue, sp->value())); },
             [sp](StatSection &s) { s.writeInt(kValue, sp->value()); }, sp);
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        keep(name, [d](const StatSection &s) { d->setValue(s.readReal(kValue, d->value())); },
             [d](StatSection &s) { s.writeReal(kValue, d->value()); }, d);
    } else if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
        keep(name,
             [dt](const StatSection &s) {
                 const QDateTime v = QDateTime::fromString(s.readText(kValue), Qt::ISODateWithMs);
                 if (v.isValid())
                     dt->setDateTime(v);
             },
             [dt](StatSection &s) { s.writeText(kValue, dt->dateTime().toString(Qt::ISODateWithMs)); }, dt);
    } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
        keep(name,
             [t](const StatSection &s) {
                 // A page index beyond the present pages is ignored, and the current page stays.
                 const int i = s.readInt(kValue, -1);
                 if (i >= 0 && i < t->count())
                     t->setCurrentIndex(i);
             },
             [t](StatSection &s) { s.writeInt(kValue, t->currentIndex()); }, t);
    } else if (auto *sl = qobject_cast<QSplitter *>(w)) {
        // A splitter never shown has no real sizes (its panes may be 0): it
        // keeps what the file held instead of writing those.
        auto *shown = new ShownFlag(sl);
        keep(name,
             [sl](const StatSection &s) {
                 // sizes no screen holds (below zero or past any screen) are not taken
                 const QList<qint32> sizes = s.readIntArray("sizes");
                 // Sizes belong to panes by position, so a list made for another number of panes
                 // is dropped whole.
                 if (!sizes.isEmpty() && sizes.size() == sl->count() &&
                     std::all_of(sizes.begin(), sizes.end(), screenlength))
                     sl->setSizes(sizes);
             },
             [sl, shown](StatSection &s) {
                 // The flag starts watching at registration; keep() therefore has to come before
                 // the splitter is first shown.
                 if (shown->shown)
                     s.writeIntArray("sizes", sl->sizes());
             },
             sl);
    } else if (auto *hv = qobject_cast<QHeaderView *>(w)) {
        keep(name, [hv](const StatSection &s) { readHeader(hv, s); }, [hv](StatSection &s) { writeHeader(hv, s); },
             hv);
    } else if (qobject_cast<QTableView *>(w) || qobject_cast<QTreeView *>(w)) {
        // The header is fetched at each use, so a view that is given another header after
        // registration still works.
        auto header = [w]() -> QHeaderView * {
            if (auto *tv = qobject_cast<QTableView *>(w))
                return tv->horizontalHeader();
            return static_cast<QTreeView *>(w)->header();
        };
        keep(name, [header](const StatSection &s) { readHeader(header(), s); },
             [header](StatSection &s) { writeHeader(header(), s); }, w);
    } else if (w == window_ || w->isWindow()) {
        keep(name,
             [w](const StatSection &s) {
                 const QByteArray g = s.readBinary("geometry");
                 if (!g.isEmpty())
                     w->restoreGeometry(g);
             },
             [w](StatSection &s) {
                 // A window destroyed after the application (a dialog kept
                 // for the program's whole run) has no screen left to ask.
                 if (w->isWindow() && QGuiApplication::instance())
                     s.writeBinary("geometry", w->saveGeometry());
             },
             w);
    } else {
        throw std::invalid_argument("a widget of class " + std::string(w->metaObject()->className())
                                    + " can not keep its value in a state file");
    }
}

void StatFile::readStat()
{
    if (!fileName_.isEmpty())
        data_.load(filePath());
    // Clients run before the signals, so a slot of statRead finds the widgets already set. A read
    // function must not call keep(), which would change the list being walked.
    for (const Client &c : clients_)
        if (!c.guarded || c.guard)
            c.read(data_.section(c.name));
    // Set after the clients have run: when one of them throws, no automatic write follows on a
    // half-done read.
    read_ = true;
    written_ = false;
    emit statRead(data_);
    emit statAfterRead();
}

void StatFile::writeStat()
{
    // A client whose guard is gone is skipped, and its section keeps the values it had.
    for (const Client &c : clients_)
        if (!c.guarded || c.guard)
            c.write(data_.addSection(c.name));
    emit statWrite(data_);
    if (fileName_.isEmpty())
        return;
    const QString path = filePath();
    if (createPath_) {
        const QString dir = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(dir))
            throw StatFileError("Can not write state file \"" + path.toStdString() + "\": can not create folder \""
                                + dir.toStdString() + "\"");
    }
    data_.save(path);
    written_ = true; // a direct write counts as the write on close
}

void StatFile::autoWrite()
{
    // Set before the attempt, so a write that failed on close is not tried and reported again by
    // the destructor.
    written_ = true;
    try {
        writeStat();
    } catch (const StatFileError &e) {
        const QString msg = QString::fromStdString(e.what());
        // The text goes in as an argument because a path may contain percent signs.
        qWarning("%s", qPrintable(msg));
        emit writeFailed(msg);
    }
}

bool StatFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || !autoWrite_)
        return false;
    if (event->type() == QEvent::Show) {
        written_ = false;
    } else if (event->type() == QEvent::Close && !inClose_) {
        // Let the window decide first; write only when it accepts the close.
        inClose_ = true;
        // Calling event() directly bypasses the event filters, so this does not come back here;
        // inClose_ covers a close handler that itself calls close().
        watched->event(event);
        inClose_ = false;
        // written_ is not asked: an accepted close writes even after a direct writeStat, which
        // catches changes made in between.
        if (event->isAccepted() && read_)
            autoWrite();
        // The window has already handled the event above; passing it on would run its close
        // handler twice.
        return true;
    }
    return false;
}

} // namespace kit
