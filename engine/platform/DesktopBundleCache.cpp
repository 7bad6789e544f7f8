/*
 * Answers a package load from the copy kept on disk when that has exactly the version asked for,
 * and otherwise downloads, parses, keeps and hands out the package. A load moves between two
 * sides: the main thread owns the table of open loads and runs the callbacks, while the disk side
 * owns the index and the package files. OnDisk and OnMain pass the work across, so neither side's
 * state needs a lock and only the job queue between them has one. The index is read from disk
 * once, and after that the copy in memory decides.
 */
#include "engine/platform/DesktopBundleCache.h"

#include <charconv>
#include <utility>

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

// LoadIndex compares the first line with this in full, so changing the text makes it ignore every
// index written before.
constexpr std::string_view BUNDLE_INDEX_HEADER = "velto-bundles 1";

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0xAF becomes "af" and the 32 bytes of a SHA-256 become 64
        // characters.
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 0xF];
    }
    return out;
}

// The whole field must be a number of 0 or more: "12" gives 12, while "12x", "-1" and an empty
// field give nothing.
std::optional<int> BundleIndexVersion(std::string_view text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

DesktopBundleCache::DesktopBundleCache(Deliver deliver, DiskWork diskWork)
    : _deliver(std::move(deliver)), _diskWork(diskWork) {}

DesktopBundleCache::~DesktopBundleCache() {
    {
        // The flag changes under the mutex, so the disk thread cannot miss it between testing its
        // condition and going to sleep. Joining afterwards matters because disk jobs use `this`
        // without checking `_alive`.
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

// LoadIndex works this name out again to check each line, so a change to the form makes it skip
// the lines already written.
std::string DesktopBundleCache::FileNameFor(const std::string& url, int version) {
    return Sha256Hex(url) + "-" + std::to_string(version) + ".bundle";
}

void DesktopBundleCache::LoadFromCacheOrDownload(const std::string& url, int version, Callback done) {
    std::string refusal;
    if (!Browser::IsWebAddress(url)) refusal = "not a web address";
    else if (version < 0) refusal = "a version below 0";
    if (!refusal.empty()) {
        Log::Warning("Bundles: refused a package: " + refusal);
        // A refusal takes the same way back as other answers and never enters `_loads`, so it
        // leaves no open load behind.
        OnMain([done = std::move(done), refusal] {
            if (done) done({nullptr, refusal});
        });
        return;
    }
    Key key{url, version};
    std::vector<Callback>& waiting = _loads[key];
    waiting.push_back(std::move(done));
    // The first caller starts the work and later ones only join the list. With three overlapping
    // calls for one key, the second and third return here and Answer calls all three.
    if (waiting.size() > 1) return;  // the load under way answers this one too
    FindKept(key, &Platform::Files());
}

// The lambdas hold their own copy of the key, because the caller's is gone by the time they run.
void DesktopBundleCache::FindKept(const Key& key, Files* files) {
    OnDisk([this, key, files] {
        std::shared_ptr<const AssetBundle> bundle = ReadKept(*files, key);
        OnMain([this, key, files, bundle] {
            if (bundle) Answer(key, {bundle, ""}, "from the cache");
            else Download(key, files);
        });
    });
}

void DesktopBundleCache::Download(const Key& key, Files* files) {
    Http* http = Platform::Find<Http>();
    if (!http) {
        Answer(key, {nullptr, "no HTTP client"}, nullptr);
        return;
    }
    // The HTTP client may answer after this cache is destroyed, so the callback tests this before
    // it touches any member.
    std::weak_ptr<char> alive = _alive;
    http->GetText(key.url, [this, alive, key, files](HttpResponse response) {
        if (alive.expired()) return;
        if (!response.Ok()) {
            Answer(key, {nullptr, "download failed: " + response.error}, nullptr);
            return;
        }
        OnDisk([this, key, files, body = std::move(response.body)]() mutable {
            AssetBundleParse parsed = AssetBundle::Parse(std::move(body));
            // Only a body that parsed reaches Keep. Whether Keep manages to store it does not
            // change the answer: the parsed package is handed out either way.
            if (parsed.bundle) Keep(*files, key, *parsed.bundle);
            OnMain([this, key, parsed = std::move(parsed)] {
                if (parsed.bundle) Answer(key, {parsed.bundle, ""}, "downloaded");
                else Answer(key, {nullptr, "not a package: " + parsed.error}, nullptr);
            });
        });
    });
}

// Closes a load on the main thread and calls everyone who waited for it. `source` is read only
// when there is a bundle, which is why failures pass null.
void DesktopBundleCache::Answer(const Key& key, BundleResult result, const char* source) {
    auto found = _loads.find(key);
    if (found == _loads.end()) return;
    std::vector<Callback> waiting = std::move(found->second);
    // The entry goes before the callbacks run, so a callback that asks for the same package again
    // opens a new load instead of joining a finished one.
    _loads.erase(found);
    if (result.bundle) {
        Log::Info("Bundles: \"" + result.bundle->Name() + "\" version " + std::to_string(key.version) + " " + source +
                  " (" + std::to_string(result.bundle->AssetNames().size()) + " assets)");
    } else {
        Log::Warning("Bundles: a package did not load: " + result.error);
    }
    for (Callback& done : waiting)
        if (done) done(result);
}

void DesktopBundleCache::OnMain(std::function<void()> work) {
    _deliver([alive = std::weak_ptr<char>(_alive), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

void DesktopBundleCache::OnDisk(std::function<void()> job) {
    if (_diskWork == DiskWork::Inline) {
        job();
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // The thread is started under the mutex it takes first, so its first look at the queue
        // comes after this job is in it.
        if (!_thread.joinable()) _thread = std::thread([this] { DiskLoop(); });
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void DesktopBundleCache::DiskLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping is tested before the queue, so no further job is taken once the destructor
            // has begun.
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Runs with the mutex released, so the main thread can queue more work during a long read
        // or write.
        job();
    }
}

std::string DesktopBundleCache::FolderOf(const Files& files) { return files.PersistentDataFolder() + "/" + FOLDER; }

std::shared_ptr<const AssetBundle> DesktopBundleCache::ReadKept(Files& files, const Key& key) {
    LoadIndex(files);
    const auto kept = _index.find(key.url);
    // Versions must be equal, not just recent enough: with 4 kept, a request for 3 is a miss as
    // well. The kept file stays until a download replaces it.
    if (kept == _index.end() || kept->second.version != key.version) return nullptr;
    const std::string path = FolderOf(files) + "/" + kept->second.file;
    std::string problem = "its file is missing or unreadable";
    if (std::optional<std::string> bytes = files.ReadAll(path)) {
        AssetBundleParse parsed = AssetBundle::Parse(std::move(*bytes));
        if (parsed.bundle) return parsed.bundle;
        problem = parsed.error;
    }
    // The file goes before its index line: a process killed in between leaves a line whose file is missing,
    // which the next start drops the same way.
    Log::Warning("Bundles: a kept package is damaged (" + problem + "); dropped, to be downloaded again");
    files.Remove(path);
    _index.erase(kept);
    SaveIndex(files, _index);
    return nullptr;
}

void DesktopBundleCache::Keep(Files& files, const Key& key, const AssetBundle& bundle) {
    LoadIndex(files);
    const std::string folder = FolderOf(files);
    const std::string file = FileNameFor(key.url, key.version);
    const std::string cannot = "Bundles: cannot keep \"" + bundle.Name() + "\" on the device; it is loaded this time only";
    if (!files.CreateFolder(folder) || !files.WriteAll(folder + "/" + file, bundle.Bytes())) {
        Log::Warning(cannot);
        return;
    }
    // The change is made on a copy, so `_index` still matches the disk if saving fails.
    std::map<std::string, Kept> index = _index;
    const auto old = index.find(key.url);
    const std::string oldFile = old == index.end() ? std::string() : old->second.file;
    index[key.url] = {key.version, file};
    if (!SaveIndex(files, index)) {
        // The index on disk still names the old copy, which therefore stays; the new file would be a stray.
        if (oldFile != file) files.Remove(folder + "/" + file);
        Log::Warning(cannot);
        return;
    }
    _index = std::move(index);
    // The old file goes last, once the saved index no longer names it. Going from version 3 to 4
    // writes the "-4.bundle" file, saves the index, then removes "-3.bundle"; a stop in between
    // leaves an unlisted file, not a lost package.
    if (!oldFile.empty() && oldFile != file) files.Remove(folder + "/" + oldFile);
}

void DesktopBundleCache::LoadIndex(Files& files) {
    if (_indexLoaded) return;
    // Set before reading, so a missing or rejected index counts as an empty one and is not tried
    // again.
    _indexLoaded = true;
    const std::optional<std::string> text = files.ReadAll(FolderOf(files) + "/" + INDEX_FILE);
    if (!text) return;
    std::string_view rest(*text);
    const size_t headerEnd = rest.find('\n');
    if (headerEnd == std::string_view::npos || rest.substr(0, headerEnd) != BUNDLE_INDEX_HEADER) {
        Log::Warning("Bundles: the package index is not one this app wrote; every package is downloaded again");
        return;
    }
    rest.remove_prefix(headerEnd + 1);
    int skipped = 0;
    // A line counts only with its line end, so a cut-off last line is never half read.
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        const std::string_view line = rest.substr(0, end);
        const size_t tab1 = line.find('\t');
        // A line is version, file, address. Only the first two tabs split it, and without a first
        // tab the search for the second is skipped.
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            ++skipped;
            continue;
        }
        const std::optional<int> version = BundleIndexVersion(line.substr(0, tab1));
        const std::string file(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string url(line.substr(tab2 + 1));
        // The file name must be the one this address and version give, so an edited index cannot point the
        // cache at any other file.
        if (!version || !Browser::IsWebAddress(url) || file != FileNameFor(url, *version)) {
            ++skipped;
            continue;
        }
        // If an address appears twice, the later line wins.
        _index[url] = {*version, file};
    }
    // What is left in `rest` is a last line without its end and counts as one more: two bad lines
    // and such a tail are reported as 3.
    if (skipped > 0 || !rest.empty())
        Log::Warning("Bundles: " + std::to_string(skipped + (rest.empty() ? 0 : 1)) +
                     " unreadable line(s) in the package index skipped");
}

// Writes the index it is given, not `_index`, so Keep can save a changed copy before adopting it.
bool DesktopBundleCache::SaveIndex(Files& files, const std::map<std::string, Kept>& index) {
    std::string text(BUNDLE_INDEX_HEADER);
    text += '\n';
    for (const auto& [url, kept] : index) text += std::to_string(kept.version) + "\t" + kept.file + "\t" + url + "\n";
    return files.CreateFolder(FolderOf(files)) && files.WriteAll(FolderOf(files) + "/" + INDEX_FILE, text);
}

}  // namespace velto
