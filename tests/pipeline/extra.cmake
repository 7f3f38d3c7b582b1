# The pipeline's stages are called directly, with the library opened as the programs
# open it.
if(TARGET pipeline_tests)
    target_sources(pipeline_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/run_program.cpp)
    target_link_libraries(pipeline_tests PRIVATE ovix_open_interface)
endif()
