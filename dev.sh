#!/usr/bin/env bash
# Goalvanta's one entry point for a fresh Debian 12 machine.
#
#   ./dev.sh play   install what is missing, build, and start the game
#   ./dev.sh test   install what is missing, build, and run every test (the desktop's,
#                   and the browser edition's under node and in headless Chromium)
#   ./dev.sh web [serve]   build the browser edition into build/web (static files);
#                   with "serve", serve it on http://127.0.0.1:8080
#   ./dev.sh asan   the same tests, built with the address and undefined-behaviour sanitizers
#   ./dev.sh fuzz [SECONDS]   build the fuzz targets with clang, run each (default 60 s)
#   ./dev.sh package   build the .deb with Debian's hardening flags in build/package,
#                      lint it, install it on this machine and try the installed game
#   ./dev.sh windows [test]   cross-build the Windows zip and installer in build/windows
#                      (Qt for Windows is built once, about 20 min, and cached in
#                      ~/.cache/goalvanta); with "test", run its tests under Wine
#   ./dev.sh deps   install the packages of every command above (CI does it first)
#
# Packages are installed with apt-get (through sudo when not run as root). Set
# GOALVANTA_NO_INSTALL=1 to skip that step on a machine that has everything.
set -euo pipefail
cd "$(dirname "$0")"

# xdotool and libnss-wrapper: the process tests press keys in the game on an X
# display, and give it a password database of their own. at-spi2-core,
# python3-pyatspi and dbus-daemon: the game read as a screen reader reads it; orca
# with speech-dispatcher, openbox and x11-utils: the game played by ear, with Orca
# itself in a session that has a window manager.
# emscripten (with its googletest sources) and chromium: the browser edition, built
# and tested (node itself is the machine's; the page's npm packages come from
# web/page/package-lock.json, and nothing downloads a browser of its own).
# gettext and po4a: the catalogs, and every document made in their languages;
# qt6-translations-l10n: the toolkit's own dialogs and buttons in the player's
# language; fonts-noto-cjk and fonts-noto-core: the fonts a Chinese, Japanese,
# Korean or Arabic player has, for the window's tests and screenshots in those
# languages.
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          gettext qt6-translations-l10n fonts-noto-cjk fonts-noto-core
          qt6-base-dev xvfb xauth xdotool libnss-wrapper desktop-file-utils appstream
          shared-mime-info dpkg-dev lintian devscripts libglib2.0-bin man-db
          at-spi2-core python3-pyatspi dbus-daemon orca speech-dispatcher openbox x11-utils
          emscripten googletest chromium python3 po4a)
# Debian's mingw-w64 with POSIX threads; Qt's own source and the host tools that
# build it; NSIS for the installer; Wine and an X server for the tests; gettext
# for the catalogs and Qt's translations to ship beside them.
windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools
                  googletest nsis wine wine64 xvfb xdotool fonts-dejavu-core unzip zip python3
                  gettext qt6-translations-l10n)
fuzz_packages=(clang-14 libclang-rt-14-dev) # libclang-rt-14-dev holds libFuzzer

install_missing() {
    [ "${GOALVANTA_NO_INSTALL:-0}" = 1 ] && return
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

build() {
    cmake --preset default -DGOALVANTA_BUILD_WINDOW=ON >/dev/null
    cmake --build --preset default
}

# The page's npm packages, exactly as locked, when they are missing or older than
# the lock file. No package needs its install script: esbuild's only checks the
# binary that its platform package already holds.
npm_packages() {
    local stamp=web/page/node_modules/.package-lock.json
    if [ ! -e "$stamp" ] || [ web/page/package-lock.json -nt "$stamp" ]; then
        (cd web/page && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts)
    fi
}

# The browser edition: the core and its tests with emscripten (build/wasm), then
# the static folder build/web.
build_web() {
    npm_packages
    cmake --preset wasm >/dev/null
    cmake --build --preset wasm
    node web/page/build.mjs --core build/wasm/web --out build/web
}

# The package is built as Debian builds its own: the flags of dpkg-buildflags with
# every hardening feature (stack protector, fortified calls, full RELRO, PIE), in a
# folder of its own so that they never mix with the development build's.
build_package() {
    local flags
    flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)
    (
        eval "$flags"
        # hardening-check also asks for stack clash protection and control flow
        # protection, which Debian 12's dpkg-buildflags does not add yet (later ones
        # do, as "stackclash" and "branch").
        for flag in -fstack-clash-protection -fcf-protection; do
            [[ " $CXXFLAGS " == *" $flag "* ]] || CXXFLAGS+=" $flag"
        done
        cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DGOALVANTA_BUILD_WINDOW=ON -DGOALVANTA_BUILD_TESTS=OFF \
            "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" \
            "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" >/dev/null
        cmake --build build/package
    )
}

case "${1:-}" in
play)
    install_missing
    build
    exec build/default/src/window/goalvanta "${@:2}"
    ;;
test)
    install_missing
    build_web
    build
    # The browser edition's suite (the core under node, the binding, the page in
    # Chromium) stops the run here if it fails; the desktop's runs last, so that the
    # output ends with its summary.
    ctest --preset wasm --output-on-failure
    # Widget tests run on the offscreen platform: no display is needed.
    QT_QPA_PLATFORM=offscreen ctest --preset default --output-on-failure
    ;;
web)
    install_missing
    build_web
    if [ "${2:-}" = serve ]; then
        # Static files only: no special headers are needed (see ARCHITECTURE.md).
        echo "Serving the game on http://127.0.0.1:8080/ (Ctrl+C stops)"
        exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web
    fi
    echo "The browser edition is in build/web: serve it from any static web server."
    ;;
asan)
    install_missing
    cmake --preset asan >/dev/null
    cmake --build --preset asan
    ctest --preset asan # sanitizer options and suppressions: CMakePresets.json
    ;;
package)
    install_missing
    build_package
    bash tests/package/check_deb.sh build/package
    ;;
windows)
    packages+=("${windows_packages[@]}")
    install_missing
    bash packaging/windows/build.sh
    if [ "${2:-}" = test ]; then
        bash packaging/windows/test.sh
    fi
    ;;
fuzz)
    packages+=("${fuzz_packages[@]}")
    install_missing
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    bash fuzz/run.sh "${2:-60}"
    ;;
deps)
    packages+=("${windows_packages[@]}" "${fuzz_packages[@]}")
    install_missing
    ;;
*)
    sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
