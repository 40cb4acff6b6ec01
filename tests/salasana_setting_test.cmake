# The configure step's check of SALASANA (the script CHECK, viewer/salasana.cmake) run over
# settings: the malformed ones must stop it with a message that holds the given words, the good
# ones must pass.
#   cmake -DCHECK=viewer/salasana.cmake -P tests/salasana_setting_test.cmake

cmake_minimum_required(VERSION 3.25)

set(salt "Q3ZLMU51a0ZvalZOa0RGVA")
set(hash "kugxdoB0A+bRsZcluXtRPb+fxY0AXYwq6yksjmNMQHg")
set(cost "m=19456,t=2,p=1")

# Made by Debian's argon2 command for the word kissa: -k 19456 -t 2 -p 1, and -m 16 -t 2 -p 2.
set(good
  "$argon2id$v=19$${cost}$${salt}$${hash}"
  "$argon2id$v=19$m=65536,t=2,p=2$ek1Jb29VK0QxWUM3Vmh3bQ$kNV78jWKTUR2AEd83mrNK3UM1Ev+pv0LDNk2fOxr6jY")

# Each case: the setting, then what the message must hold.
set(bad
  "" "not an Argon2id digest"
  "kissa" "not an Argon2id digest"
  "$y$j9T$N41ZF5GRQf6dz2x1Owyuo0$OMIR/BU1kyUsVFhEhqZYsjCc4llU4bPFPiX1mtqcdS6" "not an Argon2id digest"
  "$argon2i$v=19$${cost}$${salt}$${hash}" "not an Argon2id digest"
  "$argon2id$v=16$${cost}$${salt}$${hash}" "version 19"
  "$argon2id$${cost}$${salt}$${hash}" "version 19"
  "$argon2id$v=19$${cost}$${salt}" "lacks a part"
  "$argon2id$v=19$m=19456,t=2$${salt}$${hash}" "lacks a part"
  "$argon2id$v=19$${cost}$${salt}$${hash}$${hash}" "lacks a part"
  "$argon2id$v=19$m=019456,t=2,p=1$${salt}$${hash}" "lacks a part"
  "$argon2id$v=19$m=16384,t=2,p=1$${salt}$${hash}" "too weak a cost"
  "$argon2id$v=19$m=65536,t=1,p=1$${salt}$${hash}" "too weak a cost"
  "$argon2id$v=19$m=4194304,t=2,p=1$${salt}$${hash}" "more than 1048576"
  "$argon2id$v=19$m=19456,t=2,p=4096$${salt}$${hash}" "8 KiB per lane"
  "$argon2id$v=19$${cost}$Q3ZLMU51a0Zv*lZOa0RGVA$${hash}" "salt 'Q3ZLMU51a0Zv*lZOa0RGVA' is not base64"
  "$argon2id$v=19$${cost}$${salt}==$${hash}" "is not base64 without padding"
  "$argon2id$v=19$${cost}$${salt}$${hash}=" "hash"
  "$argon2id$v=19$${cost}$${salt}$${hash}AB" "hash 'kugx"
  "$argon2id$v=19$${cost}$Q3ZLMU51a0ZvalZO$${hash}" "salt is 12 bytes"
  "$argon2id$v=19$${cost}$${salt}$kugxdoB0A+bRsZcluXtRPb" "hash is 16 bytes")

set(failures 0)
foreach(setting IN LISTS good)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSALASANA=${setting} -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "a good setting was refused: ${setting}\n${message}")
  endif()
endforeach()
list(LENGTH bad length)
math(EXPR last "${length} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET bad ${i} setting)
  list(GET bad ${j} says)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSALASANA=${setting} -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  string(REPLACE "\n" " " flat "${message}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  string(FIND "${flat}" "${says}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "'${setting}': expected a stop saying '${says}', got status ${status}: ${message}")
  endif()
endforeach()
