# telvix_embed(<target> BASE <dir> FILES <file>... [NAMES <name>...] [TABLE <symbol>]):
# compiles the files into <target> as byte arrays reachable through os::FindResource(name), the
# name being the file's path relative to BASE unless NAMES gives one per file. The table is
# os::kEmbeddedResources (the core's own) unless TABLE names another, which the program then
# hands to os::RegisterResources.
set(TELVIX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)

function(telvix_embed target)
  cmake_parse_arguments(ARG "" "BASE;TABLE" "FILES;NAMES" ${ARGN})
  if(NOT ARG_TABLE)
    set(ARG_TABLE kEmbeddedResources)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DBASE=${ARG_BASE} "-DFILES=${ARG_FILES}"
            "-DNAMES=${ARG_NAMES}" -DTABLE=${ARG_TABLE} -P ${TELVIX_EMBED_SCRIPT}
    DEPENDS ${ARG_FILES} ${TELVIX_EMBED_SCRIPT}
    COMMENT "Embedding ${target} resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
