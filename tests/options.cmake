# The command line: splitting and parsing, by tables.
add_executable(test_options ${CMAKE_CURRENT_SOURCE_DIR}/test_options.cpp)
target_link_libraries(test_options PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_options)

# The choice of display from the context's strings, by table.
add_executable(test_renderer ${CMAKE_CURRENT_SOURCE_DIR}/test_renderer.cpp)
target_link_libraries(test_renderer PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_renderer)
