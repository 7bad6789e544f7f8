#pragma once
// The content-package cache in the data folder. Each kept package is a file in "bundles/" named from a hash of
// its whole address and its version, never from the address text; "bundles/index.txt" says which version of
// which address is kept in which file. Both are written whole (temporary file, fsync, rename), so a killed
// process leaves the old index or the new one, never a part.
//
// A download replaces the kept copy of its address only once it has been read whole as a package: a failed
// or damaged download leaves the kept version (of any version) as it was. A kept file that no longer reads as
// a package is dropped with its index line and downloaded again. Loads of the same address and version that
// overlap share one download.
//
// Downloads go through the platform's HTTP client. The disk work (reading and checking packages, writing
// them and the index) runs on a thread of the cache's own, so no frame waits for a disk; runs on a virtual
// clock do it at once on the main thread instead, so they see the same answers in the same frames every time.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/BundleCache.h"

namespace velto {

class Files;

class DesktopBundleCache final : public BundleCache {
public:
    enum class DiskWork { Background, Inline };
    // How answers reach the main thread; the host passes the engine's main-thread queue.
    using Deliver = std::function<void(std::function<void()>)>;

    static constexpr const char* FOLDER = "bundles";
    static constexpr const char* INDEX_FILE = "index.txt";

    explicit DesktopBundleCache(Deliver deliver, DiskWork diskWork = DiskWork::Background);
    // Waits for the disk job under way (so no file is left half done) and drops the ones still queued;
    // loads still open are never answered.
    ~DesktopBundleCache() override;
    DesktopBundleCache(const DesktopBundleCache&) = delete;
    DesktopBundleCache& operator=(const DesktopBundleCache&) = delete;

    void LoadFromCacheOrDownload(const std::string& url, int version, Callback done) override;
    using BundleCache::LoadFromCacheOrDownload;

    // The file in FOLDER that keeps `url` at `version`: hex of the address's SHA-256, then the version.
    static std::string FileNameFor(const std::string& url, int version);

private:
    struct Key {
        std::string url;
        int version = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Kept {
        int version = 0;
        std::string file;
    };

    // Main thread.
    void FindKept(const Key& key, Files* files);
    void Download(const Key& key, Files* files);
    void Answer(const Key& key, BundleResult result, const char* source);
    void OnMain(std::function<void()> work);

    // Disk side: the cache's thread, or the main thread with DiskWork::Inline; never both.
    void OnDisk(std::function<void()> job);
    void DiskLoop();
    std::shared_ptr<const AssetBundle> ReadKept(Files& files, const Key& key);
    void Keep(Files& files, const Key& key, const AssetBundle& bundle);
    void LoadIndex(Files& files);
    bool SaveIndex(Files& files, const std::map<std::string, Kept>& index);
    static std::string FolderOf(const Files& files);

    Deliver _deliver;
    DiskWork _diskWork;
    std::map<Key, std::vector<Callback>> _loads;    // main thread: loads under way and who waits for each
    std::shared_ptr<char> _alive = std::make_shared<char>();  // answers check it, so none runs after the cache

    bool _indexLoaded = false;                      // disk side
    std::map<std::string, Kept> _index;             // disk side: address -> kept version and file

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::thread _thread;                             // started with the first disk job
};

}  // namespace velto
