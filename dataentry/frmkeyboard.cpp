#include "dataentry/frmkeyboard.h"

#include "kit/widgets/dbeditors.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

tfrmkeyboardfo *frmkeyboardfo = nullptr;

namespace {

constexpr int knomodifiers = 1;

tkeyentry entry(int key, const QString &text, const QString &caption = {}, int modifiers = 0)
{
    tkeyentry e;
    e.key = key;
    e.text = text;
    e.caption = caption;
    e.modifiers = modifiers;
    return e;
}

// The letters of the three letter rows, at their entry indexes.
struct letterrows {
    const char16_t *row1; // 10 keys, entries 0-9
    const char16_t *row2; // 9 keys, entries 12-20
    const char16_t *row3; // 7 keys, entries 24-30
};

void fillcommon(tkeytable &t, bool shifted)
{
    t[10] = entry(Qt::Key_Backspace, {}, QStringLiteral("Backspace"), knomodifiers);
    t[11] = entry(Qt::Key_Delete, {}, QStringLiteral("Del"), knomodifiers);
    t[21] = shifted ? entry(Qt::Key_QuoteDbl, QStringLiteral("\"")) : entry(Qt::Key_Apostrophe, QStringLiteral("'"));
    t[22] = entry(Qt::Key_Return, QStringLiteral("\r"), QStringLiteral("Enter"), knomodifiers);
    t[23] = entry(Qt::Key_Shift, {}, QStringLiteral("Shift"));
    t[31] = shifted ? entry(Qt::Key_Semicolon, QStringLiteral(";")) : entry(Qt::Key_Comma, QStringLiteral(","));
    t[32] = shifted ? entry(Qt::Key_Slash, QStringLiteral("/")) : entry(Qt::Key_Period, QStringLiteral("."));
    t[33] = shifted ? entry(Qt::Key_Exclam, QStringLiteral("!")) : entry(Qt::Key_Question, QStringLiteral("?"));
    t[34] = entry(Qt::Key_Up, {}, QStringLiteral("↑"));
    t[35] = entry(Qt::Key_Control, {}, QStringLiteral("Ctrl"));
    t[36] = entry(Qt::Key_Space, QStringLiteral(" "), QStringLiteral("Space"), knomodifiers);
    t[37] = entry(Qt::Key_Left, {}, QStringLiteral("←"));
    t[38] = entry(Qt::Key_Down, {}, QStringLiteral("↓"));
    t[39] = entry(Qt::Key_Right, {}, QStringLiteral("→"));
    const int digits[] = {40, 41, 42, 44, 45, 46, 48, 49, 50};
    for (int i = 0; i < 9; ++i)
        t[size_t(digits[i])] = entry(Qt::Key_1 + i, QString::number(i + 1));
    t[43] = entry(Qt::Key_Backspace, {}, QStringLiteral("Back"), knomodifiers);
    t[47] = entry(Qt::Key_Delete, {}, QStringLiteral("Del"), knomodifiers);
    t[51] = entry(Qt::Key_0, QStringLiteral("0"));
    t[52] = entry(Qt::Key_Period, QStringLiteral("."));
    t[53] = entry(Qt::Key_Return, QStringLiteral("\r"), QStringLiteral("Enter"), knomodifiers);
    t[60] = entry(Qt::Key_Tab, QStringLiteral("\t"), QStringLiteral("Tab"));
    static const struct {
        int key;
        const char *text;
    } symbols[] = {
        {Qt::Key_Exclam, "!"},      {Qt::Key_At, "@"},         {Qt::Key_NumberSign, "#"},  {Qt::Key_Dollar, "$"},
        {Qt::Key_Percent, "%"},     {Qt::Key_Ampersand, "&"},  {Qt::Key_ParenLeft, "("},   {Qt::Key_ParenRight, ")"},
        {Qt::Key_Minus, "-"},       {Qt::Key_Underscore, "_"}, {Qt::Key_Equal, "="},       {Qt::Key_Plus, "+"},
        {Qt::Key_Backslash, "\\"},  {Qt::Key_Semicolon, ";"},  {Qt::Key_Colon, ":"},       {Qt::Key_QuoteDbl, "\""},
        {Qt::Key_Asterisk, "*"},    {Qt::Key_Slash, "/"},      {Qt::Key_BracketLeft, "["}, {Qt::Key_BracketRight, "]"},
        {Qt::Key_BraceLeft, "{"},   {Qt::Key_BraceRight, "}"}, {Qt::Key_Bar, "|"},         {Qt::Key_AsciiTilde, "~"},
        {Qt::Key_AsciiCircum, "^"}, {Qt::Key_QuoteLeft, "`"},  {Qt::Key_Less, "<"},        {Qt::Key_Greater, ">"},
    };
    for (int i = 0; i < 28; ++i) {
        const QString text = QString::fromLatin1(symbols[i].text);
        t[size_t(61 + i)] = entry(symbols[i].key, text, text == QLatin1String("&") ? QStringLiteral("&&") : QString());
    }
    t[89] = entry(Qt::Key_Left, {}, QStringLiteral("←"));
    t[90] = entry(Qt::Key_Right, {}, QStringLiteral("→"));
    t[91] = entry(Qt::Key_Space, QStringLiteral(" "), QStringLiteral("Space"), knomodifiers);
}

tkeytable maketable(const letterrows &rows, bool shifted)
{
    tkeytable t;
    fillcommon(t, shifted);
    auto put = [&t, shifted](const char16_t *letters, int first) {
        const QString s = QString::fromUtf16(letters);
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            const int key = int(c.toUpper().unicode()); // Qt::Key_A ... and the Unicode keys
            t[size_t(first + i)] = entry(key, shifted ? QString(c.toUpper()) : QString(c));
        }
    };
    put(rows.row1, 0);
    put(rows.row2, 12);
    put(rows.row3, 24);
    return t;
}

