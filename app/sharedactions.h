#pragma once
// The shared actions: one caption, hint, icon and user-configurable
// shortcut per command, used by every button bar and many windows. Windows
// never trigger the shared QAction itself; they bind a local action of
// their own to it (bindsharedaction), which follows its texts and shortcut.
#include <QAction>
#include <QObject>
#include <QString>

#include <vector>

struct tsharedactiondef {
    const char *name;         // component name, e.g. "actnew"
    int image;                // index in the action image list; -1: none
    const char *group;        // shortcut heading; nullptr: not listed
    const char *displayname;  // name under that heading
    const char *shortcut;     // default shortcut
    const char *captionkey;   // label key; nullptr keeps the built-in caption
    const char *hintkey;      // hint key; nullptr keeps the built-in hint
    const char *builtincaption;
    bool hintwithshortcut;    // navigation actions show their shortcut in the hint
    bool windowlocal;         // the shortcut works only inside its window
};

const std::vector<tsharedactiondef> &sharedactiondefs();

class tsharedactions : public QObject {
    Q_OBJECT
public:
    explicit tsharedactions(QObject *parent = nullptr);

    QAction *action(const QString &name) const;
    const std::vector<QAction *> &actions() const { return actions_; }
    const tsharedactiondef *definition(const QString &name) const;

    // Captions and hints from the current language.
    void updatelang();
    // Rebuilds the hints that carry their shortcut (after a shortcut change).
    void updateshortcuthints();
    // Changes one action's shortcut (the shortcut editor calls this).
    void setshortcut(const QString &name, const QKeySequence &key);

private:
    std::vector<QAction *> actions_;
};

// Makes `local` follow the shared action `name`: caption, icon, hint,
// shortcut and enabled state come from it and follow its changes. Without
// `withshortcut` it follows everything but the key, and has none.
void bindsharedaction(QAction *local, const QAction *shared, bool withshortcut = true);
