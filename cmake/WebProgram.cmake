# The web program: every library's objects linked whole (so that every component registers itself), the content
# and the generated sounds preloaded into the browser's virtual file system, WebGL2, Emscripten's OpenAL, and the
# settings folder kept in IndexedDB. emcc writes only village.js and village.wasm; the page is ours (web/).
get_property(webLibraries GLOBAL PROPERTY VILLAGE_WEB_LIBRARIES)
target_link_libraries(village PRIVATE ${webLibraries})
if(NOT VILLAGE_SOUND_DIR OR NOT EXISTS ${VILLAGE_SOUND_DIR})
  message(FATAL_ERROR "The web build takes its sounds from the desktop build: set VILLAGE_SOUND_DIR")
endif()
target_link_options(village PRIVATE
  -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=1 -sMODULARIZE=0
  -sEXPORTED_FUNCTIONS=_main,_village_web_dump,_village_web_screen_rect,_village_web_frame_stats
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
  -lidbfs.js -lopenal
  --pre-js ${PROJECT_SOURCE_DIR}/web/village-pre.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VILLAGE_SOUND_DIR}@/sounds"
  # The text font at the path the desktop finds it; the colour emoji font (10 MB of PNG glyphs) stays out.
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  # The interface's icons, at the path the desktop finds them.
  "SHELL:--preload-file /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf@/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")
target_compile_definitions(village PRIVATE VILLAGE_WEB_BUILD=1)
set_target_properties(village PROPERTIES SUFFIX ".js")

# The wheel-model benchmark of the desktop (bench/physics/VehicleStepBench.cpp) for the browser, run by
# web/wheel-bench.html so its figures read beside the desktop's.
add_executable(wheel_bench ${PROJECT_SOURCE_DIR}/bench/physics/VehicleStepBench.cpp)
target_include_directories(wheel_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench ${VILLAGE_WEB_PREFIX}/include)
target_link_libraries(wheel_bench PRIVATE platform_core platform_math platform_physics
  ${VILLAGE_WEB_PREFIX}/lib/libbenchmark.a)
target_link_options(wheel_bench PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1
  -sINVOKE_RUN=1)
set_target_properties(wheel_bench PROPERTIES SUFFIX ".js")
