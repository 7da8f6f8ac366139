# What a desktop expects around the program: AppStream metadata, a manual page,
# icons in every usual size, and the Debian change log and copyright file.
# The texts take their names and addresses from settings.cmake; the releases
# come from releases.json.
include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)

set(RP_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RP_PACKAGING_OUT})

function(rp_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Words of `text` as lines of at most `width` characters, each after `first`
# (the first line) or `rest` (the others).
function(rp_wrap text width first rest out)
  string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
  set(result "")
  set(line "")
  foreach(word IN LISTS words)
    if(line STREQUAL "")
      set(line "${word}")
    else()
      string(LENGTH "${line} ${word}" length)
      if(length GREATER width)
        string(APPEND result "${line}\n")
        set(line "${word}")
      else()
        string(APPEND line " ${word}")
      endif()
    endif()
  endforeach()
  string(APPEND result "${line}")
  string(REPLACE "\n" "\n${rest}" result "${result}")
  set(${out} "${first}${result}" PARENT_SCOPE)
endfunction()

# Releases, newest first: the AppStream <release> elements and the change log.
set(releases_file ${CMAKE_CURRENT_LIST_DIR}/releases.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${releases_file})
file(READ ${releases_file} releases_json)
string(JSON release_count LENGTH "${releases_json}" releases)
if(release_count EQUAL 0)
  message(FATAL_ERROR "${releases_file}: no releases")
endif()
string(JSON newest GET "${releases_json}" releases 0 version)
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
          "${releases_file}: the newest release is ${newest}, the project's version is "
          "${PROJECT_VERSION}; add a release entry for ${PROJECT_VERSION}")
endif()
set(RP_METAINFO_RELEASES "")
set(changelog "")
math(EXPR last "${release_count} - 1")
foreach(i RANGE ${last})
  string(JSON version GET "${releases_json}" releases ${i} version)
  string(JSON date GET "${releases_json}" releases ${i} date)
  if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "${releases_file}: release ${version}: date \"${date}\" is not YYYY-MM-DD")
  endif()
  execute_process(COMMAND date -u -R -d "${date}" OUTPUT_VARIABLE rfc_date
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_status)
  if(NOT date_status EQUAL 0)
    message(FATAL_ERROR "${releases_file}: release ${version}: \"${date}\" is no date")
  endif()
  if(i EQUAL 0)
    set(RP_RELEASE_DATE ${date})
  endif()
  string(APPEND RP_METAINFO_RELEASES
         "    <release version=\"${version}\" date=\"${date}\">\n      <description>\n")
  string(APPEND changelog "rhythmpads (${version}) unstable; urgency=medium\n\n")
  string(JSON note_count LENGTH "${releases_json}" releases ${i} notes)
  math(EXPR last_note "${note_count} - 1")
  foreach(j RANGE ${last_note})
    string(JSON note GET "${releases_json}" releases ${i} notes ${j})
    rp_xml_escape("${note}" xml_note)
    string(APPEND RP_METAINFO_RELEASES "        <p>${xml_note}</p>\n")
    rp_wrap("${note}" 76 "  * " "    " wrapped)
    string(APPEND changelog "${wrapped}\n")
  endforeach()
  string(APPEND RP_METAINFO_RELEASES "      </description>\n    </release>")
  if(i LESS last)
    string(APPEND RP_METAINFO_RELEASES "\n")
  endif()
  string(APPEND changelog "\n -- ${RP_PACKAGE_MAINTAINER}  ${rfc_date}\n")
  if(i LESS last)
    string(APPEND changelog "\n")
  endif()
endforeach()
file(WRITE ${RP_PACKAGING_OUT}/changelog "${changelog}")

# Screenshots: the committed PNGs of docs/, with their pixel sizes read from
# the PNG header.
set(RP_METAINFO_SCREENSHOTS "")
set(kind default)
foreach(entry IN LISTS RP_SCREENSHOTS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 caption)
  set(png ${CMAKE_SOURCE_DIR}/docs/${file})
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "packaging/settings.cmake: screenshot ${file} is not in docs/")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png})
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  rp_xml_escape("${caption}" caption)
  if(NOT RP_METAINFO_SCREENSHOTS STREQUAL "")
    string(APPEND RP_METAINFO_SCREENSHOTS "\n")
  endif()
  string(APPEND RP_METAINFO_SCREENSHOTS
         "    <screenshot type=\"${kind}\">\n"
         "      <caption>${caption}</caption>\n"
         "      <image type=\"source\" width=\"${width}\" height=\"${height}\">"
         "${RP_SCREENSHOT_URL_BASE}/${file}</image>\n"
         "    </screenshot>")
  set(kind extra)
endforeach()

set(RP_APP_CATEGORIES_DESKTOP "${RP_APP_CATEGORIES};")
list(TRANSFORM RP_APP_CATEGORIES REPLACE "(.+)" "    <category>\\1</category>"
     OUTPUT_VARIABLE category_lines)
string(REPLACE ";" "\n" RP_METAINFO_CATEGORIES "${category_lines}")

set(RP_DESKTOP_FILE ${RP_PACKAGING_OUT}/rhythmpads.desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rhythmpads.desktop.in ${RP_DESKTOP_FILE} @ONLY)
set(RP_METAINFO_FILE ${RP_PACKAGING_OUT}/${RP_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${RP_METAINFO_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${RP_PACKAGING_OUT}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rhythmpads.6.in ${RP_PACKAGING_OUT}/rhythmpads.6 @ONLY)

# Debian wants manual pages and change logs compressed to the maximum, without
# a time stamp, so that the same input gives the same package.
set(compressed "")
foreach(file rhythmpads.6 changelog)
  add_custom_command(OUTPUT ${RP_PACKAGING_OUT}/${file}.gz
                     COMMAND sh -c "gzip -9n < '${file}' > '${file}.gz'"
                     DEPENDS ${RP_PACKAGING_OUT}/${file}
                     WORKING_DIRECTORY ${RP_PACKAGING_OUT}
                     VERBATIM)
  list(APPEND compressed ${RP_PACKAGING_OUT}/${file}.gz)
endforeach()

set(RP_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/rhythmpads.svg)
set(RP_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icons "")
foreach(size IN LISTS RP_ICON_SIZES)
  set(png ${RP_PACKAGING_OUT}/icons/${size}x${size}/rhythmpads.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${RP_PACKAGING_OUT}/icons/${size}x${size}
                     COMMAND icon_png ${RP_ICON_SVG} ${size} ${png}
                     DEPENDS icon_png ${RP_ICON_SVG}
                     VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop_metadata ALL DEPENDS ${compressed} ${icons})

install(FILES ${RP_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${RP_METAINFO_FILE} DESTINATION share/metainfo)
install(FILES ${RP_PACKAGING_OUT}/rhythmpads.6.gz DESTINATION share/man/man6)
install(FILES ${RP_PACKAGING_OUT}/changelog.gz ${RP_PACKAGING_OUT}/copyright
        DESTINATION share/doc/rhythmpads)
