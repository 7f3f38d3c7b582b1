# The stages are called directly; the end-to-end tests run the built program, once in
# each binding to the library.
if(TARGET transcoder_tests)
    target_sources(transcoder_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_link_libraries(transcoder_tests PRIVATE transcoder_stages ovix_open_interface)
    target_compile_definitions(transcoder_tests PRIVATE
        TRANSCODER_PATH="$<TARGET_FILE:Transcoder>"
        TRANSCODER_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/transcoder/data")
    add_dependencies(transcoder_tests Transcoder)

    add_executable(transcoder_register_call_tests
        ${CMAKE_CURRENT_SOURCE_DIR}/transcoder/transcoder_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_include_directories(transcoder_register_call_tests PRIVATE
        ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_link_libraries(transcoder_register_call_tests PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_definitions(transcoder_register_call_tests PRIVATE
        TRANSCODER_PATH="$<TARGET_FILE:TranscoderRegisterCall>"
        TRANSCODER_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/transcoder/data")
    add_dependencies(transcoder_register_call_tests TranscoderRegisterCall)
    ovix_warnings(transcoder_register_call_tests)
    gtest_discover_tests(transcoder_register_call_tests DISCOVERY_MODE PRE_TEST
        TEST_PREFIX "ByRegisters." PROPERTIES ENVIRONMENT "OVIX_LIBS=")
endif()
