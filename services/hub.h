#pragma once
// The outside services the game reaches, behind small interfaces. Each keeps a list of the calls
// made to it, so tests and the scenario report can read exactly what the game asked for.
#include <functional>
#include <string>
#include <vector>

namespace services {

class Advertising {
public:
    virtual ~Advertising() = default;
    /// Plays a rewarded video for the placement when one is available; a video watched to the
    /// end calls onRewardedComplete once, on the main thread.
    void showRewardedVideo(int placement) {
        record("rewarded:" + std::to_string(placement)), doRewarded(placement);
    }
    /// Hides the banner that is showing, then shows the placement's banner.
    void showBanner(int placement) { record("banner:" + std::to_string(placement)), doBanner(placement); }
    /// Takes the banner down (a placement's panel was hidden).
    void hideBanner() { record("hidebanner"), doHideBanner(); }
    void rateUs() { record("rateus"), doRateUs(); }
    void moreApps() { record("moreapps"), doMoreApps(); }
    void setSelectionPlacement(int placement) {
        record("placement:" + std::to_string(placement)), doSelectionPlacement(placement);
    }
    /// Per frame on the main thread, with real seconds since the last call (videos play on).
    virtual void update(double /*realDt*/) {}
    /// The placement of the rewarded video shown last, -1 before any. The completed-video report
    /// carries no placement, so the call back asks the service which video it was.
    virtual int rewardedPlacement() const { return -1; }
    /// A rewarded video covers the game now: what waits on the player waits for it.
    virtual bool videoShowing() const { return false; }
    std::function<void()> onRewardedComplete;
    const std::vector<std::string>& calls() const { return calls_; }

protected:
    virtual void doRewarded(int placement) = 0;
    virtual void doBanner(int placement) = 0;
    virtual void doHideBanner() = 0;
    virtual void doRateUs() = 0;
    virtual void doMoreApps() = 0;
    virtual void doSelectionPlacement(int placement) = 0;

private:
    void record(std::string c) { calls_.push_back(std::move(c)); }
    std::vector<std::string> calls_;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    /// Records the event "level_started_" + label + "_" + levelId. Never throws to the caller.
    virtual void levelStarted(const std::string& label, const std::string& levelId) = 0;
    /// Event names recorded in this run, in order.
    virtual const std::vector<std::string>& events() const = 0;
};

/// Opens a web address in the app store (or the desktop's browser); does not wait.
class StoreLinks {
public:
    virtual ~StoreLinks() = default;
    void open(const std::string& url) {
        if (doOpen(url)) opened_.push_back(url);
    }
    /// Addresses opened in this run, in order; one that was refused or failed to open is not.
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    /// True when the address was opened (or, in a run that only records, would have been).
    virtual bool doOpen(const std::string& url) = 0;

private:
    std::vector<std::string> opened_;
};

/// The live services; the app (or a test) sets them before any scene runs.
struct Hub {
    Advertising* ads = nullptr;
    Analytics* analytics = nullptr;
    StoreLinks* store = nullptr;
};
Hub& hub();

}  // namespace services
