# libFuzzer targets (clang only): the text reader and the IFF reader through the
# loading entry, and the cycling core end to end. The product sources are compiled
# here once more with the fuzzer's coverage instrumentation and with assertions on.
# Built only with -DTINT_FUZZ=ON (cmake --preset fuzz); scripts/test-fuzz.sh builds
# and runs them; mkseeds writes the seed corpora.
# A long run keeps what it finds in a directory of its own, e.g.
#   build-fuzz/fuzz/fuzz_lbm -dict=fuzz/lbm.dict -max_total_time=1800 -timeout=10 \
#     build-fuzz/work/lbm fuzz/corpus/lbm <the real pictures>
# (fuzz_text takes fuzz/text.dict; fuzz_core either dictionary). Inputs that once
# failed stay in fuzz/corpus/<target> so that every regression run replays them.
set(fuzz_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

add_library(fuzzproduct STATIC
	${PROJECT_SOURCE_DIR}/src/image.cpp
	${PROJECT_SOURCE_DIR}/src/imagelbm.cpp
	${PROJECT_SOURCE_DIR}/src/imagetext.cpp
	${PROJECT_SOURCE_DIR}/src/files_posix.cpp
	${PROJECT_SOURCE_DIR}/src/files.cpp
	${PROJECT_SOURCE_DIR}/src/demo.cpp
	${PROJECT_SOURCE_DIR}/src/app.cpp
	${PROJECT_SOURCE_DIR}/src/msglog.cpp)
target_include_directories(fuzzproduct PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(fuzzproduct PRIVATE -fsanitize=fuzzer-no-link ${fuzz_sanitize} -UNDEBUG)

foreach(t text lbm core)
	add_executable(fuzz_${t} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${t}.cpp)
	target_compile_options(fuzz_${t} PRIVATE -fsanitize=fuzzer ${fuzz_sanitize} -UNDEBUG)
	target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer ${fuzz_sanitize})
	target_link_libraries(fuzz_${t} PRIVATE fuzzproduct)
endforeach()

# Writes the seed corpora (fixtures made with tools/iffwrite.h) into a directory:
# mkseeds <dir> makes <dir>/text, <dir>/lbm and <dir>/core.
add_executable(mkseeds ${CMAKE_CURRENT_SOURCE_DIR}/mkseeds.cpp)
target_include_directories(mkseeds PRIVATE ${PROJECT_SOURCE_DIR}/tools)
