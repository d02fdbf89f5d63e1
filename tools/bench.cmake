# tintbench: load and frame timings against SDL2_image and node (tools/tintbench.cpp),
# and the library it preloads into the Linux port to time the start-up.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
	pkg_check_modules(TINTBENCH_SDL2IMG QUIET IMPORTED_TARGET SDL2_image)
endif()
if(TINTBENCH_SDL2IMG_FOUND)
	add_executable(tintbench ${CMAKE_CURRENT_SOURCE_DIR}/tintbench.cpp)
	target_link_libraries(tintbench tintcore cpudisplay PkgConfig::TINTBENCH_SDL2IMG)
	# A sanitizer brings its own allocator and must come first in the process: no
	# counting allocator and no preloading then.
	if(NOT TINT_SANITIZE)
		target_compile_definitions(tintbench PRIVATE TINTBENCH_COUNT_ALLOCS)
		add_library(tintbench_firstframe SHARED ${CMAKE_CURRENT_SOURCE_DIR}/tintbench_firstframe.cpp)
		target_link_libraries(tintbench_firstframe PRIVATE ${CMAKE_DL_LIBS})
		target_compile_definitions(tintbench PRIVATE
			TINTWALL_PATH="$<TARGET_FILE:tintwall>"
			FIRSTFRAME_PATH="$<TARGET_FILE:tintbench_firstframe>")
		add_dependencies(tintbench tintwall tintbench_firstframe)
	endif()
else()
	message(STATUS "SDL2_image not found: tintbench is not built")
endif()

# The floor of the power benchmark (scripts/bench-power.sh): clear and swap only, and
# the swap counter it preloads.
add_executable(glfloor ${CMAKE_CURRENT_SOURCE_DIR}/glfloor.cpp)
target_link_libraries(glfloor PRIVATE X11::X11 OpenGL::GL OpenGL::GLX)
if(NOT TINT_SANITIZE)
	add_library(swapcount SHARED ${CMAKE_CURRENT_SOURCE_DIR}/swapcount.cpp)
	target_link_libraries(swapcount PRIVATE ${CMAKE_DL_LIBS})
endif()
