// The window's size and orientation: a resize lays the app out again at once, a resize back gives the same
// picture, and landscape follows the page's orientation rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Node.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"
#include "host/AppHost.h"
#include "tests/unit/host/HeadlessHostFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class HostScreen : public HeadlessHostFixture {
protected:
    HostScreen() : HeadlessHostFixture("velto_screen_") {}

    // Thirty fixed steps of 1/60 s, half a second of app time, give the scene time to come to
    // rest. The byte comparison of two shots relies on that, since they are taken after different
    // numbers of steps.
    static void Settle(AppHost& host) {
        for (int i = 0; i < 30; ++i) host.Step(1 / 60.0);
    }
    // Returns the bytes of the PNG file, so comparing two shots compares the encoded files byte
    // for byte. The folder is made here because the fixture's constructor removes it. If the file
    // cannot be read the result is empty, which PngSize reports as 0 by 0.
    std::string Shot(AppHost& host, const std::string& name) {
        fs::create_directories(_dir);
        const fs::path file = _dir / (name + ".png");
        EXPECT_TRUE(host.GetRenderer().SaveScreenshot(file.string()));
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Width and height from a PNG's header.
    static std::pair<int, int> PngSize(const std::string& png) {
        // Reads a big-endian 32-bit number. The casts matter where char is signed: 960 is stored
        // as 0, 0, 3, 192, and 192 as a negative char would fill the upper bits instead of giving
        // 3 * 256 + 192.
        auto word = [&png](size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        // The width starts at byte 16, after the signature and the first chunk's length and type,
        // and the height ends at byte 23. Shorter data gives 0 by 0 instead of a read past the
        // end.
        return png.size() > 24 ? std::pair<int, int>{word(16), word(20)} : std::pair<int, int>{0, 0};
    }
    static Rect CanvasBounds(AppHost& host) {
        // Returns in the first pass, so only the first canvas in draw order is measured. Without a
        // canvas the empty Rect fails the caller's size checks.
        for (Canvas* canvas : Canvas::InDrawOrder(host.GetEngine())) return UiTransform::ScreenBounds(*canvas->GetNode());
        return {};
    }
};

TEST_F(HostScreen, AResizeLaysTheAppOutAgainAtOnceAndResizingBackGivesTheSamePicture) {
    AppHost host(Options());
    ASSERT_TRUE(host.Start());
    Settle(host);
    const std::string before = Shot(host, "before");
    EXPECT_EQ(PngSize(before), (std::pair<int, int>{540, 960}));

    host.Resize(960, 540);
    // A single step separates the resize from the checks below, so a layout that needed several
    // frames to catch up would fail here. Only the picture gets time to settle.
    host.Step(1 / 60.0);
    EXPECT_EQ(host.Width(), 960);
    EXPECT_EQ(host.Ui().ScreenWidth(), 960);
    EXPECT_EQ(Platform::Find<Device>()->ScreenWidth(), 960) << "the app reads the window's size";
    EXPECT_EQ(Platform::Find<Device>()->ScreenHeight(), 540);
    const Rect wide = CanvasBounds(host);
    EXPECT_FLOAT_EQ(wide.width, 960);
    EXPECT_FLOAT_EQ(wide.height, 540);
    // Window points turn over the new height: the top-left corner is y 540 in layout space.
    EXPECT_FLOAT_EQ(host.Input().ToLayout(0, 0).y, 540);
    Settle(host);
    EXPECT_EQ(PngSize(Shot(host, "wide")), (std::pair<int, int>{960, 540})) << "drawn at the new size, not stretched";

    host.Resize(540, 960);
    Settle(host);
    EXPECT_EQ(Shot(host, "after"), before) << "resizing back changes no pixel";
}

TEST_F(HostScreen, LandscapeOnlyWherePagesAllowAutoRotationAndBackToPortraitWhenTheyStop) {
    AppHost host(Options());
    ASSERT_TRUE(host.Start());
    Device* device = Platform::Find<Device>();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(host.SetLandscape(true)) << "a portrait-only page keeps the window upright";
    EXPECT_EQ(host.Width(), 540);

    // Set directly on the device, in place of a page that allows turning. The same request that
    // was refused above must now succeed.
    device->SetOrientation(ScreenOrientation::AutoRotation);
    ASSERT_TRUE(host.SetLandscape(true));
    host.Step(1 / 60.0);
    EXPECT_EQ(host.Width(), 960);
    EXPECT_EQ(host.Height(), 540);
    EXPECT_TRUE(host.Landscape());

    // The navigator moves to a portrait-only page: the next frame turns the window back.
    device->SetOrientation(ScreenOrientation::Portrait);
    // Nothing calls SetLandscape(false): the step itself has to notice the changed orientation and
    // swap the size back.
    host.Step(1 / 60.0);
    EXPECT_EQ(host.Width(), 540);
    EXPECT_EQ(host.Height(), 960);
    EXPECT_FALSE(host.Landscape());
}

}  // namespace
}  // namespace velto
