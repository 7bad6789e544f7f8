#pragma once

#include <string>

#include "devserver/SampleLeague.h"

namespace velto::devserver {

// Whether the live-game and live-stream documents name a game in progress.
enum class LiveMode { Off, On, Auto };

// Writes the league's documents from the sample league. Every address inside a document is absolute,
// built on the base address the request came in on ("http://127.0.0.1:8080/").
class LeagueDocuments {
public:
    LeagueDocuments(const SampleLeague& league, std::string baseUrl) : _league(league), _base(std::move(baseUrl)) {}

    // Start-up documents.
    std::string Splash() const;
    std::string League() const;
    std::string Version(const std::string& version) const;
    std::string TeamLogos() const;
    std::string AssetBundles() const;

    // League data.
    std::string ScheduleDates(int month) const;
    std::string Schedule(int month) const;
    std::string Standings() const;
    std::string Playoffs(GamePhase round) const;  // top-level array
    std::string Teams() const;
    std::string Players(int teamId) const;  // 0: the whole league; unknown team: empty list
    std::string PlayerProfile(int personId) const;
    std::string PlayerStats(int personId, bool perGame) const;
    std::string StatLeaders(const std::string& period, const std::string& stat) const;
    std::string Transactions() const;

    // News and media.
    std::string News() const;
    std::string Baseline() const;
    std::string BaselineAds() const;
    std::string Albums() const;
    std::string AlbumPhotos(int albumId) const;
    std::string Videos() const;

    // Live games.
    std::string LiveGame(bool live) const;
    std::string LiveStream(bool live) const;
    std::string Recaps() const;
    std::string LeagueApps() const;

    // Engagement.
    std::string Notifications() const;
    std::string SponsoredAds() const;
    std::string Events() const;

    // Addresses of the generated pictures and pages, relative to the base.
    static std::string LogoPath(const std::string& teamCode) { return "images/logo/" + teamCode + ".png"; }
    static std::string PlayerPhotoPath(int personId) { return "images/players/" + std::to_string(personId) + ".jpg"; }
    static std::string AlbumPhotoPath(int albumId, int index) {
        return "images/albums/" + std::to_string(albumId) + "/" + std::to_string(index) + ".jpg";
    }
    static std::string PlayByPlayPath(int gameId) { return "pages/play_by_play/" + std::to_string(gameId) + ".html"; }

    static constexpr int kSplashCount = 3;
    static constexpr int kSponsoredAdCount = 3;
    static constexpr int kLeagueAppCount = 4;

private:
    std::string Url(const std::string& path) const { return _base + path; }

    const SampleLeague& _league;
    std::string _base;
};

}  // namespace velto::devserver
