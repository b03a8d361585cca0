# The Debian package (cpack -G DEB in the build folder): the program, its web-view module, the
# maintainers' and the publisher's tools, the menu entry, icons, AppStream metainfo, manual pages,
# and the copyright and changelog files Debian's policy asks for. The dependencies come from the
# binaries (dpkg-shlibdeps, from dpkg-dev).
if(WIN32 OR NOT TELVIX_BUILD_QT)
  return()
endif()

# The release date for the metainfo and the changelog: the build's version date (MM/DD/YYYY).
string(REGEX REPLACE "^([0-9]+)/([0-9]+)/([0-9]+)$" "\\3-\\1-\\2" TELVIX_RELEASE_DATE
       "${TELVIX_BUILD_VERSION_DATE}")
execute_process(COMMAND date -u -R -d "${TELVIX_RELEASE_DATE}"
                OUTPUT_VARIABLE TELVIX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(TELVIX_PACKAGE_MAINTAINER "The Telvix maintainers <maintainers@telvix.example>")

set(package_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/example.telvix.telvix.metainfo.xml.in
               ${package_dir}/example.telvix.telvix.metainfo.xml @ONLY)
# The package is native (no Debian revision), so its changelog is "changelog".
file(WRITE ${package_dir}/changelog
     "telvix (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${TELVIX_PACKAGE_MAINTAINER}  ${TELVIX_RELEASE_DATE_RFC2822}\n")

# Manual pages and the changelog gzip-compressed as Debian wants them: best compression, no name
# or time stamp inside.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/packaging/man/telvix.1
                        ${PROJECT_SOURCE_DIR}/packaging/man/telvix-catalogue.1
                        ${PROJECT_SOURCE_DIR}/packaging/man/telvix-sign.1
                        ${package_dir}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${package_dir}/${name}.gz
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${package_dir}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${package_dir}/${name}.gz)
endforeach()
add_custom_target(telvix_package_files ALL DEPENDS ${compressed})

install(FILES ${package_dir}/telvix.1.gz ${package_dir}/telvix-catalogue.1.gz
              ${package_dir}/telvix-sign.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_dir}/example.telvix.telvix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/telvix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvix)
set(CPACK_PACKAGE_VENDOR "The Telvix maintainers")
set(CPACK_PACKAGE_CONTACT "${TELVIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TELVIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TELVIX_HOME_HOST}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "launcher bar for Internet television and radio
A small borderless bar at the top edge of the screen whose labels open
menus of television and radio stations, programme guides and links.
Choosing a station hands its address to the media player, and a link
opens in the web browser. The interface is in Chinese.

Also contains telvix-catalogue, which checks the station catalogue and
fills it from playlists or an Internet-radio directory, and telvix-sign,
which signs the program's upgrades.")
# Folders in the package are 0755 whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
