# The DOS edition's tests: its programs in DOSBox against the screen model of the host build
# (dos_test.py tells how), skipped where DOSBox, Xvfb or xdotool is missing.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# The test word must be the word of SALASANA_DOS; the host build's word_check knows.
if(HILPERIKKOLA_TEST_WORD)
  check_test_word(SALASANA_DOS)
endif()

# The word that unlocks the host build's model: its own test word.
add_test(NAME dos_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/dos_test.py
                 $<TARGET_FILE:hilperikkola_test> $<TARGET_FILE:hilperikkola>
                 $<TARGET_FILE:screen_dump> ${HOST_BINARY_DIR}/test_word.txt)
set_tests_properties(dos_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240
                     ENVIRONMENT "HILPERIKKOLA_TEST_WORD=${HILPERIKKOLA_TEST_WORD};HILPERIKKOLA_VERSION=${PROJECT_VERSION}")
