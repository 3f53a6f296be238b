# The libraries of the web build. SDL2, SDL2_ttf with FreeType, and Bullet are built with emcc from Debian's
# source packages by scripts/web.sh into VILLAGE_WEB_PREFIX; the header-only libraries are Debian's own headers,
# copied into the build folder so that no other desktop header is seen. The targets keep the names the desktop
# build finds, so every area's CMakeLists.txt reads the same for both.
if(NOT VILLAGE_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs VILLAGE_WEB_PREFIX (scripts/web.sh sets it)")
endif()

set(webHeaders ${CMAKE_BINARY_DIR}/web-headers)
foreach(headerDir glm nlohmann spdlog fmt CLI)
  if(NOT EXISTS ${webHeaders}/${headerDir})
    file(COPY /usr/include/${headerDir} DESTINATION ${webHeaders})
  endif()
endforeach()
if(NOT EXISTS ${webHeaders}/stb/stb_vorbis.h)
  file(COPY /usr/include/stb/stb_vorbis.h /usr/include/stb/stb_image_write.h DESTINATION ${webHeaders}/stb)
endif()

function(village_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDES;LIBS;DEFINES;OPTIONS")
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_COMPILE_OPTIONS "${arg_OPTIONS}")
endfunction()

set(webLib ${VILLAGE_WEB_PREFIX}/lib)
set(webInclude ${VILLAGE_WEB_PREFIX}/include)
# Emscripten 3.1.6's libc++ lacks <coroutine>; our own stands in for it (cmake/web-include).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
village_web_interface(glm::glm INCLUDES ${webHeaders})
village_web_interface(nlohmann_json::nlohmann_json INCLUDES ${webHeaders})
village_web_interface(fmt::fmt INCLUDES ${webHeaders} DEFINES FMT_HEADER_ONLY)
village_web_interface(spdlog::spdlog INCLUDES ${webHeaders} LIBS fmt::fmt DEFINES SPDLOG_HEADER_ONLY)
village_web_interface(CLI11::CLI11 INCLUDES ${webHeaders})
village_web_interface(Threads::Threads)
village_web_interface(PkgConfig::SDL2 INCLUDES ${webInclude}/SDL2 LIBS ${webLib}/libSDL2.a)
village_web_interface(PkgConfig::SDL2_TTF INCLUDES ${webInclude}/SDL2
  LIBS ${webLib}/libSDL2_ttf.a ${webLib}/libfreetype.a PkgConfig::SDL2)
# WebGL2 through Emscripten's GL ES 3.0 headers; no loader is needed.
village_web_interface(PkgConfig::EPOXY)
# Emscripten's own OpenAL on Web Audio.
village_web_interface(PkgConfig::OPENAL LIBS openal)
# No libsndfile in the browser: the decoder reads OGG Vorbis with stb_vorbis and WAV itself.
village_web_interface(PkgConfig::SNDFILE INCLUDES ${webHeaders}/stb DEFINES VILLAGE_DECODE_WITH_STB)
set(BULLET_INCLUDE_DIRS ${webInclude}/bullet)
set(BULLET_CFLAGS_OTHER "")
village_web_interface(PkgConfig::BULLET INCLUDES ${webInclude}/bullet
  LIBS ${webLib}/libBulletDynamics.a ${webLib}/libBulletCollision.a ${webLib}/libLinearMath.a)
