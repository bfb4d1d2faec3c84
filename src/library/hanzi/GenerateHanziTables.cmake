# Build step: unpacks the Unihan files (Debian ships them bzip2-compressed)
# into the build tree and runs the generator over them.
# Inputs: BZIP2, READINGS, VARIANTS, GENERATOR, WORK, OUT.
foreach(input READINGS VARIANTS)
  get_filename_component(name "${${input}}" NAME)
  string(REGEX REPLACE "\\.bz2$" "" plain "${name}")
  set(${input}_TEXT "${WORK}/${plain}")
  if(name MATCHES "\\.bz2$")
    execute_process(COMMAND "${BZIP2}" -dc "${${input}}"
                    OUTPUT_FILE "${${input}_TEXT}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot unpack ${${input}}")
    endif()
  else()
    configure_file("${${input}}" "${${input}_TEXT}" COPYONLY)
  endif()
endforeach()
execute_process(COMMAND "${GENERATOR}" "${READINGS_TEXT}" "${VARIANTS_TEXT}" "${OUT}.tmp"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generating the Chinese search tables failed")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
file(REMOVE "${READINGS_TEXT}" "${VARIANTS_TEXT}")
