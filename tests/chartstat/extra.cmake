# The end-to-end tests run the built program, once in each binding to the library.
if(TARGET chartstat_tests)
    target_sources(chartstat_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_compile_definitions(chartstat_tests PRIVATE CHARTSTAT_PATH="$<TARGET_FILE:ChartStat>")
    add_dependencies(chartstat_tests ChartStat)

    add_executable(chartstat_register_call_tests
        ${CMAKE_CURRENT_SOURCE_DIR}/chartstat/chartstat_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_include_directories(chartstat_register_call_tests PRIVATE
        ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_link_libraries(chartstat_register_call_tests PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_definitions(chartstat_register_call_tests PRIVATE
        CHARTSTAT_PATH="$<TARGET_FILE:ChartStatRegisterCall>")
    add_dependencies(chartstat_register_call_tests ChartStatRegisterCall)
    ovix_warnings(chartstat_register_call_tests)
    gtest_discover_tests(chartstat_register_call_tests DISCOVERY_MODE PRE_TEST
        TEST_PREFIX "ByRegisters." PROPERTIES ENVIRONMENT "OVIX_LIBS=")
endif()
