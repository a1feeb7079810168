/*
 * Runs a modal keypad that ends in one number, the quantity of a document line. Buttons, keyboard
 * and scan box all end in calls on keypad_, and the labels are filled again from it, so no widget
 * holds a quantity of its own. Keys and Back change just the expression; a scan, Enter or a whole
 * calculation in the scan box changes the total. The dialog is shared and keeps its state between
 * uses, so start must come before each showing, as showinputqty does.
 */
#include "sales/inputqtybarcode.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "dataentry/dialogbuttons.h"
#include "dataentry/inputqtyhook.h"
#include "kit/text/format.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QPushButton *keybutton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus); // the scan box keeps the keyboard
    // Buttons in a QDialog are auto-default unless told otherwise, and Return in the scan box
    // would then click one of them.
    b->setAutoDefault(false);
    b->setMinimumSize(56, 44);
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

tinputqtybarcodefo::tinputqtybarcodefo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("inputqtybarcodefo"));
    setModal(true);
    lblqty_ = new QLabel(this);
    lblid_ = new QLabel(this);
    wqty1 = new QLabel(this);
    wqty1->setObjectName(QStringLiteral("wqty1"));
    wqty1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    wqty1->setFrameShape(QFrame::StyledPanel);
    QFont big = wqty1->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    wqty1->setFont(big);
    wid = new QLineEdit(this);
    wid->setObjectName(QStringLiteral("wid"));
    QFont large = wid->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    wid->setFont(large);
    wexpression = new QLabel(this);
    wexpression->setObjectName(QStringLiteral("wexpression"));
    wexpression->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    wexpression->setFrameShape(QFrame::Panel);
    wexpression->setFrameShadow(QFrame::Sunken);
    wexpression->setFont(large);
    wexpression->setMinimumHeight(40);
    // A label takes no focus by default; without this neither Tab nor a click could reach it and
    // the event filter would see no keys.
    wexpression->setFocusPolicy(Qt::StrongFocus);

    auto *keys = new QGridLayout;
    static const char *const names[10] = {"btn0", "btn1", "btn2", "btn3", "btn4",
                                          "btn5", "btn6", "btn7", "btn8", "btn9"};
    for (int i = 0; i < 10; ++i) {
        btn[i] = keybutton(this, names[i], QString::number(i));
        connect(btn[i], &QPushButton::clicked, this, [this, i] { btnkey_exec(QString::number(i)); });
    }
    btndec = keybutton(this, "btndec", kit::formatSettings().decimalSeparator);
    btnplus = keybutton(this, "btnplus", QStringLiteral("+"));
    btnmin = keybutton(this, "btnmin", QStringLiteral("-"));
    btnmul = keybutton(this, "btnmul", QStringLiteral("x"));
    btndiv = keybutton(this, "btndiv", QStringLiteral("/"));
    btn_open = keybutton(this, "btn_open", QStringLiteral("("));
    btnclose = keybutton(this, "btnclose", QStringLiteral(")"));
    btnback = keybutton(this, "btnback", QStringLiteral("Back"));
    btnenter = keybutton(this, "btnenter", QStringLiteral("Enter"));
    connect(btndec, &QPushButton::clicked, this, [this] { btnkey_exec(kit::formatSettings().decimalSeparator); });
    // The multiply key shows x but sends *, the sign the expression is worked out with.
    for (auto [b, text] : {std::pair{btnplus, "+"}, {btnmin, "-"}, {btnmul, "*"}, {btndiv, "/"}, {btn_open, "("},
                           {btnclose, ")"}})
        connect(b, &QPushButton::clicked, this, [this, t = QString::fromLatin1(text)] { btnkey_exec(t); });
    connect(btnback, &QPushButton::clicked, this, [this] { btnback_exec(); });
    connect(btnenter, &QPushButton::clicked, this, [this] { btnenter_exec(); });
    // 7 8 9 /  (
    // 4 5 6 x  )
    // 1 2 3 -  Back
    // 0 . + Enter
    const int digitrow[10] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    // Read both tables by digit: 5 has row 1 and column 1, 7 has row 0 and column 0, and 0 has row
    // 3 and column 0.
    const int digitcol[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int i = 0; i < 10; ++i)
        keys->addWidget(btn[i], digitrow[i], digitcol[i]);
    keys->addWidget(btndiv, 0, 3);
    keys->addWidget(btn_open, 0, 4);
    keys->addWidget(btnmul, 1, 3);
    keys->addWidget(btnclose, 1, 4);
    keys->addWidget(btnmin, 2, 3);
    keys->addWidget(btnback, 2, 4);
    keys->addWidget(btndec, 3, 1);
    keys->addWidget(btnplus, 3, 2);
    keys->addWidget(btnenter, 3, 3, 1, 2);

    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("&OK"), [this] { accept(); });
    auto *f10 = new QAction(this);
    f10->setObjectName(QStringLiteral("actokf10"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(f10);
    // F10 goes through the button's click instead of accept, so it does nothing while OK is
    // disabled.
    connect(f10, &QAction::triggered, btnok, &QPushButton::click);
    btnok->setAutoDefault(false);
    btncancel = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("&Cancel"), [this] { reject(); });
    btncancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);

    auto *all = new QVBoxLayout(this);
    all->addWidget(lblqty_);
    all->addWidget(wqty1);
    all->addWidget(lblid_);
    all->addWidget(wid);
    all->addWidget(wexpression);
    all->addLayout(keys);
    all->addLayout(buttons);
    connect(wid, &QLineEdit::returnPressed, this, [this] { wid_ondataentered(); });
    // Return counts a scan or works out the expression: the keypad is
    // closed with F10 or OK, not with the shared OK action's Return
    wid->installEventFilter(this);
    wexpression->installEventFilter(this);
    showerror = [](const QString &message) { showmessagesound(message, {}, 1); };
    form_created();
}

