# Fails when an include points the wrong way through the layer table
# (cmake/Layers.cmake), naming file, line and the rule broken.
# Run as: cmake -DSOURCE_DIR=<root> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
kulr_check_layers(${SOURCE_DIR} failures)
if(failures)
  message(FATAL_ERROR "Includes against the layer table:\n${failures}")
endif()
