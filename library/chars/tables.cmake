# The generated property and code chart tables, rebuilt whenever the data or the
# generator change, with the header that gives their sizes. They are compiled once, into
# an object library that the library and the character tests share. They lie under the
# generated folder by the path they are included by (library/chars/table_sizes.h).
set(ovix_tables_dir ${OVIX_GENERATED_DIR}/library/chars)
set(ovix_table_sources
    ${ovix_tables_dir}/property_tables.cpp
    ${ovix_tables_dir}/code_chart_tables.cpp)
set(ovix_table_sizes ${ovix_tables_dir}/table_sizes.h)
# The ASCII classes the vector kernels need as constants.
set(ovix_table_headers ${ovix_table_sizes} ${ovix_tables_dir}/ascii_word_starts.h)
add_custom_command(
    OUTPUT ${ovix_table_sources} ${ovix_table_headers}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ovix_tables_dir}
    COMMAND ovix_tablegen ${OVIX_UCD_FILES_DIR}/UnicodeData.txt ${OVIX_UCD_FILES_DIR}/Blocks.txt
            ${ovix_tables_dir}
    DEPENDS ovix_tablegen ${OVIX_UCD_FILES_DIR}/UnicodeData.txt ${OVIX_UCD_FILES_DIR}/Blocks.txt
    COMMENT "Generating the character tables from the Unicode Character Database ${OVIX_UNICODE_VERSION}"
    VERBATIM)

add_library(ovix_char_tables OBJECT ${ovix_table_sources} ${ovix_table_headers})
set_target_properties(ovix_char_tables PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden)
target_compile_definitions(ovix_char_tables PRIVATE OVIX_BUILDING_LIBRARY)
target_compile_options(ovix_char_tables PRIVATE -fno-exceptions -fno-rtti)
ovix_warnings(ovix_char_tables)
# The library's own sources include the sizes too: they wait for the generator.
target_sources(ovix PRIVATE $<TARGET_OBJECTS:ovix_char_tables> ${ovix_table_headers})
# The case kernels classify ASCII by the word starts' header.
target_sources(ovix_kernels PRIVATE ${ovix_tables_dir}/ascii_word_starts.h)
