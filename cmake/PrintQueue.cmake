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

install(TARGETS quillet-escp RUNTIME DESTINATION ${QUILLET_CUPS_FILTER_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
install(FILES ${QUILLET_PPD_FILES} DESTINATION ${QUILLET_CUPS_PPD_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cups/quillet.types DESTINATION ${QUILLET_CUPS_MIME_DIR})
