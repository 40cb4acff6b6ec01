# The DOS edition's tests: its programs in DOSBox against the screen model of the host build
# (dos_test.py tells how), skipped where DOSBox, Xvfb or xdotool is missing.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# The test word must be the word of SALASANA_DOS; the host build's word_check knows.
if(HILPERIKKOLA_TEST_WORD)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/test_word.checked
    COMMAND word_check ${HILPERIKKOLA_SALASANA_FILE} ${HILPERIKKOLA_TEST_WORD}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/test_word.checked
    DEPENDS word_check ${HILPERIKKOLA_SALASANA_FILE} ${PROJECT_BINARY_DIR}/test_word.txt
    COMMENT "Checking that HILPERIKKOLA_TEST_WORD is the word of SALASANA_DOS"
    VERBATIM)
  add_custom_target(test_word_checked ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/test_word.checked)
endif()

# The word that unlocks the host build's model: its own test word.
add_test(NAME dos_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/dos_test.py
                 $<TARGET_FILE:hilperikkola_test> $<TARGET_FILE:hilperikkola>
                 $<TARGET_FILE:screen_dump> ${HOST_BINARY_DIR}/test_word.txt)
set_tests_properties(dos_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240
                     ENVIRONMENT "HILPERIKKOLA_TEST_WORD=${HILPERIKKOLA_TEST_WORD};HILPERIKKOLA_VERSION=${PROJECT_VERSION}")
