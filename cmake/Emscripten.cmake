# The core built with emscripten for the browser edition (the "wasm" preset): the
# core, its own tests run under node, and the browser's binding in web/.

# The core throws and catches its list and read errors; emscripten's default
# would turn every throw into an abort. (-fwasm-exceptions would be smaller, but
# binaryen 108, Debian's, fails on it together with Asyncify.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

if(GOALVANTA_BUILD_TESTS)
    # No GoogleTest is packaged for emscripten: build Debian's sources with it.
    set(GOALVANTA_GOOGLETEST_SOURCE /usr/src/googletest
        CACHE PATH "GoogleTest's sources, built for the wasm tests")
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GOALVANTA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # (its own CMake defines GTest::gtest and GTest::gtest_main)
    # Test programs see the real file system through node (their temporary
    # folders, the fuzz corpus), may grow their memory, and exit with main's code.
    add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endif()
