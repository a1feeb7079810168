/*
 * Turns the named values of the cashier window into the characters a customer display shows.
 * setdisplayvalue only changes an item of the current screen; nothing goes out until
 * refreshdisplay, called directly or by the timer, composes the screen and hands it to the sample
 * or to send. send makes and opens the port on demand, and a port error there ends in fail, which
 * sets failedoff_. That flag holds back both sending and the timer until retry clears it and drops
 * the port objects.
 */
#include "pos/engine/poledisplay.h"

#include "kit/commport.h"
#include "kit/statdata.h"

tqvpoledisplay::tqvpoledisplay(QObject *parent) : QObject(parent)
{
    timer_.setInterval(600);
    connect(&timer_, &QTimer::timeout, this, &tqvpoledisplay::refreshdisplay);
}

tqvpoledisplay::~tqvpoledisplay() = default;

QString tqvpoledisplay::serialdevice() const
{
    if (!device_.isEmpty())
        return device_;
    return QStringLiteral("/dev/ttyS%1").arg(qBound(0, port_, 8));
}

void tqvpoledisplay::checkanimation()
{
    animating_ = false;
    for (const tpdscreen &s : composer_.screens())
        if (s.animated()) {
            // animationfound_ is set only by a successful scan, so setdisplayvalue scans again on
            // each call until some screen has an animated item.
            animating_ = animationfound_ = true;
            break;
        }
    if (animating_ && type_ != pdtypety::pd_none && !failedoff_)
        timer_.start();
}

void tqvpoledisplay::setdisplayvalue(const QString &name, const QString &text)
{
    if (type_ == pdtypety::pd_none || failedoff_ || !composer_.current())
        return;
    if (!animationfound_)
        checkanimation();
    // Stopping and restarting the timer gives the new text a full 600 ms before the next tick.
    const bool running = timer_.isActive();
    if (running)
        timer_.stop();
    composer_.current()->setvalue(name, text);
    if (running || (animating_ && !failedoff_))
        timer_.start();
}

void tqvpoledisplay::refreshdisplay()
{
    if ((type_ == pdtypety::pd_none && !sample_) || !composer_.current())
        return;
    // Composing moves the animated texts one step, so it is done once per refresh and the result
    // kept. A sample receives it even while the device is turned off by a failure.
    last_ = composer_.compose();
    if (sample_) {
        sample_(last_);
        return;
    }
    if (!failedoff_)
        send(last_);
}

void tqvpoledisplay::send(const QString &output)
{
    const std::string bytes = output.toLatin1().toStdString();
    try {
        if (type_ == pdtypety::pd_rs232) {
            // The device is set only when the port object is made. A change through the setters
            // takes hold because retry drops the object, and the next send makes a new one.
            if (!serial_) {
                serial_ = std::make_unique<kit::CommPort>();
                serial_->setdevice(serialdevice());
                serial_->setbaudrate(9600);
            }
            // closeport leaves the object in place but closed, and this opens it again.
            if (!serial_->isopen())
                serial_->open();
            serial_->write(bytes);
        } else if (type_ == pdtypety::pd_posiflexusb) {
            if (!usb_) {
                usb_ = std::make_unique<kit::CommPort>();
                usb_->setdevice(device_);
            }
            if (!usb_->isopen())
                usb_->open();
            if (!usbopened_) {
                usb_->write(std::string("\x1b\x40", 2));
                usbopened_ = true;
            }
            usb_->write(bytes);
        }
    } catch (const kit::CommPortError &e) {
        fail(QString::fromLocal8Bit(e.what()));
    }
}

void tqvpoledisplay::fail(const QString &message)
{
    // The flag is set and the ports are closed before the signal, so a slot of failed() already
    // finds the display off.
    failedoff_ = true;
    timer_.stop();
    if (serial_)
        serial_->close();
    if (usb_)
        usb_->close();
    emit failed(message);
}

void tqvpoledisplay::setpoledisplaytype(pdtypety type)
{
    if (type != type_)
        retry();
    type_ = type;
}

void tqvpoledisplay::setport(int port)
{
    // With a device file set, serialdevice ignores the port number, so an open port can stay.
    if (port != port_ && device_.isEmpty())
        retry();
    port_ = port;
}

void tqvpoledisplay::setdevicefile(const QString &file)
{
    if (file != device_)
        retry();
    device_ = file;
}

void tqvpoledisplay::retry()
{
    failedoff_ = false;
    serial_.reset();
    usb_.reset();
    usbopened_ = false;
    animationfound_ = false;
}

void tqvpoledisplay::closeport()
{
    if (serial_)
        serial_->close();
}

void tqvpoledisplay::dostatread(const kit::StatSection &section)
{
    composer_.setcolumns(section.readInt(QStringLiteral("cols"), composer_.columns()));
    composer_.setrows(section.readInt(QStringLiteral("rows"), composer_.rows()));
    const int type = section.readInt(QStringLiteral("pdtype"), int(type_));
    // A number outside 0 to 2 names no pdtypety, so the kind already held stays.
    if (type >= 0 && type <= 2)
        type_ = pdtypety(type);
    port_ = section.readInt(QStringLiteral("port"), port_);
    device_ = section.readText(QStringLiteral("device"), device_);
    std::vector<tpdscreen> &screens = composer_.screens();
    // The loop follows the screens held: the file can change their definitions but not their
    // count.
    for (size_t i = 0; i < screens.size(); ++i) {
        const QString key = QStringLiteral("values%1").arg(i);
        if (section.contains(key))
            screens[i].settextvalues(section.readText(key));
    }
}

void tqvpoledisplay::dostatwrite(kit::StatSection &section) const
{
    section.writeInt(QStringLiteral("cols"), composer_.columns());
    section.writeInt(QStringLiteral("rows"), composer_.rows());
    section.writeInt(QStringLiteral("pdtype"), int(type_));
    section.writeInt(QStringLiteral("port"), port_);
    section.writeText(QStringLiteral("device"), device_);
    const std::vector<tpdscreen> &screens = const_cast<tqvpoledisplay *>(this)->composer_.screens();
    for (size_t i = 0; i < screens.size(); ++i)
        section.writeText(QStringLiteral("values%1").arg(i), screens[i].textvalues());
}
