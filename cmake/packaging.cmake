# The Debian package (`make package`, CPack's DEB generator): the executable with its icon beside
# it, a launcher on the PATH, a desktop entry, an icon in the hicolor theme and AppStream
# metadata, and the tests that check the entry, the metadata, the launcher and the unpacked
# program.
if(NOT TESSARY_BUILD_UI OR TESSARY_FUZZ)
    return()
endif()

# Where the project is published is not known to the sources, so these are set when the build
# is configured (cmake -DTESSARY_HOMEPAGE=...). Left empty, the fields they fill are left out of
# the package rather than filled with a made-up address.
set(TESSARY_HOMEPAGE "" CACHE STRING
    "The project's home page: the package's Homepage field and the AppStream homepage link")
set(TESSARY_SCREENSHOT_URL "" CACHE STRING
    "Where a published copy of docs/window.png lies: the AppStream screenshot")
set(TESSARY_MAINTAINER "" CACHE STRING
    "The package's maintainer, as \"Name <address>\"; empty: the project's name")
# The release date follows SOURCE_DATE_EPOCH when it is set, so that builds can be reproduced.
string(TIMESTAMP TESSARY_RELEASE_DATE "%Y-%m-%d" UTC)

# The AppStream elements of the links that are set, as lines of XML (an empty line if none).
function(tessary_xml_text value out)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
# Strings rather than a list: an escaped '&' holds a ';'.
set(TESSARY_METAINFO_LINKS "")
if(TESSARY_HOMEPAGE)
    tessary_xml_text("${TESSARY_HOMEPAGE}" homepage)
    string(APPEND TESSARY_METAINFO_LINKS "  <url type=\"homepage\">${homepage}</url>\n")
endif()
if(TESSARY_SCREENSHOT_URL)
    tessary_xml_text("${TESSARY_SCREENSHOT_URL}" screenshot)
    string(APPEND TESSARY_METAINFO_LINKS
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>The main window with a word list open</caption>\n"
           "      <image>${screenshot}</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
endif()
string(REGEX REPLACE "\n$" "" TESSARY_METAINFO_LINKS "${TESSARY_METAINFO_LINKS}")

set(TESSARY_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${TESSARY_PACKAGING_DIR}/org.tessary.TessaryAnalyzer.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/org.tessary.TessaryAnalyzer.metainfo.xml @ONLY)

# The program looks for Resources/file_explorer.png under its working directory, so the icon is
# installed beside the executable and the entry's Path= starts the program there. The entry is
# written at install time, so that it names the prefix actually installed to (/usr in the
# package).
include(GNUInstallDirs)
set(TESSARY_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tessary_analyzer)
install(TARGETS tessary_analyzer RUNTIME DESTINATION ${TESSARY_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/file_explorer.png
        DESTINATION ${TESSARY_INSTALL_DIR}/Resources)
install(CODE "
    set(TESSARY_INSTALL_DIR \"${TESSARY_INSTALL_DIR}\")
    configure_file(\"${TESSARY_PACKAGING_DIR}/tessary_analyzer.desktop.in\"
                   \"${PROJECT_BINARY_DIR}/packaging/tessary_analyzer.desktop\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/packaging/tessary_analyzer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# tessary-analyzer on the PATH: a script that starts the program in its folder as the entry
# does, finding that folder from its own place.
file(RELATIVE_PATH TESSARY_LAUNCHER_TO_PROGRAM /${CMAKE_INSTALL_BINDIR} /${TESSARY_INSTALL_DIR})
configure_file(${TESSARY_PACKAGING_DIR}/tessary-analyzer.in
               ${PROJECT_BINARY_DIR}/packaging/tessary-analyzer @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/tessary-analyzer
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TESSARY_PACKAGING_DIR}/tessary_analyzer.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_BINARY_DIR}/packaging/org.tessary.TessaryAnalyzer.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary-analyzer)
set(CPACK_PACKAGE_VENDOR "Tessary Analyzer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inspect and clean word lists")
# A Debian package must name a maintainer (CPack stops without one). Unless one is configured,
# the package names the project itself: a true name, where an invented address would mislead.
if(TESSARY_MAINTAINER)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARY_MAINTAINER}")
else()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_VENDOR}")
endif()
set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
# The Homepage field is optional: CPack leaves it out when this is empty.
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESSARY_HOMEPAGE}")
# Install to /usr under DESTDIR, so that the install prefix written into the desktop entry is
# /usr and not the folder in which CPack stages the files.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for Arial: the first face has its metrics. The second draws Chinese, Japanese
# and Korean words, which would otherwise show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Opens a comma-separated word list, cleans it and shows every word with its
length and count. Search, filter, sort, alter, edit and save the list.")
include(CPack)

# Tests: the package is built first (a fixture), then checked as installed.
add_test(NAME package.build
         COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target package)
set_tests_properties(package.build PROPERTIES FIXTURES_SETUP tessary_package RUN_SERIAL ON)
foreach(check desktop_entry metainfo unpacked_program launcher recommends)
    add_test(NAME package.${check}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh ${check}
                     ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_*.deb)
    set_tests_properties(package.${check} PROPERTIES FIXTURES_REQUIRED tessary_package)
endforeach()
add_test(NAME package.links
         COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh links
                 ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_*.deb
                 "${TESSARY_HOMEPAGE}" "${TESSARY_SCREENSHOT_URL}")
set_tests_properties(package.links PROPERTIES FIXTURES_REQUIRED tessary_package)
