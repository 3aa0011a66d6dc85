# Every third-party library, found once for the whole tree (Debian packages; see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
# MIDI: RtMidi with its ALSA and JACK backends; JACK's own library for quieting its messages.
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)

pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET soundtouch)
pkg_check_modules(RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
find_package(kissfft CONFIG REQUIRED COMPONENTS float SHARED)

find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)

if(QUORVEL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QUORVEL_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Ableton Link (header-only, with standalone asio); AbletonLinkConfig.cmake under share/cmake.
find_package(AbletonLink REQUIRED CONFIG)
