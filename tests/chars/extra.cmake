# The character tests read the generated tables themselves (their own copy: the
# library keeps its symbols hidden) and run the generator on damaged input.
if(TARGET chars_tests)
    target_link_libraries(chars_tests PRIVATE ovix_char_tables)
    target_compile_definitions(chars_tests PRIVATE
        OVIX_TABLEGEN="$<TARGET_FILE:ovix_tablegen>"
        OVIX_UCD_DIR="${OVIX_UCD_DIR}")
    add_dependencies(chars_tests ovix_tablegen)
endif()
