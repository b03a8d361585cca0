# Every address the program hands to the network, the shell or a portal window comes from here.
# A distributor sets them at configure time, e.g. -DTELVIX_HOME_HOST=www.example.com.
set(TELVIX_HOME_HOST "www.telvix.example" CACHE STRING "Host of the product's web site (home page http://HOST/)")
set(TELVIX_MIRROR_HOST "mirror.telvix.example" CACHE STRING "Host of the product site's mirror")
set(TELVIX_DOWNLOAD_HOST "down.telvix.example" CACHE STRING "Host that serves new builds and the recommended-stations page")
set(TELVIX_DIRECTORY_HOST "www.daohang.example" CACHE STRING "Host of the web-directory (navigation) site")
set(TELVIX_MAKER_EMAIL "morvane@telvix.example" CACHE STRING "The maker's e-mail address")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Endpoints.h.in ${CMAKE_BINARY_DIR}/generated/telvix/Endpoints.h @ONLY)
add_library(telvix_endpoints INTERFACE)
target_include_directories(telvix_endpoints INTERFACE ${CMAKE_BINARY_DIR}/generated)
