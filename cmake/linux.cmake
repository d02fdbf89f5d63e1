# The Linux/X11 port: the host and the GL display on our Xlib + GLX implementation
# of the platform subset.
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)

# The platform layer (without its main, which tests leave out), shared by the
# program, the GL tests and the benchmarks.
add_library(tintplatform STATIC src/platform_x11.cpp)
target_include_directories(tintplatform PUBLIC src)
target_link_libraries(tintplatform PUBLIC X11::X11 OpenGL::GL OpenGL::GLX)

# The two displays, linked by the program and by the displays' tests: the GL display
# and the software presenter's portable part over what they share (fbshare.cpp), with
# the routing of the core's calls between them (display.cpp).
add_library(tintdisplay STATIC src/tintloop.cpp src/softdisplay.cpp src/fbshare.cpp src/display.cpp)
target_link_libraries(tintdisplay PUBLIC tintlayout tintplatform tintlog)

add_executable(tintwall src/main.cpp src/commands.cpp src/seen.cpp src/desktop.cpp src/desktop_x11.cpp src/softpresent_x11.cpp
	src/syslib_posix.cpp src/console_posix.cpp src/autostart_posix.cpp src/tray_none.cpp
	src/settings_posix.cpp src/platform_x11_main.cpp)
target_link_libraries(tintwall PRIVATE tintdisplay tintcore tintsettings tintoptions tintpacing tintlayout tintplatform X11::Xrandr
	X11::Xext X11::Xss)