std::vector<tkeyboardlayout> &layoutlist()
{
    static std::vector<tkeyboardlayout> list = [] {
        const letterrows latin = {u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};
        const letterrows russian = {u"йцукенгшщз", u"фывапролд", u"ячсмить"};
        std::vector<tkeyboardlayout> l;
        for (const char *name : {"English", "Deutch", "Русская", "Uzbek-Cyrillic", "Spanish", "Chinese", "French"}) {
            const letterrows &rows = QString::fromUtf8(name) == QStringLiteral("Русская") ? russian : latin;
            l.push_back({QString::fromUtf8(name), maketable(rows, false), maketable(rows, true)});
        }
        return l;
    }();
    return list;
}

int &currentindex()
{
    static int index = 0;
    return index;
}

} // namespace

void registerkeyboardlayout(const QString &name, const tkeytable &normal, const tkeytable &shifted)
{
    for (tkeyboardlayout &l : layoutlist())
        if (l.name == name) {
            l.normal = normal;
            l.shifted = shifted;
            return;
        }
    layoutlist().push_back({name, normal, shifted});
}

const std::vector<tkeyboardlayout> &keyboardlayouts()
{
    return layoutlist();
}

int currentkeyboardlayout()
{
    return currentindex();
}

void setcurrentkeyboardlayout(int index)
{
    if (index >= 0 && index < int(layoutlist().size()))
        currentindex() = index;
}

// --- panels ----------------------------------------------------------------

tkeypanelfo::tkeypanelfo(kind k, tfrmkeyboardfo *keyboard, QWidget *parent)
    : QWidget(parent),
      kind_(k),
      keyboard_(keyboard)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(3, 3, 3, 3);
    switch (k) {
    case letters:
        buildletters();
        break;
    case numbers:
        buildnumbers();
        break;
    case symbols:
        buildsymbols();
        break;
    case options:
        buildoptions();
        break;
    }
}

// A key on the grid; columns count half keys, so span 2 is one key.
QPushButton *tkeypanelfo::addkey(int row, int column, int tag, const QString &caption, int span)
{
    auto *b = new QPushButton(caption, this);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("tag", tag);
    b->setMinimumSize(45 * span / 2, 45);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    static_cast<QGridLayout *>(layout())->addWidget(b, row, column, 1, span);
    if (tag >= 0)
        connect(b, &QPushButton::clicked, keyboard_, [this, tag] { keyboard_->keybuttonexe(tag); });
    return b;
}

