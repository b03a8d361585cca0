# The Windows installer telvix-setup.exe (packaging/win32/telvix-setup.nsi), made with every
# build of the Windows program when NSIS's makensis is at hand. Included where the target
# telvix exists.
find_program(TELVIX_MAKENSIS makensis)
if(NOT TELVIX_MAKENSIS)
  message(STATUS "makensis not found: the installer telvix-setup.exe is not built")
  return()
endif()

# telvix_make_setup(<target> <program target> <output file>): an installer of that program as
# telvix.exe (the tests make one of a stand-in for a newer build).
function(telvix_make_setup target program output)
  set(script ${PROJECT_SOURCE_DIR}/packaging/win32/telvix-setup.nsi)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${TELVIX_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DEXE=$<TARGET_FILE:${program}>
            -DICON=${PROJECT_SOURCE_DIR}/resources/win32/telvix.ico -DVERSION=${PROJECT_VERSION}
            -DVERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
            -DOUTFILE=${output} ${script}
    DEPENDS ${program} ${script} ${PROJECT_SOURCE_DIR}/resources/win32/telvix.ico
    COMMENT "Making the installer ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  # Where it is, for the tests.
  set_target_properties(${target} PROPERTIES TELVIX_OUTPUT ${output})
endfunction()

telvix_make_setup(telvix-setup telvix ${CMAKE_BINARY_DIR}/telvix-setup.exe)
