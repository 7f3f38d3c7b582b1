# What an outside project needs besides the library and its headers: a CMake package
# (find_package(Ovix) gives Ovix::ovix), a pkg-config file, the man pages, and a Debian
# package of the whole install.
include(CMakePackageConfigHelpers)

set(OVIX_INSTALL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ovix)
install(EXPORT OvixTargets NAMESPACE Ovix:: FILE OvixTargets.cmake
        DESTINATION ${OVIX_INSTALL_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OvixConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/OvixConfig.cmake INSTALL_DESTINATION ${OVIX_INSTALL_CMAKE_DIR})
# Within a major version operations are only added, never changed.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/OvixConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/OvixConfig.cmake
              ${PROJECT_BINARY_DIR}/package/OvixConfigVersion.cmake
        DESTINATION ${OVIX_INSTALL_CMAKE_DIR} COMPONENT dev)

# The file finds the prefix from its own place, so the install may be moved.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_LIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE OVIX_PC_LIBDIR)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE OVIX_PC_INCLUDEDIR)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY
           ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig OUTPUT_VARIABLE OVIX_PC_TO_PREFIX)
# A program that links libovix.a links the C++ run-time library the library's code
# needs too (pkg-config --static); the shared library names it itself.
if(OVIX_STATIC)
    set(OVIX_PC_LIBS_PRIVATE "Libs.private: -lstdc++")
else()
    set(OVIX_PC_LIBS_PRIVATE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ovix.pc.in ${PROJECT_BINARY_DIR}/package/ovix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/ovix.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The man pages compressed, as man reads them and as Debian ships them; -n keeps the
# name and time out of the file, so that the same page gives the same bytes.
find_program(OVIX_GZIP gzip REQUIRED)
function(ovix_gzip source destination)
    execute_process(COMMAND ${OVIX_GZIP} -9nc ${source} OUTPUT_FILE ${destination}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${source}: ${status}")
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
if(OVIX_BUILD_PROGRAMS)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package/man1)
    foreach(program Transcoder ChartStat OvixTest)
        ovix_gzip(${PROJECT_SOURCE_DIR}/docs/${program}.1
                  ${PROJECT_BINARY_DIR}/package/man1/${program}.1.gz)
        install(FILES ${PROJECT_BINARY_DIR}/package/man1/${program}.1.gz
                DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
    endforeach()
endif()

# The terms: ours, those of the Unicode data the character tables are made from, and
# those of the Encoding Standard's index files the Transcoder's tables are made from,
# beside a copy in Debian's form, which is where a Debian package keeps them
# (CMAKE_INSTALL_DOCDIR is share/doc/ovix, the package's name).
include(${CMAKE_CURRENT_LIST_DIR}/copyright.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/package/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/tools/tablegen/ucd/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.unicode-data COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/tools/tablegen/encoding-standard/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.encoding-standard COMPONENT programs)

if(NOT OVIX_PACKAGE)
    return()
endif()
# Three Debian packages in the usual split, each from the component of the same role:
# the run-time library named with its soname, what a program is built with, and the
# programs (which keep the name ovix, and with it share/doc/ovix above).
set(OVIX_DEB_RUNTIME libovix${PROJECT_VERSION_MAJOR})
set(OVIX_DEB_DEV libovix-dev)
set(OVIX_DEB_PROGRAMS ovix)
set(OVIX_DEB_REVISION 1)
set(OVIX_DEB_VERSION ${PROJECT_VERSION}-${OVIX_DEB_REVISION})
# The project's maintainers by default; whoever builds packages to hand on names himself,
# as for Debian's own tools, through DEBFULLNAME and DEBEMAIL, or sets the field.
set(ovix_maintainer "The ovix developers <maintainers@users.noreply.c-seed-63b79e79.example>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(ovix_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(OVIX_PACKAGE_MAINTAINER "${ovix_maintainer}" CACHE STRING
    "The Maintainer field of the Debian packages: the name and address of whoever builds them")

# Each package carries the terms and a changelog in its own doc directory; the
# changelog's date is the library's own (its id string), so a rebuild gives the same one.
file(WRITE ${PROJECT_BINARY_DIR}/package/changelog.Debian
"ovix (${OVIX_DEB_VERSION}) unstable; urgency=medium

  * ovix.library ${PROJECT_VERSION}.

 -- ${OVIX_PACKAGE_MAINTAINER}  Fri, 20 Apr 2018 12:00:00 +0000
")
ovix_gzip(${PROJECT_BINARY_DIR}/package/changelog.Debian
          ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz)
foreach(component runtime dev programs)
    string(TOUPPER ${component} upper)
    install(FILES ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${OVIX_DEB_${upper}}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
    if(NOT component STREQUAL "programs")
        install(FILES ${PROJECT_BINARY_DIR}/package/copyright
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${OVIX_DEB_${upper}}
                COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
endforeach()
# ldconfig is run for the run-time package by dpkg's trigger.
file(WRITE ${PROJECT_BINARY_DIR}/package/triggers "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovix)
set(CPACK_PACKAGE_VENDOR "The ovix developers")
set(CPACK_PACKAGE_CONTACT "${OVIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev programs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${OVIX_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE ovix)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# CPack indents every line after the first by one space; "." stands for an empty line.
set(ovix_about "ovix.library answers Unicode questions about code points and text:
general category and simple case mapping from the Unicode Character Database
10.0.0, the code chart (block) of any code point, conversion between Latin-1,
UTF-8, UTF-16 and UTF-32, detection of a text's encoding, and UTF-8 string
functions: length, comparison with and without case, case conversion, search,
tokenising, splicing and wildcard matching.
.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${OVIX_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Unicode code points and UTF-8 text - shared library
${ovix_about}
This package holds the shared library, also opened by name as ovix.library.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package/triggers)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${OVIX_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Unicode code points and UTF-8 text - development files
${ovix_about}
This package holds the headers, the CMake package and the pkg-config file.")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${OVIX_DEB_RUNTIME} (= ${OVIX_DEB_VERSION})")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${OVIX_DEB_PROGRAMS})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "Unicode code points and UTF-8 text - programs
${ovix_about}
This package holds ChartStat, which counts a file's code points per code
chart, the Transcoder, which converts text files between encodings, and
OvixTest, which runs a fixed series of library calls and examines a file.")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "${OVIX_DEB_RUNTIME} (= ${OVIX_DEB_VERSION})")
# The dependencies on the C and C++ run-time libraries are read from the binaries.
find_program(OVIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(OVIX_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
