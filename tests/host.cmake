# The desktop host: its logic against the scripted platform, and the whole program
# end to end on the X display of the test run.

add_executable(test_host ${CMAKE_CURRENT_SOURCE_DIR}/test_host.cpp ${CMAKE_CURRENT_SOURCE_DIR}/test_host_settings.cpp ${CMAKE_CURRENT_SOURCE_DIR}/test_host_words.cpp
	${CMAKE_CURRENT_SOURCE_DIR}/support/fakeplatform.cpp ${PROJECT_SOURCE_DIR}/src/main.cpp
	${PROJECT_SOURCE_DIR}/src/commands.cpp ${PROJECT_SOURCE_DIR}/src/seen.cpp
	${PROJECT_SOURCE_DIR}/src/desktop.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/fakesettings.cpp)
target_include_directories(test_host PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_host PRIVATE tintsettings tintoptions tintpacing tintlayout tintimage testsupport GTest::gtest_main)
tint_gtests(test_host)

# The desktop seam's portable geometry.
add_executable(test_desktop ${CMAKE_CURRENT_SOURCE_DIR}/test_desktop.cpp ${PROJECT_SOURCE_DIR}/src/desktop.cpp)
target_include_directories(test_desktop PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_desktop PRIVATE GTest::gtest_main)
tint_gtests(test_desktop)

