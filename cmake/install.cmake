# What an outside project needs besides the library and its headers: a CMake package
# (find_package(Ovix) gives Ovix::ovix), a pkg-config file, the man pages, and a Debian
# package of the whole install.
include(CMakePackageConfigHelpers)

set(OVIX_INSTALL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ovix)
install(EXPORT OvixTargets NAMESPACE Ovix:: FILE OvixTargets.cmake
        DESTINATION ${OVIX_INSTALL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OvixConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/OvixConfig.cmake INSTALL_DESTINATION ${OVIX_INSTALL_CMAKE_DIR})
# Within a major version operations are only added, never changed.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/OvixConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/OvixConfig.cmake
              ${PROJECT_BINARY_DIR}/package/OvixConfigVersion.cmake
        DESTINATION ${OVIX_INSTALL_CMAKE_DIR})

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
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(OVIX_BUILD_PROGRAMS)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/Transcoder.1 ${PROJECT_SOURCE_DIR}/docs/ChartStat.1
                  ${PROJECT_SOURCE_DIR}/docs/OvixTest.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The terms: ours, and those of the Unicode data the character tables are made from,
# beside a copy in Debian's form, which is where a Debian package keeps them
# (CMAKE_INSTALL_DOCDIR is share/doc/ovix, the package's name).
include(${CMAKE_CURRENT_LIST_DIR}/copyright.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/package/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/tablegen/ucd/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.unicode-data)

if(NOT OVIX_PACKAGE)
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovix)
set(CPACK_PACKAGE_VENDOR "ovix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Unicode code points and UTF-8 text: ovix.library and its programs")
set(CPACK_PACKAGE_CONTACT "ovix developers <ovix@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# The dependencies on the C and C++ run-time libraries are read from the binaries.
find_program(OVIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(OVIX_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
