# The print queue: the filter, the PPD files made from one template (one
# a printer family), and the file type of ready printer data. The print
# system looks for them in its own folders, whatever the prefix: they go
# there (under DESTDIR) by `cmake --install` and into the Debian package.
set(QUILLET_CUPS_FILTER_DIR /usr/lib/cups/filter CACHE PATH "The print system's filter folder")
set(QUILLET_CUPS_PPD_DIR /usr/share/ppd/quillet CACHE PATH "Where the queue's PPD files go")
set(QUILLET_CUPS_MIME_DIR /usr/share/cups/mime CACHE PATH "The print system's file types folder")

# name, PC file name, maker, product, model, family, the printers it serves
set(QUILLET_PPDS
    "quillet-epson9|QEPSON9.PPD|Epson|9-pin dot matrix|Epson 9-pin|epson|9-pin dot-matrix printers of the ESC/P family"
    "quillet-toshiba|QTOSHIBA.PPD|Toshiba|dot matrix|Toshiba|toshiba|Toshiba dot-matrix printers")
set(QUILLET_PPD_FILES)
foreach(entry ${QUILLET_PPDS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 QUILLET_PPD_NAME)
  list(GET fields 1 QUILLET_PPD_PCFILE)
  list(GET fields 2 QUILLET_PPD_MAKER)
  list(GET fields 3 QUILLET_PPD_PRODUCT)
  list(GET fields 4 QUILLET_PPD_MODEL)
  list(GET fields 5 QUILLET_PPD_FAMILY)
  list(GET fields 6 QUILLET_PPD_PRINTERS)
  set(out ${CMAKE_BINARY_DIR}/ppd/${QUILLET_PPD_NAME}.ppd)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/cups/quillet.ppd.in ${out} @ONLY)
  list(APPEND QUILLET_PPD_FILES ${out})
endforeach()

# They go in as root, or staged below DESTDIR (the package's build); an
# install into a prefix of a user's own leaves them out, with a line saying so.
install(CODE "
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\" OR uid STREQUAL \"0\")
    file(INSTALL DESTINATION \"${QUILLET_CUPS_FILTER_DIR}\" TYPE PROGRAM
         FILES \"$<TARGET_FILE:quillet-escp>\")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}${QUILLET_CUPS_FILTER_DIR}/quillet-escp\")
    endif()
    file(INSTALL DESTINATION \"${QUILLET_CUPS_PPD_DIR}\" TYPE FILE FILES ${QUILLET_PPD_FILES})
    file(INSTALL DESTINATION \"${QUILLET_CUPS_MIME_DIR}\" TYPE FILE
         FILES \"${CMAKE_SOURCE_DIR}/packaging/cups/quillet.types\")
  else()
    message(STATUS \"The print queue's filter and PPD files go to the print system's folders as root only: left out\")
  endif()
")