void tkeypanelfo::buildletters()
{
    for (int i = 0; i < 10; ++i)
        addkey(0, i * 2, i, {});
    addkey(0, 20, 10, {}, 4);
    addkey(0, 24, 11, {});
    for (int i = 0; i < 10; ++i)
        addkey(1, 1 + i * 2, 12 + i, {});
    addkey(1, 21, 22, {}, 5);
    shift_ = addkey(2, 0, -1, QStringLiteral("Shift"));
    connect(shift_, &QPushButton::clicked, keyboard_, &tfrmkeyboardfo::shiftexe);
    for (int i = 0; i < 10; ++i)
        addkey(2, 2 + i * 2, 24 + i, {});
    addkey(2, 22, 34, {});
    auto *hide = addkey(2, 24, -1, QStringLiteral("Hide"));
    connect(hide, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(0); });
    auto *more = addkey(3, 0, -1, QStringLiteral("&&123"));
    connect(more, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(3); });
    ctrl_ = addkey(3, 2, -1, QStringLiteral("Ctrl"));
    connect(ctrl_, &QPushButton::clicked, keyboard_, &tfrmkeyboardfo::ctrlexe);
    addkey(3, 4, 36, {}, 14);
    auto *opts = addkey(3, 18, -1, QStringLiteral("⚙"));
    connect(opts, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(4); });
    addkey(3, 20, 37, {});
    addkey(3, 22, 38, {});
    addkey(3, 24, 39, {});
}

void tkeypanelfo::buildnumbers()
{
    const int tags[4][4] = {{40, 41, 42, 43}, {44, 45, 46, 47}, {48, 49, 50, -1}, {51, 52, 53, -2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const int tag = tags[r][c];
            if (tag == -1) {
                auto *hide = addkey(r, c * 2, -1, QStringLiteral("Hide"));
                connect(hide, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(0); });
            } else if (tag >= 0) {
                addkey(r, c * 2, tag, {}, tag == 53 ? 4 : 2);
            }
        }
}

void tkeypanelfo::buildsymbols()
{
    addkey(0, 0, 60, {}, 2);
    for (int i = 0; i < 8; ++i)
        addkey(0, 2 + i * 2, 61 + i, {});
    for (int i = 0; i < 8; ++i)
        addkey(1, 1 + i * 2, 69 + i, {});
    for (int i = 0; i < 8; ++i)
        addkey(2, 1 + i * 2, 77 + i, {});
    auto *abc = addkey(3, 0, -1, QStringLiteral("ABC"));
    connect(abc, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(1); });
    for (int i = 0; i < 4; ++i)
        addkey(3, 2 + i * 2, 85 + i, {});
    addkey(3, 10, 89, {});
    addkey(3, 12, 90, {});
    addkey(3, 14, 91, {}, 4);
}

void tkeypanelfo::buildoptions()
{
    wlang_ = new QTableWidget(7, 2, this);
    wlang_->setFocusPolicy(Qt::NoFocus);
    wlang_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    wlang_->verticalHeader()->hide();
    wlang_->horizontalHeader()->setStretchLastSection(true);
    wlang_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wlang_->setSelectionBehavior(QAbstractItemView::SelectRows);
    const char *rows[7][2] = {{"US", "US Keyboard"}, {"DE", "Deutch"},  {"RU", "Русская"}, {"UZ", "Uzbek-Cyrillic"},
                              {"FR", "French"},      {"ES", "Spanish"}, {"ZH", "Chinese"}};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 2; ++c)
            wlang_->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
    static_cast<QGridLayout *>(layout())->addWidget(wlang_, 0, 0, 3, 1);
    connect(wlang_, &QTableWidget::cellClicked, keyboard_, [this](int row, int) {
        const QString name = wlang_->item(row, 1)->text();
        const auto &l = keyboardlayouts();
        for (int i = 0; i < int(l.size()); ++i)
            if (l[size_t(i)].name == name)
                setcurrentkeyboardlayout(i);
        keyboard_->refreshpanels();
    });
    auto *b = new QPushButton(QStringLiteral("Close"), this);
    b->setFocusPolicy(Qt::NoFocus);
    static_cast<QGridLayout *>(layout())->addWidget(b, 3, 0);
    connect(b, &QPushButton::clicked, keyboard_, [this] { keyboard_->postcommand(1); });
}

