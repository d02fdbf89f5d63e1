# Robustness tests: hostile IFF and text pictures, cut and damaged real pictures,
# slideshow directories with entries that are not pictures, and a slideshow's memory.
# Linked with the allocation functions wrapped, so that each case can tell what it
# left allocated.
add_executable(test_robust
	${CMAKE_CURRENT_SOURCE_DIR}/test_robust_iff.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/test_robust_text.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/test_robust_show.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/test_robust_memory.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/robust_alloc.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/recording.cpp)
target_link_libraries(test_robust tintcore GTest::gtest_main testsupport)
target_link_options(test_robust PRIVATE
	-Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free)
tint_gtests(test_robust)

# Real pictures cut and damaged, shown by the core on the CPU back-end.
add_executable(test_robust_pictures
	${CMAKE_CURRENT_SOURCE_DIR}/test_robust_pictures.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/robust_alloc.cpp)
target_link_libraries(test_robust_pictures cpudisplay tintcore GTest::gtest_main testsupport)
target_link_options(test_robust_pictures PRIVATE
	-Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free)
tint_gtests(test_robust_pictures)
