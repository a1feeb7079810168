// The customer pole display: the screens as their definitions give them, the
// text a refresh composes (always rows x columns characters), the animation,
// and the device layer against a pseudo-terminal standing in for the
// display: opened at the first refresh with 9600 8N1, one screen per
// refresh, the reset of the USB kind sent once, and a display that goes
// away turning the display off with one message while the sale goes on.
#include "kit/statdata.h"
#include "pos/engine/poledisplay.h"
#include "pos/engine/polescreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Gives a composer with one screen, already selected. The screen is added before the index is set,
// because an index outside the count is ignored.
tpolecomposer composer(const QString &definition, int cols = 20, int rows = 2)
{
    tpolecomposer c;
    c.setcolumns(cols);
    c.setrows(rows);
    c.screens().emplace_back(definition);
    c.setindexvalue(0);
    return c;
}

// A definition reads name, text, width, row, column, animated, right-aligned, with row and column
// counted from 1. In the first case the quantity fills columns 1 to 9 from the right, X stands in
// column 10 and the price ends in column 20. A text that is too long keeps its leading characters
// even when right-aligned, so 123456 in width 4 gives 1234, and what passes the line end does not
// wrap into the next row.
TEST(PoleScreen, ComposesItemsByWidthAlignmentAndPlace)
{
    struct tcase {
        const char *name;
        const char *definition;
        std::vector<std::pair<const char *, const char *>> values;
        const char *output;
    } cases[] = {
        {"quantity X price", "(quantity,0,9,1,1,0,1);(multiply,X,1,1,10,0,0);(price,0,10,1,11,0,1)",
         {{"quantity", "3"}, {"price", "1,500"}}, "        3X     1,500                    "},
        {"left text cut to its width", "(productname,,5,1,1,0,0)", {{"productname", "Shampoo"}},
         "Shamp                                   "},
        {"right text cut to its width", "(total,,4,2,17,0,1)", {{"total", "123456"}},
         "                                    1234"},
        {"a piece past the line end is clipped", "(a,ABCDEFGH,8,1,16,0,0);(b,Z,1,2,1,0,0)", {},
         "               ABCDEZ                   "},
        {"a row outside the display is not drawn", "(a,AB,2,3,1,0,0);(b,C,1,0,1,0,0)", {},
         "                                        "},
        {"an unknown name changes nothing", "(a,A,1,1,1,0,0)", {{"nosuch", "X"}},
         "A                                       "},
        {"names match in any case", "(Price,0,3,1,1,0,1)", {{"PRICE", "7"}}, "  7                                     "},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        tpolecomposer p = composer(QString::fromLatin1(c.definition));
        for (const auto &[name, text] : c.values)
            p.current()->setvalue(QString::fromLatin1(name), QString::fromLatin1(text));
        const QString out = p.compose();
        EXPECT_EQ(out.size(), 40);
        EXPECT_EQ(s(out), c.output);
    }
}

// Each compose() moves the text one column to the left, so the order and number of calls matter.
// In a field of width 4 the cycle has four steps: once AB stands at the left edge, the fifth call
// shows only A at the right again.
TEST(PoleScreen, AnAnimatedTextEntersFromTheRightAndStartsAgain)
{
    tpolecomposer p = composer(QStringLiteral("(t,AB,4,1,1,-1,0)"), 4, 1);
    const char *expected[] = {"   A", "  AB", " AB ", "AB  ", "   A", "  AB"};
    for (const char *e : expected)
        EXPECT_EQ(s(p.compose()), e);
    // a new text starts at the right again
    p.compose();
    // Seven calls have been made, so the text is in mid-cycle here. Without the restart the eighth
    // call would show XY at the left edge.
    p.current()->setvalue(QStringLiteral("t"), QStringLiteral("XY"));
    EXPECT_EQ(s(p.compose()), "   X");
}

TEST(PoleScreen, ScreensAreSelectedOnlyWithinTheirCount)
{
    tpolecomposer p;
    p.screens() = tpolecomposer::defaultscreens();
    p.setindexvalue(4);
    // The 5 is the bound: 4 was accepted just before, so the stock list holds five screens. A
    // refused index leaves the held one in place.
    for (int bad : {7, 5, -1, -3}) {
        p.setindexvalue(bad);
        EXPECT_EQ(p.indexvalue(), 4) << bad;
    }
    p.setindexvalue(2);
    EXPECT_EQ(p.indexvalue(), 2);
}

