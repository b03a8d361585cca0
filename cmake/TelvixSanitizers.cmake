# TELVIX_SANITIZE=address,undefined (or thread) instruments every target.
set(TELVIX_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(TELVIX_SANITIZE)
  add_compile_options(-fsanitize=${TELVIX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TELVIX_SANITIZE})
endif()
