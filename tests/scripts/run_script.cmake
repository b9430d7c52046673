# Runs one session script through the vesk command and compares its trace
# with the expected one, byte for byte.
#   cmake -DVESK=... -DSCRIPT=... -DEXPECTED=... -DWORK_DIR=... -P run_script.cmake
# With -DEXPECT_ERROR=FILE instead of EXPECTED, the run must fail with exit
# status 2, write no trace, and print the message held in FILE.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(trace "${WORK_DIR}/trace.jsonl")
execute_process(
  COMMAND "${VESK}" replay --script "${SCRIPT}" --trace "${trace}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)

if(DEFINED EXPECT_ERROR)
  file(READ "${EXPECT_ERROR}" expected_message)
  string(STRIP "${expected_message}" expected_message)
  string(STRIP "${errors}" errors)
  # The message names the script as given; the expected text calls it SCRIPT.
  string(REPLACE "${SCRIPT}" "SCRIPT" errors "${errors}")
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "expected exit status 2, got ${status}\n${errors}")
  endif()
  if(EXISTS "${trace}")
    message(FATAL_ERROR "a trace was written although the script is invalid")
  endif()
  if(NOT errors STREQUAL expected_message)
    message(FATAL_ERROR "expected the message\n  ${expected_message}\ngot\n  ${errors}")
  endif()
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "vesk replay failed with status ${status}\n${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${trace}" "${EXPECTED}"
  RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND diff -u "${EXPECTED}" "${trace}" OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the trace differs from ${EXPECTED}:\n${difference}")
endif()
