// Installed apps by package name: the name policy every implementation shares, the test stand-in, and the
// desktop's list of "installed" apps in the data folder.

#include <string>
#include <vector>

#include "engine/platform/DesktopPackages.h"
#include "engine/platform/Packages.h"
#include "tests/unit/platform/ServiceFixture.h"

namespace velto::test {
namespace {

TEST(PackageNameTest, OnlyLettersDigitsDotsAndUnderscoresPass) {
    const struct {
        // A std::string and not a char pointer, so that the last case can hold a zero byte. Its
        // length of 11 is given by hand: nine letters and dots, the zero and the "x". Built from a
        // plain literal it would end at the zero and become "com.velto", a valid name.
        std::string name;
        bool passes;
    } cases[] = {
        {"com.velto.fantasy", true},
        {"Com_Velto.App2", true},
        {"a", true},
        {std::string(Packages::MAX_NAME_LENGTH, 'a'), true},
        {std::string(Packages::MAX_NAME_LENGTH + 1, 'a'), false},
        {"", false},
        {"com.velto app", false},
        {"com.velto;reboot", false},
        {"../../bin/sh", false},
        {"com.velto\n", false},
        {"-option", false},
        {"https://store.example/app", false},
        {"com.v\xC3\xA9lto", false},
        {std::string("com.velto\0x", 11), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Packages::IsPackageName(c.name), c.passes) << c.name;
}

class PackagesTest : public ServiceFixture {};

TEST_F(PackagesTest, RefusedNamesNeverReachTheImplementation) {
    TestPackages& packages = TestPlatform::Packages();
    packages.SetInstalled("com.velto.fantasy");
    packages.SetInstalled("com.velto fantasy");  // a test may script anything; the policy still refuses it

    // Both names are scripted as installed, so only the check of the name can make the second
    // answer false.
    EXPECT_TRUE(Platform::Packages().IsInstalled("com.velto.fantasy"));
    EXPECT_FALSE(Platform::Packages().IsInstalled("com.velto fantasy"));
    EXPECT_FALSE(Platform::Packages().IsInstalled("com.velto.missing"));

    EXPECT_TRUE(Platform::Packages().Launch("com.velto.fantasy"));
    EXPECT_FALSE(Platform::Packages().Launch("com.velto fantasy"));
    EXPECT_FALSE(Platform::Packages().Launch("com.velto.missing"));
    EXPECT_EQ(packages.Launched(), std::vector<std::string>{"com.velto.fantasy"});
    // One line for IsInstalled and one for Launch. "com.velto.missing" is a well-formed name that
    // is simply not installed, so it adds none.
    EXPECT_EQ(Logged("refused a package name"), 2);
    // The refused name came from a document: it is not written into the log.
    EXPECT_EQ(Logged("com.velto fantasy"), 0);
}

TEST_F(PackagesTest, TheDesktopReadsItsListAtEveryQuestion) {
    DesktopPackages packages;
    EXPECT_FALSE(packages.IsInstalled("com.velto.fantasy"));  // no file yet

    // Windows line ends and outer spaces are trimmed, and the comment and the blank line are not
    // counted as skipped. Only "com.velto.bad name" is.
    WriteData(DesktopPackages::FILE_NAME,
              "# apps the desktop pretends are installed\r\n"
              "  com.velto.fantasy  \r\n"
              "\n"
              "com.velto.bad name\n"
              "com.velto.tickets");  // no closing line break
    EXPECT_TRUE(packages.IsInstalled("com.velto.fantasy"));
    EXPECT_TRUE(packages.IsInstalled("com.velto.tickets"));
    // A bad line is dropped whole. Cutting it at the space would leave "com.velto.bad", which is a
    // valid name.
    EXPECT_FALSE(packages.IsInstalled("com.velto.bad"));
    EXPECT_FALSE(packages.IsInstalled("# apps the desktop pretends are installed"));
    // At least one and not exactly one, because the file is read again for every question and may
    // be reported each time.
    EXPECT_GE(Logged("skipped 1 line(s)"), 1);

    EXPECT_TRUE(packages.Launch("com.velto.tickets"));
    EXPECT_FALSE(packages.Launch("com.velto.missing"));
    EXPECT_EQ(packages.Launched(), std::vector<std::string>{"com.velto.tickets"});
    EXPECT_EQ(Logged("launched com.velto.tickets"), 1);

    // An edit while the app runs counts at once.
    WriteData(DesktopPackages::FILE_NAME, "com.velto.tickets\n");
    // The same object said true before the edit, so a list kept from an earlier read would fail
    // here.
    EXPECT_FALSE(packages.IsInstalled("com.velto.fantasy"));
}

TEST_F(PackagesTest, AddingInstalledNamesKeepsTheFileAndAddsEachNameOnce) {
    WriteData(DesktopPackages::FILE_NAME, "# mine\ncom.velto.fantasy");
    // The file ends without a line break, so one must be added before the first new name.
    // Otherwise the two would run together as "com.velto.fantasycom.velto.tickets", which the name
    // policy would accept. Names already listed or given twice still count as success.
    EXPECT_TRUE(DesktopPackages::AddInstalled(Platform::Files(), {"com.velto.fantasy", "com.velto.tickets",
                                                                  "com.velto.tickets"}));
    EXPECT_EQ(ReadData(DesktopPackages::FILE_NAME), "# mine\ncom.velto.fantasy\ncom.velto.tickets\n");

    // A refused name is left out and reported; the good ones still go in.
    EXPECT_FALSE(DesktopPackages::AddInstalled(Platform::Files(), {"com.velto.bad;name", "com.velto.shop"}));
    EXPECT_EQ(ReadData(DesktopPackages::FILE_NAME), "# mine\ncom.velto.fantasy\ncom.velto.tickets\ncom.velto.shop\n");
    EXPECT_EQ(DesktopPackages::ReadInstalled(Platform::Files()),
              (std::vector<std::string>{"com.velto.fantasy", "com.velto.tickets", "com.velto.shop"}));
}

TEST_F(PackagesTest, AListThatCannotBeReadIsNeitherTrustedNorOverwritten) {
    WriteData(DesktopPackages::FILE_NAME, "com.velto.fantasy\n");
    MakeUnreadable(DesktopPackages::FILE_NAME);
    DesktopPackages packages;
    EXPECT_FALSE(packages.IsInstalled("com.velto.fantasy"));
    EXPECT_GE(Logged("cannot be read"), 1);
    // Treating the unreadable list as empty would replace it with the new name alone, so the call
    // has to fail before it writes.
    EXPECT_FALSE(DesktopPackages::AddInstalled(Platform::Files(), {"com.velto.tickets"}));
    EXPECT_EQ(ReadData(DesktopPackages::FILE_NAME), "com.velto.fantasy\n");
}

}  // namespace
}  // namespace velto::test
