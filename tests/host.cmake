# The desktop host: its logic against the scripted platform, and the whole program
# end to end on the X display of the test run.

add_executable(test_host ${CMAKE_CURRENT_SOURCE_DIR}/test_host.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/fakeplatform.cpp ${PROJECT_SOURCE_DIR}/src/main.cpp)
target_include_directories(test_host PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_host PRIVATE testsupport GTest::gtest_main)
gtest_discover_tests(test_host)
