# Installation as a desktop application: the program, its desktop entry, the hicolor icons, the
# AppStream metainfo, the manual page and the documentation folder, laid out by GNUInstallDirs under
# the prefix; `cmake --install` (and `make install`) honour DESTDIR. Included after the targets.
include(GNUInstallDirs)

# The names the desktop knows the program by: the desktop entry's and the icon's name, and the
# window class the layer gives every window (StartupWMClass must match it).
set(QUORBEL_APP_ID io.github.quorbel.Quorbel)
set(QUORBEL_WM_CLASS quorbel)
set(QUORBEL_EXECUTABLE quorbel)
set(QUORBEL_HOMEPAGE https://github.com/quorbel/quorbel)
set(QUORBEL_SCREENSHOT_URL https://raw.githubusercontent.com/quorbel/quorbel/main/data/screenshots)
target_compile_definitions(win32 PRIVATE QUORBEL_APP_ID="${QUORBEL_APP_ID}"
                                         QUORBEL_WM_CLASS="${QUORBEL_WM_CLASS}")

# The release's version and date come from the changelog's newest entry, which must be this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog QUORBEL_CHANGELOG)
list(GET QUORBEL_CHANGELOG 0 QUORBEL_CHANGELOG_HEAD)
if(NOT QUORBEL_CHANGELOG_HEAD MATCHES "^quorbel \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with \"${QUORBEL_CHANGELOG_HEAD}\": its newest "
                        "entry must be for version ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS QUORBEL_CHANGELOG)
    if(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        list(FIND month_names ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1")
        string(LENGTH "${CMAKE_MATCH_1}" day_digits)
        set(day ${CMAKE_MATCH_1})
        if(day_digits EQUAL 1)
            set(day 0${day})
        endif()
        if(month LESS 10)
            set(month 0${month})
        endif()
        set(QUORBEL_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
        break()
    endif()
endforeach()
if(NOT QUORBEL_RELEASE_DATE)
    message(FATAL_ERROR "packaging/changelog: the newest entry has no \" -- name <address>  date\" line")
endif()

# A PNG's width and height, from its IHDR chunk.
function(quorbel_png_size file out_width out_height)
    file(READ ${file} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    set(${out_width} ${width} PARENT_SCOPE)
    set(${out_height} ${height} PARENT_SCOPE)
endfunction()
set(QUORBEL_SHOTS ${CMAKE_SOURCE_DIR}/data/screenshots)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
             ${QUORBEL_SHOTS}/working.png ${QUORBEL_SHOTS}/random.png)
quorbel_png_size(${QUORBEL_SHOTS}/working.png QUORBEL_SHOT_WORKING_W QUORBEL_SHOT_WORKING_H)
quorbel_png_size(${QUORBEL_SHOTS}/random.png QUORBEL_SHOT_RANDOM_W QUORBEL_SHOT_RANDOM_H)

set(QUORBEL_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(QUORBEL_DESKTOP_DIR ${CMAKE_INSTALL_DATADIR}/applications)
set(QUORBEL_METAINFO_DIR ${CMAKE_INSTALL_DATADIR}/metainfo)
set(QUORBEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorbel)
set(QUORBEL_FULL_ICON_DIR ${CMAKE_INSTALL_FULL_DATADIR}/icons/hicolor)
set(QUORBEL_FULL_DESKTOP_FILE ${CMAKE_INSTALL_FULL_DATADIR}/applications/${QUORBEL_APP_ID}.desktop)
set(QUORBEL_FULL_METAINFO_FILE ${CMAKE_INSTALL_FULL_DATADIR}/metainfo/${QUORBEL_APP_ID}.metainfo.xml)

set(QUORBEL_DATA ${CMAKE_BINARY_DIR}/data)
configure_file(${CMAKE_SOURCE_DIR}/data/${QUORBEL_APP_ID}.desktop.in
               ${QUORBEL_DATA}/${QUORBEL_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/${QUORBEL_APP_ID}.metainfo.xml.in
               ${QUORBEL_DATA}/${QUORBEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/quorbel.1.in ${QUORBEL_DATA}/quorbel.1 @ONLY)

# Drawn and compressed at build time: the theme icons by the same code as res/quorbel.ico; the
# manual page and the changelog with gzip -9n, as Debian installs them (no name, no time stamp).
set(QUORBEL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QUORBEL_ICONS ${QUORBEL_DATA}/icons/scalable/apps/${QUORBEL_APP_ID}.svg)
foreach(size IN LISTS QUORBEL_ICON_SIZES)
    list(APPEND QUORBEL_ICONS ${QUORBEL_DATA}/icons/${size}x${size}/apps/${QUORBEL_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${QUORBEL_ICONS}
    COMMAND quorbel_make_icons --theme ${QUORBEL_DATA}/icons ${QUORBEL_APP_ID} ${QUORBEL_ICON_SIZES}
    DEPENDS quorbel_make_icons
    COMMENT "Drawing the theme icons"
    VERBATIM)
add_custom_command(
    OUTPUT ${QUORBEL_DATA}/quorbel.1.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${QUORBEL_DATA}/quorbel.1
            ${QUORBEL_DATA}/quorbel.1.gz
    DEPENDS ${QUORBEL_DATA}/quorbel.1
    VERBATIM)
add_custom_command(
    OUTPUT ${QUORBEL_DATA}/changelog.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${QUORBEL_DATA}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(quorbel_data ALL
    DEPENDS ${QUORBEL_ICONS} ${QUORBEL_DATA}/quorbel.1.gz ${QUORBEL_DATA}/changelog.gz)

install(TARGETS quorbel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUORBEL_DATA}/${QUORBEL_APP_ID}.desktop DESTINATION ${QUORBEL_DESKTOP_DIR})
install(FILES ${QUORBEL_DATA}/${QUORBEL_APP_ID}.metainfo.xml DESTINATION ${QUORBEL_METAINFO_DIR})
foreach(size IN LISTS QUORBEL_ICON_SIZES)
    install(FILES ${QUORBEL_DATA}/icons/${size}x${size}/apps/${QUORBEL_APP_ID}.png
            DESTINATION ${QUORBEL_ICON_DIR}/${size}x${size}/apps)
endforeach()
install(FILES ${QUORBEL_DATA}/icons/scalable/apps/${QUORBEL_APP_ID}.svg
        DESTINATION ${QUORBEL_ICON_DIR}/scalable/apps)
install(FILES ${QUORBEL_DATA}/quorbel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QUORBEL_DATA}/changelog.gz
        DESTINATION ${QUORBEL_DOC_DIR})

# Tests of what is installed, of starting it from its menu entry and of the command line, on the
# files this build made.
set(QUORBEL_INSTALL_TESTS ${CMAKE_SOURCE_DIR}/tests/install)
add_test(NAME install.files
         COMMAND ${QUORBEL_INSTALL_TESTS}/check_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                 ${QUORBEL_INSTALL_TESTS}/expected_files.txt ${QUORBEL_APP_ID})
add_test(NAME install.command_line
         COMMAND ${QUORBEL_INSTALL_TESTS}/check_command_line.sh $<TARGET_FILE:quorbel>
                 ${PROJECT_VERSION})
add_test(NAME install.launch
         COMMAND ${QUORBEL_INSTALL_TESTS}/check_launch.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                 ${QUORBEL_APP_ID})
set_tests_properties(install.files install.command_line install.launch PROPERTIES TIMEOUT 120)
# Each install writes the build folder's install_manifest.txt.
set_tests_properties(install.files install.launch PROPERTIES RESOURCE_LOCK quorbel_install)
