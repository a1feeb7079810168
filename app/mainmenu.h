#pragma once
// The main menu `tmainmenu1` as data, and the builder that turns it into a
// QMenuBar.
//
// The table (mainmenuentries) lists every entry in menu order, parents before
// their children. An entry is addressed by its path: the component names from
// the root joined by "|", e.g. "sales|salesconsign|inpsoldconsign"; names are
// unique within their parent and compared exactly. The three entries of the
// packing submenu have no name and cannot be addressed.
//
// The builder gives every QAction (and every submenu's menuAction) the entry's
// name as objectName, shows hidden-in-definition entries hidden, and runs a
// command through the callback of the main window only after the event loop
// has turned (queued), so the menu has closed before the command runs.
// A command entry whose handler the main window does not provide stays
// disabled.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

struct tmenuentry {
    QString name;        // component name; empty for the unnamed packing entries and most separators
    QString parentpath;  // "" for a top entry, else the parent's path (names joined by "|")
    QString handler;     // published method of tmainfo run by the entry; matched without regard to case
    QString windowclass; // class of the window the handler opens, empty for other commands
    QString variable;    // window variable the handler opens the window into
    QString modename;    // unit's mode value set before opening, empty for none
    int modevalue = 0;   // value given to modename
    bool setsconsignsold = false; // also sets inputconsignsold for the duration of the opening
    bool modal = false;  // created anew and shown modally instead of docked
    QString labelkey;    // language key of the caption, empty for a fixed caption
    QString caption;     // fixed caption of an entry without a label key
    QString shortcut;    // key sequence in Qt's portable text form
    bool hidden = false; // invisible in the menu definition
    bool separator = false;
    bool submenu = false; // holds entries of its own (every top entry is one)

    QString path() const;
    bool opensWindow() const { return !windowclass.isEmpty(); }
};

// The whole menu tree in menu order.
const std::vector<tmenuentry> &mainmenuentries();

// The entry at a path, or nullptr.
const tmenuentry *findmenuentry(const QString &path);

// One row of the options grid `wtools`.
struct ttoolrow {
    QString toolmenu;  // caption of the Tools entry
    QString toolfile;  // program file
    QString toolparam; // parameter text, split into arguments by kit::ProcessRunner::splitArguments
    bool toolhide = true; // start without a window: the program gets no display
    bool toolstd = true;  // pass the program's standard input, output and error
};

// The rows of the Tools menu from the grid's columns read as lists: as many
// as toolmenu holds, ending early at the end of toolfile or toolparam; a
// missing toolhide or toolstd value counts as not set.
std::vector<ttoolrow> toolrowsfromcolumns(const QStringList &toolmenu, const QStringList &toolfile,
                                          const QStringList &toolparam, const QList<bool> &toolhide,
                                          const QList<bool> &toolstd);

// Starts a tool without waiting. Returns an empty text when it started, else
// a message saying why it did not.
QString runtoolrow(const ttoolrow &row);

// The manual of a language: <dir>/zomrel_v4_<langid>.pdf as a file address
// (blanks in the folder name are encoded as %20).
QUrl manualurl(const QString &dir, const QString &langid);

// Opens a document or address with the desktop's opener. Returns an empty
// text on success, else a message (a local file that does not exist is
// reported before the opener is asked).
QString opendocument(const QUrl &url);

class MainMenu : public QObject {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(const QString &labelkey)>;
    using Command = std::function<void(const tmenuentry &)>;
    using ToolFailed = std::function<void(const QString &message)>;

    // Builds the whole tree into bar. handlers: the handler names the main
    // window provides (case does not matter); entries with any other handler
    // start disabled. Captions start as the fixed caption, or the label key
    // until updatelang() runs.
    MainMenu(QMenuBar *bar, const QSet<QString> &handlers, TextLookup lookup, Command command,
             QObject *parent = nullptr);

    QMenuBar *menubar() const { return m_bar; }

    // The action at a path ("general|synchronize|sendproduct"), or nullptr.
    // A submenu is found as its menuAction().
    QAction *find(const QString &path) const;

    // The table entry behind an action, or nullptr (Tools entries, Window-menu
    // entries and actions from elsewhere have none).
    const tmenuentry *entryOf(const QAction *action) const;

    // Whether the main window provides the action's handler.
    bool hasHandler(const QAction *action) const;

    // Enables the command entries whose handler is in handlers, disables the others.
    void sethandlers(const QSet<QString> &handlers);

    // Sets the caption of every entry with a label key from the lookup, in
    // menu order. An empty text leaves the entry's current caption.
    void updatelang();

    // Rebuilds the Tools menu from the rows: present before `help` when there
    // is at least one row, removed otherwise.
    void updatetools(const std::vector<ttoolrow> &rows);

    // The Tools submenu, or nullptr when there is none.
    QMenu *toolsmenu() const { return m_tools; }

    // Runs the Tools entry at position index; a failure goes to the
    // tool-failure callback (none set: ignored).
    void runtool(int index);
    void setToolFailed(ToolFailed cb) { m_toolfailed = std::move(cb); }

private:
    QAction *addEntry(const tmenuentry &e);
    QMenu *menuAt(const QString &path) const;
    void queue(std::function<void()> fn);

    QMenuBar *m_bar;
    TextLookup m_lookup;
    Command m_command;
    ToolFailed m_toolfailed;
    QSet<QString> m_handlers; // lower case
    QHash<QAction *, const tmenuentry *> m_entries;
    QHash<QString, QMenu *> m_menus; // path -> submenu
    QList<QAction *> m_actions;      // labelled actions in menu order, for updatelang
    QPointer<QMenu> m_tools;
    std::vector<ttoolrow> m_toolrows;
};
