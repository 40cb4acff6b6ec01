# In a cross build the tools that run at build time (the page generator, the site generator) and
# the tests' screen_dump and salasana_tests are built for the build machine: the same sources
# configured once more with its own compiler, in host/ under the build folder. HOST_TOOLS, set
# before this is included, names the ones a build needs (all four unless it says otherwise).
include(ExternalProject)

if(NOT DEFINED HOST_TOOLS)
  set(HOST_TOOLS pagegen sitegen screen_dump salasana_tests)
endif()
set(HOST_BINARY_DIR ${PROJECT_BINARY_DIR}/host)
set(HOST_PAGEGEN ${HOST_BINARY_DIR}/viewer/pages/pagegen)
set(HOST_SITEGEN ${HOST_BINARY_DIR}/web/sitegen)
set(HOST_SCREEN_DUMP ${HOST_BINARY_DIR}/tests/screen_dump)
set(HOST_SALASANA_TESTS ${HOST_BINARY_DIR}/tests/salasana_tests)
set(HOST_WORD_CHECK ${HOST_BINARY_DIR}/tests/word_check)
set(host_files)
foreach(tool IN LISTS HOST_TOOLS)
  string(TOUPPER ${tool} name)
  list(APPEND host_files ${HOST_${name}})
endforeach()

ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${HOST_BINARY_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DHILPERIKKOLA_EDITION=unix
             "-DSALASANA=${SALASANA}"
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${HOST_TOOLS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_files})

set(HILPERIKKOLA_PAGEGEN ${HOST_PAGEGEN})  # for viewer/pages
foreach(tool IN ITEMS sitegen screen_dump word_check)
  if(tool IN_LIST HOST_TOOLS)
    string(TOUPPER ${tool} name)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${HOST_${name}})
    add_dependencies(${tool} host_tools)
  endif()
endforeach()
