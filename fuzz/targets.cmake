# The fuzz targets' entry functions, as a library of their own: the libFuzzer
# build (fuzz/CMakeLists.txt) and the replay test of the normal build
# (tests/fuzz_regressions) both link them.
set(RP_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RP_FUZZ_TARGET_NAMES
  fonts sprites sounds catalogue layouts link_table app_settings
  ini_settings input_script reply_script advert_log rhythm_sheets practice_spec
)

function(rp_add_fuzz_entries library)
  set(sources ${RP_FUZZ_DIR}/the_app.cpp ${RP_FUZZ_DIR}/scratch_dir.cpp
              ${RP_FUZZ_DIR}/../tests/support/app_world.cpp)
  foreach(name IN LISTS RP_FUZZ_TARGET_NAMES)
    list(APPEND sources ${RP_FUZZ_DIR}/targets/${name}_target.cpp)
  endforeach()
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${RP_FUZZ_DIR} ${RP_FUZZ_DIR}/../tests/support)
  target_link_libraries(${library} PUBLIC rp_app rp_platform_ini rp_platform_scripted)
  target_compile_definitions(${library} PRIVATE RP_SOURCE_DATA_DIR="${RP_SOURCE_DATA_DIR}")
endfunction()
