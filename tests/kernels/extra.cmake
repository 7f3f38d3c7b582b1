# The case kernels read the property table: the tests hand them their own copy of it,
# as the character tests have (the library keeps its symbols hidden).
if(TARGET kernels_tests)
    target_link_libraries(kernels_tests PRIVATE ovix_char_tables)
endif()
