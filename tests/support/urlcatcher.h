#pragma once
// Takes the addresses the program hands the desktop for a scheme, instead
// of starting the desktop's program for them.
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class turlcatcher : public QObject {
    Q_OBJECT
public:
    explicit turlcatcher(const QStringList &schemes) : schemes_(schemes)
    {
        for (const QString &s : schemes_)
            QDesktopServices::setUrlHandler(s, this, "take");
    }
    ~turlcatcher() override
    {
        for (const QString &s : schemes_)
            QDesktopServices::unsetUrlHandler(s);
    }
    QStringList opened;

public slots:
    void take(const QUrl &url) { opened << url.toString(); }

private:
    QStringList schemes_;
};
