#!/usr/bin/env bash
# Kills the game N times at random moments while it writes, and checks the store after each kill:
#   tools/crash_test.sh N [DATA_DIR]
# Each round runs the headless game on one data folder (kept across rounds, so every round also
# checks what the earlier ones committed) with a scenario that renames the player through the avatar
# panel, stores a numbered key after each rename, then starts Duda Dera level 1 and drives it with the
# autopilot while storing more numbered keys. SIGKILL lands at a random moment of that. Then:
#   - PRAGMA integrity_check of the store says ok;
#   - every key an earlier round left is still there with its value;
#   - this round's keys are 1..k without a gap, each with its value;
#   - the stored name is the last one the game logged as confirmed ("username+++..."), or the one it
#     was confirming when killed, and k is not behind that name's number.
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
    with open(path, "w") as f:
        json.dump(scenario(r), f)
    err = open(os.path.join(work, "stderr"), "wb")
    p = subprocess.Popen([game, "--headless", "--verbose", "--data-dir", data, "--scenario", path],
                         stdout=subprocess.DEVNULL, stderr=err)
    time.sleep(rng.uniform(0.05, 2.5))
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
    checked += len(rows)
    if why:
        failures.append((r, why))
        print("round %d: FAILED: %s" % (r, "; ".join(why[:3])))
    kept = {k: v for k, v in rows.items() if k.startswith("crash_") or k == "username"}
    kept.pop("username", None)  # the next round renames the player

print("crash test: %d rounds, %d killed while running, %d stored values checked, %d rounds failed"
      % (rounds, kills, checked, len(failures)))
sys.exit(1 if failures else 0)
PY
