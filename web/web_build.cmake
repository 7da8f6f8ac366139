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

# The synthesizer's loudness meter, libebur128, compiled from Debian's
# source package of the version the desktop links (scripts/web_sources.sh
# unpacks it), under the name the desktop build finds it by.
set(RP_WEB_SOURCES ${CMAKE_SOURCE_DIR}/build-web/sources CACHE PATH
    "where scripts/web_sources.sh unpacked libebur128")
file(GLOB RP_EBUR128_DIR LIST_DIRECTORIES true ${RP_WEB_SOURCES}/libebur128-*)
if(NOT EXISTS "${RP_EBUR128_DIR}/ebur128/ebur128.c")
  message(FATAL_ERROR "no libebur128 sources in ${RP_WEB_SOURCES}: run scripts/web_sources.sh")
endif()
add_library(rp_web_ebur128 STATIC ${RP_EBUR128_DIR}/ebur128/ebur128.c)
target_include_directories(rp_web_ebur128 SYSTEM PUBLIC ${RP_EBUR128_DIR}/ebur128
                           PRIVATE ${RP_EBUR128_DIR}/ebur128/queue)
target_compile_options(rp_web_ebur128 PRIVATE -O3 -w)
add_library(PkgConfig::EBUR128 ALIAS rp_web_ebur128)

add_subdirectory(src)

# The synthesizer renders in its worker at full speed. libc++ lacks C++17's
# special functions: the drum heads' Bessel functions come from libstdc++'s
# own header implementation (web/special_math/cyl_bessel_j.h), the one the
# desktop build's GCC compiles, so that both find the same modes.
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE RP_GCC_VERSION
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(RP_GNU_TR1 /usr/include/c++/${RP_GCC_VERSION}/tr1)
if(NOT EXISTS ${RP_GNU_TR1}/bessel_function.tcc)
  message(FATAL_ERROR "no libstdc++ header ${RP_GNU_TR1}/bessel_function.tcc (Debian's g++)")
endif()
set(RP_GNU_SPECIAL ${CMAKE_BINARY_DIR}/gnu_special_math)
file(MAKE_DIRECTORY ${RP_GNU_SPECIAL}/tr1)
foreach(header bessel_function.tcc special_function_util.h)
  if(NOT EXISTS ${RP_GNU_SPECIAL}/tr1/${header})
    file(CREATE_LINK ${RP_GNU_TR1}/${header} ${RP_GNU_SPECIAL}/tr1/${header} SYMBOLIC)
  endif()
endforeach()
target_include_directories(rp_synth SYSTEM PRIVATE ${RP_GNU_SPECIAL})
target_compile_options(rp_synth PRIVATE -O3 -msimd128
                       "SHELL:-include ${CMAKE_SOURCE_DIR}/web/special_math/cyl_bessel_j.h")
