#!/usr/bin/env bash
# Builds the browser version of the game (WebAssembly, WebGL 2) into build/web/: index.html and its
# scripts, skyway.js, skyway.wasm, skyway.data (the assets and the font), the web app manifest with
# its icons (drawn here), favicon.ico and sw.js, the service worker that keeps this build offline.
#
#   bash tools/web.sh                      build (installs what is missing; the first run takes a few minutes)
#   bash tools/web.sh --serve              build, then serve build/web/ on http://localhost:8017/
#   bash tools/web.sh --serve --host 0.0.0.0   the same for a phone on this network (the address is printed)
#   bash tools/web.sh --test               build, then play it in headless chromium (tools/web_test.py)
#
# Debian's emscripten has no ports, so SDL2, Bullet, SQLite and Dear ImGui are built from their
# Debian source packages, once, into build/web-cache/ (SKY_WEB_CACHE moves it). Delete that folder
# to build them again. A rebuild compiles only the game's files that changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${SKY_WEB_CACHE:-$root/build/web-cache}"
out="$root/build/web"
obj="$root/build/web-obj"
port="${SKY_WEB_PORT:-8017}"
host=127.0.0.1
jobs="${SKY_JOBS:-$(nproc)}"

serve=0
test=0
while [ $# -gt 0 ]; do
    case "$1" in
        --serve) serve=1 ;;
        --test) test=1 ;;
        --host)
            [ $# -ge 2 ] || { echo "web: --host needs an address (0.0.0.0 for every network)" >&2; exit 2; }
            host="$2"
            shift
            ;;
        --port)
            [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web: --port needs a number" >&2; exit 2; }
            port="$2"
            shift
            ;;
        -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "web: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
    shift
done

say() { echo "web: $*"; }
# emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a node from
# elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# --- the tools: emscripten, what `apt-get source` needs, the font, chromium (tools/setup.sh) -----
bash "$root/tools/setup.sh" --web | sed 's/^/web: /'

# --- the library sources, from Debian -----------------------------------------------------------
src="$cache/src"
prefix="$cache/prefix"
mkdir -p "$src" "$prefix/include" "$prefix/lib"
sources=(libsdl2 bullet sqlite3 imgui)
need_src=()
for s in "${sources[@]}"; do
    [ -f "$src/$s.unpacked" ] || need_src+=("$s")
done
if [ ${#need_src[@]} -gt 0 ]; then
    # apt-get source needs a deb-src line; add one beside the binary entry of the same archive.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        base=/etc/apt/sources.list.d/debian.sources
        if [ -f "$base" ]; then
            say "adding a deb-src entry (/etc/apt/sources.list.d/debian-src.sources)"
            sed 's/^Types: deb$/Types: deb-src/' "$base" | "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
        else
            say "adding a deb-src line (/etc/apt/sources.list.d/debian-src.list)"
            grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
                "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
        fi
    fi
    apt update -q
    for s in "${need_src[@]}"; do
        say "fetching the source of $s"
        rm -rf "${src:?}/$s"
        mkdir -p "$src/$s"
        (cd "$src/$s" && apt-get source -q "$s" >/dev/null)
        touch "$src/$s.unpacked"
    done
fi
# The unpacked tree of a source package (the one folder beside its .dsc).
tree() { find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

# --- the libraries, built once ------------------------------------------------------------------
emflags=(-O2)
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    say "building SDL2"
    b="$cache/b/sdl2"
    rm -rf "$b"
    emcmake cmake -S "$(tree libsdl2)" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >"$cache/sdl2.log" 2>&1 ||
        { tail -30 "$cache/sdl2.log"; exit 1; }
    emmake make -C "$b" -j "$jobs" install >>"$cache/sdl2.log" 2>&1 || { tail -30 "$cache/sdl2.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
    say "building Bullet"
    b="$cache/b/bullet"
    rm -rf "$b"
    emcmake cmake -S "$(tree bullet)" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
        -DUSE_DOUBLE_PRECISION=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$cache/bullet.log" 2>&1 ||
        { tail -30 "$cache/bullet.log"; exit 1; }
    for t in LinearMath BulletCollision BulletDynamics; do
        emmake make -C "$b" -j "$jobs" "$t" >>"$cache/bullet.log" 2>&1 || { tail -30 "$cache/bullet.log"; exit 1; }
    done
    mkdir -p "$prefix/include/bullet"
    (cd "$(tree bullet)/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)
    find "$b" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' |
        xargs -I{} cp {} "$prefix/lib/"
fi
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
    say "building SQLite"
    s="$(tree sqlite3)"
    b="$cache/b/sqlite3"
    if [ -f "$s/sqlite3.c" ]; then
        amal="$s"
    else
        # The full source tree: make the single-file amalgamation with the host compiler and tclsh.
        rm -rf "$b"
        mkdir -p "$b"
        (cd "$b" && "$s/configure" --disable-tcl >"$cache/sqlite3.log" 2>&1 && make sqlite3.c >>"$cache/sqlite3.log" 2>&1) ||
            { tail -30 "$cache/sqlite3.log"; exit 1; }
        amal="$b"
    fi
    # One thread, no shared memory for a WAL index: the store falls back to a rollback journal.
    emcc "${emflags[@]}" -c "$amal/sqlite3.c" -o "$cache/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
    emar rcs "$prefix/lib/libsqlite3.a" "$cache/sqlite3.o"
    cp "$amal/sqlite3.h" "$prefix/include/"
fi
if [ ! -f "$prefix/lib/libimgui.a" ]; then
    say "building Dear ImGui"
    s="$(tree imgui)"
    b="$cache/b/imgui"
    rm -rf "$b"
    mkdir -p "$b" "$prefix/include/imgui/backends"
    objs=()
    for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
        o="$b/$(basename "$f").o"
        em++ "${emflags[@]}" -std=c++17 -c "$s/$f.cpp" -o "$o" -I"$s" -I"$prefix/include/SDL2" \
            -DIMGUI_IMPL_OPENGL_ES3
        objs+=("$o")
    done
    # The same stb implementation the desktop gets from libstb: PNG writing for screenshots.
    printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$b/stb.c"
    emcc "${emflags[@]}" -c "$b/stb.c" -o "$b/stb.o" -I/usr/include/stb
    emar rcs "$prefix/lib/libstb.a" "$b/stb.o"
    emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
    cp "$s"/imgui.h "$s"/imconfig.h "$s"/imgui_internal.h "$s"/imstb_*.h "$prefix/include/imgui/"
    cp "$s"/backends/imgui_impl_sdl.h "$s"/backends/imgui_impl_opengl3.h "$s"/backends/imgui_impl_opengl3_loader.h \
        "$prefix/include/imgui/backends/"
fi
# stb as the desktop's libstb has it: PNG writing (screenshots) and reading (the textures of models).
if ! grep -q stbi_load_from_memory "$prefix/lib/libstb.a" 2>/dev/null; then
    say "building stb"
    printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$cache/stb.c"
    emcc "${emflags[@]}" -c "$cache/stb.c" -o "$cache/stb.o" -I/usr/include/stb
    rm -f "$prefix/lib/libstb.a"
    emar rcs "$prefix/lib/libstb.a" "$cache/stb.o"
fi
# Header-only libraries: copies, so the compiler never sees the host's /usr/include. Their times
# are kept: a fresh time on a header would have every file that includes it compiled again.
mkdir -p "$prefix/include/stb"
cp -r --preserve=timestamps /usr/include/glm /usr/include/nlohmann /usr/include/tiny_gltf.h "$prefix/include/"
cp --preserve=timestamps /usr/include/stb/stb_image_write.h /usr/include/stb/stb_image.h "$prefix/include/stb/"

# --- the game -----------------------------------------------------------------------------------
say "building the game"
emcmake cmake -S "$root" -B "$obj" -DCMAKE_BUILD_TYPE=Release -DSKY_TESTS=OFF -DSKY_BENCH=OFF \
    -DSKY_WEB_PREFIX="$prefix" -DSKY_WEB_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    ${SKY_CMAKE_ARGS:-} >"$cache/game-configure.log" 2>&1 || { tail -30 "$cache/game-configure.log"; exit 1; }
emmake cmake --build "$obj" -j "$jobs" --target skyway

# --- the page -----------------------------------------------------------------------------------
# A file is copied only when it differs: unchanged files keep their times, so a browser asking
# whether they changed is told no.
mkdir -p "$out"
publish() { cmp -s "$1" "$2" || cp "$1" "$2"; }
files=(index.html store.js phone.js manifest.webmanifest skyway.js skyway.wasm skyway.data
       icon-192.png icon-512.png icon-maskable-512.png favicon.ico)
for f in skyway.js skyway.wasm skyway.data; do publish "$obj/app/$f" "$out/$f"; done
for f in index.html store.js phone.js manifest.webmanifest; do publish "$root/app/web/$f" "$out/$f"; done
icons=(icon-192.png icon-512.png icon-maskable-512.png favicon.ico)
for f in "${icons[@]}"; do
    if [ ! -f "$cache/icons/$f" ] || [ "$root/tools/web_icons.py" -nt "$cache/icons/$f" ]; then
        say "drawing the icons"
        python3 "$root/tools/web_icons.py" "$cache/icons"
        break
    fi
done
for f in "${icons[@]}"; do publish "$cache/icons/$f" "$out/$f"; done
# Nothing else belongs there (a file of an older build would be served).
for f in "$out"/*; do
    n="$(basename "$f")"
    [[ " ${files[*]} sw.js " == *" $n "* ]] || rm -rf "$f"
done
# The service worker names its cache after this build's files, and lists them.
version="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf "'%s', " "${files[@]}")"
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/${list%, }/" "$root/app/web/sw.js" >"$obj/sw.js"
publish "$obj/sw.js" "$out/sw.js"
say "wrote $out (build $version): $(cd "$out" && ls | tr '\n' ' ')"
for f in "$out"/skyway.*; do printf 'web:   %-12s %6d KiB, gzip %6d KiB\n' "$(basename "$f")" \
    $(($(stat -c %s "$f") / 1024)) $(($(gzip -9c "$f" | wc -c) / 1024)); done

if [ "$test" -eq 1 ]; then
    say "playing it in headless chromium"
    python3 "$root/tools/web_test.py" --web "$out" --shots "$root/build/web-shots"
fi
if [ "$serve" -eq 1 ]; then
    exec python3 "$root/tools/web_serve.py" "$out" --host "$host" --port "$port"
fi