TEST(PoleScreen, ABadFieldIsTheParseErrorAndKeepsTheItemsBeforeIt)
{
    struct tcase {
        const char *definition;
        size_t kept;
        const char *field;
    } cases[] = {
        {"(a,A,1,1,1,0,0);(b,B,wide,1,2,0,0);(c,C,1,1,3,0,0)", 1, "width"},
        {"(a,A,1,1,1,0,0);(b,B,1,x,2,0,0)", 1, "row"},
        {"(a,A,1,1,1,maybe,0)", 0, "animated"},
        // a ";" in a text splits the item: its second half has no numbers
        {"(a,A;B,1,1,1,0,0)", 0, "width"},
    };
    // After a failed parse the screen still gives back the definition text as it came, while its
    // items stop at the bad one: in the first case C is well formed but is dropped because it
    // follows the bad B.
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.definition);
        tpdscreen screen;
        EXPECT_FALSE(screen.settextvalues(QString::fromLatin1(c.definition)));
        EXPECT_NE(s(screen.error()).find(c.field), std::string::npos) << s(screen.error());
        EXPECT_EQ(s(screen.textvalues()), c.definition);
        // The item list may hold empty slots, so its size is not the number read. The count of
        // filled items, together with the check that all from c.kept on are empty, shows that the
        // kept ones stand at the front.
        size_t kept = 0;
        for (const tpditem &i : screen.items())
            kept += i.empty() ? 0 : 1;
        EXPECT_EQ(kept, c.kept);
        for (size_t i = c.kept; i < screen.items().size(); ++i)
            EXPECT_TRUE(screen.items()[i].empty());
    }
    // the items written back read the same
    tpdscreen good(QStringLiteral(" (a, A ,1,1,1,true,0) ; (b,B,2,2,3,-1,1)"));
    EXPECT_TRUE(good.error().isEmpty());
    // The spaces around names and texts are gone, and true is written back as -1, the same form as
    // an animated flag given as -1.
    EXPECT_EQ(s(pdscreentext(good.items())), "(a,A,1,1,1,-1,0);(b,B,2,2,3,-1,1)");
}

// No kind is set here, so the display keeps its default one. Even with a screen selected, a
// refresh must then leave no output behind.
TEST(PoleDisplay, NoneSendsNothingAndStartsNoTimer)
{
    tqvpoledisplay d;
    d.values() = tpolecomposer::defaultscreens();
    d.setindexvalue(0);
    d.setdisplayvalue(QStringLiteral("companyname"), QStringLiteral("Toko"));
    d.refreshdisplay();
    EXPECT_FALSE(d.timerrunning());
    EXPECT_TRUE(d.lastoutput().isEmpty());
}

TEST(PoleDisplay, SettingsReadBackAndMissingKeysKeepWhatIsHeld)
{
    tqvpoledisplay d;
    d.values() = tpolecomposer::defaultscreens();
    d.setpoledisplaytype(pdtypety::pd_rs232);
    d.setport(3);
    d.setcolumns(16);
    // the first screen changed: it comes back like the others
    ASSERT_TRUE(d.values()[0].settextvalues(d.values()[4].textvalues()));
    kit::StatData data;
    d.dostatwrite(data.addSection(QStringLiteral("tqvpoledisplay1")));
    const QByteArray text = data.toText();
    EXPECT_NE(text.indexOf("values4=(lblchange,Change:,8,1,1,0,1)"), -1) << text.constData();

    // The second display starts from the stock screens, so its first screen can match the changed
    // one only by being read from the text.
    tqvpoledisplay e;
    e.values() = tpolecomposer::defaultscreens();
    kit::StatData back;
    back.parse(text);
    e.dostatread(back.section(QStringLiteral("tqvpoledisplay1")));
    EXPECT_EQ(e.poledisplaytype(), pdtypety::pd_rs232);
    EXPECT_EQ(e.port(), 3);
    EXPECT_EQ(e.columns(), 16);
    EXPECT_EQ(e.rows(), 2);
    // No device file was set, so the path is made from the port number: 3 gives /dev/ttyS3.
    EXPECT_EQ(s(e.serialdevice()), "/dev/ttyS3");
    EXPECT_EQ(s(e.values()[0].textvalues()), s(d.values()[4].textvalues()));
    tqvpoledisplay f;
    // 4 differs from the 2 rows a fresh display has, so a read that put defaults in place of
    // missing keys would show.
    f.setrows(4);
    f.dostatread(kit::StatSection(QStringLiteral("empty")));
    EXPECT_EQ(f.rows(), 4);
}

// A pseudo-terminal: the display writes to its far end, the test reads the
// near one.
class Pty {
public:
    // On failure the slave name stays empty, which the tests assert before they use it. O_NOCTTY
    // keeps the terminal from becoming the controlling one of the test process. The far end is not
    // opened here; that is left to the display.
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() { closemaster(); }
    // May be called twice, by a test and then by the destructor. The -1 keeps the second call from
    // closing a descriptor number that may by then belong to something else.
    void closemaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // Collects up to the wanted number of bytes and waits at most two seconds for each piece. It
    // returns fewer when nothing more comes, so callers compare the text or its size. It does not
    // take more than was asked, which leaves surplus bytes for pending() to find.
    std::string read(size_t want)
    {
        std::string got;
        while (got.size() < want) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(master, buf, std::min(sizeof buf, want - got.size()));
            if (n <= 0)
                break;
            got.append(buf, size_t(n));
        }
        return got;
    }
    bool pending()
    {
        pollfd p{master, POLLIN, 0};
        return poll(&p, 1, 100) > 0;
    }
    int master = -1;
    QString slave;
};

