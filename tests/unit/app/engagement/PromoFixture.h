#pragma once
// Shared by the sponsor, events, contact and sound tests: the season-page fixture (test platform, scripted
// HTTP, scratch asset folder) plus a browser that records what it opened and copies of shipped layout files.

#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/TestBrowser.h"
#include "tests/unit/app/league/ScheduleFixture.h"

namespace velto::testing {

class PromoFixture : public SeasonPageFixture {
protected:
    void SetUp() override {
        SeasonPageFixture::SetUp();
        auto browser = std::make_unique<TestBrowser>();
        _browser = browser.get();
        Platform::Provide<Browser>(std::move(browser));
    }

    // A layout file as it ships, into the scratch asset folder.
    void CopyShipped(const std::string& relative) {
        std::ifstream shipped("assets/" + relative, std::ios::binary);
        ASSERT_TRUE(shipped) << relative;
        WriteFile(relative, std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
    }

    // The height of a rectangle's top edge as a fraction of the 960-unit screen.
    static float TopFraction(const Node* node) {
        const auto corners = node->Transform().GetWorldCorners();
        return std::max(corners[1].y, corners[2].y) / 960.0f;
    }

    TestBrowser* _browser = nullptr;
};

}  // namespace velto::testing
