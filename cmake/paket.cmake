# Debian package: cpack -G DEB in a Release tree (see package.sh).
# Also installs the AppStream metainfo, the manual page and the files Debian
# expects under share/doc; they do no harm in a plain `cmake --install`.

set(varnoth_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varnoth)

# Software centres find the program through its metainfo (id linked to varnoth.desktop).
install(FILES dist/de.varnoth.Varnoth.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/copyright DESTINATION ${varnoth_doc_dir})

# Manual page and changelog go in gzip'ed without a timestamp, as Debian wants,
# so that two builds of one version give the same bytes.
set(varnoth_paket_dir ${CMAKE_CURRENT_BINARY_DIR}/paket_dateien)
file(MAKE_DIRECTORY ${varnoth_paket_dir})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP varnoth_datum "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  # The date of the last commit, not of the build, when git can tell.
  execute_process(COMMAND git -C ${CMAKE_CURRENT_SOURCE_DIR} log -1 --format=%cD
                  OUTPUT_VARIABLE varnoth_datum OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE varnoth_git)
  if(NOT varnoth_git EQUAL 0 OR varnoth_datum STREQUAL "")
    string(TIMESTAMP varnoth_datum "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
endif()
# .example is a reserved domain (lintian rejects .local); set a real address here
# or with -DVARNOTH_MAINTAINER=... before publishing the package.
set(VARNOTH_MAINTAINER "Varnoth Dev <dev@varnoth.example>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(varnoth_maintainer ${VARNOTH_MAINTAINER})
file(WRITE ${varnoth_paket_dir}/changelog
"varnoth (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${varnoth_maintainer}  ${varnoth_datum}
")
configure_file(dist/varnoth.1 ${varnoth_paket_dir}/varnoth.1 COPYONLY)
foreach(datei changelog varnoth.1)
  execute_process(COMMAND gzip -9nf ${datei} WORKING_DIRECTORY ${varnoth_paket_dir}
                  RESULT_VARIABLE varnoth_gzip)
  if(NOT varnoth_gzip EQUAL 0)
    message(FATAL_ERROR "gzip ${datei} failed")
  endif()
endforeach()
install(FILES ${varnoth_paket_dir}/varnoth.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A version without a Debian revision makes a native package: its changelog is changelog.gz.
install(FILES ${varnoth_paket_dir}/changelog.gz DESTINATION ${varnoth_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnoth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnoth Dev")
set(CPACK_PACKAGE_CONTACT ${varnoth_maintainer})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${varnoth_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the binary links, via dpkg-shlibdeps, plus
# Qt's German translations: the interface is German, Qt's own texts included.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# Without the Wayland plugin Qt falls back to XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"draws the orbit of a two-dimensional map as coloured points
Varnoth iterates the map
 X' = F1 + F2*Y + F3*|X| + F4*(X^2+F5) + sign(X)*F6*sqrt|F7*X+F8|
 Y' = F9 + F10*X
and draws the orbit as coloured points on a square canvas, each batch in
a new random colour. Coefficients, start point, colour index and zoom are
typed in or taken from one of five presets; dragging a rectangle zooms in.
The canvas can be saved as a BMP image. The user interface is in German.")
include(CPack)
