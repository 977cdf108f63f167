# Installation as a desktop application. Included after the targets.

target_compile_definitions(quorbel PRIVATE QUORBEL_VERSION="${PROJECT_VERSION}")

# Tests of the command line, on the files this build made.
set(QUORBEL_INSTALL_TESTS ${CMAKE_SOURCE_DIR}/tests/install)
add_test(NAME install.command_line
         COMMAND ${QUORBEL_INSTALL_TESTS}/check_command_line.sh $<TARGET_FILE:quorbel> ${PROJECT_VERSION})
set_tests_properties(install.command_line PROPERTIES TIMEOUT 120)
