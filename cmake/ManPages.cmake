# Every man/*.1 is a section 1 manual page, installed gzip-compressed. Pages
# are found by name, so a new program's page needs no build edit.
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

file(GLOB TAMBERLO_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(_compressed_pages)
foreach(page ${TAMBERLO_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/man/${name}.gz)
  tamberlo_gzip(${page} ${compressed})
  list(APPEND _compressed_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_compressed_pages})
install(FILES ${_compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
