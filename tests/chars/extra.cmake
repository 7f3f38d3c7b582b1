# The character tests read the generated tables themselves (their own copy: the
# library keeps its symbols hidden) and run the generator on damaged input: copies of
# the 10.0.0 files kept in the tree (OVIX_UCD_DIR), whatever release the build's tables
# come from, and the build's own release as it is (OVIX_UCD_FILES_DIR).
if(TARGET chars_tests)
    target_link_libraries(chars_tests PRIVATE ovix_char_tables)
    target_compile_definitions(chars_tests PRIVATE
        OVIX_TABLEGEN="$<TARGET_FILE:ovix_tablegen>"
        OVIX_UCD_DIR="${OVIX_COMMITTED_UCD_DIR}"
        OVIX_UCD_FILES_DIR="${OVIX_UCD_FILES_DIR}")
    add_dependencies(chars_tests ovix_tablegen ovix_char_tables)
endif()
