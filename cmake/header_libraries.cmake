# CLI11 and nlohmann-json: header-only libraries from Debian's packages
# (libcli11-dev, nlohmann-json3-dev). A cross build must not see the host's
# /usr/include as a whole, so only their own folders are made visible, as
# links in a folder of the build tree.
find_path(UAKM_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(UAKM_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(header_folder ${PROJECT_BINARY_DIR}/header_libraries)
file(MAKE_DIRECTORY ${header_folder})
file(CREATE_LINK ${UAKM_CLI11_INCLUDE}/CLI ${header_folder}/CLI SYMBOLIC)
file(CREATE_LINK ${UAKM_NLOHMANN_JSON_INCLUDE}/nlohmann ${header_folder}/nlohmann SYMBOLIC)

add_library(header_libraries INTERFACE)
target_include_directories(header_libraries SYSTEM INTERFACE ${header_folder})
