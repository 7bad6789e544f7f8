# Plays one flow from an empty output folder. With EXPECT_FAILURE the run must exit 1, print the message the
# flow's first line gives ("# expect: REGEX") and leave failure.png and failure.json behind.
# "# expect-file: PATH" names a file the run must leave under OUT; "# expect-log: REGEX" a line the run's log
# (OUT/velto.log) must hold. velto itself reads the flow's "# velto: ARGS" lines and grants the notification
# permission unless they preset an answer (HostRuns::ForFlow), as a run by hand or of the whole folder does.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${VELTO}" --headless --flow "${FLOW}" --out "${OUT}"
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output)
message("${output}${errors}")
if(NOT EXPECT_FAILURE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the flow failed (exit ${status})")
  endif()
  # "# expect-file: PATH" (under the output folder): a file the run must have written, such as a saved picture.
  file(STRINGS "${FLOW}" file_lines REGEX "^# expect-file: ")
  foreach(line ${file_lines})
    string(REGEX REPLACE "^# expect-file: " "" expected_file "${line}")
    if(NOT EXISTS "${OUT}/${expected_file}")
      message(FATAL_ERROR "the flow wrote no ${expected_file}")
    endif()
  endforeach()
  # "# expect-log: REGEX": what the app did that the screen does not show (an app launched, a page opened).
  file(STRINGS "${FLOW}" log_lines REGEX "^# expect-log: ")
  if(log_lines)
    file(READ "${OUT}/velto.log" run_log)
  endif()
  foreach(line ${log_lines})
    string(REGEX REPLACE "^# expect-log: " "" expected_line "${line}")
    if(NOT run_log MATCHES "${expected_line}")
      message(FATAL_ERROR "the run's log holds no line matching ${expected_line}")
    endif()
  endforeach()
  return()
endif()

if(NOT status EQUAL 1)
  message(FATAL_ERROR "the flow should have failed with exit 1, got ${status}")
endif()
file(STRINGS "${FLOW}" first LIMIT_COUNT 1)
string(REGEX REPLACE "^# expect: " "" expected "${first}")
if(NOT errors MATCHES "${expected}")
  message(FATAL_ERROR "the failure message does not match: ${expected}")
endif()
foreach(file failure.png failure.json)
  if(NOT EXISTS "${OUT}/${file}")
    message(FATAL_ERROR "the failed run left no ${file}")
  endif()
endforeach()
