// Test program entry: a QApplication (offscreen under CTest) for widget
// tests, with the guards the program's application object installs, then
// GoogleTest.
#include "kit/combowheel.h"
#include "kit/modalfocus.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The case a program is in, kept in a file beside its JSON report (named
// by --gtest_output=json:FILE) while it runs: a program that crashes or is
// killed leaves the file naming the case it died in, which scripts/testtimes
// prints after the run. A program that ends removes it.
class tcasemarker : public ::testing::EmptyTestEventListener {
public:
    explicit tcasemarker(std::string path) : path_(std::move(path)) {}
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        if (FILE *f = std::fopen(path_.c_str(), "w")) {
            std::fprintf(f, "%s.%s\n", info.test_suite_name(), info.name());
            std::fclose(f);
        }
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { std::remove(path_.c_str()); }

private:
    std::string path_;
};

std::string markerpath()
{
    const std::string flag = ::testing::GTEST_FLAG(output);
    const char *prefix = "json:";
    if (flag.rfind(prefix, 0) != 0 || flag.size() <= std::strlen(prefix) + 5)
        return {};
    std::string report = flag.substr(std::strlen(prefix));
    if (report.size() > 5 && report.compare(report.size() - 5, 5, ".json") == 0)
        report.resize(report.size() - 5);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(report).parent_path(), ignored);
    return report + ".running";
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kit::guardcombowheel();
    kit::guardmodalfocus();
    ::testing::InitGoogleTest(&argc, argv);
    if (const std::string marker = markerpath(); !marker.empty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new tcasemarker(marker));
    return RUN_ALL_TESTS();
}
