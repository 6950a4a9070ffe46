# tamberlo_gzip(SOURCE OUTPUT): a build rule that compresses SOURCE into
# OUTPUT with gzip -9n. Without -n gzip stores the source's name and time,
# and the same page would give different bytes from one checkout to the next.
function(tamberlo_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
