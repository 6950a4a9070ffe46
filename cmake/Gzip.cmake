# tamberlo_gzip(SOURCE OUTPUT): a build rule that compresses SOURCE into
# OUTPUT with gzip -9n. Without -n gzip stores the source's name and time,
# and the same page would give different bytes from one checkout to the next.
# The rule makes OUTPUT's folder itself: Ninja would, the Makefile generator does not.
function(tamberlo_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
