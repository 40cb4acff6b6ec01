# Runs the screenshot tool into OUT and compares each picture byte for byte with the one in DOCS.
#   cmake -DSCREENSHOT=... -DDOCS=... -DOUT=... -P screenshots_current.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${SCREENSHOT}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "screenshot ${OUT} failed: ${status}")
endif()

set(stale "")
foreach(picture banner.svg page.svg)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${picture}" "${DOCS}/${picture}"
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale "docs/${picture}")
  endif()
endforeach()
if(stale)
  list(JOIN stale ", " names)
  message(FATAL_ERROR "Out of date: ${names} (the program now draws what is in ${OUT}). "
                      "Regenerate with  cmake --build build --target screenshots  and commit docs/.")
endif()
