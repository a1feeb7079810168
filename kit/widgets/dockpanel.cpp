#include "kit/widgets/dockpanel.h"
#include "kit/widgets/dockform.h"

#include <QApplication>
#include <QTabBar>

namespace kit {

namespace {

// The keys of a window (its shortcuts reach it only while the focus is
// inside it) work from the moment its page shows: the focus goes to the
// child it had last, else to its first child that takes the focus by Tab.
void focusinto(DockForm *form)
{
    if (!form || !form->isVisible())
        return;
    // With no window active (no window manager gave one the keyboard) the
    // window holding the page takes it.
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        form->window()->activateWindow();
    QWidget *now = QApplication::focusWidget();
    if (now && (now == form || form->isAncestorOf(now)))
        return;
    // A window of its own (a dialog) keeps the focus it holds.
    if (now && now->window() != form->window())
        return;
    QWidget *to = form->focusWidget();
    if (!to || !to->isVisible() || !to->isEnabled() || !form->isAncestorOf(to)) {
        to = nullptr;
        for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
            if (form->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                to = w;
                break;
            }
    }
    if (to)
        to->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

} // namespace

DockPanel::DockPanel(QWidget *parent) : QTabWidget(parent)
{
    setMovable(true);
    setTabsClosable(true);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, &DockPanel::oncurrentchanged);
    connect(this, &QTabWidget::tabCloseRequested, this, &DockPanel::ontabcloserequested);
}

void DockPanel::dock(DockForm *form)
{
    if (!form || isdocked(form))
        return;
    const int i = addTab(form, form->windowTitle());
    setTabVisible(i, false);
    connect(form, &QWidget::windowTitleChanged, this, [this, form](const QString &t) {
        const int at = indexOf(form);
        if (at >= 0)
            setTabText(at, t);
    });
    connect(form, &DockForm::closed, this, [this, form]() {
        const int at = indexOf(form);
        if (at >= 0) {
            if (form->freeonclose())
                removeTab(at);
            else
                setTabVisible(at, false);
            leavehiddenpage();
            if (!hasvisibleform())
                emit emptied();
        }
    });
}

bool DockPanel::isdocked(const DockForm *form) const
{
    return form && indexOf(const_cast<DockForm *>(form)) >= 0;
}

QList<DockForm *> DockPanel::dockedforms() const
{
    QList<DockForm *> out;
    for (int i = 0; i < count(); ++i)
        if (auto *f = qobject_cast<DockForm *>(widget(i)))
            if (!f->isclosed())
                out << f;
    return out;
}

void DockPanel::showform(DockForm *form)
{
    const int i = indexOf(form);
    if (i < 0)
        return;
    setTabVisible(i, true);
    if (currentIndex() == i)
        form->notifyactivated();
    else
        setCurrentIndex(i);
    form->setVisible(true);
    focusinto(form);
}

void DockPanel::hideform(DockForm *form)
{
    const int i = indexOf(form);
    if (i >= 0) {
        setTabVisible(i, false);
        leavehiddenpage();
    }
}

bool DockPanel::hasvisibleform() const
{
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            return true;
    return false;
}

void DockPanel::oncurrentchanged(int index)
{
    if (index >= 0 && !isTabVisible(index)) {
        leavehiddenpage();
        return;
    }
    if (auto *f = qobject_cast<DockForm *>(widget(index))) {
        f->notifyactivated();
        focusinto(f);
    }
}

void DockPanel::leavehiddenpage()
{
    const int current = currentIndex();
    if (current >= 0 && isTabVisible(current))
        return;
    // A window without its tab is never the page shown: another window with
    // a tab takes its place, else the work area stays empty. With every tab
    // hidden the tab bar has no current tab (-1) while the page stack still
    // shows a page, so every page without a tab is hidden.
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
    }
    for (int i = 0; i < count(); ++i)
        if (QWidget *w = widget(i))
            w->hide();
}

void DockPanel::ontabcloserequested(int index)
{
    if (auto *f = qobject_cast<DockForm *>(widget(index)))
        f->closeform(ModalResult::Closed);
}

} // namespace kit
