# Runs "vesk replay" on a log and compares what it writes, byte for byte.
#   cmake -DVESK=... -DARGS="a|b|c" -DWORK_DIR=... [-DEXPECTED_OUT=FILE]
#         [-DEXPECTED_CAPTURE=FILE] [-DEXPECT_ERROR=TEXT] [-DINPUT=FILE] -P run_log.cmake
# INPUT is the standard input (for the log "-").
# ARGS may name "capture.txt", which then lies in WORK_DIR. With EXPECT_ERROR
# the run must fail with exit status 2, print TEXT and write nothing to
# standard output.
string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/stdout.bin")
if(NOT DEFINED INPUT)
  set(INPUT /dev/null)
endif()
execute_process(
  COMMAND "${VESK}" replay ${ARGS}
  WORKING_DIRECTORY "${WORK_DIR}"
  INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${output}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)

function(compare actual expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}" "${expected}"
    RESULT_VARIABLE different)
  if(different)
    execute_process(COMMAND cmp -l "${expected}" "${actual}" OUTPUT_VARIABLE difference
      ERROR_VARIABLE difference)
    message(FATAL_ERROR "${actual} differs from ${expected} (cmp -l):\n${difference}")
  endif()
endfunction()

if(DEFINED EXPECT_ERROR)
  string(STRIP "${errors}" errors)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "expected exit status 2, got ${status}\n${errors}")
  endif()
  file(SIZE "${output}" written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR "standard output holds ${written} bytes although the run failed")
  endif()
  if(NOT errors STREQUAL EXPECT_ERROR)
    message(FATAL_ERROR "expected the message\n  ${EXPECT_ERROR}\ngot\n  ${errors}")
  endif()
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "vesk replay failed with status ${status}\n${errors}")
endif()
compare("${output}" "${EXPECTED_OUT}")
if(DEFINED EXPECTED_CAPTURE)
  compare("${WORK_DIR}/capture.txt" "${EXPECTED_CAPTURE}")
endif()
