# Installs the build into a fresh prefix and runs the installed program on its bundled data, with no way back
# to the source tree but what the install placed.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
if(NOT EXISTS ${PREFIX}/share/powder/scenes/field.json)
    message(FATAL_ERROR "the assets are not under share/powder")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=POWDER_ASSETS ${PREFIX}/bin/powder scene scenes/field.json
                        --frames 3
                WORKING_DIRECTORY /
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "frames: 3")
    message(FATAL_ERROR "the installed program did not run its data: ${status}\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
