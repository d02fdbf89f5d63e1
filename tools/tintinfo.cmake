# The CPU back-end of the display contract (used by tools, tests and benchmarks) and
# the inspection tool built on it.
add_library(cpudisplay STATIC ${CMAKE_CURRENT_SOURCE_DIR}/cpudisplay.cpp)
target_include_directories(cpudisplay PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(cpudisplay PUBLIC tintcore)

add_executable(tintinfo ${CMAKE_CURRENT_SOURCE_DIR}/tintinfo.cpp)
target_link_libraries(tintinfo tintcore cpudisplay)
