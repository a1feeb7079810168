/*
 * Writes bytes to a device through a file descriptor; fd_ below zero means closed. open() sets the
 * line up when the device is a terminal, write() repeats until the data is out, and the destructor
 * closes the port. open() is where the baud rate is read, so it has to be set before.
 */
#include "kit/commport.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kit {

namespace {

speed_t speedof(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // Rates outside the list fall back: 14400 gives B9600.
    default: return B9600;
    }
}

} // namespace

CommPort::~CommPort()
{
    close();
}

void CommPort::setdevice(const QString &device)
{
    if (device == device_)
        return;
    // The open descriptor belongs to the old device; the next open() uses the new name.
    close();
    device_ = device;
}

void CommPort::open()
{
    if (isopen())
        return;
    if (device_.isEmpty())
        throw CommPortError("The serial port has no device.");
    const QByteArray path = QFile::encodeName(device_);
    // O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CommPortError(path.toStdString() + ": " + std::strerror(errno));
    if (isatty(fd)) {
        termios tio{};
        if (tcgetattr(fd, &tio) == 0) {
            cfmakeraw(&tio);
            tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
            // CLOCAL ignores the modem control lines, so writing needs no carrier.
            tio.c_cflag |= CS8 | CLOCAL;
            cfsetispeed(&tio, speedof(baud_));
            cfsetospeed(&tio, speedof(baud_));
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    // Writes block from here on; the non-blocking open only keeps a port
    // without carrier from hanging the open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Stored last, so a failed open leaves the port closed.
    fd_ = fd;
}

void CommPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void CommPort::write(const std::string &data, int timeoutms)
{
    if (!isopen())
        throw CommPortError("The serial port " + QFile::encodeName(device_).toStdString() +
                            " is not open.");
    std::size_t done = 0;
    while (done < data.size()) {
        // The system may take fewer bytes than offered; done marks where the next round starts.
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CommPortError("Can't write to serial port " +
                                QFile::encodeName(device_).toStdString() + ": " +
                                std::strerror(errno));
        }
        done += std::size_t(n);
    }
    if (timeoutms > 0 && isatty(fd_))
        tcdrain(fd_);
}

} // namespace kit
