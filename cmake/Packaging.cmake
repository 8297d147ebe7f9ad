# What `cmake --install` puts where, and the Debian package made from it by
# CPack. Included last, once every program target exists.
include(GNUInstallDirs)

# Debian wants 0755 directories whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each program and its manual page; a program left out of this build (none
# today) takes its page with it.
set(QUILLET_PROGRAMS quillet)
foreach(program quillet-print quillet-preview)
  if(TARGET ${program})
    list(APPEND QUILLET_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${QUILLET_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog go in compressed, as Debian has them.
set(compressed)
foreach(program ${QUILLET_PROGRAMS})
  set(out ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/man/${program}.1 > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${program}.1 VERBATIM)
  list(APPEND compressed ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
# The installed README is for users: what README.md keeps between
# "<!-- source only" and "<!-- end of source only -->" (building from the
# source, the tests, the code's layout) is left out. The pictures it shows
# go in beside it.
set(user_readme ${CMAKE_BINARY_DIR}/README.md)
add_custom_command(OUTPUT ${user_readme}
  COMMAND sed "/^<!-- source only/,/^<!-- end of source only -->/d" ${CMAKE_SOURCE_DIR}/README.md > ${user_readme}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md VERBATIM)
add_custom_target(quillet_docs ALL DEPENDS ${compressed} ${changelog} ${user_readme})

# The licence goes in as Debian's copyright file.
install(FILES ${user_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/preview-numbered.png docs/preview-mashed.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillet! developers <quillet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print text files on a dot-matrix printer from a text dialogue")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillet! prints plain text files on a dot-matrix printer, or into a capture
file, from a full-screen dialogue in the terminal. A pop-up directory
browser picks the file; files that are not plain text are refused; the
program reports the line count and the widest line, then asks for the tab
size, a left margin, two-column mashed printing and page numbers. It
prints with a progress bar and printer-status prompts, stacks two files
into one job, and switches the printer's pitch and quality from a menu.
quillet-print prints the same pages from scripts, pipes and the command
line, and a print queue's filter with its PPD files prints them for every
program that prints through the print system.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The print system's client library is loaded when a network printer is
# named, so the library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2t64 | libcups2")
# The print queue's filter and PPD files serve a print server, if there is one.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

if(QUILLET_TESTS)
  add_test(NAME packaging_man_pages
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/test_man_pages.sh ${CMAKE_SOURCE_DIR}/man)
  add_test(NAME packaging_install
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/test_install.sh ${CMAKE_BINARY_DIR}
                   ${QUILLET_PROGRAMS})
  set_tests_properties(packaging_man_pages packaging_install PROPERTIES LABELS packaging)
endif()
