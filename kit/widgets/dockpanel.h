#pragma once
#include <QList>
#include <QTabWidget>

namespace kit {

class DockForm;

// A tabbed docking area: every docked window is one tab. A window removed
// or deleted loses its tab; a hidden window keeps its place but shows no tab.
class DockPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit DockPanel(QWidget *parent = nullptr);

    // Docks the window as a tab (hidden until showform()).
    void dock(DockForm *form);
    bool isdocked(const DockForm *form) const;
    // The docked windows in their tab order (hidden ones included).
    QList<DockForm *> dockedforms() const;
    // Shows the window's tab and makes it the current one.
    void showform(DockForm *form);
    void hideform(DockForm *form);
    // True while at least one docked window shows its tab.
    bool hasvisibleform() const;

signals:
    // The last window with a visible tab was closed.
    void emptied();

private:
    void oncurrentchanged(int index);
    void ontabcloserequested(int index);
    void leavehiddenpage();
};

} // namespace kit
