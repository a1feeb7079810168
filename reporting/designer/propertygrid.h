// The property grid beside the design surface: the properties the selected
// components have in common, names on the left in a tree (groups,
// sub-objects, items and set elements expand), values on the right as
// text, a drop-down where the editor offers a list and a "..." button where
// it has a dialog. Every row is served by a property editor; typed values
// go to every selected component. Expanded rows and the focused row are
// remembered per component and come back when it is shown again.
#pragma once

#include "reporting/designer/propeditors.h"

#include <QPointer>
#include <QTreeWidget>

#include <map>
#include <set>

namespace kelvo {

class tcomponentdesigner;

class tobjectinspector : public QTreeWidget, public tinspectorlink
{
    Q_OBJECT
public:
    explicit tobjectinspector(QWidget *parent = nullptr);
    ~tobjectinspector() override;

    tcomponentdesigner *designer() const { return m_designer; }
    void setdesigner(tcomponentdesigner *designer);

    // Lists the properties of the surface's selection.
    void loadselection();
    // Empties every row (before components are freed).
    void clear();
    // Refreshes every value cell (a component moved or resized).
    void refreshvalues();
    void forgetcomponent(PropertyObject *c);
    // Whether the open rows or the focused row of the component are kept.
    bool remembers(const PropertyObject *c) const { return m_infos.count(const_cast<PropertyObject *>(c)) != 0; }
    void propertymodified(tpropeditor &editor) override;

    PropertyObject *currentcomponent() const { return m_current; }
    QString captiontext() const { return m_caption; }

    // Rows by the captions from the top level down; none when missing.
    // Rows on the way are expanded.
    QTreeWidgetItem *findrow(const QStringList &path);
    tpropeditor *editorof(QTreeWidgetItem *row) const;
    // What the user does with a value cell: true when the value was taken;
    // a refused text shows the editor's message and restores the cell.
    bool applytext(QTreeWidgetItem *row, const QString &text);
    void opendialog(QTreeWidgetItem *row);
    // The value cell's text as shown.
    QString shownvalue(QTreeWidgetItem *row) const;
    // A list changed and the rows wait to be made anew: the objects some of
    // them show may be gone.
    bool rowsstale() const { return m_stale; }

signals:
    void captionchanged(const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    // The row's menu (right button, the Menu key or Shift+F10) and the
    // dragging of a row onto another (items of a list reordered).
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct CompInfo {
        std::set<QString> expanded;  // caption paths joined by "/"
        QStringList focus;
    };
    void addrows(QTreeWidgetItem *parent, propeditorarty editors);
    void expandrow(QTreeWidgetItem *row);
    void refreshrow(QTreeWidgetItem *row);
    void savestate();
    void restorestate(PropertyObject *c);
    QStringList pathof(QTreeWidgetItem *row) const;
    void scheduleload();
    void openmenu(QTreeWidgetItem *row, const QPoint &global);
    void reread();

    QPointer<tcomponentdesigner> m_designer;
    std::map<QTreeWidgetItem *, std::unique_ptr<tpropeditor>> m_editors;
    std::set<QTreeWidgetItem *> m_built;  // rows whose children were made
    std::map<PropertyObject *, CompInfo> m_infos;
    PropertyObject *m_current = nullptr;
    PropertyObject *m_previous = nullptr;
    QString m_caption;
    int m_updating = 0;
    bool m_loadpending = false;
    bool m_stale = false;
    QTreeWidgetItem *m_dragrow = nullptr;  // pressed on, while the button is down
    QPoint m_dragstart;
    bool m_dragging = false;
};

}  // namespace kelvo
