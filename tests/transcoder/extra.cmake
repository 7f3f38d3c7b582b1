# The stages are called directly; the end-to-end tests run the built program, once in
# each binding to the library, and the table generator on damaged copies of its data.
if(TARGET transcoder_tests)
    target_sources(transcoder_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_link_libraries(transcoder_tests PRIVATE transcoder_stages ovix_open_interface)
    target_compile_definitions(transcoder_tests PRIVATE
        TRANSCODER_PATH="$<TARGET_FILE:Transcoder>"
        TRANSCODER_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/transcoder/data"
        OVIX_ISO_TABLEGEN="$<TARGET_FILE:ovix_iso_tablegen>"
        OVIX_ENCODING_INDEX_DIR="${OVIX_ENCODING_INDEX_DIR}"
        OVIX_GENERATED_ISO_TABLES="${OVIX_GENERATED_DIR}/tools/transcoder/iso_index_tables.cpp")
    add_dependencies(transcoder_tests Transcoder ovix_iso_tablegen)

    ovix_register_call_tests(transcoder_register_call_tests transcoder/transcoder_test.cpp
                             Transcoder TRANSCODER_PATH
                             TRANSCODER_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/transcoder/data")
    ovix_register_call_tests(transcoder_wellformed_register_call_tests
                             transcoder/wellformed_output_test.cpp Transcoder TRANSCODER_PATH)
endif()