// Sets only quantity and price, so the second row shows the screen's own Sub Total of 0 in the
// expected output.
tqvpoledisplay &screentwo(tqvpoledisplay &d)
{
    d.values() = tpolecomposer::defaultscreens();
    d.setindexvalue(2);
    d.setdisplayvalue(QStringLiteral("quantity"), QStringLiteral("3"));
    d.setdisplayvalue(QStringLiteral("price"), QStringLiteral("1,500"));
    return d;
}

TEST(PoleDevice, TheSerialDisplayOpensAtTheFirstRefreshWith9600And8N1)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    tqvpoledisplay d;
    d.setpoledisplaytype(pdtypety::pd_rs232);
    d.setdevicefile(pty.slave);
    screentwo(d);
    EXPECT_FALSE(pty.pending()); // nothing before a refresh
    d.refreshdisplay();
    // The two rows arrive as one run of 40 characters with no line break between them.
    EXPECT_EQ(pty.read(40), "        3X     1,500Sub Total:         0");
    d.refreshdisplay();
    EXPECT_EQ(pty.read(40).size(), 40u);
    EXPECT_FALSE(pty.pending());

    // On Linux the near end reports the line settings made through the far end, so the test can
    // see how the display set up its port. The display is still open at this point.
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
}

TEST(PoleDevice, TheUsbDisplayIsResetOnceBeforeItsFirstScreen)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    tqvpoledisplay d;
    d.setpoledisplaytype(pdtypety::pd_posiflexusb);
    d.setdevicefile(pty.slave);
    screentwo(d);
    d.refreshdisplay();
    // 42 bytes are the two of the reset and the 40 of the screen. The second refresh below must
    // bring 40 only.
    const std::string first = pty.read(42);
    ASSERT_EQ(first.size(), 42u);
    EXPECT_EQ(first.substr(0, 2), "\x1b\x40");
    EXPECT_EQ(first.substr(2), "        3X     1,500Sub Total:         0");
    d.refreshdisplay();
    EXPECT_EQ(pty.read(40), "        3X     1,500Sub Total:         0");
    EXPECT_FALSE(pty.pending());
}

TEST(PoleDevice, AMissingOrClosedDisplayTurnsTheDisplayOffWithOneMessage)
{
    {
        tqvpoledisplay d;
        d.setpoledisplaytype(pdtypety::pd_rs232);
        d.setdevicefile(QStringLiteral("/nonexistent/pole"));
        // The spy is connected before the first refresh, since that is when opening fails. The
        // second refresh and the new value after it must stay silent.
        QSignalSpy failed(&d, &tqvpoledisplay::failed);
        screentwo(d);
        d.refreshdisplay();
        d.refreshdisplay();
        d.setdisplayvalue(QStringLiteral("price"), QStringLiteral("2"));
        EXPECT_EQ(failed.count(), 1);
        EXPECT_TRUE(d.failedoff());
        // value() gives an empty entry when no signal was caught, so the check then fails instead
        // of reading past the end of the list.
        EXPECT_NE(failed.value(0).value(0).toString().indexOf(QStringLiteral("/nonexistent/pole")), -1);
    }
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    tqvpoledisplay d;
    d.setpoledisplaytype(pdtypety::pd_rs232);
    d.setdevicefile(pty.slave);
    QSignalSpy failed(&d, &tqvpoledisplay::failed);
    screentwo(d);
    d.refreshdisplay();
    EXPECT_EQ(pty.read(40).size(), 40u);
    // With the near end closed, writing to the far end fails. The screen read just before shows
    // that the display was working until then.
    pty.closemaster();
    d.refreshdisplay();
    d.refreshdisplay();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(d.failedoff());
    EXPECT_FALSE(d.timerrunning());
}

TEST(PoleDevice, AnAnimatedScreenRefreshesByItsTimer)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    tqvpoledisplay d;
    d.setpoledisplaytype(pdtypety::pd_rs232);
    d.setdevicefile(pty.slave);
    d.values() = tpolecomposer::defaultscreens();
    d.setindexvalue(1);
    EXPECT_FALSE(d.timerrunning());
    d.setdisplayvalue(QStringLiteral("productname"), QStringLiteral("Soap"));
    EXPECT_TRUE(d.timerrunning());
    QElapsedTimer t;
    t.start();
    // The timer fires only while events are processed, so the test runs the event loop itself
    // instead of sleeping.
    while (t.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(pty.read(80).size(), 80u); // two refreshes at least
}

} // namespace
