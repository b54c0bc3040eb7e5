#!/usr/bin/env bash
# Kills the game N times at random moments while it writes, and checks the store after each kill:
#   tools/crash_test.sh N [DATA_DIR]
# Each round runs the headless game on one data folder (kept across rounds, so every round also
# checks what the earlier ones committed). Odd rounds play a scenario that renames the player through
# the avatar panel, stores a numbered key after each rename, then starts Duda Dera level 1 and drives
# it with the autopilot while storing more numbered keys. Even rounds buy all 25 car models in the
# garage from a known cash and finish Duda Dera level 1 with the autopilot. SIGKILL lands at a
# random moment of that. Then:
#   - PRAGMA integrity_check of the store says ok;
#   - every key an earlier round left is still there with its value;
#   - this round's keys are 1..k without a gap, each with its value;
#   - the stored name is the last one the game logged as confirmed ("username+++..."), or the one it
#     was confirming when killed, and k is not behind that name's number;
#   - after a shop round: every car owned is paid for and nothing else is (cash = start - prices of
#     the cars owned, + 500 once the level is finished), and the finish is whole: reward, cashget,
#     level_number, level_number_ab, the progress key and the best time all stored, or none.
# Exit 0 when every round held. Needs python3 (its sqlite3 module reads the store).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:?usage: tools/crash_test.sh N [DATA_DIR]}
data=${2:-$(mktemp -d /tmp/skyway-crash-XXXXXX)}
game=build/default/app/skyway
if [ ! -x "$game" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$(nproc)" --target skyway
fi
mkdir -p "$data"
work=$(mktemp -d /tmp/skyway-crash-work-XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$rounds" "$data" "$game" "$work" <<'PY'
import json, os, random, signal, sqlite3, subprocess, sys, time

rounds, data, game, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
store = os.path.join(data, "settings.db")
menu_writes, drive_writes = 300, 20000
rng = random.Random(int(os.environ.get("SKY_CRASH_SEED", "15")))

def scenario(r):
    steps = [{"frames": 1}]
    for i in range(1, menu_writes + 1):
        steps += [{"click": "Canvas/MainPanel/Profile/Edit"},
                  {"type": {"Canvas/AvatarPanel/NameField": "r%dn%d" % (r, i)}},
                  {"click": "Canvas/AvatarPanel/Confirm"},
                  {"set": {"crash_r%d_%d" % (r, i): i}}]
    steps += [{"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/modeSelection/DudaDera"},
              {"click": "Canvas/Ramptrack/Levels/Level1"}, {"wait": 5.2}, {"autopilot": True}]
    for i in range(menu_writes + 1, menu_writes + drive_writes + 1):
        steps += [{"set": {"crash_r%d_%d" % (r, i): i}}, {"frames": 2}]
    return {"name": "crash round %d" % r, "scene": "User", "steps": steps}

# What buying model N takes (the garage's price table).
PRICES = [0, 3000, 4500, 6000, 7500, 9000, 10500, 12000, 13500, 15000, 16500, 18000, 20000, 23000,
          25000, 27500, 29500, 30000, 33500, 35000, 38000, 40000, 42500, 45000, 48500, 50000]
SHOP_CASH = 5000000

def shop_scenario(r):
    # The header's keys are stored as one group: "crash_shop" = r says the round's start is in.
    settings = {"crash_shop": r, "cashin": SHOP_CASH, "mode": 0, "level_number": 0, "level_number_ab": 0,
                "compare": 0, "cashget": 0, "MNum": 0, "best_time_0_0": 0.0}
    settings.update({"car%d" % k: 0 for k in range(1, 26)})
    steps = [{"frames": 1}]
    for _ in range(25):
        steps += [{"click": "PlayCanvas/CarSelectionPanel/Next"}, {"frames": 1},
                  {"click": "PlayCanvas/CarSelectionPanel/Buy"}, {"frames": 1}]
    steps += [{"click": "PlayCanvas/CarSelectionPanel/Select"}, {"autopilot": True},
              {"until": {"settings": {"level_number": 1}}, "timeout": 300}, {"frames": 30}]
    return {"name": "crash shop round %d" % r, "scene": "PlayMenu", "settings": settings, "steps": steps}

def check_shop(r, rows):
    get = lambda k: rows.get(k, ("int", 0))[1]
    if get("crash_shop") != r:
        return []  # killed before the round's start was stored
    why = []
    owned = [k for k in range(1, 26) if get("car%d" % k) == 1]
    finish = [get("level_number") == 1, get("level_number_ab") == 2, get("compare") == 1,
              get("cashget") == 500, get("best_time_0_0") != 0]
    if any(finish) and not all(finish):
        why.append("half a finish: level_number %r, level_number_ab %r, compare %r, cashget %r, best %r"
                   % tuple(get(k) for k in ("level_number", "level_number_ab", "compare", "cashget",
                                            "best_time_0_0")))
    want = SHOP_CASH - sum(PRICES[k] for k in owned) + (500 if all(finish) else 0)
    if get("cashin") != want:
        why.append("cash %r, but %d cars owned and the finish %s make %d"
                   % (get("cashin"), len(owned), "paid" if all(finish) else "not paid", want))
    return why

def read_store():
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True)
    ok = db.execute("PRAGMA integrity_check").fetchone()[0]
    rows = {k: (t, v) for k, t, v in db.execute("SELECT key, type, value FROM settings")}
    db.close()
    return ok, rows

kept = {}  # every value an earlier round left, which must never be lost
failures, checked, kills = [], 0, 0
for r in range(1, rounds + 1):
    path = os.path.join(work, "round.json")
    shop = r % 2 == 0
    with open(path, "w") as f:
        json.dump(shop_scenario(r) if shop else scenario(r), f)
    err = open(os.path.join(work, "stderr"), "wb")
    p = subprocess.Popen([game, "--headless", "--verbose", "--data-dir", data, "--scenario", path],
                         stdout=subprocess.DEVNULL, stderr=err)
    # A shop round is over in a fraction of a second: the kill lands anywhere in it.
    time.sleep(rng.uniform(0.0, 0.2) if shop else rng.uniform(0.05, 2.5))
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
        kills += 1
    p.wait()
    err.close()
    confirmed = [l.split("username+++", 1)[1].strip() for l in
                 open(os.path.join(work, "stderr"), errors="replace") if "username+++" in l]
    ok, rows = read_store()
    why = []
    if ok != "ok":
        why.append("integrity_check: " + ok)
    for k, v in kept.items():
        if rows.get(k) != v:
            why.append("lost %s=%r (now %r)" % (k, v, rows.get(k)))
    mine = sorted(int(k.split("_")[2]) for k in rows if k.startswith("crash_r%d_" % r))
    if mine != list(range(1, len(mine) + 1)):
        why.append("round keys have a gap: %s" % mine[:5])
    for i in mine:
        if rows["crash_r%d_%d" % (r, i)] != ("int", i):
            why.append("crash_r%d_%d holds %r" % (r, i, rows["crash_r%d_%d" % (r, i)]))
    if confirmed:
        last = confirmed[-1]
        n = int(last.split("n")[1])
        name = rows.get("username", ("text", ""))[1]
        if name not in (last, "r%dn%d" % (r, n + 1)):
            why.append("username %r, but the game confirmed %r last" % (name, last))
        if len(mine) < n - 1:
            why.append("%d keys, but the game confirmed name %d" % (len(mine), n))
    if shop:
        why += check_shop(r, rows)
    checked += len(rows)
    if why:
        failures.append((r, why))
        print("round %d: FAILED: %s" % (r, "; ".join(why[:3])))
    kept = {k: v for k, v in rows.items() if k.startswith("crash_") or k == "username"}
    kept.pop("username", None)  # the next round renames the player
    kept.pop("crash_shop", None)  # each shop round stores its own

print("crash test: %d rounds, %d killed while running, %d stored values checked, %d rounds failed"
      % (rounds, kills, checked, len(failures)))
sys.exit(1 if failures else 0)
PY
