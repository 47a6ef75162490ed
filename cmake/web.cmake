# The browser build: the same game sources as the desktop, with the platform
# seams of src/app/web/ in place of main.cpp and the libcurl client.
# Configured by scripts/web.sh with Emscripten's toolchain and
#   HD_WEB_PREFIX  the libraries built for the browser (SDL2, SDL2_ttf, SDL2_image, FreeType, HarfBuzz, libthai, libdatrie, libpng, zlib)
#   HD_WEB_STAGE   the folder packed into the page's data file (assets, fonts, emoji atlas)
set(HD_WEB_PREFIX "" CACHE PATH "Libraries built for the browser")
set(HD_WEB_STAGE "" CACHE PATH "Files packed into the page's data file")
if(NOT HD_WEB_PREFIX OR NOT HD_WEB_STAGE)
  message(FATAL_ERROR "the browser build is made by scripts/web.sh (HD_WEB_PREFIX and HD_WEB_STAGE)")
endif()

file(GLOB_RECURSE HD_WEB_SOURCES CONFIGURE_DEPENDS
  src/engine/*.cpp src/state/*.cpp src/home/*.cpp src/trip/*.cpp src/days/*.cpp
  src/farm/*.cpp src/kitchen/*.cpp src/diving/*.cpp src/lottery/*.cpp src/services/*.cpp
  src/app/core/*.cpp src/app/window/*.cpp src/app/web/*.cpp)
# Whatever else joins src/services later is shared; only the libcurl client
# and the system's URL opener are replaced, and the SDL_mixer output (src/app/web/web_sound.cpp mixes itself).
list(FILTER HD_WEB_SOURCES EXCLUDE REGEX "/src/services/(http|url_open)\\.cpp$|/src/app/window/sound_output\\.cpp$")

add_executable(harbour-days ${HD_WEB_SOURCES})
target_include_directories(harbour-days BEFORE PRIVATE src/app/web/compat)
target_include_directories(harbour-days PRIVATE src
  ${HD_WEB_PREFIX}/include ${HD_WEB_PREFIX}/include/SDL2 ${HD_WEB_PREFIX}/include/json)
# Assets live at /assets inside the page's file system.
target_compile_definitions(harbour-days PRIVATE HD_ASSETS_DIR="/assets" HD_VERSION="${PROJECT_VERSION}"
  HD_HAVE_WINDOW=1)
# Exceptions as WebAssembly's own (browsers since 2021-22): with Emscripten's
# JavaScript ones every call that may throw went out through a JavaScript
# trampoline, which halved the game's speed and grew the code.
target_compile_options(harbour-days PRIVATE -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
target_link_libraries(harbour-days PRIVATE
  ${HD_WEB_PREFIX}/lib/libSDL2_ttf.a ${HD_WEB_PREFIX}/lib/libSDL2_image.a ${HD_WEB_PREFIX}/lib/libSDL2.a
  ${HD_WEB_PREFIX}/lib/libharfbuzz.a ${HD_WEB_PREFIX}/lib/libfreetype.a ${HD_WEB_PREFIX}/lib/libpng16.a
  ${HD_WEB_PREFIX}/lib/libthai.a ${HD_WEB_PREFIX}/lib/libdatrie.a
  ${HD_WEB_PREFIX}/lib/libz.a)
set(HD_WEB_EXPORTS "_main,_hd_web_run,_hd_web_reset,_hd_web_fetch_done,_hd_web_hidden,_hd_web_save_problem,_free,_malloc")
target_link_options(harbour-days PRIVATE -fwasm-exceptions -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sENVIRONMENT=web -sMINIFY_HTML=0
  # SDL's renderer needs no WebGL extension: enabling them all took a tenth of the start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_FUNCTIONS=[${HD_WEB_EXPORTS}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,UTF8ToString,stringToUTF8,lengthBytesUTF8]"
  -sEXIT_RUNTIME=0
  "--js-library=${CMAKE_CURRENT_SOURCE_DIR}/src/app/web/library.js"
  "--preload-file=${HD_WEB_STAGE}@/")
set_target_properties(harbour-days PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/app/web/library.js")
