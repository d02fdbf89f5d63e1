# The demo picture tintwall shows by default, written into the build tree at build time.
add_executable(mkdemo ${CMAKE_CURRENT_SOURCE_DIR}/mkdemo.cpp)
target_include_directories(mkdemo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/demo.lbm
	COMMAND mkdemo ${CMAKE_BINARY_DIR}/demo.lbm
	DEPENDS mkdemo
	COMMENT "Writing the demo picture demo.lbm")
add_custom_target(demo_picture ALL DEPENDS ${CMAKE_BINARY_DIR}/demo.lbm)
