// orbisto-validate judges what it sees: a well-behaved effect passes, and each
// fault of a small faulty effect fails the check that looks for it, with the
// reason, while the checks around it still run and pass.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/render_test_support.h"

using namespace rendertest;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

RunResult validate(const std::string& fault, const std::vector<std::string>& only) {
    std::vector<std::string> args = {ORBISTO_VALIDATE_PATH, "--quiet"};
    for (const std::string& check : only) {
        args.push_back("--only");
        args.push_back(check);
    }
    args.push_back(ORBISTO_FAULTY_EFFECT);
    return runProgram(args, {"ORBISTO_FAULT=" + fault, "DISPLAY="});
}

}  // namespace

TEST(Validator, WellBehavedEffectPasses) {
    const RunResult r = validate("", {});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), 20u);
    for (size_t i = 1; i + 1 < out.size(); ++i)
        EXPECT_TRUE(out[i].rfind("pass ", 0) == 0 || out[i].rfind("skipped ", 0) == 0) << out[i];
    EXPECT_NE(r.out.find("skipped  editor/open-twice-without-close: no X display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0 failed, "), std::string::npos) << r.out;
}

TEST(Validator, EachFaultFailsItsCheck) {
    struct Case {
        const char* fault;
        std::vector<std::string> only;  // empty: the whole battery
        const char* failure;            // the FAIL line starts with this
    };
    const std::vector<Case> cases = {
        {"crash-at-rate-0", {},
         "FAIL     sample-rate/zero-negative-non-finite: crashed (SIGABRT) during: suspend, effSetSampleRate(0), resume"},
        {"endless-name", {"texts/"}, "FAIL     texts/exact-buffer-sizes: crashed ("},
        {"allocate-while-processing", {"realtime/"},
         "FAIL     realtime/no-allocation-in-process-events-and-parameters: 200 allocation(s) on the audio thread, "
         "the first in processReplacing (64 bytes)"},
        {"nan-follows-parameter", {"parameters/ends"},
         "FAIL     parameters/ends-midpoints-out-of-range-nan: after setParameter(0 \"Gain\", NaN): output NaN"},
    };
    for (const Case& c : cases) {
        const RunResult r = validate(c.fault, c.only);
        EXPECT_EQ(r.exitCode, 1) << c.fault << "\n" << r.out << r.err;
        int failures = 0, passes = 0;
        for (const std::string& line : lines(r.out)) {
            if (line.rfind("FAIL ", 0) == 0) {
                ++failures;
                EXPECT_EQ(line.rfind(c.failure, 0), 0u) << c.fault << ": " << line;
            }
            if (line.rfind("pass ", 0) == 0) ++passes;
        }
        EXPECT_EQ(failures, 1) << c.fault << "\n" << r.out;
        // A crash in one check leaves the others to run and pass.
        if (c.only.empty()) {
            EXPECT_GE(passes, 15) << r.out;
        }
        EXPECT_NE(r.out.find(" 1 failed, "), std::string::npos) << r.out;
    }
}
