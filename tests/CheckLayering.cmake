# Script mode: fails when a core source file reaches for the platform: a toolkit or OS header,
# a header of a backend folder (ui/qt, os/posix, ui/win32, os/win32: the core knows only the
# interfaces of ui/ and os/), or a compile-time platform switch. The backends themselves, the
# programs' entry points under app/ and the maintainers' tools may.
file(GLOB_RECURSE sources ${SRC}/*.h ${SRC}/*.cpp)
set(backend "(ui/qt|os/posix|ui/win32|os/win32)/")
set(bad "")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH relative ${SRC} ${file})
  if(relative MATCHES "^${backend}" OR relative MATCHES "(^|/)tools/"
     OR relative MATCHES "^app/main_[A-Za-z0-9_]+\\.cpp$")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "[<\"](Q[A-Za-z]+|qt[a-z]*/|gio/|glib|gtk|X11/|xcb/|windows\\.h|winsock|wininet|bcrypt|shellapi|unistd\\.h|sys/|pthread\\.h|dlfcn\\.h|spawn\\.h|fcntl\\.h|dirent\\.h|iconv\\.h|ifaddrs\\.h|net/|netinet/|arpa/|curl/|openssl/)"
       OR line MATCHES "[<\"]${backend}")
      string(APPEND bad "  ${relative}: ${line}\n")
    endif()
  endforeach()
  file(STRINGS ${file} ifdefs REGEX "^[ \t]*#[ \t]*if.*(_WIN32|__linux__|__unix__|__APPLE__|__MINGW)")
  foreach(line IN LISTS ifdefs)
    string(APPEND bad "  ${relative}: ${line}\n")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Core files reach for the platform directly:\n${bad}")
endif()
message(STATUS "Layering clean")
