# Runs a generator and compares what it writes with the file it made, byte
# for byte, so that a file kept in the repository stays what its source says.
#   cmake -DPYTHON=... -DGENERATOR=... -DEXPECTED=... -DWORK_DIR=... -P regenerate.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(generated "${WORK_DIR}/generated")
execute_process(COMMAND "${PYTHON}" "${GENERATOR}" OUTPUT_FILE "${generated}"
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed with status ${status}\n${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${generated}" "${EXPECTED}"
  RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND cmp "${EXPECTED}" "${generated}" OUTPUT_VARIABLE difference
    ERROR_VARIABLE difference)
  message(FATAL_ERROR "${EXPECTED} is not what ${GENERATOR} writes (${difference}); "
    "regenerate it: python3 ${GENERATOR} > ${EXPECTED}")
endif()