# End to end: the Linux binary, each check on an X server of its own. On a desktop
# window of its own it shows the scripts' own text picture (320 x 200, so the fit
# leaves bars); the window under Progman shows the demo picture (the scripts fall back
# to the text picture while the build makes none).
if(TARGET tintwall)
	find_package(X11 REQUIRED)
	add_executable(xprogman ${CMAKE_CURRENT_SOURCE_DIR}/e2e/xprogman.cpp)
	target_link_libraries(xprogman PRIVATE X11::X11)
	add_executable(shotcheck ${CMAKE_CURRENT_SOURCE_DIR}/e2e/shotcheck.cpp)
	target_link_libraries(shotcheck PRIVATE tintimage)
	# the large pictures of the Windows stage's slideshow check
	add_executable(mkslides ${CMAKE_CURRENT_SOURCE_DIR}/e2e/mkslides.cpp)
	target_link_libraries(mkslides PRIVATE testsupport)

	# each check that draws on or looks at the whole screen gets an X server of its own,
	# so that they run side by side
	set(own_x ${CMAKE_CURRENT_SOURCE_DIR}/e2e/own_x.sh)

	set(e2e_picture_desktop text)
	set(e2e_picture_progman ${CMAKE_BINARY_DIR}/demo.lbm)
	foreach(mode desktop progman)
		add_test(NAME e2e_linux_${mode}
			COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/linux.sh ${mode} $<TARGET_FILE:tintwall>
				$<TARGET_FILE:shotcheck> $<TARGET_FILE:xprogman> ${e2e_picture_${mode}}
				${CMAKE_CURRENT_BINARY_DIR}/e2e)
		set_tests_properties(e2e_linux_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	endforeach()
	# Nothing to draw (a still picture) and nobody to see it (covered): frames counted by
	# the preloaded swap counter.
	if(TARGET swapcount)
		foreach(mode idle pause)
			add_test(NAME e2e_linux_${mode}
				COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/idle.sh ${mode} $<TARGET_FILE:tintwall>
					$<TARGET_FILE:xprogman> $<TARGET_FILE:swapcount> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
			set_tests_properties(e2e_linux_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS display)
		endforeach()
	endif()

	# Two monitors on an Xorg of the test's own: a picture on each, --span one across
	# both, and the screen changing while it runs.
	foreach(mode per-monitor span)
		add_test(NAME e2e_linux_monitors_${mode}
			COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/monitors.sh ${mode} $<TARGET_FILE:tintwall>
				$<TARGET_FILE:shotcheck> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
		set_tests_properties(e2e_linux_monitors_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	endforeach()

	# A window over one monitor: the other goes on, the covered one is not drawn.
	foreach(r gl cpu)
		add_test(NAME e2e_linux_monitors_pause_${r}
			COMMAND env TINT_E2E_RENDERER=${r} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/monitors_pause.sh $<TARGET_FILE:tintwall>
				$<TARGET_FILE:shotcheck> $<TARGET_FILE:xprogman> ${CMAKE_CURRENT_BINARY_DIR}/e2e-pause-${r})
		set_tests_properties(e2e_linux_monitors_pause_${r} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	endforeach()

	# On battery (a folder laid out as /sys/class/power_supply): --on-battery pause holds the frames.
	add_test(NAME e2e_linux_battery
		COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/battery.sh $<TARGET_FILE:tintwall>
			${CMAKE_CURRENT_BINARY_DIR}/e2e)
	set_tests_properties(e2e_linux_battery PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90 LABELS display)

	# The X server's screen saver: no frames while it runs.
	add_test(NAME e2e_linux_screen_saver
		COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screen_saver.sh $<TARGET_FILE:tintwall>
			${CMAKE_CURRENT_BINARY_DIR}/e2e)
	set_tests_properties(e2e_linux_screen_saver PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS display)

	# ./run.sh without a display, when the program ends by itself: its lines and its exit
	# code at once. It builds in this tree (already built): nothing else may build then.
	add_test(NAME e2e_run_sh COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_sh.sh ${CMAKE_BINARY_DIR})
	set_tests_properties(e2e_run_sh PROPERTIES RUN_SERIAL TRUE TIMEOUT 200 LABELS display)

	# The screen check: not seen under overlays it does not know of, seen through small ones.
	foreach(case covered icons)
		add_test(NAME e2e_linux_seen_${case}
			COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/seen.sh linux ${case} $<TARGET_FILE:tintwall>
				$<TARGET_FILE:xprogman> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
		set_tests_properties(e2e_linux_seen_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	endforeach()
	# The same as the desktop window's child, with pictures that change strongly every frame,
	# placed and re-placed: seen each time; not seen under a window it does not know of.
	foreach(renderer gl cpu)
		foreach(case lively covered)
			add_test(NAME e2e_linux_seen_places_${case}_${renderer}
				COMMAND ${own_x} env TINT_E2E_RENDERER=${renderer} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/seen_places.sh ${case}
					$<TARGET_FILE:tintwall> $<TARGET_FILE:xprogman> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
			set_tests_properties(e2e_linux_seen_places_${case}_${renderer} PROPERTIES SKIP_RETURN_CODE 77
				TIMEOUT 150 LABELS display)
		endforeach()
	endforeach()

	# What a user does: a path, --slide, --fit fill, a folder, a second start handing over
	# or refused, the commands to the running one, --quit, failures.
	foreach(case first path several slide fill folder handover refused commands fail kept)
		add_test(NAME e2e_linux_use_${case}
			COMMAND ${own_x} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/use.sh linux ${case} $<TARGET_FILE:tintwall>
				$<TARGET_FILE:shotcheck> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
		set_tests_properties(e2e_linux_use_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	endforeach()
endif()

if(TARGET tintwall)
	# The same on the software presenter: auto takes it on the tests' Mesa and says so
	# (linux.sh), or it is asked for: shown and cycling, onto its own desktop when the
	# Progman goes, a slide change through its fade, the screen resized under it,
	# nothing presented when still or covered.
	foreach(mode desktop progman)
		add_test(NAME e2e_linux_cpu_${mode}
			COMMAND ${own_x} env TINT_E2E_RENDERER=auto ${CMAKE_CURRENT_SOURCE_DIR}/e2e/linux.sh ${mode}
				$<TARGET_FILE:tintwall> $<TARGET_FILE:shotcheck> $<TARGET_FILE:xprogman> ${e2e_picture_${mode}}
				${CMAKE_CURRENT_BINARY_DIR}/e2e-cpu)
		set_tests_properties(e2e_linux_cpu_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
			LABELS display)
	endforeach()
	foreach(case slide fill fail)
		add_test(NAME e2e_linux_cpu_use_${case}
			COMMAND ${own_x} env TINT_E2E_RENDERER=cpu ${CMAKE_CURRENT_SOURCE_DIR}/e2e/use.sh linux ${case}
				$<TARGET_FILE:tintwall> $<TARGET_FILE:shotcheck> ${CMAKE_CURRENT_BINARY_DIR}/e2e-cpu)
		set_tests_properties(e2e_linux_cpu_use_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
			LABELS display)
	endforeach()
	add_test(NAME e2e_linux_cpu_monitors_per-monitor
		COMMAND env TINT_E2E_RENDERER=cpu ${CMAKE_CURRENT_SOURCE_DIR}/e2e/monitors.sh per-monitor
			$<TARGET_FILE:tintwall> $<TARGET_FILE:shotcheck> ${CMAKE_CURRENT_BINARY_DIR}/e2e-cpu)
	set_tests_properties(e2e_linux_cpu_monitors_per-monitor PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS display)
	if(TARGET swapcount)
		foreach(mode idle pause)
			add_test(NAME e2e_linux_cpu_${mode}
				COMMAND ${own_x} env TINT_E2E_RENDERER=cpu ${CMAKE_CURRENT_SOURCE_DIR}/e2e/idle.sh ${mode}
					$<TARGET_FILE:tintwall> $<TARGET_FILE:xprogman> $<TARGET_FILE:swapcount>
					${CMAKE_CURRENT_BINARY_DIR}/e2e-cpu)
			set_tests_properties(e2e_linux_cpu_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
				LABELS display)
		endforeach()
	endif()
endif()

add_executable(test_pacing ${CMAKE_CURRENT_SOURCE_DIR}/test_pacing.cpp)
target_link_libraries(test_pacing PRIVATE tintpacing GTest::gtest_main)
tint_gtests(test_pacing)

add_executable(test_pause ${CMAKE_CURRENT_SOURCE_DIR}/test_pause.cpp)
target_link_libraries(test_pause PRIVATE tintpacing tintlayout GTest::gtest_main)
tint_gtests(test_pause)
