# The inspection tool, on the CPU back-end of the display contract.
add_executable(tintinfo ${CMAKE_CURRENT_SOURCE_DIR}/tintinfo.cpp)
target_link_libraries(tintinfo tintcore cpudisplay)
