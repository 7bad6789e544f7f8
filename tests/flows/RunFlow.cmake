# Plays one flow from an empty output folder. With EXPECT_FAILURE the run must exit 1, print the message the
# flow's first line gives ("# expect: REGEX") and leave failure.png and failure.json behind.
# A comment line "# velto: ARGS" adds command-line arguments (another scene, say); "# expect-file: PATH" names a
# file the run must leave under OUT.
# The app asks for the notification permission at its first start; a flow of the app finds it granted unless
# its own arguments preset the answer (the platform demo scenes ask as they are).
file(REMOVE_RECURSE "${OUT}")
file(STRINGS "${FLOW}" arg_lines REGEX "^# velto: ")
set(extra_args)
foreach(line ${arg_lines})
  string(REGEX REPLACE "^# velto: " "" line "${line}")
  separate_arguments(line_args UNIX_COMMAND "${line}")
  list(APPEND extra_args ${line_args})
endforeach()
if(NOT extra_args MATCHES "Permission\\." AND NOT extra_args MATCHES "--scene")
  list(PREPEND extra_args --set Permission.POST_NOTIFICATIONS=granted)
endif()
execute_process(COMMAND "${VELTO}" --headless --flow "${FLOW}" --out "${OUT}" ${extra_args}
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
