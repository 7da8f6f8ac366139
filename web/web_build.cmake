# The browser build, configured with emcmake: the platform-free app with the
# web backends. Emscripten's ports are not used (they download at build time),
# so the only outside code is the header-only JSON library, taken from the
# build machine's Debian package.
set(RP_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${RP_HOST_HEADERS})
if(NOT EXISTS ${RP_HOST_HEADERS}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${RP_HOST_HEADERS}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${RP_HOST_HEADERS})

# The app reports bad data with exceptions; the browser's own exception
# handling is smaller and faster than Emscripten's JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The page's program downloads before the first frame, so it is built for
# size: -Oz when compiling and when linking (the link's optimisation level is
# what makes Emscripten run Binaryen's wasm-opt over the whole program).
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz")
# Link-time optimisation drops what no call reaches across files: 8 % off the
# wasm (5 kB after Brotli).
add_compile_options($<$<CONFIG:Release>:-flto>)
add_link_options($<$<CONFIG:Release>:-flto>)

add_subdirectory(src)
