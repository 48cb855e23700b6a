# Installation and the Debian package: the program, its two tools, a desktop entry and the
# icons in their usual places. The resources (menus, dialogs, help) are compiled into the
# program, so it needs no data directory of its own.
# The Debian name of the package, in lower case, names its documentation folder.
set(CMAKE_INSTALL_DOCDIR "share/doc/velmora")
include(GNUInstallDirs)

install(TARGETS velmora velmora-tool velmora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# velmora-tool loads it from ../lib/velmora for the commands that draw.
install(TARGETS velmora-tool-draw LIBRARY DESTINATION lib/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The desktop icon in every hicolor size drawn by packaging/make-icons.
file(GLOB VELMORA_ICON_FILES ${PROJECT_SOURCE_DIR}/packaging/icons/*x*.png)
foreach(icon IN LISTS VELMORA_ICON_FILES)
    get_filename_component(size ${icon} NAME_WE)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
            RENAME velmora.png)
endforeach()
# The program shows its help from its own resources; the same pages, with their pictures, are
# installed to be read in a browser too.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/help)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package built from this build folder and checked without installing it: its files, its
# Depends field, and the unpacked program and tools starting. The sanitizer build's binaries
# are not the ones a package carries: there the test is listed too, so that both builds list
# the same tests, and says it is skipped and why.
if(NOT VELMORA_SANITIZE)
    add_test(NAME Package.FilesDependsAndStart
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package ${PROJECT_BINARY_DIR})
    set_tests_properties(Package.FilesDependsAndStart PROPERTIES TIMEOUT 180)
else()
    add_test(NAME Package.FilesDependsAndStart
             COMMAND sh -c "echo 'skipped: the sanitizer build is not what a package carries'; exit 77")
    set_tests_properties(Package.FilesDependsAndStart PROPERTIES SKIP_RETURN_CODE 77)
endif()
