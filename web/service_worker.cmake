# Writes the service worker from its template: the files it keeps, and a version made of their
# content, so that any change to any of them is a new cache.
#
#   cmake -DTEMPLATE=... -DOUT=... -DSITE=... "-DFILES=index.html;..." -P service_worker.cmake
set(hashes)
set(urls)
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
  if(file STREQUAL "index.html")
    set(file ./)
  endif()
  list(APPEND urls "'${file}'")
endforeach()
string(SHA256 version ${hashes})
string(SUBSTRING ${version} 0 16 VERSION)
list(JOIN urls ", " FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
