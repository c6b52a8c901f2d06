# Runs the README's host as a host would run: the library file copied into a fresh folder WORK
# with the example config in WORK/config/, where the library looks for it, and found there
# through LD_LIBRARY_PATH (the host has no build rpath); the stand-ins in LIBDIR. The host exits 0
# only when its event and its log message were both sent, which needs the config.
# Run as: cmake -DHOST=... -DLIBRARY=... -DSONAME=... -DLIBDIR=... -DCONFIG=... -DWORK=... -P
# A build of some targets only (the sanitizer stage's) has no host: the test is skipped then.
if(NOT EXISTS ${HOST})
    message("skipped: the README's host is not built in this tree (${HOST})")
    return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config)
file(COPY ${CONFIG}/bigdata_map.xml ${CONFIG}/bigdata_event_id.xml DESTINATION ${WORK}/config)
file(COPY_FILE ${LIBRARY} ${WORK}/${SONAME})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${WORK}:${LIBDIR} ${HOST}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's host exited with ${status}\n${out}${err}")
endif()
message(STATUS "the README's host sent its event and its log message")
