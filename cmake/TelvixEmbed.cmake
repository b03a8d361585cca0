# telvix_embed(<target> BASE <dir> FILES <file>...): compiles the files into <target> as byte
# arrays reachable through os::FindResource("<path relative to BASE>").
set(TELVIX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)

function(telvix_embed target)
  cmake_parse_arguments(ARG "" "BASE" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DBASE=${ARG_BASE} "-DFILES=${ARG_FILES}"
            -P ${TELVIX_EMBED_SCRIPT}
    DEPENDS ${ARG_FILES} ${TELVIX_EMBED_SCRIPT}
    COMMENT "Embedding ${target} resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
