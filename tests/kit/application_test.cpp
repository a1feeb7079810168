// The application's last guard: an error no one caught ends the event it
// came from and reaches the user as its message.
#include "kit/application.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationGuard, AnUncaughtErrorIsShownAndTheDeliveryEnds)
{
    QStringList shown;
    kit::Application::seterrorhook([&](const QString &text) { shown << text; });
    struct Case {
        std::function<bool()> deliver;
        bool result;
        const char *message; // nullptr: nothing shown
    } cases[] = {
        {[] { return true; }, true, nullptr},
        {[]() -> bool { throw kit::DatabaseError(QStringLiteral("Cannot delete or update a parent row")); }, false,
         "Cannot delete or update a parent row"},
        {[]() -> bool { throw std::runtime_error("disk full"); }, false, "disk full"},
        {[]() -> bool { throw kit::SilentAbort(); }, false, nullptr},
        {[]() -> bool { throw 42; }, false, "Unknown error"},
    };
    for (const Case &c : cases) {
        shown.clear();
        EXPECT_EQ(kit::Application::guarded(c.deliver), c.result);
        if (c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.at(0).toStdString(), c.message);
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
    kit::Application::seterrorhook({});
}

} // namespace
