# Every man/*.1 is a section 1 manual page, installed gzip-compressed, and
# every man/ru/*.1 its Russian translation, which man shows in a Russian
# locale. Pages are found by name, so a new program's page needs no build edit.
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

set(_all_pages)
# language: "" for the English pages in man/, else the folder of man/ holding
# its translations.
function(tamberlo_man_pages language)
  set(folder man)
  set(destination ${CMAKE_INSTALL_MANDIR})
  if(language)
    set(folder man/${language})
    set(destination ${CMAKE_INSTALL_MANDIR}/${language})
  endif()
  file(GLOB pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.1)
  set(compressed_pages)
  foreach(page ${pages})
    get_filename_component(name ${page} NAME)
    set(compressed ${PROJECT_BINARY_DIR}/${folder}/${name}.gz)
    tamberlo_gzip(${page} ${compressed})
    list(APPEND compressed_pages ${compressed})
  endforeach()
  install(FILES ${compressed_pages} DESTINATION ${destination}/man1)
  set(_all_pages ${_all_pages} ${compressed_pages} PARENT_SCOPE)
endfunction()
tamberlo_man_pages("")
tamberlo_man_pages(ru)
add_custom_target(man_pages ALL DEPENDS ${_all_pages})