QPushButton *tkeypanelfo::keybutton(int tag) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->property("tag").toInt() == tag && tag >= 0)
            return b;
    return nullptr;
}

void tkeypanelfo::refresh(const tkeytable &keys)
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        const int tag = b->property("tag").toInt();
        if (tag < 0 || tag > 99)
            continue;
        const tkeyentry &e = keys[size_t(tag)];
        b->setText(e.caption.isEmpty() ? e.text : e.caption);
    }
    auto mark = [this](QPushButton *b, bool on) {
        if (!b)
            return;
        QPalette p = palette();
        if (on)
            p.setColor(QPalette::ButtonText, Qt::blue);
        b->setPalette(p);
    };
    mark(shift_, keyboard_->modifiers.testFlag(Qt::ShiftModifier));
    mark(ctrl_, keyboard_->modifiers.testFlag(Qt::ControlModifier));
    if (kind_ == numbers)
        if (QPushButton *dot = keybutton(52))
            dot->setVisible(keyboard_->inputkind != 1);
}

// --- the keyboard window -----------------------------------------------------

tfrmkeyboardfo::tfrmkeyboardfo(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmkeyboardfo"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    connect(qApp, &QApplication::focusChanged, this, &tfrmkeyboardfo::widgetactivechangeexe);
}

tfrmkeyboardfo::~tfrmkeyboardfo()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    detach();
    if (frmkeyboardfo == this)
        frmkeyboardfo = nullptr;
}

namespace {

// 0 text, 1 integer, 2 real; -1 when the widget takes no typing.
int editkind(QWidget *w)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w->parentWidget()); spin && qobject_cast<QLineEdit *>(w))
        w = spin;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        if (spin->isReadOnly())
            return -1;
        if (qobject_cast<QDoubleSpinBox *>(spin))
            return 2;
        return qobject_cast<QSpinBox *>(spin) ? 1 : 0;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w->parentWidget()); combo && qobject_cast<QLineEdit *>(w))
        w = combo;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable() ? 0 : -1; // a list that accepts only its entries
    if (auto *number = qobject_cast<kit::DbNumberEdit *>(w)) {
        if (number->isReadOnly())
            return -1;
        kit::Field *f = number->link().field();
        if (f && (f->type() == kit::FieldType::Integer || f->type() == kit::FieldType::LargeInt))
            return 1;
        return 2;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->isReadOnly() ? -1 : 0;
    if (auto *text = qobject_cast<QPlainTextEdit *>(w))
        return text->isReadOnly() ? -1 : 0;
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return text->isReadOnly() ? -1 : 0;
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        const QModelIndex i = view->currentIndex();
        return i.isValid() && (i.flags() & Qt::ItemIsEditable)
                       && view->editTriggers() != QAbstractItemView::NoEditTriggers
                   ? 0
                   : -1;
    }
    return -1;
}

} // namespace

void tfrmkeyboardfo::widgetactivechangeexe(QWidget *, QWidget *now)
{
    if (!now) {
        // the keyboard's own window became active (a platform that activates
        // it in spite of its flags): as when a key has the focus
        if (QApplication::activeWindow() == this)
            return;
        postcommand(0);
        return;
    }
    if (now == this || isAncestorOf(now))
        return; // pressing keys does not detach the keyboard
    const int kind = editkind(now);
    if (kind < 0) {
        postcommand(0);
        return;
    }
    inputkind = kind;
    if (target != now) {
        detach();
        target = now;
        if (QWidget *w = now->window())
            w->installEventFilter(this);
    }
    postcommand(kind == 0 ? 1 : 2);
}

void tfrmkeyboardfo::postcommand(int command)
{
    QMetaObject::invokeMethod(
        this, [this, command] { runcommand(command); }, Qt::QueuedConnection);
}

