# The desktop integration and the Debian package (cpack -G DEB; scripts/package.sh runs it).
set(pkg ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${pkg}/org.ketra.Ketra.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/org.ketra.Ketra.metainfo.xml @ONLY)
foreach(page ketra ketra-cli)
    configure_file(${pkg}/man/${page}.1 ${CMAKE_BINARY_DIR}/packaging/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
        COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/packaging/${page}.1 > ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/${page}.1 VERBATIM)
    list(APPEND ketra_man_pages ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
endforeach()
string(TIMESTAMP ketra_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
     "ketra (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- Ketra developers <ketra-dev@ketra.org>  ${ketra_changelog_date}\n")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(ketra_packaging_files ALL DEPENDS ${ketra_man_pages} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${pkg}/org.ketra.Ketra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.ketra.Ketra.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/icons/ketra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${pkg}/icons/${size}x${size}/ketra.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ketra_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pkg}/completion/ketra-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${pkg}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ketra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ketra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ketra developers <ketra-dev@ketra.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workstation of a voltammetric analyser")
set(CPACK_PACKAGE_DESCRIPTION
    "Records voltammograms from the analyser over a serial line, keeps them in\n"
    "measurement protocols, finds each element's peak, computes concentrations\n"
    "by the method of standard additions, keeps a library of analysis methods\n"
    "and prints reports. A built-in analyser simulator and the command-line\n"
    "tool ketra-cli are included.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binaries (dpkg-shlibs), never a hand-made list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# What the binaries load at run time and so cannot be computed from them: Qt's platform plug-ins
# (the windows need xcb or wayland), the SQLite driver of Qt SQL (the results archive in the
# workspace) and Qt's own Russian texts (without them file and print dialogs and standard buttons
# speak English); recommended, a font with Cyrillic letters and the PostgreSQL driver (a lab's
# shared archive).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
