# The web build's libraries: built for WebAssembly from Debian's source packages by scripts/web-libs
# into a cache outside the clone (BT_WEB_LIBS), and offered under the same target names the desktop
# build finds on the system, so every module links the same way on both.
if(NOT BT_WEB_LIBS OR NOT EXISTS "${BT_WEB_LIBS}/done")
    message(FATAL_ERROR "BT_WEB_LIBS must name the folder scripts/web-libs built (run bash scripts/web)")
endif()
set(W "${BT_WEB_LIBS}")

function(bt_web_library name)
    cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
    add_library(${name} INTERFACE IMPORTED)
    set(includes)
    foreach(dir ${L_INCLUDES})
        list(APPEND includes "${W}/include/${dir}")
    endforeach()
    target_include_directories(${name} SYSTEM INTERFACE ${includes})
    set(libs)
    foreach(lib ${L_LIBS})
        list(APPEND libs "${W}/lib/lib${lib}.a")
    endforeach()
    target_link_libraries(${name} INTERFACE ${libs})
endfunction()

bt_web_library(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
bt_web_library(Recast::Recast INCLUDES recastnavigation LIBS DetourCrowd Detour Recast)
bt_web_library(SDL2::SDL2 INCLUDES SDL2 LIBS SDL2)
bt_web_library(SDL2_mixer::SDL2_mixer INCLUDES SDL2 LIBS SDL2_mixer)
bt_web_library(OpenSSL::Crypto INCLUDES . LIBS crypto)
bt_web_library(SQLite::SQLite3 INCLUDES . LIBS sqlite3)
bt_web_library(glm::glm INCLUDES .)
bt_web_library(nlohmann_json::nlohmann_json INCLUDES .)
bt_web_library(PkgConfig::STB INCLUDES stb)
# WebGL2 comes with the browser; there is no loader library to link.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
