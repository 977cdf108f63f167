# The scenario runner's own tests (tests/runner): a passing run, runs that must fail with exit code 1
# and report the right line, files that must not parse (exit code 2), and the runner's extensions.
set(RUNNER_DIR ${CMAKE_CURRENT_SOURCE_DIR}/runner)
set(RUNNER_ENV "QT_QPA_PLATFORM=offscreen")

add_test(NAME runner.smoke COMMAND quorbel_scenario ${RUNNER_DIR}/smoke.scn)

# name, expected exit code, regular expression the output must match, extra runner options.
function(quorbel_runner_check name code pattern)
    list(JOIN ARGN " " options)
    add_test(NAME runner.${name}
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:quorbel_scenario> -DSCENARIO=${RUNNER_DIR}/${name}.scn
                     -DEXPECT_CODE=${code} -DEXPECT_OUTPUT=${pattern} "-DOPTIONS=${options}"
                     -P ${RUNNER_DIR}/check_run.cmake)
endfunction()

quorbel_runner_check(false_expectation 1
    "false_expectation.scn:4: expect text 1501 \"first number \\(9 bits\\)\"\n  expected: \"first number \\(9 bits\\)\"\n  found: +\"first number \\(8 bits\\)\"")
quorbel_runner_check(unseen_message_box 1 "unseen_message_box.scn:4: .*expected: no message box.*Number is")
quorbel_runner_check(absent_control 1 "absent_control.scn:2: click 9999.*no control 9999")
quorbel_runner_check(exit_while_running 1 "exit_while_running.scn:2: .*still runs")
quorbel_runner_check(wrong_exit_code 1 "wrong_exit_code.scn:3: expect exit 1.*found: +exit code 0")
quorbel_runner_check(missing_menu_item 1 "missing_menu_item.scn:2: .*the menu has \"Convert all hex\"")
quorbel_runner_check(parse_error_step 2 "parse_error_step.scn:4: unknown step \"frobnicate\"")
quorbel_runner_check(parse_error_string 2 "parse_error_string.scn:2: the string has no closing quote")
quorbel_runner_check(failed_start 0 "2 steps held" --hide-resource DIALOG:501)

# Pictures land relative to the current directory.
add_test(NAME runner.screenshot
         COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:quorbel_scenario> -DSCENARIO=${RUNNER_DIR}/screenshot.scn
                 -DEXPECT_CODE=0
                 "-DEXPECT_FILES=${CMAKE_CURRENT_BINARY_DIR}/runner-shots/panel.png;${CMAKE_CURRENT_BINARY_DIR}/runner-shots/shift dialog.png"
                 -P ${RUNNER_DIR}/check_run.cmake
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

get_property(runner_tests DIRECTORY PROPERTY TESTS)
foreach(t ${runner_tests})
    if(t MATCHES "^runner\\.")
        set_tests_properties(${t} PROPERTIES ENVIRONMENT "${RUNNER_ENV}" TIMEOUT 300)
    endif()
endforeach()

# The same false expectation run bare, as CTest sees a failing scenario: the runner must be able to fail.
add_test(NAME runner.must_fail COMMAND quorbel_scenario ${RUNNER_DIR}/false_expectation.scn)
set_tests_properties(runner.must_fail PROPERTIES WILL_FAIL TRUE ENVIRONMENT "${RUNNER_ENV}" TIMEOUT 300)
