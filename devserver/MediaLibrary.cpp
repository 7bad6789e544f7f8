/*
 * Serves the pictures, pages and bundles that the league's documents link to, making each one when
 * its path is first asked for. Get looks in memory, then for pictures on disk, and only then calls
 * Make, which hands the path to Picture, Page or the bundle builder by its first folder. What a
 * path yields follows from the league and its seed, so a lost cache can be rebuilt. The mutex
 * guards only the memory cache, and drawing and disk work run outside it.
 */
#include "devserver/MediaLibrary.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "devserver/ContentPackages.h"
#include "devserver/PictureMaker.h"
#include "devserver/Rng.h"

namespace velto::devserver {

namespace {

// An empty prefix matches any text, which the album parsing in Picture uses.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
// The size test must come first: the sizes are unsigned, so for a text shorter than the suffix the
// subtraction would wrap around to a huge position.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The number between a prefix and a suffix ("images/news/12.jpg"); -1 when the middle is not a plain number.
int NumberBetween(const std::string& s, const std::string& prefix, const std::string& suffix) {
    // The size test demands at least one character in the middle and keeps prefix and suffix from
    // overlapping.
    if (!StartsWith(s, prefix) || !EndsWith(s, suffix) || s.size() <= prefix.size() + suffix.size()) return -1;
    const char* first = s.data() + prefix.size();
    const char* last = s.data() + s.size() - suffix.size();
    int value = -1;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Each test rejects something: ec a missing or too large number, ptr trailing characters as in
    // "12a", and the last one a minus sign, which from_chars accepts. So "images/news/12.jpg"
    // gives 12 and "images/news/12a.jpg" gives -1.
    return ec == std::errc() && ptr == last && value >= 0 ? value : -1;
}

// The generator starts from the league's seed and the label, and callers pass the path as label.
// Each path so gets its own look and keeps it when drawn again.
std::vector<unsigned char> Photo(uint64_t seed, const std::string& label, int w, int h, const std::string& caption) {
    Rng rng(seed, label);
    // The masks work on each colour channel: the top colour stays at 127 or below, while the
    // bottom colour is at least 48, which keeps it off black.
    const uint32_t top = static_cast<uint32_t>(rng.Next() & 0x7F7F7F);
    const uint32_t bottom = static_cast<uint32_t>(rng.Next() & 0xFFFFFF) | 0x303030;
    Canvas c(w, h);
    c.VerticalGradient(top, bottom);
    for (int k = 0; k < 6; ++k)
        c.FillCircle(rng.Range(0, w), rng.Range(0, h), rng.Range(h / 12, h / 4), static_cast<uint32_t>(rng.Next() & 0xFFFFFF));
    // The caption bar fills the bottom sixth and is drawn last, so circles can't cover it. At a
    // height of 450 it is 75 high and starts at 375, with the text centred at 413 in size 5. The
    // lower limit of 1 keeps the text visible on pictures under 90 high.
    c.FillRect(0, h - h / 6, w, h / 6, 0x101010);
    c.DrawTextCentered(caption, h - h / 12, std::max(1, h / 90), 0xFFFFFF);
    return c.Jpeg();
}

// Copies by range, so zero bytes inside a picture are kept and don't end the text.
std::string ToString(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Works character by character on the input, so the ampersands it adds are not escaped again.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Escapes the title but inserts the body as it is, because the body holds markup. Callers
// therefore pass titles raw and escape record texts in the body themselves; a title escaped
// beforehand would show its entities.
std::string HtmlPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
           "<title>" + HtmlEscape(title) + "</title></head><body><h1>" + HtmlEscape(title) + "</h1>" + body +
           "</body></html>";
}

}  // namespace

MediaLibrary::MediaLibrary(const SampleLeague& league, std::string cacheDir)
    : _league(league), _cacheDir(std::move(cacheDir)) {}

std::optional<MediaFile> MediaLibrary::Get(const std::string& path) {
    {
        // Held for the lookup alone, so a slow drawing doesn't block requests for other paths. Two
        // threads may therefore make the same file at once, which the steps below allow for.
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = _cache.find(path);
        if (found != _cache.end()) return found->second;
    }
    std::optional<MediaFile> file;
    // An empty cache folder turns the disk cache off. Pages and bundles never go to disk, only
    // paths under images/.
    const std::filesystem::path onDisk = _cacheDir.empty() ? std::filesystem::path() : std::filesystem::path(_cacheDir) / path;
    const bool picture = StartsWith(path, "images/");
    if (picture && !onDisk.empty()) {
        std::ifstream in(onDisk, std::ios::binary);
        // A picture found on disk is used as it is, without a check against the league, so changed
        // drawing code shows only once the stored file is gone. If it can't be opened, the picture
        // is made anew.
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            file = MediaFile{EndsWith(path, ".png") ? "image/png" : "image/jpeg", bytes.str()};
        }
    }
    if (!file) {
        file = Make(path);
        // A path that yields nothing is not remembered, so it is tried afresh on each request.
        if (!file) return std::nullopt;
        if (picture && !onDisk.empty()) {
            // Disk errors are collected here instead of thrown. Failing to store a picture doesn't
            // fail the request, since the bytes are already in memory.
            std::error_code ec;
            std::filesystem::create_directories(onDisk.parent_path(), ec);
            // Folders up to "pictures" inside the data folder are ours.
            const std::filesystem::path dataDir = std::filesystem::path(_cacheDir).parent_path().parent_path();
            // Climbs from the picture's folder and stops below the data folder, taken to be two
            // levels above the cache folder. For a cache in data/pictures/x it closes the folders
            // down to and including pictures to other users, but leaves data alone. The last test
            // ends the climb at the root.
            for (auto p = onDisk.parent_path(); !p.empty() && p != dataDir && p != p.parent_path(); p = p.parent_path())
                ::chmod(p.c_str(), 0700);
            // Written beside and renamed, so a reader never sees half a picture; owner-only like the rest.
            const std::filesystem::path partial =
                onDisk.string() + "." + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".part";
            // The thread's hash in the name gives threads drawing the same picture separate
            // partial files. O_TRUNC clears what an interrupted run may have left under that name.
            const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            bool written = fd >= 0;
            // One write may take only part of the bytes, so the loop goes on from where the last
            // one ended. An interrupted call is repeated; any other error, or no progress, counts
            // as failure.
            for (size_t done = 0; written && done < file->body.size();) {
                const ssize_t n = ::write(fd, file->body.data() + done, file->body.size() - done);
                if (n < 0 && errno == EINTR) continue;
                written = n > 0;
                if (written) done += static_cast<size_t>(n);
            }
            // An error can surface as late as the close, so that also keeps the file from being
            // renamed into place.
            if (fd >= 0 && ::close(fd) != 0) written = false;
            if (written) std::filesystem::rename(partial, onDisk, ec);
            else std::filesystem::remove(partial, ec);
        }
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // If another thread stored this path in the meantime, emplace keeps that entry and the one
    // made here is dropped, so both callers get the same stored file.
    return _cache.emplace(path, *file).first->second;
}

std::optional<MediaFile> MediaLibrary::Make(const std::string& path) const {
    if (StartsWith(path, "images/")) {
        auto bytes = Picture(path);
        // An empty result counts as no picture, which keeps it out of both caches.
        if (!bytes || bytes->empty()) return std::nullopt;
        return MediaFile{EndsWith(path, ".png") ? "image/png" : "image/jpeg", std::move(*bytes)};
    }
    if (StartsWith(path, "pages/")) {
        auto page = Page(path);
        if (!page) return std::nullopt;
        return MediaFile{"text/html; charset=utf-8", std::move(*page)};
    }
    if (path == "bundles/trophy.bundle" || path == "bundles/mascot.bundle") {
        // Cuts the name from between "bundles/" with 8 characters and ".bundle" with 7, together
        // 15: "bundles/trophy.bundle" has 21 characters, which leaves 6 for "trophy".
        auto package = ContentPackage(path.substr(8, path.size() - 15), _league.Seed());
        if (!package) return std::nullopt;
        return MediaFile{"application/octet-stream", std::move(*package)};
    }
    return std::nullopt;
}

std::optional<std::string> MediaLibrary::Picture(const std::string& path) const {
    const uint64_t seed = _league.Seed();
    if (StartsWith(path, "images/logo/") && EndsWith(path, ".png")) {
        // The prefix has 12 characters and the suffix 4, so everything but 16 characters is the
        // team code.
        const std::string code = path.substr(12, path.size() - 16);
        for (const TeamRecord& t : _league.Teams()) {
            if (t.code != code) continue;
            Canvas c(256, 256, 0xFFFFFF);
            // The larger circle goes first; the smaller one covers its middle and leaves a ring 12
            // pixels wide.
            c.FillCircle(128, 128, 124, t.secondaryColor);
            c.FillCircle(128, 128, 112, t.primaryColor);
            c.DrawTextCentered(t.code, 128, 10, t.secondaryColor);
            return ToString(c.Png());
        }
        return std::nullopt;
    }
    if (int id = NumberBetween(path, "images/players/", ".jpg"); id >= 0) {
        const int index = _league.PlayerIndexById(id);
        if (index < 0) return std::nullopt;
        const PlayerRecord& p = _league.Players()[static_cast<size_t>(index)];
        const TeamRecord& t = _league.Teams()[static_cast<size_t>(p.team)];
        Canvas c(200, 250, 0xE6E6E6);
        c.VerticalGradient(0xF4F4F4, 0xC8C8C8);
        // One of five shades chosen by the id, so a player keeps the same one. Even the largest
        // step, four times 0x0A0806, gives 0xB57A53, and no colour channel spills into the next.
        c.FillCircle(100, 95, 48, 0x8D5A3B + static_cast<uint32_t>(id % 5) * 0x0A0806);  // head
        c.FillRect(30, 160, 140, 90, t.primaryColor);                                      // jersey
        c.DrawTextCentered(p.jersey, 205, 5, t.secondaryColor);
        return ToString(c.Jpeg());
    }
    if (StartsWith(path, "images/albums/") && EndsWith(path, ".jpg")) {
        const std::string rest = path.substr(14);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return std::nullopt;
        // Splits a rest such as "3/0.jpg" into album 3 and photo 0. The added bar serves as the
        // suffix NumberBetween strips off. A part that isn't a number becomes -1, and the index
        // test below turns down a negative photo.
        const int album = NumberBetween(rest.substr(0, slash) + "|", "", "|");
        const int index = NumberBetween(rest.substr(slash + 1), "", ".jpg");
        for (const AlbumRecord& a : _league.Albums())
            if (a.id == album && index >= 0 && index < a.photoCount)
                return ToString(Photo(seed, path, 1024, 768, "PHOTO " + std::to_string(index + 1)));
        return std::nullopt;
    }
    // One row per folder of numbered pictures that differ only in size and caption. The count is
    // the highest number allowed, not always the number of pictures.
    struct Series {
        const char* prefix;
        const char* suffix;
        int count;
        int width, height;
        const char* caption;
    };
    // Videos are numbered from 701, so their row adds 700 to the list size: 5 videos allow numbers
    // up to 705.
    const Series series[] = {
        {"images/news/", ".jpg", static_cast<int>(_league.News().size()), 800, 450, "VELTO NEWS"},
        {"images/baseline/", ".jpg", static_cast<int>(_league.Baseline().size()), 800, 450, "BASELINE"},
        {"images/events/", ".jpg", static_cast<int>(_league.Events().size()), 800, 450, "EVENTS"},
        {"images/videos/", ".jpg", static_cast<int>(_league.Videos().size()) + 700, 480, 270, "HIGHLIGHTS"},
        {"images/splash/", ".jpg", 3, 540, 960, "VELTO"},
        {"images/ads/", ".jpg", 3, 1080, 160, "SPONSOR"},
        {"images/inline_ads/", ".jpg", 1, 600, 300, "SHOP NOW"},
    };
    for (const Series& s : series) {
        const int n = NumberBetween(path, s.prefix, s.suffix);
        if (n < 0) continue;
        const bool video = std::string(s.prefix) == "images/videos/";
        // The folder has matched, so a number out of range ends the search here; no other row
        // could fit.
        if (n < (video ? 701 : 1) || n > s.count) return std::nullopt;
        // The caption counts from 1 in each folder, so video 703 reads "HIGHLIGHTS 3".
        return ToString(Photo(seed, path, s.width, s.height, std::string(s.caption) + " " + std::to_string(video ? n - 700 : n)));
    }
    // App icons stand apart from the table because they are PNG files with their own drawing. The
    // limit of 4 matches kLeagueAppCount.
    if (int n = NumberBetween(path, "images/apps/", ".png"); n >= 1 && n <= 4) {
        Rng rng(seed, path);
        Canvas c(192, 192, static_cast<uint32_t>(rng.Next() & 0xFFFFFF) | 0x202020);
        c.FillCircle(96, 96, 70, 0xFFFFFF);
        c.DrawTextCentered("V" + std::to_string(n), 96, 8, 0x222222);
        return ToString(c.Png());
    }
    return std::nullopt;
}

std::optional<std::string> MediaLibrary::Page(const std::string& path) const {
    if (int id = NumberBetween(path, "pages/play_by_play/", ".html"); id >= 0) {
        for (const GameRecord& g : _league.Games()) {
            if (g.id != id) continue;
            const TeamRecord& h = _league.Teams()[static_cast<size_t>(g.home)];
            const TeamRecord& a = _league.Teams()[static_cast<size_t>(g.away)];
            // A game not yet played has no result to show, so the page says it is in progress,
            // whatever its date.
            const std::string score = g.played ? std::to_string(g.homeScore) + " - " + std::to_string(g.awayScore)
                                               : std::string("In progress");
            return HtmlPage(h.name + " vs " + a.name, "<p>" + std::string(PhaseName(g.phase)) + ", " + g.date.Long() +
                                                          ", " + HtmlEscape(g.venue) + "</p><p>" + score + "</p>");
        }
        return std::nullopt;
    }
    // The id is checked against the list size before it becomes a position, so id 1 opens the
    // first article and 0 finds no page. Baseline and events below work alike.
    if (int id = NumberBetween(path, "pages/news/", ".html"); id >= 1 && id <= static_cast<int>(_league.News().size())) {
        const ArticleRecord& a = _league.News()[static_cast<size_t>(id - 1)];
        return HtmlPage(a.title, "<p>" + HtmlEscape(a.content) + "</p>");
    }
    if (int id = NumberBetween(path, "pages/baseline/", ".html"); id >= 1 && id <= static_cast<int>(_league.Baseline().size())) {
        const ArticleRecord& a = _league.Baseline()[static_cast<size_t>(id - 1)];
        return HtmlPage(a.title, "<p>" + HtmlEscape(a.content) + "</p>");
    }
    if (int id = NumberBetween(path, "pages/events/", ".html"); id >= 1 && id <= static_cast<int>(_league.Events().size())) {
        const ArticleRecord& a = _league.Events()[static_cast<size_t>(id - 1)];
        return HtmlPage(a.title, "<p>" + HtmlEscape(a.content) + "</p>");
    }
    if (int id = NumberBetween(path, "pages/videos/", ".html"); id >= 701 && id <= 700 + static_cast<int>(_league.Videos().size()))
        return HtmlPage(_league.Videos()[static_cast<size_t>(id - 701)].title, "<p>Video player</p>");
    if (path == "pages/live/stream.html") return LiveStreamPage();
    // Only these three names reach SocialPage. The cut removes "pages/social/" with 13 characters
    // and ".html" with 5, which leaves "twitter" for the second path.
    if (path == "pages/social/facebook.html" || path == "pages/social/twitter.html" ||
        path == "pages/social/instagram.html")
        return SocialPage(path.substr(13, path.size() - 13 - 5));
    if (path == "pages/video_site/index.html") return VideoSitePage();
    // Gives -1 for the inline page, which is therefore tested by its full path. The sponsor pages
    // share one text.
    const int ad = NumberBetween(path, "pages/ads/", ".html");
    if (path == "pages/ads/inline.html" || (ad >= 1 && ad <= 3))
        return HtmlPage("Velto Store", "<p>Sponsor page</p>");
    return std::nullopt;
}

// The stream's page names the game in progress (the next unplayed game) and links its play-by-play.
std::string MediaLibrary::LiveStreamPage() const {
    const int next = _league.NextGame();
    // Without an unplayed game the page still exists and says so, so the fixed stream address
    // works at any time.
    if (next < 0) return HtmlPage("Velto Live", "<p>No game in progress.</p>");
    const GameRecord& g = _league.Games()[static_cast<size_t>(next)];
    const TeamRecord& h = _league.Teams()[static_cast<size_t>(g.home)];
    const TeamRecord& a = _league.Teams()[static_cast<size_t>(g.away)];
    // The link is relative to pages/live/, so one step up leads to the play-by-play folder. It
    // needs no base address, which this class doesn't have.
    return HtmlPage("Velto Live",
                    "<h2>" + HtmlEscape(h.name + " vs " + a.name) + "</h2><p>" + std::string(PhaseName(g.phase)) + ", " +
                        g.date.Long() + ", " + HtmlEscape(g.venue) + "</p><p>In progress</p>"
                        "<p><a href=\"../play_by_play/" + std::to_string(g.id) + ".html\">Play-by-play</a></p>");
}

// The league's pages on the social services: the latest news as posts, the albums as photo posts.
std::string MediaLibrary::SocialPage(const std::string& service) const {
    std::string body;
    const auto& news = _league.News();
    // Instagram shows up to four albums and returns early, so the news posts below are built only
    // for the other two services.
    if (service == "instagram") {
        for (size_t i = 0; i < _league.Albums().size() && i < 4; ++i) {
            const AlbumRecord& album = _league.Albums()[i];
            body += "<p>" + HtmlEscape(album.title) + " (" + std::to_string(album.photoCount) + " photos)</p>";
        }
        return HtmlPage("Velto League on Instagram", "<p>@veltoleague</p>" + body);
    }
    // Takes the first three articles in list order, or fewer if there are fewer, with links
    // relative to pages/social/.
    for (size_t i = 0; i < news.size() && i < 3; ++i)
        body += "<p>" + HtmlEscape(news[i].title) + " <a href=\"../news/" + std::to_string(news[i].id) +
                ".html\">Read more</a></p>";
    if (service == "twitter") return HtmlPage("Velto League on Twitter", "<p>@veltoleague</p>" + body);
    // Serves as the default: any name other than the two tested above gets the Facebook page.
    return HtmlPage("Velto League on Facebook", "<p>The official page of the Velto League.</p>" + body);
}

// The video site's home page: the league's videos, each linking its player page.
std::string MediaLibrary::VideoSitePage() const {
    // The list is opened here and closed in the return, so without videos the page shows an empty
    // list. Titles are escaped one by one, as HtmlPage leaves the body untouched.
    std::string body = "<p>The Velto League channel</p><ul>";
    for (const VideoRecord& v : _league.Videos())
        body += "<li><a href=\"../videos/" + std::to_string(v.id) + ".html\">" + HtmlEscape(v.title) + "</a></li>";
    return HtmlPage("Velto Video", body + "</ul>");
}

}  // namespace velto::devserver
