# Installation: the program in a folder of its own, where it looks for
# ordem-producao.ini, sys.txt and banco.txt beside itself; those three are
# links into the configuration folder (/etc/ordem-producao for a /usr
# install), so that the settings are the administrator's files and outlive
# upgrades. A launcher on the PATH, the desktop entry, the icon, the manual
# page and the copyright notice complete it.
#
# The Debian package is built by scripts/package.sh, which configures an
# optimised tree with the prefix /usr and runs CPack.
include(GNUInstallDirs)
set(ORDEM_PROGRAM_DIR "lib/ordem-producao")
set(ORDEM_PROGRAM_FULL_DIR "${CMAKE_INSTALL_PREFIX}/${ORDEM_PROGRAM_DIR}")
# The folder of the installed settings follows the prefix at every configure
# (/usr gives /etc/ordem-producao), unless given with -DORDEM_CONFIG_DIR=.
if(NOT DEFINED ORDEM_CONFIG_DIR)
    set(ORDEM_CONFIG_DIR "${CMAKE_INSTALL_FULL_SYSCONFDIR}/ordem-producao")
endif()
set(ORDEM_CONFIG_GROUP "ordem-producao" CACHE STRING
    "Group that may read the installed settings file (it holds the database password)")
set(ORDEM_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/ordem-producao")

install(TARGETS ordem-producao RUNTIME DESTINATION ${ORDEM_PROGRAM_DIR})
if(WIN32)
    # Windows: the settings beside the program, as the suite keeps them.
    install(FILES config/ordem-producao.ini DESTINATION ${ORDEM_PROGRAM_DIR})
else()
    install(FILES config/ordem-producao.ini DESTINATION ${ORDEM_CONFIG_DIR})
    set(ordem_links_dir "${CMAKE_CURRENT_BINARY_DIR}/packaging/links")
    file(MAKE_DIRECTORY "${ordem_links_dir}")
    foreach(setting ordem-producao.ini sys.txt banco.txt)
        file(CREATE_LINK "${ORDEM_CONFIG_DIR}/${setting}" "${ordem_links_dir}/${setting}" SYMBOLIC)
        install(FILES "${ordem_links_dir}/${setting}" DESTINATION ${ORDEM_PROGRAM_DIR})
    endforeach()
endif()
install(PROGRAMS packaging/ordem-producao.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ordem-producao)
install(FILES packaging/ordem-producao.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/ordem-producao.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES packaging/debian/copyright DESTINATION ${ORDEM_DOC_DIR})

# Debian wants the manual page and the changelog compressed with gzip -9n
# (no name, no time stamp: the same bytes at every build).
find_program(ORDEM_GZIP gzip)
if(ORDEM_GZIP)
    set(ordem_gz_dir "${CMAKE_CURRENT_BINARY_DIR}/packaging/gz")
    file(MAKE_DIRECTORY "${ordem_gz_dir}")
    configure_file(packaging/debian/changelog.in "${ordem_gz_dir}/changelog" @ONLY)
    configure_file(packaging/ordem-producao.1.in "${ordem_gz_dir}/ordem-producao.1" @ONLY)
    foreach(page changelog ordem-producao.1)
        execute_process(COMMAND "${ORDEM_GZIP}" -9 -n -f -k "${ordem_gz_dir}/${page}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    install(FILES "${ordem_gz_dir}/changelog.gz" DESTINATION ${ORDEM_DOC_DIR})
    install(FILES "${ordem_gz_dir}/ordem-producao.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME "ordem-producao")
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Suporte Orvane <suporte@orvane.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production orders: order items through the workshop's departments")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
The production-order module of a business suite for workshops whose
customer orders are made item by item in a series of departments, some in
house and some at external workshops. At a station the operator scans an
item's bar code, confirms its weight, and the item is received in its
department or sent on to the next one; every visit is recorded with who
started and finished it, when, the weights and the time spent. A status
board shows the open items by department, and registers keep the external
workshops and the products with their composition.

The program keeps no data of its own: it works on the suite's shared
MySQL/MariaDB database, named in /etc/ordem-producao (sys.txt, banco.txt and
ordem-producao.ini; see ordem-producao(1)).]=])
# The package always lives under /usr; the settings folder follows the prefix
# the tree was configured with (scripts/package.sh: /usr, hence /etc).
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GENERATOR "DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
# The libraries come from dpkg-shlibdeps; adduser creates the group; Qt's
# Portuguese translations make the file dialogs speak Portuguese.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, qt6-translations-l10n")
set(ordem_control_dir "${CMAKE_CURRENT_BINARY_DIR}/packaging/control")
foreach(script conffiles preinst postinst postrm)
    configure_file(packaging/debian/${script}.in "${ordem_control_dir}/${script}" @ONLY)
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${ordem_control_dir}/${script}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
