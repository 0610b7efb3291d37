# find_package(BRASK_DLL) gives the imported target BRASK_DLL::BRASK_DLL: the library
# libBRASK_DLL.so.1, its headers ("inputlib/brask_dll.h", "inputlib/comp_client.h") and
# C++20, which the headers need.
include(${CMAKE_CURRENT_LIST_DIR}/BRASK_DLLTargets.cmake)
