/*
 * Checks that an empty path resolves to the staged data and that a set path gains its trailing
 * slash.
 */
#include "kit/apppath.h"

#include <gtest/gtest.h>

#include <QFileInfo>

TEST(AppPath, ResolvesToTheStagedDataWithATrailingSlash)
{
    kit::setapppath({});
    const QString p = kit::apppath();
    ASSERT_TRUE(p.endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(p + "db/template")) << p.toStdString();
    kit::setapppath("/tmp/x");
    EXPECT_EQ(kit::apppath(), "/tmp/x/");
    kit::setapppath({});
}
