# Tests of the image record, the test image, the text reader and the loading entry.
add_executable(test_image test_image.cpp)
target_link_libraries(test_image tintimage GTest::gtest_main testsupport)
gtest_discover_tests(test_image)

add_executable(test_textreader test_textreader.cpp)
target_link_libraries(test_textreader tintimage GTest::gtest_main testsupport)
gtest_discover_tests(test_textreader)
