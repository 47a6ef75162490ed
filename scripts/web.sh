#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/.
#   scripts/web.sh           install what is needed, build the libraries (cached) and the game
#   scripts/web.sh --serve   the same, then serve build-web/ on 127.0.0.1 and print the address
#   scripts/web.sh --test    the same, then the headless-browser test (tests/web/browser_test.py)
# The SDL libraries come from Debian's source packages, built once per source
# version into build-web/deps-<versions>/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
MODE=build
case "${1:-}" in
  "") ;;
  --serve) MODE=serve ;;
  --test) MODE=test ;;
  *) echo "usage: scripts/web.sh [--serve|--test]" >&2; exit 2 ;;
esac
OUT=$ROOT/build-web
JOBS=${WEB_JOBS:-$(nproc)}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
log() { echo "web: $*" >&2; }

# ---- packages
scripts/setup.sh
PACKAGES=(emscripten chromium python3-websocket dpkg-dev node-acorn binaryen python3-fonttools pngquant
  libdatrie1-bin fonts-dejavu-core fonts-tlwg-loma-otf fonts-noto-color-emoji nlohmann-json3-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's own node modules and python, whatever else is first on PATH.
# (grep reads the whole list: with -m1 it could leave dpkg to a broken pipe, failing the pipeline.)
NODE_PATH=$(dpkg -L node-acorn | grep -E '/(nodejs|node_modules)/acorn$' | sed -n '1s#/acorn$##p')
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMSDK_PYTHON=/usr/bin/python3

# ---- library sources
SOURCES=(libsdl2 libsdl2-ttf libsdl2-image freetype harfbuzz libpng1.6 zlib libdatrie libthai)
SRC=$OUT/sources
mkdir -p "$SRC"
have_sources() {
  for s in "${SOURCES[@]}"; do ls "$SRC/${s}_"*.dsc >/dev/null 2>&1 || return 1; done
}
if ! have_sources; then
  # apt-get source needs a deb-src stanza: the same URIs and suites as the deb one.
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding deb-src entries beside the system's deb entries"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    fi
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      grep '^deb ' /etc/apt/sources.list | grep -v 'cloud-sdk' | sed 's/^deb /deb-src /' |
        $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
  fi
  $SUDO apt-get update -qq
  for s in "${SOURCES[@]}"; do
    ls "$SRC/${s}_"*.dsc >/dev/null 2>&1 && continue
    # The newest version first; a mirror missing its files falls back to an older one.
    ok=0
    for v in "" $(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | sort -urV); do
      if (cd "$SRC" && apt-get source --download-only -qq "$s${v:+=$v}" >/dev/null 2>&1); then ok=1; break; fi
      # Only the upstream part is built: a mirror lacking the Debian part will do.
      if ls "$SRC/${s}_"*.dsc "$SRC/${s}_"*.orig.tar.* >/dev/null 2>&1; then ok=1; break; fi
      rm -f "$SRC/${s}_"*.dsc
    done
    [ $ok = 1 ] || { log "cannot fetch the source package $s"; exit 1; }
  done
fi
# The libraries are built for size: -Oz makes the download smaller, and a
# frame's time goes to the drawing, not to their code.
LIB_OPT="-Oz -DNDEBUG"
# The prefix is named after the exact source versions and the flags: a change builds afresh.
KEY=$( (for s in "${SOURCES[@]}"; do basename "$(ls "$SRC/${s}_"*.dsc | head -1)" .dsc; done; echo "$LIB_OPT") |
  md5sum | cut -c1-12)
PREFIX=$OUT/deps-$KEY
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

unpack() {  # unpack NAME -> prints the upstream source folder
  local dsc
  dsc=$(ls "$SRC/${1}_"*.dsc | head -1)
  local dir=$PREFIX/src/$1
  if [ ! -d "$dir" ]; then
    mkdir -p "$PREFIX/src"
    (cd "$PREFIX/src" && dpkg-source --skip-debianization -x "$dsc" "$1" >/dev/null 2>&1) ||
      { rm -rf "$dir" && mkdir -p "$dir" && tar -xf "$(ls "$SRC/${1}_"*.orig.tar.* | head -1)" -C "$dir" --strip-components=1; }
  fi
  echo "$dir"
}

ecmake() {  # ecmake NAME SOURCEDIR [cmake options...]
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$PREFIX/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$LIB_OPT" -DCMAKE_CXX_FLAGS_RELEASE="$LIB_OPT" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$PREFIX/build/$name.log" 2>&1
  cmake --build "$PREFIX/build/$name" -j "$JOBS" >>"$PREFIX/build/$name.log" 2>&1
  cmake --install "$PREFIX/build/$name" >>"$PREFIX/build/$name.log" 2>&1
}

ccarchive() {  # ccarchive NAME FOLDER [flags...]: every .c below FOLDER into lib/libNAME.a
  local name=$1 dir=$2 obj=$PREFIX/build/$1
  shift 2
  mkdir -p "$obj" "$PREFIX/lib"
  local f
  for f in $(find "$dir" -name '*.c' | sort); do
    emcc $LIB_OPT -c "$f" "$@" -o "$obj/$(basename "$f" .c).o" >>"$PREFIX/build/$name.log" 2>&1 || return 1
  done
  emar rcs "$PREFIX/lib/lib$name.a" "$obj"/*.o
}

build_lib() {  # build_lib NAME: once per prefix
  local name=$1 stamp=$PREFIX/.done-$1
  [ -f "$stamp" ] && return 0
  log "building $name"
  mkdir -p "$PREFIX/build"
  local dir
  dir=$(unpack "$name")
  case $name in
    zlib)
      (cd "$dir" && CFLAGS="$LIB_OPT" emconfigure ./configure --static --prefix="$PREFIX" >"$PREFIX/build/zlib.log" 2>&1 &&
        emmake make -j "$JOBS" install >>"$PREFIX/build/zlib.log" 2>&1) ;;
    libpng1.6)
      ecmake libpng "$dir" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
        -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    freetype)
      ecmake freetype "$dir" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
        -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
        -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" ;;
    harfbuzz)
      ecmake harfbuzz "$dir" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF \
        -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" ;;
    libdatrie)  # a few C files: compiled as they are, without their autotools
      ccarchive datrie "$dir/datrie" -I"$dir" &&
        mkdir -p "$PREFIX/include/datrie" && cp "$dir"/datrie/{alpha-map,trie,triedefs,typedefs}.h "$PREFIX/include/datrie/" ;;
    libthai)  # the dictionary is made apart, of the game's own words
      mkdir -p "$PREFIX/include/thai" && cp "$dir"/include/thai/*.h "$PREFIX/include/thai/" &&
        ccarchive thai "$dir/src" -I"$PREFIX/include" -I"$dir/src" -DDICT_DIR='"/usr/share/libthai"' ;;
    libsdl2)
      ecmake sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF ;;
    libsdl2-ttf)
      ecmake sdl2-ttf "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
        -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" ;;
    libsdl2-image)
      ecmake sdl2-image "$dir" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
        -DSDL2IMAGE_INSTALL=ON -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" ;;
  esac || { log "$name failed; see $PREFIX/build/"; tail -30 "$PREFIX/build/"*"${name#lib}"*.log >&2 || true; exit 1; }
  touch "$stamp"
}

t0=$(date +%s)
# zlib and SDL2 need nothing else; the rest follow in order.
build_lib zlib & zpid=$!
build_lib libsdl2 & spid=$!
wait $zpid || exit 1
build_lib libpng1.6
build_lib freetype
build_lib harfbuzz
wait $spid || exit 1
build_lib libsdl2-ttf
build_lib libsdl2-image
build_lib libdatrie
build_lib libthai
log "libraries ready in $PREFIX ($(($(date +%s) - t0)) s)"

# ---- the emoji atlas and the icons: drawn natively with the emoji font, by the renderer's own code
STAGE=$OUT/stage
# A native build folder (HD_WEB_NATIVE, e.g. CI's build/) is used as it is; else one of our own.
NATIVE=${HD_WEB_NATIVE:-$OUT/native}
if [ -z "${HD_WEB_NATIVE:-}" ]; then
  cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHD_BUILD_TESTS=OFF -DHD_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$NATIVE" -j "$JOBS" --target hd-emoji-atlas harbour-days >/dev/null
rm -rf "$STAGE"
mkdir -p "$STAGE/assets" "$STAGE/usr/share/fonts/truetype/dejavu" "$STAGE/usr/share/fonts/opentype/tlwg" \
  "$STAGE/usr/share/libthai"
cp -r assets/. "$STAGE/assets/"
"$NATIVE/hd-emoji-atlas" assets "$STAGE/assets/emoji/atlas.json" \
  192:"$OUT/icon-192.png" 512:"$OUT/icon-512.png" >&2
# The atlas pages in 256 colours with alpha: a third of the bytes, no difference to see.
for png in "$STAGE"/assets/emoji/*.png; do
  pngquant --quality=80-98 --speed 3 --strip --force --output "$png" "$png"
done
# The text faces go where the desktop finds them (the emoji font stays behind),
# cut to the characters the game's texts use, with Latin and punctuation to
# spare for downloaded texts; the Thai face keeps all its Thai and nothing
# else (it draws only runs of Thai: Latin letters, digits and signs go to DejaVu).
TEXT=$(/usr/bin/python3 - <<'PY'
import pathlib
chars = set()
for root in ("assets", "src"):
    for f in pathlib.Path(root).rglob("*"):
        if f.suffix in (".json", ".txt", ".cpp", ".h") and f.is_file():
            chars |= set(f.read_text(encoding="utf-8", errors="ignore"))
print("".join(sorted(c for c in chars if c.isprintable() and ord(c) > 126)))
PY
)
subset() {  # subset FONT OUT UNICODES
  /usr/bin/python3 -m fontTools.subset "$1" --output-file="$2" --unicodes="$3" --text="$TEXT" \
    --layout-features='*' 2>/dev/null
}
subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$STAGE/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" \
  "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212"
subset /usr/share/fonts/opentype/tlwg/Loma.otf "$STAGE/usr/share/fonts/opentype/tlwg/Loma.otf" \
  "U+0020,U+00A0,U+0E00-0E7F,U+200B-200D,U+25CC"

# Where lines break between Thai words: a dictionary of the words the game's
# texts use (libthai's whole one would be a ninth of the download).
/usr/bin/python3 scripts/thai_words.py "$PREFIX/src/libthai/data/thbrk.abm" "$STAGE/usr/share/libthai/thbrk.tri" \
  assets src
log "fonts: $(stat -c %s "$STAGE/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") + $(stat -c %s "$STAGE/usr/share/fonts/opentype/tlwg/Loma.otf") bytes, Thai words: $(stat -c %s "$STAGE/usr/share/libthai/thbrk.tri") bytes"

# ---- the game
# nlohmann's headers alone: its CMake target would pull in the system's include folder.
mkdir -p "$PREFIX/include/json"
ln -sfn /usr/include/nlohmann "$PREFIX/include/json/nlohmann"
# Built for size: -Oz makes the wasm a tenth smaller than -O3 (-Os and -O2
# lie between), and the frames on a phone are bound by drawing, not by code.
emcmake cmake -S . -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Oz" \
  -DHD_WEB_PREFIX="$PREFIX" -DHD_WEB_STAGE="$STAGE" >"$OUT/game.log" 2>&1 ||
  { tail -30 "$OUT/game.log" >&2; exit 1; }
cmake --build "$OUT/game" -j "$JOBS" >>"$OUT/game.log" 2>&1 || { grep -E "error|undefined" "$OUT/game.log" | head -40 >&2; exit 1; }
cp "$OUT/game/harbour-days.js" "$OUT/game/harbour-days.wasm" "$OUT/game/harbour-days.data" "$OUT/"
PAGE=src/app/web/page
cp "$PAGE/index.html" "$PAGE/shell.js" "$PAGE/manifest.webmanifest" "$OUT/"
# The page's own texts, from every language's catalogue: {"th": {"page.loading": "…"}, …}.
/usr/bin/python3 - assets/lang "$OUT/page-texts.json" <<'PY'
import json, pathlib, sys
out = {}
for f in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    texts = json.loads(f.read_text(encoding="utf-8")).get("texts", {})
    out[f.stem] = {k: v for k, v in texts.items() if k.startswith("page.") and isinstance(v, str)}
pathlib.Path(sys.argv[2]).write_text(json.dumps(out, ensure_ascii=False, sort_keys=True), encoding="utf-8")
PY
SITE_FILES=(index.html shell.js harbour-days.js harbour-days.wasm harbour-days.data manifest.webmanifest
  page-texts.json icon-192.png icon-512.png)
# A new build is a new cache: the version is the files' checksum.
VERSION=$(cd "$OUT" && cat "${SITE_FILES[@]}" | md5sum | cut -c1-12)
LIST=$(printf '"%s",' "${SITE_FILES[@]}")
sed -e "s/@VERSION@/$VERSION/" -e "s/@FILES@/${LIST%,}/" "$PAGE/sw.js" >"$OUT/sw.js"
# Compressed copies beside the files, for the server and the offline cache (pictures are compressed already).
for f in "${SITE_FILES[@]}" sw.js; do
  case $f in *.png) ;; *) gzip -9 -n -k -f "$OUT/$f" ;; esac
done
log "built the page in $OUT ($(cd "$OUT" && cat "${SITE_FILES[@]}" sw.js | wc -c) bytes, version $VERSION)"

serve() {  # serve PORT: build-web/ on the loopback address, gzip to browsers that take it
  exec /usr/bin/python3 scripts/web_server.py "$OUT" "$1"
}
case $MODE in
  serve)
    PORT=${WEB_PORT:-8080}
    echo "Harbour Days: open http://127.0.0.1:$PORT/ in a browser (Ctrl+C stops the server)"
    serve "$PORT" ;;
  test)
    /usr/bin/python3 tests/web/browser_test.py --site "$OUT" --game "$NATIVE/harbour-days" \
      --perf docs/performance.md ;;
esac
