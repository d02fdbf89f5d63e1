# Tests of the cycling core (against the recording back-end), of the CPU back-end and
# of the tintinfo tool; the core's frame benchmark (built, not run by ctest).
add_executable(test_core
	${CMAKE_CURRENT_SOURCE_DIR}/test_app.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/test_slideshow.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/test_tintinfo.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/recording.cpp)
target_link_libraries(test_core tintcore GTest::gtest_main testsupport)
target_compile_definitions(test_core PRIVATE TINTINFO_PATH="$<TARGET_FILE:tintinfo>")
add_dependencies(test_core tintinfo)
tint_gtests(test_core)

add_executable(test_cpudisplay ${CMAKE_CURRENT_SOURCE_DIR}/test_cpudisplay.cpp)
target_link_libraries(test_cpudisplay cpudisplay tintcore GTest::gtest_main testsupport)
tint_gtests(test_cpudisplay)

find_package(benchmark QUIET)
if(benchmark_FOUND)
	add_executable(bench_core ${CMAKE_CURRENT_SOURCE_DIR}/bench_core.cpp)
	target_link_libraries(bench_core cpudisplay tintcore benchmark::benchmark testsupport)
	target_link_options(bench_core PRIVATE
		-Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc)
endif()
