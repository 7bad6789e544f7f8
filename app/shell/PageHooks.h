#pragma once
// What the navigator needs of pages and services that other parts of the app build. Each is a small
// interface the real class also derives from (`class Teams : public Page, public TeamsPageHooks`); the
// navigator finds it by a cast, so until a class implements it the rule that needs it does not apply.

#include <string>

namespace velto {

class TeamItem;
class PlayerItem;

// The news manager inside the "Latest News" page.
class NewsListHooks {
public:
    virtual ~NewsListHooks() = default;
    virtual bool InPage2() const = 0;  // an article is shown
    virtual void GoToNewsList() = 0;
};

// The "Teams & Players" page.
class TeamsPageHooks {
public:
    virtual ~TeamsPageHooks() = default;
    virtual bool InPage2() const = 0;  // the team panel is shown
    virtual void LoadTeamsList() = 0;
    virtual void LoadTeamInfo(TeamItem* teamItem) = 0;
};

// The "Velto Live" page.
class LivePageHooks {
public:
    virtual ~LivePageHooks() = default;
    virtual bool IsWebViewOpen() const = 0;
    virtual void DestroyWebview() = 0;
    virtual void ShowCurrentlyOpenURL() = 0;
};

// The "Play By Play" page.
class PlayByPlayPageHooks {
public:
    virtual ~PlayByPlayPageHooks() = default;
    virtual std::string CurrentUrlOpen() const = 0;
    virtual void OpenWebviewUrl(const std::string& url) = 0;
    virtual void DestroyWebview() = 0;
};

// The "Events & Promos" page.
class EventsPageHooks {
public:
    virtual ~EventsPageHooks() = default;
    virtual bool InPage2() const = 0;  // an article is shown
    virtual void GoToEventsList() = 0;
};

// A page (or a view inside it) that has something open Back should close first: a photo viewer, a grid
// over its list, a video. True when it closed something; the history step is then skipped.
class PageBackHooks {
public:
    virtual ~PageBackHooks() = default;
    virtual bool HandleBack() = 0;
};

// The player profile overlay: shows the player of a row (it reads the row's record identifier).
class PlayerInfoPageHooks {
public:
    virtual ~PlayerInfoPageHooks() = default;
    virtual void SetPlayerInfo(PlayerItem* playerItem) = 0;
};

// The account overlays and the menu's account block.
class AccountHooks {
public:
    virtual ~AccountHooks() = default;
    virtual bool IsSignInPageOpen() const = 0;
    virtual bool IsSignUpPageOpen() const = 0;
    virtual bool IsAccountDetailsPageOpen() const = 0;
    virtual bool IsForgotPasswordPageOpen() const = 0;
    virtual bool IsChangePasswordPageOpen() const = 0;
    virtual void DisplaySignInPage(bool state) = 0;
    virtual void DisplaySignUpPage(bool state) = 0;
    virtual void DisplayAccountDetailsPage(bool state) = 0;
    virtual void DisplayForgotPasswordPage(bool state) = 0;
    virtual void DisplayChangePasswordPage(bool state) = 0;
    virtual void UpdateMenuOverlay() = 0;
    virtual void GetCurrentAccountDetails() = 0;
};

// The signed-in user's profile record, as the account overlays keep it: what the scanner entry checks before
// it lets a user take part in a raffle.
class AccountDetailsHooks {
public:
    virtual ~AccountDetailsHooks() = default;
    // A profile answer was applied since the last sign-in or sign-out (the record is not merely still empty).
    virtual bool AccountDetailsLoaded() const = 0;
    virtual std::string AccountFirstName() const = 0;
    virtual std::string AccountLastName() const = 0;
    virtual std::string AccountMobile() const = 0;
    // The process-wide flag that makes the next sign-in show its success prompt.
    virtual void ShowLoginPromptOnNextSignIn(bool state) = 0;
};

// The live-game check, run at start-up and every 60 seconds.
class LiveGameHooks {
public:
    virtual ~LiveGameHooks() = default;
    virtual void CheckIfTheresAGame() = 0;
};

// The raffle entry check, run after a sign-in when one waits ("ppCheckEntry").
class EntryCheckHooks {
public:
    virtual ~EntryCheckHooks() = default;
    virtual void CheckEntry(const std::string& raffleId) = 0;
};

// The push message manager's "a foreground message is on show" flag, cleared when prompts close.
class PushMessageHooks {
public:
    virtual ~PushMessageHooks() = default;
    virtual bool MessageReceived() const = 0;
    virtual void SetMessageReceived(bool received) = 0;
};

}  // namespace velto
