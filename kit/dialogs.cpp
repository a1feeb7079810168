/*
 * Shows modal message, question and save-file boxes, or lets an installed hook answer in their
 * place. Each box function asks its hook first and returns without creating a window if one is
 * set. Otherwise it builds the box on the stack, runs it through runbox, and narrows the outcome
 * to the answers its callers expect. The hooks and the title are shared by the whole process and
 * read at each call, so a change shows from the next box on.
 */
#include "kit/dialogs.h"
#include "kit/stocktexts.h"

#include <QAbstractButton>

#include <QApplication>
#include <QFileDialog>

namespace kit {
namespace {

DialogHook &hook()
{
    // Built on first use, so a setter called during another unit's static initialisation still
    // finds it ready. The setters assign through the returned reference.
    static DialogHook h;
    return h;
}

SaveFileHook &savehook()
{
    static SaveFileHook h;
    return h;
}

QString &apptitle()
{
    static QString t;
    return t;
}

// A box always carries a title: the caption, else the program's title.
QString boxtitle(const QString &caption)
{
    return caption.isEmpty() ? apptitle() : caption;
}

QWidget *defaultparent(QWidget *parent)
{
    if (parent)
        return parent;
    // With no active window this is null and the box opens without a parent.
    return QApplication::activeWindow();
}

// Button texts follow the kit's language.
void namebuttons(QMessageBox &box)
{
    const std::pair<QMessageBox::StandardButton, ModalResult> names[] = {{QMessageBox::Ok, ModalResult::Ok},
                                                                         {QMessageBox::Cancel, ModalResult::Cancel},
                                                                         {QMessageBox::Yes, ModalResult::Yes},
                                                                         {QMessageBox::No, ModalResult::No}};
    // The box returns null for a button it does not have, so one table serves all the boxes. Call
    // this only after the buttons are set, or they keep their stock texts.
    for (const auto &[button, result] : names)
        if (QAbstractButton *b = box.button(button))
            b->setText(modalresulttext(result));
}

// Runs a box; a box closed over another one still open (a warning shown
// while a question waits) hands the keyboard back to that one, whichever
// window the closed box belonged to.
int runbox(QDialog &box)
{
    const int r = box.exec();
    // exec has returned, so the active modal widget is now a box still waiting underneath, if
    // there is one. Without raising it, the keyboard could stay with another window while that box
    // blocks input.
    QWidget *open = QApplication::activeModalWidget();
    if (open && open != &box && !open->isActiveWindow()) {
        open->raise();
        open->activateWindow();
    }
    return r;
}

} // namespace

void setapplicationtitle(const QString &title)
{
    apptitle() = title;
}

QString applicationtitle()
{
    return apptitle();
}

void setdialoghook(DialogHook h)
{
    hook() = std::move(h);
}

QMessageBox::StandardButton messagebox(const QString &text, const QString &caption, QWidget *parent)
{
    // The hook's answer is passed on unchanged here, while the real box reports Ok however it was
    // closed.
    if (hook())
        return hook()(BoxKind::Message, text, caption);
    QMessageBox box(QMessageBox::NoIcon, boxtitle(caption), text, QMessageBox::Ok, defaultparent(parent));
    box.setDefaultButton(QMessageBox::Ok);
    namebuttons(box);
    runbox(box);
    return QMessageBox::Ok;
}

QMessageBox::StandardButton questionbox(const QString &text, const QString &caption,
                                        QMessageBox::StandardButton defaultbutton, QWidget *parent)
{
    if (hook()) {
        QMessageBox::StandardButton b = hook()(BoxKind::Question, text, caption);
        // Only Yes confirms; a hook that answers Ok or Cancel counts as No.
        return b == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
    }
    QMessageBox box(QMessageBox::Question, boxtitle(caption), text, QMessageBox::Yes | QMessageBox::No,
                    defaultparent(parent));
    // Any other value, such as NoButton, passes a null button, so no default is chosen here.
    if (defaultbutton == QMessageBox::Yes || defaultbutton == QMessageBox::No)
        box.setDefaultButton(defaultbutton);
    else
        box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    // Escape or closing the window answers No, so dismissing the question does not confirm it.
    box.setEscapeButton(QMessageBox::No);
    namebuttons(box);
    const int r = runbox(box);
    return r == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
}

QMessageBox::StandardButton yesnocancelbox(const QString &text, const QString &caption, QWidget *parent)
{
    if (hook()) {
        const QMessageBox::StandardButton b = hook()(BoxKind::YesNoCancel, text, caption);
        // Yes and No pass through; whatever else a hook gives, Ok included, becomes Cancel.
        return b == QMessageBox::Yes || b == QMessageBox::No ? b : QMessageBox::Cancel;
    }
    QMessageBox box(QMessageBox::Question, boxtitle(caption), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, defaultparent(parent));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    namebuttons(box);
    const int r = runbox(box);
    return r == QMessageBox::Yes || r == QMessageBox::No ? QMessageBox::StandardButton(r) : QMessageBox::Cancel;
}

QMessageBox::StandardButton okcancelbox(const QString &text, const QString &caption, QWidget *parent,
                                        QMessageBox::StandardButton defaultbutton)
{
    if (hook()) {
        QMessageBox::StandardButton b = hook()(BoxKind::OkCancel, text, caption);
        // Yes is accepted as Ok, so a hook that agrees to everything with Yes also works for this
        // box.
        return b == QMessageBox::Ok || b == QMessageBox::Yes ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    QMessageBox box(QMessageBox::Question, boxtitle(caption), text, QMessageBox::Ok | QMessageBox::Cancel,
                    defaultparent(parent));
    // Anything but Cancel falls back to Ok, which keeps the default on a button the box really
    // has.
    box.setDefaultButton(defaultbutton == QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    namebuttons(box);
    return runbox(box) == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
}

void setsavefilehook(SaveFileHook h)
{
    savehook() = std::move(h);
}

QString savefilename(const QString &caption, const QString &filter, const QString &defaultsuffix, QWidget *parent)
{
    // The hook sees only caption and filter, and its name is returned as given: defaultsuffix is
    // not applied to it.
    if (savehook())
        return savehook()(caption, filter);
    QFileDialog box(defaultparent(parent), caption, QString(), filter);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // Qt adds the suffix to a name typed without one: with "csv", "list" comes back as "list.csv".
    if (!defaultsuffix.isEmpty())
        box.setDefaultSuffix(defaultsuffix);
    // An empty string tells the caller that no file was chosen; the list is checked before
    // constFirst, which needs at least one entry.
    if (runbox(box) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return box.selectedFiles().constFirst();
}

} // namespace kit
