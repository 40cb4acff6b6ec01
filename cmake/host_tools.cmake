# In a cross build the tools that run at build time (the page generator, the site generator) and
# the tests' screen_dump and salasana_tests are built for the build machine: the same sources
# configured once more with its own compiler, in host/ under the build folder.
include(ExternalProject)

set(HOST_BINARY_DIR ${PROJECT_BINARY_DIR}/host)
set(HOST_PAGEGEN ${HOST_BINARY_DIR}/viewer/pages/pagegen)
set(HOST_SITEGEN ${HOST_BINARY_DIR}/web/sitegen)
set(HOST_SCREEN_DUMP ${HOST_BINARY_DIR}/tests/screen_dump)
set(HOST_SALASANA_TESTS ${HOST_BINARY_DIR}/tests/salasana_tests)

ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${HOST_BINARY_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "-DSALASANA=${SALASANA}"
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target pagegen sitegen screen_dump salasana_tests
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${HOST_PAGEGEN} ${HOST_SITEGEN} ${HOST_SCREEN_DUMP} ${HOST_SALASANA_TESTS})

set(HILPERIKKOLA_PAGEGEN ${HOST_PAGEGEN})  # for viewer/pages
foreach(tool sitegen screen_dump)
  string(TOUPPER ${tool} name)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${HOST_${name}})
  add_dependencies(${tool} host_tools)
endforeach()
