# The end-to-end tests run the built program, once in each binding to the library.
if(TARGET chartstat_tests)
    target_sources(chartstat_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_compile_definitions(chartstat_tests PRIVATE CHARTSTAT_PATH="$<TARGET_FILE:ChartStat>")
    add_dependencies(chartstat_tests ChartStat)

    ovix_register_call_tests(chartstat_register_call_tests chartstat/chartstat_test.cpp
                             ChartStat CHARTSTAT_PATH)
endif()

# The chunked count is also compared with the count by character, and the parts of a
# corpus run are tried one by one, in-process.
if(TARGET chartstat_tests)
    target_link_libraries(chartstat_tests PRIVATE chartstat_corpus ${OVIX_PROGRAM_BINDING})
endif()

# The corpus runs again against the build that calls by registers: its threads call the
# library at once through that binding too.
if(TARGET chartstat_tests)
    ovix_register_call_tests(chartstat_corpus_register_call_tests chartstat/corpus_test.cpp
                             ChartStat CHARTSTAT_PATH)
endif()

# The Dask driver against one run over the same files. Debian's python3-distributed goes
# into the system's Python, whatever python3 comes first on the path; without it the
# test says why it is skipped.
if(TARGET chartstat_tests)
    set(chartstat_dask_test ${CMAKE_CURRENT_SOURCE_DIR}/chartstat/dask_driver_test.py
                            $<TARGET_FILE:ChartStat>
                            ${PROJECT_SOURCE_DIR}/tools/chartstat/dask_chartstat.py)
    if(EXISTS /usr/bin/python3)
        add_test(NAME ChartStat.DaskDriverGivesTheTotalsOfOneRun
                 COMMAND /usr/bin/python3 ${chartstat_dask_test})
    else()
        add_test(NAME ChartStat.DaskDriverGivesTheTotalsOfOneRun
                 COMMAND sh -c "echo skipped: no /usr/bin/python3 to run Dask with; exit 77")
    endif()
    set_tests_properties(ChartStat.DaskDriverGivesTheTotalsOfOneRun PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "OVIX_LIBS=")
endif()
