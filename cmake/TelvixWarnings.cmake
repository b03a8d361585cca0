# Every target of ours compiles with the same strict warnings. The developers' and CI's builds
# make them errors (scripts/test.sh turns TELVIX_WERROR on); a distributor's build with another
# compiler must not fail on a warning that compiler added, so the default leaves them warnings.
option(TELVIX_WERROR "Treat compiler warnings as errors" OFF)
add_library(telvix_warnings INTERFACE)
target_compile_options(telvix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Woverloaded-virtual -Wold-style-cast -Wnull-dereference)
if(TELVIX_WERROR)
  target_compile_options(telvix_warnings INTERFACE -Werror)
endif()
# GCC 12 reports false -Wrestrict findings inside std::string at high optimisation (GCC bug
# 105329); they are not about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(telvix_warnings INTERFACE -Wno-restrict)
endif()
