# The demo pictures, the built-in one as files to drop on tintwall, written into the
# build tree at build time: demo.lbm (IFF) and demo.txt (the text format).
add_executable(mkdemo ${CMAKE_CURRENT_SOURCE_DIR}/mkdemo.cpp)
target_include_directories(mkdemo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mkdemo PRIVATE tintimage)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/demo.lbm ${CMAKE_BINARY_DIR}/demo.txt
	COMMAND mkdemo ${CMAKE_BINARY_DIR}/demo.lbm
	COMMAND mkdemo ${CMAKE_BINARY_DIR}/demo.txt
	DEPENDS mkdemo
	COMMENT "Writing the demo pictures demo.lbm and demo.txt")
add_custom_target(demo_picture ALL DEPENDS ${CMAKE_BINARY_DIR}/demo.lbm ${CMAKE_BINARY_DIR}/demo.txt)
