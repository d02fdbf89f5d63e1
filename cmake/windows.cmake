# The Windows program: tintwall.exe, a 32-bit GUI program entered through WinMain,
# built from the same sources as the Linux port with the system's own Win32, GDI,
# WGL and multimedia-timer libraries in place of the X11 platform layer; it imports
# only the DLLs Windows always takes from its own folder and loads OpenGL and the
# timer from there while it runs (syslib_win32.cpp). The runtime
# is linked in statically so that the file runs on its own, and the manifest rides
# along as a resource. Also the small helpers the Wine end-to-end checks drive it with.
enable_language(C RC)

set(TINT_WIN_STATIC -static -static-libgcc -static-libstdc++)

# The icon is drawn at build time by a small tool of ours, built with the build
# machine's own compiler (the cross compiler's programs would not run here).
find_program(TINT_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(tint_mkicon ${CMAKE_CURRENT_BINARY_DIR}/mkicon-host)
add_custom_command(OUTPUT ${tint_mkicon}
	COMMAND ${TINT_HOST_CXX} -std=c++17 -O2 -o ${tint_mkicon} ${CMAKE_CURRENT_SOURCE_DIR}/tools/mkicon.cpp -lz
	DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/mkicon.cpp
	COMMENT "Building mkicon for the build machine")
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/tintwall.ico
	COMMAND ${tint_mkicon} ${CMAKE_CURRENT_BINARY_DIR}/tintwall.ico
	DEPENDS ${tint_mkicon}
	COMMENT "Drawing tintwall.ico")
# one target makes it, for both programs that carry it
add_custom_target(tintwall_icon DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tintwall.ico)
# The version the resource script states, from project(); the copyright line is ours.
set(TINT_COPYRIGHT "Copyright (C) 2026 the tintwall developers")
configure_file(cmake/tintwall_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/tintwall_version.h @ONLY)

add_executable(tintwall WIN32 src/main.cpp src/commands.cpp src/seen.cpp src/tintloop.cpp src/softdisplay.cpp src/fbshare.cpp src/display.cpp
	src/desktop.cpp src/desktop_win32.cpp src/softpresent_win32.cpp src/syslib_win32.cpp src/console_win32.cpp
	src/autostart_win32.cpp src/tray_win32.cpp src/settings_win32.cpp src/tintwall.rc)
set_target_properties(tintwall PROPERTIES OUTPUT_NAME tintwall SUFFIX .exe)
target_include_directories(tintwall PRIVATE src ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(tintwall PRIVATE tintcore tintsettings tintimage tintoptions tintpacing tintlayout gdi32 user32
	advapi32)
# a 32-bit program gets 4 GB instead of 2 on 64-bit Windows: the software presenter's
# frame for three 4K monitors alone is about 95 MB
target_link_options(tintwall PRIVATE -mwindows -Wl,--large-address-aware ${TINT_WIN_STATIC})
add_dependencies(tintwall tintwall_icon)
set_source_files_properties(src/tintwall.rc PROPERTIES
	OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/tintwall.manifest;${CMAKE_CURRENT_BINARY_DIR}/tintwall.ico")

# The same program with slides of 1 s, for the slideshow check under Wine.
get_target_property(tint_sources tintwall SOURCES)
add_executable(tintwall_slides WIN32 ${tint_sources} tests/win/short_slides.cpp)
target_include_directories(tintwall_slides PRIVATE src ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(tintwall_slides PRIVATE $<TARGET_PROPERTY:tintwall,LINK_LIBRARIES>)
target_link_options(tintwall_slides PRIVATE $<TARGET_PROPERTY:tintwall,LINK_OPTIONS>)
add_dependencies(tintwall_slides tintwall_icon)

# The same program whose first tries to add its tray icon fail, for the tray check.
add_executable(tintwall_traylate WIN32 ${tint_sources} tests/win/tray_late.cpp)
target_include_directories(tintwall_traylate PRIVATE src ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(tintwall_traylate PRIVATE $<TARGET_PROPERTY:tintwall,LINK_LIBRARIES>)
target_link_options(tintwall_traylate PRIVATE $<TARGET_PROPERTY:tintwall,LINK_OPTIONS>)
add_dependencies(tintwall_traylate tintwall_icon)

# Stands in for the desktop shell: a full-screen "Progman" window that starts
# tintwall.exe, checks where its window went and closes it.
add_executable(tintwall_progman tests/win/progman.c)
target_link_libraries(tintwall_progman PRIVATE user32)
target_link_options(tintwall_progman PRIVATE ${TINT_WIN_STATIC})

# Finds tintwall's window and asks it to close.
add_executable(tintwall_close tests/win/close.c)
target_link_libraries(tintwall_close PRIVATE user32)
target_link_options(tintwall_close PRIVATE ${TINT_WIN_STATIC})

# Starts tintwall.exe without standard handles and reads the message box it shows.
add_executable(tintwall_dialog tests/win/dialog.c)
target_link_libraries(tintwall_dialog PRIVATE user32)
target_link_options(tintwall_dialog PRIVATE ${TINT_WIN_STATIC})

# Reads a program file's icon group and version information through the system.
add_executable(tintwall_resources tests/win/resources.c)
target_link_libraries(tintwall_resources PRIVATE version user32 gdi32)
target_link_options(tintwall_resources PRIVATE ${TINT_WIN_STATIC})

# A maximized window that covers the wallpaper until told to go.
add_executable(tintwall_cover tests/win/cover.c)
target_link_libraries(tintwall_cover PRIVATE user32 gdi32)
target_link_options(tintwall_cover PRIVATE ${TINT_WIN_STATIC})

# Overlays in one colour that the wallpaper's screen check does not know of.
add_executable(tintwall_paint tests/win/paint.c)
target_link_libraries(tintwall_paint PRIVATE user32 gdi32)
target_link_options(tintwall_paint PRIVATE ${TINT_WIN_STATIC})

# Plays a power notice (battery saver, the power source, the display, sleep) or a session
# notice (lock, unlock, disconnect, connect) to tintwall.
add_executable(tintwall_power tests/win/power.c)
target_link_libraries(tintwall_power PRIVATE user32)
target_link_options(tintwall_power PRIVATE ${TINT_WIN_STATIC})

# Lists the monitors and changes the display mode, as a program does.
add_executable(tintwall_display tests/win/display.c)
target_link_libraries(tintwall_display PRIVATE user32)
target_link_options(tintwall_display PRIVATE ${TINT_WIN_STATIC})

# A DLL that leaves a marker file when loaded, planted under the names of system DLLs
# beside tintwall.exe and in its working folder, and a program that loads DLLs by bare
# name: the control that shows the plants would be found.
add_library(tintwall_planted SHARED tests/win/planted.c)
set_target_properties(tintwall_planted PROPERTIES PREFIX "" OUTPUT_NAME planted)
target_link_options(tintwall_planted PRIVATE ${TINT_WIN_STATIC})
add_executable(tintwall_load_by_name tests/win/load_by_name.c)
target_link_options(tintwall_load_by_name PRIVATE ${TINT_WIN_STATIC})

# Drives the tray icon through its window's messages: the menu's commands, and an
# Explorer restart.
add_executable(tintwall_tray tests/win/tray.c)
target_link_libraries(tintwall_tray PRIVATE user32 shell32)
target_link_options(tintwall_tray PRIVATE ${TINT_WIN_STATIC})
