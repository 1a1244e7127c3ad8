# Every value of the host's configuration that is ours to choose, in one place.
# Profiles: dev (development service on the loopback address) and release (HTTPS).

set(TAVLO_PROFILE "dev" CACHE STRING "Configuration profile: dev or release")
set_property(CACHE TAVLO_PROFILE PROPERTY STRINGS dev release)

# Identity
set(TAVLO_PRODUCT_NAME "TAVLO")
set(TAVLO_VERSION "1.0.0-beta.4")
set(TAVLO_IDENTIFIER "cz.tavlo.tavlo")   # ccTLD . maker . product word
set(TAVLO_MAKER_NAME "Tavlo")

# The internal origin the UI is served from; it must never change (local storage is bound to it).
set(TAVLO_UI_SCHEME "tavlo")
set(TAVLO_UI_HOST "app")
# The bridge's request endpoints as the connect directive names them: the internal scheme and its
# HTTP form on a local host name.
set(TAVLO_BRIDGE_SOURCES "tavlo:" "http://tavlo.localhost")

# The local development API server, plain HTTP on port 8787, by address and by name.
set(TAVLO_DEV_API_SOURCES "http://127.0.0.1:8787" "http://localhost:8787")

# Outside image hosts and the service's public web site.
set(TAVLO_POSTER_IMAGE_SOURCE "https://*.tavlo-img.cz")
set(TAVLO_IMDB_IMAGE_SOURCE "https://*.media-amazon.com")
set(TAVLO_TMDB_IMAGE_SOURCE "https://image.tmdb.org")
set(TAVLO_SERVICE_WEBSITE "https://tavlo.cz")

if(TAVLO_PROFILE STREQUAL "dev")
  set(TAVLO_SERVICE_BASE_URL "http://127.0.0.1:8787")
  # In development the development service draws every picture.
  set(TAVLO_DEV_IMAGE_SOURCES ${TAVLO_DEV_API_SOURCES})
  set(TAVLO_UPDATE_PUBKEY_FILE "${TAVLO_REPO_ROOT}/server/data/update-key/minisign.pub")
elseif(TAVLO_PROFILE STREQUAL "release")
  set(TAVLO_SERVICE_BASE_URL "https://api.tavlo.cz")
  set(TAVLO_DEV_IMAGE_SOURCES "")
  set(TAVLO_UPDATE_PUBKEY_FILE "" CACHE FILEPATH "minisign public-key file of the release signing key")
else()
  message(FATAL_ERROR "TAVLO_PROFILE must be dev or release, not '${TAVLO_PROFILE}'")
endif()

set(TAVLO_UPDATE_ENDPOINT "${TAVLO_SERVICE_BASE_URL}/api/update/{{target}}/{{arch}}/{{current_version}}")

# The update public key (the minisign .pub file) is compiled in; read when configuring.
set(TAVLO_UPDATE_PUBKEY_TEXT "")
if(TAVLO_UPDATE_PUBKEY_FILE AND EXISTS "${TAVLO_UPDATE_PUBKEY_FILE}")
  file(READ "${TAVLO_UPDATE_PUBKEY_FILE}" TAVLO_UPDATE_PUBKEY_TEXT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TAVLO_UPDATE_PUBKEY_FILE}")
else()
  message(WARNING "no update public key (${TAVLO_UPDATE_PUBKEY_FILE}); updates cannot be verified in this build")
endif()

# Settings as C++ initialiser lists.
function(tavlo_cxx_list out)  # "a", "b"
  set(items "")
  foreach(v ${ARGN})
    list(APPEND items "\"${v}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
tavlo_cxx_list(TAVLO_BRIDGE_SOURCES_CXX ${TAVLO_BRIDGE_SOURCES})
tavlo_cxx_list(TAVLO_DEV_API_SOURCES_CXX ${TAVLO_DEV_API_SOURCES})
tavlo_cxx_list(TAVLO_DEV_IMAGE_SOURCES_CXX ${TAVLO_DEV_IMAGE_SOURCES})
