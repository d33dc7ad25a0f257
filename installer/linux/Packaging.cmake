# The Linux side of the distribution: what `cmake --install` puts under a prefix, and the Debian
# package `cpack -G DEB` makes of it.
#
# The programs and the help file live together in lib/sumora, where each finds the other files
# beside itself (the help file beside the calculator, the list beside the installer, so that
# the installer can install from there too); bin holds links to them. The installer is
# `sumora-install` there: `install` names a standard command.
include(GNUInstallDirs)
set(SUMORA_PRIVATE_DIR lib/sumora)

install(PROGRAMS $<TARGET_FILE:sumora> DESTINATION ${SUMORA_PRIVATE_DIR})
install(PROGRAMS $<TARGET_FILE:install_program> DESTINATION ${SUMORA_PRIVATE_DIR} RENAME install)
install(FILES ${CMAKE_SOURCE_DIR}/calculator/help/sumora.hlp ${CMAKE_CURRENT_SOURCE_DIR}/diskette/PACKING.LST
        DESTINATION ${SUMORA_PRIVATE_DIR})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/links)
file(CREATE_LINK ../${SUMORA_PRIVATE_DIR}/sumora ${CMAKE_CURRENT_BINARY_DIR}/links/sumora SYMBOLIC)
file(CREATE_LINK ../${SUMORA_PRIVATE_DIR}/install ${CMAKE_CURRENT_BINARY_DIR}/links/sumora-install SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/links/sumora ${CMAKE_CURRENT_BINARY_DIR}/links/sumora-install
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# The icon of the desktop entry is the calculator's own drawing.
add_executable(icon_export linux/IconExport.cpp ${CMAKE_SOURCE_DIR}/calculator/resources/AppIcon.cpp
                           ${CMAKE_SOURCE_DIR}/framework/IconPixels.cpp)
target_include_directories(icon_export PRIVATE ${SUMORA_MODULE_INCLUDE_ROOT}/product ${CMAKE_SOURCE_DIR}/platform/api)
target_link_libraries(icon_export PRIVATE PkgConfig::CAIRO)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sumora.png ${CMAKE_CURRENT_BINARY_DIR}/sumora.svg
                   COMMAND icon_export ${CMAKE_CURRENT_BINARY_DIR}/sumora.png ${CMAKE_CURRENT_BINARY_DIR}/sumora.svg
                   DEPENDS icon_export
                   COMMENT "Drawing the desktop icon")
add_custom_target(desktop_icon ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/sumora.png ${CMAKE_CURRENT_BINARY_DIR}/sumora.svg)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sumora.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sumora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES linux/sumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME sumora)
set(CPACK_PACKAGE_VERSION 2.1)
set(CPACK_PACKAGE_VENDOR "Maevo")
set(CPACK_PACKAGE_CONTACT "Sumora maintainers <maintainers@users.noreply.c-seed-1777cc61.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Maevo's Sumora, a calculator like a printing adding machine")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A desktop calculator with a paper tape: three input syntaxes (calculator, adding machine, RPN), "
       "finance, statistics and trigonometry, tapes saved, printed and pasted. With its installer, which "
       "also sets it up in a user's own drive folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The system font is drawn with these; the platform finds them through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
include(CPack)
