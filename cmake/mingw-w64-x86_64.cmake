# Cross-building the Windows modules with MinGW-w64 (the POSIX thread model,
# which std::thread and std::mutex need). Everything links statically so the
# modules carry no runtime DLLs of their own.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VESK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VESK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VESK_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${VESK_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Indexer")

# The codecs built by tools/windows_deps.sh sit in the build tree's prefix.
get_filename_component(VESK_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows/deps/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${VESK_MINGW_TRIPLE} "${VESK_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package is the host's; its modules are plain sources.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${VESK_WINDOWS_DEPS}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${VESK_WINDOWS_DEPS}/include")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${VESK_WINDOWS_DEPS}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -L${VESK_WINDOWS_DEPS}/lib")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -L${VESK_WINDOWS_DEPS}/lib")
