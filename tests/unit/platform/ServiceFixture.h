#pragma once
// A live engine with the test platform on a temporary data folder, and the log lines written meanwhile, for the
// tests of the platform's services (sheets, toasts, installed apps, permissions).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"

namespace velto::test {

// The data folder as it is, except for one file that exists but cannot be read (a disk error, say) or cannot be
// written (a full disk).
class FilesWithBrokenFile final : public Files {
public:
    enum class Fault { Unreadable, Unwritable };
    FilesWithBrokenFile(std::unique_ptr<Files> inner, std::string path, Fault fault)
        : _inner(std::move(inner)), _path(std::move(path)), _fault(fault) {}

    std::string PersistentDataFolder() const override { return _inner->PersistentDataFolder(); }
    std::string StreamingAssetsFolder() const override { return _inner->StreamingAssetsFolder(); }
    bool FileExists(const std::string& path) const override {
        return (path == _path && _fault == Fault::Unreadable) || _inner->FileExists(path);
    }
    bool FolderExists(const std::string& path) const override { return _inner->FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return _inner->CreateFolder(path); }
    std::optional<std::string> ReadAll(const std::string& path) const override {
        if (path == _path && _fault == Fault::Unreadable) return std::nullopt;
        return _inner->ReadAll(path);
    }
    bool WriteAll(const std::string& path, std::string_view bytes) override {
        return !(path == _path && _fault == Fault::Unwritable) && _inner->WriteAll(path, bytes);
    }
    bool Remove(const std::string& path) override { return _inner->Remove(path); }

private:
    std::unique_ptr<Files> _inner;
    std::string _path;
    Fault _fault;
};

class ServiceFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1 / 60.0;

    ServiceFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto-services-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        _oldSink = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        platform.emplace(TestPlatform::Install(engine, folder));
    }
    ~ServiceFixture() override {
        platform.reset();
        Log::SetSink(_oldSink);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    // Steps whole frames until `seconds` of virtual time went by.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    std::string DataPath(const std::string& name) const { return folder + "/" + name; }
    void WriteData(const std::string& name, const std::string& content) const {
        std::ofstream(DataPath(name), std::ios::binary) << content;
    }
    std::string ReadData(const std::string& name) const {
        std::ifstream in(DataPath(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // From now on the data folder's file `name` exists but cannot be read, or cannot be written.
    void MakeUnreadable(const std::string& name) { Break(name, FilesWithBrokenFile::Fault::Unreadable); }
    void MakeUnwritable(const std::string& name) { Break(name, FilesWithBrokenFile::Fault::Unwritable); }
    void Break(const std::string& name, FilesWithBrokenFile::Fault fault) {
        Platform::Provide<Files>(std::make_unique<FilesWithBrokenFile>(Platform::Take<Files>(), DataPath(name), fault));
    }
    // How many log lines hold `part`.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log) n += line.find(part) != std::string::npos;
        return n;
    }

    Engine engine;
    std::string folder;
    std::vector<std::string> log;
    std::optional<PlatformScope> platform;

private:
    Log::Sink _oldSink;
};

}  // namespace velto::test
