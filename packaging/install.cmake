# Install layout. The binary goes to bin/ (src/CMakeLists.txt); the app looks
# for its data and recordings at <exe>/../share/rhythmpads/, so these paths are
# fixed rather than taken from GNUInstallDirs.
set(RP_INSTALL_SHARE_DIR share/rhythmpads)

# Everything the app loads (the rhythm notation feeds the synthesizer at build
# time and the readout at run time); the maker's site stand-in only serves the
# local runs.
install(DIRECTORY ${RP_SOURCE_DATA_DIR}/
        DESTINATION ${RP_INSTALL_SHARE_DIR}/data
        PATTERN maker_site EXCLUDE)

# The recordings the build rendered (the recordings target, part of ALL).
install(DIRECTORY ${RP_RECORDINGS_DIR}/
        DESTINATION ${RP_INSTALL_SHARE_DIR}/recordings
        FILES_MATCHING PATTERN "*.flac")

install(FILES ${CMAKE_CURRENT_LIST_DIR}/rhythmpads.svg
        DESTINATION share/icons/hicolor/scalable/apps)

include(${CMAKE_CURRENT_LIST_DIR}/desktop_metadata.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/deb.cmake)
