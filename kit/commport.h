#pragma once
// kit::CommPort: a serial port (termios) on a device file such as /dev/ttyS0
// or /dev/ttyUSB0. Opened with 9600 baud, 8 data bits, no parity, one stop
// bit, no flow control; a device that is no terminal (a plain file, a
// printer's character device) is written as it is.

#include <QString>

#include <stdexcept>
#include <string>

namespace kit {

class CommPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommPort {
public:
    CommPort() = default;
    ~CommPort();
    CommPort(const CommPort &) = delete;
    CommPort &operator=(const CommPort &) = delete;

    void setdevice(const QString &device);
    const QString &device() const { return device_; }
    void setbaudrate(int baud) { baud_ = baud; }
    bool isopen() const { return fd_ >= 0; }
    // Opens the device; raises CommPortError naming the device and the
    // system's reason when it cannot be opened.
    void open();
    void close();
    // Writes all bytes (timeoutms 0: no wait for the line to drain).
    // Raises CommPortError when the port is closed or the write fails.
    void write(const std::string &data, int timeoutms = 0);

private:
    QString device_;
    int baud_ = 9600;
    int fd_ = -1;
};

} // namespace kit
