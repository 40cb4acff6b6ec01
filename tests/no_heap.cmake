# Fails when an object of the shared core (LIBRARIES, static libraries split by commas) calls on the
# heap or on other parts of the C++ runtime that a target without one lacks: operator new and
# delete of arrays, malloc and its kin, thrown exceptions, the guards of function-local statics.
# The standard library's own checks (std::__throw_out_of_range_fmt of string_view::substr, say)
# may stay: a target without a runtime defines them as stops.
#   cmake -DNM=nm -DLIBRARIES=a.a,b.a -P no_heap.cmake
set(forbidden "_Znw|_Zna|_ZdaPv|^malloc$|^calloc$|^realloc$|^free$|__cxa_allocate_exception|__cxa_throw|__cxa_guard_acquire")
string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
set(found "")
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${library}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "${forbidden}")
      list(APPEND found "${library}: ${symbol}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "The shared core needs the C++ runtime:\n  ${lines}")
endif()
