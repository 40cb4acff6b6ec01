# The build setting SALASANA, the Argon2id digest of the unlock word that the upper half of the
# pages is sealed under, and the checks a setting must pass before the build uses it. Included by
# the top-level CMakeLists.txt; also a script that checks one setting:
#   cmake -DSALASANA='$argon2id$...' -P viewer/salasana.cmake

# The least cost OWASP recommends for Argon2id, and the most memory a check may ask for.
set(salasana_min_memory_kib 19456)
set(salasana_max_memory_kib 1048576)
set(salasana_min_passes 2)
set(salasana_min_salt_bytes 16)
# The DOS edition's digest, SALASANA_DOS, is paid for by a PC of DOS's day in real mode: memory
# from the 640 KB that DOS gives programs, a pass or more in some seconds of a 386.
set(salasana_dos_min_memory_kib 128)
set(salasana_dos_max_memory_kib 384)
set(salasana_dos_min_passes 1)

# Stops with a message naming what is wrong with `setting`, the value of the setting `name`
# (SALASANA or SALASANA_DOS), whose least and most cost come from the variables above.
function(check_salasana setting)
  set(name SALASANA)
  if(ARGC GREATER 1)
    set(name ${ARGV1})
  endif()
  if(name MATCHES "^SALASANA_DOS$")
    set(salasana_min_memory_kib ${salasana_dos_min_memory_kib})
    set(salasana_max_memory_kib ${salasana_dos_max_memory_kib})
    set(salasana_min_passes ${salasana_dos_min_passes})
  endif()
  set(intro "${name} '${setting}'")
  set(form "\$argon2id\$v=19\$m=<KiB>,t=<passes>,p=<lanes>\$<salt>\$<hash>")
  set(how "Make one with hilperikkola-salasana, or with the argon2 command as the README shows.")
  if(NOT setting MATCHES "^\\$argon2id\\$")
    message(FATAL_ERROR "${intro} is not an Argon2id digest ${form}. ${how}")
  endif()
  if(NOT setting MATCHES "^\\$argon2id\\$v=19\\$")
    message(FATAL_ERROR "${intro} is not of Argon2 version 19: it must go on with v=19. ${how}")
  endif()
  set(number "[1-9][0-9]*")
  if(NOT setting MATCHES "^\\$argon2id\\$v=19\\$m=(${number}),t=(${number}),p=(${number})\\$([^$]*)\\$([^$]*)$")
    message(FATAL_ERROR "${intro} lacks a part or has one too many: the form is ${form}. ${how}")
  endif()
  set(memory ${CMAKE_MATCH_1})
  set(passes ${CMAKE_MATCH_2})
  set(lanes ${CMAKE_MATCH_3})
  set(salt ${CMAKE_MATCH_4})
  set(hash ${CMAKE_MATCH_5})
  if(memory LESS salasana_min_memory_kib OR passes LESS salasana_min_passes)
    message(FATAL_ERROR "${intro}: too weak a cost (m=${memory}, t=${passes}): it must be at least "
                        "m=${salasana_min_memory_kib} and t=${salasana_min_passes}. ${how}")
  endif()
  math(EXPR least_memory "8 * ${lanes}")
  if(memory GREATER salasana_max_memory_kib OR memory LESS least_memory)
    message(FATAL_ERROR "${intro}: m=${memory} KiB is more than ${salasana_max_memory_kib}, or "
                        "less than 8 KiB per lane.")
  endif()
  foreach(part salt hash)
    string(LENGTH "${${part}}" length)
    math(EXPR leftover "${length} % 4")
    if(NOT "${${part}}" MATCHES "^[A-Za-z0-9+/]+$" OR leftover EQUAL 1)
      message(FATAL_ERROR "${intro}: its ${part} '${${part}}' is not base64 without padding.")
    endif()
    math(EXPR ${part}_bytes "${length} * 3 / 4")
  endforeach()
  if(salt_bytes LESS salasana_min_salt_bytes)
    message(FATAL_ERROR "${intro}: its salt is ${salt_bytes} bytes, fewer than "
                        "${salasana_min_salt_bytes}. ${how}")
  endif()
  if(NOT hash_bytes EQUAL 32)
    message(FATAL_ERROR "${intro}: its hash is ${hash_bytes} bytes, not 32 (argon2 -l 32). ${how}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(DEFINED SALASANA_DOS)
    check_salasana("${SALASANA_DOS}" SALASANA_DOS)
  else()
    check_salasana("${SALASANA}")
  endif()
  return()
endif()

# The digest of the word named in the README, made by the argon2 command with a random salt.
set(salasana_default
    "$argon2id$v=19$m=32768,t=3,p=1$T1paTHhhZUFOemMrMjA5dA$1XbBeLrt6NlqSufiWnYZqq4qIawNp+v5mtdi0mJwzrg")
set(SALASANA "${salasana_default}" CACHE STRING
    "Argon2id digest of the unlock word, as hilperikkola-salasana or argon2 -id -e prints it")
check_salasana("${SALASANA}")
# The DOS edition's own, of the same word by default: a digest cheap enough for DOS is much
# cheaper to attack (the README has the figures), so a word of one's own may deserve one of its
# own there.
set(salasana_dos_default
    "$argon2id$v=19$m=256,t=1,p=1$SWpwOUUyMHVYSzR1a0lJWA$iWNIL+2SstPi9fFUVrXp+KGTf3FMxYMkEMZ8akcQYWY")
set(SALASANA_DOS "${salasana_dos_default}" CACHE STRING
    "Argon2id digest of the unlock word for the DOS edition, as hilperikkola-salasana --dos prints it")
if(HILPERIKKOLA_EDITION STREQUAL dos)
  check_salasana("${SALASANA_DOS}" SALASANA_DOS)
  set(salasana_digest "${SALASANA_DOS}")
  string(COMPARE EQUAL "${SALASANA_DOS}" "${salasana_dos_default}" salasana_is_default)
else()
  set(salasana_digest "${SALASANA}")
  string(COMPARE EQUAL "${SALASANA}" "${salasana_default}" salasana_is_default)
endif()
# The page generator reads the digest from a file, which changes only when the setting does.
set(HILPERIKKOLA_SALASANA_FILE ${PROJECT_BINARY_DIR}/salasana.txt)
file(CONFIGURE OUTPUT ${HILPERIKKOLA_SALASANA_FILE} CONTENT "@salasana_digest@\n" @ONLY)

# The unlock word for the tests that need the unlocked level; the program never sees it.
set(HILPERIKKOLA_TEST_WORD "" CACHE STRING
    "The word of SALASANA, for the tests (empty: vitsi with the default SALASANA, else none)")
# Unset, the setting stands for vitsi where the digest is the default one (a variable of the same
# name that hides the cache entry from here on).
if(NOT HILPERIKKOLA_TEST_WORD AND salasana_is_default)
  set(HILPERIKKOLA_TEST_WORD vitsi)
elseif(NOT HILPERIKKOLA_TEST_WORD)
  message(STATUS "No HILPERIKKOLA_TEST_WORD for this SALASANA: "
                 "the tests that need the unlocked level are skipped")
endif()
# Any word the prompt takes (the build's word_check step holds it to the prompt's rule: 1 to 8
# keys, none a control key), but for the characters that the C++ string and the tests' lists of
# environment variables below cannot carry as they are.
if(HILPERIKKOLA_TEST_WORD MATCHES "[\"\\;]")
  message(FATAL_ERROR "HILPERIKKOLA_TEST_WORD '${HILPERIKKOLA_TEST_WORD}' has a quote, a "
                      "backslash or a semicolon, which the tests cannot carry.")
endif()
# For the tests written in C++, and for the shell and Python ones.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/test_word/test_word.hpp CONTENT [=[
#pragma once

#include <string_view>

// The unlock word of the build's SALASANA, for the tests; empty when the build was given none.
inline constexpr std::string_view test_word = "@HILPERIKKOLA_TEST_WORD@";
]=] @ONLY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/test_word.txt CONTENT "@HILPERIKKOLA_TEST_WORD@\n" @ONLY)
add_library(test_word INTERFACE)
target_include_directories(test_word INTERFACE ${PROJECT_BINARY_DIR}/test_word)
