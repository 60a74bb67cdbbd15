# Helpers that keep the per-folder targets uniform.

function(bt_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
    # g++ 12 reports overlapping copies that cannot happen inside inlined std::string concatenation
    # ("text" + std::to_string(n)) in optimised builds (GCC bugs 105329 and 105651, fixed in 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# bt_module(name dir [RECURSE] DEPS ... PRIVATE_DEPS ... SYSTEM_DEPS ...)
# Every .cpp under dir (tests and tools live elsewhere) belongs to the module. A main.cpp, and
# sources under a "main" subfolder, are left out: they hold executables' entry points.
# Modules are object libraries: component kinds register themselves from static objects, which a
# static archive would drop. An executable therefore names every module it needs (BT_ALL_MODULES).
function(bt_module name dir)
    cmake_parse_arguments(M "RECURSE" "" "DEPS;PRIVATE_DEPS;SYSTEM_DEPS" ${ARGN})
    if(M_RECURSE)
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/detail/*.cpp)
    endif()
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/(.*/)?main(/|\\.cpp$)")
    if(NOT srcs)
        set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} OBJECT ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    bt_target_warnings(${name})
    target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_SYSTEM_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# bt_test(name dir DEPS ...): one GoogleTest binary from every .cpp under tests/<dir>.
function(bt_test name dir)
    cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    bt_target_warnings(${name})
    target_link_libraries(${name} PRIVATE test_support ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(env "BT_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    if("gl" IN_LIST T_LABELS)
        # Mesa's GL driver leaks a few bytes at exit; everything else stays leak-checked.
        set(env "${env};ASAN_OPTIONS=detect_leaks=0")
    endif()
    # Tests get their own settings folder so they never touch a player's saved data.
    set(env "${env};BLOCKTOWN_DATA_DIR=${CMAKE_BINARY_DIR}/test-data")
    # gtest_discover_tests flattens PROPERTIES into one list, so an ENVIRONMENT of several
    # variables would set only the first: the tests run under `cmake -E env` instead.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}")
endfunction()
