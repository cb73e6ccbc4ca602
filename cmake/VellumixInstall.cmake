# The install (`cmake --install BUILD --prefix PREFIX`, folders after GNUInstallDirs) and the
# Debian package that scripts/package makes from it with CPack.
include(GNUInstallDirs)
find_package(PkgConfig REQUIRED)

set(VELLUMIX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vellumix)
set(VELLUMIX_PRIVATE_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/vellumix)
# The installed program finds its files from its own folder, so any prefix works.
file(RELATIVE_PATH data_from_executable /${CMAKE_INSTALL_BINDIR} /${VELLUMIX_DATA_DIR})
file(RELATIVE_PATH libraries_from_executable /${CMAKE_INSTALL_BINDIR} /${VELLUMIX_PRIVATE_LIBRARY_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/services/ProgramFiles.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR}/src/services PROPERTIES COMPILE_DEFINITIONS
  "VELLUMIX_DATA_FROM_EXECUTABLE=\"${data_from_executable}\";VELLUMIX_LIBRARIES_FROM_EXECUTABLE=\"${libraries_from_executable}\"")

# The viewers' plug-in folders, asked of gdk-pixbuf and Qt and kept relative to their
# prefix, so that the install prefix takes their place.
pkg_get_variable(pixbuf_prefix gdk-pixbuf-2.0 prefix)
pkg_get_variable(pixbuf_module_dir gdk-pixbuf-2.0 gdk_pixbuf_moduledir)
file(RELATIVE_PATH VELLUMIX_PIXBUF_LOADER_DIR ${pixbuf_prefix} ${pixbuf_module_dir})
if(TARGET Qt6::qtpaths)
  get_target_property(qtpaths Qt6::qtpaths IMPORTED_LOCATION)
else()
  find_program(qtpaths NAMES qtpaths6 qtpaths REQUIRED)
endif()
execute_process(COMMAND ${qtpaths} --query QT_INSTALL_PREFIX OUTPUT_VARIABLE qt_prefix
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${qtpaths} --query QT_INSTALL_PLUGINS OUTPUT_VARIABLE qt_plugins
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(RELATIVE_PATH VELLUMIX_QT_PLUGIN_DIR ${qt_prefix} ${qt_plugins})

install(TARGETS vellumix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Glyphport LIBRARY DESTINATION ${VELLUMIX_PRIVATE_LIBRARY_DIR})
install(TARGETS pixbufloader-vlm LIBRARY DESTINATION ${VELLUMIX_PIXBUF_LOADER_DIR})
install(TARGETS qvlm LIBRARY DESTINATION ${VELLUMIX_QT_PLUGIN_DIR}/imageformats)

# The string listing and the language modules the build writes beside the program.
set(program_dir ${CMAKE_BINARY_DIR}/src/app)
set(language_files ${program_dir}/vellumix.drc)
file(GLOB translations CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/*.lrs.txt)
foreach(translation IN LISTS translations)
  get_filename_component(name ${translation} NAME)
  string(REGEX REPLACE "\\.txt$" "" module ${name})
  list(APPEND language_files ${program_dir}/${module})
endforeach()
install(FILES ${language_files} DESTINATION ${VELLUMIX_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide DESTINATION ${VELLUMIX_DATA_DIR})

# Icons, menu entry, thumbnailer and MIME packages, as --install-desktop writes them.
install(DIRECTORY ${VELLUMIX_DESKTOP_FILES}/ DESTINATION ${CMAKE_INSTALL_DATADIR})

# What Debian asks of every package: the copyright, the changelog and the manual page,
# the last two compressed as its tools compress them.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${packaging_out}/changelog.gz ${packaging_out}/vellumix.1.gz
  COMMAND gzip -9nc ${packaging_out}/changelog > ${packaging_out}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/vellumix.1 > ${packaging_out}/vellumix.1.gz
  DEPENDS ${packaging_out}/changelog ${CMAKE_SOURCE_DIR}/packaging/vellumix.1)
add_custom_target(vellumix_packaging ALL DEPENDS ${packaging_out}/changelog.gz ${packaging_out}/vellumix.1.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${packaging_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vellumix)
install(FILES ${packaging_out}/vellumix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(VELLUMIX_TESTS)
  pkg_get_variable(pixbuf_query_loaders gdk-pixbuf-2.0 gdk_pixbuf_query_loaders)
  add_test(NAME Install.IntoAnEmptyPrefix
    COMMAND ${CMAKE_COMMAND} -E env ${VELLUMIX_UNINSTRUMENTED_HOST_ENV} ${CMAKE_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR}
      ${CMAKE_SOURCE_DIR}/tests/data/install/files.txt ${CMAKE_INSTALL_LIBDIR} ${VELLUMIX_PIXBUF_LOADER_DIR}
      ${VELLUMIX_QT_PLUGIN_DIR} ${pixbuf_query_loaders} ${CMAKE_BINARY_DIR}/tests/plugin/fixtures/sample.vlm)
  set_tests_properties(Install.IntoAnEmptyPrefix PROPERTIES FIXTURES_REQUIRED GlyphportFiles
    ENVIRONMENT "VELLUMIX_DPI=96" TIMEOUT 300)
endif()

# The Debian package (scripts/package): dependencies worked out from the binaries; the
# caches of gdk-pixbuf loaders, MIME types, icons and menu entries are refreshed by the
# file triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumix)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vellumix maintainers <vellumix@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vector diagram editor with image-viewer plug-ins")
# CPack puts the summary first and turns the blank line into a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vellumix draws diagrams of text boxes, shapes, flowchart symbols, glued
right-angle connectors, curves, polygons, groups and pictures on pages with
layers, and exports pages as pictures, PDF and SVG.

The package also lets image viewers and file managers show diagram files:
a gdk-pixbuf loader (Eye of GNOME, gThumb, Ristretto, GTK previews), a Qt
image plug-in (Qt 6 programs, KDE thumbnails) and a thumbnailer.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vellumix.quorvane.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library link names them: the offscreen platform of the
# headless modes and plug-ins, and the fonts Arial and Courier New resolve to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary, xdg-utils, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
