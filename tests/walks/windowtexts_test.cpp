// Every window of the main menu opened on the demo company, once in English
// and once in Indonesian, one program start each: no label, button, tab,
// group or column title shows a language key instead of its text, no label
// named for a key stands empty, and no Indonesian-only text shows in
// English.
#include "programwalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

class WindowTextsWalk : public ztest::ProgramWalk {
protected:
    // The texts a user reads in the window that are wrong.
    static QStringList wrongtexts(QWidget *w, bool english)
    {
        static const QRegularExpression rawkey(QStringLiteral("^&?(str|lbl|cap|hint)_[A-Za-z0-9_]+$"));
        static const char *const indonesianonly[] = {"Harga dibawah harga bersih pembelian!", "Nama file report"};
        QStringList out;
        auto check = [&](const QString &text, const QString &where) {
            if (rawkey.match(text.trimmed()).hasMatch())
                out << where + QStringLiteral(" shows the key ") + text;
            if (english)
                for (const char *t : indonesianonly)
                    if (text.contains(QLatin1String(t)))
                        out << where + QStringLiteral(" shows ") + text;
        };
        check(w->windowTitle(), QStringLiteral("the title"));
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(w))
                continue;
            check(l->text(), l->objectName());
            if (l->objectName().startsWith(QLatin1String("lbl")) && l->text().trimmed().isEmpty() && l->pixmap().isNull())
                out << l->objectName() + QStringLiteral(" stands empty");
        }
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(w))
                check(b->text(), b->objectName());
        for (QGroupBox *g : w->findChildren<QGroupBox *>())
            if (g->isVisibleTo(w))
                check(g->title(), g->objectName());
        for (QTabWidget *t : w->findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i)
                check(t->tabText(i), t->objectName() + QStringLiteral(" tab %1").arg(i));
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            if (!v->isVisibleTo(w) || !v->model())
                continue;
            for (int c = 0; c < v->model()->columnCount(); ++c)
                check(v->model()->headerData(c, Qt::Horizontal).toString(),
                      v->objectName() + QStringLiteral(" column %1").arg(c));
        }
        return out;
    }

    void walk(const char *language, bool english)
    {
        {
            QFile config(appdir.filePath(QStringLiteral("config/config.sta")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(QByteArray("[language]\nvalue=") + language + '\n');
        }
        start();
        answer = QMessageBox::Yes;
        // A window that asks something of its own when it opens is answered
        // by closing the question.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(50);
        QStringList wrong;
        int opened = 0;
        for (const tmenuentry &e : mainmenuentries()) {
            if (!e.opensWindow() || e.modal)
                continue;
            QAction *entry = main->mainmenu()->find(e.path());
            if (!entry || !entry->isVisible() || !entry->isEnabled())
                continue;
            const QList<kit::DockForm *> before = main->findChildren<kit::DockForm *>();
            entry->trigger();
            QApplication::processEvents();
            for (kit::DockForm *w : main->findChildren<kit::DockForm *>()) {
                if (before.contains(w) || !w->isVisible())
                    continue;
                ++opened;
                for (const QString &t : wrongtexts(w, english))
                    wrong << e.path() + QStringLiteral(": ") + t;
                w->closeform();
                QApplication::processEvents();
            }
        }
        EXPECT_GT(opened, 100);
        EXPECT_TRUE(wrong.isEmpty()) << language << ":\n" << wrong.join(u'\n').toStdString();
    }
};

TEST_F(WindowTextsWalk, EveryMenuWindowInEnglish) { walk("english-standard", true); }

TEST_F(WindowTextsWalk, EveryMenuWindowInIndonesian) { walk("Indonesia", false); }

} // namespace
