#include "kit/widgets/dockform.h"
#include "kit/widgets/dockpanel.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A kept window (closing only hides it) that was shown and closed once
// never becomes the page of the work area on its own: not when the window
// shown after it closes, and not when that window was the last with a tab.
TEST(DockPanel, AKeptHiddenWindowIsNeverShownInPlaceOfAClosedOne)
{
    kit::DockPanel panel;
    panel.resize(800, 600);
    panel.show();
    auto *kept = new kit::DockForm;
    kept->setfreeonclose(false);
    panel.dock(kept);
    panel.showform(kept);
    ASSERT_TRUE(kept->isVisible());
    kept->closeform();
    EXPECT_FALSE(kept->isVisible());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto *login = new kit::DockForm;
        panel.dock(login);
        panel.showform(login);
        ASSERT_TRUE(login->isVisible());
        login->closeform();
        flush();
        EXPECT_FALSE(kept->isVisible());
        EXPECT_FALSE(panel.hasvisibleform());
    }
    // Shown again on purpose, it is the page.
    panel.showform(kept);
    EXPECT_TRUE(kept->isVisible());
}

} // namespace
