# The end-to-end tests run the built program.
if(TARGET ovixtest_tests)
    target_sources(ovixtest_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_compile_definitions(ovixtest_tests PRIVATE
        OVIXTEST_PATH="$<TARGET_FILE:OvixTest>"
        OVIXTEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/ovixtest/data")
    add_dependencies(ovixtest_tests OvixTest)
endif()
