# A playoff document of SIZE_MB megabytes, made here (never committed), served for every round by the embedded
# backend while velto plays oversized/standings_bracket.yaml with its address space capped at LIMIT_KB: the
# client must refuse the document as a failure rather than take the app down reading it.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/override/scripts")

# Valid JSON all the way, so only its size can make it fail.
set(game [=[{"homeTeam":"Laguna Heat","awayTeam":"Manila Thunder","homeCode":"LAG","awayCode":"MNL","homeScore":2,"awayScore":0,"homeImage":"","awayImage":"","status":"LAG WINS SERIES 2-0"},]=])
string(LENGTH "${game}" game_bytes)
math(EXPR count "${SIZE_MB} * 1048576 / ${game_bytes} + 1")
string(REPEAT "${game}" ${count} games)
set(document "${OUT}/override/scripts/post_playoffs.php")
file(WRITE "${document}" "[${games}")
file(APPEND "${document}" [=[{"homeTeam":"","awayTeam":"","homeCode":"","awayCode":"","homeScore":0,"awayScore":0,"homeImage":"","awayImage":"","status":""}]]=])
unset(games)
file(SIZE "${document}" bytes)
message("oversized playoff document: ${bytes} bytes")

execute_process(COMMAND sh -c "ulimit -v ${LIMIT_KB} && exec \"$0\" \"$@\"" "${VELTO}" --headless --flow "${FLOW}"
                        --out "${OUT}/run" --backend-override "${OUT}/override"
                        --set Permission.POST_NOTIFICATIONS=granted
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output)
string(REGEX REPLACE "(^|\n)I devserver: [^\n]*" "" errors "${errors}")
message("${output}${errors}")
file(REMOVE "${document}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velto did not finish the flow under a ${LIMIT_KB} KB address space (exit ${status})")
endif()
