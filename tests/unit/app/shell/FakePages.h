#pragma once
// Stand-ins for the page kinds other parts of the app build, each recording what the navigator asked of it.

#include <string>
#include <vector>

#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto::testing {

class FakeNews final : public Component, public NewsListHooks {
public:
    bool InPage2() const override { return inPage2; }
    void GoToNewsList() override {
        inPage2 = false;
        ++listShown;
    }
    bool inPage2 = false;
    int listShown = 0;

private:
    VELTO_COMPONENT(FakeNews, Component);
};

class FakeTeams final : public Component, public TeamsPageHooks {
public:
    bool InPage2() const override { return inPage2; }
    void LoadTeamsList() override {
        inPage2 = false;
        ++listsLoaded;
    }
    void LoadTeamInfo(TeamItem* item) override {
        inPage2 = true;
        teamsOpened.push_back(item);
    }
    bool inPage2 = false;
    int listsLoaded = 0;
    std::vector<TeamItem*> teamsOpened;

private:
    VELTO_COMPONENT(FakeTeams, Component);
};

// A page view with levels of its own (a viewer over a grid over a list): each Back closes one level.
class FakeLevels final : public Component, public PageBackHooks {
public:
    bool HandleBack() override {
        ++asked;
        if (levels == 0) return false;
        --levels;
        return true;
    }
    int levels = 0;
    int asked = 0;

private:
    VELTO_COMPONENT(FakeLevels, Component);
};

class FakeLive final : public Component, public LivePageHooks {
public:
    bool IsWebViewOpen() const override { return webViewOpen; }
    void DestroyWebview() override {
        webViewOpen = false;
        calls.push_back("destroy");
    }
    void ShowCurrentlyOpenURL() override {
        webViewOpen = true;
        calls.push_back("show");
    }
    bool webViewOpen = false;
    std::vector<std::string> calls;

protected:
    // Like the real page: hiding it destroys the web view, which turns the screen back to portrait.
    void OnDisable() override {
        if (auto* device = Platform::Find<Device>()) device->SetOrientation(ScreenOrientation::Portrait);
    }

private:
    VELTO_COMPONENT(FakeLive, Component);
};

class FakePlayByPlay final : public Component, public PlayByPlayPageHooks {
public:
    std::string CurrentUrlOpen() const override { return "https://live.test/pbp"; }
    void OpenWebviewUrl(const std::string& url) override { calls.push_back("open " + url); }
    void DestroyWebview() override { calls.push_back("destroy"); }
    std::vector<std::string> calls;

private:
    VELTO_COMPONENT(FakePlayByPlay, Component);
};

class FakeLiveGameCheck final : public Component, public LiveGameHooks {
public:
    void CheckIfTheresAGame() override { checks.push_back(Time::Now()); }
    std::vector<double> checks;

private:
    VELTO_COMPONENT(FakeLiveGameCheck, Component);
};

class FakeProfile final : public Component, public PlayerInfoPageHooks {
public:
    void SetPlayerInfo(PlayerItem* item) override { shown.push_back(item); }
    std::vector<PlayerItem*> shown;

private:
    VELTO_COMPONENT(FakeProfile, Component);
};

}  // namespace velto::testing
