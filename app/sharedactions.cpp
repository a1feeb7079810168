#include "app/sharedactions.h"

#include "app/langtexts.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace {

const std::vector<tsharedactiondef> defs = {
    // name, image, group, display name, shortcut, caption key, hint key, built-in caption, hint+shortcut, local
    {"actnew2", 0, "Database Group", "New record", "Ctrl+F1", "lbl_newgroup", "hint_new", "New", false, false},
    {"actedit2", 1, "Database Group", "Edit record", "Ctrl+F2", "lbl_editgroup", "hint_edit", "Edit", false, false},
    {"actsave2", 3, "Database Group", "Save record", "Ctrl+F3", "lbl_savegroup", "hint_save", "Save", false, false},
    {"actcancelsave2", 2, "Database Group", "Cancel edit/add new", "Ctrl+F4", "lbl_cancelgroup", "hint_cancel", "Cancel", false, false},
    {"actdelete2", 4, "Database Group", "Delete record", "Ctrl+F5", "lbl_delgroup", "hint_del", "Delete", false, false},
    {"actprint2", 7, "Database Group", "Print record", "Ctrl+F6", "lbl_printgroup", "hint_print", "Print", false, false},
    {"actfind2", 6, "Database Group", "Find record", "Ctrl+F7", "lbl_findgroup", "hint_find", "Find", false, false},
    {"actfilter2", 5, "Database Group", "Filter record", "Ctrl+F8", "lbl_filtergroup", "hint_filter", "Filter", false, false},
    {"actexim2", 8, "Database Group", "Export/Import", "Ctrl+F10", nullptr, nullptr, "Exp/Imp", false, false},
    {"actrefresh2", 11, nullptr, nullptr, "Ctrl+F9", "lbl_refreshgroup", "hint_refresh", "Refresh", false, false},
    {"actnew", 0, "Database General", "New record", "F1", "lbl_new", "hint_new", "New", false, false},
    {"actedit", 1, "Database General", "Edit record", "F2", "lbl_edit", "hint_edit", "Edit", false, false},
    {"actsave", 3, "Database General", "Save record", "F3", "lbl_save", "hint_save", "Save", false, false},
    {"actcancelsave", 2, "Database General", "Cancel edit/add new", "F4", "lbl_cancel", "hint_cancel", "Cancel", false, false},
    {"actdelete", 4, "Database General", "Delete record", "F5", "lbl_del", "hint_del", "Delete", false, false},
    {"actprint", 7, "Database General", "Print record", "F6", "lbl_print", "hint_print", "Print", false, false},
    {"actfind", 6, "Database General", "Find record", "F7", "lbl_find", "hint_find", "Find", false, false},
    {"actfilter", 5, "Database General", "Filter record", "F8", "lbl_filter", "hint_filter", "Filter", false, false},
    {"actexim", 8, "Database General", "Export/Import", "F10", "lbl_exim", "hint_exim", "Exp/Imp", false, false},
    {"actrefresh", 11, nullptr, nullptr, "F9", "lbl_refresh", "hint_refresh", "Refresh", false, false},
    {"actfirst", 12, "Record Navigation", "First record", "Ctrl+Home", nullptr, "hint_first", "", true, false},
    {"actprevious", 13, "Record Navigation", "Previous record", "Ctrl+PgUp", nullptr, "hint_previous", "", true, false},
    {"actnext", 14, "Record Navigation", "Next record", "Ctrl+PgDown", nullptr, "hint_next", "", true, false},
    {"actlast", 15, "Record Navigation", "Last record", "Ctrl+End", nullptr, "hint_last", "", true, false},
    {"actok", 10, "General", "OK", "Return", "lbl_ok", "hint_ok", "OK", false, true},
    {"actclose", 9, "General", "Cancel", "Esc", "lbl_close", "hint_close", "Close", false, false},
    {"acttaxprint", 7, "General", "Print Tax", "F10", "lbl_printtax", "hint_taxprint", "Print Tax", false, false},
    {"actclearimage", 19, "Image", "Clear Image", "F10", "lbl_clearimage", "hint_clearimage", "Clear Image", false, false},
    {"actloadimage", 20, "Image", "Load Image", "F11", "lbl_loadimage", "hint_loadimage", "Load Image", false, false},
    {"actprocess", -1, nullptr, nullptr, "F7", "lbl_process", "hint_process", "Process", false, true},
};

