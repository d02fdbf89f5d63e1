# The GL display on real OpenGL under the test run's X display, and its benchmark.
# test_gl links the display and runs it against the stand-in core of
# support/gl_harness.cpp; the calls it watches (texture uploads, the GL extension
# string, wglGetProcAddress, which on Linux has C++ linkage, and the framebuffer's
# allocations) are wrapped at link time and go through its probes.
add_executable(test_gl ${CMAKE_CURRENT_SOURCE_DIR}/test_gl.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/gl_harness.cpp)
target_link_libraries(test_gl PRIVATE tintdisplay testsupport GTest::gtest_main)
target_link_options(test_gl PRIVATE -Wl,--wrap=glTexSubImage2D,--wrap=glTexSubImage1D,--wrap=glTexImage2D
	-Wl,--wrap=glTexImage1D,--wrap=glGetString,--wrap=_Z17wglGetProcAddressPKc,--wrap=malloc,--wrap=realloc)
tint_gtests(test_gl DISPLAY)

find_package(benchmark QUIET)
if(benchmark_FOUND)
	# with the X11 desktop seam, for the screen check's cost
	add_executable(bench_gl ${CMAKE_CURRENT_SOURCE_DIR}/bench_gl.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/gl_harness.cpp
		${PROJECT_SOURCE_DIR}/src/desktop.cpp ${PROJECT_SOURCE_DIR}/src/desktop_x11.cpp)
	target_link_libraries(bench_gl PRIVATE tintdisplay tintpacing testsupport benchmark::benchmark X11::Xrandr X11::Xext
		X11::Xss)
	# the software presenter's drawing; needs no display
	add_executable(bench_soft ${CMAKE_CURRENT_SOURCE_DIR}/bench_soft.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/gl_harness.cpp)
	target_link_libraries(bench_soft PRIVATE tintdisplay testsupport benchmark::benchmark)
endif()

# The platform layer against an Xvfb the test starts for itself.
add_executable(test_platform_x11 ${CMAKE_CURRENT_SOURCE_DIR}/test_platform_x11.cpp)
find_package(Threads REQUIRED)
target_link_libraries(test_platform_x11 PRIVATE tintplatform testsupport Threads::Threads GTest::gtest_main)
tint_gtests(test_platform_x11 DISPLAY)

# The sharp filter's shader alone, drawn with the display's texture layout. Linked with
# the GL display for its entry points and program builder, started on the harness's
# stand-in core.
add_executable(test_sharp ${CMAKE_CURRENT_SOURCE_DIR}/test_sharp.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/gl_harness.cpp)
target_link_libraries(test_sharp PRIVATE tintdisplay testsupport GTest::gtest_main)
tint_gtests(test_sharp DISPLAY)

# The software presenter's drawing against the GL display's read-back, both on the
# harness's stand-in core.
add_executable(test_softdisplay ${CMAKE_CURRENT_SOURCE_DIR}/test_softdisplay.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/gl_harness.cpp)
target_link_libraries(test_softdisplay PRIVATE tintdisplay testsupport GTest::gtest_main)
tint_gtests(test_softdisplay DISPLAY)
