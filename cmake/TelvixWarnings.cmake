# Every target of ours compiles with the same strict warnings, as errors.
add_library(telvix_warnings INTERFACE)
target_compile_options(telvix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Woverloaded-virtual -Wold-style-cast -Wnull-dereference -Werror)
