# Debian package: package.sh installs a Release tree into a staging folder and
# builds the .deb with Debian's own tools (dpkg-shlibdeps, dpkg-gencontrol,
# dpkg-deb), which this file feeds with debian/control and debian/changelog.
# Also installs the AppStream metainfo, the manual page and the files Debian
# expects under share/doc; they do no harm in a plain `cmake --install`.

set(varnoth_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varnoth)

# Software centres find the program through its metainfo (id linked to varnoth.desktop).
install(FILES dist/de.varnoth.Varnoth.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/copyright DESTINATION ${varnoth_doc_dir})

# The package's files sit where Debian's tools look for them: debian/ beside
# the staging folder debian/varnoth that package.sh fills.
set(varnoth_paket_dir ${CMAKE_CURRENT_BINARY_DIR}/paket_dateien)
file(MAKE_DIRECTORY ${varnoth_paket_dir}/debian)

# The changelog carries the date of the last commit, never of the build, so
# two builds of one commit agree; package.sh sets SOURCE_DATE_EPOCH from it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CMAKE_CURRENT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE varnoth_epoche OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE varnoth_git)
  if(varnoth_git EQUAL 0 AND varnoth_epoche MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${varnoth_epoche})
    set(varnoth_epoche_gesetzt TRUE)
  endif()
endif()
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set; %a and %b are the
# C locale's names whatever the caller's locale.
string(TIMESTAMP varnoth_datum "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(varnoth_epoche_gesetzt)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# .example is a reserved domain (lintian rejects .local); set a real address here
# or with -DVARNOTH_MAINTAINER=... before publishing the package.
set(VARNOTH_MAINTAINER "Varnoth Dev <dev@varnoth.example>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(varnoth_maintainer ${VARNOTH_MAINTAINER})
file(WRITE ${varnoth_paket_dir}/debian/changelog
"varnoth (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${varnoth_maintainer}  ${varnoth_datum}
")
# Depends comes from the libraries the binaries link, via dpkg-shlibdeps, plus
# Qt's German translations: the interface is German, Qt's own texts included.
# Without the Wayland plugin Qt falls back to XWayland on a Wayland desktop.
# The program calls through one of Qt's platform headers (the Wayland
# display's handle, for the screen's logical size), whose layout Qt keeps
# only within one version: Debian names that version qt6-base-abi.
file(WRITE ${varnoth_paket_dir}/debian/control
"Source: varnoth
Section: math
Priority: optional
Maintainer: ${varnoth_maintainer}

Package: varnoth
Architecture: any
Depends: \${shlibs:Depends}, qt6-base-abi (= ${Qt6Gui_VERSION}), qt6-translations-l10n
Recommends: qt6-wayland
Description: draws the orbit of a two-dimensional map as coloured points
 Varnoth iterates the map
  X' = F1 + F2*Y + F3*|X| + F4*(X^2+F5) + sign(X)*F6*sqrt|F7*X+F8|
  Y' = F9 + F10*X
 and draws the orbit as coloured points on a square canvas, each batch in
 a new random colour. Coefficients, start point, colour index and zoom are
 typed in or taken from one of five presets; dragging a rectangle zooms in.
 The canvas can be saved as a BMP image. The user interface is in German.
")

# Manual page and changelog go in gzip'ed without name and timestamp (-n), as
# Debian wants, so that two builds of one version give the same bytes.
function(varnoth_gzip quelle ziel)
  execute_process(COMMAND gzip -9nc ${quelle} OUTPUT_FILE ${varnoth_paket_dir}/${ziel}
                  RESULT_VARIABLE varnoth_gzip)
  if(NOT varnoth_gzip EQUAL 0)
    message(FATAL_ERROR "gzip ${quelle} failed")
  endif()
endfunction()
varnoth_gzip(${CMAKE_CURRENT_SOURCE_DIR}/dist/varnoth.1 varnoth.1.gz)
varnoth_gzip(${varnoth_paket_dir}/debian/changelog changelog.gz)
# An edited manual page configures anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/dist/varnoth.1)
install(FILES ${varnoth_paket_dir}/varnoth.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A version without a Debian revision makes a native package: its changelog is changelog.gz.
install(FILES ${varnoth_paket_dir}/changelog.gz DESTINATION ${varnoth_doc_dir})
