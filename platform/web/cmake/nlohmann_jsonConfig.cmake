# nlohmann-json for the browser build. The header-only library lives in the host's /usr/include,
# and adding that folder to em++'s search would bring the host's C headers in ahead of
# emscripten's own; so the build gets a folder that holds nlohmann/ alone.
set(_gt_json_root ${CMAKE_BINARY_DIR}/json-include)
if(NOT EXISTS ${_gt_json_root}/nlohmann/json.hpp)
    find_path(_gt_json_host nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY ${_gt_json_root})
    file(CREATE_LINK ${_gt_json_host}/nlohmann ${_gt_json_root}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                          INTERFACE_INCLUDE_DIRECTORIES ${_gt_json_root})
endif()
set(nlohmann_json_FOUND TRUE)
