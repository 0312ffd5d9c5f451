# CLI11 and nlohmann-json: header-only libraries from Debian's packages
# (libcli11-dev, nlohmann-json3-dev). A cross build must not see the host's
# /usr/include as a whole, so only their own folders are made visible, as
# links in a folder of the build tree.
find_path(UAKM_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(UAKM_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Each in a folder of its own, so that only the code that links it sees it:
# CLI11 belongs to uakm's command line alone.
set(header_folder ${PROJECT_BINARY_DIR}/header_libraries)
file(MAKE_DIRECTORY ${header_folder}/cli11 ${header_folder}/json)
file(CREATE_LINK ${UAKM_CLI11_INCLUDE}/CLI ${header_folder}/cli11/CLI SYMBOLIC)
file(CREATE_LINK ${UAKM_NLOHMANN_JSON_INCLUDE}/nlohmann ${header_folder}/json/nlohmann SYMBOLIC)

add_library(cli11_headers INTERFACE)
target_include_directories(cli11_headers SYSTEM INTERFACE ${header_folder}/cli11)
add_library(json_headers INTERFACE)
target_include_directories(json_headers SYSTEM INTERFACE ${header_folder}/json)
add_library(header_libraries INTERFACE)
target_link_libraries(header_libraries INTERFACE cli11_headers json_headers)

# Boost.Beast and Asio (libboost-dev), header-only too, so the MinGW build
# uses the same headers; only the viewer sees them.
find_path(UAKM_BOOST_INCLUDE boost/beast.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${header_folder}/boost)
file(CREATE_LINK ${UAKM_BOOST_INCLUDE}/boost ${header_folder}/boost/boost SYMBOLIC)
add_library(boost_headers INTERFACE)
target_include_directories(boost_headers SYSTEM INTERFACE ${header_folder}/boost)
# Asio keeps no library of its own apart from the system's sockets.
target_compile_definitions(boost_headers INTERFACE BOOST_ALL_NO_LIB BOOST_ASIO_NO_DEPRECATED)
if(WIN32)
  target_compile_definitions(boost_headers INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(boost_headers INTERFACE ws2_32 mswsock)
endif()
