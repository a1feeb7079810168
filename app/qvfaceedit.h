#pragma once
// The face editor: one face of the theme (a gradient along a direction,
// given by stops, and an optional picture with its placement). The stops
// are edited with the mouse on the horizontal preview (a click adds a stop,
// the markers below it are dragged) or in the grid; they are loaded from and
// saved to face files (".fad", state-file text holding only the stops).
#include "kit/qvskin.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace kit {
class tfacesample;
}

class tqvfaceeditfo;

// The strip of the horizontal preview with its marker band at the bottom.
class tfadestrip : public QWidget {
    Q_OBJECT
public:
    explicit tfadestrip(tqvfaceeditfo *editor, QWidget *parent = nullptr);
    static constexpr int markerband = 3;
    // The preview's left edge and width (the stops' 0 and 1).
    int stripleft() const { return 0; }
    int stripwidth() const { return width(); }
    // The inner stop whose marker is under x (marker band only); -1 none.
    int markerat(int x, int y) const;
    QSize sizeHint() const override { return {380, 40}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    tqvfaceeditfo *editor_;
    int dragrow_ = -1;
    int dragx_ = 0;
};

class tqvfaceeditfo : public QDialog {
    Q_OBJECT
public:
    explicit tqvfaceeditfo(QWidget *parent = nullptr);

    // The face shown, and the face as edited.
    void readface(const kit::tfacetemplate &face);
    void applyface(kit::tfacetemplate &face) const;

    // The stops in grid order.
    int stopcount() const;
    double stoppos(int row) const;
    quint32 stopcolor(int row) const;
    void setstops(const QList<double> &pos, const QList<qint32> &colors);

    // The mouse on the horizontal preview: a click adds a stop at x, a
    // drag moves the stop of `row` to x (kept between its neighbours).
    void addstopat(int x);
    void movestop(int row, int x);
    // The grid: a row inserted before `row` (row == count: appended), and
    // rows deleted.
    void insertrow(int row);
    void deleterow(int row);
    // Pins the first stop to 0 and the last to 1, repaints the previews.
    void refresh();
    int focusedrow() const;

    // Face files.
    void savefadefile(const QString &path) const;
    void loadfadefile(const QString &path);
    void saveex();
    void loadex();
    void loadimage();
    void btnclearimage_onexecute();

    tfadestrip *posedit = nullptr;
    kit::tfacesample *fadevert = nullptr;
    QTableWidget *grid = nullptr;
    QComboBox *wdirection = nullptr;
    QLabel *imgface = nullptr;
    QCheckBox *wtiled = nullptr, *wfit = nullptr, *wstretchx = nullptr, *wstretchy = nullptr, *wgrayed = nullptr,
              *wmask = nullptr, *walphafadeimg = nullptr, *wcolormasked = nullptr;
    QComboBox *whorzfaceimg = nullptr, *wvertfaceimg = nullptr;

    // The face the previews show now.
    kit::tfacetemplate current() const;

private:
    void setrow(int row, double pos, quint32 color);
    void setflag(QStringList &set, const char *flag, bool on);
    void showimage();
    QImage image_;
    QStringList alignment_, imageoptions_;
    bool filling_ = false;
    QString lastfolder_;
};

extern tqvfaceeditfo *qvfaceeditfo;