// Icons of the action image list, from the desktop icon theme with the
// style's own pixmaps as fallback.
QIcon actionicon(int image)
{
    struct themed {
        int image;
        const char *theme;
        QStyle::StandardPixmap fallback;
    };
    static const themed icons[] = {
        {0, "document-new", QStyle::SP_FileIcon},
        {1, "document-edit", QStyle::SP_FileDialogDetailedView},
        {2, "edit-undo", QStyle::SP_DialogCancelButton},
        {3, "document-save", QStyle::SP_DialogSaveButton},
        {4, "edit-delete", QStyle::SP_TrashIcon},
        {5, "view-filter", QStyle::SP_FileDialogListView},
        {6, "edit-find", QStyle::SP_FileDialogContentsView},
        {7, "document-print", QStyle::SP_DriveFDIcon},
        {8, "document-export", QStyle::SP_ArrowRight},
        {9, "window-close", QStyle::SP_DialogCloseButton},
        {10, "dialog-ok", QStyle::SP_DialogOkButton},
        {11, "view-refresh", QStyle::SP_BrowserReload},
        {12, "go-first", QStyle::SP_MediaSkipBackward},
        {13, "go-previous", QStyle::SP_MediaSeekBackward},
        {14, "go-next", QStyle::SP_MediaSeekForward},
        {15, "go-last", QStyle::SP_MediaSkipForward},
        {19, "edit-clear", QStyle::SP_DialogResetButton},
        {20, "document-open", QStyle::SP_DialogOpenButton},
    };
    for (const auto &i : icons)
        if (i.image == image)
            return QIcon::fromTheme(QString::fromLatin1(i.theme), QApplication::style()->standardIcon(i.fallback));
    return {};
}

} // namespace

const std::vector<tsharedactiondef> &sharedactiondefs()
{
    return defs;
}

tsharedactions::tsharedactions(QObject *parent) : QObject(parent)
{
    for (const auto &d : defs) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setText(QString::fromUtf8(d.builtincaption));
        a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
        a->setShortcutContext(d.windowlocal ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
        if (d.image >= 0)
            a->setIcon(actionicon(d.image));
        actions_.push_back(a);
    }
}

QAction *tsharedactions::action(const QString &name) const
{
    for (QAction *a : actions_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

const tsharedactiondef *tsharedactions::definition(const QString &name) const
{
    for (const auto &d : defs)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

void tsharedactions::updatelang()
{
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const auto &d = defs[i];
        if (d.captionkey)
            actions_[i]->setText(getlabel(QString::fromLatin1(d.captionkey)));
        if (d.hintkey && !d.hintwithshortcut)
            actions_[i]->setToolTip(gethint(QString::fromLatin1(d.hintkey)));
    }
    updateshortcuthints();
}

void tsharedactions::updateshortcuthints()
{
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const auto &d = defs[i];
        if (!d.hintwithshortcut)
            continue;
        actions_[i]->setToolTip(gethint(QString::fromLatin1(d.hintkey)) + QStringLiteral(" (") +
                                actions_[i]->shortcut().toString(QKeySequence::PortableText) +
                                QStringLiteral(")"));
    }
}

void tsharedactions::setshortcut(const QString &name, const QKeySequence &key)
{
    if (QAction *a = action(name)) {
        a->setShortcut(key);
        updateshortcuthints();
    }
}

void bindsharedaction(QAction *local, const QAction *shared, bool withshortcut)
{
    if (!local || !shared)
        return;
    auto copy = [local, shared, withshortcut] {
        local->setText(shared->text());
        local->setIcon(shared->icon());
        local->setToolTip(shared->toolTip());
        local->setShortcut(withshortcut ? shared->shortcut() : QKeySequence());
    };
    copy();
    // The context is copied once: a window that widens it to its own children
    // keeps that when the shared action later changes (language, shortcut).
    local->setShortcutContext(shared->shortcutContext());
    QObject::connect(shared, &QAction::changed, local, copy);
}
