#pragma once
// A test with a program folder of its own and the sample sites serving it (Sites.ini written).
// A fixture that sets up more calls SampleSitesTest::SetUp() first and stops on a fatal failure.

#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

class SampleSitesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        sites = std::make_unique<SampleSites>(folder.path());
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    }

    TempProgramFolder folder;
    std::unique_ptr<SampleSites> sites;
};

} // namespace testing_support
