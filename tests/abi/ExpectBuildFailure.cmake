# cmake -DBUILD=<build folder> -DTARGET=<target> -DEXPECT=<regex> -P ExpectBuildFailure.cmake
# Builds TARGET and passes only when the build fails and its output matches EXPECT.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, and must not:\n${output}")
endif()
string(REPLACE "\n" " " flat "${output}")
if(NOT flat MATCHES "${EXPECT}")
    message(FATAL_ERROR "${TARGET} failed to build without the expected message (${EXPECT}):\n${output}")
endif()
message(STATUS "${TARGET} refused: ${CMAKE_MATCH_0}")