void tfrmkeyboardfo::runcommand(int command)
{
    auto replace = [this](tkeypanelfo *&slot, tkeypanelfo::kind k) {
        if (slot && slot->panelkind() == k)
            return;
        delete slot;
        slot = new tkeypanelfo(k, this, this);
        layout()->addWidget(slot);
    };
    auto drop = [](tkeypanelfo *&slot) {
        delete slot;
        slot = nullptr;
    };
    switch (command) {
    case 1:
        drop(sidepanel);
        replace(mainpanel, tkeypanelfo::letters);
        break;
    case 2:
        if (sidepanel && sidepanel->panelkind() == tkeypanelfo::numbers) {
            drop(mainpanel);
            mainpanel = sidepanel;
            sidepanel = nullptr;
        } else {
            drop(sidepanel);
            replace(mainpanel, tkeypanelfo::numbers);
        }
        break;
    case 3:
        replace(mainpanel, tkeypanelfo::symbols);
        replace(sidepanel, tkeypanelfo::numbers);
        break;
    case 4:
        drop(sidepanel);
        replace(mainpanel, tkeypanelfo::options);
        break;
    default:
        detach();
        drop(sidepanel);
        drop(mainpanel);
        hide();
        return;
    }
    if (!target)
        return;
    // main panel at the left, side panel right of it
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->removeWidget(mainpanel);
    row->insertWidget(0, mainpanel);
    refreshpanels();
    place();
    followmodalwindow();
    show();
}

void tfrmkeyboardfo::refreshpanels()
{
    const tkeyboardlayout &l = keyboardlayouts()[size_t(currentkeyboardlayout())];
    normalkeys = l.normal;
    shiftedkeys = l.shifted;
    const tkeytable &keys = modifiers.testFlag(Qt::ShiftModifier) ? shiftedkeys : normalkeys;
    for (tkeypanelfo *p : {mainpanel, sidepanel})
        if (p) {
            p->refresh(keys);
            p->show();
        }
    adjustSize();
}

void tfrmkeyboardfo::keybuttonexe(int tag)
{
    if (!target || tag < 0 || tag > 99)
        return;
    const tkeyentry &e = modifiers.testFlag(Qt::ShiftModifier) ? shiftedkeys[size_t(tag)] : normalkeys[size_t(tag)];
    Qt::KeyboardModifiers mods = modifiers;
    if (e.modifiers == knomodifiers)
        mods = Qt::NoModifier;
    else if (e.modifiers != 0)
        mods = e.modifierset;
    QWidget *receiver = target;
    if (QWidget *f = QApplication::focusWidget(); f && (f == target || target->isAncestorOf(f)))
        receiver = f;
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, e.key, mods, e.text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, e.key, mods, e.text));
}

void tfrmkeyboardfo::shiftexe()
{
    modifiers ^= Qt::ShiftModifier;
    refreshpanels();
}

void tfrmkeyboardfo::ctrlexe()
{
    modifiers ^= Qt::ControlModifier;
    refreshpanels();
}

void tfrmkeyboardfo::detach()
{
    if (target && target->window())
        target->window()->removeEventFilter(this);
    target = nullptr;
}

void tfrmkeyboardfo::place()
{
    if (!target)
        return;
    // A pop-up below the target, aligned with its left edge; kept on the
    // target's screen: above the target when there is no room below, moved
    // left when it would pass the right edge.
    const QPoint below = target->mapToGlobal(QPoint(0, target->height()));
    const QPoint above = target->mapToGlobal(QPoint(0, 0)) - QPoint(0, height());
    QPoint at = below;
    const QScreen *screen = target->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (at.y() + height() > area.bottom() + 1 && above.y() >= area.top())
            at = above;
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
    }
    move(at);
}

void tfrmkeyboardfo::followmodalwindow()
{
    // Over a modal dialog the keyboard belongs to that dialog, or the dialog
    // blocks its keys: it is made the keyboard window's transient parent
    // (which does not own it) while the target is there.
    QWidget *host = target ? target->window() : nullptr;
    if (!host || !host->windowHandle())
        return;
    if (!windowHandle())
        winId();
    if (windowHandle()->transientParent() != host->windowHandle())
        windowHandle()->setTransientParent(host->windowHandle());
}

bool tfrmkeyboardfo::eventFilter(QObject *watched, QEvent *event)
{
    if (target && watched == target->window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QWidget::eventFilter(watched, event);
}

void showkeyboardfor(QWidget *widget)
{
    if (widget && frmkeyboardfo)
        frmkeyboardfo->widgetactivechangeexe(nullptr, widget);
}

