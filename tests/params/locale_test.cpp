// Texts keep a point as decimal separator, and parsing reads one, whatever locale
// the host process runs in.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "params/orbisto_parameter_manager.h"

namespace {

// Switches the whole process to a German numeric locale for one test. When the
// system has none installed, one is generated from the locale sources.
class GermanLocale : public ::testing::Test {
protected:
    // Tries the common spellings of the German locale name and stops at the first one the system
    // accepts.
    static void SetUpTestSuite() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                available_ = true;
                break;
            }
        }
        // Otherwise builds the locale into a temporary folder with localedef and points LOCPATH at
        // it; system returning zero or more only shows the shell ran, so whether it worked is
        // judged by the setlocale that follows.
        if (!available_) {
            char dir[] = "/tmp/orbisto-locale-XXXXXX";
            if (mkdtemp(dir)) {
                dir_ = dir;
                const std::string command = "localedef -i de_DE -f UTF-8 " + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
                if (std::system(command.c_str()) >= 0) {
                    setenv("LOCPATH", dir_.c_str(), 1);
                    available_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
                }
            }
        }
        // The suite setup leaves the process in the C locale; each test switches to German itself
        // in SetUp.
        std::setlocale(LC_ALL, "C");
    }
    // Removes LOCPATH and the generated locale folder, if one was made.
    static void TearDownTestSuite() {
        std::setlocale(LC_ALL, "C");
        if (!dir_.empty()) {
            unsetenv("LOCPATH");
            std::system(("rm -rf " + dir_).c_str());
        }
    }
    void SetUp() override {
        // Skips rather than fails, since a missing locale says nothing about the code under test.
        if (!available_) GTEST_SKIP() << "no German locale available";
        ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE.utf8") ||
                    std::setlocale(LC_ALL, "de_DE"));
        // The locale really uses a comma, so the checks below mean something.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 1.5);
        ASSERT_STREQ(probe, "1,50");
    }
    // Back to C after each test, so later suites run in the usual locale.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static bool available_;
    static std::string dir_;
};

bool GermanLocale::available_ = false;
std::string GermanLocale::dir_;

// The buffer is larger than the width of 8 passed, leaving room for whatever getDisplay writes.
std::string display(const OrbistoParameterManager& m, int32_t index) {
    char buf[16];
    m.getDisplay(index, buf, 8);
    return buf;
}

TEST_F(GermanLocale, DisplayTextsUseAPoint) {
    OrbistoParameterManager m;
    EXPECT_EQ(display(m, OrbistoParameterManager::kRate), "01.00");
    m.setValue(OrbistoParameterManager::kTrigThreshold, -9.5f);
    EXPECT_EQ(display(m, OrbistoParameterManager::kTrigThreshold), "-09.5");
    m.setValue(OrbistoParameterManager::kTrigTime, 1500);
    EXPECT_EQ(display(m, OrbistoParameterManager::kTrigTime), "1.50");
    char buf[16];
    m.formatMsec(buf, 1500, 8);
    EXPECT_STREQ(buf, "1.500");
    m.getNormalizedText(OrbistoParameterManager::kDepth, buf);
    EXPECT_STREQ(buf, "0.500000");
}

TEST_F(GermanLocale, BaseFormatsAndParsingUseAPoint) {
    // The base manager is checked directly with one parameter at index 0, ranging 0 to 1000, in
    // both directions: parsing is where a locale-dependent reader would stop at the point in
    // "2.75".
    kr_paramManager m;
    m.addParameter(0, "Mag", "Mag", "", 0, 1000, 0, kParamMagnitude);
    char buf[16];
    m.formatValue(0, buf, 5.0f, 8);
    EXPECT_STREQ(buf, "5.00");
    float out = 0;
    EXPECT_TRUE(m.parseValue(0, "2.75", out));
    EXPECT_FLOAT_EQ(out, 2.75f);
}

}  // namespace
