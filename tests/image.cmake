# Tests of the image record, the test image, the text reader and the loading entry.
add_executable(test_image test_image.cpp)
target_link_libraries(test_image tintimage GTest::gtest_main testsupport)
tint_gtests(test_image)

add_executable(test_textreader test_textreader.cpp)
target_link_libraries(test_textreader tintimage GTest::gtest_main testsupport)
tint_gtests(test_textreader)

# Benchmark of the text reader (built, not run by ctest): build/tests/bench_text
find_package(benchmark REQUIRED)
add_executable(bench_text bench_text.cpp)
target_link_libraries(bench_text tintimage benchmark::benchmark testsupport)

# The same operations with allocation failures injected through wrapped malloc/calloc.
add_executable(test_image_alloc test_image_alloc.cpp)
target_link_libraries(test_image_alloc tintimage GTest::gtest_main testsupport)
target_link_options(test_image_alloc PRIVATE -Wl,--wrap=malloc -Wl,--wrap=calloc)
tint_gtests(test_image_alloc)

add_executable(test_files test_files.cpp)
target_link_libraries(test_files tintimage GTest::gtest_main)
tint_gtests(test_files)
