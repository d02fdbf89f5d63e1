# Monitor areas and picture fits, by tables.
add_executable(test_layout ${CMAKE_CURRENT_SOURCE_DIR}/test_layout.cpp)
target_link_libraries(test_layout PRIVATE tintlayout GTest::gtest_main)
tint_gtests(test_layout)