tinputqtybarcodefo::~tinputqtybarcodefo() = default;

void tinputqtybarcodefo::form_created()
{
    setWindowTitle(getlabel(QStringLiteral("lbl_inputqty")));
    lblid_->setText(getstr(QStringLiteral("str_barc2qty")));
    lblqty_->setText(getstr(QStringLiteral("str_quantity")));
}

// Must run before each showing: it drops the last line's count and any text left in the box, then
// gives the box the focus so that the first scan lands there.
void tinputqtybarcodefo::start(const QString &code, double qty)
{
    form_created(); // the language may have changed since the last use
    productcode = code;
    keypad_.start(code, qty);
    wid->clear();
    showtotal();
    wid->setFocus();
}

void tinputqtybarcodefo::showtotal()
{
    wqty1->setText(floatToText(keypad_.total()));
    wexpression->setText(keypad_.expression());
}

// The scan is tried first, so a product code that looks like a calculation, such as 12-3, still
// counts one piece. With product 123 at quantity 2, entering 123 gives 3, 12x3+4 gives 40, and 999
// changes nothing.
void tinputqtybarcodefo::wid_ondataentered()
{
    // Another product's code stays in the box for the user to see.
    if (keypad_.scan(wid->text())) {
        wid->clear();
        showtotal();
        return;
    }
    try {
        if (!keypad_.calculate(wid->text()))
            return;
    } catch (const std::exception &e) {
        // The box is not cleared here, so the user can correct the typed calculation; the keypad
        // has already put its former expression back.
        if (showerror)
            showerror(QString::fromUtf8(e.what()));
        return;
    }
    wid->clear();
    showtotal();
}

// Accepting ShortcutOverride makes Qt deliver Return as a plain key press instead of firing a
// shortcut. False is returned so that the box still gets the event; Return with Ctrl or Alt is
// left to shortcuts.
bool tinputqtybarcodefo::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            e->accept(); // the box's own key, not a shortcut
            return false;
        }
    }
    if (watched == wexpression && e->type() == QEvent::KeyPress) {
        // the expression shown takes the keypad's keys too
        keyPressEvent(static_cast<QKeyEvent *>(e));
        // The key ends here. Passed on, the label would ignore it, Qt would hand it to the dialog
        // as the parent, and it would be typed twice.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The quantity label is left alone because the total waits for Enter: while 5+3 is being typed it
// keeps the old quantity, and Enter then makes both 8.
void tinputqtybarcodefo::btnkey_exec(const QString &text)
{
    keypad_.key(text);
    wexpression->setText(keypad_.expression());
}

void tinputqtybarcodefo::btnback_exec()
{
    keypad_.back();
    wexpression->setText(keypad_.expression());
}

// With the expression rubbed out completely Enter changes nothing, so the total does not fall to
// zero.
void tinputqtybarcodefo::btnenter_exec()
{
    try {
        keypad_.enter();
    } catch (const std::exception &e) {
        // total and expression stay as they were
        if (showerror)
            showerror(QString::fromUtf8(e.what()));
        return;
    }
    showtotal();
}

void tinputqtybarcodefo::keyPressEvent(QKeyEvent *e)
{
    // Outside the scan box (Tab leads to the expression) the keyboard
    // types on the keypad: digits, operators, Backspace and Enter. What a
    // scanner sends stays in the scan box.
    if (!wid->hasFocus() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString t = e->text();
        static const QString keys = QStringLiteral("0123456789+-*/().,");
        // The size test matters: contains is true for an empty text, which is what arrow and
        // function keys send.
        if (t.size() == 1 && keys.contains(t)) {
            // Point and comma both become the set decimal mark, so the numeric pad works whichever
            // mark is in use.
            btnkey_exec(t == u',' || t == u'.' ? kit::formatSettings().decimalSeparator : t);
            return;
        }
        if (t == u'x' || t == u'X') {
            btnkey_exec(QStringLiteral("*"));
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            btnback_exec();
            return;
        }
        // Returning here keeps Return from QDialog's own handling of default buttons. Keys not
        // taken above, Escape among them, go on to QDialog.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Equal) {
            btnenter_exec();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// The QPointer turns null should the dialog be deleted, and the next call then makes a new one.
tinputqtybarcodefo &inputqtybarcodefo()
{
    static QPointer<tinputqtybarcodefo> dialog;
    if (!dialog)
        dialog = new tinputqtybarcodefo; // lives for the run
    return *dialog;
}

// Closing only hides the dialog, so the total can still be read after it returns.
void showinputqty(const QString &productcode, const std::function<void(double)> &setquantity, double qty,
                  const std::function<int(QDialog &)> &runmodal)
{
    tinputqtybarcodefo &d = inputqtybarcodefo();
    d.start(productcode, qty);
    const int result = runmodal ? runmodal(d) : d.exec();
    if (result == QDialog::Accepted && setquantity)
        setquantity(d.total());
}

void registerinputqtykeypad()
{
    setinputqtykeypad([](const QString &productcode, const std::function<void(double)> &setquantity, double qty) {
        showinputqty(productcode, setquantity, qty);
    });
}
