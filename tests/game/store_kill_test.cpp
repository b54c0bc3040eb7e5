// A purchase and a finish on a real store file, in a child process killed at each disk write in
// turn (every write, sync and truncate, closing the store included): the store left behind holds
// every key as before the step or every key as after it, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/play_run_clock.h"
#include "game/garage/car_prices.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/play/best_time.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "play_fixture.h"
#include "tests/engine/fault_vfs.h"

namespace {

namespace fs = std::filesystem;

struct Stored {
    std::string key;
    int before, after;
};

struct KillAtEveryWrite : playtest::Play {
    fs::path dir, file;

    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / eng::kSettingsFile;
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs `step` in a child on the store, killed at its n-th disk write; true when the kill came
    /// before the child was done. `setUp` runs first, with no kill armed.
    bool killedAt(int n, const std::function<void()>& setUp, const std::function<void()>& step) {
        const pid_t child = fork();
        if (child == 0) {
            testing_vfs::install();
            eng::Log log;
            auto store = eng::Settings::open(file, log);
            e.setSettings(store.get());
            setUp();
            testing_vfs::faults().killAtWrite = n;
            step();
            store.reset();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        return false;
    }

    /// Kills the step at every write point until it runs to its end, and checks the store after
    /// each kill. `fill` writes the store as it stands before the step; `bestKey`, when given, is a
    /// best time the step stores.
    void everyWritePoint(const std::function<void(eng::Settings&)>& fill, const std::vector<Stored>& keys,
                         const std::string& bestKey, float best, const std::function<void()>& setUp,
                         const std::function<void()>& step) {
        int kills = 0;
        for (int n = 1; n < 400; ++n) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                eng::Log log;
                fill(*eng::Settings::open(file, log));
            }
            const bool killed = killedAt(n, setUp, step);
            eng::Log log;
            auto s = eng::Settings::open(file, log);
            int asBefore = 0, asAfter = 0;
            std::string seen;
            for (const auto& k : keys) {
                const int v = s->getInt(k.key);
                asBefore += v == k.before;
                asAfter += v == k.after;
                seen += k.key + "=" + std::to_string(v) + " ";
            }
            int all = static_cast<int>(keys.size());
            if (!bestKey.empty()) {
                const auto* t = s->find(bestKey);
                asBefore += t == nullptr;
                asAfter += t && t->f == best;
                seen += bestKey + (t ? "=" + std::to_string(t->f) : " missing");
                ++all;
            }
            EXPECT_TRUE(asBefore == all || asAfter == all) << "killed at write " << n << ": " << seen;
            if (!killed) {
                EXPECT_EQ(asAfter, all) << "the step ran to its end: " << seen;
                break;
            }
            ++kills;
        }
        EXPECT_GE(kills, 3) << "the step wrote less than expected";
        RecordProperty("write_points", kills);
    }
};

TEST_F(KillAtEveryWrite, PurchaseIsPaidAndOwnedTogetherOrNotAtAll) {
    const int price = garage::carPrice(14)->price;
    everyWritePoint(
        [&](eng::Settings& st) {
            st.setInt(keys::cashin, price + 7);
            st.setInt(keys::MNum, 14);
        },
        {{keys::cashin, price + 7, 7}, {"car14", 0, 1}}, "", 0, [&] { open(); }, [&] { ui().buyCars(); });
}

TEST_F(KillAtEveryWrite, FinishPaysUnlocksAndKeepsTheBestTimeTogetherOrNotAtAll) {
    everyWritePoint(
        [](eng::Settings& st) {
            st.setInt(keys::mode, 0);
            st.setInt(keys::level_number, 2);
            st.setInt(keys::cashin, 1000);
            st.setInt(keys::compare, 2);
        },
        {{keys::cashin, 1000, 1502},
         {keys::cashget, 0, 502},
         {keys::level_number, 2, 3},
         {keys::level_number_ab, 0, 4},
         {keys::compare, 2, 3}},
        play::bestTimeKey(0, 2), 42.5f,
        [&] {
            open();
            e.findComponent<content::RunClock>()->seconds = 42.5f;
        },
        [&] {
            ZireParkingbarScrip::inst->completecond();
            for (int i = 0; i < 900 && e.settings().getInt(keys::cashget) == 0; ++i) frames(1);
        });
}

TEST_F(KillAtEveryWrite, DoubleCoinsPayTheCashAndTheCountTogetherOrNotAtAll) {
    everyWritePoint(
        [](eng::Settings& st) {
            st.setInt(keys::mode, 0);
            st.setInt(keys::level_number, 2);
            st.setInt(keys::cashin, 1000);
        },
        {{keys::cashin, 1502, 2004}, {keys::cashget, 502, 1004}}, "", 0,
        [&] {
            open();
            ZireParkingbarScrip::inst->completecond();
            for (int i = 0; i < 900 && e.settings().getInt(keys::cashget) == 0; ++i) frames(1);
            ui().doubleupCoin();
        },
        [&] { hooks::rewardedCallBack(e)(); });
}

}  // namespace
