# The Windows installer telvix-setup.exe (packaging/win32/telvix-setup.nsi), made with every
# build of the Windows program when NSIS's makensis is at hand. Included where the target
# telvix exists.
find_program(TELVIX_MAKENSIS makensis)
if(NOT TELVIX_MAKENSIS)
  message(STATUS "makensis not found: the installer telvix-setup.exe is not built")
  return()
endif()

set(TELVIX_SETUP_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/win32/telvix-setup.nsi)
set(TELVIX_SETUP ${CMAKE_BINARY_DIR}/telvix-setup.exe)
add_custom_command(
  OUTPUT ${TELVIX_SETUP}
  COMMAND ${TELVIX_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DEXE=$<TARGET_FILE:telvix>
          -DICON=${PROJECT_SOURCE_DIR}/resources/win32/telvix.ico -DVERSION=${PROJECT_VERSION}
          -DVERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
          -DOUTFILE=${TELVIX_SETUP} ${TELVIX_SETUP_SCRIPT}
  DEPENDS telvix ${TELVIX_SETUP_SCRIPT} ${PROJECT_SOURCE_DIR}/resources/win32/telvix.ico
  COMMENT "Making the installer telvix-setup.exe"
  VERBATIM)
add_custom_target(telvix-setup ALL DEPENDS ${TELVIX_SETUP})
# Where it is, for the tests.
set_target_properties(telvix-setup PROPERTIES TELVIX_OUTPUT ${TELVIX_SETUP})
