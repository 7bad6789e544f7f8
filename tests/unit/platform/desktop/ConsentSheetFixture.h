#pragma once
// A headless engine with the test platform (scripted HTTP on the engine's clock), the interface system and
// the overlay layer, for the desktop sign-in kits: read what a consent sheet shows and press its buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"

namespace velto::test {

class ConsentSheetFixture : public ::testing::Test {
public:
    static constexpr const char* BASE = "http://demo.test/demo/";

protected:
    ConsentSheetFixture()
        : folder(std::filesystem::temp_directory_path() /
                 ("velto-consent-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        LayoutRebuilder::Clear();
        scope.emplace(TestPlatform::Install(engine, folder.string()));
        UiSystem::Install(engine).SetScreenSize(540, 960);
        EventSystem::Install(engine);
        previousSink = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    ~ConsentSheetFixture() override {
        Log::SetSink(previousSink);
        scope.reset();
        Platform::SetKind(PlatformKind::Desktop);
        LayoutRebuilder::Clear();
        std::filesystem::remove_all(folder);
    }

    // A few frames: scripted answers (no delay) arrive in the first, what they post in the next.
    void Frames(int count = 3) {
        for (int k = 0; k < count; ++k) engine.Step(1 / 60.0);
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }

    Node* Sheet(const std::string& name) const {
        Node* layer = SystemOverlay::FindLayer();
        return layer ? layer->Find(name + "/Sheet") : nullptr;
    }
    std::string Message(const std::string& name) const {
        Node* sheet = Sheet(name);
        Node* message = sheet ? sheet->Find("Message") : nullptr;
        return message ? message->GetComponent<Text>()->GetText() : "<no sheet>";
    }
    // The captions of the sheet's buttons, top to bottom (the choices, then the one that backs out).
    std::vector<std::string> Buttons(const std::string& name) const {
        std::vector<std::string> labels;
        if (Node* sheet = Sheet(name))
            for (size_t k = 0; k < sheet->ChildCount(); ++k)
                if (sheet->Child(k)->GetComponent<Button>())
                    labels.push_back(sheet->Child(k)->Find("Label")->GetComponent<Text>()->GetText());
        return labels;
    }
    // Taps the button with this caption where a person would: at its centre, through the event system.
    bool Tap(const std::string& name, const std::string& label) {
        Node* sheet = Sheet(name);
        if (!sheet) return false;
        for (size_t k = 0; k < sheet->ChildCount(); ++k) {
            Node* child = sheet->Child(k);
            if (!child->GetComponent<Button>() || child->Find("Label")->GetComponent<Text>()->GetText() != label)
                continue;
            engine.Step(1 / 60.0);  // lay the sheet out before aiming at it
            EventSystem::Current()->Tap(UiTransform::ScreenBounds(*child).Center());
            engine.Step(1 / 60.0);
            return true;
        }
        return false;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    Engine engine;
    std::filesystem::path folder;
    std::optional<PlatformScope> scope;
    std::vector<std::string> log;
    Log::Sink previousSink;
};

}  // namespace velto::test
