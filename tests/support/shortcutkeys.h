#pragma once
// Which actions of a window a key reaches: the key is pressed through Qt's
// own input with the focus in a widget of the window, and each action the
// key is delivered to is noted instead of run. Qt delivers a key that two
// live actions share to neither (it reports an ambiguous shortcut), so a
// window's keys are sound when each reaches one action.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace ztest {

// Every action of the window: its own, those of its widgets and those
// parented inside it.
inline std::vector<QAction *> windowactions(QWidget *window)
{
    std::set<QAction *> all;
    for (QAction *a : window->actions())
        all.insert(a);
    for (QWidget *w : window->findChildren<QWidget *>())
        for (QAction *a : w->actions())
            all.insert(a);
    for (QAction *a : window->findChildren<QAction *>())
        all.insert(a);
    return {all.begin(), all.end()};
}

// What one press reached.
struct tkeypress {
    std::vector<std::string> reached; // object names of the actions delivered to
    bool ambiguous = false;           // Qt found the key on more than one action
    bool own = false;                 // the focused widget takes the key itself now (before any shortcut)
};

namespace detail {
class tkeycatcher : public QObject {
public:
    explicit tkeycatcher(tkeypress &press) : press_(press) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A key no action took goes nowhere either (a list would act on it).
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            return true;
        if (e->type() != QEvent::Shortcut || !qobject_cast<QAction *>(watched))
            return false;
        // A button bar's action is named with its bar (the button's parent).
        QString name = watched->objectName();
        if (QObject *button = watched->parent(); button && button->parent() && qobject_cast<QWidget *>(button))
            name = button->parent()->objectName() + u'.' + name;
        press_.reached.push_back(name.toStdString());
        press_.ambiguous = press_.ambiguous || static_cast<QShortcutEvent *>(e)->isAmbiguous();
        return true; // noted, not run
    }

private:
    tkeypress &press_;
};
} // namespace detail

// Presses `key` with the focus in `place` (the window shown and active) and
// gives what it reached; no action runs, and nothing else gets the key.
inline tkeypress presskey(QWidget *place, const QKeySequence &key)
{
    tkeypress press;
    detail::tkeycatcher catcher(press);
    place->setFocus();
    if (QWidget *at = QApplication::focusWidget(); at && key.count() == 1) {
        QKeyEvent ask(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
        ask.ignore();
        QApplication::sendEvent(at, &ask);
        press.own = ask.isAccepted();
    }
    qApp->installEventFilter(&catcher);
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : place, key);
    qApp->removeEventFilter(&catcher);
    return press;
}

// Every key some action of the window has.
inline std::vector<QKeySequence> windowkeys(QWidget *window)
{
    std::vector<QKeySequence> keys;
    for (QAction *a : windowactions(window))
        for (const QKeySequence &k : a->shortcuts())
            if (!k.isEmpty() && std::find(keys.begin(), keys.end(), k) == keys.end())
                keys.push_back(k);
    return keys;
}

// The keys of the window's enabled buttons that show an action (a button
// bar's): these must reach their action from anywhere in the window (the
// key of a disabled button reaches nothing).
inline std::vector<QKeySequence> buttonkeys(QWidget *window)
{
    std::vector<QKeySequence> keys;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (QAction *a = b->defaultAction(); a && a->isEnabled() && !a->shortcut().isEmpty())
            keys.push_back(a->shortcut());
    return keys;
}

// The lists of the window that can have the focus now.
inline std::vector<QWidget *> visiblelists(QWidget *window)
{
    std::vector<QWidget *> lists;
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (v->isVisible() && v->focusPolicy() != Qt::NoFocus)
            lists.push_back(v);
    return lists;
}

// Presses every key of the window with the focus in each of `places`; one
// text for each press that Qt found ambiguous, that reached more than one
// action, or that did not reach exactly one when the key is a button's.
inline std::vector<std::string> keyfaults(QWidget *window, const std::vector<QWidget *> &places)
{
    std::vector<std::string> faults;
    for (QWidget *place : places)
        for (const QKeySequence &key : windowkeys(window)) {
            // the buttons as they stand with the focus in the place (a list
            // taking it may start a row, which turns some off)
            place->setFocus();
            QApplication::processEvents();
            const std::vector<QKeySequence> mustreach = buttonkeys(window);
            const tkeypress press = presskey(place, key);
            const bool button = std::find(mustreach.begin(), mustreach.end(), key) != mustreach.end();
            if (!press.ambiguous && press.reached.size() <= 1 &&
                (!button || press.reached.size() == 1 || (press.own && press.reached.empty())))
                continue;
            std::string text = key.toString().toStdString() + " in " + place->objectName().toStdString() + ": ";
            text += press.ambiguous ? "ambiguous, " : "";
            text += std::to_string(press.reached.size()) + " reached";
            for (const std::string &r : press.reached)
                text += " " + r;
            faults.push_back(text);
        }
    return faults;
}

} // namespace ztest
