# What "cmake --install" lays out for a host: the shared runtime (versioned),
# the plug-in, the contract header with the runtime headers it includes (below
# include/kulr31/, so that "platform/..." names nothing outside it), an
# exported CMake package (find_package(Kulr31 CONFIG) -> Kulr31::runtime) and
# a pkg-config file (kulr31).
include(CMakePackageConfigHelpers)

install(TARGETS kulrrt
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
install(TARGETS Kulr31C LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kulr31/DLLBaseCtrller.h
  ${PROJECT_SOURCE_DIR}/include/kulr31/DLLBaseSvrCtrller.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kulr31)
foreach(layer rtl win com vcl data xml net env)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/platform/${layer}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kulr31/platform
    FILES_MATCHING PATTERN "*.h")
endforeach()

set(kulr_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Kulr31)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/sdk/Kulr31Config.cmake.in
  ${PROJECT_BINARY_DIR}/sdk/Kulr31Config.cmake
  INSTALL_DESTINATION ${kulr_package_dir}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sdk/Kulr31ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sdk/Kulr31Config.cmake ${PROJECT_BINARY_DIR}/sdk/Kulr31ConfigVersion.cmake
  DESTINATION ${kulr_package_dir})

# The prefix is only known at install time: the file is written then.
install(CODE "
  set(CMAKE_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/sdk/kulr31.pc.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/kulr31.pc\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/kulr31.pc\")
")
