# The browser build of the game: WebAssembly and WebGL2, with our own loader page (web/index.html),
# the content and the font packed into one data file, and the page's platform glue (web/*.js).
# stb's implementations come from one unit of ours (the desktop links Debian's libstb instead).
target_sources(engine_render PRIVATE ${CMAKE_SOURCE_DIR}/engine/render/web/StbImplementations.cpp)
set(BT_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(blocktown PRIVATE
    -fexceptions
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=512MB
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sFORCE_FILESYSTEM -lidbfs.js
    -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
    -sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8','FS','addRunDependency','removeRunDependency']
    # SDL's audio calls these runtime helpers; named in a file since make would mangle their "$".
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/platform.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${BT_WEB_FONT}@${BT_WEB_FONT}"
    "SHELL:--exclude-file *.py"
)
target_compile_options(blocktown PRIVATE -fexceptions)
set_target_properties(blocktown PROPERTIES SUFFIX ".js")
# The data file is written at link time: a changed scene, sound or texture must link again.
file(GLOB_RECURSE BT_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET blocktown APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/platform.js
    ${CMAKE_SOURCE_DIR}/web/library-funcs.json ${BT_WEB_CONTENT})
# The loader page and its script sit beside the game's files.
foreach(page index.html loader.js)
    configure_file(${CMAKE_SOURCE_DIR}/web/${page} ${CMAKE_BINARY_DIR}/${page} COPYONLY)
endforeach()

# The city's headless logic benchmark for the browser, to weigh WebAssembly against the native
# build on the same machine (scripts/web-bench). Not part of the game's download.
option(BT_WEB_BENCH "Also build the city's logic benchmark for the browser" OFF)
if(BT_WEB_BENCH)
    add_executable(bench_city ${CMAKE_SOURCE_DIR}/bench/city/CityStandIn.cpp)
    bt_target_warnings(bench_city)
    target_link_libraries(bench_city PRIVATE ${BT_ALL_MODULES})
    target_link_options(bench_city PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB
        -sMAXIMUM_MEMORY=1GB -sEXIT_RUNTIME -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=['callMain']
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content" "SHELL:--exclude-file *.py")
    set_target_properties(bench_city PROPERTIES SUFFIX ".js")
    configure_file(${CMAKE_SOURCE_DIR}/web/bench.html ${CMAKE_BINARY_DIR}/bench.html COPYONLY)
endif()
