#!/usr/bin/env bash
# The browser build: ./dev web [serve|test]. Sourced by ./dev, which defines ROOT and need_packages.
# Everything comes from Debian's archive (the compiler, the SDL libraries' sources, chromium) and the
# npm registry (puppeteer-core for the test); nothing else is downloaded.

WEB_PKGS=(emscripten cmake ninja-build dpkg-dev python3 nlohmann-json3-dev libcli11-dev)
WEB_TEST_PKGS=(chromium fonts-dejavu-core)
WEB_OUT="$ROOT/build/web"
# Built once and kept: a writable copy of emscripten's cache and the SDL libraries for wasm.
WEB_CACHE="$ROOT/build/web-cache"
# At most four compilers: the machine may be shared.
WEB_JOBS=${WEB_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
# Source packages and what each one installs; zlib and libpng serve SDL_image, freetype SDL_ttf.
WEB_SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer)

web_sudo() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Emscripten's own cache is frozen and read-only: a copy of it that may build libraries.
web_emscripten() {
    local cache="$WEB_CACHE/emcache"
    if [ ! -f "$WEB_CACHE/emcache.done" ]; then
        echo "dev: copying emscripten's cache to $cache"
        rm -rf "$cache"
        mkdir -p "$WEB_CACHE"
        cp -r /usr/share/emscripten/cache "$cache"
        touch "$WEB_CACHE/emcache.done"
    fi
    sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten >"$WEB_CACHE/emscripten.config"
    printf "\nCACHE = '%s'\nFROZEN_CACHE = False\n" "$cache" >>"$WEB_CACHE/emscripten.config"
    export EM_CONFIG="$WEB_CACHE/emscripten.config"
    # Its tools use Debian's node modules (acorn), where a node from elsewhere does not look.
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# A deb-src entry for each archive the machine already installs from, so apt-get source works.
web_deb_src() {
    if apt-get indextargets 2>/dev/null | grep -q '^Created-By: Sources'; then
        return 0
    fi
    echo "dev: adding deb-src entries for the archives in use"
    local tmp
    tmp=$(mktemp)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
        web_sudo install -m 644 "$tmp" /etc/apt/sources.list.d/crownline-deb-src.sources
    fi
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$tmp"
        [ -s "$tmp" ] && web_sudo install -m 644 "$tmp" /etc/apt/sources.list.d/crownline-deb-src.list
    fi
    rm -f "$tmp"
    web_sudo apt-get update -qq
}

web_fetch_sources() {
    local src="$WEB_CACHE/src" codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mkdir -p "$src"
    for pkg in "${WEB_SOURCES[@]}"; do
        ls -d "$src/$pkg"-[0-9]*/ >/dev/null 2>&1 && continue
        echo "dev: fetching Debian's source of $pkg"
        # A security update's source can be missing from a mirror; the release's own then serves.
        (cd "$src" && { apt-get source -qq "$pkg" >/dev/null 2>&1 ||
            { [ -n "$codename" ] && apt-get source -qq "$pkg/$codename" >/dev/null; }; })
        ls -d "$src/$pkg"-[0-9]*/ >/dev/null 2>&1 || { echo "dev: cannot fetch the source of $pkg" >&2; return 1; }
    done
}

# One library's CMake build into the prefix.
web_cmake_lib() {
    local name=$1 dir=$2
    shift 2
    [ -f "$WEB_CACHE/$name.done" ] && return 0
    echo "dev: building $name for the browser"
    local b="$WEB_CACHE/libbuild/$name"
    rm -rf "$b"
    mkdir -p "$b"
    emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_CACHE/prefix" \
        -DCMAKE_PREFIX_PATH="$WEB_CACHE/prefix" -DCMAKE_FIND_ROOT_PATH="$WEB_CACHE/prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -30 "$b.log"; return 1; }
    cmake --build "$b" -j "$WEB_JOBS" >>"$b.log" 2>&1 || { tail -30 "$b.log"; return 1; }
    cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; return 1; }
    touch "$WEB_CACHE/$name.done"
}

