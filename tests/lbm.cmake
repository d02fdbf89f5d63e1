# Tests of the IFF reader: fixtures from tools/iffwrite.h, the comparison with SDL2_image
# on real pictures, and the reader's benchmark.
add_executable(test_lbm test_lbm.cpp)
target_link_libraries(test_lbm tintimage GTest::gtest_main testsupport)
tint_gtests(test_lbm)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
add_executable(test_realpictures test_realpictures.cpp)
target_link_libraries(test_realpictures tintimage PkgConfig::SDL2_IMAGE GTest::gtest_main testsupport)
tint_gtests(test_realpictures)

find_package(benchmark REQUIRED)
add_executable(bench_lbm bench_lbm.cpp)
target_link_libraries(bench_lbm tintimage PkgConfig::SDL2_IMAGE benchmark::benchmark testsupport)

# The demo picture is checked by both test programs once it has been written.
if(TARGET demo_picture)
	foreach(t test_lbm test_realpictures)
		target_compile_definitions(${t} PRIVATE TINT_DEMO_PICTURE="${CMAKE_BINARY_DIR}/demo.lbm")
		add_dependencies(${t} demo_picture)
	endforeach()
endif()
