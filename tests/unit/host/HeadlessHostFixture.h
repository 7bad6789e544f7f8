#pragma once
// A headless host over the toolkit's showcase scene in a folder of the test's own, removed afterwards; the
// backend address points at a closed port unless a test clears it to get the embedded demo backend.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/AppHost.h"

namespace velto {

class HeadlessHostFixture : public ::testing::Test {
protected:
    explicit HeadlessHostFixture(const std::string& prefix) {
        _dir = std::filesystem::temp_directory_path() /
               (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_dir);
    }
    ~HeadlessHostFixture() override { std::filesystem::remove_all(_dir); }

    HostOptions Options() {
        HostOptions o;
        o.headless = true;
        o.scene = "Showcase";
        o.sceneGiven = true;
        o.backendUrl = "http://127.0.0.1:9/";
        o.dataDir = (_dir / "state").string();
        o.outDir = (_dir / "out").string();
        return o;
    }

    std::filesystem::path _dir;
};

}  // namespace velto
