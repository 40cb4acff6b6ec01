# Fails when the objects in OBJECTS, compiled for DOS, need a symbol that neither they nor the
# DOS edition define: the edition gives memcpy, memset and crypto::portable::blocks(), nothing
# else of a C or C++ runtime. Touches STAMP when they pass.
#   cmake -DNM=nm -DOBJECTS='a.o;b.o' -DSTAMP=checked -P dos_symbols.cmake

cmake_minimum_required(VERSION 3.25)

set(edition_gives memcpy memset _ZN6crypto8portable6blocksEv)

execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${OBJECTS}
                OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${OBJECTS}
                OUTPUT_VARIABLE needed COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n" ";" defined "${defined}")
string(REGEX REPLACE "\n" ";" needed "${needed}")
list(REMOVE_DUPLICATES needed)
list(REMOVE_ITEM needed "" ${defined} ${edition_gives})
if(needed)
  list(JOIN needed " " needed)
  message(FATAL_ERROR "crypto_portable compiled for DOS needs what DOS does not give: ${needed}")
endif()
file(TOUCH ${STAMP})
