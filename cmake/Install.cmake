# Installation and the Debian package: the program, its two tools, a desktop entry and the
# icons in their usual places. The resources and help pages are compiled into the program.
include(GNUInstallDirs)

install(TARGETS velmora velmora-tool velmora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(EXISTS ${PROJECT_SOURCE_DIR}/resources/icons/ICON_1.png)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ICON_1.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME velmora.png)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/help OPTIONAL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Amperometric detection in flow-injection analysis")
set(CPACK_PACKAGE_DESCRIPTION "Velmora holds the working electrode of a potentiostat at a \
potential, samples and averages the cell current, draws current against time live, finds \
the injection peaks and reports their time, height and area. It runs on a simulated \
flow-injection rig when no instrument is attached.")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the binaries link are found by dpkg-shlibdeps; the Qt platform
# plugins and the fonts are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
