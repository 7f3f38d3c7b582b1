# /usr/share/doc/ovix/copyright in Debian's machine-readable form, made from the
# licence files so that the package can never carry terms that differ from the tree's.
# Debian wants each licence's text indented by one space, an empty line written " .".
function(ovix_debian_licence_text file out)
    file(STRINGS ${file} lines)
    set(text "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+$" "" line "${line}")
        if(line STREQUAL "")
            string(APPEND text " .\n")
        else()
            string(APPEND text " ${line}\n")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

ovix_debian_licence_text(${PROJECT_SOURCE_DIR}/LICENSE OVIX_EXPAT_TEXT)
ovix_debian_licence_text(${PROJECT_SOURCE_DIR}/tools/tablegen/ucd/LICENSE OVIX_UNICODE_TEXT)
ovix_debian_licence_text(${PROJECT_SOURCE_DIR}/tools/tablegen/encoding-standard/LICENSE
                         OVIX_ENCODING_STANDARD_TEXT)
file(WRITE ${PROJECT_BINARY_DIR}/package/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ovix
Upstream-Contact: The ovix developers

Files: *
Copyright: 2026 The ovix developers
License: Expat

Files: tools/tablegen/ucd/*
Copyright: Unicode, Inc.
License: Unicode-data-files
Comment: The character tables of the library are generated from these files.

Files: tools/tablegen/encoding-standard/*
Copyright: WHATWG (Apple, Google, Mozilla, Microsoft)
License: CC-BY-4.0
Comment: The ISO-8859 tables of the Transcoder are generated from these files.

License: Expat
${OVIX_EXPAT_TEXT}
License: Unicode-data-files
${OVIX_UNICODE_TEXT}
License: CC-BY-4.0
${OVIX_ENCODING_STANDARD_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/tools/tablegen/ucd/LICENSE
             ${PROJECT_SOURCE_DIR}/tools/tablegen/encoding-standard/LICENSE)
