#pragma once
// tqvpoledisplay: the customer pole display of the cashier window. The
// window gives named values to the current screen and refreshes it; the
// display composes the screen (tpolecomposer) and sends the rows x columns
// characters to its device:
// - pd_rs232: a serial port (kit::CommPort, 9600 8N1) on the device the
//   options chose; port 0-8 (COM1 to COM9) maps to "/dev/ttyS0".."/dev/ttyS8"
//   unless a device file is given;
// - pd_posiflexusb: the same bytes to the configured device file, the reset
//   ESC @ sent once before the first screen.
// The device opens at the first refresh. A missing or failing device turns
// the display off for the run with one message (failed()), never stopping
// the sale. While an item is animated a 0.6 s timer refreshes the screen.
// While the settings dialog tests a screen the output goes to its sample
// (setsample) instead of the device.
#include "pos/engine/polescreen.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace kit {
class CommPort;
class StatSection;
} // namespace kit

enum class pdtypety { pd_none = 0, pd_rs232 = 1, pd_posiflexusb = 2 };

class tqvpoledisplay : public QObject {
    Q_OBJECT
public:
    explicit tqvpoledisplay(QObject *parent = nullptr);
    ~tqvpoledisplay() override;

    pdtypety poledisplaytype() const { return type_; }
    void setpoledisplaytype(pdtypety type);
    // 0 (COM1) to 8 (COM9); -1 invalid. Takes effect on a port not yet made.
    int port() const { return port_; }
    void setport(int port);
    // The device file (serial: instead of the port's; USB: the display's).
    const QString &devicefile() const { return device_; }
    void setdevicefile(const QString &file);
    // The device the serial kind opens.
    QString serialdevice() const;

    int columns() const { return composer_.columns(); }
    int rows() const { return composer_.rows(); }
    void setcolumns(int columns) { composer_.setcolumns(columns); }
    void setrows(int rows) { composer_.setrows(rows); }
    int indexvalue() const { return composer_.indexvalue(); }
    void setindexvalue(int index) { composer_.setindexvalue(index); }
    std::vector<tpdscreen> &values() { return composer_.screens(); }
    tpolecomposer &composer() { return composer_; }

    void setdisplayvalue(const QString &name, const QString &text);
    void refreshdisplay();
    // The animation scan: starts the timer when an item of any screen is animated.
    void checkanimation();
    bool animating() const { return animating_; }
    bool timerrunning() const { return timer_.isActive(); }
    // The output of the last refresh (what was sent).
    const QString &lastoutput() const { return last_; }
    // Closes an open serial port (before the options dialog); the next
    // refresh opens it again.
    void closeport();
    // Test mode: the output goes to `sample` instead of the device.
    void setsample(std::function<void(const QString &)> sample) { sample_ = std::move(sample); }
    // The display is tried again (opened at the next refresh); the setters
    // of the kind and device do it when they change them.
    void retry();
    // Whether the display was turned off by a device failure.
    bool failedoff() const { return failedoff_; }

    // The state-file keys "cols", "rows", "pdtype", "port", "device" and
    // "values0".."values<n-1>"; reading keeps what is held where a key is
    // missing.
    void dostatread(const kit::StatSection &section);
    void dostatwrite(kit::StatSection &section) const;

signals:
    // The device could not be opened or written: the text for the status bar.
    void failed(const QString &message);

private:
    void send(const QString &output);
    void fail(const QString &message);

    tpolecomposer composer_;
    pdtypety type_ = pdtypety::pd_none;
    int port_ = 0;
    QString device_;
    QTimer timer_;
    std::unique_ptr<kit::CommPort> serial_;
    std::unique_ptr<kit::CommPort> usb_;
    bool usbopened_ = false;
    bool animationfound_ = false;
    bool animating_ = false;
    bool failedoff_ = false;
    QString last_;
    std::function<void(const QString &)> sample_;
};
