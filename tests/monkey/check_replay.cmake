# A random session replays: the same seed gives the same actions, so a reported fault can be run
# again with the command the report prints.
#   -DMONKEY=path -DSEED=N -DACTIONS=N
foreach(run 1 2)
    execute_process(COMMAND "${MONKEY}" --seed ${SEED} --actions ${ACTIONS} --verbose
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code STREQUAL "0")
        message(FATAL_ERROR "run ${run}: exit code ${code}:\n${out}${err}")
    endif()
    # The time each action took is the one thing allowed to differ.
    string(REGEX REPLACE "   \\[\\+[0-9]+ ms\\]" "" actions${run} "${out}")
endforeach()
if(NOT actions1 STREQUAL actions2)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replay-1.txt "${actions1}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/replay-2.txt "${actions2}")
    message(FATAL_ERROR "two sessions of seed ${SEED} differ: see replay-1.txt and replay-2.txt in ${CMAKE_CURRENT_BINARY_DIR}")
endif()
message(STATUS "seed ${SEED}: both runs took the same actions")
