#pragma once
// The selection box of the selection dialogs: the chosen ids as one text
// ("P1;P2"), in a one-line edit or, where long lists are the rule, in a
// multi-line edit that wraps the list over its lines.
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class tselectionbox : public QWidget {
    Q_OBJECT
public:
    explicit tselectionbox(bool multiline, QWidget *parent = nullptr);

    bool multiline() const { return memo_ != nullptr; }
    QString text() const;
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // The editor inside: one of the two is null.
    QLineEdit *lineedit() const { return line_; }
    QPlainTextEdit *memo() const { return memo_; }

signals:
    void textChanged(const QString &text);

private:
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
};
