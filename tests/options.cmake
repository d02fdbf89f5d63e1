# The command line: splitting and parsing, by tables.
add_executable(test_options ${CMAKE_CURRENT_SOURCE_DIR}/test_options.cpp)
target_link_libraries(test_options PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_options)

# The choice of display from the context's strings, by table.
add_executable(test_renderer ${CMAKE_CURRENT_SOURCE_DIR}/test_renderer.cpp)
target_link_libraries(test_renderer PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_renderer)

# The hand-over of a second start's command line, by tables.
add_executable(test_handover ${CMAKE_CURRENT_SOURCE_DIR}/test_handover.cpp)
target_link_libraries(test_handover PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_handover)

# The tray menu's model: items, their state and their commands.
add_executable(test_traymenu ${CMAKE_CURRENT_SOURCE_DIR}/test_traymenu.cpp)
target_link_libraries(test_traymenu PRIVATE tintoptions GTest::gtest_main)
tint_gtests(test_traymenu)

# The message log: kinds, bounds, lines from several threads.
add_executable(test_msglog ${CMAKE_CURRENT_SOURCE_DIR}/test_msglog.cpp)
target_link_libraries(test_msglog PRIVATE tintlog GTest::gtest_main)
tint_gtests(test_msglog)

# The settings file: its text both ways by tables, and reading and writing it whole in
# a folder of the test's own.
add_executable(test_settings ${CMAKE_CURRENT_SOURCE_DIR}/test_settings.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/fakesettings.cpp)
target_include_directories(test_settings PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_settings PRIVATE tintsettings GTest::gtest_main)
tint_gtests(test_settings)

# The Linux port's start with the session: the XDG autostart entry.
add_executable(test_autostart ${CMAKE_CURRENT_SOURCE_DIR}/test_autostart.cpp ${PROJECT_SOURCE_DIR}/src/autostart_posix.cpp)
target_link_libraries(test_autostart PRIVATE tintimage testsupport GTest::gtest_main)
tint_gtests(test_autostart)

# The release's README.txt from the README: plain text at 78 columns, nothing about building.
add_test(NAME readme_txt COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/readme_txt.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(readme_txt PROPERTIES TIMEOUT 30)