# zlib's CMake file wants Windows resources the Debian source leaves out: its C files compiled directly.
web_zlib() {
    local dir=$1
    [ -f "$WEB_CACHE/zlib.done" ] && return 0
    echo "dev: building zlib for the browser"
    local b="$WEB_CACHE/libbuild/zlib" p="$WEB_CACHE/prefix"
    rm -rf "$b"
    mkdir -p "$b" "$p/lib" "$p/include"
    # A CMake run over this folder renames zconf.h away.
    [ -f "$dir/zconf.h" ] || cp "$dir/zconf.h.included" "$dir/zconf.h"
    local f
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
        uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -c "$dir/$f.c" -o "$b/$f.o"
    done
    emar rcs "$p/lib/libz.a" "$b"/*.o
    cp "$dir/zlib.h" "$dir/zconf.h" "$p/include/"
    touch "$WEB_CACHE/zlib.done"
}

web_libs() {
    web_fetch_sources
    local s="$WEB_CACHE/src" p="$WEB_CACHE/prefix"
    web_zlib "$(ls -d "$s"/zlib-[0-9]*/)"
    web_cmake_lib libpng "$(ls -d "$s"/libpng1.6-[0-9]*/)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$p/lib/libz.a" -DZLIB_INCLUDE_DIR="$p/include" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
    web_cmake_lib freetype "$(ls -d "$s"/freetype-[0-9]*/)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$p/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$p/include"
    web_cmake_lib sdl2 "$(ls -d "$s"/libsdl2-[0-9]*/)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    web_cmake_lib sdl2_ttf "$(ls -d "$s"/libsdl2-ttf-[0-9]*/)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$p/lib/cmake/SDL2" -Dfreetype_DIR="$p/lib/cmake/freetype"
    web_cmake_lib sdl2_image "$(ls -d "$s"/libsdl2-image-[0-9]*/)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF \
        -DSDL2_DIR="$p/lib/cmake/SDL2" -DZLIB_LIBRARY="$p/lib/libz.a" -DZLIB_INCLUDE_DIR="$p/include" \
        -DPNG_LIBRARY="$p/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$p/include"
    web_cmake_lib sdl2_mixer "$(ls -d "$s"/libsdl2-mixer-[0-9]*/)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVE=ON \
        -DSDL2_DIR="$p/lib/cmake/SDL2"
}

# The header-only libraries from Debian's packages, seen inside the browser build's prefix only (the
# host's /usr/include would bring the host's C library along).
web_headers() {
    local p="$WEB_CACHE/prefix"
    mkdir -p "$p/include" "$p/share/cmake"
    ln -sfn /usr/include/nlohmann "$p/include/nlohmann"
    ln -sfn /usr/include/CLI "$p/include/CLI"
    rm -rf "$p/share/cmake/nlohmann_json" "$p/share/cmake/CLI11"
    cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$p/share/cmake/"
}

# The game for the browser: build/web holds the page and everything it loads.
web_build() {
    need_packages "${WEB_PKGS[@]}"
    web_emscripten
    web_deb_src
    web_libs
    web_headers
    local b="$ROOT/build/web-cmake" p="$WEB_CACHE/prefix"
    emcmake cmake -S "$ROOT" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCROWNLINE_BUILD_TESTS=OFF \
        -DCROWNLINE_BUILD_BENCH=OFF -DCMAKE_PREFIX_PATH="$p" -DCMAKE_FIND_ROOT_PATH="$p" \
        "-DCMAKE_CXX_FLAGS=-fexceptions -mtail-call -isystem $ROOT/web/compat" "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions -mtail-call" >"$b.log" 2>&1 ||
        { tail -30 "$b.log"; return 1; }
    cmake --build "$b" -j "$WEB_JOBS" --target crownline-game ${WEB_KEEP_GOING:+-- -k 0}
    mkdir -p "$WEB_OUT/scripts"
    cp "$b/crownline-game.js" "$b/crownline-game.wasm" "$b/crownline-game.data" "$WEB_OUT/"
    cp "$ROOT"/web/page/* "$WEB_OUT/"
    # The offline copy is renewed whenever the game's files change.
    local stamp
    stamp=$(cat "$WEB_OUT"/crownline-game.* "$WEB_OUT"/*.html "$WEB_OUT"/*.js | sha256sum | cut -c1-16)
    sed -i "s/@BUILD@/$stamp/" "$WEB_OUT/sw.js"
    cp "$ROOT"/scripts/shots/*.json "$WEB_OUT/scripts/"
    echo "dev: the browser build is in $WEB_OUT"
}

# Plays the build in headless chromium by touches (web/test/play.mjs) on a local server; the shots and
# figures go to build/web-test/out.
web_test() {
    need_packages "${WEB_TEST_PKGS[@]}"
    command -v npm >/dev/null || need_packages npm
    local t="$ROOT/build/web-test"
    mkdir -p "$t"
    if ! cmp -s "$ROOT/web/test/package-lock.json" "$t/package-lock.json" || [ ! -d "$t/node_modules/puppeteer-core" ]; then
        cp "$ROOT/web/test/package.json" "$ROOT/web/test/package-lock.json" "$t/"
        # puppeteer-core drives the chromium installed here; it downloads no browser.
        (cd "$t" && npm ci --no-audit --no-fund --loglevel=error)
    fi
    cp "$ROOT/web/test/play.mjs" "$t/"
    rm -rf "$t/out"
    mkdir -p "$t/out"
    python3 "$ROOT/web/serve.py" "$WEB_OUT" --port 0 >"$t/server.log" 2>&1 &
    local server=$!
    local url=""
    for _ in $(seq 50); do
        url=$(sed -n 's/^dev: serving .* at \(http[^ ]*\)$/\1/p' "$t/server.log")
        [ -n "$url" ] && break
        sleep 0.1
    done
    if [ -z "$url" ]; then
        kill "$server" 2>/dev/null
        echo "dev: the test server did not start" >&2
        cat "$t/server.log" >&2
        return 1
    fi
    local rc=0
    node "$t/play.mjs" "$url" "$t/out" || rc=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null || true
    echo "dev: web test shots and figures in $t/out"
    return $rc
}
