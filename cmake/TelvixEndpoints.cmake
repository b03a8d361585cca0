# Every address the program hands to the network, the shell or a portal window comes from here.
# A distributor sets them at configure time, e.g. -DTELVIX_HOME_HOST=www.example.com.
set(TELVIX_HOME_HOST "www.telvix.example" CACHE STRING "Host of the product's web site (home page http://HOST/)")
set(TELVIX_MIRROR_HOST "mirror.telvix.example" CACHE STRING "Host of the product site's mirror")
set(TELVIX_DOWNLOAD_HOST "down.telvix.example" CACHE STRING "Host that serves new builds and the recommended-stations page")
set(TELVIX_DIRECTORY_HOST "www.daohang.example" CACHE STRING "Host of the web-directory (navigation) site")
set(TELVIX_MAKER_EMAIL "morvane@telvix.example" CACHE STRING "The maker's e-mail address")
set(TELVIX_MUSIC_HOST "music.yinyue.example" CACHE STRING "Music site of the music strip window (/music/exobud.htm)")
set(TELVIX_TV_PORTAL_HOST "tv.dianshi.example" CACHE STRING "Television portal of 网络电视台2 (/index.asp?action=list)")
set(TELVIX_TV_PORTAL2_HOST "www.wangluotv.example" CACHE STRING "Television portal of 网络电视台1 (/index.asp?action=list)")
set(TELVIX_P2P_PORTAL_HOST "www.p2ptv.example" CACHE STRING "P2P television portal (/)")
set(TELVIX_SOFTWARE_SITE_HOST "www.ruanjian.example" CACHE STRING "Software-download site of the player download page")
set(TELVIX_PLUGIN1_HOST "download.synalive.example" CACHE STRING "Download host of the first television plug-in")
set(TELVIX_PLUGIN2_HOST "dl.pxp.example" CACHE STRING "Download host of the second television plug-in")
set(TELVIX_P2P_PLAYER_HOST "www.p2pplayer.example" CACHE STRING "Site of the P2P player's maker")

set(TELVIX_INFO_URL "http://${TELVIX_HOME_HOST}/telvix2005.inf" CACHE STRING
    "Address of the upgrade information file (the environment variable TELVIX_INFO_URL overrides it at run time)")
set(TELVIX_NEW_BUILD_URL "http://${TELVIX_DOWNLOAD_HOST}/download/telvix2008.exe" CACHE STRING
    "Address of the new build named in the upgrade component's own file list")

set(TELVIX_PUBLISHER_KEY "" CACHE STRING
    "The publisher's public key (one line of base64, from 'telvix-sign keygen'); with it, only signed upgrades install")
if(TELVIX_PUBLISHER_KEY AND NOT TELVIX_PUBLISHER_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "TELVIX_PUBLISHER_KEY is not one line of base64")
endif()
if(NOT TELVIX_PUBLISHER_KEY AND NOT TELVIX_INFO_URL MATCHES "\\.example[:/]")
  message(WARNING "TELVIX_INFO_URL is set (${TELVIX_INFO_URL}) but TELVIX_PUBLISHER_KEY is not: "
                  "this build installs whatever that server (or anyone on the way) sends. "
                  "See docs/signing.md.")
endif()

# The date the running build compares with an information file's "#date=". A publisher sets it
# to the release's date. Left empty, it is the day the build is configured (UTC), so every build
# carries its real date; that day comes from SOURCE_DATE_EPOCH when the environment sets it. A
# reproducible build sets one of the two, or the same sources give a different program each day.
set(TELVIX_VERSION_DATE "" CACHE STRING
    "Version date of this build, MM/DD/YYYY (empty: the day the build is configured); an information file with a later #date= offers an upgrade")
if(TELVIX_VERSION_DATE)
  set(TELVIX_BUILD_VERSION_DATE "${TELVIX_VERSION_DATE}")
  set(TELVIX_VERSION_DATE_GIVEN ON)
else()
  string(TIMESTAMP TELVIX_BUILD_VERSION_DATE "%m/%d/%Y" UTC)
  set(TELVIX_VERSION_DATE_GIVEN OFF)
endif()
if(NOT TELVIX_BUILD_VERSION_DATE MATCHES "^(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/[0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "TELVIX_VERSION_DATE is not a date written MM/DD/YYYY: ${TELVIX_BUILD_VERSION_DATE}")
endif()
message(STATUS "Version date of this build: ${TELVIX_BUILD_VERSION_DATE}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Endpoints.h.in ${CMAKE_BINARY_DIR}/generated/telvix/Endpoints.h @ONLY)
add_library(telvix_endpoints INTERFACE)
target_include_directories(telvix_endpoints INTERFACE ${CMAKE_BINARY_DIR}/generated)
