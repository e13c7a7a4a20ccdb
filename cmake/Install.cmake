# The installed program: one program folder with everything the program starts or reads beside
# itself, a launcher link, the desktop entry, icon and file type for the desktop, and the polkit
# action that lets the update install into a folder the user cannot write.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/sorvane CACHE PATH "Install prefix" FORCE)
endif()
set(SORVANE_PROGRAM_DIR lib/sorvane CACHE STRING "Program folder, relative to the install prefix")
# Desktops look for entries, icons and file types only in the XDG data folders, never below /opt.
if(CMAKE_INSTALL_PREFIX MATCHES "^/opt/")
  set(default_desktop_data_dir /usr/share)
else()
  set(default_desktop_data_dir ${CMAKE_INSTALL_PREFIX}/share)
endif()
set(SORVANE_DESKTOP_DATA_DIR ${default_desktop_data_dir} CACHE PATH
  "Where the desktop entry, icon, file type and polkit action go")

set(program_dir ${CMAKE_INSTALL_PREFIX}/${SORVANE_PROGRAM_DIR})
set(program_path ${program_dir}/sorvane)

set(installed_programs sorvane sorvane-fillet sorvane-scenecheck sorvane-printgum)
# Bound at start and read-only after: what the compile flags harden in every build, the installed
# programs also get at link time (test programs start hundreds of times and skip the binding).
if(SORVANE_HARDENING)
  foreach(program IN LISTS installed_programs)
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endforeach()
endif()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${SORVANE_PROGRAM_DIR})
# A stripped install (the package's) also drops the compiler and linker names.
foreach(program IN LISTS installed_programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}${program_dir}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sorvanesystem_manual.pdf
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sorvanesystem_sample.ivex
        DESTINATION ${SORVANE_PROGRAM_DIR})

# A relative link, so a staged install (DESTDIR) points into its own tree.
file(RELATIVE_PATH launcher_target ${CMAKE_INSTALL_PREFIX}/bin ${program_path})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"${launcher_target}\" \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/sorvane\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/sorvane\")")

# The program writes the same entry and file type for the user at its first start; both come
# from one definition, so the installed ones already hold what that start would write.
set(desktop_files ${CMAKE_BINARY_DIR}/desktopFiles)
add_custom_command(
  OUTPUT ${desktop_files}/sorvane.desktop ${desktop_files}/sorvane-ivex.xml ${desktop_files}/sorvane.png
  COMMAND writeDesktopFiles ${program_path} ${desktop_files}
  DEPENDS writeDesktopFiles
  COMMENT "Writing the desktop entry and file type"
  VERBATIM)
add_custom_target(desktopFiles ALL DEPENDS ${desktop_files}/sorvane.desktop)

install(FILES ${desktop_files}/sorvane.desktop DESTINATION ${SORVANE_DESKTOP_DATA_DIR}/applications)
install(FILES ${desktop_files}/sorvane-ivex.xml DESTINATION ${SORVANE_DESKTOP_DATA_DIR}/mime/packages)
install(FILES ${desktop_files}/sorvane.png
        DESTINATION ${SORVANE_DESKTOP_DATA_DIR}/icons/hicolor/256x256/apps)

configure_file(${CMAKE_SOURCE_DIR}/app/desktopFiles/org.sorvane.update.policy.in
               ${desktop_files}/org.sorvane.update.policy @ONLY)
install(FILES ${desktop_files}/org.sorvane.update.policy
        DESTINATION ${SORVANE_DESKTOP_DATA_DIR}/polkit-1/actions)

# What Debian asks of every package beside its files: the copyright of what it carries (the
# program's own and that of the third-party parts built into it) and its changelog.
set(doc_dir ${SORVANE_DESKTOP_DATA_DIR}/doc/sorvane)
set(CPACK_PACKAGE_CONTACT "Sorvane <support@sorvane.invalid>")
string(REGEX REPLACE "^/" "" PROGRAM_DIR ${program_dir})
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${doc_dir})
# Compressed without name or time stamp, so the same changelog gives the same bytes.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(packageChangelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${doc_dir})

# The Debian package: its dependencies come from the installed binaries; only what the program
# loads at run time without linking it (fonts, OpenSceneGraph's file plugins) is named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvane)
# The package carries the version the program's own manifest gives it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/Version.xml)
file(READ ${CMAKE_SOURCE_DIR}/resources/Version.xml version_manifest)
string(REGEX MATCH "name=\"sorvane\" dir=\".\" version=\"([^\"]+)\"" _ "${version_manifest}")
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Treatment design with clear aligners")
set(CPACK_PACKAGE_DESCRIPTION "\
Sorvane System designs orthodontic treatment with clear aligners. A clinician
opens a case of scanned teeth of both jaws, arranges the teeth in a 3D view
while the gums follow, places attachments, checks contacts and stripping,
splits the movement into stages and plays them.

It writes a PDF case report and STL models of every stage for 3D printing.
Its texts are Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-liberation2")
# xdg-open shows the output folder and opens PDF files in the desktop's reader.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
