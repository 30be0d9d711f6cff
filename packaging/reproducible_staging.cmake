# Run by CPack on its staging folder before it packs it: every file and folder takes the time of
# SOURCE_DATE_EPOCH, so that two builds of one commit pack the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
find_program(TINTFLUX_TOUCH touch REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path ${CPACK_TEMPORARY_DIRECTORY} ${staged})
  execute_process(COMMAND ${TINTFLUX_TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} ${path}
                  RESULT_VARIABLE touched)
  if(NOT touched EQUAL 0)
    message(FATAL_ERROR "cannot set the time of ${path}")
  endif()
endforeach()
