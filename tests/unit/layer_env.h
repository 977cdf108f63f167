// The layer started for a unit test executable as the program's start-up starts it, offscreen,
// without WinMain. Included by one test file per executable.
#pragma once

#include "layer.h"

#include <gtest/gtest.h>

#include <memory>

namespace testenv {

class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorbel_unit_test";
        static char *argv[] = {name, nullptr};
        layer_ = std::make_unique<w32::LayerStartup>(argc, argv);
    }
    void TearDown() override { layer_.reset(); }

private:
    std::unique_ptr<w32::LayerStartup> layer_;
};

}  // namespace testenv
